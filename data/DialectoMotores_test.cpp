// The dialect's clock, "&", dates and table names reach the same result on
// the embedded file and on the server.
#include "data/BasePrueba.h"
#include "data/Motor.h"
#include "data/MotoresPrueba.h"
#include "data/OrigenDatos.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/cTableDef.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A database of the server in latin1, for this process alone, dropped at the end.
struct BaseLatin1 {
    BaseLatin1(cDatabase& bd, const QString& para) : bd(bd), nombre(QStringLiteral("velmora_%1_%2").arg(para).arg(getpid()))
    {
        bd.Execute(QStringLiteral("drop database if exists ") + nombre);
        bd.Execute(QStringLiteral("create database %1 character set latin1").arg(nombre));
    }
    ~BaseLatin1() { try { bd.Execute(QStringLiteral("drop database ") + nombre); } catch (...) {} }
    BaseLatin1(const BaseLatin1&) = delete;
    BaseLatin1& operator=(const BaseLatin1&) = delete;
    cDatabase& bd;
    const QString nombre;
};

class Dialecto : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        QString motivo;
        if (!base.Abre(&motivo))
            GTEST_SKIP() << motivo.toStdString();
    }

    QVariant Uno(const QString& sql)
    {
        auto rs = base.bd.OpenRecordset(sql);
        if (rs->Eof())
            return QStringLiteral("<sin filas>");
        return rs->Fields(0)->ValueEx(false, {});
    }
    static QDateTime Fecha(const QVariant& v)
    {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime();
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // A table of the test with a date and two texts.
    void CreaFechas()
    {
        auto td = base.bd.CreateTableDef(QStringLiteral("Fechas"));
        td->AddField(QStringLiteral("Index"), 4, 0, true);
        td->AddField(QStringLiteral("F"), 8, 0, false);
        td->AddField(QStringLiteral("A"), 10, 20, false);
        td->AddField(QStringLiteral("B"), 10, 20, false);
        td->AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Index"), true);
        base.bd.AddTable(*td);
    }

    BasePrueba base{GetParam() == Motor::Servidor};
};

TEST_P(Dialecto, TablasEscritasEnCualquierCaso)
{
    EXPECT_EQ(Uno(QStringLiteral("select Nombre from usuarios where Login = 'ADMINISTRADOR'")),
              QVariant(QStringLiteral("Administrador")));
    EXPECT_EQ(Uno(QStringLiteral("select u.Nombre from USUARIOS u inner join Usuarios v on v.Index = u.Index")),
              QVariant(QStringLiteral("Administrador")));
    base.bd.Execute(QStringLiteral("update usuarios set Cargo = 'Jefe' where usuarios.Login = 'ADMINISTRADOR'"));
    // Edits through a recordset write to the table it was opened on.
    auto rs = base.bd.OpenRecordset(QStringLiteral("select * from usuarios"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("Cargo"))->Value(), QVariant(QStringLiteral("Jefe")));
    rs->Edit();
    rs->Fields(QStringLiteral("Cargo"))->Value(QStringLiteral("Director"));
    rs->Update();
    rs->CloseEx();
    EXPECT_EQ(Uno(QStringLiteral("select Cargo from Usuarios")), QVariant(QStringLiteral("Director")));
    EXPECT_TRUE(base.bd.TableDefs(QStringLiteral("usuarios"))->Fields.Item(QStringLiteral("Login")) != nullptr);
}

TEST_P(Dialecto, RelojDelMotor)
{
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-5);
    for (const char* sql : {"select Now from Versiones", "select Now() from Versiones"}) {
        const QDateTime ahora = Fecha(Uno(QString::fromLatin1(sql)));
        EXPECT_TRUE(ahora >= antes && ahora <= QDateTime::currentDateTime().addSecs(5)) << sql << " "
                                                                                        << ahora.toString().toStdString();
    }
    for (const char* sql : {"select Date() from Versiones", "select Date from Versiones"})
        EXPECT_EQ(Fecha(Uno(QString::fromLatin1(sql))).date(), QDate::currentDate()) << sql;
    EXPECT_EQ(Uno(QStringLiteral("select count(*) from Versiones where Now > #1/1/08#")).toInt(), 1);
}

TEST_P(Dialecto, ConcatenacionSinNulos)
{
    CreaFechas();
    base.bd.Execute(QStringLiteral("insert into Fechas (A, B) values ('x', Null)"));
    base.bd.Execute(QStringLiteral("insert into Fechas (A, B) values (Null, Null)"));
    const struct {
        const char* expresion;
        QVariant esperado;
    } casos[] = {
        {"A & B & '-' & 3", QStringLiteral("x-3")},
        {"A & 'y'", QStringLiteral("xy")},
        {"B & A", QStringLiteral("x")},
        {"B & B", QVariant()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Uno(QStringLiteral("select %1 from Fechas where A = 'x'").arg(QLatin1String(c.expresion))), c.esperado)
            << c.expresion;
    EXPECT_EQ(Uno(QStringLiteral("select A & B from Fechas where A is null")), QVariant());
    EXPECT_EQ(Uno(QStringLiteral("select count(*) from Fechas where A & B = 'x'")).toInt(), 1);
}

TEST_P(Dialecto, AñosDeDosCifras)
{
    CreaFechas();
    // One literal in the statement's head, the others in its clause.
    base.bd.Execute(QStringLiteral("insert into Fechas (F, A) values (#3/7/08#, 'a')"));
    base.bd.Execute(QStringLiteral("insert into Fechas (F, A) values (#12/31/30 9:05#, 'b')"));
    base.bd.Execute(QStringLiteral("update Fechas set B = 'c' where F = #3/7/08#"));
    EXPECT_EQ(Fecha(Uno(QStringLiteral("select F from Fechas where A = 'a'"))), QDateTime(QDate(2008, 3, 7), QTime(0, 0)));
    EXPECT_EQ(Fecha(Uno(QStringLiteral("select F from Fechas where A = 'b'"))),
              QDateTime(QDate(1930, 12, 31), QTime(9, 5)));
    EXPECT_EQ(Uno(QStringLiteral("select A from Fechas where B = 'c'")), QVariant(QStringLiteral("a")));
    EXPECT_EQ(Uno(QStringLiteral("select A from Fechas where F < #1/1/29# and F > #1/1/99#")),
              QVariant(QStringLiteral("a")));
}

// Texts given as bound values come back as they were, also those with
// characters whose code unit ends in D8..DB (Ø, Ú, ヘ, ...), which a driver
// may take for the start of a surrogate pair.
TEST_P(Dialecto, TextosEnlazadosIntactos)
{
    auto td = base.bd.CreateTableDef(QStringLiteral("Textos2"));
    td->AddField(QStringLiteral("Index"), 4, 0, true);
    td->AddField(QStringLiteral("T"), 12, 0, false);
    td->AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Index"), true);
    base.bd.AddTable(*td);
    const QString casos[] = {
        QStringLiteral("Último"),
        QStringLiteral("PREGUNTA ÚNICA Ú"),
        QStringLiteral("ØÙÚÛ"),
        QString::fromUtf8("ヘルプ ヘ"),
        QString::fromUtf8("Ú😀"),
        QStringLiteral("Ú").repeated(5000),
        QStringLiteral(""),
        QStringLiteral("sin nada raro"),
    };
    cMotor& m = *base.bd.GetConnection();
    const QString tabla = m.Nombre(QStringLiteral("Textos2")), indice = m.Nombre(base.bd.IndexField());
    int i = 0;
    for (const QString& t : casos)
        m.Ejecuta(QStringLiteral("insert into %1 (%2, T) values (?, ?)").arg(tabla, indice), {++i, t});
    i = 0;
    for (const QString& t : casos) {
        SCOPED_TRACE(t.left(20).toStdString());
        // The length as the engine counts it, so that a reading that hides a wrong write shows.
        const QString largo = m.EsSQLite() ? QStringLiteral("length(T)") : QStringLiteral("char_length(T)");
        const ResultadoMotor r =
            m.Consulta(QStringLiteral("select T, %3 from %1 where %2 = ?").arg(tabla, indice, largo), {++i});
        ASSERT_EQ(r.numFilas, 1);
        EXPECT_EQ(r.Celda(0, 0).toString(), t);
        EXPECT_EQ(r.Celda(0, 1).toLongLong(), t.toUcs4().size());
        const ResultadoMotor n = m.Consulta(QStringLiteral("select count(*) from %1 where T = ?").arg(tabla), {t});
        EXPECT_EQ(n.Celda(0, 0).toLongLong(), 1);
    }
}

// A data source may name the three-byte UTF-8 set; its texts are measured
// wrongly by the driver just the same.
TEST_P(Dialecto, TextosIntactosConJuegoUtf8DeTresBytes)
{
    if (GetParam() != Motor::Servidor)
        GTEST_SKIP();
    auto m = AbreMotorODBC(QStringLiteral("DSN=%1;CHARSET=utf8").arg(qEnvironmentVariable("VELMORA_TEST_DSN")), 2);
    ASSERT_EQ(m->Consulta(QStringLiteral("select @@character_set_client"), {}, false, nullptr).Celda(0, 0).toString(),
              QStringLiteral("utf8mb3"));
    for (const QString& t : {QStringLiteral("ÚØ"), QStringLiteral("PREGUNTA ÚNICA Ú"), QStringLiteral("Ú").repeated(5000)}) {
        const ResultadoMotor r = m->Consulta(QStringLiteral("select ?, char_length(?)"), {t, t}, false, nullptr);
        EXPECT_EQ(r.Celda(0, 0).toString(), t);
        EXPECT_EQ(r.Celda(0, 1).toLongLong(), t.size());
    }
}

// A data source may name latin1: texts with Ú, Ø, € and the like reach a
// latin1 column and come back as they were, bound or written in the
// statement; a character latin1 cannot hold is refused there, not stored as
// '?', and a utf8mb4 column of the same source holds it.
TEST_P(Dialecto, TextosIntactosConJuegoLatin1)
{
    if (GetParam() != Motor::Servidor)
        GTEST_SKIP();
    const BaseLatin1 latin1(base.bd, QStringLiteral("latin1"));
    const QString& nombre = latin1.nombre;

    // Named in the source, or the server's own where it does not heed the set
    // the client asks for (the driver then speaks another than the server).
    const char* fuentes[] = {
        "CHARSET=latin1",
        // Any case, and a source that already ends in ';'.
        "charset=latin1;",
        "INITSTMT={set character_set_client = latin1, character_set_connection = latin1, "
        "character_set_results = latin1}",
        // The server told UTF-8 while the driver still speaks latin1: the
        // statement's own text would reach the server in latin1.
        "CHARSET=latin1;INITSTMT={set character_set_client = utf8mb4, character_set_connection = utf8mb4, "
        "character_set_results = utf8mb4}",
    };
    for (const char* fuente : fuentes) {
        SCOPED_TRACE(fuente);
        base.bd.Execute(QStringLiteral("drop table if exists %1.Textos").arg(nombre));
        cDatabase bd;
        bd.DatasourceType(OrigenDatos::MySQL);
        bd.OpenDSN(qEnvironmentVariable("VELMORA_TEST_DSN"),
                   QStringLiteral("database=%1;%2").arg(nombre, QLatin1String(fuente)));
        auto td = bd.CreateTableDef(QStringLiteral("Textos"));
        td->AddField(QStringLiteral("Index"), 4, 0, true);
        td->AddField(QStringLiteral("C"), 10, 50, false);
        td->AddField(QStringLiteral("T"), 12, 0, false);
        td->AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Index"), true);
        bd.AddTable(*td);
        cMotor& m = *bd.GetConnection();
        m.Ejecuta(QStringLiteral("alter table Textos add U longtext character set utf8mb4"));
        // The program's tables take the database's set.
        EXPECT_EQ(m.Consulta(QStringLiteral("select character_set_name from information_schema.columns where "
                                            "table_schema = database() and table_name = 'Textos' and column_name = ?"),
                             {QStringLiteral("T")})
                      .Celda(0, 0)
                      .toString(),
                  QStringLiteral("latin1"));

        const QString indice = m.Nombre(bd.IndexField());
        const QString casos[] = {
            QStringLiteral("Último"),
            QStringLiteral("PREGUNTA ÚNICA Ú"),
            QStringLiteral("ØÙÚÛ"),
            QStringLiteral("ñÑ €5"),
            QStringLiteral("Ú").repeated(5000),
            QStringLiteral(""),
            QStringLiteral("sin nada raro"),
        };
        int i = 0;
        for (const QString& t : casos)
            m.Ejecuta(QStringLiteral("insert into Textos (%1, C, T, U) values (?, ?, ?, ?)").arg(indice),
                      {++i, t.left(50), t, t});
        // Written in the statement, as a literal.
        const QString literal = QStringLiteral("ÚØ € ñÙÛ");
        bd.Execute(QStringLiteral("insert into Textos (C, T, U) values (%1, %1, %1)").arg(bd.Cita(literal)));

        i = 0;
        for (const QString& t : casos) {
            SCOPED_TRACE(t.left(20).toStdString());
            const ResultadoMotor r = m.Consulta(
                QStringLiteral("select C, T, U, char_length(T), char_length(C) from Textos where %1 = ?").arg(indice),
                {++i});
            ASSERT_EQ(r.numFilas, 1);
            EXPECT_EQ(r.Celda(0, 0).toString(), t.left(50));
            EXPECT_EQ(r.Celda(0, 1).toString(), t);
            EXPECT_EQ(r.Celda(0, 2).toString(), t);
            EXPECT_EQ(r.Celda(0, 3).toLongLong(), t.size());
            EXPECT_EQ(r.Celda(0, 4).toLongLong(), t.left(50).size());
            const ResultadoMotor n =
                m.Consulta(QStringLiteral("select count(*) from Textos where T = ? and C = ?"), {t, t.left(50)});
            EXPECT_EQ(n.Celda(0, 0).toLongLong(), 1);
        }
        const ResultadoMotor l = m.Consulta(
            QStringLiteral("select T, char_length(T), U from Textos where T = %1 and C = %1").arg(bd.Cita(literal)));
        ASSERT_EQ(l.numFilas, 1);
        EXPECT_EQ(l.Celda(0, 0).toString(), literal);
        EXPECT_EQ(l.Celda(0, 1).toLongLong(), literal.size());
        EXPECT_EQ(l.Celda(0, 2).toString(), literal);
        i += 100;

        for (const QString& t : {QString::fromUtf8("ヘルプ"), QString::fromUtf8("Ú😀")}) {
            SCOPED_TRACE(t.toStdString());
            ++i;
            // Said as what it is: a character the column cannot hold, not a value of another type.
            try {
                m.Ejecuta(QStringLiteral("insert into Textos (%1, T) values (?, ?)").arg(indice), {i, t});
                ADD_FAILURE() << "guardado";
            } catch (const ErrorEjecucion& e) {
                EXPECT_TRUE(e.Descripcion().contains(QStringLiteral("un texto tiene caracteres que la columna no admite")))
                    << e.Descripcion().toStdString();
                EXPECT_FALSE(e.Descripcion().contains(QStringLiteral("no es del tipo"))) << e.Descripcion().toStdString();
            }
            EXPECT_EQ(m.Consulta(QStringLiteral("select count(*) from Textos where %1 = ?").arg(indice), {i})
                          .Celda(0, 0)
                          .toLongLong(),
                      0);
            m.Ejecuta(QStringLiteral("insert into Textos (%1, U) values (?, ?)").arg(indice), {i, t});
            const ResultadoMotor r =
                m.Consulta(QStringLiteral("select U, char_length(U) from Textos where %1 = ?").arg(indice), {i});
            EXPECT_EQ(r.Celda(0, 0).toString(), t);
            EXPECT_EQ(r.Celda(0, 1).toLongLong(), t.toUcs4().size());
        }
    }
}

// Texts an earlier build left in a latin1 column, any of its 256 letters and
// stray NULs among them, read back as they were and written back the same
// bytes, as a window that saves a row it read does.
TEST_P(Dialecto, TextosLatin1GuardadosAntesVuelvenIguales)
{
    if (GetParam() != Motor::Servidor)
        GTEST_SKIP();
    const BaseLatin1 latin1(base.bd, QStringLiteral("antes"));
    const QString& nombre = latin1.nombre;
    QByteArray todas;
    for (int b = 0; b < 256; ++b)
        todas.append(char(b));
    const QByteArray casos[] = {todas, QByteArrayLiteral("a\0\xda\0"), QByteArrayLiteral("Pregunta \xdanica \xe9\xf1\x80")};
    cMotor& m0 = *base.bd.GetConnection();
    m0.Ejecuta(QStringLiteral("create table %1.Textos (K int primary key, T longtext, C varchar(300))").arg(nombre), {});
    for (int i = 0; i < 3; ++i)
        m0.Ejecuta(QStringLiteral("insert into %1.Textos values (?, unhex(?), unhex(?))").arg(nombre),
                   {i, QString::fromLatin1(casos[i].toHex()), QString::fromLatin1(casos[i].toHex())});

    auto m = AbreMotorODBC(QStringLiteral("DSN=%1;database=%2;CHARSET=latin1").arg(qEnvironmentVariable("VELMORA_TEST_DSN"), nombre), 2);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ResultadoMotor r = m->Consulta(QStringLiteral("select T, C from Textos where K = ?"), {i}, false, nullptr);
        ASSERT_EQ(r.numFilas, 1);
        EXPECT_EQ(r.Celda(0, 0).toString().size(), casos[i].size());
        EXPECT_EQ(r.Celda(0, 1).toString(), r.Celda(0, 0).toString());
        m->Ejecuta(QStringLiteral("update Textos set T = ?, C = ? where K = ?"), {r.Celda(0, 0), r.Celda(0, 1), i});
        const ResultadoMotor h = m->Consulta(QStringLiteral("select hex(T), hex(C) from Textos where K = ?"), {i}, false, nullptr);
        EXPECT_EQ(h.Celda(0, 0).toString(), QString::fromLatin1(casos[i].toHex().toUpper()));
        EXPECT_EQ(h.Celda(0, 1).toString(), QString::fromLatin1(casos[i].toHex().toUpper()));
    }
    const ResultadoMotor r = m->Consulta(QStringLiteral("select T from Textos where K = 2"), {}, false, nullptr);
    EXPECT_EQ(r.Celda(0, 0).toString(), QStringLiteral("Pregunta Única éñ€"));
}

// A last value the driver leaves open takes in the CHARSET added after it: the
// driver goes on speaking latin1, and the connection it speaks it on stays, so
// that a letter written in a statement is stored as the letter it was.
TEST_P(Dialecto, JuegoNoTomadoDejaLaConexionPrimera)
{
    if (GetParam() != Motor::Servidor)
        GTEST_SKIP();
    const BaseLatin1 latin1(base.bd, QStringLiteral("abierta"));
    const QString& nombre = latin1.nombre;
    base.bd.Execute(QStringLiteral("create table %1.Textos (K int primary key, T longtext)").arg(nombre));

    auto m = AbreMotorODBC(QStringLiteral("DSN=%1;database=%2;CHARSET=latin1;PWD={")
                               .arg(qEnvironmentVariable("VELMORA_TEST_DSN"), nombre),
                           2);
    m->Ejecuta(QStringLiteral("insert into Textos (K, T) values (1, 'é ñ')"), {});
    m->Ejecuta(QStringLiteral("insert into Textos (K, T) values (2, ?)"), {QStringLiteral("é ñ")});
    const ResultadoMotor r = m->Consulta(QStringLiteral("select hex(T), T from Textos order by K"), {}, false, nullptr);
    ASSERT_EQ(r.numFilas, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r.Celda(i, 0).toString(), QStringLiteral("E920F1"));
        EXPECT_EQ(r.Celda(i, 1).toString(), QStringLiteral("é ñ"));
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Dialecto, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
