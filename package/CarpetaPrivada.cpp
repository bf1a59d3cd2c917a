#include "package/CarpetaPrivada.h"

#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A folder of ours: a real folder (not a link), owned by us, that nobody
// else can enter.
bool EsNuestra(const QByteArray& ruta)
{
    struct stat st {};
    return ::lstat(ruta.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

QString Raiz()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty()) {
        struct stat st {};
        if (::lstat(xdg.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
            return QFile::decodeName(xdg);
    }
    // Somebody else may have made this name first in a shared folder: it is
    // only used when it is ours and closed to others.
    const QString r = QDir::tempPath() + QStringLiteral("/velmora-%1").arg(::geteuid());
    const QByteArray c = QFile::encodeName(r);
    if (::mkdir(c.constData(), 0700) != 0 && errno != EEXIST)
        LanzaError(NumeroErrorArchivo(errno), {}, QStringLiteral("CreaCarpetaPrivada"));
    if (!EsNuestra(c))
        LanzaError(CodigoError::PermisoDenegado, {}, QStringLiteral("CreaCarpetaPrivada"));
    return r;
}
} // namespace

QString CreaCarpetaPrivada(const QString& padre)
{
    const QString base = padre.isEmpty() ? Raiz() : padre;
    if (!padre.isEmpty() && CreaCarpetas(padre) != 0)
        LanzaError(CodigoError::RutaNoEncontrada, {}, QStringLiteral("CreaCarpetaPrivada"));
    QByteArray plantilla = QFile::encodeName(base + QStringLiteral("/paquete-XXXXXX"));
    // mkdtemp makes the folder with mode 0700 and a name nobody held.
    if (!::mkdtemp(plantilla.data()))
        LanzaError(NumeroErrorArchivo(errno), {}, QStringLiteral("CreaCarpetaPrivada"));
    return QFile::decodeName(plantilla);
}

void VaciaCarpeta(const QString& carpeta)
{
    if (carpeta.isEmpty())
        return;
    const QDir d(carpeta);
    const QFileInfoList entradas =
        d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entradas) {
        const QByteArray r = QFile::encodeName(e.absoluteFilePath());
        if (e.isDir() && !e.isSymLink())
            QDir(e.absoluteFilePath()).removeRecursively();
        else
            ::unlink(r.constData());
    }
}

void BorraCarpetaPrivada(const QString& carpeta)
{
    if (carpeta.isEmpty())
        return;
    QFileInfo fi(carpeta);
    if (fi.isSymLink())
        return;
    QDir(carpeta).removeRecursively();
}
