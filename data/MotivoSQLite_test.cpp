// A write of the bank refused at the limit on the size of the program's
// files: said in Spanish, with its cause and the folder, never as the
// engine's "disk I/O error", and the bank keeps what it held.
#include "data/BasePrueba.h"
#include "data/MotivoSQLite.h"
#include "testsupport/LimiteArchivos.h"
#include "testsupport/LimiteEnHijo.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

namespace {
// The disk as a test makes it for the files whose path begins with prefijo:
// the largest size a file may have there (a write that would pass it is cut
// where it ends, one from there on fails with EFBIG, as the kernel does for
// the largest file a disk's format holds), a write cut short that the
// engine's next completes (the n-th of those files), a write that fails
// with a device error (the n-th).
struct DiscoPrueba {
    QByteArray prefijo;
    off64_t maximo = -1;
    int cortada = 0;
    int fallida = 0;
    int escrituras = 0;
};
DiscoPrueba gDisco;

template <typename F>
F Real(const char* nombre)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nombre));
}

// How many bytes of n from donde the disk takes now; -1 with errno when it
// takes none.
ssize_t Cabe(int fd, size_t& n, off64_t donde)
{
    char ruta[4096];
    const ssize_t largo = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), ruta, sizeof ruta);
    if (largo <= 0 || !QByteArray(ruta, int(largo)).startsWith(gDisco.prefijo))
        return 0;
    ++gDisco.escrituras;
    if (gDisco.escrituras == gDisco.fallida) {
        errno = EIO;
        return -1;
    }
    if (gDisco.maximo >= 0 && donde >= 0) {
        if (donde >= gDisco.maximo) {
            errno = EFBIG;
            return -1;
        }
        n = size_t(std::min<off64_t>(off64_t(n), gDisco.maximo - donde));
    }
    if (gDisco.escrituras == gDisco.cortada && n > 1)
        n /= 2;
    return 0;
}
} // namespace

extern "C" ssize_t pwrite64(int fd, const void* datos, size_t n, off64_t donde)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (!gDisco.prefijo.isEmpty() && Cabe(fd, n, donde) < 0)
        return -1;
    return real(fd, datos, n, donde);
}

extern "C" ssize_t pwrite(int fd, const void* datos, size_t n, off_t donde)
{
    return pwrite64(fd, datos, n, donde);
}

extern "C" ssize_t write(int fd, const void* datos, size_t n)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    if (!gDisco.prefijo.isEmpty() && Cabe(fd, n, ::lseek64(fd, 0, SEEK_CUR)) < 0)
        return -1;
    return real(fd, datos, n);
}

namespace {

using namespace Qt::StringLiterals;

// The bank as the programs leave it, with a table of one row to write to.
void PreparaMarca(BasePrueba& base)
{
    QString motivo;
    ASSERT_TRUE(base.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual)) << motivo.toStdString();
    base.bd.Execute(u"create table Marca (x integer, t text)"_s);
    base.bd.Execute(u"insert into Marca (x) values (1)"_s);
}

TEST(MotivoSQLite, UnaEscrituraEnElLimiteDeTamañoDiceSuCausa)
{
    BasePrueba base{false};
    ASSERT_NO_FATAL_FAILURE(PreparaMarca(base));
    base.bd.CloseEx();
    const QString largo(4000, u'a');
    struct Caso {
        const char* nombre;
        std::function<void(cDatabase&)> escribe;
    };
    const Caso casos[] = {
        // The log is written at the commit, past the limit.
        {"al confirmar una transacción",
         [&](cDatabase& bd) {
             bd.BeginTrans();
             for (int i = 0; i < 100; ++i)
                 bd.Execute(u"insert into Marca (x, t) values (2, '%1')"_s.arg(largo));
             bd.CommitTrans();
         }},
        {"una instrucción sola",
         [&](cDatabase& bd) { bd.Execute(u"insert into Marca (x, t) values (2, '%1')"_s.arg(QString(200000, u'b'))); }},
    };
    const QString dicho = QFileInfo(base.ruta).absolutePath() + u"/dicho.txt"_s;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(dicho);
        const int estado = EnHijoConLimite(64 * 1024, [&] {
            QString texto = u"sin error"_s;
            try {
                cDatabase bd;
                bd.DatasourceType(OrigenDatos::Access);
                bd.OpenMDB(base.ruta);
                c.escribe(bd);
            } catch (const ErrorEjecucion& e) {
                texto = u"%1 %2"_s.arg(e.Numero()).arg(e.Descripcion());
            }
            QFile f(dicho);
            if (f.open(QIODevice::WriteOnly))
                f.write(texto.toUtf8());
        });
        ASSERT_TRUE(WIFEXITED(estado)) << (WIFSIGNALED(estado) ? WTERMSIG(estado) : -1);
        QFile f(dicho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        EXPECT_EQ(texto, u"61 No se puede escribir en la carpeta %1: %2."_s.arg(
                             QDir::toNativeSeparators(QFileInfo(base.ruta).absolutePath()), MotivoLimiteTamaño()));

        base.bd.OpenMDB(base.ruta);
        const ResultadoMotor ok = base.bd.GetConnection()->Consulta(u"pragma integrity_check"_s);
        ASSERT_EQ(ok.numFilas, 1u);
        EXPECT_EQ(ok.Celda(0, 0).toString(), u"ok"_s);
        const ResultadoMotor filas = base.bd.GetConnection()->Consulta(u"select count(*), sum(x) from Marca"_s);
        EXPECT_EQ(filas.Celda(0, 0).toInt(), 1);
        EXPECT_EQ(filas.Celda(0, 1).toInt(), 1);
        base.bd.CloseEx();
    }
}

// Each reason is that of the write that failed, taken as it failed: not the
// limit in force when the reason is said, nor an earlier call's error the
// engine still holds for the connection.
TEST(MotivoSQLite, CadaFalloDiceLaCausaDeSuEscritura)
{
    BasePrueba base{false};
    ASSERT_NO_FATAL_FAILURE(PreparaMarca(base));
    const QString carpeta = QDir::toNativeSeparators(QFileInfo(base.ruta).absolutePath());
    const QString limite = u"No se puede escribir en la carpeta %1: %2."_s.arg(carpeta, MotivoLimiteTamaño());
    const QString largo(200000, u'b');

    // Said once the limit is lifted.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base.ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        int rc = SQLITE_OK;
        {
            const LimiteTamañoArchivos sinSitio(0);
            rc = sqlite3_exec(db, QStringLiteral("insert into Marca (x, t) values (2, '%1')").arg(largo).toUtf8(),
                              nullptr, nullptr, nullptr);
        }
        rc = sqlite3_extended_errcode(db);
        EXPECT_NE(rc & 0xff, SQLITE_OK);
        EXPECT_EQ(MotivoSQLite(db, rc, base.ruta), limite);
        sqlite3_close_v2(db);
    }

    // A later failure of no write on the same connection: the engine still
    // holds the earlier one's error.
    {
        const LimiteTamañoArchivos sinSitio(0);
        try {
            base.bd.Execute(u"insert into Marca (x, t) values (3, '%1')"_s.arg(largo));
            ADD_FAILURE() << "escrito sin sitio";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Descripcion(), limite);
        }
    }
    const ResultadoMotor paginas = base.bd.GetConnection()->Consulta(u"pragma page_count"_s);
    base.bd.GetConnection()->Consulta(u"pragma max_page_count = %1"_s.arg(paginas.Celda(0, 0).toLongLong()));
    try {
        base.bd.Execute(u"insert into Marca (x, t) values (4, '%1')"_s.arg(largo));
        ADD_FAILURE() << "escrito sin páginas";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Descripcion(), u"No se puede escribir en la carpeta %1: el disco está lleno."_s.arg(carpeta));
    }
    base.bd.CloseEx();
}

// A write stopped by the largest file the disk holds (FAT32's 4 GiB, here
// made smaller) is cut short first and then refused: said as that, not as
// a full disk. A write cut short that the engine completes in its next call
// failed in nothing: a later failure of the same file in the same statement
// is said as what it was.
TEST(MotivoSQLite, UnaEscrituraCortadaDiceLoQueLaDetuvo)
{
    BasePrueba base{false};
    ASSERT_NO_FATAL_FAILURE(PreparaMarca(base));
    base.bd.CloseEx();
    const QString carpeta = QDir::toNativeSeparators(QFileInfo(base.ruta).absolutePath());
    const off64_t tamaño = QFileInfo(base.ruta).size();
    struct Caso {
        const char* nombre;
        DiscoPrueba disco;
        const char* archivos; // the end of the names of those it concerns
        QString motivo;
    };
    const Caso casos[] = {
        {"el mayor archivo del disco", {.maximo = tamaño + 1000}, "",
         u"No se puede escribir en la carpeta %1: el archivo ha llegado al tamaño máximo que admite ese disco."_s.arg(
             carpeta)},
        // The log's header cut, its rest written, the first frame refused.
        {"cortada, completada y después un error del disco", {.cortada = 1, .fallida = 3}, "-wal",
         u"Error de lectura o escritura en %1: error de lectura o escritura en el disco."_s.arg(base.ruta)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base.ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        gDisco = c.disco;
        gDisco.prefijo = QFile::encodeName(QFileInfo(base.ruta).canonicalFilePath()) + c.archivos;
        OlvidaFallosEscritura();
        const int rc = sqlite3_exec(
            db, u"insert into Marca (x, t) values (2, '%1')"_s.arg(QString(200000, u'b')).toUtf8(), nullptr, nullptr,
            nullptr);
        gDisco = {};
        EXPECT_NE(rc, SQLITE_OK);
        EXPECT_EQ(MotivoSQLite(db, sqlite3_extended_errcode(db), base.ruta), c.motivo);
        sqlite3_close_v2(db);

        base.bd.OpenMDB(base.ruta);
        const ResultadoMotor filas = base.bd.GetConnection()->Consulta(u"select count(*), sum(x) from Marca"_s);
        EXPECT_EQ(filas.Celda(0, 0).toInt(), 1);
        EXPECT_EQ(filas.Celda(0, 1).toInt(), 1);
        base.bd.CloseEx();
    }
}


// The largest file the disk holds met just below a limit on this program's
// files: the rest of a write cut there is refused where the disk stops, so
// it is said as the disk's limit, though that rest would have ended past the
// program's.
TEST(MotivoSQLite, ElMayorArchivoDelDiscoJustoBajoElLimiteDelProgramaEsDelDisco)
{
    BasePrueba base{false};
    ASSERT_NO_FATAL_FAILURE(PreparaMarca(base));
    base.bd.CloseEx();
    const QString carpeta = QDir::toNativeSeparators(QFileInfo(base.ruta).absolutePath());
    const off64_t maximo = QFileInfo(base.ruta).size() + 1000;
    const QString dicho = QFileInfo(base.ruta).absolutePath() + u"/dicho.txt"_s;
    const int estado = EnHijoConLimite(rlim_t(maximo + 1), [&] {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(base.ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        gDisco = {.maximo = maximo};
        gDisco.prefijo = QFile::encodeName(QFileInfo(base.ruta).canonicalFilePath());
        OlvidaFallosEscritura();
        const int rc = sqlite3_exec(
            db, u"insert into Marca (x, t) values (2, '%1')"_s.arg(QString(200000, u'b')).toUtf8(), nullptr, nullptr,
            nullptr);
        gDisco = {};
        QFile f(dicho);
        if (f.open(QIODevice::WriteOnly))
            f.write(rc == SQLITE_OK ? "sin error" : MotivoSQLite(db, sqlite3_extended_errcode(db), base.ruta).toUtf8());
        sqlite3_close_v2(db);
    });
    ASSERT_TRUE(WIFEXITED(estado)) << (WIFSIGNALED(estado) ? WTERMSIG(estado) : -1);
    QFile f(dicho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              u"No se puede escribir en la carpeta %1: el archivo ha llegado al tamaño máximo que admite ese disco."_s.arg(
                  carpeta));
}

} // namespace
