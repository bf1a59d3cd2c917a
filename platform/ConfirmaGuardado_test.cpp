#include "platform/ConfirmaGuardado.h"

#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

namespace {
// While a test sets them, a flush to disk of this folder, or of any file in
// that one, fails as a failing device makes it fail.
QByteArray gCarpetaSinVolcar, gArchivosSinVolcar;

bool VolcadoFallido(int fd)
{
    if (gCarpetaSinVolcar.isEmpty() && gArchivosSinVolcar.isEmpty())
        return false;
    char ruta[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), ruta, sizeof ruta);
    const QByteArray r(ruta, n > 0 ? n : 0);
    return (!gCarpetaSinVolcar.isEmpty() && r == gCarpetaSinVolcar)
           || (!gArchivosSinVolcar.isEmpty() && r.startsWith(gArchivosSinVolcar + '/'));
}
} // namespace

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

namespace {
// A save whose flush to disk fails is not reported done: the file's own
// leaves the earlier file in place and no stray copy; the folder's (the one
// the save's real target is in, through a link) leaves the new file named
// but not surely on disk.
TEST(ConfirmaGuardado, UnVolcadoQueFallaNoSeDaPorHecho)
{
    struct Caso {
        const char* nombre;
        bool archivo;  // the file's flush fails, else its folder's
        bool enlace;   // saved through a link to a file in another folder
    };
    for (const Caso c : {Caso{"archivo", true, false}, Caso{"carpeta", false, false}, Caso{"carpeta del destino", false, true}}) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal t;
        QDir().mkdir(t.Ruta("real"));
        ASSERT_TRUE(t.Escribe("real/datos.ini", "antes"));
        QString ruta = t.Ruta("real/datos.ini");
        if (c.enlace) {
            ASSERT_TRUE(QFile::link(ruta, t.Ruta("enlace.ini")));
            ruta = t.Ruta("enlace.ini");
        }
        const QByteArray carpeta = QFile::encodeName(t.Ruta("real"));
        (c.archivo ? gArchivosSinVolcar : gCarpetaSinVolcar) = carpeta;
        QSaveFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write("después"), qint64(qstrlen("después")));
        errno = 0;
        const bool hecho = ConfirmaGuardado(f);
        const int error = errno;
        gArchivosSinVolcar.clear();
        gCarpetaSinVolcar.clear();
        EXPECT_FALSE(hecho);
        EXPECT_EQ(error, EIO);
        if (c.archivo) {
            EXPECT_EQ(t.Lee("real/datos.ini"), "antes");
            EXPECT_EQ(QDir(t.Ruta("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"datos.ini"});
        }
    }
}

// With nothing failing, the save is in place.
TEST(ConfirmaGuardado, GuardaEntero)
{
    CarpetaTemporal t;
    ASSERT_TRUE(t.Escribe("datos.ini", "antes"));
    QSaveFile f(t.Ruta("datos.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write("después"), qint64(qstrlen("después")));
    EXPECT_TRUE(ConfirmaGuardado(f));
    EXPECT_EQ(t.Lee("datos.ini"), QByteArray("después"));
}
} // namespace
