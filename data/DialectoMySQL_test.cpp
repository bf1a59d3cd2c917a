#include "data/DialectoMySQL.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* entrada;
    const char* esperado;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.entrada; }

class TraduceMySQL : public ::testing::TestWithParam<Caso> {};

TEST_P(TraduceMySQL, SiONoComoMenosUnoYCero)
{
    EXPECT_EQ(TraduceParaMySQL(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().esperado));
}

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
        Caso{"select Trueno, Falsete from T", "select Trueno, Falsete from T"}));

TEST(TraduceSQLServer, SiNoComoUnoYCero)
{
    EXPECT_EQ(TraduceParaSQLServer(QStringLiteral("update T set [True] = True, B = False where [Desc] = True")),
              QStringLiteral("update T set [True] = 1, B = 0 where [Desc] <> 0"));
    EXPECT_EQ(TraduceParaSQLServer(QStringLiteral("select * from T where A <> True and B = 'True'")),
              QStringLiteral("select * from T where A = 0 and B = 'True'"));
}

} // namespace
