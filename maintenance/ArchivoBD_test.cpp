#include "maintenance/ArchivoBD.h"
#include "maintenance/ReparaFilasPrueba.h"

#include "data/BaseDanadaPrueba.h"
#include "data/DialectoSQLite.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "data/cRecordset.h"
#include "platform/Reloj.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QtEndian>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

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
    // The template at the programs' schema with 2000 questions, in a
    // folder of a case's own.
    static QString BaseConPreguntas(const QTemporaryDir& carpeta)
    {
        const QString bd = carpeta.filePath(QStringLiteral("Actual.mdb"));
        EscribeBaseActual(bd);
        AñadePreguntas(bd, 2000);
        return bd;
    }
    QStringList Archivos() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir;
    QString ruta;
};

TEST_F(ArchivoBDPrueba, UnaBaseSanaNoSeCopia)
{
    const ArchivoBD::Informe inf = ArchivoBD::Repara(ruta);
    EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Correcto) << inf.motivo.toStdString();
    EXPECT_TRUE(inf.copia.isEmpty());
    EXPECT_EQ(Archivos(), QStringList{QStringLiteral("BD.mdb")});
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

// Each question by key, as the engine reads it one statement at a time:
// what any statement could read before a repair.
// A file cut short is read as far as it goes, as the engine lets a
// statement read it once told to.
QMap<qint64, QString> Legibles(const QString& ruta, qint64 hasta)
{
    QMap<qint64, QString> r;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    RegistraFuncionesAccess(db);
    sqlite3_exec(db, "pragma writable_schema=1;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select \"Index\" || '|' || Cod || '|' || Preg || '|' || Resp1 || '|' || Categ1 "
                           "from Preguntas where \"Index\" = ?;", -1, &st, nullptr);
    for (qint64 k = 1; st && k <= hasta; ++k) {
        sqlite3_bind_int64(st, 1, k);
        if (sqlite3_step(st) == SQLITE_ROW)
            r.insert(k, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

QStringList Esquema(const QString& ruta)
{
    QStringList r;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select type || ' ' || name || ' ' || ifnull(sql, '') from sqlite_master order by name;", -1,
                       &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

// A real database with pages overwritten: every row that was readable comes
// back into the same schema (rows under a broken root too), and the rows
// lost are told per table, never as a plain success.
TEST_F(ArchivoBDPrueba, LaReparacionRecuperaCadaFilaLegible)
{
    enum Daño { Raiz, DosHojas, Indice, AlAzar };
    struct Caso {
        const char* nombre;
        int preguntas;
        Daño daño;
    };
    const Caso casos[] = {
        {"raíz de Preguntas sobrescrita", 600, Raiz},
        {"dos hojas de Preguntas dañadas", 20000, DosHojas},
        {"raíz de un índice de PregTest sobrescrita", 600, Indice},
        {"una página de cada siete con bytes al azar", 5000, AlAzar},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir otra;
        const QString bd = otra.filePath(QStringLiteral("BD.mdb"));
        EscribeBaseActual(bd);
        AñadePreguntas(bd, caso.preguntas);
        const QMap<qint64, QString> antes = Legibles(bd, caso.preguntas);
        ASSERT_EQ(antes.size(), caso.preguntas);
        const QStringList esquema = Esquema(bd);
        long long enPaginasDañadas = 0;
        if (caso.daño == Raiz) {
            DañaPagina(bd, RaizDe(bd, QStringLiteral("Preguntas")), char(0x5a));
        } else if (caso.daño == AlAzar) {
            QFile f(bd);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QRandomGenerator azar(62);
            for (qint64 p = 3; p * 4096 <= f.size(); p += 7) {
                QByteArray basura(4096, '\0');
                for (char& b : basura)
                    b = char(azar.bounded(256));
                f.seek((p - 1) * 4096);
                f.write(basura);
            }
        } else if (caso.daño == Indice) {
            // The index's leaves stay whole under it and hold no rows.
            EjecutaEn(bd, "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) insert "
                          "into PregTest (Test, Preg, NumPreg) select 1 + i / 20, 1 + i % 600, 1 + i % 20 from n;");
            const QList<qint64> raices = Enteros(bd, QStringLiteral("select s.rootpage from sqlite_master s join dbstat d "
                                                                    "on d.name = s.name and d.pagetype = 'internal' "
                                                                    "where s.type = 'index' and s.tbl_name = 'PregTest';"));
            ASSERT_FALSE(raices.isEmpty());
            DañaPagina(bd, raices.front(), char(0x5a));
        } else {
            const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
            ASSERT_GT(hojas.size(), 100);
            const qint64 dañadas[] = {hojas[hojas.size() / 3], hojas[hojas.size() * 2 / 3]};
            for (qint64 p : dañadas) {
                enPaginasDañadas +=
                    Enteros(bd, QStringLiteral("select ncell from dbstat where pageno = %1;").arg(p)).value(0);
                DañaPagina(bd, p, char(0xa5));
            }
            ASSERT_GT(enPaginasDañadas, 0);
        }
        ASSERT_NE(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        const QMap<qint64, QString> legibles = Legibles(bd, caso.preguntas);

        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        EXPECT_EQ(Esquema(bd), esquema);
        const QMap<qint64, QString> despues = Legibles(bd, caso.preguntas);
        for (auto i = legibles.cbegin(); i != legibles.cend(); ++i)
            EXPECT_EQ(despues.value(i.key()), i.value()) << i.key();
        if (caso.daño == Indice)
            EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from PregTest;")), QList<qint64>{20000});
        if (caso.daño == AlAzar) {
            EXPECT_TRUE(inf.ConPerdidas());
            EXPECT_GE(despues.size(), legibles.size());
            continue;
        }
        if (caso.daño != DosHojas) {
            EXPECT_EQ(despues, antes);
            EXPECT_FALSE(inf.ConPerdidas()) << ArchivoBD::Registro(inf).join(u'\n').toStdString();
        } else {
            EXPECT_EQ(despues.size(), caso.preguntas - enPaginasDañadas);
            ASSERT_EQ(inf.perdidas.size(), 1);
            EXPECT_EQ(inf.perdidas[0].tabla, QStringLiteral("Preguntas"));
            EXPECT_EQ(inf.perdidas[0].filas, enPaginasDañadas);
            EXPECT_TRUE(ArchivoBD::Registro(inf).contains(
                QStringLiteral("Tabla Preguntas: se perdieron hasta %1 filas.").arg(enPaginasDañadas)));
            EXPECT_TRUE(ArchivoBD::Registro(inf).join(u'\n').contains(inf.copia));
        }
        // The schema's collation answers, and the next key follows the last.
        EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from Preguntas where Categ1 = 'ÁLGEBRA';")).value(0),
                  despues.size());
        cDatabase base;
        base.OpenMDB(bd);
        base.Execute(QStringLiteral("insert into Preguntas (Cod, Preg) values (1, 'nueva');"));
        base.CloseEx();
        EXPECT_EQ(Enteros(bd, QStringLiteral("select max(\"Index\") from Preguntas;")).value(0), caso.preguntas + 1);
    }
}

// Keys of deleted rows are never handed out again: one counter per table,
// the highest.
TEST_F(ArchivoBDPrueba, ElContadorNoVuelveAtras)
{
    const QString bd = dir.filePath(QStringLiteral("Actual.mdb"));
    EscribeBaseActual(bd);
    AñadePreguntas(bd, 600);
    EjecutaEn(bd, "delete from Preguntas where \"Index\" > 590;");
    const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
    DañaPagina(bd, hojas[hojas.size() / 2], char(0x5a));
    ASSERT_EQ(ArchivoBD::Repara(bd).resultado, ArchivoBD::Resultado::Reparado);
    EXPECT_EQ(Enteros(bd, QStringLiteral("select seq from sqlite_sequence where name = 'Preguntas';")),
              QList<qint64>{600});
    EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from sqlite_sequence group by name having count(*) > 1;")),
              QList<qint64>{});
    cDatabase base;
    base.OpenMDB(bd);
    base.Execute(QStringLiteral("insert into Preguntas (Cod, Preg) values (1, 'nueva');"));
    base.CloseEx();
    EXPECT_EQ(Enteros(bd, QStringLiteral("select max(\"Index\") from Preguntas;")), QList<qint64>{601});
}

// A copy made of a damaged file may hold the only readable rows it had: no
// later repair removes it, nor any other file of a like name; a repair of a
// sound file makes none and names the ones kept.
TEST_F(ArchivoBDPrueba, LasCopiasDeUnaBaseDañadaSeConservan)
{
    const QString bd = dir.filePath(QStringLiteral("Actual.mdb"));
    EscribeBaseActual(bd);
    AñadePreguntas(bd, 2000);
    const QStringList ajenos{QStringLiteral("Actual.mdb.copia-20200101-000000"), QStringLiteral("Actual.mdb.copia-mia"),
                             QStringLiteral("Otra.mdb.copia-20200101-000000"),
                             // Under the copy's own name, the engine would read it as the copy's write-ahead file.
                             QStringLiteral("Actual.mdb.copia-20261213-054722-wal")};
    for (const QString& a : ajenos) {
        QFile f(dir.filePath(a));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("del profesor");
    }
    const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
    DañaPagina(bd, hojas[hojas.size() / 2], char(0xa5));
    const QByteArray dañado = [&] {
        QFile f(bd);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const ArchivoBD::Informe primera = ArchivoBD::Repara(bd);
    ASSERT_EQ(primera.resultado, ArchivoBD::Resultado::Reparado) << primera.motivo.toStdString();
    ASSERT_TRUE(primera.ConPerdidas());
    EXPECT_FALSE(QFileInfo::exists(primera.copia + QStringLiteral("-wal"))) << primera.copia.toStdString();
    const QStringList antes = Archivos();
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        Reloj::Fija(QDateTime(QDate(2026, 12, 13 + i), QTime(5, 47, 22)));
        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Correcto) << inf.motivo.toStdString();
        EXPECT_TRUE(inf.copia.isEmpty());
        EXPECT_EQ(Archivos(), antes);
        EXPECT_EQ(inf.copiasAnteriores, (QStringList{primera.copia, dir.filePath(ajenos[0])}));
        EXPECT_TRUE(ArchivoBD::Registro(inf).join(u'\n').contains(primera.copia));
    }
    QFile copia(primera.copia);
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), dañado);
    for (const QString& a : ajenos) {
        QFile f(dir.filePath(a));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("del profesor"));
    }
}

// A copy beside the database is named as no more than what it surely is: a
// way out of an unfinished restore keeps the side not taken under a name of
// the same form (a sound database), and a teacher may name a file so.
// Neither is said to be a repair's, nor of a damaged database.
TEST_F(ArchivoBDPrueba, LasCopiasQueConservaSeNombranSinSuponerDeDondeVienen)
{
    const QString bd = dir.filePath(QStringLiteral("Actual.mdb"));
    EscribeBaseActual(bd);
    AñadePreguntas(bd, 200);
    const QString lado = bd + QStringLiteral(".copia-20261217-195758");
    ASSERT_TRUE(QFile::copy(bd, lado));
    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Correcto) << inf.motivo.toStdString();
    EXPECT_EQ(ArchivoBD::Registro(inf),
              (QStringList{QStringLiteral("Se conserva una copia anterior de la base de datos en «%1».").arg(lado),
                           QStringLiteral("Las copias de la base de datos no se borran solas: bórrelas cuando ya no "
                                          "las necesite.")}));
}

// A name of a copy that is another name of the database or of its log (a
// link the teacher made, a second name of the same file) holds the same
// bytes, but the repair goes on to fold the log into the file and replace
// it: it is never taken for the copy. The repair makes one of its own, which
// keeps the damaged file and its log as they were, and leaves the links.
TEST_F(ArchivoBDPrueba, OtroNombreDeLaBaseNoEsSuCopia)
{
    struct Caso {
        const char* nombre;
        bool diario;
        const char* enlaceCopia; // what the copy's name is: "simbolico" or "fisico" of the database, or a copy
        bool enlaceDiario; // the copy's log a link to the database's log
    };
    const Caso casos[] = {
        {"enlace simbólico a la base", false, "simbolico", false},
        {"segundo nombre de la base con su diario", true, "fisico", false},
        {"copia cuyo diario es el de la base", true, "copia", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir carpeta;
        const QString bd = BaseConPreguntas(carpeta);
        const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
        if (caso.diario) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(bd).constData(), &db), SQLITE_OK);
            RegistraFuncionesAccess(db);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            ASSERT_EQ(sqlite3_exec(db,
                                   "pragma journal_mode=wal; insert into Niveles (\"Index\", Nombre) "
                                   "values (5000, 'Solo en el diario');",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        DañaPagina(bd, hojas[hojas.size() / 2], char(0xa5));
        const QByteArray dañado = BytesDe(bd), diario = BytesDe(bd + QStringLiteral("-wal"));
        const QByteArray nombre = QFile::encodeName(
            carpeta.filePath(QStringLiteral("Actual.mdb.copia-20200101-000000")));
        if (QByteArray(caso.enlaceCopia) == "simbolico")
            ASSERT_EQ(::symlink("Actual.mdb", nombre.constData()), 0);
        else if (QByteArray(caso.enlaceCopia) == "fisico")
            ASSERT_EQ(::link(QFile::encodeName(bd).constData(), nombre.constData()), 0);
        else
            ASSERT_TRUE(QFile::copy(bd, QFile::decodeName(nombre)));
        if (caso.enlaceDiario)
            ASSERT_EQ(::symlink("Actual.mdb-wal", (nombre + "-wal").constData()), 0);
        else if (caso.diario)
            ASSERT_TRUE(QFile::copy(bd + QStringLiteral("-wal"), QFile::decodeName(nombre + "-wal")));

        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        ASSERT_FALSE(inf.copia.isEmpty());
        EXPECT_NE(QFile::encodeName(inf.copia), nombre);
        EXPECT_TRUE(BytesDe(inf.copia) == dañado);
        EXPECT_TRUE(BytesDe(inf.copia + QStringLiteral("-wal")) == diario);
        EXPECT_FALSE(QFileInfo(inf.copia).isSymLink());
        EXPECT_FALSE(QFileInfo(inf.copia + QStringLiteral("-wal")).isSymLink());
        EXPECT_EQ(QFileInfo(QFile::decodeName(nombre)).isSymLink(), QByteArray(caso.enlaceCopia) == "simbolico");
        EXPECT_EQ(QFileInfo(QFile::decodeName(nombre + "-wal")).isSymLink(), caso.enlaceDiario);
    }
}

// A teacher's own virtual tables (a text index, a spatial one) in a damaged
// database: their rows live in tables of their own, which the repair copies
// like any other, and the table itself is described as it was, not made
// anew beside them. Each answers as it did; the database is repaired.
TEST_F(ArchivoBDPrueba, LasTablasVirtualesDelProfesorSeReparan)
{
    struct Caso {
        const char* nombre;
        const char* crea;
        const char* consulta; // a count only the virtual table answers
        long long filas;
    };
    const Caso casos[] = {
        {"índice de texto",
         "create virtual table Notas using fts5(texto); insert into Notas values ('hola mundo'), ('adiós mundo'), "
         "('hola otra vez');",
         "select count(*) from Notas where Notas match 'hola';", 2},
        {"índice espacial",
         "create virtual table Zonas using rtree(id, x0, x1); insert into Zonas values (1, 0, 1), (2, 5, 6), (3, 0.5, "
         "2);",
         "select count(*) from Zonas where x0 <= 1;", 2},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir carpeta;
        const QString bd = BaseConPreguntas(carpeta);
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(bd).constData(), &db), SQLITE_OK);
            const bool hay = sqlite3_exec(db, caso.crea, nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(db);
            if (!hay)
                GTEST_SKIP() << "el motor no tiene ese tipo de tabla";
        }
        const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
        DañaPagina(bd, hojas[hojas.size() / 2], char(0xa5));
        const QList<qint64> objetos = Enteros(bd, QStringLiteral("select count(*) from sqlite_master;"));

        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        EXPECT_EQ(Enteros(bd, QString::fromUtf8(caso.consulta)), QList<qint64>{caso.filas});
        EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from sqlite_master;")), objetos);
    }
}

// The commonest damage and the worst: random bytes over a page, records
// whose headers no longer match their values on a page that is otherwise
// sound, a file cut short by a page, by part of one or by many. Every question a statement
// could read before the repair comes back as it was, and what is missing is
// told.
TEST_F(ArchivoBDPrueba, LaReparacionGuardaCuantoLeiaSQL)
{
    enum Daño { Azar, Registros, Corte };
    struct Caso {
        const char* nombre;
        Daño daño;
        double donde; // fraction of the file's pages
        qint64 bytes; // cut off its end
        int preguntas = 3000;
    };
    const Caso casos[] = {
        {"bytes al azar en una página hacia el final", Azar, 0.9, 0},
        {"bytes al azar en una página al principio", Azar, 0.1, 0},
        {"registros dañados en una hoja de Preguntas", Registros, 0.5, 0},
        // More rows than the engine's cache holds in the new file: a
        // statement stopped by a damaged record has written some of them.
        {"registros dañados hacia el final de una tabla mayor que la caché", Registros, 0.9, 0, 25000},
        {"una página menos", Corte, 0, 4096},
        {"media página menos", Corte, 0, 6144},
        {"cuarenta páginas menos", Corte, 0, 40 * 4096},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const int kPreguntas = caso.preguntas;
        QTemporaryDir otra;
        const QString bd = otra.filePath(QStringLiteral("BD.mdb"));
        EscribeBaseActual(bd);
        AñadePreguntas(bd, kPreguntas);
        const QStringList esquema = Esquema(bd);
        {
            QFile f(bd);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            const qint64 paginas = f.size() / 4096;
            if (caso.daño == Corte) {
                ASSERT_TRUE(f.resize(f.size() - caso.bytes));
            } else if (caso.daño == Registros) {
                // One cell in three says its second value is a long text.
                const QList<qint64> hojas = PaginasDeTabla(bd, QStringLiteral("Preguntas"), QStringLiteral("leaf"));
                const qint64 inicio = (hojas[qsizetype(hojas.size() * caso.donde)] - 1) * 4096;
                f.seek(inicio);
                QByteArray pagina = f.read(4096);
                auto salta = [&](int& pos) {
                    while (uchar(pagina[pos]) & 0x80)
                        ++pos;
                    ++pos;
                };
                const int celdas = (uchar(pagina[3]) << 8) | uchar(pagina[4]);
                for (int i = 0; i < celdas; i += 3) {
                    int pos = (uchar(pagina[8 + 2 * i]) << 8) | uchar(pagina[9 + 2 * i]);
                    salta(pos); // the payload's size
                    salta(pos); // the key
                    pagina[pos + 3] = char(0x7f);
                }
                f.seek(inicio);
                f.write(pagina);
            } else {
                QRandomGenerator azar(quint32(caso.donde * 100));
                QByteArray basura(4096, '\0');
                for (char& b : basura)
                    b = char(azar.bounded(256));
                f.seek(qint64(paginas * caso.donde) * 4096);
                f.write(basura);
            }
        }
        ASSERT_NE(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        const QMap<qint64, QString> legibles = Legibles(bd, kPreguntas);
        ASSERT_GT(legibles.size(), kPreguntas / 2);
        const QByteArray dañado = BytesDe(bd);

        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        EXPECT_EQ(Esquema(bd), esquema);
        const QMap<qint64, QString> despues = Legibles(bd, kPreguntas);
        long long faltan = 0;
        for (auto i = legibles.cbegin(); i != legibles.cend(); ++i)
            faltan += despues.value(i.key()) != i.value();
        EXPECT_EQ(faltan, 0) << "de " << legibles.size() << " legibles";
        // The file as it was, not as the engine would have mended its header.
        EXPECT_EQ(BytesDe(inf.copia), dañado);
        if (despues.size() < kPreguntas)
            EXPECT_TRUE(inf.ConPerdidas());
    }
}

// A repair that cannot be done says why in Spanish, and so does the check.
TEST_F(ArchivoBDPrueba, UnFalloSeExplicaEnEspañol)
{
    DañaPagina(ruta, 1, char(0x5a));
    QString motivo;
    EXPECT_NE(ArchivoBD::CompruebaIntegridad(ruta, &motivo), QStringLiteral("ok"));
    EXPECT_EQ(motivo, QStringLiteral("El archivo no es una base de datos, o su cabecera está dañada."));
    const ArchivoBD::Informe inf = ArchivoBD::Repara(ruta);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Fallo);
    EXPECT_EQ(inf.motivo, QStringLiteral("El archivo no es una base de datos, o su cabecera está dañada."));
    EXPECT_EQ(ArchivoBD::Compacta(ruta).motivo, inf.motivo);
}
} // namespace


namespace {

// Rows per table, as the engine counts them.
QMap<QString, qint64> Recuentos(const QString& ruta)
{
    QMap<QString, qint64> r;
    for (const QString& linea : Esquema(ruta)) {
        const QStringList partes = linea.split(u' ');
        if (partes.value(0) == QLatin1String("table") && !partes.value(1).startsWith(QLatin1String("sqlite_")))
            r.insert(partes.value(1),
                     Enteros(ruta, QStringLiteral("select count(*) from \"%1\";").arg(partes.value(1))).value(0, -1));
    }
    return r;
}

// A header whose page size was changed, to a wrong size or to one no file
// can have: the pages are sound and every row comes back; the damaged file
// is kept aside as it was.
TEST_F(ArchivoBDPrueba, UnTamañoDePaginaCambiadoSeRepara)
{
    struct Caso {
        int real;         // the size the file was written with
        quint16 campo;    // what its header says after the damage
        qint64 corte = 0; // bytes cut off its end too
    };
    const Caso casos[] = {
        {4096, 512},  {4096, 1024}, {4096, 2048},   {4096, 8192}, {4096, 16384},
        {4096, 32768}, {4096, 1},   {4096, 0},      {4096, 3},    {4096, 1000},
        {4096, 4095}, {4096, 8192, 4096 + 100},     {1024, 4096}, {65536, 4096},
        {65536, 512},
    };
    constexpr int kPreguntas = 3000;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(QStringLiteral("páginas de %1, cabecera %2, %3 bytes menos")
                         .arg(caso.real).arg(caso.campo).arg(caso.corte).toStdString());
        QTemporaryDir otra;
        const QString bd = otra.filePath(QStringLiteral("BD.mdb"));
        EscribeBaseActual(bd);
        AñadePreguntas(bd, kPreguntas);
        if (caso.real != 4096)
            EjecutaEn(bd, "pragma page_size=" + QByteArray::number(caso.real) + "; vacuum;");
        ASSERT_EQ(Enteros(bd, QStringLiteral("pragma page_size;")), QList<qint64>{caso.real});
        const QStringList esquema = Esquema(bd);
        const QMap<QString, qint64> recuentos = Recuentos(bd);
        const QMap<qint64, QString> antes = Legibles(bd, kPreguntas);
        ASSERT_EQ(antes.size(), kPreguntas);
        {
            QFile f(bd);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(16);
            const char campo[] = {char(caso.campo >> 8), char(caso.campo & 0xff)};
            f.write(campo, 2);
            if (caso.corte)
                ASSERT_TRUE(f.resize(f.size() - caso.corte));
        }
        ASSERT_NE(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        const QByteArray dañado = BytesDe(bd);
        // Of a file cut short too, what the engine reads once the header is
        // put right.
        QMap<qint64, QString> legibles = antes;
        if (caso.corte) {
            const QString arreglada = otra.filePath(QStringLiteral("Arreglada.mdb"));
            QByteArray bytes = dañado;
            bytes[16] = char(caso.real == 65536 ? 0 : caso.real >> 8);
            bytes[17] = char(caso.real == 65536 ? 1 : caso.real & 0xff);
            QFile f(arreglada);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            legibles = Legibles(arreglada, kPreguntas);
            QFile::remove(arreglada);
            ASSERT_GT(legibles.size(), kPreguntas * 9 / 10);
        }

        const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
        EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
        if (inf.resultado != ArchivoBD::Resultado::Reparado)
            continue;
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
        EXPECT_EQ(Esquema(bd), esquema);
        const QMap<qint64, QString> despues = Legibles(bd, kPreguntas);
        if (!caso.corte) {
            EXPECT_EQ(despues, antes);
            const QMap<QString, qint64> ahora = Recuentos(bd);
            for (auto i = recuentos.cbegin(); i != recuentos.cend(); ++i)
                EXPECT_EQ(ahora.value(i.key()), i.value()) << i.key().toStdString();
            EXPECT_FALSE(inf.ConPerdidas()) << ArchivoBD::Registro(inf).join(u'\n').toStdString();
        } else {
            for (auto i = legibles.cbegin(); i != legibles.cend(); ++i)
                EXPECT_EQ(despues.value(i.key()), i.value()) << i.key();
            EXPECT_TRUE(inf.ConPerdidas());
        }
        EXPECT_EQ(BytesDe(inf.copia), dañado);
        EXPECT_EQ(QDir(otra.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{QStringLiteral("BD.mdb"), QFileInfo(inf.copia).fileName()}));
    }
}

// A file in write-ahead mode left by a program that was killed, its
// page-size field changed: the changes only its write-ahead file holds (an
// update that leaves the first page as it was, so the engine cannot fold them
// in) come back and go with the copy, and that file is not played over the
// repaired one at its next opening.
TEST_F(ArchivoBDPrueba, UnTamañoDePaginaCambiadoEnModoWalGuardaLoDelDiario)
{
    constexpr int kPreguntas = 3000;
    QTemporaryDir origen, otra;
    const QString vivo = origen.filePath(QStringLiteral("BD.mdb"));
    const QString bd = otra.filePath(QStringLiteral("BD.mdb"));
    EscribeBaseActual(vivo);
    AñadePreguntas(vivo, kPreguntas);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(vivo).constData(), &db), SQLITE_OK);
    RegistraFuncionesAccess(db);
    ASSERT_EQ(sqlite3_exec(db, "pragma journal_mode=wal; pragma wal_autocheckpoint=0;"
                               "update Preguntas set Preg = 'Cambiada' where \"Index\" <= 10;",
                           nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    ASSERT_TRUE(QFile::copy(vivo, bd));
    ASSERT_TRUE(QFile::copy(vivo + QStringLiteral("-wal"), bd + QStringLiteral("-wal")));
    sqlite3_close(db);
    const QByteArray diario = BytesDe(bd + QStringLiteral("-wal"));
    ASSERT_GT(diario.size(), 0);
    {
        QFile f(bd);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(16);
        f.write("\x20\x00", 2);
    }
    const ArchivoBD::Informe inf = ArchivoBD::Repara(bd);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    EXPECT_EQ(QDir(otra.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("BD.mdb"), QFileInfo(inf.copia).fileName(),
                           QFileInfo(inf.copia).fileName() + QStringLiteral("-wal")}));
    EXPECT_EQ(BytesDe(inf.copia + QStringLiteral("-wal")), diario);
    EXPECT_EQ(ArchivoBD::CompruebaIntegridad(bd), QStringLiteral("ok"));
    EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from Preguntas;")), QList<qint64>{kPreguntas});
    EXPECT_EQ(Enteros(bd, QStringLiteral("select count(*) from Preguntas where Preg = 'Cambiada';")), QList<qint64>{10});
}

// What is no database, or one whose first page is gone as well, is not made
// into one: the repair says why, and the file stays as it was.
TEST_F(ArchivoBDPrueba, LoQueNoEsUnaBaseNoSeRepara)
{
    QRandomGenerator azar(7);
    auto basura = [&](qint64 n) {
        QByteArray b(n, '\0');
        for (char& c : b)
            c = char(azar.bounded(256));
        return b;
    };
    QByteArray cabeceraSola = BytesDe(ruta);
    cabeceraSola.replace(100, cabeceraSola.size() - 100, basura(cabeceraSola.size() - 100));
    const struct {
        const char* nombre;
        QByteArray contenido;
    } casos[] = {
        {"un texto", QByteArray("[Velmora]\nBD=BD.mdb\n").repeated(400)},
        {"bytes al azar", basura(64 * 1024)},
        {"la cabecera de una base y nada más", cabeceraSola},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QTemporaryDir otra;
        const QString archivo = otra.filePath(QStringLiteral("BD.mdb"));
        {
            QFile f(archivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(caso.contenido);
        }
        const ArchivoBD::Informe inf = ArchivoBD::Repara(archivo);
        EXPECT_EQ(inf.resultado, ArchivoBD::Resultado::Fallo);
        EXPECT_TRUE(QStringList({QStringLiteral("El archivo no es una base de datos, o su cabecera está dañada."),
                                 QStringLiteral("Hay páginas dañadas que el motor de la base de datos no puede leer."),
                                 QStringLiteral("No se puede leer la lista de tablas de la base de datos.")})
                        .contains(inf.motivo))
            << inf.motivo.toStdString();
        EXPECT_EQ(BytesDe(archivo), caso.contenido);
        for (const QString& n : QDir(otra.path()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_FALSE(n.startsWith(QLatin1String(".~"))) << n.toStdString();
    }
}
// Page 1 written over past its header, where the whole list of tables lay:
// the rows on the other pages show a database, its tables are the programs'
// and its rows are kept, none told deleted.
TEST_F(ArchivoBDPrueba, UnaBaseSinNadaDeSuListaGuardaSusFilas)
{
    QRandomGenerator azar(7);
    const ReparaFilasPrueba::Contenido antes = ReparaFilasPrueba::LeeContenido(ruta);
    ASSERT_FALSE(antes.isEmpty());
    QByteArray primeraRota = BytesDe(ruta);
    const int tp = int(qFromBigEndian<quint16>(primeraRota.constData() + 16));
    for (int i = 100; i < tp; ++i)
        primeraRota[i] = char(azar.bounded(256));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(primeraRota), primeraRota.size());
    }
    const ArchivoBD::Informe inf = ArchivoBD::Repara(ruta);
    ASSERT_EQ(inf.resultado, ArchivoBD::Resultado::Reparado) << inf.motivo.toStdString();
    EXPECT_TRUE(inf.ConPerdidas());
    EXPECT_EQ(inf.filasBorradas, 0);
    EXPECT_EQ(BytesDe(inf.copia), primeraRota);
    // Every row in its table or apart, none in another's.
    const ReparaFilasPrueba::Balance b = ReparaFilasPrueba::Compara(
        antes, antes, ReparaFilasPrueba::LeeContenido(ruta), ReparaFilasPrueba::Apartadas(ruta));
    EXPECT_EQ(b.perdidas.join(u' ').toStdString(), "");
    EXPECT_EQ(b.ajenas.join(u' ').toStdString(), "");
    EXPECT_GT(b.enSuTabla + b.apartadas, 0);
}
} // namespace

namespace {
// The check of which tables are damaged reads the schema, then the pages:
// another program that drops a table in between (its engine not waiting for
// a busy file) either waits, is refused, or leaves the pages as the schema
// read says; never a sound table named damaged because the schema of one
// version was walked over the pages of another.
TEST(TablasDañadas, OtroProgramaQueEscribeEntreSusLecturasNoMezclaDosVersiones)
{
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "wal" : "delete");
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("BD.mdb"));
        EscribeBaseActual(ruta);
        EjecutaEn(ruta, QByteArray(wal ? "pragma journal_mode=wal;" : "pragma journal_mode=delete;")
                            + "with recursive n(i) as (select 1 union all select i + 1 from n where i < 600) "
                              "insert into Textos (Cod, Creador, Texto, \"Desc\", Categ) "
                              "select i, 77, 'Texto ' || i || ' ' || hex(randomblob(60)), 'Texto ' || i, 1 from n;");
        int escrito = -1;
        ArchivoBD::TrasLeerElEsquema() = [&] {
            sqlite3* otro = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &otro), SQLITE_OK);
            sqlite3_busy_timeout(otro, 0);
            escrito = sqlite3_exec(otro, "drop table Textos;", nullptr, nullptr, nullptr);
            // Its pages into the file itself, as far as any reader lets.
            sqlite3_exec(otro, "pragma wal_checkpoint(truncate);", nullptr, nullptr, nullptr);
            sqlite3_close(otro);
        };
        const QStringList dañadas = ArchivoBD::TablasDañadas(ruta, QStringLiteral("ok"));
        ArchivoBD::TrasLeerElEsquema() = nullptr;
        EXPECT_EQ(dañadas.join(u' ').toStdString(), "");
        // A file in rollback mode is not written while it is read.
        if (!wal)
            EXPECT_NE(escrito, SQLITE_OK);
        EXPECT_EQ(ArchivoBD::CompruebaIntegridad(ruta), QStringLiteral("ok"));
    }
}
} // namespace
