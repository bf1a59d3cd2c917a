// Asking whether a connection holds the bank's shared memory must not let go
// of the locks this process's own connections hold on it: another program
// would then take the log for unread and restart it under a reader.
#include "data/ConexionesSQLite.h"

#include "data/BasePrueba.h"
#include "data/DialectoSQLite.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

// Whether another process finds that range of the file locked, as the
// engine of another program asks it.
bool CerrojoParaOtroProceso(const QString& archivo, off_t desde, off_t largo)
{
    const QByteArray ruta = QFile::encodeName(archivo);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        const int fd = ::open(ruta.constData(), O_RDWR | O_CLOEXEC);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = desde;
        l.l_len = largo;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &l) == 0 ? (l.l_type != F_UNLCK ? 0 : 1) : 2);
    }
    int estado = 0;
    return hijo > 0 && ::waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

sqlite3* AbreEnWal(const QString& ruta)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    RegistraFuncionesAccess(db);
    EXPECT_EQ(sqlite3_exec(db, "pragma journal_mode=wal; select count(*) from Preguntas;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    return db;
}

// Another program with the bank open, idle, until the test ends it.
pid_t OtroProgramaConLaBase(const QString& ruta)
{
    int listo[2];
    if (::pipe(listo) != 0)
        return -1;
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(listo[0]);
        sqlite3* db = AbreEnWal(ruta);
        (void)!::write(listo[1], db ? "s" : "n", 1);
        for (;;)
            ::pause();
    }
    ::close(listo[1]);
    char c = 0;
    const bool bien = ::read(listo[0], &c, 1) == 1 && c == 's';
    ::close(listo[0]);
    if (!bien && hijo > 0) {
        ::kill(hijo, SIGKILL);
        ::waitpid(hijo, nullptr, 0);
        return -1;
    }
    return hijo;
}

// The engine's locks on the shared memory file: the byte every connection
// holds while open, and the marks readers hold while they read.
constexpr off_t kAbierta = 128;
constexpr off_t kLectores = 123;
constexpr off_t kLargoLectores = 5;

TEST(ConexionesSQLite, AlPreguntarNoSeSueltanLosCerrojosDeLasConexionesPropias)
{
    BasePrueba base{false};
    QString motivo;
    ASSERT_TRUE(base.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual)) << motivo.toStdString();
    base.bd.CloseEx();
    const QString shm = base.ruta + u"-shm"_s;
    ASSERT_FALSE(ConexionesEnMemoriaCompartida(base.ruta));

    for (const bool leyendo : {false, true}) {
        SCOPED_TRACE(leyendo ? "con una lectura abierta" : "abierta sin leer");
        sqlite3* db = AbreEnWal(base.ruta);
        if (leyendo)
            ASSERT_EQ(sqlite3_exec(db, "begin; select count(*) from Preguntas;", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_TRUE(CerrojoParaOtroProceso(shm, kAbierta, 1));
        ASSERT_EQ(CerrojoParaOtroProceso(shm, kLectores, kLargoLectores), leyendo);

        EXPECT_TRUE(ConexionesEnMemoriaCompartida(base.ruta));
        EXPECT_TRUE(CerrojoParaOtroProceso(shm, kAbierta, 1));
        EXPECT_EQ(CerrojoParaOtroProceso(shm, kLectores, kLargoLectores), leyendo);
        // Asked again, it still sees its own.
        EXPECT_TRUE(ConexionesEnMemoriaCompartida(base.ruta));

        sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    EXPECT_FALSE(ConexionesEnMemoriaCompartida(base.ruta));

    // Another program's connection.
    const pid_t otro = OtroProgramaConLaBase(base.ruta);
    ASSERT_GT(otro, 0);
    EXPECT_TRUE(ConexionesEnMemoriaCompartida(base.ruta));
    ::kill(otro, SIGKILL);
    ::waitpid(otro, nullptr, 0);
    EXPECT_FALSE(ConexionesEnMemoriaCompartida(base.ruta));
}

} // namespace
