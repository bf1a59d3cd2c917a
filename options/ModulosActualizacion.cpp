/*
 * Keeps a folder of update modules and the INI list that names them in step. AgregaModulo reads
 * and checks a module's description, copies the file, writes its line and only then deletes the
 * module it replaces; EliminaModulo empties the line before it deletes the file. Names from a
 * module or from the list pass NombreSeguro before they are used to write or delete a file. No
 * state is kept between calls: the list is read from disk each time.
 */
#include "options/ModulosActualizacion.h"

#include "options/frmOpciones2.h"
#include "package/archivo/cVPK.h"
#include "platform/ConfirmaGuardado.h"
#include "runtime/CIniFilePlus.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace {
const QString kUpdates = QStringLiteral("UPDATES");
const QString kGeneral = QStringLiteral("GENERAL");
// A description is a handful of keys: anything bigger is no module.
constexpr qint64 kMaximoDescripcion = 64 * 1024;

// A plain file name inside the folder, never a path out of it.
bool NombreSeguro(const QString& nombre)
{
    // Both separators are refused on every platform, so "../fuera.txt" and "sub\m.vpk" fail alike.
    return !nombre.isEmpty() && nombre != QLatin1String(".") && nombre != QLatin1String("..")
           && !nombre.contains(QLatin1Char('/')) && !nombre.contains(QLatin1Char('\\')) && !nombre.contains(QChar(0));
}

bool Controles(const QString& t)
{
    for (QChar c : t)
        if (c.unicode() < 32)
            return true;
    return false;
}

bool IdValido(const QString& id)
{
    // The id becomes the key of an INI line, so it must read back unchanged. "A=B" would be split
    // at its first equals sign and come back as "A". A comma is allowed, because ModuloDeLinea
    // looks for one only after the equals sign.
    if (id.trimmed().isEmpty() || Controles(id))
        return false;
    for (QChar c : {u'=', u'[', u']', u';'})
        if (id.contains(c))
            return false;
    return true;
}

// The module's own description, read from a private copy.
bool LeeDescripcion(const QString& origen, ModuloActualizacion& m)
{
    try {
        cVPK vpk;
        vpk.OpenFile(origen);
        const std::int32_t n = vpk.GetFileCount();
        for (std::int32_t i = 0; i < n; ++i) {
            const cVPKFileInfo e = vpk.GetFileInfo(i);
            // The whole name must match, in any case; an entry inside a subfolder does not count.
            // The first match decides the result.
            if (e.Name.toLower() != QLatin1String("update.ini"))
                continue;
            // The size is checked before anything is extracted.
            if (e.OSize < 0 || e.OSize > kMaximoDescripcion)
                return false;
            QTemporaryDir privada;
            if (!privada.isValid())
                return false;
            const QString destino = privada.filePath(QStringLiteral("update.ini"));
            vpk.ExtractToFile(i, destino);
            vpk.CloseFile();
            CIniFilePlus ini;
            if (ini.OpenINI(destino) != 0)
                return false;
            m.id = ini.GetINIData(kGeneral, QStringLiteral("AppID"));
            m.nombre = ini.GetINIData(kGeneral, QStringLiteral("AppName"));
            m.version = ini.GetINIData(kGeneral, QStringLiteral("AppVersion"));
            ini.CancelINI();
            return true;
        }
    } catch (const ErrorEjecucion&) { }
    return false;
}

bool MismoArchivo(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool CopiaEntera(const QString& origen, const QString& destino)
{
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly))
        return false;
    QSaveFile salida(destino);
    // QSaveFile leaves the destination alone until it is committed, so each early return below
    // drops the partial copy and keeps the file that was there.
    if (!salida.open(QIODevice::WriteOnly))
        return false;
    char bloque[64 * 1024];
    for (;;) {
        const qint64 n = entrada.read(bloque, sizeof bloque);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (salida.write(bloque, n) != n)
            return false;
    }
    return ConfirmaGuardado(salida);
}

// Sets (or empties) the application's line; a missing list is made.
bool EscribeLinea(const QString& carpeta, const QString& id, const QString& valor)
{
    const QString ruta = RutaListaActualizaciones(carpeta);
    // The new file is closed at the end of this block, before OpenINI reads it.
    if (!QFile::exists(ruta)) {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write("\r\n") != 2)
            return false;
    }
    CIniFilePlus ini;
    if (ini.OpenINI(ruta) != 0)
        return false;
    ini.PutINIData(kUpdates, id, valor);
    return ini.CloseINI() == 0;
}
} // namespace

QString CarpetaActualizaciones()
{
    return UneRuta(CarpetaDatos(), QStringLiteral("Update"));
}

QString RutaListaActualizaciones(const QString& carpeta)
{
    return UneRuta(carpeta, QStringLiteral("Updates.ini"));
}

bool ModuloDeLinea(const QString& linea, ModuloActualizacion& m)
{
    const qsizetype p = linea.indexOf(QLatin1Char('='));
    if (p < 0)
        return false;
    const qsizetype q = linea.indexOf(QLatin1Char(','), p);
    if (q < 0)
        return false;
    // For "X=1,a,b.vpk", p is 1 and q is 3: the id is "X", the version "1" and the file "a,b.vpk".
    // m is not touched when the line is refused.
    m.id = linea.left(p);
    const auto& nombre = EntornoDialogoOpciones().NombreAplicacion;
    m.nombre = nombre ? nombre(m.id) : NombreAplicacion(m.id);
    m.version = linea.mid(p + 1, q - p - 1);
    m.archivo = linea.mid(q + 1);
    return true;
}

std::vector<ModuloActualizacion> LeeListaActualizaciones(const QString& carpeta)
{
    std::vector<ModuloActualizacion> r;
    CIniFilePlus ini;
    if (ini.OpenINI(RutaListaActualizaciones(carpeta)) != 0)
        return r;
    for (int n = 1;; ++n) {
        // Only an empty line ends the list. The "id=" left by a removal is skipped by
        // ModuloDeLinea, and the lines after it are still read.
        const QString linea = ini.GetLine(kUpdates, n);
        if (linea.isEmpty())
            break;
        ModuloActualizacion m;
        if (ModuloDeLinea(linea, m))
            r.push_back(m);
    }
    ini.CancelINI();
    return r;
}

ResultadoModulo AgregaModulo(const QString& origen, const QString& carpeta)
{
    ResultadoModulo r;
    ModuloActualizacion& m = r.modulo;
    m.archivo = QFileInfo(origen).fileName();
    // LeeDescripcion must run before the id and version checks, since it fills them. A version
    // "1,2" with file "m.vpk" would read back as version "1" and file "2,m.vpk".
    if (!NombreSeguro(m.archivo) || !LeeDescripcion(origen, m) || !IdValido(m.id) || m.version.contains(u',')
        || Controles(m.version)) {
        r.fallo = FalloModulo::NoEsModulo;
        return r;
    }
    QString anterior;
    // The whole list is checked before anything is written, so a clash with another application
    // leaves the disk unchanged.
    for (const ModuloActualizacion& otro : LeeListaActualizaciones(carpeta)) {
        if (otro.id == m.id)
            anterior = otro.archivo;
        else if (MismoArchivo(otro.archivo, m.archivo)) {
            r.fallo = FalloModulo::ArchivoAjeno;
            return r;
        }
    }
    if (CreaCarpetas(carpeta) != 0 && !QFileInfo(carpeta).isDir()) {
        r.fallo = FalloModulo::NoSeCopia;
        return r;
    }
    const QString destino = UneRuta(carpeta, m.archivo);
    // This must be asked before the copy, after which the file would exist in either case.
    const bool yaEstaba = QFile::exists(destino);
    // The canonical path of a missing file is empty, so a new destination never equals the source.
    // When both are one file, the copy is skipped.
    const bool mismo = QFileInfo(origen).canonicalFilePath() == QFileInfo(destino).canonicalFilePath();
    if (!mismo && !CopiaEntera(origen, destino)) {
        r.fallo = FalloModulo::NoSeCopia;
        return r;
    }
    if (!EscribeLinea(carpeta, m.id, m.version + QLatin1Char(',') + m.archivo)) {
        // Only a file this call created is removed; one already under that name stays.
        if (!yaEstaba)
            QFile::remove(destino);
        r.fallo = FalloModulo::NoSeCopia;
        return r;
    }
    // The old file goes last, when the list no longer names it. A name differing only in case is
    // kept, as it may be the file just copied. The name comes from the list, hence the check.
    if (!anterior.isEmpty() && !MismoArchivo(anterior, m.archivo) && NombreSeguro(anterior))
        QFile::remove(UneRuta(carpeta, anterior));
    return r;
}

bool EliminaModulo(const ModuloActualizacion& m, const QString& carpeta)
{
    // A true result means the line was emptied; the outcome of deleting the file is not reported.
    if (!IdValido(m.id) || !EscribeLinea(carpeta, m.id, QString()))
        return false;
    if (NombreSeguro(m.archivo))
        QFile::remove(UneRuta(carpeta, m.archivo));
    return true;
}
