// Search criteria evaluated in memory.
#include "data/Criterios.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/ErrorSintaxis.h"

#include <QDateTime>
#include <QHash>
#include <gtest/gtest.h>

namespace {

// The single row that all the criteria are evaluated on. The keys are in lower case because Cumple
// lowers each name before looking it up, and "[desc]" keeps its brackets because the reader passes
// them on.
const QHash<QString, QVariant>& Fila()
{
    static const QHash<QString, QVariant> f = {
        {QStringLiteral("nombre"), QStringLiteral("Luz and Sol")},
        {QStringLiteral("titulo"), QStringLiteral("O'Neil *50%* [x]")},
        {QStringLiteral("nota"), 7.5},
        {QStringLiteral("cuenta"), 12},
        {QStringLiteral("activo"), true},
        {QStringLiteral("fecha"), QDateTime(QDate(2008, 3, 7), QTime(9, 5))},
        {QStringLiteral("fechatexto"), QStringLiteral("2008-03-07 09:05:00")},
        {QStringLiteral("vacio"), QVariant()},
        {QStringLiteral("[desc]"), QStringLiteral("descripción")},
        {QStringLiteral("p.cod"), 3},
    };
    return f;
}

bool Cumple(const QString& criterio)
{
    const cCriterio c(criterio);
    return c.Cumple([](const QString& n) {
        const QString k = n.toLower();
        // An unknown column raises, so a case that names Nadie passes only if the evaluation stops
        // before reaching it.
        if (!Fila().contains(k)) throw ErrorEjecucion(3070, n);
        return Fila().value(k);
    });
}

struct Caso {
    const char* criterio;
    bool esperado;
};

// GoogleTest finds this by its name and argument type, and shows the criterion instead of the
// bytes of the structure.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.criterio; }

class Criterio : public ::testing::TestWithParam<Caso> {};

TEST_P(Criterio, SeEvaluaComoElMotor)
{
    // The cases hold letters such as Ñ and Ó, so the text must be read as UTF-8.
    EXPECT_EQ(Cumple(QString::fromUtf8(GetParam().criterio)), GetParam().esperado) << GetParam().criterio;
}

// Each case pairs a criterion with its result on the row of Fila. Some rest on details: '*[*]*'
// looks for a literal asterisk, which the title has, while '*[?]*' looks for a question mark,
// which it lacks. "Fecha < #03/07/2008#" is false because a literal without time is midnight and
// the row says 9:05.
INSTANTIATE_TEST_SUITE_P(
    Casos, Criterio,
    ::testing::Values(
        Caso{"Nombre = 'luz AND sol'", true}, Caso{"Nombre = \"Luz and Sol\"", true}, Caso{"Nombre <> 'x'", true},
        Caso{"Titulo = 'O''Neil *50%* [x]'", true}, Caso{"Titulo like 'o''neil*'", true},
        Caso{"Titulo like '*[*]*'", true}, Caso{"Titulo like '*[?]*'", false}, Caso{"Titulo like 'O?Neil*'", true},
        Caso{"Nombre like 'L*'", true}, Caso{"Nombre not like 'L*'", false}, Caso{"Cuenta like '1#'", true},
        Caso{"Nota > 7", true}, Caso{"Nota >= 7.5", true}, Caso{"Nota < 7.5", false}, Caso{"Nota <= -1", false},
        Caso{"Cuenta = 12 and Nota = 7.5", true}, Caso{"Cuenta = 1 or Nota = 7.5", true},
        Caso{"not (Cuenta = 12)", false}, Caso{"(Cuenta = 1 or Cuenta = 12) and not Activo = False", true},
        Caso{"Activo = True", true}, Caso{"Activo = -1", true}, Caso{"Activo", true}, Caso{"Activo = 0", false},
        Caso{"Fecha = #3/7/2008 9:05#", true}, Caso{"Fecha > #3/6/2008#", true}, Caso{"Fecha < #03/07/2008#", false},
        Caso{"FechaTexto = #3/7/2008 9:05:00#", true}, Caso{"Fecha = #3/7/2008 9:05:00 AM#", true},
        Caso{"Fecha < #3/7/2008 9:05 PM#", true}, Caso{"Fecha = #2008-03-07 09:05#", true},
        Caso{"Fecha > #3/7/08#", true}, Caso{"FechaTexto = #3/7/2008 9:05 am#", true},
        Caso{"Vacio = Null", false}, Caso{"Vacio is null", true}, Caso{"Vacio is not null", false},
        Caso{"Vacio = 'x' or Cuenta = 12", true}, Caso{"not Vacio = 'x'", false},
        Caso{"[Desc] = 'DESCRIPCIÓN'", true}, Caso{"[Desc] < 'e'", true}, Caso{"[Desc] > 'Dz'", false},
        Caso{"Nombre < 'Ñ'", true}, Caso{"[Desc] = 'descripcion'", false}, Caso{"'Ábaco' < 'b'", true},
        Caso{"'ña' < 'o'", true}, Caso{"'ña' > 'NZ'", true}, Caso{"P.Cod = 3", true}, Caso{"Cuenta = '12'", true},
        // Null in a chain of And or Or: only a term that decides counts, and
        // a term after it is never looked at.
        Caso{"Vacio = 'x' and Cuenta = 12", false}, Caso{"not (Vacio = 'x' and Cuenta = 1)", true},
        Caso{"not (Vacio = 'x' or Cuenta = 1)", false}, Caso{"not (Cuenta = 1 or Vacio = 'x' or Cuenta = 12)", false},
        Caso{"Cuenta = 1 or Vacio = 'x' or Cuenta = 12", true}, Caso{"Cuenta = 12 or Nadie = 1", true},
        Caso{"Cuenta = 1 and Nadie = 1", false}, Caso{"Cuenta = 12 and Activo and Nota > 7 or Nadie", true}));

// The texts break the reader in different places: an open quote, a missing operand, an open
// parenthesis, an open date, leftover text, and dates that are closed but impossible.
TEST(Criterio, TextoQueNoSePuedeLeer)
{
    for (const char* malo : {"Nombre = 'abierto", "Nota >", "(Nota = 1", "Fecha = #3/7/2008", "Nota = 1 1",
                             "Fecha = #2/30/2008#", "Fecha = #13:05 PM#", "Fecha = #hoy#"}) {
        try {
            // Building the criterion must be enough to raise; no row is evaluated.
            cCriterio c{QString::fromUtf8(malo)};
            FAIL() << malo;
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), 3077) << malo;
        }
    }
}

QString Repite(const QString& s, int n)
{
    QString r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// Checks that the reason closes the message and that the message stays short even for criteria of
// tens of thousands of characters, which holds only while the quoted text is cut.
void EsErrorDeSintaxis(const QString& criterio, const QString& motivo)
{
    try {
        cCriterio c{criterio};
        ADD_FAILURE() << criterio.left(40).toStdString();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 3077);
        EXPECT_TRUE(e.Descripcion().endsWith(motivo)) << e.Descripcion().left(300).toStdString();
        EXPECT_LT(e.Descripcion().size(), 400);
    }
}

TEST(Criterio, LimitesDeAnidamientoYLargo)
{
    const int n = cCriterio::MaximoAnidamiento;
    // Exactly 40 levels are still accepted; the same text with 41 is refused below.
    EXPECT_TRUE(Cumple(Repite("(", n) + "Cuenta = 12" + Repite(")", n)));
    // An even number of Nots cancels out, so the result is that of Activo itself.
    EXPECT_TRUE(Cumple(Repite("not ", n) + "Activo"));
    // The last minus belongs to the number: n - 1 signs over -7.5.
    EXPECT_TRUE(Cumple("Nota = " + Repite("- ", n) + "7.5"));
    const QString anidado = ErrorSintaxis::DemasiadoAnidado();
    EsErrorDeSintaxis(Repite("(", n + 1) + "Cuenta = 12" + Repite(")", n + 1), anidado);
    EsErrorDeSintaxis(Repite("not ", n + 1) + "Activo", anidado);
    // One sign more than in the other cases: the last of the 42 joins the number, which leaves 41
    // levels.
    EsErrorDeSintaxis("Nota = " + Repite("- ", n + 2) + "7.5", anidado);
    // 60000 characters are within the length limit, so it is the nesting that must be refused.
    EsErrorDeSintaxis(Repite("(", 60000), anidado);
    // Each "not (" spends two levels, one for the Not and one for the parenthesis, so the limit is
    // passed at the 21st Not.
    EsErrorDeSintaxis(Repite("not (", 5000) + "Activo" + Repite(")", 5000), anidado);

    // A long chain of conditions is read and evaluated at one level.
    const QString cadena = Repite("Cuenta = 1 or ", 4000) + "Cuenta = 12";
    // 4000 times 14 characters plus 11 make 56011, under the limit of 65536. A longer chain would
    // fail for its length and prove nothing about its depth.
    ASSERT_LE(cadena.size(), cCriterio::MaximoLargo);
    EXPECT_TRUE(Cumple(cadena));
    // Only the last term is false, so the result depends on having evaluated the whole chain.
    EXPECT_FALSE(Cumple(Repite("Activo and ", 4000) + "Cuenta = 1"));

    const QString largo = ErrorSintaxis::DemasiadoLargo(cCriterio::MaximoLargo);
    // 5000 repetitions make 70011 characters, over the limit.
    EsErrorDeSintaxis(Repite("Cuenta = 1 or ", 5000) + "Cuenta = 12", largo);
    // The limit applies to the whole text: the literal alone has exactly the maximum, and the
    // column, the operator and the quotes take it beyond.
    EsErrorDeSintaxis("Nombre = '" + Repite("x", cCriterio::MaximoLargo) + "'", largo);
}

// "Orx" and "Band" contain the letters of the two words but not the words themselves.
TEST(Criterio, VariasCondicionesInclusoDentroDeUnTexto)
{
    EXPECT_TRUE(VariasCondiciones(QStringLiteral("Nombre = 'Luz and Sol'")));
    EXPECT_TRUE(VariasCondiciones(QStringLiteral("a = 1 OR b = 2")));
    EXPECT_FALSE(VariasCondiciones(QStringLiteral("Grupo = Orx")));
    EXPECT_FALSE(VariasCondiciones(QStringLiteral("Band = 1")));
}

} // namespace
