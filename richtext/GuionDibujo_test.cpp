/*
 * Checks the interpreter from outside, by running short scripts and comparing what they leave
 * behind. Results are read in three places: the stack joined into one text, the path points, and
 * the calls that a SuperficieMedida records. Several tests run one cDrawScript repeatedly on one
 * surface, so state kept between runs matters, and Olvida clears the record where a later check
 * needs a fresh one. Most expected numbers are twips, 20 to the point.
 */
#include "richtext/GuionDibujo.h"

#include "richtext/SuperficieMedida_test.h"
#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

namespace {

// Lists the stack from bottom to top. An empty entry leaves nothing between the bars, so "|" means
// two empty entries, while "" fits both an empty stack and a single empty entry.
QString Pila(const cDrawScript& g)
{
    QStringList r;
    for (int i = 1; i <= g.StackTop(); ++i)
        r << g.Pila(i);
    return r.join(QLatin1Char('|'));
}

// Runs a script on a twips surface with the origin at (0, 0) and returns the
// stack left behind.
QString Ejecuta(const QString& guion, SuperficieMedida* superficie = nullptr)
{
    SuperficieMedida propia;
    cDrawScript g;
    g.Ctrl = superficie ? superficie : &propia;
    g.CMD = guion;
    g.Draw(0, 0, 0, 0);
    return Pila(g);
}

struct CasoGuion {
    const char* guion;
    const char* pila;
};

TEST(GuionDibujo, PilaYFichas)
{
    // Each script starts with a new interpreter, so no variable leaks from one row to the next.
    // The rows pin down behaviour that is easy to break: unknown words vanish while words with an
    // underscore are pushed, a lone LF does not separate words but CR LF does, missing operands
    // read as empty text or 0, and only the right operand of a sum loses precision.
    const CasoGuion casos[] = {
        {"", ""},
        {"1 2 add", "3"},
        {"2 3 4", "2|3|4"},
        {"1 2 ADD", "3"},
        {"1 2 Add 4 Mul", "12"},
        {"foo 5", "5"},
        {"rojo", ""},
        {"rojo_o #FF0000", "rojo_o|#FF0000"},
        {"[ a comment ] 5", "5"},
        {"[ unterminated 5", ""},
        {"'two words'", "two words"},
        {"\"it's\"'say \"hi\"'", "it's|say \"hi\""},
        {"'abc", "abc"},
        {"10 :w set :w :w mul", "100"},
        {"10 'size' set :SIZE", "10"},
        {"10 :w SET 20 :W set :w", "20"},
        {":undefined", ""},
        {":", ":"},
        {"5 '' set", ""},
        {"1 2\nadd", "1|2\nadd"},
        {"1 2\r\nadd", "3"},
        {"1\t2\tadd", "3"},
        {"0.1 0.2 add", "0.300000002980232"},
        {"0.2 0.1 add", "0.300000001490116"},
        {"1 3 div", "0.333333333333333"},
        {"7 0 div", "7"},
        {"7 2 div", "3.5"},
        {"10 4 sub", "6"},
        {"1e20 10 mul", "1E+21"},
        {"abc 2 add", "2"},
        {"5 dup mul", "25"},
        {"dup", "|"},
        {"1 swap", "1"},
        {"1 2 swap", "2|1"},
        {"pop", ""},
        {"1 2 pop", "1"},
        {"100 100 move getpos", "100|100"},
        {"10 10 move 5 5 linerel getpos", "15|15"},
        {"'rojo' linecolor getlinecolor", "#FF0000"},
        {"'naranja' fillcolor getfillcolor", "#FF8000"},
        {"'rojo' linecolor 'defecto' linecolor 18 linecolor getlinecolor", "#FF0000"},
        {"2 linewidth getlinewidth", "2"},
        {"0 linewidth -1 linewidth getlinewidth", "1"},
        {"'abc' textwidth 'abc' textheight", "15|10"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Ejecuta(QString::fromUtf8(c.guion)), QString::fromUtf8(c.pila)) << c.guion;
}

TEST(GuionDibujo, LimitesSilenciosos)
{
    QStringList empujes;
    // One push more than the stack holds. Entry 100 must still read "100", which shows that the
    // extra value is dropped and does not replace the top.
    for (int i = 1; i <= 101; ++i)
        empujes << QString::number(i);
    SuperficieMedida s;
    cDrawScript g;
    g.Ctrl = &s;
    g.CMD = empujes.join(QLatin1Char(' '));
    g.Draw(0, 0);
    EXPECT_EQ(g.StackTop(), 100);
    EXPECT_EQ(g.Pila(100), QStringLiteral("100"));

    QStringList variables;
    for (int i = 1; i <= 101; ++i)
        variables << QStringLiteral("%1 :v%1 set").arg(i);
    // The 101st variable finds no room, so :v100 gives its value and :v101 an empty entry, hence
    // "100|".
    g.CMD = variables.join(QLatin1Char(' ')) + QStringLiteral(" :v100 :v101");
    g.Draw(0, 0);
    EXPECT_EQ(g.VariableCount(), 100);
    EXPECT_EQ(Pila(g), QStringLiteral("100|"));

    // 1005 points are asked for and 1000 kept. Each kept point after the start gives one line, so
    // the record must also hold 1000.
    g.CMD = QStringLiteral("0 0 move") + QStringLiteral(" 1 1 linerel").repeated(1005) + QStringLiteral(" stroke");
    g.Draw(0, 0);
    EXPECT_EQ(g.PathLast(), 1000);
    EXPECT_EQ(s.Registro(QStringLiteral("Line")).size(), 1000);
}

TEST(GuionDibujo, Trayectos)
{
    SuperficieMedida s;
    cDrawScript g;
    g.Ctrl = &s;
    g.CMD = QStringLiteral("0 0 move 20 10 box");
    // From the origin (1000, 500), 20 points to the right are 400 twips and 10 down are 200,
    // giving the far corner (1400, 700).
    g.Draw(1000, 500);
    ASSERT_EQ(g.PathLast(), 4);
    EXPECT_EQ(g.PathPoint(1), QPointF(1400, 500));
    EXPECT_EQ(g.PathPoint(2), QPointF(1400, 700));
    EXPECT_EQ(g.PathPoint(4), g.PathPoint(0));

    g.CMD = QStringLiteral("0 0 move 10 10 circle");
    g.Draw(0, 0);
    EXPECT_EQ(g.PathLast(), 99);
    // Clockwise from the top: right and down first; the last point short of the top.
    EXPECT_GT(g.PathPoint(1).x(), 0);
    EXPECT_GT(g.PathPoint(1).y(), 0);
    // Point 25 is a quarter turn: a radius of 10 points is 200 twips, so it lies 200 right of the
    // start and 200 below it. Point 50 is the bottom, 400 below. The tolerance allows for the
    // single-precision angle.
    EXPECT_NEAR(g.PathPoint(25).x(), 200, 1e-3);
    EXPECT_NEAR(g.PathPoint(25).y(), 200, 1e-3);
    EXPECT_NEAR(g.PathPoint(50).y(), 400, 1e-3);
    EXPECT_LT(g.PathPoint(99).x(), 0);

    // With either radius at zero the circle adds nothing, and the path holds just its start.
    for (const char* nada : {"0 0 move 10 0 circle", "0 0 move 0 10 circle"}) {
        g.CMD = QString::fromLatin1(nada);
        g.Draw(0, 0);
        EXPECT_EQ(g.PathLast(), 0) << nada;
    }

    // Without a move the path starts at the surface's own corner.
    s.Olvida();
    g.CMD = QStringLiteral("10 10 line stroke");
    // A new interpreter is needed because the start of the path outlives a run; g would begin
    // where its last move left it. Here the start is still (0, 0), while the end of the line
    // counts from the origin: 1000 + 200 = 1200.
    cDrawScript nuevo;
    nuevo.Ctrl = &s;
    nuevo.CMD = g.CMD;
    nuevo.Draw(1000, 1000);
    EXPECT_EQ(s.Registro(QStringLiteral("Line")), QStringList{QStringLiteral("Line 0 0 1200 1200 &H0")});
    cDrawScript otro;
    otro.Ctrl = &s;
    // Relative to the untouched start, 5 points lead to 100 twips. Measured from the origin that
    // is 100 - 1000 = -900 twips, or -45 points.
    otro.CMD = QStringLiteral("5 5 moverel getpos");
    otro.Draw(1000, 1000);
    EXPECT_EQ(Pila(otro), QStringLiteral("-45|-45"));
}

TEST(GuionDibujo, TrazoYRelleno)
{
    SuperficieMedida s;
    cDrawScript g;
    g.Ctrl = &s;
    // 36 points are 720 twips and 72 are 1440; added to the origin they give (820, 1640). The line
    // is 144 points long, 2880 twips, and so ends at 3700.
    g.CMD = QStringLiteral("36 72 move 144 0 linerel stroke");
    g.Draw(100, 200);
    EXPECT_EQ(s.Registro(), (QStringList{QStringLiteral("PSet 820 1640 &H0"),
                                         QStringLiteral("Line 820 1640 3700 1640 &H0")}));

    s.Olvida();
    g.CMD = QStringLiteral("'azul' fillcolor 0 0 move 10 0 line 0 10 line close fill");
    g.Draw(0, 0);
    EXPECT_EQ(s.Registro(QStringLiteral("Polygon")).size(), 1);
    EXPECT_EQ(s.llamadas.back().valores.size(), 6);  // three points: the closing copy is left out
    // The polygon is drawn in the fill colour, and the next check shows that the line colour is
    // back at 0 afterwards.
    EXPECT_EQ(s.llamadas.back().color, RGB(0, 0, 255));
    EXPECT_EQ(s.ForeColor(), 0);
    EXPECT_EQ(s.FillStyle(), 0);

    s.Olvida();
    // Two added points are too few for a fill, even though they form a triangle with the start.
    g.CMD = QStringLiteral("0 0 move 10 0 line 0 10 line fill");
    g.Draw(0, 0);
    EXPECT_TRUE(s.Registro(QStringLiteral("Polygon")).isEmpty());
    // A third added point is enough, whether or not it closes the path; it is then the one left
    // out of the polygon.
    g.CMD = QStringLiteral("0 0 move 10 0 line 0 10 line 5 5 line fill");
    g.Draw(0, 0);
    EXPECT_EQ(s.Registro(QStringLiteral("Polygon")).size(), 1);
}

TEST(GuionDibujo, TextoEnLaPosicion)
{
    SuperficieMedida s;
    cDrawScript g;
    g.Ctrl = &s;
    g.CMD = QStringLiteral("10 20 move 'Total' print ' 5' print");
    g.Draw(0, 0);
    // The second text starts where the first ended: the five letters of 'Total' take 500 twips on
    // this surface, from 200 to 700. Its leading blank is kept.
    EXPECT_EQ(s.Registro(QStringLiteral("Print")),
              (QStringList{QStringLiteral("Print 200 400 'Total' &H0"), QStringLiteral("Print 700 400 ' 5' &H0")}));
}

TEST(GuionDibujo, AnchoDeLinea)
{
    SuperficieMedida s;
    cDrawScript g;
    g.Ctrl = &s;
    g.CMD = QStringLiteral("3 linewidth");
    g.Draw(0, 0);
    EXPECT_EQ(s.DrawWidth(), 3);
    s.impresora = true;
    g.Draw(0, 0);  // 3 points are 60 twips; a quarter of them
    EXPECT_EQ(s.DrawWidth(), 15);
    s.impresora = false;

    // An operand that is not a number ends the run; what was drawn stays.
    g.CMD = QStringLiteral("0 0 move 10 0 line stroke linewidth 0 10 line stroke");
    s.Olvida();
    try {
        g.Draw(0, 0);
        ADD_FAILURE() << "no error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 13);
    }
    EXPECT_EQ(s.Registro(QStringLiteral("Line")).size(), 1);
    // Rounds to 0, below the smallest width accepted, so it raises an error, unlike 0 or a
    // negative width, which are ignored.
    g.CMD = QStringLiteral("0.2 linewidth");
    EXPECT_THROW(g.Draw(0, 0), ErrorEjecucion);
    // A width too large to hold overflows; one with blanks around is a number.
    g.CMD = QStringLiteral("'1e999' linewidth");
    // Catching by hand gives access to the error number: 6 for overflow, as opposed to the 13 of a
    // text that is no number.
    try {
        g.Draw(0, 0);
        ADD_FAILURE() << "no error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 6);
    }
    g.CMD = QStringLiteral("' 2 ' linewidth");
    g.Draw(0, 0);
    EXPECT_EQ(s.DrawWidth(), 2);
}

TEST(GuionDibujo, UnidadesSegunLaEscala)
{
    SuperficieMedida s;
    FijaTwipsPorPixel(15, 15);
    s.ScaleMode(EscalaModo::Pixeles);
    // 30 points are 40 pixels at this ratio, and getpos has to turn them back into 30. The value
    // passes through both conversions, so a mismatch between them shows here.
    EXPECT_EQ(Ejecuta(QStringLiteral("30 60 move getpos"), &s), QStringLiteral("30|60"));
    s.ScaleMode(EscalaModo::Puntos);
    EXPECT_EQ(Ejecuta(QStringLiteral("30 60 move getpos"), &s), QStringLiteral("30|60"));
    s.ScaleMode(EscalaModo::Usuario);
    // This scale has no conversion to or from points, so positions and text sizes all read 0.
    EXPECT_EQ(Ejecuta(QStringLiteral("30 60 move getpos 'abc' textwidth"), &s), QStringLiteral("0|0|0"));
    // The ratio is set through a free function and not on s, so it would otherwise stay at 15
    // after this test.
    FijaTwipsPorPixel(0, 0);
}

TEST(GuionDibujo, Colores)
{
    SuperficieMedida s;
    // An unusual line colour makes it plain which texts ("17" and "actual") return the current
    // colour.
    s.ForeColor(RGB(1, 2, 3));
    cDrawScript g;
    g.Ctrl = &s;
    // Names ignore case, but surrounding blanks are not trimmed. Six digits are read as three
    // pairs, each a percentage of 255 cut to a whole number: 50 gives 127, 99 gives 252 and 10
    // gives 25.
    const struct {
        const char* texto;
        std::int32_t color;
    } casos[] = {
        {"12", RGB(255, 0, 0)},     {"rojo", RGB(255, 0, 0)},     {"Rojo", RGB(255, 0, 0)},
        {" rojo ", -1},             {"#FF0000", RGB(255, 0, 0)},  {"7", RGB(192, 192, 192)},
        {"16", -2},                 {"17", RGB(1, 2, 3)},         {"actual", RGB(1, 2, 3)},
        {"18", -1},                 {"19", -1},                   {"-1", -1},
        {"777", RGB(224, 224, 224)}, {"999", RGB(255, 255, 255)}, {"1.5", RGB(32, 0, 160)},
        {"500000", RGB(127, 0, 0)}, {"990000", RGB(252, 0, 0)},   {"100000", RGB(25, 0, 0)},
        {"#ff8000", 33023},         {"#FF8000", 33023},           {"naranja", 33023},
        {"#GG0000", -1},            {"#12345", -1},               {"1234", -1},
        {"defecto", -1},            {"3d", -1},                   {"", -1},
        {"gris_c", RGB(192, 192, 192)}, {"azul_o", RGB(0, 0, 128)}, {".4", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(g.ParseScriptColor(QString::fromUtf8(c.texto)), c.color) << c.texto;
    EXPECT_EQ(cDrawScript::ColorToHex(0), QStringLiteral("#000000"));
    EXPECT_EQ(cDrawScript::ColorToHex(16777215), QStringLiteral("#FFFFFF"));
    // Red sits in the lowest byte: 33023 is 255 + 128 * 256, so red 255, green 128 and blue 0,
    // while the text puts red first.
    EXPECT_EQ(cDrawScript::ColorToHex(33023), QStringLiteral("#FF8000"));
    EXPECT_EQ(cDrawScript::ColorByte(33023, 3), 0);
}

} // namespace
