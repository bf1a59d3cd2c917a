#include "maintenance/DiarioSinUso.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The engine's lock bytes: pending, reserved and the range where readers
// take their shared locks. Written over all of them, the file is held as
// the engine's exclusive lock holds it, by nobody else: no connection is in
// a transaction, none can begin one, and none keeps the journal open (the
// engine closes it whenever it drops its locks).
constexpr off_t kInicioCerrojos = 0x40000000;
constexpr off_t kLargoCerrojos = 2 + 510;

// The engine reads a journal's header (its first 28 bytes) and plays back
// nothing from a journal whose header begins with a zero byte; one it
// zeroed whole is one it is done with.
constexpr qint64 kCabecera = 28;

bool SinNadaQueDeshacer(int fd, const struct stat& st)
{
    if (st.st_size == 0)
        return true;
    if (st.st_size < kCabecera)
        return false;
    char cabecera[kCabecera];
    if (::pread(fd, cabecera, sizeof cabecera, 0) != ssize_t(sizeof cabecera))
        return false;
    for (char c : cabecera)
        if (c != 0)
            return false;
    return true;
}
} // namespace

void QuitaDiarioSinUso(const QString& ruta)
{
    const QByteArray diario = QFile::encodeName(ruta + QStringLiteral("-journal"));
    struct stat d {};
    if (::lstat(diario.constData(), &d) != 0 || !S_ISREG(d.st_mode) || d.st_nlink != 1)
        return;
    const int bd = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (bd < 0)
        return;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kInicioCerrojos;
    l.l_len = kLargoCerrojos;
    if (::fcntl(bd, F_OFD_SETLK, &l) == 0) {
        const int fd = ::open(diario.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        struct stat abierto {};
        // Still the file looked at, read as it is while the lock holds.
        if (fd >= 0 && ::fstat(fd, &abierto) == 0 && abierto.st_dev == d.st_dev && abierto.st_ino == d.st_ino
            && S_ISREG(abierto.st_mode) && abierto.st_nlink == 1 && SinNadaQueDeshacer(fd, abierto))
            ::unlink(diario.constData());
        if (fd >= 0)
            ::close(fd);
    }
    ::close(bd);
}
