// What a compaction killed or stopped by a full disk leaves beside the
// database: its new file and that file's rollback journal, removed at the
// next start unless a compaction still runs; nothing else of that folder.
#include "maintenance/ArchivoBD.h"

#include "data/BasePrueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

TEST(RestosCompactacion, ElDiarioDeUnaCompactacionMuertaSeBorraAlArrancar)
{
    BasePrueba base{false};
    QString motivo;
    ASSERT_TRUE(base.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual)) << motivo.toStdString();
    base.bd.CloseEx();
    const QDir carpeta = QFileInfo(base.ruta).absoluteDir();
    const QStringList restos = {u".~BD.mdb.Ef34Gh"_s, u".~BD.mdb.Ef34Gh-journal"_s,
                                // Its file already gone, by an earlier start.
                                u".~BD.mdb.Ab12Cd-journal"_s};
    const QStringList ajenos = {u"BD.mdb.Ab12Cd-journal"_s, u".~Otra.mdb.Ab12Cd-journal"_s,
                                u".~BD.mdb.Ab12Cd-journal.bak"_s, u".~BD.mdb.Ab12C-journal"_s,
                                u".~BD.mdb.Ab12Cd-wal"_s};
    for (const QString& n : restos + ajenos) {
        QFile f(carpeta.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const auto quedan = [&] {
        QStringList r = carpeta.entryList(QDir::Files | QDir::Hidden);
        // The database's own journal, the compaction's holder's.
        r.removeAll(u"BD.mdb"_s);
        r.removeAll(u"BD.mdb-journal"_s);
        r.sort();
        return r.join(u", "_s).toStdString();
    };
    QStringList todos = restos + ajenos;
    todos.sort();
    QStringList soloAjenos = ajenos;
    soloAjenos.sort();
    const std::string todosTexto = todos.join(u", "_s).toStdString();
    const std::string ajenosTexto = soloAjenos.join(u", "_s).toStdString();

    // A compaction of another program holds the file alone: all stays.
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(base.ruta).constData(), &db);
        const bool hecho = sqlite3_exec(db, "pragma locking_mode=exclusive; pragma journal_mode=delete; "
                                            "begin exclusive; commit;",
                                        nullptr, nullptr, nullptr) == SQLITE_OK;
        (void)!::write(tubo[1], hecho ? "s" : "n", 1);
        for (;;)
            ::pause();
    }
    ::close(tubo[1]);
    char hecho = 0;
    ASSERT_EQ(::read(tubo[0], &hecho, 1), 1);
    ::close(tubo[0]);
    ASSERT_EQ(hecho, 's');
    ArchivoBD::BorraTemporalesAbandonados(base.ruta);
    EXPECT_EQ(quedan(), todosTexto);

    ::kill(hijo, SIGKILL);
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ArchivoBD::BorraTemporalesAbandonados(base.ruta);
    EXPECT_EQ(quedan(), ajenosTexto);
    EXPECT_EQ(ArchivoBD::CompruebaIntegridad(base.ruta), u"ok"_s);
}

// The rows of MarcaDiario, as the engine reads them (rolling back a journal
// it finds to play back).
int FilasMarca(const QString& ruta)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(ruta).constData(), &db);
    sqlite3_stmt* st = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, "select count(*) from MarcaDiario", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// A child that holds the database alone as a compaction, repair or restore
// does (exclusive locking, rollback journal), commits a row and, with
// masFilas, begins a second transaction whose pages reach the file; it is
// killed there, or left running (its pid given, to be killed by the test).
pid_t LaTieneSola(const QString& ruta, bool masFilas, bool muere)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        return -1;
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(ruta).constData(), &db);
        bool hecho = sqlite3_exec(db, "pragma locking_mode=exclusive; pragma journal_mode=delete; "
                                      "pragma cache_size=2; begin; insert into MarcaDiario (x) values (1); commit;",
                                  nullptr, nullptr, nullptr) == SQLITE_OK;
        if (hecho && masFilas)
            hecho = sqlite3_exec(db, "begin; insert into MarcaDiario (x) select zeroblob(900) from "
                                     "(with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
                                     "select i from n);",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
        (void)!::write(tubo[1], hecho ? "s" : "n", 1);
        if (muere)
            ::raise(SIGKILL);
        for (;;)
            ::pause();
    }
    ::close(tubo[1]);
    char hecho = 0;
    const bool leido = ::read(tubo[0], &hecho, 1) == 1;
    ::close(tubo[0]);
    if (hijo > 0 && (!leido || hecho != 's')) {
        ::kill(hijo, SIGKILL);
        ::waitpid(hijo, nullptr, 0);
        return -1;
    }
    if (hijo > 0 && muere)
        ::waitpid(hijo, nullptr, 0);
    return hijo;
}

// The database's own journal goes at the next start only when nothing holds
// the file and the journal holds nothing the engine plays back: as a holder
// killed between its transactions leaves it (header zeroed), or empty. A
// journal with pages to put back, one another program's connection still
// holds, and anything else of that name stay.
TEST(RestosCompactacion, ElDiarioQueNadieNecesitaSeBorraAlArrancar)
{
    BasePrueba base{false};
    QString motivo;
    ASSERT_TRUE(base.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual)) << motivo.toStdString();
    base.bd.Execute(u"create table MarcaDiario (x)"_s);
    base.bd.CloseEx();
    const QString diario = base.ruta + u"-journal"_s;
    const QString otra = QFileInfo(base.ruta).absolutePath() + u"/Otra.mdb-journal"_s;
    const QString fuera = QFileInfo(base.ruta).absolutePath() + u"/fuera.txt"_s;
    const auto escribe = [](const QString& r, const QByteArray& datos) {
        QFile f(r);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(datos);
    };
    struct Caso {
        const char* nombre;
        std::function<void(pid_t& vivo)> prepara;
        bool queda;
        int filasNuevas = 0; // committed by the holder
    };
    const std::vector<Caso> casos = {
        {"de un dueño muerto entre transacciones",
         [&](pid_t&) {
             ASSERT_GT(LaTieneSola(base.ruta, false, true), 0);
             ASSERT_GE(QFileInfo(diario).size(), 28);
         },
         false, 1},
        {"vacío", [&](pid_t&) { escribe(diario, {}); }, false},
        {"con páginas por deshacer", [&](pid_t&) { ASSERT_GT(LaTieneSola(base.ruta, true, true), 0); }, true, 1},
        {"de un dueño que sigue", [&](pid_t& vivo) { ASSERT_GT(vivo = LaTieneSola(base.ruta, false, false), 0); },
         true, 1},
        {"cabecera de ceros más corta", [&](pid_t&) { escribe(diario, QByteArray(20, '\0')); }, true},
        {"enlace a otro archivo",
         [&](pid_t&) {
             escribe(fuera, {});
             ASSERT_TRUE(QFile::link(fuera, diario));
         },
         true},
        {"segundo nombre de otro archivo",
         [&](pid_t&) {
             escribe(fuera, {});
             ASSERT_EQ(::link(QFile::encodeName(fuera).constData(), QFile::encodeName(diario).constData()), 0);
         },
         true},
        {"carpeta", [&](pid_t&) { ASSERT_TRUE(QDir().mkpath(diario)); }, true},
    };
    escribe(otra, {});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const int filas = FilasMarca(base.ruta);
        pid_t vivo = 0;
        c.prepara(vivo);
        ArchivoBD::BorraTemporalesAbandonados(base.ruta);
        EXPECT_EQ(QFileInfo::exists(diario) || QFileInfo(diario).isSymLink(), c.queda);
        if (vivo > 0) {
            ::kill(vivo, SIGKILL);
            ::waitpid(vivo, nullptr, 0);
            ArchivoBD::BorraTemporalesAbandonados(base.ruta);
            EXPECT_FALSE(QFileInfo::exists(diario));
        }
        if (QFileInfo(diario).isDir())
            QDir(diario).removeRecursively();
        if (QFile::exists(fuera)) {
            QFile::remove(diario);
            EXPECT_EQ(QFileInfo(fuera).size(), 0);
            QFile::remove(fuera);
        }
        // What the engine makes of what is left: the rows committed, none of
        // a transaction that did not end.
        EXPECT_EQ(FilasMarca(base.ruta), filas + c.filasNuevas);
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(base.ruta), u"ok"_s);
        QFile::remove(diario);
    }
    EXPECT_TRUE(QFileInfo::exists(otra));
}
} // namespace
