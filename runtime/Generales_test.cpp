/*
 * Checks the text helpers and Null-tolerant conversions by comparing results with literal values,
 * mostly from tables of cases whose input is streamed into the failure message. The tests share
 * one piece of state, the regional settings returned by Regional(): the conversion test expects a
 * decimal comma, and the test that swaps the separators puts the defaults back before it ends. The
 * CSV helper is checked on two results, the field it returns and the line it shortens.
 */
#include "runtime/Generales.h"

#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace,
// where QString lives. Failed comparisons then show quoted text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

TEST(Generales, TextoCantidad)
{
    const QString p = QStringLiteral("pregunta"), s = QStringLiteral("s");
    EXPECT_EQ(TextoCantidad(3, p, s), QStringLiteral("3 preguntas"));
    EXPECT_EQ(TextoCantidad(1, p, s), QStringLiteral("1 pregunta"));
    EXPECT_EQ(TextoCantidad(-1, p, s), QStringLiteral("-1 pregunta"));
    EXPECT_EQ(TextoCantidad(0, p, s), QStringLiteral("0 preguntas"));
    // Leaving out the number drops the blank too, while 0 still selects the plural.
    EXPECT_EQ(TextoCantidad(0, p, s, true), QStringLiteral("preguntas"));
    EXPECT_EQ(TextoCantidad(-5, p, s), QStringLiteral("-5 preguntas"));
    EXPECT_EQ(TextoCantidadSingularPlural(2, QStringLiteral("imagen"), QStringLiteral("imágenes")),
              QStringLiteral("2 imágenes"));
    EXPECT_EQ(TextoCantidadSingularPlural(-1, QStringLiteral("imagen"), QStringLiteral("imágenes"), true),
              QStringLiteral("imagen"));
}

TEST(Generales, SiguienteCampoCSV)
{
    // Text between a closing quote and the next comma is dropped: in "a""b",c the second quote
    // ends the field at a, and "b" is skipped. An unclosed quote takes the whole line, comma
    // included. Both "a," and "c" leave an empty rest, so the rest doesn't show whether a comma
    // followed.
    struct { const char* linea; const char* campo; const char* resto; } casos[] = {
        {"\"a,b\",c", "a,b", "c"}, {"c", "c", ""}, {"uno,dos,tres", "uno", "dos,tres"}, {",x", "", "x"},
        {"", "", ""}, {"\"sin cierre, sigue", "sin cierre, sigue", ""}, {"\"a\"basura,b", "a", "b"},
        {"\"a\"\"b\",c", "a", "c"}, {"\"solo\"", "solo", ""}, {"a,", "a", ""}};
    for (const auto& c : casos) {
        QString linea = QString::fromUtf8(c.linea);
        // This call shortens linea, so the check of the rest must come after it.
        EXPECT_EQ(SiguienteCampoCSV(linea), QString::fromUtf8(c.campo)) << c.linea;
        EXPECT_EQ(linea, QString::fromUtf8(c.resto)) << c.linea;
    }
    QString linea = QStringLiteral("\"x, y\",z");
    EXPECT_EQ(SiguienteCampoCSV(linea), QStringLiteral("x, y"));
    EXPECT_EQ(SiguienteCampoCSV(linea), QStringLiteral("z"));
    EXPECT_TRUE(linea.isEmpty());
}

TEST(Generales, ConversionesQueAdmitenNull)
{
    const QVariant nulo;
    EXPECT_EQ(VarToStr(nulo), QString());
    EXPECT_EQ(VarToStr(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(VarToStr(7), QStringLiteral("7"));
    EXPECT_EQ(VarToDate(nulo), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(VarToDate(QString()), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(VarToDate(QStringLiteral("2026-12-14 10:00:00")), QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    EXPECT_EQ(VarToLong(nulo), 0);
    EXPECT_EQ(VarToLong(QString()), 0);
    EXPECT_EQ(VarToLong(2.5), 2);
    EXPECT_EQ(VarToLong(3.5), 4);
    EXPECT_EQ(VarToLong(QStringLiteral("12")), 12);
    // The unary plus turns both lambdas into plain function pointers; without it their types
    // differ and the list could not be deduced.
    for (auto f : {+[] { VarToDate(QStringLiteral("no es fecha")); }, +[] { VarToLong(QStringLiteral("x")); }}) {
        try {
            f();
            ADD_FAILURE() << "sin error";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), CodigoError::TiposNoCoinciden);
        }
    }
}

TEST(Generales, VarToSingleLeePuntoDecimalConCualquierRegla)
{
    // Reading stops at the first character that doesn't fit: "3,5" gives 3, and " -1.5e1x" gives
    // -1.5 × 10 = -15. 1e300 fits a double but not a float, and gives 0.
    struct { QVariant v; float esperado; } casos[] = {
        {QVariant(), 0}, {QString(), 0}, {QStringLiteral("2.5"), 2.5f}, {QStringLiteral("3,5"), 3},
        {QStringLiteral(" -1.5e1x"), -15}, {QStringLiteral("abc"), 0}, {QStringLiteral("1e400"), 0},
        {2.25, 2.25f}, {7, 7}, {true, -1}, {1e300, 0}};
    for (const auto& c : casos)
        EXPECT_FLOAT_EQ(VarToSingle(c.v), c.esperado) << c.v.toString().toStdString();
    Regional().separadorDecimal = u'.';
    Regional().separadorMiles = u',';
    EXPECT_FLOAT_EQ(VarToSingle(QStringLiteral("2.5")), 2.5f);
    // Later tests in the same process would otherwise see the swapped separators. The check above
    // is an EXPECT, so its failure still reaches this line.
    Regional() = ConfiguracionRegional{};
}

TEST(Generales, RecortaBlancos)
{
    const QString nb(QChar(0xA0));
    // A leading tab stops the trimming at the start, so "\t a \t" keeps its tab and the space
    // after it. A lone tab still goes, as a trailing one.
    struct { QString texto; QString esperado; } casos[] = {
        {"", ""}, {"   ", ""}, {"\t", ""}, {"  \t", ""}, {" \t ", ""}, {"\tabc", "\tabc"}, {"abc\t", "abc"},
        {" \r\n abc \r\n\t ", "abc"}, {nb + "abc" + nb, "abc"}, {"a b", "a b"}, {"\t a \t", "\t a"},
        {"\n\t\n", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(RecortaBlancos(c.texto), c.esperado) << c.texto.toStdString();
}

TEST(Generales, SoloDigitosYReemplazaTodo)
{
    // ½ is a numeric character but not a decimal digit, so it is dropped.
    EXPECT_EQ(SoloDigitos(QStringLiteral("12-34.A5b6 ½")), QStringLiteral("123456"));
    EXPECT_EQ(SoloDigitos(QStringLiteral("x")), QString());
    EXPECT_EQ(ReemplazaTodo(QStringLiteral("select * from * where"), QStringLiteral("*"), QStringLiteral("Tabla")),
              QStringLiteral("select Tabla from Tabla where"));
    // A replacement holding the sought text is not replaced again.
    EXPECT_EQ(ReemplazaTodo(QStringLiteral("a.a"), QStringLiteral("a"), QStringLiteral("aa")), QStringLiteral("aa.aa"));
    // Matches are taken from the left without overlapping: the first two letters become b and the
    // third stays.
    EXPECT_EQ(ReemplazaTodo(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
    EXPECT_EQ(ReemplazaTodo(QStringLiteral("Aa"), QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("Ax"));
    EXPECT_EQ(ReemplazaTodo(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    EXPECT_EQ(ReemplazaTodo(QStringLiteral("abc"), QStringLiteral("b"), QString()), QStringLiteral("ac"));
}
