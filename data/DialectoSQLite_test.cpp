/*
 * Pins down how a statement in the Access dialect is rewritten for SQLite and what it gives when
 * run. Table rows and database cases go through ParaSQLite, which runs cParser first and
 * TraduceParaSQLite on its result; two cases call the second stage alone. The table compares the
 * rewritten text exactly, while the cases on BaseSQLite run it in a private in-memory database and
 * compare the rows as text. The functions must be registered before the first statement, and the
 * clock is reset after each case because it outlives the fixture. The last case checks the fast
 * date reader against Qt's parser without a database.
 */
#include "data/DialectoSQLite.h"
#include "data/ImprimeTextoPrueba.h"

#include "data/cParser.h"
#include "platform/Reloj.h"
#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include <sqlite3.h>

namespace {

// Returned by value and built anew for each statement, so nothing one parse leaves in the parser
// can reach the next.
cParser ParserAccess()
{
    cParser p;
    p.IndexField = "Index";
    // In brackets because the bare word is also the sort keyword: "order by Desc desc" holds the
    // column first and the direction second.
    p.DescField = "[Desc]";
    p.RenameDescField = true;
    p.DateFormat = 1;
    // Kind 0 is the form TraduceParaSQLite expects as its input.
    p.DatasourceType = 0;
    return p;
}

// What the embedded engine receives for a statement of the dialect.
QString ParaSQLite(const QString& sql) { return TraduceParaSQLite(ParserAccess().ParseSQL(sql, false)); }

// Both texts are UTF-8 and are held as bare pointers, so rows must point at string literals or at
// something else that outlives the tests.
struct Traduccion {
    const char* entrada;
    const char* esperado;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same one as
// Traduccion. A failing row is then reported by its statement instead of by the raw bytes of two
// pointers.
void PrintTo(const Traduccion& c, std::ostream* os) { *os << c.entrada; }

// Has no state of its own: each table row becomes a separate test, and one failing row does not
// hide the others.
class TraduceTabla : public ::testing::TestWithParam<Traduccion> {};

// The comparison is exact, so spacing and letter case count: the first row expects a space after
// the final "desc", and generated keywords must match as "SET" or "LIMIT 5 ".
TEST_P(TraduceTabla, Traduce)
{
    EXPECT_EQ(ParaSQLite(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().esperado));
}

// Some results look odd for a reason. "5-True" gives "5- -1" with a space, since "--" would start
// an SQL comment. A lone pattern such as 'C:\*' becomes 'C:\%' without ESCAPE, so its backslash is
// plain text; a pattern joined with "&" gets ESCAPE, and '50%*' becomes '50\%%': an escaped
// percent sign, then the wildcard. Index names take the table's name in front ("T_Ix"), because
// SQLite keeps index names per database and not per table, and "drop index Ix on T" must arrive at
// the same name.
const Traduccion kTraducciones[] = {
    {"select Index, Desc from Tabla where Desc like 'A*' order by Desc desc",
     "select \"Index\", \"Desc\" from Tabla where \"Desc\" like 'A%' order by \"Desc\" desc "},
    {"select Key from Versiones where Key = 'BD'", "select \"Key\" from Versiones where \"Key\" = 'BD'"},
    {"select T.Index from T inner join U on T.Index = U.Test left join V on V.a = T.Index",
     "select T.\"Index\" from T inner join U on T.\"Index\" = U.Test left join V on V.a = T.\"Index\""},
    {"select Left(Titulo, 3), Mid$(Titulo, 2) from T", "select \"Left\"(Titulo, 3), Mid(Titulo, 2) from T"},
    {"select * from T where F >= #3/7/2008# and F < #12/31/2008 9:05:00 PM#",
     "select * from T where F >= '2008-03-07 00:00:00' and F < '2008-12-31 21:05:00'"},
    // Two-digit years: 00-29 in this century, 30-99 in the last.
    {"insert into T (F, G, H) values (#3/7/08#, #1/1/29 9:05#, #12/31/30#)",
     "insert into T (F, G, H) values ('2008-03-07 00:00:00', '2029-01-01 09:05:00', '1930-12-31 00:00:00')"},
    // Year first, as the date probe may find the engine reads them.
    {"select * from T where F = #2024/3/1# or G = #2024-12-31 9:05#",
     "select * from T where F = '2024-03-01 00:00:00' or G = '2024-12-31 09:05:00'"},
    {"select * from T where Activa = True or Borrada = false", "select * from T where Activa = -1 or Borrada = 0"},
    {"select 5-True from T", "select 5- -1 from T"},
    {"select Nombre & ' ' & Apellidos as N from T", "select Concatena(Nombre, ' ', Apellidos) as N from T"},
    {"select a & b + 1, (c & d) from T", "select Concatena(a, b + 1), (Concatena(c, d)) from T"},
    {"select * from T where x = a & Mid(b, 1, 2) & 'z' and y = 1",
     "select * from T where x = Concatena(a, Mid(b, 1, 2), 'z') and y = 1"},
    {"select top 5 * from T order by F desc", "select * from T order by F desc LIMIT 5 "},
    {"select distinctrow top 1 a from T where b in (select top 2 c from U order by c)",
     "select DISTINCT a from T where b in (select c from U order by c LIMIT 2) LIMIT 1 "},
    {"select a Mod 3 from T", "select a % 3 from T"},
    {"update Alumnos set FTstRep = Now;", "update Alumnos SET FTstRep = Now();"},
    {"select * from T where F < Date and G = Now()", "select * from T where F < Date() and G = Now()"},
    {"select * from Valores where Clave = 'FFecha' and #1/1/03# < ValorDate;",
     "select * from Valores where Clave = 'FFecha' and '2003-01-01 00:00:00' < ValorDate;"},
    {"select * from ALUMNOS where [Nº ALUMNO] = '5'", "select * from ALUMNOS where \"Nº ALUMNO\" = '5'"},
    {"update TestAlum set Serial = Index;", "update TestAlum SET Serial = \"Index\";"},
    {"delete * from T where a = 1", "delete from T where a = 1"},
    {"delete T.* from T where a = 1", "delete from T where a = 1"},
    {"delete PregTest.* from PregTest, Tests where PregTest.Test = Tests.Index and Tests.Titulo = 'B'",
     "delete FROM PregTest WHERE rowid IN (SELECT PregTest.rowid FROM PregTest, Tests WHERE PregTest.Test = "
     "Tests.\"Index\" and Tests.Titulo = 'B')"},
    {"update Tests, PregTest set Tests.Marca = 1 where Tests.Index = PregTest.Test",
     "update Tests SET Marca = 1 WHERE rowid IN (SELECT Tests.rowid FROM Tests, PregTest WHERE Tests.\"Index\" = "
     "PregTest.Test)"},
    {"update Tests as t inner join PregTest as p on t.Index = p.Test set t.Marca = p.Preg where p.Preg > 6",
     "update Tests AS t SET Marca = p.Preg FROM PregTest AS p WHERE (t.\"Index\" = p.Test) AND (p.Preg > 6)"},
    {"update T set T.a = 1, b = 'x,y' where c = 2", "update T SET a = 1, b = 'x,y' WHERE c = 2"},
    {"update Tabla X set X.a = X.b where X.c = 2", "update Tabla AS X SET a = X.b WHERE X.c = 2"},
    {"delete X.* from Tabla X where X.a = 1;", "delete from Tabla AS X where X.a = 1;"},
    {"create table T (Index counter, Desc text(50), Nota double, Activa bit, Fecha datetime, Foto longbinary, "
     "constraint pk primary key (Index))",
     "create table T (\"Index\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Desc\" VARCHAR(50) COLLATE NOCASEU, Nota DOUBLE, "
     "Activa BOOLEAN DEFAULT 0, Fecha DATETIME, Foto BLOB)"},
    {"create table T (Nombre text(50) not null, Memo memo, Precio currency, N long default 3)",
     "create table T (Nombre VARCHAR(50) COLLATE NOCASEU not null, Memo LONGTEXT COLLATE NOCASEU, Precio CURRENCY, N "
     "INTEGER default 3)"},
    {"alter table T add column Notas memo", "alter table T add column Notas LONGTEXT COLLATE NOCASEU"},
    {"alter table T add Nombre text", "alter table T add Nombre VARCHAR(255) COLLATE NOCASEU"},
    {"alter table T add column Peso single not null", "alter table T add column Peso FLOAT not null"},
    {"alter table T add Hora time;", "alter table T add Hora TIME;"},
    {"create unique index Index on T (Index) with primary", "create unique Index \"T_Index\" on T (\"Index\")"},
    {"create index Ix on T (Creador, Cod) with primary", "create UNIQUE Index \"T_Ix\" on T (Creador, Cod)"},
    {"drop index Ix on T", "drop Index \"T_Ix\""},
    {"create index Ix on T (Nombre)", "create Index \"T_Ix\" on T (Nombre)"},
    {"alter table T drop constraint Ix;", "DROP INDEX \"T_Ix\"; "},
    {"alter table T add constraint Ix primary key (Creador, Cod)", "CREATE UNIQUE INDEX \"T_Ix\" ON T (Creador, Cod)"},
    {"alter table T add constraint Ix unique (Nombre)", "CREATE UNIQUE INDEX \"T_Ix\" ON T (Nombre)"},
    {"insert into T (Titulo) values (\"O'Neil\")", "insert into T (Titulo) values ('O''Neil')"},
    {"select * from T where a like 'x' & '*'", "select * from T where a like Concatena('x', '%') ESCAPE '\\'"},
    {"select * from T where a like '*' & b & '50%*'",
     "select * from T where a like Concatena('%', b, '50\\%%') ESCAPE '\\'"},
    {"select * from T where a like 'C:\\*'", "select * from T where a like 'C:\\%'"},
};

// ValuesIn copies the rows, and the tests are numbered by position (Casos/TraduceTabla.Traduce/0
// and on), so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Casos, TraduceTabla, ::testing::ValuesIn(kTraducciones));

// 2008 is a leap year, so February has 29 days and the 30th is the first that cannot exist. The
// text skips cParser, which shows that the error comes from the second stage.
TEST(TraduceParaSQLite, FechaImposibleFallaConError5)
{
    try {
        TraduceParaSQLite("select * from T where F = #2/30/2008#");
        // Reached only when nothing was thrown; without it, a literal accepted by mistake would
        // let the test pass.
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 5);
    }
}

// The rewrites read one statement; a second one is refused, not dropped.
TEST(TraduceParaSQLite, TextoTrasLaInstruccionSeRechaza)
{
    // The first statement is in turn a delete, an update and a select, so the refusal is checked
    // for all three forms.
    for (const char* dos : {"delete from T; insert into T (A) values (1);", "update T set A = 1; drop table T",
                            "select * from T; delete from T"}) {
        EXPECT_THROW(TraduceParaSQLite(QString::fromUtf8(dos)), ErrorEjecucion) << dos;
    }
    // A semicolon inside quotes does not end the statement, and empty remains after the end (";
    // ;") do not count as a second one; they stay in the result.
    EXPECT_EQ(TraduceParaSQLite("delete * from T where A = 'x;y' ; ;"), QStringLiteral("delete from T where A = 'x;y' ; ;"));
}

// An in-memory database with the functions registered; statements are
// written in the dialect and go through both rewriting stages.
class BaseSQLite : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so each one starts with no tables and with
    // counters at 1.
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no statement runs on a
        // connection that did not open.
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        // Must come before the first statement: translated tables name the collation NOCASEU and
        // "&" turns into a call to Concatena, neither of which SQLite has by itself.
        RegistraFuncionesAccess(db_);
    }
    void TearDown() override
    {
        // Closing discards the in-memory database. SQLite refuses to close while a prepared
        // statement is still open, which is why Consulta finalizes its own.
        sqlite3_close(db_);
        // The clock is set through a static call, so the time fixed in FuncionesDelDialecto would
        // otherwise reach later tests; a null date replaces it.
        Reloj::Fija(QDateTime());
    }

    // Runs a statement that must succeed. The ASSERT leaves only this helper, not the calling
    // test, which goes on after a failure; when several checks fail, the first one reported is the
    // one to look at.
    void Ejecuta(const QString& sql)
    {
        // Kept in a variable because constData() points into it, both for the call and for the
        // failure message.
        const QByteArray u = ParaSQLite(sql).toUtf8();
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, u.constData(), nullptr, nullptr, &error);
        // SQLite allocates the message and the caller frees it, so the text is copied first. It
        // stays null on success, and sqlite3_free accepts null.
        const QString msg = error ? QString::fromUtf8(error) : QString();
        sqlite3_free(error);
        ASSERT_EQ(rc, SQLITE_OK) << u.constData() << " -> " << msg.toStdString();
    }
    // Rows with their columns joined by "|"; Null shows as "<null>".
    QStringList Consulta(const QString& sql)
    {
        // Reads through prepare and step instead of sqlite3_exec, so that column types can be
        // asked for and Null told from empty text.
        const QByteArray u = ParaSQLite(sql).toUtf8();
        sqlite3_stmt* st = nullptr;
        QStringList filas;
        if (sqlite3_prepare_v2(db_, u.constData(), -1, &st, nullptr) != SQLITE_OK) {
            // ADD_FAILURE records the failure without leaving, which a function that returns a
            // value needs, as ASSERT works only in void ones. There is nothing to finalize here: a
            // failed prepare leaves st null.
            ADD_FAILURE() << u.constData() << " -> " << sqlite3_errmsg(db_);
            return filas;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // Each value is read as text whatever its type, so name Ana and number 4 give "Ana|4".
            // The type is asked before the text, because reading the text may convert the value
            // and leave its type undefined. A "|" inside a value could not be told from the
            // separator.
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cols << (sqlite3_column_type(st, i) == SQLITE_NULL
                             ? QStringLiteral("<null>")
                             : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            filas << cols.join(QLatin1Char('|'));
        }
        // The loop ends on any code but SQLITE_ROW. Errors raised while rows are computed, for
        // instance by a registered function, show up here and not in the prepare; the message is
        // read before the statement is finalized.
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << u.constData() << " -> " << sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return filas;
    }
    QString Uno(const QString& sql)
    {
        const QStringList f = Consulta(sql);
        return f.isEmpty() ? QStringLiteral("<none>") : f.front();
    }

    // The shared table, with two columns named by reserved words. Index counts from 1 in a new
    // database, so "order by Index" is the order of insertion, and a row inserted without Activa
    // gets 0 from the default the translation adds.
    void Preguntas()
    {
        Ejecuta("create table Preguntas (Index counter, Desc text(50), Titulo text(100), Fecha datetime, "
                "Activa bit, Nota double, constraint pk primary key (Index))");
    }

    // Owned by the fixture: opened in SetUp, closed in TearDown, and null before that.
    sqlite3* db_ = nullptr;
};

// Dates are stored as ISO texts, whose alphabetical order is also their order in time. That holds
// only while each one, literals included, is written in the same full form.
TEST_F(BaseSQLite, FechasSeComparanComoFechas)
{
    Preguntas();
    Ejecuta("insert into Preguntas (Titulo, Fecha) values ('a', #3/7/2008#)");
    Ejecuta("insert into Preguntas (Titulo, Fecha) values ('b', #12/25/2008 10:30:00#)");
    Ejecuta("insert into Preguntas (Titulo, Fecha) values ('c', #1/15/2009 9:00#)");
    // A literal without a time means midnight, so row 'a' equals #3/7/2008# and is not later than
    // it.
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Fecha > #3/7/2008# order by Fecha"),
              QStringList({"b", "c"}));
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Fecha = #3/7/2008#"), QStringList({"a"}));
    // The upper limit carries 23:59:59 because #12/31/2008# alone would stop at the first second
    // of that day.
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Fecha between #12/1/2008# and #12/31/2008 23:59:59#"),
              QStringList({"b"}));
    EXPECT_EQ(Uno("select Year(Fecha) & '-' & Month(Fecha) & '-' & Day(Fecha) & ' ' & Hour(Fecha) from Preguntas "
                  "where Titulo = 'b'"),
              "2008-12-25 10");
    // March 7 is day 67 of the leap year 2008 and December 25 is day 360, which gives 293; the
    // 10:30 of the later date adds nothing.
    EXPECT_EQ(Uno("select DateDiff('d', #3/7/2008#, Fecha) from Preguntas where Titulo = 'b'"), "293");
    // There is no February 31, so the day drops to the last of the month, the 29th in 2008.
    EXPECT_EQ(Uno("select DateAdd('m', 1, #1/31/2008#)"), "2008-02-29 00:00:00");
    // Month 14 runs over into the next year: twelve months make 2008 and the remaining two lead to
    // February 2009.
    EXPECT_EQ(Uno("select DateSerial(2008, 14, 1)"), "2009-02-01 00:00:00");
    EXPECT_EQ(Uno("select Format(Fecha, 'yyyy') from Preguntas where Titulo = 'c'"), "2009");
}

// Yes is -1 and no is 0, so True and -1 store the same value. The row 'sin' names no value and
// must be found as False, not as Null, which would match neither comparison.
TEST_F(BaseSQLite, VerdaderoYMenosUnoSonLoMismo)
{
    Preguntas();
    Ejecuta("insert into Preguntas (Titulo, Activa) values ('t', True)");
    Ejecuta("insert into Preguntas (Titulo, Activa) values ('m', -1)");
    Ejecuta("insert into Preguntas (Titulo, Activa) values ('f', False)");
    Ejecuta("insert into Preguntas (Titulo) values ('sin')");
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Activa = True order by Titulo"), QStringList({"m", "t"}));
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Activa <> False order by Titulo"), QStringList({"m", "t"}));
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Activa = False order by Titulo"), QStringList({"f", "sin"}));
    // Not binds more loosely than "=", so this reads as Not (Activa = -1) and selects the rows
    // holding 0.
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Not Activa = -1 order by Titulo"), QStringList({"f", "sin"}));
    EXPECT_EQ(Uno("select IIf(Activa, 'si', 'no') from Preguntas where Titulo = 'm'"), "si");
}

// Case is ignored but accents are not, in LIKE as well as in "=". SQLite's built-in LIKE folds
// only ASCII letters and would keep "Á" and "á" apart.
TEST_F(BaseSQLite, LikeIgnoraMayusculasTambienAcentuadas)
{
    Preguntas();
    for (const char* t : {"Ángel", "ángel", "ANGEL", "Árbol", "Ñandú", "ñu"})
        Ejecuta(QString("insert into Preguntas (Titulo) values ('%1')").arg(QString::fromUtf8(t)));
    // "ANGEL" is left out because its plain A is another letter than "á".
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Titulo like 'á*' order by Index"),
              QStringList({"Ángel", "ángel", "Árbol"}));
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Titulo like '*NGEL' order by Index"),
              QStringList({"Ángel", "ángel", "ANGEL"}));
    // "?" stands for exactly one character, so "ñu" matches and "Ñandú" is too long.
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Titulo like 'Ñ?' order by Index"), QStringList({"ñu"}));
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Titulo like '[áa]ngel' order by Index"),
              QStringList({"Ángel", "ángel", "ANGEL"}));
    // Plain equality follows the column's collation NOCASEU, hence both accented spellings but not
    // "ANGEL".
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Titulo = 'ÁNGEL' order by Index"),
              QStringList({"Ángel", "ángel"}));
    // "ñ" does not count as "n", so "ñu" stays; "Ñandú" drops out because of the plain n in its
    // middle.
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Titulo not like '*n*' order by Index"),
              QStringList({"Árbol", "ñu"}));
}

// A comparison by bytes would put "C" first and "Ábaco" and "ñ" last. In Spanish order an accent
// does not move a word away from its letter, while "ñ" is a letter of its own between "n" and "o".
TEST_F(BaseSQLite, TextosOrdenanSinMayusculasYConAcentosEntreLetras)
{
    Preguntas();
    for (const char* t : {"b", "Ábaco", "a", "C", "ñ", "o", "n"})
        Ejecuta(QString("insert into Preguntas (Titulo) values ('%1')").arg(QString::fromUtf8(t)));
    EXPECT_EQ(Consulta("select Titulo from Preguntas order by Titulo"),
              QStringList({"a", "Ábaco", "b", "C", "n", "ñ", "o"}));
    // The seven rows already there have no Desc, yet the unique index can be built, because SQLite
    // treats Nulls as different from each other.
    Ejecuta("create unique index Ix on Preguntas (Desc)");
    Ejecuta("insert into Preguntas (Desc) values ('Uno')");
    // Goes to sqlite3_exec directly, since Ejecuta would report the expected refusal as a failure.
    // 'UNO' clashes with 'Uno' because the index takes over the column's collation.
    const QByteArray dup = ParaSQLite("insert into Preguntas (Desc) values ('UNO')").toUtf8();
    EXPECT_NE(sqlite3_exec(db_, dup.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
}

// The counters give A, B and C the keys 1, 2 and 3, which the PregTest rows refer to. The steps
// build on each other, so their order matters.
TEST_F(BaseSQLite, ActualizaYBorraConVariasTablas)
{
    Ejecuta("create table Tests (Index counter, Titulo text(50), Marca long)");
    Ejecuta("create table PregTest (Index counter, Test long, Preg long)");
    Ejecuta("insert into Tests (Titulo, Marca) values ('A', 0)");
    Ejecuta("insert into Tests (Titulo, Marca) values ('B', 0)");
    Ejecuta("insert into Tests (Titulo, Marca) values ('C', 0)");
    Ejecuta("insert into PregTest (Test, Preg) values (1, 5)");
    Ejecuta("insert into PregTest (Test, Preg) values (2, 7)");
    Ejecuta("insert into PregTest (Test, Preg) values (2, 5)");

    // Becomes an update of the rows whose rowid a subquery over both tables returns. The PregTest
    // rows with Preg 5 point to tests 1 and 2, so A and B are marked and C is not.
    Ejecuta("update Tests, PregTest set Tests.Marca = 1 where Tests.Index = PregTest.Test and PregTest.Preg = 5");
    EXPECT_EQ(Consulta("select Titulo, Marca from Tests order by Index"), QStringList({"A|1", "B|1", "C|0"}));

    // The new value comes from the second table, which a list of rowids cannot supply, so this
    // form becomes UPDATE … FROM. Only the row (2, 7) passes Preg > 6, hence 7 for B.
    Ejecuta("update Tests inner join PregTest on Tests.Index = PregTest.Test set Tests.Marca = PregTest.Preg "
            "where PregTest.Preg > 6");
    EXPECT_EQ(Consulta("select Titulo, Marca from Tests order by Index"), QStringList({"A|1", "B|7", "C|0"}));

    // Test B has key 2, so both rows (2, 7) and (2, 5) go, and only rows of PregTest are removed.
    Ejecuta("delete PregTest.* from PregTest, Tests where PregTest.Test = Tests.Index and Tests.Titulo = 'B'");
    EXPECT_EQ(Consulta("select Test, Preg from PregTest order by Index"), QStringList({"1|5"}));

    Ejecuta("delete * from Tests where Marca = 0");
    EXPECT_EQ(Consulta("select Titulo from Tests order by Index"), QStringList({"A", "B"}));

    // A deleted key is never given again.
    Ejecuta("insert into Tests (Titulo) values ('D')");
    // C had key 3 and is gone. A plain rowid would take the highest key plus one, 3 again;
    // AUTOINCREMENT remembers the highest ever given and yields 4.
    EXPECT_EQ(Uno("select Index from Tests where Titulo = 'D'"), "4");
}

// Unlike the earlier updates, these name columns without their table, so the engine has to find
// each one among the tables listed.
TEST_F(BaseSQLite, SentenciasDeVariasTablasDelPrograma)
{
    Ejecuta("create table Alumnos (Index counter, Nombre text(50), ModoTst long)");
    Ejecuta("create table GruposAlumno (Index counter, Alumno long, Grupo long, Activo bit)");
    Ejecuta("create table GruposCurso (Index counter, Grupo long, Curso long)");
    Ejecuta("create table Categs2 (Index counter, Nombre text(50), Descrip text(50))");
    Ejecuta("create table ListaCategs (Index counter, Base long, Categ long)");
    for (const char* n : {"Ana", "Luis", "Eva"})
        Ejecuta(QString("insert into Alumnos (Nombre, ModoTst) values ('%1', 0)").arg(n));
    Ejecuta("insert into GruposAlumno (Alumno, Grupo, Activo) values (1, 10, True)");
    Ejecuta("insert into GruposAlumno (Alumno, Grupo, Activo) values (2, 10, False)");
    Ejecuta("insert into GruposAlumno (Alumno, Grupo, Activo) values (3, 20, True)");
    Ejecuta("insert into GruposAlumno (Alumno, Grupo, Activo) values (1, 20, True)");
    Ejecuta("insert into GruposCurso (Grupo, Curso) values (20, 7)");
    for (const char* n : {"a", "b", "c"})
        Ejecuta(QString("insert into Categs2 (Nombre, Descrip) values ('%1', '')").arg(n));
    Ejecuta("insert into ListaCategs (Base, Categ) values (1, 2)");
    Ejecuta("insert into ListaCategs (Base, Categ) values (1, 3)");

    // Activo stands alone as a condition, and -1 counts as true. Of the two rows of group 10,
    // Ana's is active and Luis's is not, so only Ana changes.
    Ejecuta("update Alumnos, GruposAlumno set ModoTst = 4 where Alumnos.Index = GruposAlumno.Alumno and "
            "GruposAlumno.Grupo = 10 and Activo;");
    EXPECT_EQ(Consulta("select Nombre, ModoTst from Alumnos order by Index"), QStringList({"Ana|4", "Luis|0", "Eva|0"}));

    // Course 7 belongs to group 20, so only the row (1, 20) is switched off; Ana's row in group 10
    // stays active.
    Ejecuta("update GruposAlumno, GruposCurso set Activo = false where GruposAlumno.Grupo = GruposCurso.Grupo "
            "and Curso = 7 and Alumno = 1;");
    EXPECT_EQ(Consulta("select Alumno, Grupo from GruposAlumno where Activo order by Index"),
              QStringList({"1|10", "3|20"}));

    // Deletes in two steps: the join marks categories 2 and 3, then a statement on one table
    // removes what is marked.
    Ejecuta("update Categs2, ListaCategs set Descrip = '~borrar~' where Categs2.Index = Categ and Base = 1");
    Ejecuta("delete * from Categs2 where Descrip = '~borrar~';");
    EXPECT_EQ(Consulta("select Nombre from Categs2"), QStringList({"a"}));

    // The pattern is in double quotes, which the dialect reads as text although SQLite would take
    // them for a name. The number 20 joins the text through "&" as "20".
    EXPECT_EQ(Consulta("select Alumnos.Index, Nombre & ' (' & Grupo & ')' as Caption from Alumnos, GruposAlumno "
                       "where Alumnos.Index = GruposAlumno.Alumno and Nombre like \"*v*\" order by Nombre"),
              QStringList({"3|Eva (20)"}));
}

// Both rewriting stages must let the open quote through without throwing, since ParaSQLite runs
// outside any expectation; the refusal has to come from SQLite.
TEST_F(BaseSQLite, LiteralSinCerrarLoRechazaElMotor)
{
    const QByteArray u = ParaSQLite("select 'abc").toUtf8();
    EXPECT_NE(sqlite3_exec(db_, u.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
}

// TOP stands before the columns but LIMIT goes at the end of its own SELECT, so the limit inside
// the parentheses must stay with the inner query.
TEST_F(BaseSQLite, TopDevuelveLasPrimerasFilas)
{
    Preguntas();
    // One arg() call fills both "%1" marks: i = 3 stores the title 'p3' with Nota 3.
    for (int i = 1; i <= 5; ++i)
        Ejecuta(QString("insert into Preguntas (Titulo, Nota) values ('p%1', %1)").arg(i));
    EXPECT_EQ(Consulta("select top 2 Titulo from Preguntas order by Nota desc"), QStringList({"p5", "p4"}));
    EXPECT_EQ(Consulta("select Titulo from Preguntas where Index in (select top 1 Index from Preguntas order by Nota) "
                       "order by Titulo"),
              QStringList({"p1"}));
    EXPECT_EQ(Consulta("select distinctrow top 1 Titulo from Preguntas"), QStringList({"p1"}));
}

// Text inside quotes must pass both stages unchanged, even when it looks like a date, a wildcard,
// a bracketed name, a keyword or the start of a comment.
TEST_F(BaseSQLite, ValoresDificilesSeGuardanYSeEncuentranTalCual)
{
    Ejecuta("create table Versiones (Key text(50), Valor text(255))");
    // A new value must differ from the others by more than case: the lookups use "=" under NOCASEU
    // and expect exactly one row.
    const QStringList valores = {"It's",  "say \"hi\"", "C:\\temp\\nuevo", "a*b", "c?d",    "#1/2/2008#",
                                 "50%",   "x_y",        "[Desc]",          "Index", "Ñandú", "a & b",
                                 "where", "set x = 1",  "order by Desc",   "\\'",   "--",    "/*"};
    for (int i = 0; i < valores.size(); ++i) {
        QString lit = valores[i];
        lit.replace("'", "''");
        // The number goes in first and the text last, so a percent sign in the text cannot be
        // taken for a place mark by a later arg().
        Ejecuta(QString("insert into Versiones (Key, Valor) values ('k%1', '%2')").arg(i).arg(lit));
    }
    for (int i = 0; i < valores.size(); ++i) {
        QString lit = valores[i];
        lit.replace("'", "''");
        EXPECT_EQ(Consulta(QString("select Valor from Versiones where Valor = '%1'").arg(lit)), QStringList({valores[i]}))
            << valores[i].toStdString();
        EXPECT_EQ(Uno(QString("select Key from Versiones where Valor = '%1'").arg(lit)), QString("k%1").arg(i));
        // Double-quoted literals mean the same text.
        QString dob = valores[i];
        // Inside double quotes it is the double quote that gets doubled, so here It's stays as it
        // is and say "hi" becomes "say ""hi""".
        dob.replace("\"", "\"\"");
        EXPECT_EQ(Uno(QString("select Key from Versiones where Valor = \"%1\"").arg(dob)), QString("k%1").arg(i))
            << valores[i].toStdString();
    }
    // An update whose head holds the values keeps them too.
    Ejecuta("update Versiones set Valor = 'Desc where Index' where Key = 'k0'");
    // The literal holds "where" and two column names ahead of the real WHERE, so a search that did
    // not skip quoted text would cut the statement in the wrong place.
    EXPECT_EQ(Uno("select Valor from Versiones where Key = 'k0'"), "Desc where Index");
}

TEST_F(BaseSQLite, LikeConLiteralesAnadidosEscapaPorcentaje)
{
    Ejecuta("create table T (a text(50))");
    for (const char* v : {"50%", "500", "x_1", "xa1", "C:\\dir"})
        Ejecuta(QString("insert into T (a) values ('%1')").arg(v));
    // "%" is plain text in the dialect and "*" the wildcard, so '0%*' must match "50%" and not
    // "500".
    EXPECT_EQ(Consulta("select a from T where a like '5' & '0%*'"), QStringList({"50%"}));
    // "_" stands for itself and "?" for one character, so "xa1" does not match.
    EXPECT_EQ(Consulta("select a from T where a like 'x' & '_?'"), QStringList({"x_1"}));
    EXPECT_EQ(Consulta("select a from T where a like 'C:\\*'"), QStringList({"C:\\dir"}));
    // Joined patterns carry ESCAPE, so the backslash has to be escaped too; otherwise it would
    // turn the "%" after it into a plain sign and "C:\dir" would not be found.
    EXPECT_EQ(Consulta("select a from T where a like 'C:\\' & '*'"), QStringList({"C:\\dir"}));
}

// The cases fix the dialect's own rules: yes/no results are -1 and 0, "&" skips a Null unless both
// sides are Null, IIf takes a Null condition as false, and InStr ignores case and counts from the
// start of the text even when the search starts later (6, not 3).
TEST_F(BaseSQLite, FuncionesDelDialecto)
{
    // Fixes the time before the first query, so Now() and Date() have known results.
    Reloj::Fija(QDateTime(QDate(2010, 5, 4), QTime(13, 14, 15)));
    // CLng(2.5) gives 2 and CLng(3.5) gives 4 because halves go to the even number, while
    // Int(-2.5) goes down to -3. DateDiff counts the boundaries crossed, not the time elapsed:
    // 10:59 to 11:00 is one hour, and December 31 to January 1 is one year. Weeks start on Sunday,
    // so in 2010 week 1 is just Friday 1 and Saturday 2 January, and Sunday the 3rd opens week 2.
    struct {
        const char* expr;
        // The result as SQLite turns it into text. Text made by CStr, Format or "&" has a decimal
        // comma ("2,5"), while a number returned as such has a point ("1.25").
        const char* esperado;
    } casos[] = {
        {"IIf(1 > 2, 'a', 'b')", "b"},
        {"IIf(Null, 'a', 'b')", "b"},
        {"Nz(Null, 'x')", "x"},
        {"Nz(Null)", ""},
        {"Nz(3, 4)", "3"},
        {"IsNull(Null)", "-1"},
        {"IsNull('')", "0"},
        {"Len('Ñandú')", "5"},
        {"Len(Null)", "<null>"},
        {"Mid('abcdef', 2, 3)", "bcd"},
        {"Mid('abcdef', 4)", "def"},
        {"Left('abcdef', 2)", "ab"},
        {"Right('abcdef', 2)", "ef"},
        {"InStr('abcABC', 'C')", "3"},
        {"InStr(4, 'abcABC', 'c')", "6"},
        {"InStr('abc', 'z')", "0"},
        {"LCase('ÁBC')", "ábc"},
        {"UCase('ñu')", "ÑU"},
        {"Trim('  a  ')", "a"},
        {"LTrim('  a ')", "a "},
        {"RTrim(' a  ')", " a"},
        {"Val('12.5abc')", "12.5"},
        {"Val('x')", "0"},
        {"CLng(2.5)", "2"},
        {"CLng(3.5)", "4"},
        {"CInt('7')", "7"},
        {"CDbl('1,25')", "1.25"},
        {"CStr(1.5)", "1,5"},
        {"2.5 & ''", "2,5"},
        {"CStr(12)", "12"},
        {"Int(-2.5)", "-3"},
        {"Abs(-3)", "3"},
        {"Sgn(-7)", "-1"},
        {"Str(5)", " 5"},
        {"Asc('A')", "65"},
        {"Chr(241)", "ñ"},
        {"Replace('a-b-c', '-', '+')", "a+b+c"},
        {"'x' & Null & 'y'", "xy"},
        {"Null & Null", "<null>"},
        {"1 & 2", "12"},
        {"Now()", "2010-05-04 13:14:15"},
        {"Date()", "2010-05-04 00:00:00"},
        {"Year(Now())", "2010"},
        {"Minute(Now())", "14"},
        {"Second(Now())", "15"},
        {"DateDiff('yyyy', #12/31/2009#, #1/1/2010#)", "1"},
        {"DateDiff('h', #1/1/2010 10:59:00#, #1/1/2010 11:00:00#)", "1"},
        {"Format(3.14159, '0.00')", "3,14"},
        {"DatePart('q', #8/15/2010#)", "3"},
        {"DatePart('w', #5/2/2010#)", "1"},
        {"DatePart('ww', #1/3/2010#)", "2"},
        {"IsNumeric('12')", "-1"},
        {"IsNumeric('x')", "0"},
        {"Not IsNull(Null)", "0"},
        {"Round(2.5)", "2"},
        {"Round(2.345, 2)", "2.34"},
    };
    // EXPECT lets the loop go on after a failure, so the expression is added to the message to
    // tell the cases apart.
    for (const auto& c : casos)
        EXPECT_EQ(Uno(QString("select %1").arg(QString::fromUtf8(c.expr))), QString::fromUtf8(c.esperado)) << c.expr;
}

// Positions in Mid start at 1, so 0 is an error. It has to come back as SQLITE_ERROR with a
// message, the way any failing statement does.
TEST_F(BaseSQLite, ErrorDeFuncionLlegaComoErrorDeLaSentencia)
{
    const QByteArray u = ParaSQLite("select Mid('abc', 0)").toUtf8();
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, u.constData(), nullptr, nullptr, &error), SQLITE_ERROR);
    EXPECT_NE(error, nullptr);
    sqlite3_free(error);
}

} // namespace

// The fast reading of a stored date gives what the general parser gives, and
// leaves to it every other form.
TEST(DialectoSQLite, FechaTextoMotorComoElParser)
{
    // Covers a leap day, the day that stands for a time alone, both separators (" " and "T") and a
    // day with no time.
    for (const char* t : {"2003-09-01 00:00:00", "2004-02-29 23:59:59", "1899-12-30 00:00:00", "2026-12-15T03:32:10",
                          "2004-03-05"}) {
        const QString s = QString::fromLatin1(t);
        QDateTime esperada = QDateTime::fromString(s, Qt::ISODate);
        // Gives a day without a time its expected value, midnight, if the general parser does not
        // accept it as a date and time.
        if (!esperada.isValid())
            esperada = QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        // Checks the sample itself, so that two invalid dates cannot pass as a match.
        ASSERT_TRUE(esperada.isValid()) << t;
        EXPECT_EQ(FechaTextoMotor(t, int(std::strlen(t))), esperada) << t;
    }
    // Mixes impossible values (February 29 in 2003, minute 61) with forms that Qt does read, such
    // as a fraction of a second or a "Z", which means UTC and not local time. The fast reader must
    // refuse both kinds rather than return a date that is slightly wrong.
    for (const char* t : {"2003-02-29 00:00:00", "2003-09-01 24:00:00", "2003-09-01 10:61:00", "2003-09-01 00:00:00.5",
                          "2003-09-01 00:00:00Z", "2003/09/01 00:00:00", "2003-9-1", "abcd-ef-gh", "", "2003-09-01 0a:00:00",
                          "20030901", "2003-09-01x00:00:00"})
        EXPECT_FALSE(FechaTextoMotor(t, int(std::strlen(t))).isValid()) << t;
}
