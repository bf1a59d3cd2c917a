#include "package/CarpetaPrivada.h"

#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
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

// The name every work folder starts with, and its length with the six
// characters mkdtemp fills in.
const QString kPrefijo = QStringLiteral("paquete-");
constexpr qsizetype kLargoNombre = 8 + 6;

// A lock on the folder (flock: it goes with the last descriptor, however the
// process ends). Taken by the operation that made the folder, and by a clean-up
// while it removes one.
int Sujeta(const QByteArray& ruta, bool espera)
{
    const int fd = ::open(ruta.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int r;
    while ((r = ::flock(fd, LOCK_EX | (espera ? 0 : LOCK_NB))) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
} // namespace

QString CreaCarpetaPrivada(const QString& padre, int* bloqueo)
{
    const QString base = padre.isEmpty() ? Raiz() : padre;
    if (!padre.isEmpty() && CreaCarpetas(padre) != 0)
        LanzaError(CodigoError::RutaNoEncontrada, {}, QStringLiteral("CreaCarpetaPrivada"));
    for (;;) {
        QByteArray plantilla = QFile::encodeName(base + u'/' + kPrefijo + QStringLiteral("XXXXXX"));
        // mkdtemp makes the folder with mode 0700 and a name nobody held.
        if (!::mkdtemp(plantilla.data()))
            LanzaError(NumeroErrorArchivo(errno), {}, QStringLiteral("CreaCarpetaPrivada"));
        if (!bloqueo)
            return QFile::decodeName(plantilla);
        // Another program's start-up may have taken it for abandoned between
        // the two calls: once held, a folder still there is ours.
        const int fd = Sujeta(plantilla, true);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            *bloqueo = fd;
            return QFile::decodeName(plantilla);
        }
        if (fd >= 0)
            ::close(fd);
        else if (errno != ENOENT)
            LanzaError(NumeroErrorArchivo(errno), {}, QStringLiteral("CreaCarpetaPrivada"));
    }
}

QString RaizCarpetasPrivadas()
{
    try {
        return Raiz();
    } catch (const ErrorEjecucion&) {
        return {};
    }
}

void BorraCarpetasAbandonadas(const QString& raiz)
{
    if (raiz.isEmpty())
        return;
    const QStringList nombres =
        QDir(raiz).entryList({kPrefijo + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& nombre : nombres) {
        if (nombre.size() != kLargoNombre)
            continue;
        const QString carpeta = QDir(raiz).filePath(nombre);
        const QByteArray c = QFile::encodeName(carpeta);
        struct stat st {};
        if (::lstat(c.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        // Held by a running operation: left alone. Held here while it goes,
        // so that nobody takes it up meanwhile.
        const int fd = Sujeta(c, false);
        if (fd < 0)
            continue;
        QDir(carpeta).removeRecursively();
        ::close(fd);
    }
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

void BorraCarpetaPrivada(const QString& carpeta, int bloqueo)
{
    if (!carpeta.isEmpty() && !QFileInfo(carpeta).isSymLink())
        QDir(carpeta).removeRecursively();
    if (bloqueo >= 0)
        ::close(bloqueo);
}
