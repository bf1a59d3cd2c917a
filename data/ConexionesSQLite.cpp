#include "data/ConexionesSQLite.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

bool ConexionesEnMemoriaCompartida(const QString& ruta)
{
    const int fd = ::open(QFile::encodeName(ruta + QStringLiteral("-shm")).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // An open-file-description lock sees it even when it belongs to this
    // process.
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 128; // the engine's "dead man switch" byte
    l.l_len = 1;
    const bool usada = ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return usada;
}
