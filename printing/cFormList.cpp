/*
 * Loads page templates from a serialized list into the Formularios table, adding new rows and
 * overwriting those with the same Creador and Cod. A startup hook calls Import, which reads and
 * decodes the file and hands the text to ImportaTexto. Each entry is read and checked in full
 * before its row is touched, so a damaged one ends the import while earlier rows stay stored.
 */
#include "printing/cFormList.h"

#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/Serialize.h"
#include "shell/ArranqueTutor.h"
#include "shell/Opciones.h"

#include <QDir>
#include <QFile>

namespace {
const QString kClase = QStringLiteral("cFormList");
constexpr int kVersion = 100;
constexpr int kLargoNombre = 50;
// Upper limit of 64 MiB on the file that Import will read.
constexpr qint64 kMaxArchivo = 64 * 1024 * 1024;
}

void cFormList::Import(const QString& ruta)
{
    // Only a regular file of a sane size: a FIFO would wait for ever and a
    // device would be read for ever.
    AperturaArchivo estado{};
    const QByteArray bytes = LeeArchivoRegular(ruta, kMaxArchivo, &estado);
    if (estado != AperturaArchivo::Abierto)
        LanzaError(NumeroErrorApertura(estado), {}, ruta);
    // The file holds Windows-1252 bytes, so they are decoded before any length in the text is
    // used.
    ImportaTexto(DeCp1252(bytes));
}

void cFormList::ImportaTexto(const QString& datos)
{
    // Reset first, so that leaving early on a bad header or an empty list reports zero.
    importadas_ = 0;
    SerializeResult = SerializeCorrecto;
    LectorSerie lector(datos);
    if (lector.Cabecera(kClase, kVersion) < 0)
        return;
    std::int32_t cuenta = 0;
    if (!lector.Long(cuenta) || cuenta <= 0)
        return;
    auto rs = BD().OpenRecordset(QStringLiteral("Formularios"));
    for (std::int32_t i = 0; i < cuenta; ++i) {
        std::int32_t creador = 0, codigo = 0, tipo = 0;
        QString carpeta, nombre, desc, plantilla;
        // The end of the data or a value out of range ends the list here.
        if (!lector.Long(creador) || !lector.Long(codigo) || !lector.Long(tipo) || tipo < -32768 || tipo > 32767
            || !lector.Texto(carpeta) || !lector.Texto(nombre) || !lector.Texto(desc) || !lector.Texto(plantilla)
            || carpeta.size() > kLargoNombre || nombre.size() > kLargoNombre)
            return;
        // Both keys are parsed integers, so the condition needs no quoting.
        rs->FindFirst(QStringLiteral("Creador = ") + QString::number(creador) + QStringLiteral(" and Cod = ")
                      + QString::number(codigo));
        if (rs->NoMatch()) {
            rs->AddNew();
            // The key fields are written for new rows only; an edited row was found by them and
            // already holds them.
            rs->Fields(QStringLiteral("Creador"))->Value(creador);
            rs->Fields(QStringLiteral("Cod"))->Value(codigo);
        } else {
            rs->Edit();
        }
        rs->Fields(QStringLiteral("Tipo"))->Value(tipo);
        rs->Fields(QStringLiteral("Carpeta"))->Value(carpeta);
        rs->Fields(QStringLiteral("Nombre"))->Value(nombre);
        rs->Fields(QStringLiteral("Desc"))->Value(desc);
        rs->Fields(QStringLiteral("Datos"))->Value(plantilla);
        rs->Update();
        // Counted after Update, so the total covers stored rows only, new and overwritten alike.
        ++importadas_;
    }
}

void InstalaImportacionPlantillas()
{
    // The database argument goes unused, as ImportaTexto gets its own through BD().
    Arranque::Gancho().ImportaPlantillasPagina = [](cDatabase&) {
        cFormList l;
        l.Import(QDir(CarpetaPrograma()).filePath(QStringLiteral("Forms.dat")));
    };
}
