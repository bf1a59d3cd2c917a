// A program that waited for the bank while a repair or a compaction held it
// must not go on with the file that was put aside: it would write that
// file's pages into the log of the file now under the name.
#include "data/BasePrueba.h"
#include "data/DialectoSQLite.h"
#include "data/MotivoSQLite.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

QString Uno(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    QString r;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    else
        r = u"error: "_s + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return r;
}

sqlite3* Abre(const QString& ruta)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    RegistraFuncionesAccess(db);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// Another process holds the file as a repair does, until told to let go.
struct Retenedor {
    pid_t pid = -1;
    int suelta = -1;
    explicit Retenedor(const QString& ruta)
    {
        int listo[2], orden[2];
        if (::pipe(listo) != 0 || ::pipe(orden) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            sqlite3* db = nullptr;
            char c = 0;
            if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                && sqlite3_exec(db, "pragma locking_mode=exclusive; begin exclusive; select count(*) from Preguntas;",
                                nullptr, nullptr, nullptr)
                       == SQLITE_OK
                && ::write(listo[1], "1", 1) == 1)
                (void)::read(orden[0], &c, 1);
            ::_exit(0);
        }
        ::close(listo[1]);
        ::close(orden[0]);
        char c = 0;
        if (::read(listo[0], &c, 1) != 1)
            pid = -1;
        ::close(listo[0]);
        suelta = orden[1];
    }
    void Suelta()
    {
        if (suelta >= 0)
            (void)::write(suelta, "1", 1);
        int estado = 0;
        if (pid > 0)
            ::waitpid(pid, &estado, 0);
        ::close(suelta);
        suelta = -1;
        pid = -1;
    }
    ~Retenedor()
    {
        if (pid > 0)
            Suelta();
    }
};

// The file put aside in rollback mode, as a repair leaves it; the program
// that waited turns it to write-ahead mode, as the programs do. A restore of
// a backup keeps the earlier file under a second name: no name it was opened
// by leads to it either.
TEST(ArchivoSustituido, QuienEsperabaNoEscribeEnElArchivoApartado)
{
    for (const bool otroNombre : {false, true}) {
        SCOPED_TRACE(otroNombre ? "con otro nombre" : "sin nombre");
        BasePrueba base{false};
        QString motivo;
        ASSERT_TRUE(base.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual)) << motivo.toStdString();
        base.bd.CloseEx();
        const QString ruta = base.ruta;
        const QString nuevo = QFileInfo(ruta).absolutePath() + u"/nuevo.mdb"_s;
        ASSERT_TRUE(QFile::copy(ruta, nuevo));
        {
            sqlite3* db = Abre(ruta);
            EXPECT_EQ(Uno(db, "pragma journal_mode=delete"), u"delete"_s);
            sqlite3_close(db);
        }
        const QString antes = [&] {
            sqlite3* db = Abre(nuevo);
            const QString n = Uno(db, "select count(*) from sqlite_master");
            sqlite3_close(db);
            return n;
        }();

        Retenedor repara(ruta);
        ASSERT_GT(repara.pid, 0);
        // Opened before the swap, so it holds the earlier file however late
        // its statement starts to wait.
        sqlite3* esperando = Abre(ruta);
        int rcEspera = SQLITE_OK;
        QString dicho;
        std::thread espera([&] {
            rcEspera = sqlite3_exec(esperando,
                                    "pragma journal_mode=wal; create table DelQueEsperaba (x); "
                                    "insert into DelQueEsperaba values (1);",
                                    nullptr, nullptr, nullptr);
            if (rcEspera != SQLITE_OK)
                dicho = MotivoSQLite(esperando, sqlite3_extended_errcode(esperando), ruta);
            sqlite3_close(esperando);
        });
        ::usleep(300 * 1000);
        if (otroNombre) {
            const QString aparte = QFileInfo(ruta).absolutePath() + u"/anterior.mdb"_s;
            ASSERT_EQ(::link(QFile::encodeName(ruta).constData(), QFile::encodeName(aparte).constData()), 0);
        }
        // The swap; then a program opens the new file and writes.
        ASSERT_EQ(::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(ruta).constData()), 0);
        sqlite3* otro = Abre(ruta);
        EXPECT_EQ(Uno(otro, "pragma journal_mode=wal"), u"wal"_s);
        EXPECT_EQ(sqlite3_exec(otro, "create table DelOtro (x)", nullptr, nullptr, nullptr), SQLITE_OK);
        repara.Suelta();
        espera.join();

        EXPECT_NE(rcEspera, SQLITE_OK);
        EXPECT_TRUE(dicho.contains(u"ha sido sustituido por otro archivo"_s)) << dicho.toStdString();
        EXPECT_EQ(Uno(otro, "pragma integrity_check"), u"ok"_s);
        EXPECT_EQ(Uno(otro, "select count(*) from sqlite_master"), QString::number(antes.toInt() + 1));
        sqlite3_close(otro);
        sqlite3* luego = Abre(ruta);
        EXPECT_EQ(Uno(luego, "pragma integrity_check"), u"ok"_s);
        EXPECT_EQ(Uno(luego, "select count(*) from sqlite_master"), QString::number(antes.toInt() + 1));
        sqlite3_close(luego);
    }
}

} // namespace
