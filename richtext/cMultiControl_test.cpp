/*
 * Renders short marked-up strings onto recording surfaces instead of a real window or printer,
 * then compares heights, positions, styles, drawing calls, hot zones and error messages with
 * values worked out by hand. The fixture supplies a 3000 x 2000 target and a control, and a test
 * has to join them through Ctrl before rendering. Plain text passes from SizeText or DrawText to
 * the surface, whose fixed metrics (100 twips per character, 200 per line) make the arithmetic
 * exact. The picture fixture adds a temporary folder and a picture cache, which the mouse tests
 * also need. Colour parsing is checked directly, without a control.
 */
#include "richtext/cMultiControl.h"
#include "richtext/ColoresMarcado.h"
#include "platform/Fuentes.h"
#include "platform/Sonidos.h"
#include "platform/SuperficieDePrueba.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <gtest/gtest.h>
#include <ostream>

// QString looks like a container to GoogleTest, which would otherwise list its characters one by
// one when a check fails. The function has to be in the global namespace, where QString lives,
// because it is found by argument-dependent lookup.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// The recording fake, also noting the style each text was printed in.
struct TextoImpreso {
    // The position as it reached HazTexto, in the target's own scale; the tests that compare it
    // leave that scale in twips.
    double x, y;
    QString texto;
    bool negrita, cursiva, subrayado;
    QString fuente;
    double tamaño;
    std::int32_t color;
};

// Keeps the font state in force at the moment of each text call, since the control changes the
// surface's font between calls and restores it later. With impresora set, the same object passes
// for a printer, which switches on the page-bottom behaviour without a second class.
class SuperficieEstilo : public SuperficieDePrueba {
public:
    using SuperficieDePrueba::SuperficieDePrueba;
    // Grows over successive renderings, so a test that draws more than once empties it before
    // indexing from 0 again.
    std::vector<TextoImpreso> textos;
    bool impresora = false;
    bool EsImpresora() const override { return impresora; }
    // As a printer the device pixel is a single twip, so page arithmetic is not tied to the
    // 15-twip pixels of the screen.
    double TwipsPorPixelDispositivoX() const override { return impresora ? 1 : SuperficieDePrueba::TwipsPorPixelDispositivoX(); }
    double TwipsPorPixelDispositivoY() const override { return impresora ? 1 : SuperficieDePrueba::TwipsPorPixelDispositivoY(); }
    QString Impreso() const
    {
        // Joins the pieces in drawing order, so a test can check what was printed without
        // depending on how the line was split into calls.
        QString r;
        for (const auto& t : textos)
            r += t.texto;
        return r;
    }

protected:
    void HazTexto(double x, double y, const QString& l) override
    {
        // The base call comes first so that its own record stays complete; the style is then read
        // from the surface itself, which is why it shows what was really set and not what the
        // markup asked for.
        SuperficieDePrueba::HazTexto(x, y, l);
        textos.push_back({x, y, l, FontBold(), FontItalic(), FontUnderline(), FontName(), FontSize(), ForeColor()});
    }
};

// Margins of the house style: the text uses the box exactly.
const QString SinMargenes = QStringLiteral("{MI:0}{MD:0}{MP:0}{MU:0}");

// Gives tests a known scale: 15 twips per pixel, so 3 pixels are 45 twips, whatever display the
// machine has. Ctrl is left unset on purpose, because one test depends on a control without a
// target.
struct Renderer : ::testing::Test {
    void SetUp() override
    {
        FijaTwipsPorPixel(15, 15);
        RegistraFuentes();
    }
    void TearDown() override
    {
        // The scale and the formula factory are set through free functions and outlive the
        // fixture, so both are put back here; otherwise one test's factory would serve the next.
        FijaTwipsPorPixel(0, 0);
        FijaFabricaFormulas({});
    }
    // Declared before the control, so it is destroyed after it and the Ctrl pointer stays valid
    // for the control's whole life.
    SuperficieEstilo s{3000, 2000};
    cMultiControl mc;
    QStringList Errores() const
    {
        // Copies the messages in the order they were recorded. The list belongs to the latest
        // rendering, so it must be read before the next SizeText or DrawText.
        QStringList r;
        for (int i = 0; i < mc.ErrorCount(); ++i)
            r << mc.Errors(i);
        return r;
    }
};

QImage Imagen(int w, int h, QColor c = Qt::red)
{
    QImage i(w, h, QImage::Format_RGB32);
    // QImage leaves the pixels of a new image uninitialised, so they are filled before the image
    // is saved or drawn.
    i.fill(c);
    return i;
}
}

TEST_F(Renderer, VersionAndDefaults)
{
    EXPECT_EQ(cMultiControl::Version(), QStringLiteral("3.0.60927"));
    EXPECT_EQ(mc.DefaultFont, QStringLiteral("Times New Roman"));
    EXPECT_EQ(mc.DefaultSize, 12);
    EXPECT_EQ(mc.DefaultAlign, 3);
    EXPECT_EQ(mc.HT_Color, RGB(0, 0, 255));
    // Indexes up to 100 can be read, the last being the slot for the overflow message, so 101 is
    // the first one that throws.
    EXPECT_THROW(mc.Errors(101), ErrorEjecucion);
    EXPECT_THROW(mc.SizeText(QStringLiteral("x"), 0, 0, 0, -1), ErrorEjecucion); // no target
}

TEST_F(Renderer, MarkupErrorsAreRecordedWithTheirTexts)
{
    mc.Ctrl = &s;
    struct Caso {
        const char* texto;
        QStringList errores;
        const char* impreso;
    };
    // Codes are reported in upper case without their argument, and the same message is kept once
    // however often it occurs. An unclosed brace is printed as plain text, while a comment
    // swallows the braces inside it. A table tag that follows text in its paragraph counts as an
    // invalid code, yet the cell's text still comes out.
    const Caso casos[] = {
        {"{X:1}abc", {"Código no válido: X:"}, "abc"},
        {"{xyz}abc", {"Código no válido: XYZ"}, "abc"},
        {"{}abc", {}, "abc"},
        {"a{N b", {"Llaves no cerradas"}, "a{N b"},
        {"x{* a } b *}y", {}, "xy"},
        {"{/O}z", {"Objeto sin etiqueta de inicio"}, "z"},
        {"\u00ABabc def", {"Referencia hipertextual no válida"}, "abc def"},
        {"abc\u00BB", {"Referencia hipertextual no válida"}, "abc"},
        {"{Q:19}a{Q:-1}b", {"Color no válido: 19", "Color no válido: -1"}, "ab"},
        {"x {tb:1,1}a{\\}", {"Código no válido: TB:"}, "xa"},
        {"{X:1}{X:1}", {"Código no válido: X:"}, ""},
    };
    for (const Caso& c : casos) {
        // Impreso joins everything recorded so far, so without this the texts of earlier cases
        // would be part of the comparison.
        s.textos.clear();
        mc.DrawText(QString::fromUtf8(c.texto), 0, 0, 0, -1);
        EXPECT_EQ(Errores(), c.errores) << c.texto;
        // Blanks are removed from both sides because a line's last blank is not printed; only the
        // visible characters matter here.
        EXPECT_EQ(s.Impreso().remove(u' '), QString::fromUtf8(c.impreso).remove(u' ')) << c.texto;
    }
    // Hypertext and colour errors belong to the drawing pass only.
    mc.SizeText(QStringLiteral("\u00ABabc {Q:19}"), 0, 0, 0, -1);
    EXPECT_EQ(mc.ErrorCount(), 0);
}

TEST_F(Renderer, ErrorListHoldsAHundredMessages)
{
    mc.Ctrl = &s;
    QString t;
    for (int i = 0; i < 101; ++i)
        t += QStringLiteral("{Z%1}").arg(i);
    // Z0 to Z99 fill entries 0 to 99. Z100 finds the list full and leaves the overflow message in
    // slot 100, which ErrorCount does not include. The repeated Z5 adds nothing.
    mc.SizeText(t + QStringLiteral("{Z5}"), 0, 0, 0, -1);
    EXPECT_EQ(mc.ErrorCount(), 100);
    EXPECT_EQ(mc.Errors(99), QStringLiteral("Código no válido: Z99"));
    EXPECT_EQ(mc.Errors(100), QStringLiteral("Demasiados errores"));
    // A new rendering starts with an empty list and also clears slot 100, so an old overflow
    // message cannot be taken for a current one.
    mc.SizeText(QStringLiteral("{Z1}"), 0, 0, 0, -1);
    EXPECT_EQ(mc.ErrorCount(), 1);
    EXPECT_EQ(mc.Errors(100), QString());
}

TEST_F(Renderer, StylesRunAcrossWordsAndRestartEveryRendering)
{
    mc.Ctrl = &s;
    // {N} without a value toggles, while {n:1} sets, and the case of the letter is ignored. The
    // five pieces are "abc" in bold, "def " plain, "g" bold and italic, "h " underlined as well,
    // and "i" in Arial at 20 points.
    mc.DrawText(QStringLiteral("{N}abc{N}def {n:1}{C}g{U:1}h {T:20}{F:Arial}i"), 0, 0, 0, -1);
    ASSERT_EQ(s.textos.size(), 5u);
    EXPECT_TRUE(s.textos[0].negrita);
    EXPECT_FALSE(s.textos[1].negrita);
    EXPECT_TRUE(s.textos[2].negrita && s.textos[2].cursiva && !s.textos[2].subrayado);
    EXPECT_TRUE(s.textos[3].subrayado);
    EXPECT_EQ(s.textos[4].tamaño, 20);
    EXPECT_EQ(s.textos[4].fuente, QStringLiteral("Arial"));
    s.textos.clear();
    // The previous text ended in bold, Arial and 20 points, so plain Times here shows that nothing
    // carries over. An unknown family and a negative size are ignored and leave the style in force
    // as it was.
    mc.DrawText(QStringLiteral("{F:No Such Family 123}x{T:-4}y"), 0, 0, 0, -1);
    EXPECT_FALSE(s.textos[0].negrita);
    EXPECT_EQ(s.textos[0].fuente, QStringLiteral("Times New Roman"));
    EXPECT_EQ(s.textos[1].tamaño, 12);
}

// A family refused while it is unknown is taken once it becomes known: the
// program registers its fonts and substitutions after the first texts may
// have been measured.
TEST_F(Renderer, AFamilyRefusedWhileUnknownIsTakenOnceKnown)
{
    mc.Ctrl = &s;
    // Draws one letter in the given family and reports the font that reached the surface, or an
    // empty string if nothing was printed. Each call is a full rendering, so the family is looked
    // up afresh or from whatever the control remembers.
    auto fuenteDe = [&](const QString& familia) {
        s.textos.clear();
        mc.DrawText(QStringLiteral("{F:%1}x").arg(familia), 0, 0, 0, -1);
        return s.textos.empty() ? QString() : s.textos[0].fuente;
    };
    const QString sustituida = QStringLiteral("Velmora Familia Sustituida");
    // Qt's substitution table is shared by the whole process, so any entry left under this name is
    // dropped before the family is expected to be unknown.
    QFont::removeSubstitutions(sustituida);
    EXPECT_EQ(fuenteDe(sustituida), mc.DefaultFont);
    QFont::insertSubstitution(sustituida, QStringLiteral("Liberation Sans"));
    // The name asked for is the one set on the surface, not the family that stands in for it; Qt
    // does the replacement when it resolves the font.
    EXPECT_EQ(fuenteDe(sustituida), sustituida);
    // Works in the other direction too: an accepted family is refused again once its substitution
    // is gone, so a remembered "yes" must not outlive it.
    QFont::removeSubstitutions(sustituida);
    EXPECT_EQ(fuenteDe(sustituida), mc.DefaultFont);

    // A font file registered later, with a family of its own.
    QFile archivo(QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    // Skips only what follows; the substitution checks above have already run by then.
    if (!archivo.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no font file to register";
    QByteArray datos = archivo.readAll();
    // Both names have 15 characters. The font's tables are located by offsets and lengths, so a
    // name of another length would shift everything behind it and spoil the file.
    const QString antes = QStringLiteral("Liberation Sans"), despues = QStringLiteral("Velmorasion Uno");
    // Font name records hold text as big-endian UTF-16 or as single bytes depending on the
    // platform they are for, so the name has to be replaced in both forms. This builds the
    // two-byte form, high byte first.
    const auto utf16 = [](const QString& t) {
        QByteArray r;
        for (QChar c : t)
            r += char(c.unicode() >> 8), r += char(c.unicode() & 0xFF);
        return r;
    };
    datos.replace(antes.toLatin1(), despues.toLatin1());
    datos.replace(utf16(antes), utf16(despues));
    // Asked before registering, so that a refusal has already happened and could have been
    // remembered when the family appears.
    EXPECT_EQ(fuenteDe(despues), mc.DefaultFont);
    const int id = QFontDatabase::addApplicationFontFromData(datos);
    ASSERT_GE(id, 0);
    EXPECT_EQ(fuenteDe(despues), despues);
    // Registered fonts belong to the whole process, so this one is withdrawn before other tests
    // run.
    QFontDatabase::removeApplicationFont(id);
}

TEST_F(Renderer, LineHeights)
{
    mc.Ctrl = &s;
    // Fixed metrics: lines 200 high, 6 points between paragraphs (120 twips).
    struct Caso {
        const char* texto;
        double y;
        double alto;
    };
    // "a", an empty line and "b" take 3 x 200 + 2 x 120 = 840, and a final line break adds its 120
    // even with nothing after it. {MU:0} removes that gap. The twelve words wrap as 4, 5 and 3: a
    // fifth on the first line would end at 2400, past 2200, while five on the next end at 2400,
    // within 2600.
    const Caso casos[] = {
        {"abc", 0, 200},
        {"abc", -1, 201},
        {"abc\r\n", 0, 320},
        {"a\r\n\r\nb", 0, 840},
        {"{MU:0}a\r\nb", 0, 400},
        // 24 words of 500 twips on lines 2200 (first) and 2600 wide.
        {"aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa", 0, 600},
        {"", 0, 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(mc.SizeText(QString::fromUtf8(c.texto), c.y, 0, 0, -1), c.alto) << c.texto;
    EXPECT_TRUE(mc.Finished);
}

TEST_F(Renderer, PrinterStopsBeforeTheLineThatPassesTheBottom)
{
    s.impresora = true;
    mc.Ctrl = &s;
    QString t;
    for (int i = 0; i < 40; ++i)
        t += QStringLiteral("linea%1\r\n").arg(i);
    // Drawing returns the y it reached, and Finished tells the caller whether text is left for
    // another page. The tenth line would end at 2000, past the last usable 1999, so it is not
    // begun.
    const double y = mc.DrawText(SinMargenes + t, 0, 0, 0, -1);
    EXPECT_FALSE(mc.Finished);
    EXPECT_EQ(y, 1800); // nine lines of 200 fit in 1999
    EXPECT_EQ(s.textos.size(), 9u);
    // The rest goes on elsewhere with the styles in force.
    const QString resto = cMultiControl::CutAt(mc.GetText(), mc.GetTextPointer());
    EXPECT_TRUE(resto.startsWith(QStringLiteral("{MI:0}{MD:0}{MP:0}{MU:0}linea9"))) << resto.toStdString();
    // A picture box with bottom -1 takes the whole text.
    s.impresora = false;
    // The same text measured on a non-printer shows the limit depends on the kind of target: 40
    // lines x 200 = 8000, far below the 2000 of the surface.
    EXPECT_EQ(mc.SizeText(SinMargenes + t, 0, 0, 0, -1), 8000);
    EXPECT_TRUE(mc.Finished);
}

TEST_F(Renderer, JustifiedRightAndCentredLines)
{
    mc.Ctrl = &s;
    // Four words of 700 on a line of 3000: the free 300 (200 + the last
    // word's blank) is shared by the three gaps.
    mc.DrawText(SinMargenes + QStringLiteral("{J:3}aaaaaa bbbbbb cccccc dddddd eeeeee"), 0, 0, 0, -1);
    ASSERT_EQ(s.textos.size(), 5u);
    // Each word advances 700 with its blank plus 100 of the shared space, giving 0, 800, 1600 and
    // 2400; the fourth word then ends exactly at 3000.
    EXPECT_EQ(s.textos[0].x, 0);
    EXPECT_EQ(s.textos[1].x, 800);
    EXPECT_EQ(s.textos[2].x, 1600);
    EXPECT_EQ(s.textos[3].x, 2400);
    EXPECT_EQ(s.textos[3].texto, QStringLiteral("dddddd")); // last word without its blank
    EXPECT_EQ(s.textos[4].x, 0);                            // last line of the paragraph: left
    struct Caso {
        const char* alineacion;
        double x0, x1;
    };
    // A line that is not stretched goes out in one text from its first word
    // ("cd" 300 after it).
    const Caso casos[] = {{"{J:1}", 2500, 2800}, {"{J:2}", 1250, 1550}, {"{J:0}", 0, 300}};
    // "ab cd" is 500 wide: right-aligned it starts at 3000 - 500 = 2500, and centred at half of
    // that, 1250. The second word's place is worked out from the first, because both go out in one
    // call.
    for (const Caso& c : casos) {
        s.textos.clear();
        mc.DrawText(SinMargenes + QString::fromUtf8(c.alineacion) + QStringLiteral("ab cd"), 0, 0, 0, -1);
        ASSERT_EQ(s.textos.size(), 1u) << c.alineacion;
        EXPECT_EQ(s.textos[0].x, c.x0) << c.alineacion;
        EXPECT_EQ(s.textos[0].texto, QStringLiteral("ab cd"));
        EXPECT_EQ(s.textos[0].x + s.TextWidth(QStringLiteral("ab ")), c.x1) << c.alineacion;
    }
    // Default margins: first line from 30 points, others from 10, right 10.
    s.textos.clear();
    // The default alignment is justified; left is set so that the positions show the margins
    // alone. The first line starts at 30 x 20 = 600 and holds 2200, which the long word nearly
    // fills, so "bbbb" goes to the second line at 10 x 20 = 200.
    mc.DefaultAlign = 0;
    mc.DrawText(QStringLiteral("aaaaaaaaaaaaaaaaaaaa bbbb"), 0, 0, 0, -1);
    ASSERT_EQ(s.textos.size(), 2u);
    EXPECT_EQ(s.textos[0].x, 600);
    EXPECT_EQ(s.textos[1].x, 200);
    EXPECT_EQ(s.textos[1].y, 200);
}

namespace {
// Fixed metrics, but a blank followed by "A" is kerned 30 twips closer, as
// real fonts pair some letters across a blank.
class SuperficieConParejas : public SuperficieEstilo {
public:
    using SuperficieEstilo::SuperficieEstilo;

protected:
    // Makes a whole line narrower than the sum of its words, which plain fixed metrics cannot do:
    // "la Asamblea" measures 1070 in one piece but 300 + 800 = 1100 word by word.
    QSizeF MideLinea(const QString& l) override
    {
        QSizeF t = SuperficieEstilo::MideLinea(l);
        t.rwidth() -= 30 * double(l.count(QStringLiteral(" A")));
        return t;
    }
};
}

// Words are drawn where they were measured one by one, also when the font
// pairs letters across the blank between them.
TEST_F(Renderer, WordsAreDrawnWhereTheyWereMeasured)
{
    SuperficieConParejas k(3000, 2000);
    mc.Ctrl = &k;
    struct Caso {
        const char* texto;
        const char* esperado;
    };
    // The words measure 200, 300 and 800, together 1300, so the right-aligned line starts at 1700
    // and the centred one at 850. One single call would come out 30 shorter and miss the right
    // margin, hence one text per word. Without a pair both measures agree and one call is enough.
    const Caso casos[] = {
        {"{J:1}x la Asamblea", "1700:x |1900:la |2200:Asamblea"},
        {"{J:2}x la Asamblea", "850:x |1050:la |1350:Asamblea"},
        {"{J:0}x de la casa", "0:x de la casa"}, // no pairs: printed in one go
    };
    for (const Caso& c : casos) {
        k.textos.clear();
        mc.DrawText(SinMargenes + QString::fromUtf8(c.texto), 0, 0, 0, -1);
        QStringList r;
        for (const auto& t : k.textos)
            r << QStringLiteral("%1:%2").arg(t.x).arg(t.texto);
        EXPECT_EQ(r.join(u'|').toStdString(), c.esperado) << c.texto;
    }
}

TEST_F(Renderer, UnderlinedJustifiedWordsKeepTheirPlaces)
{
    mc.Ctrl = &s;
    mc.DrawText(SinMargenes + QStringLiteral("{J:3}{U}aaaaaa bbbbbb cccccc dddddd eeeeee"), 0, 0, 0, -1);
    QStringList xs;
    // Pieces made only of blanks are shown as "_" so that the filled gaps can be seen in the
    // comparison. A word and its blank end at 700 and the next starts at 800, so a separate blank
    // is printed at 700.
    for (const auto& t : s.textos)
        xs << QStringLiteral("%1:%2").arg(t.x).arg(t.texto.trimmed().isEmpty() ? QStringLiteral("_") : t.texto);
    // Each gap is filled with blanks so the underline runs on.
    EXPECT_EQ(xs.join(u' '), QStringLiteral("0:aaaaaa  700:_ 800:bbbbbb  1500:_ 1600:cccccc  2300:_ 2400:dddddd 0:eeeeee"));
}

TEST_F(Renderer, WordThatMovesOnTakesItsStyleWithIt)
{
    mc.Ctrl = &s;
    // "{N}cccc" does not fit on the first line; it starts the second in bold,
    // and the word after it is bold too.
    mc.DrawText(SinMargenes + QStringLiteral("{J:0}aaaaaaaaaaaaaaaaaaaaaaaaa {N}cccc dd"), 0, 0, 0, -1);
    // Two texts mean one per line: the bold tag was read while the first line was being filled,
    // but its effect must wait for the word that it precedes.
    ASSERT_EQ(s.textos.size(), 2u);
    EXPECT_FALSE(s.textos[0].negrita);
    EXPECT_TRUE(s.textos[1].negrita);
    EXPECT_EQ(s.textos[1].y, 200);
    EXPECT_EQ(s.textos[1].texto, QStringLiteral("cccc dd"));
}

TEST_F(Renderer, LongWordsAndLongLines)
{
    mc.Ctrl = &s;
    // A word wider than the line stands alone and overflows.
    mc.DrawText(SinMargenes + QString(50, u'x') + QStringLiteral(" y"), 0, 0, 0, -1);
    ASSERT_EQ(s.textos.size(), 2u);
    EXPECT_EQ(s.textos[1].y, 200);
    // Two thousand words on one line of a very wide target.
    SuperficieEstilo ancha(3'000'000, 2000);
    mc.Ctrl = &ancha;
    QString t;
    for (int i = 0; i < 2000; ++i)
        t += QStringLiteral("ab ");
    // The words take 2000 x 300 = 600000 twips, well inside the width, so everything stays on one
    // line. As the last line of its paragraph it is not stretched, and the final blank is not
    // printed.
    EXPECT_EQ(mc.DrawText(SinMargenes + t, 0, 0, 0, -1), 200);
    EXPECT_EQ(ancha.Impreso(), t.trimmed());
    // Justified, every word of a full line is placed on its own: 1996 words
    // fill 599000 twips, and the last one ends at the margin.
    ancha.FijaTamañoInterior(599000, 2000);
    ancha.textos.clear();
    EXPECT_EQ(mc.DrawText(SinMargenes + QStringLiteral("{J:3}") + t, 0, 0, 0, -1), 400);
    // 1996 separate words plus the last line, whose four words go out in one text. A 1997th word
    // would end at 1996 x 300 + 200 = 599000, exactly the width, and it still moves to the next
    // line.
    ASSERT_EQ(ancha.textos.size(), 1997u);
    // The first line leaves 300 twips to share among 1995 gaps, which has no exact binary value,
    // so the sum is compared with a tolerance. The last word starts 200 before the margin.
    EXPECT_NEAR(ancha.textos[1995].x, 598800, 1e-6);
    EXPECT_EQ(ancha.textos[1996].texto, QStringLiteral("ab ab ab ab"));
}

TEST_F(Renderer, FieldsAreEvaluatedInBothPassesAndPrintedAsText)
{
    mc.Ctrl = &s;
    int llamadas = 0;
    // The callback receives the expression without its "@" and replaces it in place. It runs once
    // while the line is laid out and once while it is drawn, so a single DrawText makes two calls
    // and an evaluator must give the same answer both times.
    mc.Evaluate = [&](QString& e) {
        ++llamadas;
        e = e == QStringLiteral("1 + 2") ? QStringLiteral("{3}") : e;
    };
    mc.DrawText(QStringLiteral("x{@1 + 2}y z"), 0, 0, 0, -1);
    EXPECT_EQ(llamadas, 2);
    // The braces in the result come out as text: a field's value is not read again as markup,
    // which is also why no invalid code is recorded.
    EXPECT_EQ(s.Impreso(), QStringLiteral("x{3}y z"));
    EXPECT_EQ(mc.ErrorCount(), 0);
}

TEST_F(Renderer, SymbolSuperscriptSubscriptAndSpaces)
{
    mc.Ctrl = &s;
    mc.DrawText(SinMargenes + QStringLiteral("a{SY:p}b{IU:2}{ID:i}{SP:55}c{TA:100}d"), 0, 0, 0, -1);
    // The pieces are a, p, b, 2, i, c and d. Superscript and subscript take half the current size,
    // 6 of 12 points, and Symbol lasts only for its own characters.
    ASSERT_EQ(s.textos.size(), 7u);
    EXPECT_EQ(s.textos[1].fuente, QStringLiteral("Symbol"));
    EXPECT_EQ(s.textos[2].fuente, mc.DefaultFont);
    EXPECT_EQ(s.textos[3].tamaño, 6);
    EXPECT_EQ(s.textos[4].tamaño, 6);
    EXPECT_EQ(s.textos[4].y, s.textos[3].y + 200); // lowered by a blank's height
    // The "i" still counts 100 because the fixed metrics ignore the font size. {SP:55} adds 55 in
    // the target's scale, whereas {TA:100} is given in points and so reaches 100 x 20 = 2000.
    EXPECT_EQ(s.textos[5].x - s.textos[4].x, 100 + 55);
    EXPECT_EQ(s.textos[5].tamaño, 12);
    // The tab puts the rest 100 points from the line's left edge.
    EXPECT_EQ(s.textos[6].texto, QStringLiteral("d"));
    EXPECT_EQ(s.textos[6].x, 2000);
}

TEST_F(Renderer, ColoursAndBackgrounds)
{
    mc.Ctrl = &s;
    // {Q} without a value returns to the default colour. {W} prints no text and colours the
    // background, from 120 twips above the starting y down to the bottom of the target. Colours
    // keep red in the low byte, so yellow is &HFFFF.
    mc.DrawText(QStringLiteral("{Q:rojo}a{Q:#00FF00}b{Q}c{W:amarillo}"), 0, 0, 0, -1);
    ASSERT_EQ(s.textos.size(), 3u);
    EXPECT_EQ(s.textos[0].color, RGB(255, 0, 0));
    EXPECT_EQ(s.textos[1].color, RGB(0, 255, 0));
    EXPECT_EQ(s.textos[2].color, 0);
    EXPECT_EQ(s.Registro(QStringLiteral("FilledBox")), QStringList{QStringLiteral("FilledBox 0 -120 3000 2000 &HFFFF")});
}

TEST_F(Renderer, CutAtKeepsStyleTags)
{
    const QString t = QStringLiteral("{N:1}Hola mundo");
    // Positions count from 1: the tag takes 1 to 5 and "Hola " 6 to 10, so 11 is the "m". The
    // unknown {X} below is dropped with the text, while known style tags are kept in their order,
    // whatever their case.
    EXPECT_EQ(cMultiControl::CutAt(t, 11), QStringLiteral("{N:1}mundo"));
    EXPECT_EQ(cMultiControl::CutAt(t, 1), t);
    EXPECT_EQ(cMultiControl::CutAt(QStringLiteral("{q:rojo}{X}ab{c}cd{T:14}ef"), 25), QStringLiteral("{q:rojo}{c}{T:14}ef"));
    const QString tabla = QStringLiteral("{N}a\r\n{TB:1,1}x{\\}\r\nfin");
    // Position 10 falls inside the table tag. A table cannot be resumed halfway, so the rest of it
    // is skipped up to its end tag and the text goes on after it; if it has no end tag, only the
    // styles are left.
    EXPECT_EQ(cMultiControl::CutAt(tabla, 10), QStringLiteral("{N}\r\nfin"));
    EXPECT_EQ(cMultiControl::CutAt(QStringLiteral("{N}{TB:1,1}x"), 6), QStringLiteral("{N}"));
}

TEST_F(Renderer, ConversionsFollowTheTargetScale)
{
    mc.Ctrl = &s;
    EXPECT_EQ(mc.ScaleMode2Points(300), 15);
    EXPECT_EQ(mc.PointsToScale(10), 200);
    EXPECT_EQ(mc.PixelsToScale(3), 45);
    s.ScaleMode(EscalaModo::Pixeles);
    // The path is points to twips to the current scale: 15 points are 300 twips, and at 15 twips
    // per pixel that is 20 pixels. In the same way 4 pixels are 60 twips, or 3 points.
    EXPECT_EQ(mc.PointsToScale(15), 20);
    s.ScaleMode(EscalaModo::Puntos);
    EXPECT_EQ(mc.PixelsToScale(4), 3);
    s.ScaleMode(EscalaModo::Usuario);
    // A user scale has no fixed relation to twips, so the conversions give 0 instead of a made-up
    // length; a caller must not divide by the result.
    EXPECT_EQ(mc.ScaleMode2Points(300), 0);
    EXPECT_EQ(mc.PointsToScale(300), 0);
    s.impresora = true;
    s.ScaleMode(EscalaModo::Twips);
    // Three points are 60 twips. The 1 twip per device pixel that the surface reports as a printer
    // plays no part here.
    EXPECT_EQ(mc.PixelsToScale(3), 60); // a printer pixel counts as a point
}

// --- Tables

TEST_F(Renderer, TableSizes)
{
    mc.Ctrl = &s;
    // b = 3 px = 45 twips, extra room 10 px = 150; cells 100 x 200.
    struct Caso {
        const char* tabla;
        double alto;
        double ancho;
    };
    // {TB:columns,rows,colour,border} sets the shape, {!} goes to the next cell, {-} to the next
    // row and {\} ends the table. A row is 150 + text + one border, and one more border closes the
    // table: 45 + 2 x 395 = 835. Rows that are never filled keep their full height, the tallest
    // cell sets the height of its row, and a border of 0 leaves only 150 + 200.
    const Caso casos[] = {
        {"{TB:2,2}a{!}b{-}c{!}d{\\}", 45 + 2 * (150 + 200 + 45), 45 + 2 * (150 + 100 + 45)},
        {"{TB:2,2}abc{!}b{-}c{\\}", 45 + 2 * 395, 45 + (150 + 300 + 45) + (150 + 100 + 45)},
        {"{TB:1,3}x{\\}", 45 + 3 * 395, 45 + 295},
        {"{TB:2,1,0,4}ab\r\ncd{!}x{\\}", 60 + (150 + 400 + 60), 60 + (150 + 200 + 60) + (150 + 100 + 60)},
        {"{TB:2,1,,0}a{!}b{\\}", 150 + 200, 2 * 250},
        {"{TB:25,1}" "1{!}2{!}3{!}4{!}5{!}6{!}7{!}8{!}9{!}10{!}11{!}12{!}13{!}14{!}15{!}16{!}17{!}18{!}19{!}20{!}21{\\}",
         45 + 395, 0},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(mc.SizeText(SinMargenes + QString::fromUtf8(c.tabla), 0, 0, 0, -1), c.alto) << c.tabla;
    }
}

TEST_F(Renderer, TableWidths)
{
    mc.Ctrl = &s;
    // Right-aligned, a table ends at the right margin: its first border line
    // shows its width.
    struct Caso {
        const char* tabla;
        double ancho;
    };
    // A column is as wide as its widest cell. Hypertext counts without its quotation marks, "link"
    // being 400, and {L:d,abcdef} counts by its label, 600, not by its target.
    const Caso casos[] = {
        {"{TB:2,2,0}a{!}b{-}c{!}d{\\}", 45 + 2 * (150 + 100 + 45)},
        {"{TB:2,2,0}abc{!}b{-}c{\\}", 45 + (150 + 300 + 45) + (150 + 100 + 45)},
        {"{TB:2,1,0,4}ab\r\ncd{!}x{\\}", 60 + (150 + 200 + 60) + (150 + 100 + 60)},
        {"{TB:2,1,0,0}a{!}b{\\}", 2 * 250},
        {"{TB:2,1,negro}\u00ABlink\u00BB{!}{L:d,abcdef}{\\}", 45 + (150 + 400 + 45) + (150 + 600 + 45)},
    };
    for (const Caso& c : casos) {
        // Empties the log, so that the first border line found belongs to this case.
        s.Olvida();
        mc.DrawText(SinMargenes + QStringLiteral("{J:1}") + QString::fromUtf8(c.tabla), 0, 0, 0, -1);
        const auto lineas = s.Registro(QStringLiteral("Line"));
        // 500 is the width of the one case with border 0; it draws no lines, so its width cannot
        // be read from them and their absence is checked instead.
        if (c.ancho == 500) {
            EXPECT_TRUE(lineas.isEmpty());
            continue;
        }
        ASSERT_FALSE(lineas.isEmpty()) << c.tabla;
        EXPECT_TRUE(lineas[0].startsWith(QStringLiteral("Line %1 0 ").arg(3000 - c.ancho))) << c.tabla << " " << lineas[0].toStdString();
    }
}

TEST_F(Renderer, TableBordersCellsAndPen)
{
    mc.Ctrl = &s;
    // Places the table at the left margin; the cells do not follow this default, and "a" is still
    // centred.
    mc.DefaultAlign = 0;
    // An unusual width that the table must put back after drawing its borders with its own.
    s.DrawWidth(7);
    // Each column is 150 + 100 + 2 x 15 = 280 wide and the second starts at 265, on the last
    // border of the first, so the table ends at 545. The row is 150 + 200 + 30 = 380 high, and the
    // text starts half of the extra room plus the border down: 75 + 15 = 90.
    mc.DrawText(SinMargenes + QStringLiteral("{TB:2,1,12,1}a{!}{J:1}b{\\}"), 0, 0, 0, -1);
    // One-pixel red borders: 3 vertical, 2 horizontal; columns 280 wide
    // sharing their 15-twip borders.
    EXPECT_EQ(s.Registro(QStringLiteral("Line")),
              (QStringList{"Line 0 0 0 380 &HFF", "Line 265 0 265 380 &HFF", "Line 530 0 530 380 &HFF",
                           "Line 0 0 545 0 &HFF", "Line 0 365 545 365 &HFF"}));
    EXPECT_EQ(s.DrawWidth(), 7);
    ASSERT_EQ(s.textos.size(), 2u);
    EXPECT_EQ(s.textos[0].x, (280 - 100) / 2.0 + 15); // centred, one pixel right
    EXPECT_EQ(s.textos[0].y, 90);
    EXPECT_EQ(s.textos[1].x, 265 + 280 - 100 - 60 - 15); // right-aligned: 4 px and the border
}

TEST_F(Renderer, TableEdgeCasesDrawNothingAndDoNotFail)
{
    mc.Ctrl = &s;
    struct Caso {
        const char* texto;
        double alto;
        QStringList errores;
    };
    // Without a row count, with zero or negative counts, or without an end tag there is no table,
    // and it takes no height. A cell whose tag cannot be read stays empty: 45 + 150 + 45 = 240. An
    // unclosed brace is plain cell text, so that row gets its 200 as well.
    const Caso casos[] = {
        {"{TB:3}a{\\}", 0, {}},
        {"{TB:0,2}a{\\}", 0, {}},
        {"{TB:-3,-3}a{\\}", 0, {}},
        {"{TB:1,1}x", 0, {}},
        {"{TB:2,2,,4}a{\\}", 60 + 2 * (150 + 200 + 60), {"Color no válido: "}},
        {"{TB:1,1}{B:x{\\}", 240, {}},
        {"{TB:1,1}{L:sin coma}{\\}", 240, {}},
        {"{TB:1,1}a{N b{\\}", 45 + 150 + 200 + 45, {}},
    };
    for (const Caso& c : casos) {
        s.Olvida();
        s.textos.clear();
        EXPECT_EQ(mc.DrawText(SinMargenes + QString::fromUtf8(c.texto), 0, 0, 0, -1), c.alto) << c.texto;
        EXPECT_EQ(Errores(), c.errores) << c.texto;
        // The empty colour is recorded as an error and no border is drawn, but the 4-pixel border
        // still counts in the height: 60 + 2 x 410 = 880.
        if (QByteArray(c.texto).contains("2,2,,4")) {
            EXPECT_TRUE(s.Registro(QStringLiteral("Line")).isEmpty());
        }
    }
}

TEST_F(Renderer, ThreeDimensionalTable)
{
    mc.Ctrl = &s;
    mc.DefaultAlign = 0;
    // The outer box is dark with a light top edge, which looks raised, and the box one pixel (15
    // twips) inside it has the two colours swapped, which looks sunken.
    mc.DrawText(SinMargenes + QStringLiteral("{TB:1,1,3d,1}a{\\}"), 0, 0, 0, -1);
    // Takes the whole log because lines and boxes are mixed; contains checks that each call was
    // made, not in what order.
    const QStringList r = s.Registro();
    EXPECT_TRUE(r.contains(QStringLiteral("Line 0 0 0 380 &HC0C0C0"))) << r.join(u'\n').toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Box 0 0 280 380 &H808080")));
    EXPECT_TRUE(r.contains(QStringLiteral("Line 0 0 280 0 &HFFFFFF")));
    EXPECT_TRUE(r.contains(QStringLiteral("Box 15 15 265 365 &HFFFFFF")));
    EXPECT_TRUE(r.contains(QStringLiteral("Line 15 15 265 15 &H808080")));
}

TEST_F(Renderer, CellStylesStayInTheirCell)
{
    mc.Ctrl = &s;
    // The blank after the second {N} starts a new piece, so the first cell gives two texts. The
    // text after the table's end tag is printed too, in the style from outside the table.
    mc.DrawText(SinMargenes + QStringLiteral("{TB:2,1}{N}bold{N} plain{!}next{\\}after"), 0, 0, 0, -1);
    ASSERT_GE(s.textos.size(), 4u);
    EXPECT_TRUE(s.textos[0].negrita);
    EXPECT_FALSE(s.textos[1].negrita);
    EXPECT_FALSE(s.textos[2].negrita);
    EXPECT_EQ(s.textos.back().texto, QStringLiteral("after"));
    EXPECT_FALSE(s.textos.back().negrita);
}

namespace {
// Bold letters half as wide again.
class SuperficieNegritaAncha : public SuperficieEstilo {
public:
    using SuperficieEstilo::SuperficieEstilo;

protected:
    QSizeF MideLinea(const QString& l) override
    {
        const QSizeF t = SuperficieEstilo::MideLinea(l);
        // The result depends on the font set at that moment, so a cell measured before its bold is
        // applied would get 400 instead of 600 for four letters.
        return FontBold() ? QSizeF(t.width() * 1.5, t.height()) : t;
    }
};
}

TEST_F(Renderer, CellsAreMeasuredInTheirOwnStyle)
{
    SuperficieNegritaAncha ancha(3000, 2000);
    mc.Ctrl = &ancha;
    mc.DefaultAlign = 0;
    // "{N}abcd{N}{SP:9}x": four bold letters (600) and one plain (100); the
    // tag that is not printed takes no room.
    mc.DrawText(SinMargenes + QStringLiteral("{TB:1,2,0,1}{N}abcd{N}{SP:9}x{-}y\r\n{N}zz{\\}"), 0, 0, 0, -1);
    const auto lineas = ancha.Registro(QStringLiteral("Line"));
    ASSERT_FALSE(lineas.isEmpty());
    // The lower end, 945, is the first row of 150 + 200 + 30 = 380 plus the second of 150 + 400 +
    // 30 = 580, less the 15-twip border they share.
    EXPECT_EQ(lineas[1], QStringLiteral("Line 865 0 865 945 &H0")); // 150 + 700 + 2 x 15 - 15
    ASSERT_EQ(ancha.textos.size(), 4u);
    EXPECT_EQ(ancha.textos[0].x, (880 - 700) / 2 + 15); // centred, one pixel right
    EXPECT_TRUE(ancha.textos[0].negrita);
    EXPECT_EQ(ancha.textos[3].texto, QStringLiteral("zz"));
    EXPECT_TRUE(ancha.textos[3].negrita);
    // The tag at the start of the cell's second line turns bold on for that line alone: "zz"
    // measures 2 x 150 = 300 and is centred with that width, not with the plain 200.
    EXPECT_EQ(ancha.textos[3].x, (880 - 300) / 2 + 15);
}

TEST_F(Renderer, EveryLineOfATextCellIsPlacedByWhatItPrints)
{
    mc.Ctrl = &s;
    mc.DefaultAlign = 0;
    // A column 150 + 400 + 2 x 15 wide; right-aligned lines end 4 pixels and
    // the border before its edge, also a line that starts with a tag.
    mc.DrawText(SinMargenes + QStringLiteral("{TB:1,1,0,1}{J:1}abcd\r\n{SP:9}x{\\}"), 0, 0, 0, -1);
    ASSERT_EQ(s.textos.size(), 2u);
    EXPECT_EQ(s.textos[0].x, 580 - 400 - 60 - 15);
    EXPECT_EQ(s.textos[1].texto, QStringLiteral("x"));
    // Gives 405, from the 100 of the printed "x"; had the tag's own characters been counted, the
    // line would start further left.
    EXPECT_EQ(s.textos[1].x, 580 - 100 - 60 - 15);
}

TEST_F(Renderer, MeasuringATableLeavesNoMarks)
{
    mc.Ctrl = &s;
    const QString t = SinMargenes + QStringLiteral("{TB:1,1,0}\u00ABver\u00BB{\\}");
    // Measuring goes through the same layout as drawing but must leave neither drawing calls nor
    // hot zones, since a program may measure a text many times before showing it. Both passes have
    // to agree on the height.
    const double alto = mc.SizeText(t, 0, 0, 0, -1);
    EXPECT_TRUE(s.llamadas.empty());
    EXPECT_TRUE(mc.Zonas().empty());
    EXPECT_EQ(mc.DrawText(t, 0, 0, 0, -1), alto);
    ASSERT_EQ(mc.Zonas().size(), 1u);
    EXPECT_EQ(mc.Zonas()[0].Text1, QStringLiteral("ver"));
}

// --- Pictures

struct Imagenes : Renderer {
    CarpetaTemporal dir;
    void SetUp() override
    {
        // The base set-up fixes the scale first. The cache is then given to the control
        // explicitly; without InitImages pictures and sounds are ignored without a message, so the
        // tests below would find nothing to check.
        Renderer::SetUp();
        mc.Ctrl = &s;
        mc.BasePath = dir.Ruta();
        mc.InitImages(cMultiControl::CacheVacia());
    }
    void Crea(const QString& nombre, int w = 4, int h = 4)
    {
        // Creates the subfolders in the name, because saving an image does not. A failed ASSERT
        // leaves only this helper, not the test that called it.
        QDir().mkpath(QFileInfo(dir.Ruta(nombre)).absolutePath());
        ASSERT_TRUE(Imagen(w, h).save(dir.Ruta(nombre), "PNG"));
    }
};

TEST_F(Imagenes, CacheReplacesTheLeastRecentlyUsed)
{
    QString t;
    for (int i = 1; i <= 12; ++i) {
        Crea(QStringLiteral("p%1.png").arg(i));
        t += QStringLiteral("{G:p%1.png}").arg(i);
    }
    // Measuring is enough to load the pictures. p1 to p10 fill holders 0 to 9, then p11 and p12
    // take the places of p1 and p2, the ones unused for longest.
    mc.SizeText(t, 0, 0, 0, -1);
    QStringList claves;
    for (int i = 0; i < 10; ++i)
        claves << QFileInfo(mc.Holder(i)->Key).fileName();
    EXPECT_EQ(claves, (QStringList{"P11.PNG", "P12.PNG", "P3.PNG", "P4.PNG", "P5.PNG", "P6.PNG", "P7.PNG", "P8.PNG",
                                   "P9.PNG", "P10.PNG"}));
    // A hit makes its holder the youngest: p3 survives the next two loads.
    mc.SizeText(QStringLiteral("{G:p3.png}{G:p1.png}{G:p2.png}"), 0, 0, 0, -1);
    // After the hit on p3 the oldest are p4 and p5, in holders 3 and 4, so p1 and p2 go there
    // while p3 stays in holder 2.
    EXPECT_EQ(QFileInfo(mc.Holder(2)->Key).fileName(), QStringLiteral("P3.PNG"));
    EXPECT_EQ(QFileInfo(mc.Holder(3)->Key).fileName(), QStringLiteral("P1.PNG"));
    EXPECT_EQ(QFileInfo(mc.Holder(4)->Key).fileName(), QStringLiteral("P2.PNG"));
}

TEST_F(Imagenes, NamesMatchByTheUpperCasedAbsolutePath)
{
    Crea(QStringLiteral("pics/a.png"));
    EXPECT_EQ(mc.LoadCachedPicture(QStringLiteral("pics/a.png")), 0);
    // The file was loaded by the line before, so this lower-case path is found by its key alone,
    // even where the file system tells the two cases apart.
    EXPECT_EQ(mc.LoadCachedPicture(dir.Ruta(QStringLiteral("pics/a.png")).toLower()), 0);
    EXPECT_EQ(mc.LoadCachedPicture(QStringLiteral("pics\\a.png")), 0);
    mc.PonCache(3, Imagen(2, 2), QStringLiteral("LOGO"));
    EXPECT_EQ(mc.LoadCachedPicture(QStringLiteral("LOGO")), 3);
    // A picture placed under a plain key is found only by that exact spelling. "logo" matches
    // neither a key nor a file, and 10 lies outside the ten holders, so a caller has to check the
    // answer before using it as an index.
    EXPECT_EQ(mc.LoadCachedPicture(QStringLiteral("logo")), 10);
}

TEST_F(Imagenes, PicturesAreMeasuredAndDrawnOnTheBaseline)
{
    Crea(QStringLiteral("a.png"), 30, 40);
    // 40 px as points: 800 twips high, 600 above the baseline, 200 below.
    EXPECT_EQ(mc.SizeText(SinMargenes + QStringLiteral("x{G:a.png}"), 0, 0, 0, -1), 800);
    mc.DrawText(SinMargenes + QStringLiteral("x{G:a.png}y"), 0, 0, 0, -1);
    // Three quarters of the picture's height go above the baseline. The text hangs from the same
    // baseline with 160 of its 200 above it, so its top is at 600 - 160 = 440, and "y" follows at
    // 100 + 600 = 700.
    EXPECT_EQ(s.Registro(QStringLiteral("Picture")), QStringList{QStringLiteral("Picture 100 0 600 800 0 0 30 40 '30x40' &H0")});
    ASSERT_EQ(s.textos.size(), 2u);
    EXPECT_EQ(s.textos[0].y, 600 - 160);
    EXPECT_EQ(s.textos[1].x, 700);
}

TEST_F(Imagenes, MissingPictureShowsAnEmptyBoxAndOneMessage)
{
    const double alto = mc.SizeText(SinMargenes + QStringLiteral("{G:no.png}"), 0, 0, 0, -1);
    // A missing picture still takes room, 640 twips high, so the text around it is laid out as if
    // something were there.
    EXPECT_EQ(alto, 640);
    s.Olvida();
    mc.DrawText(SinMargenes + QStringLiteral("{G:no.png}{G:no.png} {G:otra.png}"), 0, 0, 0, -1);
    const QString base = QDir(dir.Ruta()).absolutePath().toUpper();
    // Three tags give three boxes but two messages, since the repeated name produces the same
    // text. The path is shown in upper case because that is the form of the cache key.
    EXPECT_EQ(Errores(), (QStringList{"Fichero no encontrado: " + base + "/NO.PNG",
                                      "Fichero no encontrado: " + base + "/OTRA.PNG"}));
    EXPECT_EQ(s.Registro(QStringLiteral("Box")).size(), 3);
    // Without a cache pictures take no room and say nothing.
    cMultiControl sin;
    sin.Ctrl = &s;
    EXPECT_EQ(sin.SizeText(SinMargenes + QStringLiteral("{G:no.png}{S:x.wav}"), 0, 0, 0, -1), 0);
    EXPECT_EQ(sin.ErrorCount(), 0);
}

TEST_F(Imagenes, FloatingPicturesAndTiles)
{
    Crea(QStringLiteral("a.png"), 10, 10);
    // GD measures its distance from the right margin, 3000 - 200 - 0 = 2800, and GI from the left.
    // Neither moves the text, so "y" follows "x" directly at 100.
    mc.DrawText(SinMargenes + QStringLiteral("x{GD:a.png,0}{GI:a.png,50}y"), 0, 0, 0, -1);
    EXPECT_EQ(s.Registro(QStringLiteral("Picture")),
              (QStringList{"Picture 2800 0 200 200 0 0 10 10 '10x10' &H0", "Picture 50 0 200 200 0 0 10 10 '10x10' &H0"}));
    EXPECT_EQ(s.textos[1].x, 100);
    struct Caso {
        int modo;
        int cuantos;
    };
    // The target is 3000 x 2000; tiles of 200 from y = -120: 11 rows.
    const Caso casos[] = {{0, 15 * 11}, {1, 11}, {3, 22}, {4, 11}, {5, 22}, {9, 0}};
    // The 2120 twips from -120 to 2000 need 11 rows of 200, the last one cut off, and 3000 holds
    // 15 columns. The other modes give one or two columns of 11, and an unknown mode such as 9
    // draws nothing.
    for (const Caso& c : casos) {
        s.Olvida();
        mc.DrawText(QStringLiteral("x{W:a.png,%1}").arg(c.modo), 0, 0, 0, -1);
        EXPECT_EQ(s.Registro(QStringLiteral("Picture")).size(), c.cuantos) << c.modo;
    }
    // An empty picture never tiles for ever.
    mc.PonCache(5, QImage(), QStringLiteral("VACIA"));
    s.Olvida();
    mc.DrawText(QStringLiteral("x{W:VACIA,0}"), 0, 0, 0, -1);
    EXPECT_TRUE(s.Registro(QStringLiteral("Picture")).isEmpty());
}

TEST_F(Imagenes, PictureAndButtonCells)
{
    Crea(QStringLiteral("a.png"), 20, 10);
    mc.DefaultAlign = 0;
    // A picture 400 x 200 twips; the row is 150 + 200 + 90 high.
    EXPECT_EQ(mc.DrawText(SinMargenes + QStringLiteral("{TB:2,1}{G:a.png}\r\n{!}{J:0}{B:a.png,ir}{\\}"), 0, 0, 0, -1),
              45 + 440 - 45);
    const QStringList pinturas = s.Registro(QStringLiteral("Picture"));
    ASSERT_EQ(pinturas.size(), 2);
    // The column is 150 + 400 + 90 = 640 wide, so a centred picture starts at 120 plus one pixel,
    // 135. The line break after the tag adds no height to the cell.
    EXPECT_TRUE(pinturas[0].startsWith(QStringLiteral("Picture 135 120 400 200"))) << pinturas[0].toStdString();
    // Left-aligned: 6 pixels and the border from the column's edge.
    EXPECT_TRUE(pinturas[1].startsWith(QStringLiteral("Picture %1 120 400 200").arg(595 + 90 + 45)))
        << pinturas[1].toStdString();
    ASSERT_EQ(mc.Zonas().size(), 1u);
    // The button inside the cell is as active as one in running text: its zone keeps the command
    // in Text2.
    EXPECT_EQ(mc.Zonas()[0].Kind, 1);
    EXPECT_EQ(mc.Zonas()[0].Text2, QStringLiteral("ir"));
    EXPECT_EQ(mc.ErrorCount(), 0);
}

// --- Hot zones and the mouse

// Style tags before a picture, link or hypertext cell take no room when the
// cell is measured, and the cell draws what was measured.
TEST_F(Imagenes, StyleTagsBeforeACellTagAreSkippedWhenDrawn)
{
    Crea(QStringLiteral("a.png"), 20, 10);
    mc.DrawText(SinMargenes + QStringLiteral("{TB:3,1}{N}{G:a.png}{!}{Q:rojo}\u00ABver\u00BB{!}{U:1}{L:destino,etiqueta}{\\}"),
                0, 0, 0, -1);
    EXPECT_EQ(Errores(), QStringList{});
    const QStringList pinturas = s.Registro(QStringLiteral("Picture"));
    ASSERT_EQ(pinturas.size(), 1);
    EXPECT_TRUE(pinturas[0].contains(QStringLiteral(" 400 200 "))) << pinturas[0].toStdString();
    // A box would stand for a picture that was not found, so none may appear: the tag is
    // recognised even with {N} before it.
    EXPECT_TRUE(s.Registro(QStringLiteral("Box")).isEmpty());
    QStringList impresos, destinos;
    for (const auto& t : s.textos)
        impresos << t.texto;
    for (const HotZone& z : mc.Zonas())
        destinos << z.Text1;
    EXPECT_EQ(impresos.join(u'|').toStdString(), "ver|etiqueta");
    EXPECT_EQ(destinos.join(u'|').toStdString(), "ver|destino");
}

TEST_F(Imagenes, HypertextOverThreeLinesGivesThreeZones)
{
    mc.DrawText(SinMargenes + QStringLiteral("{J:0}\u00ABaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb cccc\u00BB fin"), 0, 0, 0, -1);
    const auto& z = mc.Zonas();
    ASSERT_EQ(z.size(), 3u);
    // Each zone covers one line's part but carries the whole text, so a click on any part gives
    // the same reference.
    for (const auto& zona : z) {
        EXPECT_EQ(zona.Text1, QStringLiteral("aaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb cccc"));
        EXPECT_EQ(zona.Kind, 0);
    }
    EXPECT_EQ(z[1].Left, 0);
    EXPECT_EQ(z[1].Top, 200);
    // The last zone ends after the four letters of "cccc", leaving out the blank and "fin", which
    // are not part of the link.
    EXPECT_EQ(z[2].Right, 400);
    EXPECT_EQ(s.textos[0].color, RGB(0, 0, 255));
    EXPECT_TRUE(s.textos[0].subrayado);
    EXPECT_FALSE(s.textos.back().subrayado);
}

TEST_F(Imagenes, ZonesStopAtAHundred)
{
    QString t;
    for (int i = 0; i < 101; ++i)
        t += QStringLiteral("{L:d%1,x}").arg(i);
    // The hundred-and-first link gets no zone and one message says so, but the text is still
    // printed; only the click is lost.
    mc.DrawText(SinMargenes + t, 0, 0, 0, -1);
    EXPECT_EQ(mc.Zonas().size(), 100u);
    EXPECT_EQ(Errores(), QStringList{QStringLiteral("Demasiadas zonas calientes")});
    EXPECT_EQ(s.textos.size(), 101u); // still drawn
}

TEST_F(Imagenes, ButtonsMapsLinksAndPopups)
{
    Crea(QStringLiteral("up.png"), 10, 10);
    Crea(QStringLiteral("down.png"), 10, 10);
    QStringList eventos;
    mc.Exec = [&](QString& c) { eventos << "Exec " + c; };
    mc.Hypertext = [&](QString& c) { eventos << "Hypertext " + c; };
    mc.Popup = [&](QString& c) { eventos << "Popup " + c; };
    // The first button has a pressed picture, the second does not. The map lists four coordinates
    // and a target per area; its third area has an empty target and makes no zone, so the six
    // zones are two buttons, two areas, the link and the popup.
    mc.DrawText(SinMargenes + QStringLiteral("{B:up.png,down.png,go}{B:up.png,solo} {H:up.png,0,0,10,10,a,20,0,30,10,b,0,0,5,5,}"
                                             " {L:destino,ver} {P:nota,texto largo}"),
                0, 0, 0, -1);
    const auto& z = mc.Zonas();
    ASSERT_EQ(z.size(), 6u);
    EXPECT_EQ(z[0].Kind, 1);
    EXPECT_EQ(z[0].Right - z[0].Left, 197);
    EXPECT_EQ(z[1].Text2, QStringLiteral("solo"));
    EXPECT_EQ(z[2].Kind, 4);
    EXPECT_EQ(z[3].Text1, QStringLiteral("b"));
    EXPECT_EQ(z[4].Text1, QStringLiteral("destino"));
    EXPECT_EQ(z[5].Kind, 3);

    // No move since the rendering: nothing under the pointer.
    mc.MouseDown(1, z[4].Left + 1, z[4].Top + 1);
    EXPECT_TRUE(eventos.isEmpty());
    mc.MouseMove(0, z[4].Left + 1, z[4].Top + 1);
    EXPECT_EQ(s.MousePointer(), 10);
    mc.MouseDown(1, 0, 0);
    mc.MouseMove(0, z[5].Right, z[5].Bottom); // on the edge: inside
    mc.MouseDown(1, 0, 0);
    mc.MouseMove(0, z[3].Left + 1, z[3].Top + 1);
    mc.MouseDown(1, 0, 0);
    // Links, popups and map areas act on the press itself, with no MouseUp in between; buttons
    // wait for the release.
    EXPECT_EQ(eventos, (QStringList{"Hypertext destino", "Popup texto largo", "Exec b"}));
    eventos.clear();

    // A button with a pressed picture: out shows up, back shows down.
    const double bx = z[0].Left + 5, by = z[0].Top + 5;
    mc.MouseMove(0, bx, by);
    s.Olvida();
    mc.MouseDown(1, bx, by);
    mc.MouseMove(0, 1000, 1000);
    mc.MouseMove(0, bx, by);
    // Unlike the press, the release does look at its own coordinates: the last move was over the
    // button, yet letting go outside cancels the command.
    mc.MouseUp(1, 1000, 1000);
    EXPECT_TRUE(eventos.isEmpty());
    // One picture per change: down on the press, up on leaving, down on coming back and up on the
    // release.
    EXPECT_EQ(s.Registro(QStringLiteral("Picture")).size(), 4);
    // After a cancelled press the pointer has to be moved over the button again before a new press
    // counts.
    mc.MouseMove(0, bx, by);
    mc.MouseDown(1, bx, by);
    mc.MouseUp(1, bx, by);
    EXPECT_EQ(eventos, QStringList{QStringLiteral("Exec go")});
    // A button without one is framed in black while pressed.
    eventos.clear();
    s.Olvida();
    mc.MouseMove(0, z[1].Left + 1, by);
    mc.MouseDown(1, 0, 0);
    EXPECT_EQ(s.Registro(QStringLiteral("Box")), QStringList{QStringLiteral("Box 200 10 397 207 &H0")});
    mc.MouseUp(1, z[1].Left + 1, by);
    EXPECT_EQ(eventos, QStringList{QStringLiteral("Exec solo")});
}

TEST_F(Imagenes, SoundButtonPlaysOnRelease)
{
    const QImage normal = Imagen(8, 8), pulsado = Imagen(8, 8, Qt::blue);
    // The two pictures stand for the sound button at rest and pressed. They are passed by address
    // and kept as locals for the whole test. Their 8 pixels count as points, 8 x 20 = 160 twips.
    mc.InitImages(cMultiControl::CacheVacia(), &normal, &pulsado);
    QStringList sonados;
    // Takes the place of the real player, so no sound device is needed and the .wav file does not
    // have to exist.
    InstalaReproductorSonidos([&](const QString& f) { sonados << QFileInfo(f).fileName(); });
    EXPECT_EQ(mc.SizeText(SinMargenes + QStringLiteral("{S:snd/a.wav}"), 0, 0, 0, -1), 160);
    mc.DrawText(SinMargenes + QStringLiteral("{S:snd/a.wav}"), 0, 0, 0, -1);
    ASSERT_EQ(mc.Zonas().size(), 1u);
    EXPECT_EQ(mc.Zonas()[0].Right, 159);
    mc.MouseMove(0, 10, 10);
    mc.MouseDown(1, 10, 10);
    mc.MouseUp(1, 10, 10);
    EXPECT_EQ(sonados, QStringList{QStringLiteral("a.wav")});
    // The installed function refers to the local list and would outlive it, so it is removed
    // before the test ends.
    InstalaReproductorSonidos({});
}

// --- Formulas and embedded objects

namespace {
struct FormulaFalsa : FormulaMarcado {
    // Shared by all instances because the control creates and owns them and the test cannot reach
    // them. It keeps its value between tests, so it has to be set to 0 before use.
    static inline int dibujadas = 0;
    QString texto;
    void Init(const QString& t) override { texto = t; }
    void Size() override
    {
        // The text kept by Init decides whether measuring fails, which lets the markup itself
        // choose the failing case.
        if (texto == u"mal")
            throw ErrorEjecucion(-1, QStringLiteral("paréntesis"));
        SizeH = 50;
        SizeV0 = 300;
        SizeVF = 100;
    }
    void Draw(double x, double y) override
    {
        ++dibujadas;
        // Marks the point received, so the position of each formula can be read from the surface's
        // log.
        Ctrl->PSet(x, y);
    }
};
}

TEST_F(Renderer, EveryFormulaOfALineIsLaidOutAndDrawn)
{
    mc.Ctrl = &s;
    FijaFabricaFormulas([] { return std::make_unique<FormulaFalsa>(); });
    FormulaFalsa::dibujadas = 0;
    QString t;
    for (int i = 0; i < 12; ++i)
        t += QStringLiteral("{FO:x}");
    // The line is as high as the formula: 300 above the baseline and 100 below, more than the 200
    // of a line of text.
    EXPECT_EQ(mc.SizeText(SinMargenes + t, 0, 0, 0, -1), 400);
    mc.DrawText(SinMargenes + t + QStringLiteral("{FO:mal}z"), 0, 0, 0, -1);
    EXPECT_EQ(FormulaFalsa::dibujadas, 12);
    const QStringList puntos = s.Registro(QStringLiteral("PSet"));
    ASSERT_EQ(puntos.size(), 12);
    // Each formula is 50 wide, so the twelfth starts at 11 x 50 = 550, and y is the baseline at
    // 300, not the top. The failing one is recorded as an error and takes no width, which leaves
    // "z" at 600.
    EXPECT_TRUE(puntos[11].startsWith(QStringLiteral("PSet 550 300"))) << puntos[11].toStdString();
    EXPECT_EQ(Errores(), QStringList{QStringLiteral("Error de fórmula: paréntesis")});
    EXPECT_EQ(s.textos.back().x, 600);
}

TEST_F(Renderer, EveryObjectOfALineIsLaidOutAndDrawn)
{
    mc.Ctrl = &s;
    int medidos = 0, pintados = 0;
    // The arguments come by reference, and the handler may change the size that the layout will
    // use. It runs once per object in a DrawText, unlike a field's evaluator.
    mc.ObjectSize = [&](QString& tipo, QString& contenido, SuperficieDibujo*&, double& w, double&) {
        ++medidos;
        if (contenido == u"roto")
            throw ErrorEjecucion(5, QStringLiteral("no sé"));
        if (tipo == u"doble")
            w *= 2;
    };
    mc.ObjectPaint = [&](QString&, QString& contenido, SuperficieDibujo*& d, double& l, double& t, double&, double&) {
        ++pintados;
        // Changes the font on purpose and leaves it so, because a handler is free to do that and
        // the control has to restore its own style.
        d->FontBold(true);
        d->PSet(l, t);
        (void)contenido;
    };
    QString t;
    for (int i = 0; i < 101; ++i)
        t += QStringLiteral("{O:1,1,caja}a b{/O}");
    mc.DrawText(SinMargenes + t, 0, 0, 0, -1);
    EXPECT_EQ(medidos, 101);
    EXPECT_EQ(pintados, 101);
    EXPECT_EQ(mc.ErrorCount(), 0);
    // Each object is 1 point wide, 20 twips, so the last of the 101 is at 100 x 20 = 2000.
    EXPECT_EQ(s.Registro(QStringLiteral("PSet")).back(), QStringLiteral("PSet 2000 0 &H0"));
    // The object's content is not printed; the style it changed is restored.
    s.textos.clear();
    mc.DrawText(SinMargenes + QStringLiteral("{O:10,20,doble x}roto{/O}z {O:5,5,drawscript}linea 1{/o}y"), 0, 0, 0, -1);
    // An error thrown by the handler becomes a message and the rendering goes on; the object keeps
    // the 10 points of its tag, so "z" starts at 200. The end tag is accepted in lower case too.
    EXPECT_EQ(Errores(), QStringList{QStringLiteral("Error de objeto: no sé")});
    ASSERT_EQ(s.textos.size(), 2u);
    EXPECT_EQ(s.textos[0].texto, QStringLiteral("z "));
    EXPECT_FALSE(s.textos[0].negrita);
    EXPECT_EQ(s.textos[0].x, 200);
}

// --- Colours

TEST(ColoresMarcado, ReadsEveryForm)
{
    // Two values unlike each other, so that a result shows which of the two was returned.
    const std::int32_t actual = RGB(1, 2, 3), defecto = RGB(4, 5, 6);
    struct Caso {
        const char* texto;
        std::int32_t marcado, guion;
    };
    // The two expected columns are for the last argument false and true; with true, surrounding
    // blanks, "defecto" and "3d" are refused. Three characters give 32 per digit and channel, up
    // to 255: 777 is 224 three times. Six digits are percentages of 255 cut to a whole number: 50
    // gives 127 and 90 gives 229. -1 means not valid, so a caller must test for it before drawing.
    const Caso casos[] = {
        {"12", RGB(255, 0, 0), RGB(255, 0, 0)},
        {"rojo", RGB(255, 0, 0), RGB(255, 0, 0)},
        {" Rojo ", RGB(255, 0, 0), -1},
        {"#FF0000", RGB(255, 0, 0), RGB(255, 0, 0)},
        {"7", RGB(192, 192, 192), RGB(192, 192, 192)},
        {"16", -2, -2},
        {"17", actual, actual},
        {"18", defecto, -1},
        {"19", -1, -1},
        {"-1", -1, -1},
        {"777", RGB(224, 224, 224), RGB(224, 224, 224)},
        {"999", RGB(255, 255, 255), RGB(255, 255, 255)},
        {"1.5", RGB(32, 0, 160), RGB(32, 0, 160)},
        {"500000", RGB(127, 0, 0), RGB(127, 0, 0)},
        {"990000", RGB(252, 0, 0), RGB(252, 0, 0)},
        {"100000", RGB(25, 0, 0), RGB(25, 0, 0)},
        {"009000", RGB(0, 229, 0), RGB(0, 229, 0)},
        {"#ff8000", 33023, 33023},
        {"naranja", 33023, 33023},
        {"#GG0000", -1, -1},
        {"#12345", -1, -1},
        {"1234", -1, -1},
        {"defecto", defecto, -1},
        {"3d", -2, -1},
        {"actual", actual, actual},
        {"gris_c", RGB(192, 192, 192), RGB(192, 192, 192)},
        {"", -1, -1},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(LeeColorTexto(QString::fromUtf8(c.texto), actual, defecto, false), c.marcado) << c.texto;
        EXPECT_EQ(LeeColorTexto(QString::fromUtf8(c.texto), actual, defecto, true), c.guion) << c.texto;
    }
    // 33023 is 128 x 256 + 255: red 255 in the low byte, green 128 in the next and blue 0. The
    // text form puts red first, so the order of the bytes is reversed.
    EXPECT_EQ(ColorToHex(33023), QStringLiteral("#FF8000"));
    EXPECT_EQ(ColorToHex(0), QStringLiteral("#000000"));
    EXPECT_EQ(ColorToHex(16777215), QStringLiteral("#FFFFFF"));
    // Bytes are counted from 0 at the low end, so 1 is green.
    EXPECT_EQ(ColorByte(33023, 1), 128);
    EXPECT_EQ(ColorByte(33023, 3), 0);
}
