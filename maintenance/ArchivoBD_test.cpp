#include "maintenance/ArchivoBD.h"

#include "data/DialectoSQLite.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "data/cRecordset.h"
#include "platform/Reloj.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class ArchivoBDPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        ruta = dir.filePath(QStringLiteral("BD.mdb"));
        EscribePlantillaSQLite(ruta);
        Reloj::Fija(QDateTime(QDate(2026, 12, 13), QTime(5, 47, 22)));
    }
    void TearDown() override { Reloj::Fija(QDateTime()); }

    // Preguntas grows to many pages; the journal stays beside the file only
    // while a statement runs.
    void Llena(int filas)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
        RegistraFuncionesAccess(db);
        sqlite3_exec(db, "pragma journal_mode=delete; begin;", nullptr, nullptr, nullptr);
        for (int i = 0; i < filas; ++i) {
            const QByteArray sql = QStringLiteral("insert into Preguntas (Preg) values ('Pregunta %1 %2');")
                                       .arg(i)
                                       .arg(QString(300, u'x'))
                                       .toUtf8();
            ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        }
        sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    long long Cuenta(const QString& sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        RegistraFuncionesAccess(db);
        sqlite3_stmt* st = nullptr;
        long long n = -1;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }
    QStringList Archivos() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    QString ruta;
};

TEST_F(ArchivoBDPrueba, UnaBaseSanaSoloSeCopia)
{
    const ArchivoBD::Informe inf = ArchivoBD::Repara(ruta);
    EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Correcto) << inf.motivo.toStdString();
    EXPECT_EQ(QFileInfo(inf.copia).fileName(), QStringLiteral("BD.mdb.copia-20261213-054722"));
    EXPECT_EQ(ArchivoBD::CompruebaIntegridad(inf.copia), QStringLiteral("ok"));
    EXPECT_EQ(Archivos(), (QStringList{QStringLiteral("BD.mdb"), QStringLiteral("BD.mdb.copia-20261213-054722")}));
}

TEST_F(ArchivoBDPrueba, UnaPaginaDañadaSeRecuperaYElArchivoAntiguoQuedaAlLado)
{
    Llena(2000);
    const long long antes = Cuenta(QStringLiteral("select count(*) from Preguntas"));
    const long long tablas = Cuenta(QStringLiteral("select count(*) from sqlite_master"));
    const qint64 paginas = QFileInfo(ruta).size() / 4096;
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((paginas * 2 / 3) * 4096);
        f.write(QByteArray(4096, '\x5a'));
    }
    const QByteArray dañado = [&] {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_NE(ArchivoBD::CompruebaIntegridad(ruta), QStringLiteral("ok"));

    const ArchivoBD::Informe inf = ArchivoBD::Repara(ruta);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    EXPECT_EQ(ArchivoBD::CompruebaIntegridad(ruta), QStringLiteral("ok"));
    const long long despues = Cuenta(QStringLiteral("select count(*) from Preguntas"));
    EXPECT_GT(despues, antes / 2);
    EXPECT_LT(despues, antes);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from sqlite_master")), tablas);
    QFile copia(inf.copia);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), dañado);
    // Opened by the data layer as any database.
    cDatabase bd;
    bd.OpenMDB(ruta);
    EXPECT_TRUE(bd.IsOpen());
}

TEST_F(ArchivoBDPrueba, LaCompactacionEncogeYNoDejaTemporales)
{
    Llena(1500);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(ruta).constData(), &db);
    RegistraFuncionesAccess(db);
    sqlite3_exec(db, "delete from Preguntas;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const qint64 antes = QFileInfo(ruta).size();
    const ArchivoBD::Informe inf = ArchivoBD::Compacta(ruta);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Correcto) << inf.motivo.toStdString();
    EXPECT_LT(QFileInfo(ruta).size(), antes / 4);
    EXPECT_EQ(Archivos(), QStringList{QStringLiteral("BD.mdb")});
    EXPECT_EQ(ArchivoBD::CompruebaIntegridad(ruta), QStringLiteral("ok"));
}

TEST_F(ArchivoBDPrueba, OtraConexionAbiertaLoImpide)
{
    const QByteArray original = [&] {
        QFile f(ruta);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    {
        cDatabase bd;
        bd.OpenMDB(ruta);
        bd.OpenRecordset(QStringLiteral("select * from Preguntas;"));
        EXPECT_EQ(ArchivoBD::Compacta(ruta).resultado, ArchivoBD::Resultado::EnUso);
        const ArchivoBD::Informe inf = ArchivoBD::Repara(ruta);
        EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::EnUso);
        EXPECT_TRUE(inf.copia.isEmpty());
    }
    EXPECT_EQ(Archivos(), QStringList{QStringLiteral("BD.mdb")});
    EXPECT_EQ(ArchivoBD::Compacta(ruta).resultado, ArchivoBD::Resultado::Correcto);
}

TEST_F(ArchivoBDPrueba, UnArchivoQueNoExisteNoSeCrea)
{
    const QString otra = dir.filePath(QStringLiteral("no.mdb"));
    EXPECT_EQ(ArchivoBD::Repara(otra).resultado, ArchivoBD::Resultado::NoExiste);
    EXPECT_EQ(ArchivoBD::Compacta(otra).resultado, ArchivoBD::Resultado::NoExiste);
    EXPECT_FALSE(QFile::exists(otra));
}
} // namespace
