#include "platform/ConfirmaGuardado.h"

#include "platform/ErrorEscritura.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/MayorArchivo.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <dlfcn.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" ssize_t write(int fd, const void* datos, size_t n)
{
    static const auto real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(::dlsym(RTLD_NEXT, "write"));
    if (!CabeEnElDisco(fd, n))
        return -1;
    return real(fd, datos, n);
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

// A file saved again keeps its owner and group, as far as the user who saves
// it may: root gives it back to both; a user in its group keeps the group; a
// user outside it cannot, and the group's rights then go to no other group.
TEST(ConfirmaGuardado, ElArchivoGuardadoConservaSuDueño)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user's and be another user";
    struct Caso {
        const char* nombre;
        bool otroUsuario;
        bool enElGrupo;
        uid_t dueño;
        gid_t grupo;
        mode_t antes, modo;
    };
    for (const Caso c : {Caso{"root", false, false, 4242, 4343, 0664, 0664},
                         Caso{"usuario del grupo", true, true, 65534, 4343, 0664, 0664},
                         Caso{"usuario ajeno al grupo", true, false, 65534, 65534, 0666, 0606}}) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal t;
        ASSERT_TRUE(t.Escribe("datos.ini", "antes"));
        const QByteArray ruta = QFile::encodeName(t.Ruta("datos.ini"));
        ASSERT_EQ(::chown(ruta.constData(), 4242, 4343), 0);
        ASSERT_EQ(::chmod(ruta.constData(), c.antes), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(t.Ruta()).constData(), 0777), 0);
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            const gid_t grupos[] = {4343};
            if (c.otroUsuario
                && (::setgroups(c.enElGrupo ? 1 : 0, grupos) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(2);
            QSaveFile f(QFile::decodeName(ruta));
            if (!f.open(QIODevice::WriteOnly) || f.write("después") != qint64(qstrlen("después")))
                ::_exit(3);
            ::_exit(ConfirmaGuardado(f) ? 0 : 4);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
        EXPECT_EQ(t.Lee("datos.ini"), QByteArray("después"));
        struct stat st {};
        ASSERT_EQ(::stat(ruta.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, c.dueño);
        EXPECT_EQ(st.st_gid, c.grupo);
        EXPECT_EQ(st.st_mode & 07777, c.modo);
    }
}

// A save stopped at the largest file its disk holds is said as that, also
// while a larger limit on this program's files is in force, and leaves the
// earlier file as it was; one stopped at this program's limit is said as
// that.
TEST(ConfirmaGuardado, ElLimiteQueLaDetuvoSeDiceComoEra)
{
    struct Caso {
        const char* nombre;
        bool disco;       // the disk's largest file, else none
        rlim_t limite;    // on the size of this program's files
        int error;
    };
    const Caso casos[] = {
        {"el disco, con un límite mayor del programa", true, rlim_t(1) << 30, kTamañoMaximoDisco},
        {"el disco, sin límite del programa", true, RLIM_INFINITY, kTamañoMaximoDisco},
        {"el límite del programa", false, 1000, kTamañoMaximoPrograma},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal t;
        ASSERT_TRUE(t.Escribe("datos.ini", "antes"));
        QSaveFile f(t.Ruta("datos.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(5000, 'x')), 5000);
        if (c.disco)
            gCarpetaLimitada = QFile::encodeName(QDir(t.Ruta()).canonicalPath());
        errno = 0;
        bool hecho = false;
        {
            const LimiteTamañoArchivos limite(c.limite);
            hecho = ConfirmaGuardado(f);
        }
        const int error = errno;
        gCarpetaLimitada.clear();
        EXPECT_FALSE(hecho);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(t.Lee("datos.ini"), QByteArray("antes"));
        EXPECT_EQ(QDir(t.Ruta()).entryList(QDir::Files | QDir::Hidden), QStringList{"datos.ini"});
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
