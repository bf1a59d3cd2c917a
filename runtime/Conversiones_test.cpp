/*
 * Checks numeric, text and date conversions, largely through tables of inputs and expected results
 * that a loop runs row by row. Rows that expect a failure wrap the call in a lambda, and a helper
 * turns the thrown error into its number, with 0 for no error. The regional rules and the clock
 * are shared by the whole process, so the fixture restores both after a test, which leaves a test
 * free to change them. Expected texts are UTF-8 literals turned into QString before comparing,
 * since some hold accents.
 */
#include "runtime/Conversiones.h"

#include "platform/Reloj.h"
#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

// GoogleTest finds this printer by looking in the namespace of QString, the global one. Moved into
// the unnamed namespace below, it would not be found, and a failed comparison would not show the
// text in quotes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Runs f and gives the number of the ErrorEjecucion it throws, or 0 when it returns normally, so a
// table can hold successes and failures in one column. An exception of another type is not caught
// here and fails the test. An EXPECT inside f reports on its own and does not change the number.
int NumeroDeError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErrorEjecucion& e) {
        return e.Numero();
    }
    return 0;
}

// Builds an expected moment, at midnight unless a time is given. A time with no date is written on
// day 0, so 10:15 alone is F(1899, 12, 30, 10, 15).
QDateTime F(int a, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, mi, s, ms));
}

// Each test starts from the Spanish rules whatever another test set.
class Conversiones : public ::testing::Test {
protected:
    // Regional() hands out a reference to the one shared object, so assigning a fresh struct
    // through it resets all the separators and patterns at once.
    void SetUp() override { Regional() = ConfiguracionRegional{}; }
    void TearDown() override
    {
        Regional() = ConfiguracionRegional{};
        // FechasDeTexto pins a moment with this same call. Passing an empty value here keeps that
        // moment from reaching the tests that run later.
        Reloj::Fija({});
    }
};

} // namespace

TEST_F(Conversiones, Val)
{
    // Reading stops at the first character that does not fit, so "3,5" gives 3 and an unfinished
    // exponent as in "1e+" is ignored. Blanks are skipped even between digits: "1 2 3" is 123.
    // Hexadecimal that fits in 16 bits is signed as an Integer, so &HFFFF is -1 while &H10000 is
    // 65536; &HFFFFFFFF is -1 again as a Long. "&" without a letter means octal: &17 is 15.
    struct { const char* texto; double esperado; } casos[] = {
        {"  12abc", 12}, {"&H1F", 31}, {"&h1f", 31}, {"&HFFFF", -1}, {"&H10000", 65536},
        {"&HFFFFFFFF", -1}, {"&O17", 15}, {"&17", 15}, {"&", 0}, {"&Hz", 0},
        {"1e3", 1000}, {"1E+3", 1000}, {"2d2", 200}, {"1e", 1}, {"1e+", 1}, {"", 0}, {"-.5", -0.5},
        {".5", 0.5}, {"+7", 7}, {"- 5", -5}, {"1 2 3", 123}, {"\t\n42", 42}, {"3,5", 3},
        {"1.2.3", 1.2}, {"abc", 0}, {"-", 0}, {".", 0}, {"--5", 0}, {"12.5%", 12.5},
        {"0.1", 0.1}, {"  -3.25e-2x", -0.0325}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

TEST_F(Conversiones, ValDesbordaConExponenteEnorme)
{
    // 1e400 is beyond the largest Double, about 1.8e308, and nine hexadecimal digits do not fit in
    // 32 bits. Both must raise an error, not return infinity or a cut value.
    EXPECT_EQ(NumeroDeError([] { Val(QStringLiteral("1e400")); }), CodigoError::Desbordamiento);
    EXPECT_EQ(NumeroDeError([] { Val(QStringLiteral("&H123456789")); }), CodigoError::Desbordamiento);
}

TEST_F(Conversiones, RedondeoDeMitadesAlPar)
{
    // The values stay inside the Integer range so that one table serves CLng and CInt. The last
    // two sit at the edge: 32766.5 goes down to the even 32766, and -32767.5 goes to -32768, which
    // still fits.
    struct { double n; int esperado; } casos[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
        {2.5001, 3}, {-2.5001, -3}, {32766.5, 32766}, {-32767.5, -32768}};
    for (const auto& c : casos) {
        EXPECT_EQ(CLng(c.n), c.esperado) << c.n;
        EXPECT_EQ(CInt(c.n), c.esperado) << c.n;
    }
}

TEST_F(Conversiones, LimitesDeIntegerLongYByte)
{
    // The range is checked after rounding, not before. So 32767.5 becomes 32768 and overflows,
    // while -32768.5 becomes the even -32768 and is accepted; likewise CByte takes 255.4 and -0.5
    // but refuses 255.5. The qint64 rows cover variants that hold an integer instead of a Double.
    // NaN counts as an overflow.
    struct { std::function<void()> f; int error; } casos[] = {
        {[] { EXPECT_EQ(CInt(32767), 32767); }, 0},
        {[] { EXPECT_EQ(CInt(-32768), -32768); }, 0},
        {[] { CInt(32768); }, 6},
        {[] { CInt(-32769); }, 6},
        {[] { CInt(32767.5); }, 6},
        {[] { EXPECT_EQ(CInt(-32768.5), -32768); }, 0},
        {[] { EXPECT_EQ(CLng(2147483647.0), 2147483647); }, 0},
        {[] { EXPECT_EQ(CLng(qint64(-2147483648LL)), std::numeric_limits<std::int32_t>::min()); }, 0},
        {[] { CLng(2147483648.0); }, 6},
        {[] { CLng(qint64(2147483648LL)); }, 6},
        {[] { CLng(2147483647.5); }, 6},
        {[] { EXPECT_EQ(CLng(-2147483648.5), std::numeric_limits<std::int32_t>::min()); }, 0},
        {[] { CLng(-2147483649.0); }, 6},
        {[] { EXPECT_EQ(CByte(255.4), 255); }, 0},
        {[] { CByte(255.5); }, 6},
        {[] { EXPECT_EQ(CByte(-0.5), 0); }, 0},
        {[] { CByte(-1); }, 6},
        {[] { CSng(1e39); }, 6},
        {[] { CLng(std::nan("")); }, 6},
    };
    int i = 0;
    for (const auto& c : casos)
        EXPECT_EQ(NumeroDeError(c.f), c.error) << "caso " << i++;
}

TEST_F(Conversiones, NullYTiposQueNoCoinciden)
{
    const QVariant nulo;
    // A variant with a type but no value, the second form of Null. It must behave like the invalid
    // one above.
    const QVariant nuloTipado(QMetaType::fromType<QString>());
    // Null gives 94 in either form, apart from 13 for a text that cannot be read. CDbl needs the
    // whole text to be a number, so "12abc" fails where Val would return 12. "1e400" is well
    // formed but too large, hence 6 and not 13.
    struct { std::function<void()> f; int error; } casos[] = {
        {[&] { CLng(nulo); }, 94},
        {[&] { CInt(nuloTipado); }, 94},
        {[&] { CDbl(nulo); }, 94},
        {[&] { CStr(nulo); }, 94},
        {[&] { CDate(nulo); }, 94},
        {[&] { CBool(nulo); }, 94},
        {[] { CLng(QStringLiteral("abc")); }, 13},
        {[] { CLng(QString()); }, 13},
        {[] { CDbl(QStringLiteral("12abc")); }, 13},
        {[] { CDbl(QStringLiteral("1e400")); }, 6},
        {[] { CDate(QStringLiteral("mañana")); }, 13},
        {[] { CBool(QStringLiteral("quizá")); }, 13},
    };
    int i = 0;
    for (const auto& c : casos)
        EXPECT_EQ(NumeroDeError(c.f), c.error) << "caso " << i++;
    // The table has already checked that this call throws; it is repeated here to read the
    // message, which NumeroDeError discards.
    try {
        CLng(nulo);
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Descripcion(), QStringLiteral("Uso no válido de Null"));
    }
    EXPECT_TRUE(EsNulo(nulo));
    EXPECT_TRUE(EsNulo(nuloTipado));
    // An empty QString is a text, not Null. That is why CLng(QString()) above gives 13 and not 94.
    EXPECT_FALSE(EsNulo(QString()));
    EXPECT_FALSE(EsNulo(0));
}

TEST_F(Conversiones, TextosPorLasReglasRegionales)
{
    // The point is dropped as a thousands separator wherever the groups fall, so "2.5" is 25, and
    // "-.5" is no number at all. Parentheses or a trailing minus make a number negative. &HFFFF is
    // 65535 here, unlike the -1 of Val. The value column is ignored in rows marked as not numeric.
    struct { const char* texto; bool numerico; double valor; } casos[] = {
        {"12", true, 12}, {" 12 ", true, 12}, {"12,5", true, 12.5}, {"-12,5", true, -12.5},
        {"1.234,5", true, 1234.5}, {"2.5", true, 25}, {",5", true, 0.5}, {"1e3", true, 1000},
        {"1,5E-2", true, 0.015}, {"&H1F", true, 31}, {"&HFFFF", true, 65535}, {"(5)", true, -5},
        {"5-", true, -5}, {"+3", true, 3}, {"", false, 0}, {" ", false, 0}, {"abc", false, 0},
        {"12abc", false, 0}, {"1,2,3", false, 0}, {"-.5", false, 0}, {"1e", false, 0},
        {"2026-12-14", false, 0}, {"1e400", false, 0}};
    for (const auto& c : casos) {
        const QString t = QString::fromUtf8(c.texto);
        EXPECT_EQ(IsNumeric(t), c.numerico) << c.texto;
        // CDbl throws on a text that is not a number, so it is called just for the numeric rows.
        if (c.numerico) {
            EXPECT_DOUBLE_EQ(CDbl(t), c.valor) << c.texto;
        }
    }
    // The text is first read as a Double and then rounded half to even: "2,5" becomes 2.5 and then
    // 2, "3,5" becomes 4.
    EXPECT_EQ(CInt(QStringLiteral("2,5")), 2);
    EXPECT_EQ(CLng(QStringLiteral("3,5")), 4);
    EXPECT_FALSE(IsNumeric(QVariant()));
    EXPECT_TRUE(IsNumeric(true));
    EXPECT_TRUE(IsNumeric(3.5));
    EXPECT_FALSE(IsNumeric(QDate(2020, 1, 1)));
}

TEST_F(Conversiones, ConPuntoDecimalRegional)
{
    // Both separators change together; otherwise one character would stand for decimals and
    // thousands at once. "2.5" now reads as 2.5 instead of 25.
    Regional().separadorDecimal = u'.';
    Regional().separadorMiles = u',';
    EXPECT_DOUBLE_EQ(CDbl(QStringLiteral("2.5")), 2.5);
    EXPECT_DOUBLE_EQ(CDbl(QStringLiteral("1,234.5")), 1234.5);
    EXPECT_EQ(CStr(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(Format(1234.5, QStringLiteral("#,##0.00")), QStringLiteral("1,234.50"));
}

TEST_F(Conversiones, CBoolYCStr)
{
    EXPECT_TRUE(CBool(QStringLiteral("True")));
    EXPECT_TRUE(CBool(QStringLiteral("verdadero")));
    EXPECT_FALSE(CBool(QStringLiteral("False")));
    EXPECT_TRUE(CBool(QStringLiteral("-1")));
    EXPECT_FALSE(CBool(QStringLiteral("0")));
    // A number is compared with zero without rounding first. If it went through CLng, 0.1 would
    // become 0 and so False.
    EXPECT_TRUE(CBool(0.1));
    EXPECT_EQ(CLng(true), -1);

    // A Double shows up to 15 significant digits and a Single up to 7, so the Single 12345678 is
    // written 1,234568E+07. Exponent form starts at 1E+15 and, among small numbers, is used for
    // 0.00001 but not for 0.0001. A date at midnight is written without its time, and a time on
    // day 0 without its date.
    struct { QVariant v; const char* texto; } casos[] = {
        {2.5, "2,5"}, {-0.5, "-0,5"}, {100.0, "100"}, {1e15, "1E+15"}, {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1,23456789012346E+15"}, {0.0001, "0,0001"}, {0.00001, "1E-05"},
        {1.0 / 3, "0,333333333333333"}, {QVariant(0.1f), "0,1"}, {QVariant(12345678.0f), "1,234568E+07"},
        {42, "42"}, {true, "True"}, {false, "False"}, {QStringLiteral("tal cual"), "tal cual"},
        {QDate(2026, 12, 14), "14/12/2026"}, {F(2026, 12, 14, 9, 5, 7), "14/12/2026 9:05:07"},
        {F(1899, 12, 30, 13, 0), "13:00:00"}, {0.0, "0"}};
    for (const auto& c : casos)
        EXPECT_EQ(CStr(c.v), QString::fromUtf8(c.texto)) << c.texto;
}

TEST_F(Conversiones, Str)
{
    // Unlike CStr, the zero before the decimal point is dropped: 0.5 gives " .5" and -0.5 gives
    // "-.5". Zero itself keeps its digit and takes the leading blank.
    struct { double n; const char* texto; } casos[] = {
        {5, " 5"}, {-5, "-5"}, {0.5, " .5"}, {-0.5, "-.5"}, {2.25, " 2.25"}, {0, " 0"}, {1e20, " 1E+20"},
        {-1.5e-7, "-1.5E-07"}};
    for (const auto& c : casos)
        EXPECT_EQ(Str(c.n), QString::fromUtf8(c.texto)) << c.n;
}

TEST_F(Conversiones, IntYFix)
{
    EXPECT_EQ(Int(2.7), 2);
    EXPECT_EQ(Int(-2.3), -3);
    EXPECT_EQ(Fix(-2.7), -2);
    EXPECT_EQ(Fix(2.7), 2);
    EXPECT_DOUBLE_EQ(Round(2.5), 2);
    // Both halves go to the even last digit: 1.235 rises to 1.24 and 1.225 falls to 1.22.
    EXPECT_DOUBLE_EQ(Round(1.235, 2), 1.24);
    EXPECT_DOUBLE_EQ(Round(1.225, 2), 1.22);
}

TEST_F(Conversiones, SeriesDeFecha)
{
    // In a negative serial the whole part counts days back but the fraction still runs forward
    // from midnight: -1.25 is 29 December at 6:00, not 28 December at 18:00. Serials 60 and 61 are
    // 28 February and 1 March because 1900 had no leap day. The last two rows are the limits,
    // years 9999 and 100.
    struct { double serie; QDateTime fecha; } casos[] = {
        {0, F(1899, 12, 30)}, {1, F(1899, 12, 31)}, {2, F(1900, 1, 1)}, {0.5, F(1899, 12, 30, 12)},
        {0.25, F(1899, 12, 30, 6)}, {-1, F(1899, 12, 29)}, {-1.25, F(1899, 12, 29, 6)},
        {-2.5, F(1899, 12, 28, 12)}, {36526, F(2000, 1, 1)}, {60, F(1900, 2, 28)}, {61, F(1900, 3, 1)},
        {46005.75, F(2025, 12, 14, 18)}, {2958465, F(9999, 12, 31)}, {-657434, F(100, 1, 1)}};
    for (const auto& c : casos) {
        EXPECT_EQ(SerieAFecha(c.serie), c.fecha) << c.serie;
        EXPECT_DOUBLE_EQ(FechaASerie(c.fecha), c.serie) << c.serie;
    }
    // A hair before midnight is midnight of the next day, not 24:00.
    EXPECT_EQ(SerieAFecha(1.9999999999), F(1900, 1, 1));
    // One second is 1/86400 of a day, which a Double cannot hold exactly, so the time must be
    // rounded and not cut to land on 0:00:01.
    EXPECT_EQ(SerieAFecha(1 + 1.0 / 86400), F(1899, 12, 31, 0, 0, 1));
    EXPECT_EQ(NumeroDeError([] { SerieAFecha(2958466); }), CodigoError::Desbordamiento);
    EXPECT_EQ(NumeroDeError([] { SerieAFecha(-657435); }), CodigoError::Desbordamiento);
    EXPECT_EQ(NumeroDeError([] { CDate(1e10); }), CodigoError::Desbordamiento);
    EXPECT_EQ(CDate(2), F(1900, 1, 1));
    EXPECT_EQ(CLng(QDate(1900, 1, 1)), 2);
    EXPECT_DOUBLE_EQ(CDbl(F(1899, 12, 30, 18)), 0.75);
}

TEST_F(Conversiones, DateSerialDaLaVuelta)
{
    // The month rolls over first, then the day. For 2026, 0, 0, month 0 is December 2025 and day 0
    // is the day before its first, 30 November. Years 5 and 29 fall in the 2000s, 30 and 99 in the
    // 1900s.
    struct { int a, m, d; QDate esperada; } casos[] = {
        {2026, 12, 14, {2026, 12, 14}}, {2026, 13, 1, {2027, 1, 1}}, {2026, 0, 1, {2025, 12, 1}},
        {2026, 3, 0, {2026, 2, 28}}, {2024, 3, 0, {2024, 2, 29}}, {2026, 1, 32, {2026, 2, 1}},
        {2026, -1, 1, {2025, 11, 1}}, {2026, 0, 0, {2025, 11, 30}}, {2026, 25, 1, {2028, 1, 1}},
        {5, 1, 1, {2005, 1, 1}}, {29, 1, 1, {2029, 1, 1}}, {30, 1, 1, {1930, 1, 1}}, {99, 12, 31, {1999, 12, 31}},
        {2026, 1, -30, {2025, 12, 1}}};
    for (const auto& c : casos)
        EXPECT_EQ(DateSerial(c.a, c.m, c.d), c.esperada) << c.a << "/" << c.m << "/" << c.d;
    EXPECT_EQ(NumeroDeError([] { DateSerial(10000, 1, 1); }), CodigoError::LlamadaNoValida);
}

TEST_F(Conversiones, FechasDeTexto)
{
    // "3/4" has no year and takes it from the clock, so the clock is pinned in 2026 to keep the
    // expected date fixed.
    Reloj::Fija(F(2026, 6, 1, 10, 0));
    // The day comes first, but "12/25/2026" is read month first because 25 cannot be a month.
    // "12/2026" is a month and a year, and gives the first day. A time alone falls on day 0, and
    // "12:00 am" is midnight.
    struct { const char* texto; QDateTime fecha; } casos[] = {
        {"14/12/2026", F(2026, 12, 14)}, {"1/2/2026", F(2026, 2, 1)}, {"01-02-26", F(2026, 2, 1)},
        {"1/2/45", F(1945, 2, 1)}, {"2026-12-14", F(2026, 12, 14)},
        {"2026-12-14 08:30:15", F(2026, 12, 14, 8, 30, 15)}, {"2026-12-14T08:30:15", F(2026, 12, 14, 8, 30, 15)},
        {"14/12/2026 8:30", F(2026, 12, 14, 8, 30)}, {"10:15", F(1899, 12, 30, 10, 15)},
        {"10:15 PM", F(1899, 12, 30, 22, 15)}, {"12:00 am", F(1899, 12, 30, 0, 0)},
        {"14 de diciembre de 2026", F(2026, 12, 14)}, {"14-dic-2026", F(2026, 12, 14)},
        {"lunes, 14 de diciembre de 2026", F(2026, 12, 14)}, {"12/25/2026", F(2026, 12, 25)},
        {"3/4", F(2026, 4, 3)}, {"12/2026", F(2026, 12, 1)}};
    for (const auto& c : casos) {
        const auto f = FechaDeTexto(QString::fromUtf8(c.texto));
        // ASSERT leaves the test here, because the next line dereferences the optional and that is
        // undefined when it is empty.
        ASSERT_TRUE(f.has_value()) << c.texto;
        EXPECT_EQ(*f, c.fecha) << c.texto;
    }
    // "31/31/2026" fails in either order, and 30 February is refused instead of rolling over as in
    // DateSerial. A lone "12" is not a date here.
    for (const char* malo : {"", "abc", "31/31/2026", "30/2/2026", "25:00", "1/2/3/4", "12"})
        EXPECT_FALSE(FechaDeTexto(QString::fromUtf8(malo)).has_value()) << malo;
    // A text with no date in it but a number is a serial.
    EXPECT_EQ(CDate(QStringLiteral("36526")), F(2000, 1, 1));
}

TEST_F(Conversiones, FormatoNumerico)
{
    // Halves go away from zero, unlike CInt: 2.5 gives 3. They are judged on the decimal digits,
    // so 1.005 gives 1,01 though the stored Double is slightly smaller. Patterns always use "."
    // and "," in their fixed roles; the output uses the regional ones. A final comma divides by
    // 1000, so 1234567 becomes 1.235. Sections split by ";" serve positive, negative, zero and
    // Null. A text that is not a number passes through unchanged.
    struct { QVariant v; const char* formato; const char* texto; } casos[] = {
        {2.5, "0", "3"}, {3.5, "0", "4"}, {-2.5, "0", "-3"}, {0.4, "0", "0"}, {1234.5678, "0.00", "1234,57"},
        {1.005, "0.00", "1,01"}, {0.125, "0.00", "0,13"}, {-0.001, "0.00", "-0,00"}, {5, "0.00", "5,00"},
        {1234567.891, "#,##0", "1.234.568"}, {1234567.891, "#,##0.00", "1.234.567,89"}, {999.999, "#,##0.00", "1.000,00"},
        {0, "#,##0", "0"}, {12, "#,##0.00", "12,00"}, {-1234.5, "#,##0.00", "-1.234,50"}, {0.256, "0%", "26%"},
        {0.5, "0.0%", "50,0%"}, {0.5, "#.##", ",5"}, {2, "#.##", "2,"}, {2.5, "0.0#", "2,5"}, {2.567, "0.0#", "2,57"},
        {7, "00", "07"}, {123, "00", "123"}, {1234, "0.00E+00", "1,23E+03"}, {0.00123, "0.00E+00", "1,23E-03"},
        {1234, "0.00e-00", "1,23e03"}, {-5, "0;(0)", "(5)"}, {0, "0;(0);\"cero\"", "cero"},
        {5, "\"Total: \"0", "Total: 5"}, {5, "0 \\k\\g", "5 kg"}, {QStringLiteral("12,5"), "0.00", "12,50"},
        {true, "0", "-1"}, {1234.5, "General Number", "1234,5"}, {1234.5, "Fixed", "1234,50"},
        {1234.5, "Standard", "1.234,50"}, {0.125, "Percent", "12,50%"}, {1, "Yes/No", "Sí"},
        {0, "True/False", "Falso"}, {1234.5, "", "1234,5"}, {QStringLiteral("texto"), "0.00", "texto"},
        {QVariant(), "0.00", ""}, {QVariant(), "0;-0;0;\"nada\"", "nada"}, {1234567.0, "#,##0,", "1.235"},
        {2.675, "0.00", "2,68"}, {1e20, "#,##0", "100.000.000.000.000.000.000"}, {-0.4, "#", "-"},
        {0.4, "#", ""}, {9.999, "0.00E+00", "1,00E+01"}, {123, "0000", "0123"}, {1234.5, "#,##0.0#", "1.234,5"}};
    for (const auto& c : casos)
        EXPECT_EQ(Format(c.v, QString::fromUtf8(c.formato)), QString::fromUtf8(c.texto))
            << c.formato << " " << c.v.toString().toStdString();
}

// The numbers a teacher reads: a Single at the digits it was written with,
// halves away from zero, the regional separator, no trailing zeros unless
// asked, no minus on a number that rounds to zero.
TEST_F(Conversiones, NumerosLegibles)
{
    // Rounding at the digits of the type makes 5.45f give 5,5. The sign is decided after rounding:
    // -0.04 gives "0" but -0.05 gives "-0,1". Only zeros among the decimals are dropped, so 9.96
    // rounds to 10,0 and is written "10".
    struct { QVariant v; int decimales; bool fijos; const char* texto; } casos[] = {
        {3.75f, 1, false, "3,8"}, {5.45f, 1, false, "5,5"}, {2.25f, 1, false, "2,3"}, {7.25f, 1, false, "7,3"},
        {-2.25f, 1, false, "-2,3"}, {7.0f, 1, false, "7"}, {10.0f, 1, false, "10"}, {0.0f, 1, false, "0"},
        {-0.04f, 1, false, "0"}, {-0.05f, 1, false, "-0,1"}, {2.675f, 2, true, "2,68"}, {7.0f, 2, true, "7,00"},
        {123456.78f, 2, true, "123456,78"}, {5.45, 1, false, "5,5"}, {2.25, 1, false, "2,3"}, {6.66, 1, false, "6,7"},
        {1.0 / 3, 1, false, "0,3"}, {2.5, 0, false, "3"}, {-2.5, 0, false, "-3"}, {12, 1, false, "12"},
        {9.96f, 1, false, "10"}, {QVariant(), 1, false, ""}};
    for (const auto& c : casos)
        EXPECT_EQ(NumeroLegible(c.v, c.decimales, c.fijos), QString::fromUtf8(c.texto))
            << c.v.toString().toStdString() << " " << c.decimales;
    Regional().separadorDecimal = u'.';
    EXPECT_EQ(NumeroLegible(3.75f, 1), QStringLiteral("3.8"));
}

TEST_F(Conversiones, FormatoDeFechas)
{
    // A Friday whose day, hour, minute and second have one digit each, so patterns such as "d" and
    // "dd" give different texts.
    const QDateTime f = F(2026, 12, 4, 9, 5, 7);
    // "m" is the month unless it follows hours or precedes seconds, where it means minutes:
    // "mm:ss" gives 05:07. Weeks start on Sunday, so 4 January 2026 is already in week 2. A time
    // of 23:59:59.600 rounds to the next second and carries into the next day. The pattern decides
    // how a value is read: 2 becomes a date under "d/m/yyyy", and a date under "0.00" becomes its
    // serial, 46360,38.
    struct { QVariant v; const char* formato; const char* texto; } casos[] = {
        {f, "d/m/yyyy", "4/12/2026"}, {f, "dd/mm/yyyy", "04/12/2026"}, {f, "yyyy-mm-dd", "2026-12-04"},
        {f, "hh:nn:ss", "09:05:07"}, {f, "h:nn", "9:05"}, {f, "hh:mm", "09:05"}, {f, "mm:ss", "05:07"},
        {f, "DD/MM/YYYY HH:NN", "04/12/2026 09:05"}, {f, "Short Date", "04/12/2026"},
        {f, "Long Date", "viernes, 4 de diciembre de 2026"}, {f, "Long Time", "9:05:07"},
        {f, "Short Time", "09:05"}, {f, "General Date", "04/12/2026 9:05:07"}, {f, "dddd d mmmm yy", "viernes 4 diciembre 26"},
        {f, "ddd mmm", "vie dic"}, {f, "h:nn AM/PM", "9:05 AM"}, {F(2026, 12, 4, 21, 5), "hh:nn am/pm", "09:05 pm"},
        {F(2026, 12, 4, 0, 30), "h:nn a/p", "12:30 a"}, {f, "q", "4"}, {f, "y", "338"}, {f, "w", "6"},
        {F(2026, 1, 1), "ww", "1"}, {F(2026, 1, 4), "ww", "2"},
        {F(2026, 12, 4, 23, 59, 59, 600), "dd/mm/yyyy hh:nn:ss", "05/12/2026 00:00:00"},
        {QDate(2026, 12, 4), "", "04/12/2026"}, {QStringLiteral("2026-12-04 09:05:07"), "d/m/yyyy", "4/12/2026"},
        {2, "d/m/yyyy", "1/1/1900"}, {f, "yyyy\\-mm", "2026-12"}, {f, "\"Hoy es\" dddd", "Hoy es viernes"},
        {F(1899, 12, 30, 13, 0), "General Date", "13:00:00"}, {f, "0.00", "46360,38"}};
    for (const auto& c : casos)
        EXPECT_EQ(Format(c.v, QString::fromUtf8(c.formato)), QString::fromUtf8(c.texto)) << c.formato;
}
