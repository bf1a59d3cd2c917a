#include "data/cParser.h"
#include "data/ImprimeTextoPrueba.h"

#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

#include <ostream>


namespace {

enum class Motor { Access, SqlServer, MySql };

cParser Parser(Motor m)
{
    cParser p;
    switch (m) {
    case Motor::Access:
    case Motor::SqlServer:
        p.IndexField = "Index";
        p.DescField = "[Desc]";
        p.RenameDescField = true;
        p.BackslashEscapes = false;
        p.DateFormat = 1;
        p.DatasourceType = m == Motor::Access ? 0 : 1;
        break;
    case Motor::MySql:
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

struct Caso {
    const char* entrada;
    Motor motor;
    bool clausula;
    const char* esperado;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.entrada; }

class ParseSQLTabla : public ::testing::TestWithParam<Caso> {};

TEST_P(ParseSQLTabla, Reescribe)
{
    const Caso& c = GetParam();
    cParser p = Parser(c.motor);
    EXPECT_EQ(p.ParseSQL(QString::fromUtf8(c.entrada), c.clausula), QString::fromUtf8(c.esperado));
}

const Caso kCasos[] = {
    // Renamed columns, wildcards, dates and the ORDER BY clause, which keeps its trailing blank.
    {"select Index, Desc from Tabla where Desc like 'A*' and Fecha > #3/7/2008# order by Desc", Motor::MySql, false,
     "select Id, Descrip from Tabla where Descrip like 'A%' and Fecha > '2008-03-07' order by Descrip "},
    {"select Index, Desc from Tabla where Desc like 'A*' and Fecha > #3/7/2008# order by Desc", Motor::Access, false,
     "select Index, [Desc] from Tabla where [Desc] like 'A%' and Fecha > #3/7/2008# order by [Desc] "},
    // Embedded quotes and backslashes.
    {"select * from T where Titulo = 'It''s'", Motor::MySql, false, "select * from T where Titulo = 'It\\'s'"},
    {"select * from T where Titulo = 'It''s'", Motor::Access, false, "select * from T where Titulo = 'It''s'"},
    {"select * from T where Ruta = 'C:\\temp'", Motor::MySql, false, "select * from T where Ruta = 'C:\\\\temp'"},
    {"select * from T where Ruta = 'C:\\temp'", Motor::Access, false, "select * from T where Ruta = 'C:\\temp'"},
    {"select * from T where Nombre = \"O'Neil\"", Motor::MySql, false, "select * from T where Nombre = 'O\\'Neil'"},
    {"select * from T where Nombre = \"O'Neil\"", Motor::Access, false, "select * from T where Nombre = 'O''Neil'"},
    {"select * from T where Dicho = \"say \"\"hi\"\"\"", Motor::Access, false, "select * from T where Dicho = 'say \"hi\"'"},
    {"select * from T where Dicho = \"say \"\"hi\"\"\"", Motor::MySql, false,
     "select * from T where Dicho = 'say \\\"hi\\\"'"},
    {"select * from T where Dicho = 'say \"hi\"'", Motor::MySql, false, "select * from T where Dicho = 'say \\\"hi\\\"'"},
    // Whole words only.
    {"Indexes = MyIndex and Index2 = 1 and Index_old = 2 or Index", Motor::MySql, true,
     "Indexes = MyIndex and Index2 = 1 and Index_old = 2 or Id"},
    {"Grupo in (select Grupo from G where Index)", Motor::MySql, true, "Grupo in (select Grupo from G where Id)"},
    {"ñIndex = 1 and Indexñ = 2 and Descé = 3", Motor::MySql, true, "ñIndex = 1 and Indexñ = 2 and Descé = 3"},
    // Head of a statement: names renamed outside literals only.
    {"insert into Tabla (Index, Desc) values (5, 'Desc')", Motor::Access, false,
     "insert into Tabla (Index, [Desc]) values (5, 'Desc')"},
    {"insert into Tabla (Index, Desc) values (5, 'Desc')", Motor::MySql, false,
     "insert into Tabla (Id, Descrip) values (5, 'Desc')"},
    {"insert into T (Desc) values ('where Desc is set')", Motor::Access, false,
     "insert into T ([Desc]) values ('where Desc is set')"},
    {"insert into T (Ruta, Fecha) values ('C:\\temp', #3/7/2008#)", Motor::MySql, false,
     "insert into T (Ruta, Fecha) values ('C:\\\\temp', '2008-03-07')"},
    {"insert into T (Nombre) values (\"O'Neil\")", Motor::Access, false, "insert into T (Nombre) values ('O''Neil')"},
    {"update Tabla set Desc = 'x' where Index = 3", Motor::MySql, false,
     "update Tabla set Descrip = 'x' where Id = 3"},
    // The LIKE flag covers only the first literal after the word.
    {"select * from Tabla where Titulo like 'x*' or Nota = '*'", Motor::Access, false,
     "select * from Tabla where Titulo like 'x%' or Nota = '*'"},
    {"Titulo like '?a*' and Nota = '?'", Motor::Access, true, "Titulo like '_a%' and Nota = '?'"},
    {"Unlike = '*'", Motor::Access, true, "Unlike = '*'"},
    // "%" and "_" of a pattern stand for themselves.
    {"Titulo like '*50%_?' and Nota = '%_'", Motor::Access, true, "Titulo like '%50[%][_]_' and Nota = '%_'"},
    {"Titulo like '*50%_?' and Nota = '%_'", Motor::MySql, true, "Titulo like '%50\\%\\__' and Nota = '%_'"},
    {"Ruta like 'C:\\*' and Otra = 'C:\\'", Motor::MySql, true, "Ruta like 'C:\\\\\\\\%' and Otra = 'C:\\\\'"},
    {"Ruta like 'C:\\*'", Motor::Access, true, "Ruta like 'C:\\%'"},
    // A wildcard between brackets stands for itself.
    {"T like '*[*]x[?][#][[]*' and N = '[*]'", Motor::Access, true, "T like '%[*]x[?][#][[]%' and N = '[*]'"},
    {"T like '*[*]x[?][#][[]*' and N = '[*]'", Motor::MySql, true, "T like '%*x?#[%' and N = '[*]'"},
    {"T like '[a-c]*'", Motor::MySql, true, "T like '[a-c]%'"},
    // One bracketed character stands for itself: kept for engines with
    // lists in their patterns, bare (escaped when a wildcard) on MySQL.
    {"N like '*[*][?][#][[][%][_]*'", Motor::Access, true, "N like '%[*][?][#][[][%][_]%'"},
    {"N like '*[*][?][#][[][%][_]*'", Motor::MySql, true, "N like '%*?#[\\%\\_%'"},
    {"N = '[*]'", Motor::MySql, true, "N = '[*]'"},
    // Sorting: "desc" after a name is the keyword.
    {"select * from T order by Desc desc, Index", Motor::MySql, false, "select * from T order by Descrip desc, Id "},
    {"select * from T where Desc > 'a' order by Titulo desc , desc", Motor::MySql, false,
     "select * from T where Descrip > 'a' order by Titulo desc , Descrip "},
    // ALTER TABLE ... DROP.
    {"alter table T drop column Index", Motor::MySql, false, "alter table T drop column Id "},
    {"alter table T drop index Index_x", Motor::MySql, false, "alter table T drop index Index_x "},
    {"alter table T drop   index   Index", Motor::MySql, false, "alter table T drop index Id "},
    {"drop table Index", Motor::MySql, false, "drop table Id"},
    // Dates.
    {"Fecha = #3/7/2008 9:05#", Motor::MySql, true, "Fecha = '2008-03-07 09:05:00'"},
    {"Fecha = #12/31/1999 23:59:58#", Motor::MySql, true, "Fecha = '1999-12-31 23:59:58'"},
    {"Fecha = #12/31/1999#", Motor::Access, true, "Fecha = #12/31/1999#"},
    {"Num # 3", Motor::MySql, true, "Num # 3"},
};

INSTANTIATE_TEST_SUITE_P(Casos, ParseSQLTabla, ::testing::ValuesIn(kCasos));

TEST(cParser, ParseDateRellenaCifras)
{
    cParser p = Parser(Motor::MySql);
    EXPECT_EQ(p.ParseDate("#1/2/2008#"), "'2008-01-02'");
    EXPECT_EQ(p.ParseDate("# 3 / 7 / 2008 #"), "'2008-03-07'");
    EXPECT_EQ(p.ParseDate("#3/7/2008 9:5:7#"), "'2008-03-07 09:05:07'");
}

TEST(cParser, ParseDateAñoDeDosCifras)
{
    cParser p = Parser(Motor::MySql);
    const std::pair<const char*, const char*> casos[] = {
        {"#1/2/08#", "'2008-01-02'"},       {"#3/7/0#", "'2000-03-07'"},
        {"#3/7/29#", "'2029-03-07'"},       {"#3/7/30#", "'1930-03-07'"},
        {"#3/7/99 9:05#", "'1999-03-07 09:05:00'"},
        {"#3/7/ 08 #", "'2008-03-07'"},     {"#3/7/008#", "'0008-03-07'"},
    };
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(p.ParseDate(entrada), esperado) << entrada;
}

TEST(cParser, ParseDateMalFormadaFallaConError5)
{
    cParser p = Parser(Motor::MySql);
    for (const char* mala : {"#3-7-2008#", "#3/7-2008#", "#3/7/2008 905#"}) {
        try {
            p.ParseDate(mala);
            ADD_FAILURE() << mala;
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), 5) << mala;
        }
    }
    EXPECT_THROW(p.ParseSQL("select * from T where F = #3-7-2008#", false), ErrorEjecucion);
    cParser a = Parser(Motor::Access);
    EXPECT_EQ(a.ParseDate("#3-7-2008#"), "#3-7-2008#");
}

TEST(cParser, InStrWord)
{
    EXPECT_EQ(cParser::InStrWord(1, "Grupo = Orx", "or", 1), 0);
    EXPECT_EQ(cParser::InStrWord(1, "a and b", "and", 1), 3);
    EXPECT_EQ(cParser::InStrWord(1, "a AND b", "and", 0), 0);
    EXPECT_EQ(cParser::InStrWord(1, "band and", "and", 1), 6);
    EXPECT_EQ(cParser::InStrWord(4, "and and", "and", 1), 5);
    EXPECT_EQ(cParser::InStrWord(1, "x_and and", "and", 1), 7);
    EXPECT_EQ(cParser::InStrWord(1, "and", "and", 1), 1);
}

TEST(cParser, ParseFieldList)
{
    EXPECT_EQ(Parser(Motor::Access).ParseFieldList("Index, Nombre"), "[Index], Nombre");
    EXPECT_EQ(Parser(Motor::SqlServer).ParseFieldList("Creador, Index"), "Creador, [Index]");
    EXPECT_EQ(Parser(Motor::MySql).ParseFieldList("Index, Indexado"), "Id, Indexado");
}

TEST(cParser, SinRenombrarDescSeCopiaTalCual)
{
    cParser p = Parser(Motor::MySql);
    p.RenameDescField = false;
    EXPECT_EQ(p.ParseSQL("select Desc from T where Desc = 1 order by Desc desc, Index", false),
              "select Desc from T where Desc = 1 order by Desc desc, Id ");
}

} // namespace
