/*
 * Checks how cParser rewrites Access statements for the different back ends. Parser builds a
 * parser with the options of one engine, and most of the work is in the table kCasos, which feeds
 * ParseSQL and compares the whole resulting text, blanks included. The tests after it call
 * ParseDate, InStrWord and ParseFieldList directly, for edge cases that are easier to see without
 * a statement around them. No database is opened: the results depend on the options and the input
 * text alone.
 */
#include "data/cParser.h"
#include "data/ImprimeTextoPrueba.h"

#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

#include <ostream>


namespace {

enum class Origen { Access, SqlServer, MySql };

// Access and SQL Server differ here in DatasourceType alone. MySQL changes every option except
// RenameDescField: other column names, backslash escapes and its own date format.
cParser Parser(Origen m)
{
    cParser p;
    switch (m) {
    case Origen::Access:
    case Origen::SqlServer:
        p.IndexField = "Index";
        p.DescField = "[Desc]";
        p.RenameDescField = true;
        p.BackslashEscapes = false;
        // With format 1 a date stays between # signs as written; with format 2, used for MySQL, it
        // becomes quoted text with the year first.
        p.DateFormat = 1;
        p.DatasourceType = m == Origen::Access ? 0 : 1;
        break;
    case Origen::MySql:
        p.IndexField = "Id";
        p.DescField = "Descrip";
        p.RenameDescField = true;
        p.BackslashEscapes = true;
        p.DateFormat = 2;
        p.DatasourceType = 2;
        break;
    }
    return p;
}

// clausula is passed on to ParseSQL. It is true in the rows whose input is a bare condition and
// false in those with a complete statement.
struct Caso {
    const char* entrada;
    Origen motor;
    bool clausula;
    const char* esperado;
};

// Makes GoogleTest name a failing row by its input text.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.entrada; }

class ParseSQLTabla : public ::testing::TestWithParam<Caso> {};

TEST_P(ParseSQLTabla, Reescribe)
{
    const Caso& c = GetParam();
    cParser p = Parser(c.motor);
    EXPECT_EQ(p.ParseSQL(QString::fromUtf8(c.entrada), c.clausula), QString::fromUtf8(c.esperado));
}

// Backslashes are doubled once more by C++, so count them in pairs. On MySQL one backslash becomes
// two in a plain literal but four after LIKE, because the literal and the pattern each take away
// one level. Dates are read month first: #3/7/2008# is 2008-03-07. In "order by Desc desc" the
// first word is the column and the second the direction, while a desc after a comma is a column
// again. The rows with ñ and é check that accented letters count as part of a word.
const Caso kCasos[] = {
    // Renamed columns, wildcards, dates and the ORDER BY clause, which keeps its trailing blank.
    {"select Index, Desc from Tabla where Desc like 'A*' and Fecha > #3/7/2008# order by Desc", Origen::MySql, false,
     "select Id, Descrip from Tabla where Descrip like 'A%' and Fecha > '2008-03-07' order by Descrip "},
    {"select Index, Desc from Tabla where Desc like 'A*' and Fecha > #3/7/2008# order by Desc", Origen::Access, false,
     "select Index, [Desc] from Tabla where [Desc] like 'A%' and Fecha > #3/7/2008# order by [Desc] "},
    // Embedded quotes and backslashes.
    {"select * from T where Titulo = 'It''s'", Origen::MySql, false, "select * from T where Titulo = 'It\\'s'"},
    {"select * from T where Titulo = 'It''s'", Origen::Access, false, "select * from T where Titulo = 'It''s'"},
    {"select * from T where Ruta = 'C:\\temp'", Origen::MySql, false, "select * from T where Ruta = 'C:\\\\temp'"},
    {"select * from T where Ruta = 'C:\\temp'", Origen::Access, false, "select * from T where Ruta = 'C:\\temp'"},
    {"select * from T where Nombre = \"O'Neil\"", Origen::MySql, false, "select * from T where Nombre = 'O\\'Neil'"},
    {"select * from T where Nombre = \"O'Neil\"", Origen::Access, false, "select * from T where Nombre = 'O''Neil'"},
    {"select * from T where Dicho = \"say \"\"hi\"\"\"", Origen::Access, false, "select * from T where Dicho = 'say \"hi\"'"},
    {"select * from T where Dicho = \"say \"\"hi\"\"\"", Origen::MySql, false,
     "select * from T where Dicho = 'say \\\"hi\\\"'"},
    {"select * from T where Dicho = 'say \"hi\"'", Origen::MySql, false, "select * from T where Dicho = 'say \\\"hi\\\"'"},
    // Whole words only.
    {"Indexes = MyIndex and Index2 = 1 and Index_old = 2 or Index", Origen::MySql, true,
     "Indexes = MyIndex and Index2 = 1 and Index_old = 2 or Id"},
    {"Grupo in (select Grupo from G where Index)", Origen::MySql, true, "Grupo in (select Grupo from G where Id)"},
    {"ñIndex = 1 and Indexñ = 2 and Descé = 3", Origen::MySql, true, "ñIndex = 1 and Indexñ = 2 and Descé = 3"},
    // Head of a statement: names renamed outside literals only.
    {"insert into Tabla (Index, Desc) values (5, 'Desc')", Origen::Access, false,
     "insert into Tabla (Index, [Desc]) values (5, 'Desc')"},
    {"insert into Tabla (Index, Desc) values (5, 'Desc')", Origen::MySql, false,
     "insert into Tabla (Id, Descrip) values (5, 'Desc')"},
    {"insert into T (Desc) values ('where Desc is set')", Origen::Access, false,
     "insert into T ([Desc]) values ('where Desc is set')"},
    {"insert into T (Ruta, Fecha) values ('C:\\temp', #3/7/2008#)", Origen::MySql, false,
     "insert into T (Ruta, Fecha) values ('C:\\\\temp', '2008-03-07')"},
    {"insert into T (Nombre) values (\"O'Neil\")", Origen::Access, false, "insert into T (Nombre) values ('O''Neil')"},
    {"update Tabla set Desc = 'x' where Index = 3", Origen::MySql, false,
     "update Tabla set Descrip = 'x' where Id = 3"},
    // The LIKE flag covers only the first literal after the word.
    {"select * from Tabla where Titulo like 'x*' or Nota = '*'", Origen::Access, false,
     "select * from Tabla where Titulo like 'x%' or Nota = '*'"},
    {"Titulo like '?a*' and Nota = '?'", Origen::Access, true, "Titulo like '_a%' and Nota = '?'"},
    {"Unlike = '*'", Origen::Access, true, "Unlike = '*'"},
    // "%" and "_" of a pattern stand for themselves.
    {"Titulo like '*50%_?' and Nota = '%_'", Origen::Access, true, "Titulo like '%50[%][_]_' and Nota = '%_'"},
    {"Titulo like '*50%_?' and Nota = '%_'", Origen::MySql, true, "Titulo like '%50\\%\\__' and Nota = '%_'"},
    {"Ruta like 'C:\\*' and Otra = 'C:\\'", Origen::MySql, true, "Ruta like 'C:\\\\\\\\%' and Otra = 'C:\\\\'"},
    {"Ruta like 'C:\\*'", Origen::Access, true, "Ruta like 'C:\\%'"},
    // A wildcard between brackets stands for itself.
    {"T like '*[*]x[?][#][[]*' and N = '[*]'", Origen::Access, true, "T like '%[*]x[?][#][[]%' and N = '[*]'"},
    {"T like '*[*]x[?][#][[]*' and N = '[*]'", Origen::MySql, true, "T like '%*x?#[%' and N = '[*]'"},
    {"T like '[a-c]*'", Origen::MySql, true, "T like '[a-c]%'"},
    // One bracketed character stands for itself: kept for engines with
    // lists in their patterns, bare (escaped when a wildcard) on MySQL.
    {"N like '*[*][?][#][[][%][_]*'", Origen::Access, true, "N like '%[*][?][#][[][%][_]%'"},
    {"N like '*[*][?][#][[][%][_]*'", Origen::MySql, true, "N like '%*?#[\\%\\_%'"},
    {"N = '[*]'", Origen::MySql, true, "N = '[*]'"},
    // Sorting: "desc" after a name is the keyword.
    {"select * from T order by Desc desc, Index", Origen::MySql, false, "select * from T order by Descrip desc, Id "},
    {"select * from T where Desc > 'a' order by Titulo desc , desc", Origen::MySql, false,
     "select * from T where Descrip > 'a' order by Titulo desc , Descrip "},
    // ALTER TABLE ... DROP.
    {"alter table T drop column Index", Origen::MySql, false, "alter table T drop column Id "},
    {"alter table T drop index Index_x", Origen::MySql, false, "alter table T drop index Index_x "},
    {"alter table T drop   index   Index", Origen::MySql, false, "alter table T drop index Id "},
    {"drop table Index", Origen::MySql, false, "drop table Id"},
    // Dates.
    {"Fecha = #3/7/2008 9:05#", Origen::MySql, true, "Fecha = '2008-03-07 09:05:00'"},
    {"Fecha = #12/31/1999 23:59:58#", Origen::MySql, true, "Fecha = '1999-12-31 23:59:58'"},
    {"Fecha = #12/31/1999#", Origen::Access, true, "Fecha = #12/31/1999#"},
    {"Num # 3", Origen::MySql, true, "Num # 3"},
};

INSTANTIATE_TEST_SUITE_P(Casos, ParseSQLTabla, ::testing::ValuesIn(kCasos));

// Month, day, hour, minute and second are filled up to two digits, and blanks inside the date are
// dropped.
TEST(cParser, ParseDateRellenaCifras)
{
    cParser p = Parser(Origen::MySql);
    EXPECT_EQ(p.ParseDate("#1/2/2008#"), "'2008-01-02'");
    EXPECT_EQ(p.ParseDate("# 3 / 7 / 2008 #"), "'2008-03-07'");
    EXPECT_EQ(p.ParseDate("#3/7/2008 9:5:7#"), "'2008-03-07 09:05:07'");
}

// One or two digits are completed to a full year: up to 29 falls in 2000 and from 30 on in 1900,
// so 29 gives 2029 and 30 gives 1930.
TEST(cParser, ParseDateAñoDeDosCifras)
{
    cParser p = Parser(Origen::MySql);
    // The number of digits decides, not the value. " 08 " is trimmed to two digits and becomes
    // 2008, while "008" has three and stays the year 0008. A time without seconds gets ":00".
    const std::pair<const char*, const char*> casos[] = {
        {"#1/2/08#", "'2008-01-02'"},       {"#3/7/0#", "'2000-03-07'"},
        {"#3/7/29#", "'2029-03-07'"},       {"#3/7/30#", "'1930-03-07'"},
        {"#3/7/99 9:05#", "'1999-03-07 09:05:00'"},
        {"#3/7/ 08 #", "'2008-03-07'"},     {"#3/7/008#", "'0008-03-07'"},
    };
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(p.ParseDate(entrada), esperado) << entrada;
}

// The inputs have dashes in place of one or both slashes, or a time without a colon.
TEST(cParser, ParseDateMalFormadaFallaConError5)
{
    cParser p = Parser(Origen::MySql);
    for (const char* mala : {"#3-7-2008#", "#3/7-2008#", "#3/7/2008 905#"}) {
        try {
            p.ParseDate(mala);
            // ADD_FAILURE does not leave the test, so the remaining dates are still tried.
            ADD_FAILURE() << mala;
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), 5) << mala;
        }
    }
    // The error passes through ParseSQL to its caller; no partly rewritten statement comes back.
    EXPECT_THROW(p.ParseSQL("select * from T where F = #3-7-2008#", false), ErrorEjecucion);
    cParser a = Parser(Origen::Access);
    // In the Access format the text is returned as it came, without looking at its parts, so the
    // same date raises nothing.
    EXPECT_EQ(a.ParseDate("#3-7-2008#"), "#3-7-2008#");
}

TEST(cParser, InStrWord)
{
    // "Orx" starts with the word but goes on, so it does not count, and 0 means absent.
    EXPECT_EQ(cParser::InStrWord(1, "Grupo = Orx", "or", 1), 0);
    EXPECT_EQ(cParser::InStrWord(1, "a and b", "and", 1), 3);
    // With Compare 0 upper and lower case are different.
    EXPECT_EQ(cParser::InStrWord(1, "a AND b", "and", 0), 0);
    // The "and" inside "band" is passed over and the search goes on to the whole word at 6.
    EXPECT_EQ(cParser::InStrWord(1, "band and", "and", 1), 6);
    // The search starts at 4, but the result still counts from the start of the text.
    EXPECT_EQ(cParser::InStrWord(4, "and and", "and", 1), 5);
    // An underscore is part of a word, so "x_and" holds no whole "and".
    EXPECT_EQ(cParser::InStrWord(1, "x_and and", "and", 1), 7);
    // Both ends of the text serve as word limits.
    EXPECT_EQ(cParser::InStrWord(1, "and", "and", 1), 1);
}

// Unlike ParseSQL, which leaves Index bare for Access, a field list puts it between brackets there
// and on SQL Server. MySQL gets Id without brackets, and Indexado stays whole because just whole
// words are replaced.
TEST(cParser, ParseFieldList)
{
    EXPECT_EQ(Parser(Origen::Access).ParseFieldList("Index, Nombre"), "[Index], Nombre");
    EXPECT_EQ(Parser(Origen::SqlServer).ParseFieldList("Creador, Index"), "Creador, [Index]");
    EXPECT_EQ(Parser(Origen::MySql).ParseFieldList("Index, Indexado"), "Id, Indexado");
}

// Switching the option off leaves Desc alone in the head, the condition and the ordering, while
// Index is still renamed to Id. The blank at the end comes from the ORDER BY part, as in the table
// above.
TEST(cParser, SinRenombrarDescSeCopiaTalCual)
{
    cParser p = Parser(Origen::MySql);
    p.RenameDescField = false;
    EXPECT_EQ(p.ParseSQL("select Desc from T where Desc = 1 order by Desc desc, Index", false),
              "select Desc from T where Desc = 1 order by Desc desc, Id ");
}

} // namespace
