// What a compaction killed or stopped by a full disk leaves beside the
// database: its new file and that file's rollback journal, removed at the
// next start unless a compaction still runs; nothing else of that folder.
#include "maintenance/ArchivoBD.h"

#include "data/BasePrueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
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
} // namespace
