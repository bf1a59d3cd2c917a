/*
 * Reads and writes the rows of the Videos table and copies clips into the videos folder. Paths run
 * both ways against Carpeta: ArchAlmacenado shortens one for storing, and RutaArchivo makes the
 * stored form full again. CopiaConProgreso works chunk by chunk, feeding the shared progress
 * window, and reports its outcome as a value with the reason beside it. The chunk size and the
 * hook after each chunk are process-wide settings, changed through the references returned.
 */
#include "media/video/DatosVideos.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/FileFunction.h"
#include "shell/Opciones.h"
#include "ui/frmStatus.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace Videos {

QString MotivoSinReproduccion()
{
    return QStringLiteral("Puede que falten en el sistema los componentes necesarios para reproducir este tipo de vídeo.");
}

QString Carpeta()
{
    return Opciones().VidsPath;
}

QString RutaArchivo(const QString& arch)
{
    return RutaAbsoluta(arch, Carpeta());
}

QString RutaDeVideo(std::int32_t indice)
{
    const QString arch = CampoTexto(QStringLiteral("Videos"), QStringLiteral("Arch"), indice);
    // An empty Arch comes back empty and is not joined to the folder, so callers test one value.
    return arch.isEmpty() ? QString() : RutaArchivo(arch);
}

QString ArchAlmacenado(const QString& archivo)
{
    const QString carpeta = Carpeta();
    // The comparison minds case: a file in a folder that differs only in case counts as outside
    // and keeps its full path.
    return RutaDentroDeCarpeta(archivo, carpeta, Qt::CaseSensitive) ? RutaRelativa(archivo, carpeta) : archivo;
}

QString MensajeRutaLarga()
{
    return QStringLiteral("La ruta del vídeo no puede tener más de %1 caracteres. Sitúelo en una carpeta de ruta más "
                          "corta dentro de la carpeta de vídeos.")
        .arg(kLargoArch);
}

std::int32_t Inserta(std::int32_t categoria, const QString& desc, const QString& arch)
{
    const std::int32_t creador = ContextoDatos().creadorPropio;
    // Opened only to add to; the condition asks for Index -1 and not for the existing rows.
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Videos where Index = -1;"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Creador"))->Value(creador);
    // Codes are counted per creator: if UltimoCodigo gives 7 for this one, the new row gets 8.
    rs->Fields(QStringLiteral("Cod"))->Value(UltimoCodigo(QStringLiteral("Videos"), creador) + 1);
    rs->Fields(QStringLiteral("Categ"))->Value(categoria);
    rs->Fields(QStringLiteral("Desc"))->Value(desc);
    rs->Fields(QStringLiteral("Arch"))->Value(arch);
    rs->Update();
    // After Update the recordset has to be moved to the row just added before its Index can be
    // read.
    rs->Bookmark(rs->LastModified());
    const std::int32_t indice = rs->Fields(QStringLiteral("Index"))->Value().toInt();
    rs->CloseEx();
    return indice;
}

bool GuardaDescripcion(std::int32_t indice, const QString& desc)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Videos where Index = ") + QString::number(indice) + u';');
    if (rs->Eof())
        return false;
    rs->MoveFirst();
    rs->Edit();
    rs->Fields(QStringLiteral("Desc"))->Value(desc);
    rs->Update();
    rs->CloseEx();
    return true;
}

std::int64_t& TamañoBloque()
{
    // 1 << 20 is 1,048,576 bytes. The static lasts as long as the process, so a changed size stays
    // until it is set back.
    static std::int64_t t = 1 << 20;
    return t;
}

std::function<void(std::int64_t)>& TrasBloque()
{
    static std::function<void(std::int64_t)> f;
    return f;
}

ResultadoCopia CopiaConProgreso(const QString& origen, const QString& destino, QString& motivo)
{
    motivo.clear();
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly)) {
        motivo = entrada.errorString();
        return ResultadoCopia::Fallido;
    }
    // Never over a file that is there: the target was settled free. Copied
    // under a temporary name and given the target's only when whole and on
    // the disk.
    if (const QFileInfo i(destino); i.exists() || i.isSymLink()) {
        // A link to nothing counts as taken too: exists() follows it and gives false, hence
        // isSymLink. EEXIST is supplied by hand, as no system call has failed here.
        motivo = MotivoEscritura(destino, EEXIST);
        return ResultadoCopia::Fallido;
    }
    // The mask's bits are taken out of 0666; a mask of 022, for instance, leaves 0644.
    EscrituraArchivo salida(destino, 0666 & ~MascaraCreacion(), false);
    if (!salida.Abre()) {
        motivo = MotivoEscritura(destino, salida.ErrorSistema());
        return ResultadoCopia::Fallido;
    }
    const std::int64_t total = entrada.size();
    // A chunk of zero bytes would read nothing and pass for the end of the file.
    const std::int64_t bloque = std::max<std::int64_t>(1, TamañoBloque());
    // The bar counts in kilobytes so that large files fit its range.
    const auto paso = [](std::int64_t n) { return std::int32_t(std::min<std::int64_t>(n / 1024, INT32_MAX)); };
    FrmStatus& s = FrmStatus::Global();
    // A file under 1,024 bytes comes to 0 kilobytes, so the range is raised to at least 1.
    s.Mostrar(QStringLiteral("Copiando vídeo"), QStringLiteral("Copiando %1...").arg(NombreArchivo(origen)),
              std::max(1, paso(total)), true);
    s.PermiteCancelar(true);
    ResultadoCopia r = ResultadoCopia::Copiado;
    std::int64_t copiados = 0;
    for (;;) {
        const QByteArray datos = entrada.read(bloque);
        if (datos.isEmpty()) {
            // An empty read is either the end or an error. Fewer bytes than the size taken at the
            // start also count as a failure, as when the source shrinks during the copy.
            if (entrada.error() != QFileDevice::NoError || copiados < total) {
                motivo = entrada.errorString();
                r = ResultadoCopia::Fallido;
            }
            break;
        }
        if (salida.write(datos) != datos.size()) {
            motivo = MotivoEscritura(destino, salida.ErrorSistema());
            r = ResultadoCopia::Fallido;
            break;
        }
        copiados += datos.size();
        // The hook runs before the cancel check, so a cancel made inside it takes effect after
        // this same chunk.
        if (const auto& f = TrasBloque())
            f(copiados);
        s.Value(paso(copiados));
        FrmStatus::Cede();
        if (s.Cancelado()) {
            r = ResultadoCopia::Cancelado;
            break;
        }
    }
    if (r == ResultadoCopia::Copiado && !salida.Confirma()) {
        motivo = MotivoEscritura(destino, salida.ErrorSistema());
        r = ResultadoCopia::Fallido;
        // Whole, but perhaps not on the disk: no row will name it.
        if (salida.Puesto())
            QFile::remove(destino);
    }
    FrmStatus::Unload();
    // Unconfirmed, the temporary copy goes with it.
    salida.Descarta();
    return r;
}
}
