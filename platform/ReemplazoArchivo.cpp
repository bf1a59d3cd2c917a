/*
 * Copies ownership from a stat record onto an open descriptor, and flushes a folder or a file to
 * disk through one shared helper that opens, syncs and closes.
 */
#include "platform/ReemplazoArchivo.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool Vuelca(const QString& ruta, int banderas)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC | banderas);
    if (fd < 0)
        return false;
    const bool bien = ::fsync(fd) == 0;
    // close may overwrite errno, so the error fsync left is kept across it for the caller.
    const int error = errno;
    ::close(fd);
    errno = error;
    return bien;
}
} // namespace

bool DaDueño(int fd, const struct stat& modelo)
{
    return ::fchown(fd, modelo.st_uid, modelo.st_gid) == 0 || ::fchown(fd, uid_t(-1), modelo.st_gid) == 0;
}

bool SincronizaCarpeta(const QString& carpeta)
{
    return Vuelca(carpeta, O_DIRECTORY);
}

bool SincronizaArchivo(const QString& archivo)
{
    return Vuelca(archivo, O_NOFOLLOW);
}
