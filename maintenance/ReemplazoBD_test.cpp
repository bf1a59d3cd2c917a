// Compaction and repair replace the database file: the new file keeps the
// mode and owner of the old one (and so does the copy a repair sets aside),
// and a full disk is told in Spanish with the folder that is full.
#include "maintenance/ArchivoBD.h"

#include "data/BasePrueba.h"
#include "data/DialectoSQLite.h"
#include "testsupport/LimiteArchivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

class ReemplazoBD : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString motivo;
        ASSERT_TRUE(base.AbrePreparada(&motivo, u"actual"_s, BasePrueba::AActual)) << motivo.toStdString();
        base.bd.CloseEx();
        ruta = base.ruta;
    }

    void Ejecuta(const char* sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
        RegistraFuncionesAccess(db);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // Questions over many pages, in a file without a journal left beside it.
    void Llena(int filas)
    {
        Ejecuta("pragma journal_mode=delete;");
        Ejecuta(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                               "insert into Preguntas (Preg) select 'Pregunta ' || i || ' ' || hex(zeroblob(150)) "
                               "from n;")
                    .arg(filas)
                    .toUtf8()
                    .constData());
    }
    void Daña()
    {
        const qint64 paginas = QFileInfo(ruta).size() / 4096;
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((paginas * 2 / 3) * 4096);
        f.write(QByteArray(4096, '\x5a'));
    }
    struct stat Estado() const
    {
        struct stat st {};
        ::stat(QFile::encodeName(ruta).constData(), &st);
        return st;
    }
    QStringList Temporales() const
    {
        QStringList r = QDir(QFileInfo(ruta).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        r.removeIf([](const QString& n) { return n == u"BD.mdb"_s || n.startsWith(u"BD.mdb.copia-"_s); });
        return r;
    }

    BasePrueba base{false};
    QString ruta;
};

TEST_F(ReemplazoBD, ElArchivoNuevoConservaModoYDueño)
{
    struct Caso {
        const char* nombre;
        std::function<ArchivoBD::Informe()> opera;
        ArchivoBD::Resultado esperado;
    };
    const Caso casos[] = {
        {"compactación",
         [this] {
             Ejecuta("delete from Preguntas where rowid % 2 = 0;");
             return ArchivoBD::Compacta(ruta);
         },
         ArchivoBD::Resultado::Correcto},
        {"reparación",
         [this] {
             Daña();
             return ArchivoBD::Repara(ruta);
         },
         ArchivoBD::Resultado::Reparado},
    };
    // Root may give the file to another user; the test runs as root where
    // it can, and then checks the owner too.
    const bool root = ::geteuid() == 0;
    for (const Caso& c : casos)
        for (const mode_t modo : {mode_t(0600), mode_t(0664), mode_t(0640)}) {
            SCOPED_TRACE(std::string(c.nombre) + " " + std::to_string(modo));
            Llena(600);
            ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), modo), 0);
            if (root)
                ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), 4242, 4343), 0);
            const struct stat antes = Estado();
            const ArchivoBD::Informe inf = c.opera();
            ASSERT_EQ(inf.resultado, c.esperado) << inf.motivo.toStdString();
            const struct stat despues = Estado();
            EXPECT_NE(despues.st_ino, antes.st_ino); // really replaced
            EXPECT_EQ(despues.st_mode & 07777, modo);
            EXPECT_EQ(despues.st_uid, antes.st_uid);
            EXPECT_EQ(despues.st_gid, antes.st_gid);
            // The copy of the damaged file set aside, and of its log, is
            // for whom the database was, as the database was.
            EXPECT_EQ(inf.copia.isEmpty(), c.esperado != ArchivoBD::Resultado::Reparado);
            for (const QString& copia : {inf.copia, inf.copia + u"-wal"_s}) {
                struct stat st {};
                if (inf.copia.isEmpty() || ::stat(QFile::encodeName(copia).constData(), &st) != 0)
                    continue;
                EXPECT_EQ(st.st_mode & 07777, modo) << copia.toStdString();
                EXPECT_EQ(st.st_uid, antes.st_uid) << copia.toStdString();
                EXPECT_EQ(st.st_gid, antes.st_gid) << copia.toStdString();
            }
            EXPECT_EQ(ArchivoBD::CompruebaIntegridad(ruta), u"ok"_s);
            EXPECT_EQ(Temporales(), QStringList{});
            Ejecuta("delete from Preguntas;");
        }
}

// The disk fills while the compacted copy is written: the database stays as
// it was, nothing is left, and the reason is Spanish and names the folder.
TEST_F(ReemplazoBD, CompactarConElDiscoLlenoLoDiceEnEspañol)
{
    Llena(400);
    Ejecuta("delete from Preguntas where rowid % 2 = 0;");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();
    ArchivoBD::Informe inf;
    {
        LimiteTamañoArchivos limite(32 * 1024);
        inf = ArchivoBD::Compacta(ruta);
    }
    EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Fallo);
    const QString carpeta = QDir::toNativeSeparators(QFileInfo(ruta).absolutePath());
    EXPECT_TRUE(inf.motivo.startsWith(u"No se puede escribir en la carpeta "_s + carpeta + u": "_s + MotivoLimiteTamaño()))
        << inf.motivo.toStdString();
    EXPECT_FALSE(inf.motivo.contains(u"disk"_s));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
    EXPECT_EQ(Temporales(), QStringList{});
}

// A compaction killed between its new file and the rename leaves that file
// beside the database: the next start removes it, but never while a
// compaction (another program's, holding the file alone) is still running.
TEST_F(ReemplazoBD, LaCompactacionMatadaNoDejaRestosTrasElArranque)
{
    Llena(300);
    const QString resto = QFileInfo(ruta).absoluteDir().filePath(u".~BD.mdb.Xq3Zp9"_s);
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        // What a compaction does up to its rename.
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(ruta).constData(), &db);
        RegistraFuncionesAccess(db);
        sqlite3_exec(db, "pragma locking_mode=exclusive; pragma journal_mode=delete; begin exclusive; commit;",
                     nullptr, nullptr, nullptr);
        const QByteArray sql = "vacuum into '" + QFile::encodeName(resto) + "';";
        const bool hecho = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        (void)!::write(tubo[1], hecho ? "s" : "n", 1);
        for (;;)
            ::pause();
    }
    ::close(tubo[1]);
    char hecho = 0;
    ASSERT_EQ(::read(tubo[0], &hecho, 1), 1);
    ::close(tubo[0]);
    ASSERT_EQ(hecho, 's');
    ASSERT_TRUE(QFileInfo(resto).isFile());

    ArchivoBD::BorraTemporalesAbandonados(ruta);
    EXPECT_TRUE(QFileInfo(resto).isFile()); // its compaction runs

    ::kill(hijo, SIGKILL);
    int estado = 0;
    ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
    ArchivoBD::BorraTemporalesAbandonados(ruta);
    EXPECT_FALSE(QFileInfo(resto).exists());
    EXPECT_EQ(Temporales(), QStringList{});
    EXPECT_EQ(ArchivoBD::CompruebaIntegridad(ruta), u"ok"_s);
}
} // namespace
