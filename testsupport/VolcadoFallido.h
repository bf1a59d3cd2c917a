#pragma once
// While a test sets them, a flush to disk of the folder gCarpetaSinVolcar,
// or of any file in the folder gArchivosSinVolcar (real paths), fails with
// EIO as a failing device makes it fail. It puts its own fsync and
// fdatasync in place of the system's for the whole test program: one test
// file of a program includes it.
#include <QByteArray>

#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

inline QByteArray gCarpetaSinVolcar, gArchivosSinVolcar;

// The real path of an open file or folder ("" when it cannot be told).
inline QByteArray RutaDescriptor(int fd)
{
    char ruta[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), ruta, sizeof ruta);
    return QByteArray(ruta, n > 0 ? int(n) : 0);
}

inline bool VolcadoFallido(int fd)
{
    if (gCarpetaSinVolcar.isEmpty() && gArchivosSinVolcar.isEmpty())
        return false;
    const QByteArray r = RutaDescriptor(fd);
    return (!gCarpetaSinVolcar.isEmpty() && r == gCarpetaSinVolcar)
           || (!gArchivosSinVolcar.isEmpty() && r.startsWith(gArchivosSinVolcar + '/'));
}

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    if (VolcadoFallido(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    if (VolcadoFallido(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}
