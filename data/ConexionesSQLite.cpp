#include "data/ConexionesSQLite.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

bool ConexionesEnMemoriaCompartida(const QString& ruta)
{
    const QByteArray shm = QFile::encodeName(ruta + QStringLiteral("-shm"));
    // Never opened in this process: closing any descriptor of the file would
    // let go of the locks this process's own connections hold on it. A child
    // asks, and ends; it holds no locks, so it sees this process's too. It
    // makes only calls that are safe after a fork in a program with threads.
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        const int fd = ::open(shm.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            ::_exit(0);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = 128; // the engine's "dead man switch" byte
        l.l_len = 1;
        ::_exit(::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK ? 1 : 0);
    }
    int estado = 0;
    pid_t r = -1;
    if (hijo > 0)
        while ((r = ::waitpid(hijo, &estado, 0)) < 0 && errno == EINTR) {
        }
    // Where the child could not ask, the file is taken to be in use.
    return r != hijo || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0;
}
