#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include "testsupport/LimiteArchivos.h"
#include "testsupport/LimiteEnHijo.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// fsync of the folder named here fails (an error of the device) while a
// test sets it.
QByteArray gCarpetaSinVolcar;

extern "C" int fsync(int fd)
{
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    if (!gCarpetaSinVolcar.isEmpty()) {
        char ruta[4096];
        const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), ruta, sizeof ruta);
        if (n > 0 && QByteArray(ruta, n) == gCarpetaSinVolcar) {
            errno = EIO;
            return -1;
        }
    }
    return real(fd);
}

// A file system as a test makes it for one path: renameat2 refusing its
// flags (EINVAL), as network file systems do; link failing with an error
// (EPERM: a disk without hard links), or made and said refused (EEXIST, a
// network call sent twice); and another program that makes the name just
// as this one is about to take it.
namespace {
struct SistemaPrueba {
    QByteArray destino;
    bool sinRenombrado2 = false;
    int errorEnlace = 0;
    bool enlaceRepetido = false;
    bool otroAlTomar = false;
};
SistemaPrueba gSistema;

template <typename F>
F Real(const char* nombre)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nombre));
}

void OtroLoToma(const char* ruta)
{
    if (!gSistema.otroAlTomar || gSistema.destino != ruta)
        return;
    gSistema.otroAlTomar = false;
    const int antes = errno;
    QFile f(QFile::decodeName(ruta));
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        f.write("OTRO");
    errno = antes;
}
} // namespace

extern "C" int renameat2(int dirDe, const char* de, int dirA, const char* a, unsigned int opciones) noexcept
{
    static const auto real = Real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    if (gSistema.sinRenombrado2 && opciones != 0 && gSistema.destino == a) {
        errno = EINVAL;
        return -1;
    }
    return real(dirDe, de, dirA, a, opciones);
}

// The look at a name: another program may make it right after.
extern "C" int lstat(const char* __restrict ruta, struct stat* __restrict st) noexcept
{
    static const auto real = Real<int (*)(const char*, struct stat*)>("lstat");
    const int r = real(ruta, st);
    if (r != 0 && errno == ENOENT)
        OtroLoToma(ruta);
    return r;
}

extern "C" int link(const char* de, const char* a) noexcept
{
    static const auto real = Real<int (*)(const char*, const char*)>("link");
    if (gSistema.destino != a)
        return real(de, a);
    OtroLoToma(a);
    if (gSistema.errorEnlace) {
        errno = gSistema.errorEnlace;
        return -1;
    }
    const int r = real(de, a);
    if (r == 0 && gSistema.enlaceRepetido) {
        errno = EEXIST;
        return -1;
    }
    return r;
}

namespace {

QStringList Sobrantes(const QString& carpeta)
{
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Every kind of path where a file is expected; none may make the reader wait.
TEST(ArchivoSeguro, SoloAbreArchivosRegularesAcotados)
{
    CarpetaTemporal tmp;
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("bien.txt"), "hola"));
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("grande.txt"), QByteArray(100, 'x')));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.Ruta(QStringLiteral("fifo"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), tmp.Ruta(QStringLiteral("cero"))));
    ASSERT_TRUE(QFile::link(tmp.Ruta(QStringLiteral("fifo")), tmp.Ruta(QStringLiteral("enlace-fifo"))));
    ASSERT_TRUE(QFile::link(tmp.Ruta(QStringLiteral("bien.txt")), tmp.Ruta(QStringLiteral("enlace-bien"))));
    QDir().mkdir(tmp.Ruta(QStringLiteral("carpeta")));
    struct Caso {
        QString ruta;
        AperturaArchivo esperado;
        QByteArray datos;
    };
    const Caso casos[] = {
        {tmp.Ruta(QStringLiteral("bien.txt")), AperturaArchivo::Abierto, "hola"},
        {tmp.Ruta(QStringLiteral("enlace-bien")), AperturaArchivo::Abierto, "hola"},
        {tmp.Ruta(QStringLiteral("grande.txt")), AperturaArchivo::Grande, {}},
        {tmp.Ruta(QStringLiteral("falta.txt")), AperturaArchivo::NoExiste, {}},
        {tmp.Ruta(QStringLiteral("fifo")), AperturaArchivo::NoRegular, {}},
        {tmp.Ruta(QStringLiteral("enlace-fifo")), AperturaArchivo::NoRegular, {}},
        {tmp.Ruta(QStringLiteral("cero")), AperturaArchivo::NoRegular, {}},
        {QStringLiteral("/dev/zero"), AperturaArchivo::NoRegular, {}},
        {QStringLiteral("/dev/urandom"), AperturaArchivo::NoRegular, {}},
        {tmp.Ruta(QStringLiteral("carpeta")), AperturaArchivo::NoRegular, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        QElapsedTimer reloj;
        reloj.start();
        AperturaArchivo estado{};
        const QByteArray datos = LeeArchivoRegular(c.ruta, 10, &estado);
        EXPECT_EQ(estado, c.esperado);
        EXPECT_EQ(datos, c.datos);
        EXPECT_EQ(EsArchivoRegular(c.ruta),
                  c.esperado == AperturaArchivo::Abierto || c.esperado == AperturaArchivo::Grande);
        EXPECT_EQ(NumeroErrorApertura(estado) == 0, c.esperado == AperturaArchivo::Abierto);
    }
}

TEST(ArchivoSeguro, EscrituraEnteraSustituyeSoloAlAcabarBien)
{
    CarpetaTemporal tmp;
    const QString destino = tmp.Ruta(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("foto.jpg"), "anterior"));
    const mode_t antes = ::umask(0);
    QString motivo;
    EXPECT_TRUE(EscribeArchivoEntero(destino, QByteArray(5000, 'n'), &motivo));
    ::umask(antes);
    EXPECT_EQ(tmp.Lee(QStringLiteral("foto.jpg")), QByteArray(5000, 'n'));
    EXPECT_EQ(QFile::permissions(destino), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(Sobrantes(tmp.Ruta()), QStringList{QStringLiteral("foto.jpg")});
}

// A write stops half way (a limit on the size of files, as a full disk
// stops it): the earlier file stays, nothing is left over, and the reason
// says which.
TEST(ArchivoSeguro, DiscoLlenoDejaElAnteriorYLoDice)
{
    CarpetaTemporal tmp;
    const QString destino = tmp.Ruta(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("foto.jpg"), "anterior"));
    QString motivo;
    {
        LimiteTamañoArchivos limite(1000);
        EXPECT_FALSE(EscribeArchivoEntero(destino, QByteArray(5000, 'n'), &motivo));
    }
    EXPECT_EQ(motivo, MotivoLimiteTamaño());
    EXPECT_EQ(tmp.Lee(QStringLiteral("foto.jpg")), QByteArray("anterior"));
    EXPECT_EQ(Sobrantes(tmp.Ruta()), QStringList{QStringLiteral("foto.jpg")});
}

// The reason is the failure's own: said after the limit is lifted (or set
// by another hand), it still names the limit the write met.
TEST(ArchivoSeguro, ElLimiteSeDiceComoEraAlFallar)
{
    CarpetaTemporal tmp;
    EscrituraArchivo f(tmp.Ruta(QStringLiteral("foto.jpg")));
    {
        LimiteTamañoArchivos limite(1000);
        ASSERT_TRUE(f.Abre());
        EXPECT_EQ(f.write(QByteArray(5000, 'n')), -1);
    }
    EXPECT_FALSE(f.Confirma());
    EXPECT_EQ(f.Motivo(), MotivoLimiteTamaño());
    EXPECT_EQ(NumeroErrorArchivo(f.ErrorSistema()), CodigoError::DiscoLleno);
    EXPECT_TRUE(DiceTamañoMaximo(MotivoEscritura(tmp.Ruta(QStringLiteral("foto.jpg")), f.ErrorSistema())));
    EXPECT_EQ(Sobrantes(tmp.Ruta()), QStringList{});
}

// The file renamed into place but its folder not flushed (a failing
// device): the write is not reported done, and says why; nothing is left
// beside it.
TEST(ArchivoSeguro, UnaCarpetaSinVolcarNoDaLaEscrituraPorHecha)
{
    struct Caso {
        const char* nombre;
        std::function<bool(const QString&, QString&)> escribe;
    };
    const Caso casos[] = {
        {"entera", [](const QString& d, QString& m) { return EscribeArchivoEntero(d, "nuevo", &m); }},
        {"por partes", [](const QString& d, QString& m) {
             EscrituraArchivo f(d);
             const bool bien = f.Abre() && f.write("nuevo") == 5 && f.Confirma();
             m = f.Motivo();
             return bien;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal tmp;
        ASSERT_TRUE(tmp.Escribe(QStringLiteral("registro"), "anterior"));
        QString motivo;
        gCarpetaSinVolcar = QFile::encodeName(QDir(tmp.Ruta()).canonicalPath());
        const bool hecha = c.escribe(tmp.Ruta(QStringLiteral("registro")), motivo);
        gCarpetaSinVolcar.clear();
        EXPECT_FALSE(hecha);
        EXPECT_EQ(motivo, MotivoSistema(EIO));
        EXPECT_EQ(Sobrantes(tmp.Ruta()), QStringList{QStringLiteral("registro")});
    }
}

// Where the file system cannot rename without replacing, a file made where
// nothing has the name never takes it from what another program makes
// there meanwhile (two first starts making the settings at once): that one
// is kept, this one refused with EEXIST, and no copy is left. Where nothing
// else comes, the file is made, also on a disk without hard links and when
// the network says a link it made was refused.
TEST(ArchivoSeguro, UnArchivoNuevoNoTomaElNombreDeOtroSinRenombradoExclusivo)
{
    struct Caso {
        const char* nombre;
        SistemaPrueba sistema;
        bool antes; // the other program's file is there already
        bool hecho;
    };
    const Caso casos[] = {
        {"otro lo toma al mirar", {.sinRenombrado2 = true, .otroAlTomar = true}, false, false},
        {"nadie más", {.sinRenombrado2 = true}, false, true},
        {"ya estaba", {.sinRenombrado2 = true}, true, false},
        {"sin enlaces, nadie más", {.sinRenombrado2 = true, .errorEnlace = EPERM}, false, true},
        {"sin enlaces, ya estaba", {.sinRenombrado2 = true, .errorEnlace = EPERM}, true, false},
        {"enlace hecho y dado por rehusado", {.sinRenombrado2 = true, .enlaceRepetido = true}, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal tmp;
        const QString destino = tmp.Ruta(QStringLiteral("Velmora.ini"));
        if (c.antes)
            ASSERT_TRUE(tmp.Escribe(QStringLiteral("Velmora.ini"), "OTRO"));
        gSistema = c.sistema;
        gSistema.destino = QFile::encodeName(destino);
        errno = 0;
        const bool hecho = CreaArchivoEntero(destino, "NUEVO");
        const int error = errno;
        gSistema = {};
        EXPECT_EQ(hecho, c.hecho);
        if (!c.hecho)
            EXPECT_EQ(error, EEXIST);
        EXPECT_EQ(tmp.Lee(QStringLiteral("Velmora.ini")), c.hecho ? QByteArray("NUEVO") : QByteArray("OTRO"));
        EXPECT_EQ(Sobrantes(tmp.Ruta()), QStringList{QStringLiteral("Velmora.ini")});
    }
}

// A program that meets the limit on its files' size half way through a save
// goes on and says so, rather than ending on the signal with the save half
// done.
TEST(ArchivoSeguro, UnProgramaEnElLimiteDeTamañoSigueYLoDice)
{
    CarpetaTemporal tmp;
    const QString destino = tmp.Ruta(QStringLiteral("foto.jpg"));
    const QString dicho = tmp.Ruta(QStringLiteral("dicho.txt"));
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("foto.jpg"), "anterior"));
    const int estado = EnHijoConLimite(1000, [&] {
        QString motivo;
        if (!EscribeArchivoEntero(destino, QByteArray(5000, 'n'), &motivo)) {
            QFile f(dicho);
            if (f.open(QIODevice::WriteOnly))
                f.write(motivo.toUtf8());
        }
    });
    ASSERT_TRUE(WIFEXITED(estado)) << (WIFSIGNALED(estado) ? WTERMSIG(estado) : -1);
    EXPECT_EQ(QString::fromUtf8(tmp.Lee(QStringLiteral("dicho.txt"))), MotivoLimiteTamaño());
    EXPECT_EQ(tmp.Lee(QStringLiteral("foto.jpg")), QByteArray("anterior"));
    EXPECT_EQ(Sobrantes(tmp.Ruta()), (QStringList{QStringLiteral("dicho.txt"), QStringLiteral("foto.jpg")}));
}

TEST(ArchivoSeguro, MotivosEnEspañol)
{
    EXPECT_EQ(MotivoSistema(ENOSPC), QStringLiteral("el disco está lleno"));
    // With no limit of the program's own, the disk's format is what stops
    // a file growing (a FAT stick at 4 GiB).
    rlimit limite{};
    if (::getrlimit(RLIMIT_FSIZE, &limite) == 0 && limite.rlim_cur == RLIM_INFINITY)
        EXPECT_EQ(MotivoSistema(EFBIG), QStringLiteral("el archivo ha llegado al tamaño máximo que admite ese disco"));
    EXPECT_EQ(MotivoSistema(EROFS), QStringLiteral("el disco es de sólo lectura"));
    EXPECT_EQ(MotivoSistema(0), QString());
}

// A file given the mode of one whose group this user cannot give it (not
// the owner, not in that group, as a teacher who may write a database shared
// with another group): the rights of that group go to no other group.
TEST(ArchivoSeguro, ElModoDeUnGrupoAjenoNoPasaAOtroGrupo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user's and be another user";
    CarpetaTemporal tmp;
    ASSERT_TRUE(tmp.Escribe(QStringLiteral("BD.mdb"), "datos"));
    const QByteArray modelo = QFile::encodeName(tmp.Ruta(QStringLiteral("BD.mdb")));
    ASSERT_EQ(::chown(modelo.constData(), 4242, 4343), 0);
    ASSERT_EQ(::chmod(modelo.constData(), 0664), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.Ruta()).constData(), 0777), 0);
    const QByteArray copia = QFile::encodeName(tmp.Ruta(QStringLiteral("copia")));
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::open(copia.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            ::_exit(3);
        DaModoYDueño(fd, QFile::decodeName(modelo));
        ::close(fd);
        ::_exit(0);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << estado;
    struct stat st {};
    ASSERT_EQ(::stat(copia.constData(), &st), 0);
    EXPECT_EQ(st.st_gid, gid_t(65534));
    // Its owner's rights and everybody's as the model's; none for its group.
    EXPECT_EQ(st.st_mode & 07777, mode_t(0604));
}
}
