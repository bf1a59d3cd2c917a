// The files that book pages show: packed at their place relative to the
// books folder ("\" between folders), or under "Archivos sin carpeta" when
// they lay elsewhere; unpacked into the books folder, never outside it.
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "package/cPackage.h"
#include "package/steps/PasosPaquete.h"
#include "platform/ConfirmaGuardado.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/Colisiones.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {
const QString kSinCarpeta = u"Archivos sin carpeta"_s;
// Bad file name or number.
constexpr int kNombreArchivoNoAdmitido = 52;

// Written whole under a temporary name, then put in place.
void CopiaArchivoLibro(const QString& origen, const QString& destino)
{
    QFile o(origen);
    if (!o.open(QIODevice::ReadOnly))
        LanzaError(CodigoError::ArchivoNoEncontrado, origen);
    QSaveFile d(destino);
    if (!d.open(QIODevice::WriteOnly))
        LanzaError(CodigoError::PermisoDenegado, destino);
    char bloque[65536];
    for (;;) {
        const qint64 n = o.read(bloque, sizeof bloque);
        if (n < 0 || (n > 0 && d.write(bloque, n) != n))
            LanzaError(CodigoError::ErrorEntradaSalida, destino);
        if (n == 0)
            break;
    }
    errno = 0;
    if (!ConfirmaGuardado(d)) {
        const int error = errno;
        LanzaError(error ? NumeroErrorArchivo(error) : CodigoError::ErrorEntradaSalida,
                   error ? MotivoEscritura(destino, error) : destino);
    }
}

void CreaCarpetaDe(const QString& archivo)
{
    if (const std::int16_t r = CreaCarpetas(CarpetaPadre(archivo)))
        LanzaError(r, CarpetaPadre(archivo));
}

// The place of a file inside the books folder, "\" between folders; empty
// when it lies outside (a folder whose name only begins like it is outside).
QString RelativaALibros(const QString& archivo, const QString& libros)
{
    if (libros.isEmpty())
        return {};
    const QString a = QDir::cleanPath(archivo), b = QDir::cleanPath(libros);
    if (!a.startsWith(b + u'/', Qt::CaseInsensitive) || a.size() <= b.size() + 1)
        return {};
    return a.mid(b.size() + 1).replace(u'/', u'\\');
}

bool SoloLectura(const QString& ruta)
{
    return !(QFile::permissions(ruta) & (QFileDevice::WriteOwner | QFileDevice::WriteUser));
}
} // namespace

void ExportarArchivosLibros(cPackage& p)
{
    p.Operacion = u"ExportarArchivosLibros"_s;
    std::unique_ptr<cRecordset> paq;
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(u"select * from Archivos where 1 = 0;"_s); });
    if (!paq)
        return;
    const QString& libros = p.Entorno().carpetaLibros;
    // Package names already given, without regard to case, and the file each holds.
    QHash<QString, QString> usados;
    const std::int32_t n = p.Archivos.ListCount();
    for (std::int32_t i = 0; i < n && !p.Detener; ++i) {
        const QString texto = p.Archivos.List(i);
        const QString ruta = RutaNativa(texto);
        // Only files on this machine: not network names nor relative texts.
        if (texto.startsWith(u"\\\\"_s) || !ruta.startsWith(u'/')) {
            p.AvanzaEstado();
            continue;
        }
        QString arch = RelativaALibros(ruta, libros);
        if (arch.isEmpty()) {
            p.AvisoArchivosFueraCarpeta = true;
            QString nombre = NombreArchivo(ruta);
            arch = kSinCarpeta + u'\\' + nombre;
            // Two files of one name from different folders both travel.
            for (int intentos = 0; usados.contains(arch.toLower()) && usados.value(arch.toLower()) != ruta;
                 ++intentos) {
                if (intentos > 10000)
                    LanzaError(CodigoError::LlamadaNoValida, ruta);
                nombre = NombreArchivo(SiguienteNombreColision(nombre));
                arch = kSinCarpeta + u'\\' + nombre;
            }
        }
        usados.insert(arch.toLower(), ruta);
        p.ElementoActual = NombreArchivo(ruta);
        p.Atrapa([&] {
            const QString destino = UneRuta(p.CarpetaTrabajo(), RutaNativa(arch));
            CreaCarpetaDe(destino);
            CopiaArchivoLibro(ruta, destino);
        });
        p.ElementoActual.clear();
        p.Atrapa([&] {
            AñadeFilaPaquete(*paq, [&] {
                Pon(*paq, u"Tipo"_s, 1);
                Pon(*paq, u"Arch"_s, arch);
            });
            ++p.Contadores().NumArchivos;
        });
        p.AvanzaEstado();
    }
    paq->CloseEx();
}

void ImportarArchivosLibros(cPackage& p)
{
    p.Operacion = u"ImportarArchivosLibros"_s;
    std::unique_ptr<cRecordset> paq;
    p.Atrapa([&] { paq = BDP(p).OpenRecordset(u"select * from Archivos order by Index;"_s); });
    if (!paq)
        return;
    const QString libros = p.Entorno().carpetaLibros;
    QHash<QString, QString> sinCarpeta; // files that arrived under kSinCarpeta
    for (; !paq->Eof() && !p.Detener; paq->MoveNext()) {
        p.Atrapa([&] {
            if (Entero32(Valor(*paq, u"Tipo"_s), u"Tipo"_s) != 1)
                return;
            const QString arch = VarToStr(Valor(*paq, u"Arch"_s));
            p.ElementoActual = NombreArchivo(arch);
            // Absolute names, drives, "\\" names and ".." steps never reach the disk.
            const QString destino = libros.isEmpty() ? QString() : RutaDentroDe(libros, arch);
            const QString origen = RutaDentroDe(p.CarpetaTrabajo(), arch);
            if (destino.isEmpty() || origen.isEmpty() || arch.startsWith(u"\\\\"_s))
                LanzaError(kNombreArchivoNoAdmitido, u"Nombre de archivo no admitido: "_s + arch);
            if (!QFileInfo(origen).isFile())
                LanzaError(CodigoError::ArchivoNoEncontrado, arch);
            // A link in the books folder must not carry the file, nor the
            // folders made for it, elsewhere: checked before making them, and
            // again once they are there.
            if (!CarpetaQuedaDentro(CarpetaPadre(destino), libros))
                LanzaError(kNombreArchivoNoAdmitido, u"Nombre de archivo no admitido: "_s + arch);
            CreaCarpetaDe(destino);
            if (!CarpetaQuedaDentro(CarpetaPadre(destino), libros))
                LanzaError(kNombreArchivoNoAdmitido, u"Nombre de archivo no admitido: "_s + arch);
            const auto llega = [&] {
                if (arch.startsWith(kSinCarpeta + u'\\', Qt::CaseInsensitive))
                    sinCarpeta.insert(NombreArchivo(RutaNativa(arch)).toLower(), arch);
            };
            const QFileInfo actual(destino);
            if (actual.exists() || actual.isSymLink()) {
                if (actual.isFile() && !actual.isSymLink() && ArchivosIguales(origen, destino))
                    return llega();
                if (!p.ConsultaReemplazo()) {
                    p.AnotaError(u"Ya existe un archivo distinto con este nombre; se conserva"_s);
                    return;
                }
                if (actual.isDir() || SoloLectura(destino)) {
                    p.AnotaError(u"El archivo existente es de solo lectura; no se reemplaza"_s);
                    return;
                }
            }
            CopiaArchivoLibro(origen, destino);
            llega();
        });
        p.ElementoActual.clear();
        p.AvanzaEstado();
    }
    paq->CloseEx();
    if (!p.Detener)
        ApuntaPaginasSinCarpeta(p, sinCarpeta);
}
