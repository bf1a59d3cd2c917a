#pragma once
// While a test names a folder (its real path) in gCarpetaLimitada, the disk
// there holds no file past kMayorArchivo bytes: a write is cut where it would
// pass that size and refused from there on with EFBIG, as the kernel does for
// the largest file a disk's format holds. The test program's own write()
// asks CabeEnElDisco; it brings the failing flushes too, so one test file of
// a program includes it.
#include "testsupport/VolcadoFallido.h"

#include <algorithm>

inline QByteArray gCarpetaLimitada;
inline constexpr off_t kMayorArchivo = 3000;

// False, with errno, when the write of n bytes to fd is refused; else n is
// what the disk takes of it.
inline bool CabeEnElDisco(int fd, size_t& n)
{
    if (gCarpetaLimitada.isEmpty() || !RutaDescriptor(fd).startsWith(gCarpetaLimitada + '/'))
        return true;
    const off_t donde = ::lseek(fd, 0, SEEK_CUR);
    if (donde >= kMayorArchivo) {
        errno = EFBIG;
        return false;
    }
    n = std::min(n, size_t(kMayorArchivo - donde));
    return true;
}
