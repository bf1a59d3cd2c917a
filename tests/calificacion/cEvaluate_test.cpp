/*
 * Pins the exact texts the formula evaluator returns for arithmetic, comparisons, logic, variables
 * and bad operands, and how numbers are read and written. Many tests hand a table of formulas and
 * expected texts to a loop, after setting the variables those formulas name. Formula results are
 * compared as texts, so ".25" and "0.25" would count as different. The default formulas run in
 * steps for each case: variables first, then the grade, then the pass result. The long and deeply
 * nested formulas for the bounds are built by small string helpers near the end.
 */
#include "tests/calificacion/cEvaluate.h"

#include "runtime/ErrorEjecucion.h"
#include "runtime/ErrorSintaxis.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* formula;
    const char* resultado;
};

// EXPECT_EQ does not stop the test, so one wrong formula still lets the rest of the table run; the
// formula is streamed because both compared texts are only numbers.
void Comprueba(const cEvaluate& ev, std::initializer_list<Caso> casos)
{
    for (const Caso& c : casos)
        EXPECT_EQ(ev.Evaluar(QString::fromUtf8(c.formula)), QString::fromUtf8(c.resultado)) << c.formula;
}

// Each comparison yields 1 or 0 and so switches one half on and the other off. With 38 right, 2
// wrong and 4 allowed, the first half gives 1 * (10 - 5 * .5) = 7.5 and the second is multiplied
// by 0.
const char* const kNotaPredeterminada =
    "(NumIncorr <= MaxFallos) * (10 - 5 * (NumIncorr / MaxFallos)) + "
    "(NumIncorr > MaxFallos) * (5 * NumCorr / (NumPregs - MaxFallos))";
// "Y" splits the text before "<=" does, so the two comparisons need no parentheses.
const char* const kAptoPredeterminado = "NumIncorr <= MaxFallos Y Tiempo <= MaxTiempo";

} // namespace

TEST(cEvaluate, AritmeticaYPrecedencia)
{
    cEvaluate ev;
    // The decimal separator is the point: "2,5" reads as 2, hence 3 for "2,5 + 1". In "10 / 3 * 3"
    // the quotient is first cut to the text 3.33333333333333, which is why the product is not 10.
    Comprueba(ev, {
        {"", "0"},
        {"7", "7"},
        {"5.", "5"},
        {"2 + 3 * 4", "14"},
        {"10 - 4 + 3", "9"},
        {"2 * 3 + 4 * 5", "26"},
        {"(2 + 3) * 4", "20"},
        {"((1 + 2) * (3 + 4))", "21"},
        {"8 / 4 * 2", "4"},
        {"1 / 4", ".25"},
        {"0 - .5", "-.5"},
        {"1 / 3", ".333333333333333"},
        {"10 / 3 * 3", "9.99999999999999"},
        {"2 * -3", "-6"},
        {"-3", "-3"},
        {"2,5 + 1", "3"},
        {"( 5)", "5"},
        {"1E+20 * 10", "1E+21"},
        {"&H10 + 1", "17"},
    });
}

// What stored formulas rely on: each operator kind splits the text at its
// first occurrence, so a chain of one operator groups from the right, and a
// negative value a group leaves before a "-" changes the grouping.
TEST(cEvaluate, ConsecuenciasDeLasReglas)
{
    cEvaluate ev;
    // These values make the grouping visible. "a - b - c" is 100 - (5 - 2) = 97 from the right but
    // would be 93 from the left; "a / b / c" is 100 / (5 / 2) = 40 instead of 10.
    ev.Var("a", "100");
    ev.Var("b", "5");
    ev.Var("c", "2");
    // With 0 here "no NumCorr > 3" is (no 0) > 3, that is 1 > 3 = 0, while the form with
    // parentheses negates the comparison and gives 1.
    ev.Var("NumCorr", "0");
    Comprueba(ev, {
        // Precedence, loosest first: o, y, comparisons, +, -, *, /, no.
        {"0 y 1 o 1", "1"},
        {"1 o 0 y 0", "1"},
        {"1 = 1 y 0", "0"},
        {"1 + 1 = 2", "1"},
        {"2 + 3 * 4", "14"},
        {"2 * 3 - 4 / 2", "4"},
        {"12 / 2 * 3", "18"},
        // A chain of one operator groups from the right.
        {"10 - 4 - 3", "9"},
        {"10 - 2 - 3", "11"},
        {"8 / 4 / 2", "4"},
        {"a / b / c", "40"},
        {"a - b - c", "97"},
        {"a - b - c - 1", "96"},
        {"2 * 3 * 4", "24"},
        // "+" before "-", "*" before "/".
        {"10 - 4 + 3", "9"},
        {"a - b + c - 1", "96"},
        {"a / b * c", "40"},
        {"a / b - c", "18"},
        {"a - b * c - 1", "91"},
        // Comparisons in their fixed order, not by position.
        {"3 < 2 = 0", "1"},
        {"3 > 2 > 0", "1"},
        {"1 < 2 = 0", "0"},
        // A leading minus subtracts from an empty operand; after "*" or "/"
        // it stays inside the right operand.
        {"-3", "-3"},
        {"-3 - 5", "2"},
        {"-3 * 2 - 1", "-5"},
        {"2 * -3", "-6"},
        {"2 * -3 - 1", "-4"},
        {"10 - -3", "13"},
        {"8 / -2 / 2", "-8"},
        // A group's negative result before a "-".
        {"(0 - 3) - 5", "2"},
        {"(0 - 3) + 5", "2"},
        {"2 - (0 - 3)", "5"},
        {"5 / (0 - 2) / 2", "-5"},
        // "no" takes one operand.
        {"no NumCorr > 3", "0"},
        {"no (NumCorr > 3)", "1"},
        // Every intermediate result is a text of 15 significant digits.
        {"10 / 3 * 3", "9.99999999999999"},
    });
}

// Division by zero raises no error: a dividend other than zero gives 1000000 whatever its sign,
// and a zero or undefined one gives 0.
TEST(cEvaluate, DivisionPorCero)
{
    cEvaluate ev;
    // The negative dividend has to come from a variable, since a literal "-5 / 0" is split at the
    // minus first and divides a positive 5.
    ev.Var("x", "-5");
    Comprueba(ev, {
        {"5 / 0", "1000000"},
        {"x / 0", "1000000"},
        {"0 / 0", "0"},
        {"Nada / 0", "0"},
        // A leading minus subtracts what follows from 0: 0 - (5 / 0).
        {"-5 / 0", "-1000000"},
        {"0 - 5 / 0", "-1000000"},
    });
}

// Truth values are the texts "1" and "0", and an operand other than zero counts as true: "1 Y 2"
// is 1 and "no 7" is 0. Operator words match in either case.
TEST(cEvaluate, ComparacionesYLogica)
{
    cEvaluate ev;
    ev.Var("NumCorr", "0");
    Comprueba(ev, {
        {"3 > 2", "1"},
        {"3 < 2", "0"},
        {"2 <= 2", "1"},
        {"2 >= 3", "0"},
        {"2 <> 3", "1"},
        {"2 = 2", "1"},
        {"3 > 2 > 0", "1"},
        {"1 < 2 = 0", "0"},
        {"1 o 0", "1"},
        {"0 O 0", "0"},
        {"1 y 0", "0"},
        {"1 Y 2", "1"},
        {"0 y 1 o 1", "1"},
        {"0 o 1 y 0", "0"},
        {"1 o 0 y 0", "1"},
        {"NO 0", "1"},
        {"no 7", "0"},
        {"no NumCorr > 3", "0"},
        {"no (NumCorr > 3)", "1"},
        // As the formula keypad writes them, with a leading blank.
        {" NO (NumCorr > 3)", "1"},
        {"  no 0", "1"},
        {" NO NumCorr", "1"},
    });
}

// An unknown operand gives the empty text when it is the whole formula but counts as 0 inside an
// operation. An unclosed "(" empties the whole result, even after a complete group, whereas a
// stray ")" only spoils its own operand: in "1 + 2)" the "2)" counts as 0. "1 2" is no operand
// either, although LeeNumero reads such a text as 12.
TEST(cEvaluate, OperandosNoValidos)
{
    cEvaluate ev;
    Comprueba(ev, {
        {"Foo", ""},
        {"Foo + 1", "1"},
        {"(1 + 2", ""},
        {"(1 + 2) + (3", ""},
        {"2 + (1 + (3)", ""},
        // The group leaves an empty text in its place, which reads as 0.
        {"(5 )", "0"},
        {"(Foo)", "0"},
        {"1 + 2)", "1"},
        {"1 2", ""},
        {"abc * 3", "0"},
    });
}

TEST(cEvaluate, Variables)
{
    cEvaluate ev;
    EXPECT_EQ(ev.Var("NumCorr"), "");
    ev.Var("NUMCORR", "5");
    EXPECT_EQ(ev.Evaluar("numcorr * 2"), "10");
    // The same name in another case replaces the value, so the count below stays at 1.
    ev.Var("NumCorr", "6");
    EXPECT_EQ(ev.Var("numcorr"), "6");
    EXPECT_EQ(ev.NumVariables(), 1);
    // The value of a variable passes as it is stored.
    ev.Var("Texto", "007");
    // A formula that is just a variable returns the stored text without passing through a number,
    // so the leading zeros survive.
    EXPECT_EQ(ev.Evaluar("Texto"), "007");
    EXPECT_EQ(ev.Evaluar(" Texto "), "007");
    // Names are not trimmed.
    EXPECT_EQ(ev.Var(" numcorr"), "");
}

TEST(cEvaluate, CientoUnaVariablesNoCaben)
{
    cEvaluate ev;
    for (int i = 1; i <= 100; ++i)
        ev.Var(QStringLiteral("v%1").arg(i), QString::number(i));
    // The table is full by now, so this name is dropped silently and reads back as undefined.
    ev.Var("v101", "101");
    EXPECT_EQ(ev.NumVariables(), 100);
    EXPECT_EQ(ev.Var("v101"), "");
    EXPECT_EQ(ev.Evaluar("v100 + v1"), "101");
    // A full table still accepts new values for names it holds; the sum falls from 100 + 1 to 1 +
    // 1.
    ev.Var("v100", "1");
    EXPECT_EQ(ev.Evaluar("v100 + v1"), "2");
}

TEST(cEvaluate, EjemplosDeNota)
{
    struct {
        const char* formula;
        std::initializer_list<std::pair<const char*, const char*>> variables;
        const char* resultado;
    } casos[] = {
        {"NumCorr - NumIncorr / 3", {{"NumCorr", "30"}, {"NumIncorr", "10"}}, "26.6666666666667"},
        {"Nota >= 5 y NumIncorr < MaxFallos", {{"Nota", "5"}, {"NumIncorr", "3"}, {"MaxFallos", "4"}}, "1"},
        {"Nota >= 5 y NumIncorr < MaxFallos", {{"Nota", "5"}, {"NumIncorr", "4"}, {"MaxFallos", "4"}}, "0"},
        {"Nota >= 5 y NumIncorr < MaxFallos", {{"Nota", "4.9"}, {"NumIncorr", "0"}, {"MaxFallos", "4"}}, "0"},
        {"(NumCorr * 10) / NumPregs", {{"NumCorr", "18"}, {"NumPregs", "20"}}, "9"},
    };
    for (const auto& c : casos) {
        // A new evaluator for each case, because variables stay set between evaluations and would
        // leak into the next one.
        cEvaluate ev;
        for (const auto& [nombre, valor] : c.variables)
            ev.Var(nombre, valor);
        EXPECT_EQ(ev.Evaluar(c.formula), c.resultado) << c.formula;
    }
}

// The formulas of the default test type, on a test of 40 questions with 4
// errors and 40 minutes allowed.
TEST(cEvaluate, FormulasPredeterminadas)
{
    struct {
        const char *corr, *incorr, *tiempo, *nota, *apto;
    } casos[] = {
        {"40", "0", "12", "10", "1"},
        {"38", "2", "40", "7.5", "1"},
        {"36", "4", "41", "5", "0"},
        {"35", "5", "20", "4.86111111111111", "0"},
        {"30", "10", "20", "4.16666666666667", "0"},
        {"0", "40", "0", "0", "0"},
        {"37", "1", "30", "8.75", "1"},
    };
    for (const auto& c : casos) {
        cEvaluate ev;
        ev.Var("NumPregs", "40");
        ev.Var("MaxFallos", "4");
        ev.Var("MaxTiempo", "40");
        ev.Var("NumCorr", c.corr);
        ev.Var("NumIncorr", c.incorr);
        ev.Var("NumBlancas", QString::number(40 - QString(c.corr).toInt() - QString(c.incorr).toInt()));
        ev.Var("Tiempo", c.tiempo);
        const QString nota = ev.Evaluar(kNotaPredeterminada);
        EXPECT_EQ(nota, c.nota) << c.corr << "/" << c.incorr;
        ev.Var("Nota", nota);
        EXPECT_EQ(ev.Evaluar(kAptoPredeterminado), c.apto) << c.corr << "/" << c.incorr;
    }
}

// With no errors allowed both halves still evaluate, since dividing by MaxFallos does not fail. No
// errors: 0 / 0 is 0, so the grade is 1 * (10 - 0) = 10. One error: 1 / 0 gives 1000000, but that
// half is multiplied by 0 and the other gives 5 * 9 / 10 = 4.5.
TEST(cEvaluate, FormulaPredeterminadaSinFallosPermitidos)
{
    cEvaluate ev;
    ev.Var("NumPregs", "10");
    ev.Var("MaxFallos", "0");
    ev.Var("NumCorr", "10");
    ev.Var("NumIncorr", "0");
    EXPECT_EQ(ev.Evaluar(kNotaPredeterminada), "10");
    ev.Var("NumCorr", "9");
    ev.Var("NumIncorr", "1");
    EXPECT_EQ(ev.Evaluar(kNotaPredeterminada), "4.5");
}

// Numbers are rounded to 15 significant digits, with no zero before the point, no sign on zero and
// at least two exponent digits. The switch to exponent form follows the rounded value:
// 999999999999999.5 becomes 1E+15.
TEST(cEvaluate, EscrituraDeNumeros)
{
    struct {
        double valor;
        const char* texto;
    } casos[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {-1, "-1"}, {0.5, ".5"}, {-0.25, "-.25"},
        {123456789012345.0, "123456789012345"}, {1e15, "1E+15"}, {1e20, "1E+20"},
        {1.5e-7, "1.5E-07"}, {2.0 / 3.0, ".666666666666667"}, {1234.5, "1234.5"},
        {0.0001, ".0001"}, {-0.00001, "-1E-05"}, {1e-300, "1E-300"}, {0.1 + 0.2, ".3"},
        {999999999999999.5, "1E+15"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(cEvaluate::EscribeNumero(c.valor), c.texto) << c.valor;
        // Every written result reads back as the same 15-digit value.
        EXPECT_EQ(cEvaluate::EscribeNumero(cEvaluate::LeeNumero(c.texto)), c.texto);
    }
}

// Reading takes the longest numeric start, skips blanks, tabs and line breaks even between digits,
// and gives 0 when nothing fits. Hexadecimal &HFFFF reads as a signed 16-bit value, hence -1.
TEST(cEvaluate, LecturaDeNumeros)
{
    struct {
        const char* texto;
        double valor;
    } casos[] = {
        {"", 0}, {"abc", 0}, {"12abc", 12}, {" 1 2 ", 12}, {"\t-\n3", -3}, {"2,5", 2},
        {"1.2.3", 1.2}, {"1E3", 1000}, {"1E", 1}, {"1e-2", 0.01}, {".5", 0.5},
        {"&H1F", 31}, {"&HFFFF", -1}, {"&O17", 15}, {"+4", 4}, {"1E-400", 0},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(cEvaluate::LeeNumero(c.texto), c.valor) << c.texto;
}

// The sign of an exponent must not be taken for an operator, because a group leaves texts such as
// "1E+21" in the formula that is then split further.
TEST(cEvaluate, ResultadosEnFormaExponencialSiguenSiendoNumeros)
{
    cEvaluate ev;
    EXPECT_EQ(ev.Evaluar("(1E+20 * 10) + 1"), "1E+21");
    EXPECT_EQ(ev.Evaluar("(1 / 1E+20) - 1"), "-1");
    EXPECT_EQ(ev.Evaluar("(1 / 1E+20) * 1E+20"), "1");
    // A name ending in E is not a number: its minus subtracts.
    ev.Var("e", "2");
    // The "2e-1" at the end of "x2e-1" looks like a number, but it belongs to a name, so the minus
    // subtracts: 5 - 1 = 4.
    ev.Var("x2e", "5");
    EXPECT_EQ(ev.Evaluar("3 - e-1"), "2");   // 3 - (e - 1)
    EXPECT_EQ(ev.Evaluar("x2e-1"), "4");
}

TEST(cEvaluate, DesbordamientoEsError6)
{
    cEvaluate ev;
    try {
        ev.Evaluar("1E+300 * 1E+300");
        FAIL() << "no error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), CodigoError::Desbordamiento);
    }
}

// A group's result is put in place and never searched for groups again,
// even when a variable's stored text holds parentheses.
TEST(cEvaluate, ElResultadoDeUnGrupoNoSeVuelveAExaminar)
{
    cEvaluate ev;
    ev.Var("x", "(1+2)");
    EXPECT_EQ(ev.Evaluar("x"), "(1+2)");
    // Searching the replaced text again would find a group worth 3 and give 4; taken as it stands,
    // it counts as 0.
    EXPECT_EQ(ev.Evaluar("(x) + 1"), "1");
    EXPECT_EQ(ev.Evaluar("((x)) * 2"), "0");
}

namespace {

QString Repite(const QString& s, int n)
{
    QString r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

QString Anidada(int niveles) { return Repite("(", niveles) + "1 + 1" + Repite(")", niveles); }

// For an operator of one character the text has 4 * terminos - 3 characters: three terms give "1 +
// 1 + 1", which is 9.
QString Cadena(const char* op, int terminos) { return "1" + Repite(QString(" %1 1").arg(op), terminos - 1); }

// Expects the syntax error with exactly this description, so that a length error cannot pass for a
// nesting one. The message shows only the first 40 characters because these formulas can be
// thousands long.
void EsErrorDeSintaxis(const QString& formula, const QString& descripcion)
{
    cEvaluate ev;
    try {
        ev.Evaluar(formula);
        ADD_FAILURE() << "no error: " << formula.left(40).toStdString();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), ErrorSintaxis::Numero);
        EXPECT_EQ(e.Descripcion(), descripcion);
    }
}

} // namespace

TEST(cEvaluate, LimitesDeAnidamientoYLargo)
{
    cEvaluate ev;
    EXPECT_EQ(ev.Evaluar(Anidada(cEvaluate::MaximoAnidamiento)), "2");
    EXPECT_EQ(ev.Evaluar(Repite("(", cEvaluate::MaximoAnidamiento)), "");   // unbalanced, as before
    EsErrorDeSintaxis(Anidada(cEvaluate::MaximoAnidamiento + 1), ErrorSintaxis::DemasiadoAnidado());
    // Nesting is reported ahead of the missing ")": one "(" fewer gives the empty text, as above.
    EsErrorDeSintaxis(Repite("(", cEvaluate::MaximoAnidamiento + 1), ErrorSintaxis::DemasiadoAnidado());
    // The cut leaves 2000 opening parentheses, exactly the permitted length, so it is the depth
    // that fails.
    EsErrorDeSintaxis(Anidada(5000).left(cEvaluate::MaximoLargo), ErrorSintaxis::DemasiadoAnidado());

    // The longest chains a formula may hold keep their meaning.
    const int terminos = (cEvaluate::MaximoLargo + 3) / 4;
    // terminos is 2003 / 4 = 500, giving 1997 characters; one more term would make 2001.
    ASSERT_LE(Cadena("+", terminos).size(), cEvaluate::MaximoLargo);
    EXPECT_EQ(ev.Evaluar(Cadena("+", terminos)), QString::number(terminos));
    // Grouped from the right, 1 - (1 - (1 - ...)) alternates between 1 for an odd number of terms
    // and 0 for an even one.
    EXPECT_EQ(ev.Evaluar(Cadena("-", terminos)), terminos % 2 ? "1" : "0");
    EXPECT_EQ(ev.Evaluar(Cadena("*", terminos)), "1");
    EXPECT_EQ(ev.Evaluar(Repite("1+", cEvaluate::MaximoLargo / 2 - 1) + "1"), QString::number(cEvaluate::MaximoLargo / 2));
    // "-1 - -1 - … - 1": each group's -1 before a "-" takes one away.
    EXPECT_EQ(ev.Evaluar(Repite("(0 - 1) - ", terminos / 3) + "1"), QString::number(1 - terminos / 3));
    // Blanks count towards the length: 1999 of them and the digit just fit, and one more below is
    // an error.
    const QString alLimite = Repite(" ", cEvaluate::MaximoLargo - 1) + "7";
    EXPECT_EQ(ev.Evaluar(alLimite), "7");

    const QString largo = ErrorSintaxis::DemasiadoLargo(cEvaluate::MaximoLargo);
    EsErrorDeSintaxis(alLimite + " ", largo);
    EsErrorDeSintaxis(Cadena("+", 20000), largo);
    // Too long and too deep at once; the length is the error reported.
    EsErrorDeSintaxis(Anidada(5000), largo);
}
