/*
 * Checks the server rewrites by comparing whole output texts, so a lost blank or a changed letter
 * case fails as surely as a wrong value. The MySQL cases are pairs of input and expected text run
 * through one parameterised test. Separate tests cover the error for an impossible date, the
 * spelling of table names, which depends on the program's schema, and the SQL Server variant.
 */
#include "data/DialectoMySQL.h"
#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

namespace {

// Both texts are read as UTF-8 by the test body.
struct Caso {
    const char* entrada;
    const char* esperado;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Caso. A failing
// case then shows its SQL instead of the bytes of the struct.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.entrada; }

class TraduceMySQL : public ::testing::TestWithParam<Caso> {};

// Runs once for each Caso below, through the complete MySQL path: dates, clock, "&", yes/no and
// the quoting of Key.
TEST_P(TraduceMySQL, SiONoComoMenosUnoYCero)
{
    EXPECT_EQ(TraduceParaMySQL(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().esperado));
}

// Several cases guard limits between rules. In "C = (D = True)" the outer "=" assigns and the
// inner one compares, so only the inner becomes "<>". In "a & b + 1 = 'x1'" the second operand is
// the sum "b + 1" and ends at "=". In "x & from T" the word from ends an empty operand, which
// becomes null. "Date(F)" has an argument and stays, while the bare Date inside DateAdd becomes
// curdate().
INSTANTIATE_TEST_SUITE_P(
    Casos, TraduceMySQL,
    ::testing::Values(
        // Comparisons find any non-zero value.
        Caso{"select * from T where Activo = True;", "select * from T where Activo <> 0;"},
        Caso{"select * from T where Activo=true and B <> TRUE", "select * from T where Activo<>0 and B = 0"},
        Caso{"select * from T where True = Activo or Activo != True", "select * from T where 0 <> Activo or Activo = 0"},
        Caso{"select * from T where Activo = False or B <> False", "select * from T where Activo = 0 or B <> 0"},
        Caso{"select * from T where Activo is true and B is not false", "select * from T where Activo is true and B is not false"},
        // Values stored are -1 and 0.
        Caso{"insert into T (A, B) values (True, False);", "insert into T (A, B) values (-1, 0);"},
        Caso{"update T set A = True, B = False, C = (D = True) where E = True;",
             "update T set A = -1, B = 0, C = (D <> 0) where E <> 0;"},
        Caso{"select iif(A = True, 1, 2), True as V from T", "select iif(A <> 0, 1, 2), -1 as V from T"},
        // Literals, quoted names and qualified names are left alone.
        Caso{"select * from T where N = 'True' and M = 'a\\' = True' and `True` = 1 and T.True = 2",
             "select * from T where N = 'True' and M = 'a\\' = True' and `True` = 1 and T.True = 2"},
        Caso{"select * from T where N = \"x = True\"", "select * from T where N = \"x = True\""},
        Caso{"select Trueno, Falsete from T", "select Trueno, Falsete from T"},
        // The column Key is quoted; key words of index definitions are not.
        Caso{"select * from Versiones where Key = 'BD'", "select * from Versiones where `Key` = 'BD'"},
        Caso{"update Versiones set Mayor = 2 where v.Key='BD' and Key <> 'key'",
             "update Versiones set Mayor = 2 where v.`Key`='BD' and `Key` <> 'key'"},
        Caso{"alter table T add primary key (Id), add key Ix (Key)",
             "alter table T add primary key (Id), add key Ix (`Key`)"},
        Caso{"select Keyword, `Key` from T", "select Keyword, `Key` from T"},
        // Dates the parser left (a statement's head) become quoted texts;
        // two-digit years fall in 1930-2029.
        Caso{"insert into T (F, G) values (#3/7/08#, #12/31/30 9:05 PM#)",
             "insert into T (F, G) values ('2008-03-07 00:00:00', '1930-12-31 21:05:00')"},
        Caso{"select * from T where F = #2024/3/1#", "select * from T where F = '2024-03-01 00:00:00'"},
        Caso{"select * from T where N = '#1/1/08#'", "select * from T where N = '#1/1/08#'"},
        // The server's clock.
        Caso{"select Now, Now(), Date(), date, Time () from T where F < now",
             "select now(), now(), curdate(), curdate(), curtime() from T where F < now()"},
        Caso{"select T.Date, DateAdd('d', 1, Date) from T where Date(F) = 1",
             "select T.Date, DateAdd('d', 1, curdate()) from T where Date(F) = 1"},
        Caso{"create table T (F date, H time)", "create table T (F date, H time)"},
        // "&" joins texts, Null counting as empty.
        Caso{"select Nombre & ' ' & Apellidos as N from T",
             "select (case when coalesce(Nombre, ' ', Apellidos) is null then null else concat_ws('', Nombre, ' ', "
             "Apellidos) end) as N from T"},
        Caso{"select * from T where a & b + 1 = 'x1' and (c & d) <> '&'",
             "select * from T where (case when coalesce(a, b + 1) is null then null else concat_ws('', a, b + 1) end) "
             "= 'x1' and ((case when coalesce(c, d) is null then null else concat_ws('', c, d) end)) <> '&'"},
        Caso{"select f(a, b & c), x & from T",
             "select f(a, (case when coalesce(b, c) is null then null else concat_ws('', b, c) end)), "
             "(case when coalesce(x, null) is null then null else concat_ws('', x, null) end) from T"}));

// Neither 13 nor 45 can be a month, so the literal holds no date however its parts are ordered.
TEST(TraduceMySQL, FechaSinFechaEsError5)
{
    try {
        TraduceParaMySQL(QStringLiteral("insert into T (F) values (#13/45/2008#)"));
        // Reached only if nothing was thrown. FAIL records the failure and returns without
        // throwing, so the catch below cannot hide it.
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 5);
    }
}

TEST(TraduceMySQL, TablasComoEnElEsquema)
{
    // "alumnos" is respelled even in front of a ".", since only the word after the dot is skipped;
    // that is why "g.grupos" and "x.Alumnos" keep their form. The quoted usuarios, as name and as
    // text, stays too.
    EXPECT_EQ(TablasComoEnElEsquema(QStringLiteral(
                  "select alumnos.Nombre, g.grupos from alumnos inner join GRUPOSALUMNO g on g.Alumno = alumnos.Index "
                  "where `usuarios` = 'usuarios' and x.Alumnos = 1")),
              QStringLiteral("select Alumnos.Nombre, g.grupos from Alumnos inner join GruposAlumno g on g.Alumno = "
                             "Alumnos.Index where `usuarios` = 'usuarios' and x.Alumnos = 1"));
    // The underscore belongs to the word, so "mis_alumnos" is looked up whole and the table name
    // inside it is not found.
    EXPECT_EQ(TablasComoEnElEsquema(QStringLiteral("drop table mis_alumnos")), QStringLiteral("drop table mis_alumnos"));
    EXPECT_EQ(NombreTablaEsquema(QStringLiteral("preguntas")), QStringLiteral("Preguntas"));
    EXPECT_EQ(NombreTablaEsquema(QStringLiteral("otra")), QStringLiteral("otra"));
}

TEST(TraduceSQLServer, SiNoComoUnoYCero)
{
    // "[True]" is a bracketed name and stays. The "=" after it assigns, so the value becomes 1,
    // while the one after where compares and becomes "<> 0".
    EXPECT_EQ(TraduceParaSQLServer(QStringLiteral("update T set [True] = True, B = False where [Desc] = True")),
              QStringLiteral("update T set [True] = 1, B = 0 where [Desc] <> 0"));
    EXPECT_EQ(TraduceParaSQLServer(QStringLiteral("select * from T where A <> True and B = 'True'")),
              QStringLiteral("select * from T where A = 0 and B = 'True'"));
    // The missing seconds come out as 00, and a "T" stands where the MySQL form has a blank.
    EXPECT_EQ(TraduceParaSQLServer(QStringLiteral("select * from T where F > #3/7/08 9:05#")),
              QStringLiteral("select * from T where F > '2008-03-07T09:05:00'"));
}

} // namespace
