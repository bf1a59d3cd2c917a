// Column table of a recordset and the column and index definitions.
#include "data/cField.h"
#include "data/cIndex.h"
#include "data/cParser.h"
#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

namespace {

// Makes n separate field objects, so a test can tell by pointer which column a search returned.
std::vector<std::shared_ptr<cField>> Campos(int n)
{
    std::vector<std::shared_ptr<cField>> v;
    for (int i = 0; i < n; ++i) {
        v.push_back(std::make_shared<cField>());
        v.back()->Init(nullptr, QString::number(i));
    }
    return v;
}

// Builds a fresh parser for one back end. Kind 2 (MySQL) gets the column names Id and Descrip; the
// rest get Index and [Desc]. Kinds outside 0 to 3 are accepted here on purpose, because the error
// tests need them.
cParser Opciones(int kind)
{
    cParser p;
    p.DatasourceType = kind;
    p.IndexField = kind == 2 ? QStringLiteral("Id") : QStringLiteral("Index");
    p.DescField = kind == 2 ? QStringLiteral("Descrip") : QStringLiteral("[Desc]");
    p.RenameDescField = true;
    return p;
}

// One query, the column names the engine would report for it, and the two lists expected from
// ProcessQuery. The three lists have the same length.
struct CasoColumnas {
    const char* sql;
    QStringList nombresMotor;
    QStringList calificadores;
    QStringList nombres;
};

// GoogleTest finds this by its argument type and shows the query of a failing case instead of raw
// bytes.
void PrintTo(const CasoColumnas& c, std::ostream* os) { *os << c.sql; }

class TablaDeColumnas : public ::testing::TestWithParam<CasoColumnas> {};

TEST_P(TablaDeColumnas, CalificadorYNombreDeCadaColumna)
{
    const CasoColumnas& c = GetParam();
    cParser p = Opciones(0);
    // One field per engine name, which keeps positions in the field list and the name list in
    // step.
    p.ProcessQuery(QString::fromUtf8(c.sql), c.nombresMotor, Campos(c.nombresMotor.size()));
    EXPECT_EQ(p.FieldCount(), c.nombresMotor.size());
    EXPECT_EQ(p.Calificadores(), c.calificadores);
    EXPECT_EQ(p.Nombres(), c.nombres);
}

// The rows cover an alias that keeps the qualifier before it, a comma inside quotes, distinct, a
// star over two tables, a bare table name, dotted engine names and commas inside a function call.
// In "Mid(Nombre, 1, 2) as Ini, [Desc]" the commas between parentheses do not split, so there are
// two columns, ini and desc, and the brackets are gone.
INSTANTIATE_TEST_SUITE_P(
    Consultas, TablaDeColumnas,
    ::testing::Values(
        CasoColumnas{"select P.Titulo, count(*) as Total from Preguntas P group by P.Titulo",
                     {"Titulo", "Total"}, {"p", "p"}, {"titulo", "total"}},
        CasoColumnas{"select 'a,b', Nombre from T", {"'a,b'", "Nombre"}, {"", ""}, {"'a,b'", "nombre"}},
        CasoColumnas{"select distinct Nombre, T.Cod from T", {"Nombre", "Cod"}, {"", "t"}, {"nombre", "cod"}},
        CasoColumnas{"select * from Preguntas, Tests where Preguntas.Test = Tests.Index;",
                     {"Index", "Titulo", "Index", "Nombre"}, {"preguntas", "preguntas", "tests", "tests"},
                     {"index", "titulo", "index", "nombre"}},
        CasoColumnas{"Preguntas", {"Index", "Titulo"}, {"preguntas", "preguntas"}, {"index", "titulo"}},
        CasoColumnas{"select * from T", {"A.x", "y"}, {"a", "a"}, {"x", "y"}},
        CasoColumnas{"select Mid(Nombre, 1, 2) as Ini, [Desc] from T", {"Ini", "Desc"}, {"", ""}, {"ini", "desc"}}));

TEST(BuscaColumna, PorNombrePosicionYCalificador)
{
    cParser p = Opciones(2);
    auto campos = Campos(4);
    // Id occurs twice, at positions 0 and 2, so the searches below depend on the qualifier or on
    // the order.
    p.ProcessQuery(QStringLiteral("select P.Id, P.Descrip, T.Id, T.Nombre from Preguntas P, Tests T"),
                   {QStringLiteral("Id"), QStringLiteral("Descrip"), QStringLiteral("Id"), QStringLiteral("Nombre")}, campos);
    // Index is renamed to Id, and without a qualifier the first of the two Id columns is returned.
    EXPECT_EQ(p.FieldByName(QStringLiteral("Index")), campos[0]);
    EXPECT_EQ(p.FieldByName(QStringLiteral("Desc")), campos[1]);
    EXPECT_EQ(p.FieldByName(QStringLiteral("[Desc]")), campos[1]);
    // The qualifier skips P.Id and reaches the second Id; case does not matter in either half.
    EXPECT_EQ(p.FieldByName(QStringLiteral("t.index")), campos[2]);
    // Position text counts from 0, so "3" is the last of four columns and "4" below is out of
    // range.
    EXPECT_EQ(p.FieldByName(QStringLiteral("3")), campos[3]);
    EXPECT_EQ(p.FieldByName(QStringLiteral("NOMBRE")), campos[3]);
    // Nombre exists, but under t, and a wrong qualifier is not ignored.
    EXPECT_EQ(p.FieldByName(QStringLiteral("x.Nombre")), nullptr);
    EXPECT_EQ(p.FieldByName(QStringLiteral("Otra")), nullptr);
    EXPECT_EQ(p.FieldByName(QStringLiteral("4")), nullptr);
    EXPECT_EQ(p.Field(0), nullptr);
    // ProcessQuery wrote its IndexField into the field objects that this test still holds.
    EXPECT_EQ(campos[0]->IndexField, QStringLiteral("Id"));

    // Here DescField is "[Desc]" with brackets, and the search must still find the column stored
    // as desc.
    cParser a = Opciones(0);
    auto otros = Campos(2);
    a.ProcessQuery(QStringLiteral("select * from T"), {QStringLiteral("Index"), QStringLiteral("Desc")}, otros);
    EXPECT_EQ(a.FieldByName(QStringLiteral("Desc")), otros[1]);
    EXPECT_EQ(a.FieldByName(QStringLiteral("index")), otros[0]);
}

// A field on its own, outside any table or recordset. tam matters for type 10 alone, and autoInc
// for type 4.
cField Columna(const char* nombre, int tipo, int tam = 0, bool autoInc = false)
{
    cField f;
    f.SetName(QString::fromUtf8(nombre));
    f.sType = tipo;
    f.Size = tam;
    f.AutoIncrement = autoInc;
    return f;
}

// A type with its size and the full definition expected in the three spellings.
struct CasoDefinicion {
    int tipo;
    int tam;
    bool autoInc;
    const char* access;
    const char* tsql;
    const char* mysql;
};

void PrintTo(const CasoDefinicion& c, std::ostream* os) { *os << c.tipo << ' ' << c.access; }

class DefinicionDeColumna : public ::testing::TestWithParam<CasoDefinicion> {};

// Kind 3 is checked against the same text as kind 0, because both Access kinds share one spelling.
TEST_P(DefinicionDeColumna, EnElDialectoDeCadaOrigen)
{
    const CasoDefinicion& c = GetParam();
    const cField f = Columna("Col", c.tipo, c.tam, c.autoInc);
    EXPECT_EQ(Opciones(0).BuildFieldDef(f), QString::fromUtf8(c.access));
    EXPECT_EQ(Opciones(3).BuildFieldDef(f), QString::fromUtf8(c.access));
    EXPECT_EQ(Opciones(1).BuildFieldDef(f), QString::fromUtf8(c.tsql));
    EXPECT_EQ(Opciones(2).BuildFieldDef(f), QString::fromUtf8(c.mysql));
}

// There is a row for every type code that BuildFieldDef accepts, and type 4 has a second one with
// autoInc set. Codes 6 and 21 must give the same text. A new type code needs its row here.
INSTANTIATE_TEST_SUITE_P(
    Tipos, DefinicionDeColumna,
    ::testing::Values(
        CasoDefinicion{1, 0, false, "[Col] bit", "[Col] bit", "`Col` tinyint(1)"},
        CasoDefinicion{2, 0, false, "[Col] byte", "[Col] tinyint", "`Col` tinyint(3) unsigned"},
        CasoDefinicion{3, 0, false, "[Col] short", "[Col] smallint", "`Col` smallint(5)"},
        CasoDefinicion{4, 0, false, "[Col] long", "[Col] int", "`Col` int(10)"},
        CasoDefinicion{4, 0, true, "[Col] counter", "[Col] int identity", "`Col` int(10) unsigned auto_increment"},
        CasoDefinicion{5, 0, false, "[Col] currency", "[Col] money", "`Col` decimal(19,4)"},
        CasoDefinicion{6, 0, false, "[Col] single", "[Col] real", "`Col` float"},
        CasoDefinicion{21, 0, false, "[Col] single", "[Col] real", "`Col` float"},
        CasoDefinicion{7, 0, false, "[Col] double", "[Col] float", "`Col` double"},
        CasoDefinicion{8, 0, false, "[Col] datetime", "[Col] datetime", "`Col` datetime"},
        CasoDefinicion{9, 0, false, "[Col] binary", "[Col] varbinary(max)", "`Col` blob"},
        CasoDefinicion{10, 50, false, "[Col] text(50)", "[Col] nvarchar(50)", "`Col` char(50)"},
        CasoDefinicion{12, 0, false, "[Col] longtext", "[Col] nvarchar(max)", "`Col` text"},
        CasoDefinicion{22, 0, false, "[Col] datetime", "[Col] time", "`Col` time"}));

TEST(DefinicionDeColumna, NombresYaEntreCorchetesYTiposQueNoExisten)
{
    EXPECT_EQ(Opciones(0).BuildFieldDef(Columna("[Desc]", 10, 20)), QStringLiteral("[Desc] text(20)"));
    // A bracketed name goes through unchanged even on MySQL, where a plain name gets backticks, as
    // the next line shows.
    EXPECT_EQ(Opciones(2).BuildFieldDef(Columna("[Desc]", 10, 20)), QStringLiteral("[Desc] char(20)"));
    EXPECT_EQ(Opciones(2).BuildFieldDef(Columna("Descrip", 12)), QStringLiteral("`Descrip` text"));
    // Reserved words of the server are valid column names between brackets.
    EXPECT_EQ(Opciones(1).BuildFieldDef(Columna("Key", 10, 10)), QStringLiteral("[Key] nvarchar(10)"));
    EXPECT_EQ(Opciones(1).BuildFieldDef(Columna("[Desc]", 12)), QStringLiteral("[Desc] nvarchar(max)"));
    // Codes in the gaps and at both ends of the accepted ones. They have to raise error 5 instead
    // of giving a definition without a type.
    for (int tipo : {0, -1, 11, 13, 20, 23}) {
        try {
            Opciones(0).BuildFieldDef(Columna("x", tipo));
            // FAIL leaves the test at once, so the codes after the first one that raises nothing
            // are not tried.
            FAIL() << tipo;
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), 5);
        }
    }
    // The nearest kinds outside the valid range, one above and one below.
    EXPECT_THROW(Opciones(4).BuildFieldDef(Columna("x", 10, 5)), ErrorEjecucion);
    EXPECT_THROW(Opciones(-1).BuildIndexDef(cIndex{}), ErrorEjecucion);
}

TEST(DefinicionDeIndice, ClavePrimariaYClaveSimple)
{
    cIndex i{QStringLiteral("PrimaryKey"), QStringLiteral("Id"), true};
    EXPECT_EQ(Opciones(2).BuildIndexDef(i), QStringLiteral("constraint PrimaryKey primary key (Id)"));
    // The same index is changed into a simple one over two columns. Fields is copied as a single
    // text, comma included.
    i.Primary = false;
    i.Name = QStringLiteral("PorNombre");
    i.Fields = QStringLiteral("Nombre,Cod");
    EXPECT_EQ(Opciones(2).BuildIndexDef(i), QStringLiteral("key PorNombre (Nombre,Cod)"));
    EXPECT_EQ(Opciones(0).BuildIndexDef(i), QStringLiteral("constraint PorNombre (Nombre,Cod)"));
}

} // namespace

#include "data/cDatabase.h"
#include "data/cTableDef.h"

namespace {

// Builds the same small table for any back end and returns its creation statements. The caller
// writes "Index" both as column and as key; the expected texts show it coming out as Id on kind 2.
QStringList CreaTemas(int kind, bool sqlite = false)
{
    cDatabase db;
    db.DatasourceType(kind);
    auto td = db.CreateTableDef(QStringLiteral("Temas"));
    td->AddField(QStringLiteral("Index"), 4, 0, true);
    td->AddField(QStringLiteral("Nombre"), 10, 50, false);
    td->AddIndex(QStringLiteral("PrimaryKey"), QStringLiteral("Index"), true);
    return InstruccionesCreaTabla(*td, sqlite);
}

TEST(CrearTabla, InstruccionesDeCadaOrigen)
{
    // Access takes two statements, with the primary key added as an index after the table exists.
    EXPECT_EQ(CreaTemas(0), (QStringList{QStringLiteral("create table Temas ([Index] counter, [Nombre] text(50));"),
                                         QStringLiteral("create index PrimaryKey on Temas ([Index]) with primary;")}));
    // One statement here: MySQL demands that an auto_increment column be a key, so the key has to
    // be part of the table's creation.
    EXPECT_EQ(CreaTemas(2), QStringList{QStringLiteral("create table Temas (`Id` int(10) unsigned auto_increment, "
                                                       "`Nombre` char(50), constraint PrimaryKey primary key (Id));")});
    // Valid T-SQL: the key becomes an identity column and a key constraint.
    EXPECT_EQ(CreaTemas(1), (QStringList{QStringLiteral("create table Temas ([Index] int identity, [Nombre] nvarchar(50));"),
                                         QStringLiteral("alter table Temas add constraint PrimaryKey primary key ([Index]);")}));
    // SQLite allows AUTOINCREMENT just on an INTEGER PRIMARY KEY column, so the key is declared in
    // the column and no second statement follows.
    EXPECT_EQ(CreaTemas(0, true),
              QStringList{QStringLiteral("create table Temas ([Index] INTEGER PRIMARY KEY AUTOINCREMENT, "
                                         "[Nombre] VARCHAR(50) COLLATE NOCASEU);")});
}

TEST(CrearTabla, ColumnaDescYTipoQueNoExiste)
{
    cDatabase access;
    auto td = access.CreateTableDef(QStringLiteral("T"));
    td->AddField(QStringLiteral("Desc"), 10, 30, false);
    // The same column name, Desc, comes out bracketed here and as Descrip on MySQL below.
    EXPECT_EQ(access.Parser().BuildFieldDef(*td->Fields.Item(QStringLiteral("Desc"))), QStringLiteral("[Desc] text(30)"));
    cDatabase mysql;
    mysql.DatasourceType(2);
    auto tm = mysql.CreateTableDef(QStringLiteral("T"));
    tm->AddField(QStringLiteral("Desc"), 10, 30, false);
    EXPECT_EQ(mysql.Parser().BuildFieldDef(*tm->Fields.Item(QStringLiteral("Desc"))), QStringLiteral("`Descrip` char(30)"));
    // AddField accepts the unknown type 11; the error comes later, when the statements are built,
    // and in the SQLite form too.
    td->AddField(QStringLiteral("Raro"), 11, 0, false);
    try {
        InstruccionesCreaTabla(*td, false);
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 5);
    }
    EXPECT_THROW(InstruccionesCreaTabla(*td, true), ErrorEjecucion);
    try {
        // Differs from the existing Desc in case alone and still counts as a duplicate, with error
        // 457.
        td->AddField(QStringLiteral("desc"), 10, 30, false);
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 457);
    }
    try {
        // Removing an index that is not there is an error, not a silent no-op.
        td->RemoveIndex(QStringLiteral("NoEsta"));
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 5);
    }
}

} // namespace
