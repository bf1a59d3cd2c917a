/*
 * Pins down the numbers that drawing code relies on, for three kinds of surface: a fake that
 * records its calls, an on-screen picture box and a printed page. The fake's tests compare call
 * logs and pen positions, while the box and page tests draw and then read pixels back from a
 * picture. Most cases work in twips, converted at a pixel size that the box and fake tests fix at
 * 15. The rest cover colours, key codes and font registration, which is shared by the whole
 * process, so the order in which those tests run matters.
 */
#include "platform/Fuentes.h"
#include "platform/PaginaImpresora.h"
#include "platform/PictureBox.h"
#include "platform/SuperficieDePrueba.h"
#include "testsupport/Prueba.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPdfWriter>
#include <QPrinter>
#include <gtest/gtest.h>

#include <functional>

namespace {
constexpr std::int32_t Rojo = RGB(255, 0, 0);

// Fixes a pixel at 15 twips, so that expected numbers don't depend on the screen of the machine:
// 150 twips is pixel 10 everywhere. GoogleTest runs TearDown even after a failed assertion, so the
// fixed value doesn't reach later tests. Both suite names below are aliases of this one fixture.
struct TwipsFijos : ::testing::Test {
    void SetUp() override { FijaTwipsPorPixel(15, 15); }
    void TearDown() override { FijaTwipsPorPixel(0, 0); }
};
}

using SuperficieFalsa = TwipsFijos;
using CajaDeDibujo = TwipsFijos;

// System colours must reach the log as their raw numbers, with the high bit set, not resolved
// through the palette, so the log is the same under every desktop theme. Line gets no colour here
// and takes ForeColor, and PSet leaves the pen on the point it drew.
TEST_F(SuperficieFalsa, RecordsCallsWithColoursAsGiven)
{
    SuperficieDePrueba s;
    s.ForeColor(ColorSistema::TextoVentana);
    s.Line(0, 0, 100, 0);
    s.FilledBox(10, 20, 30, 40, ColorSistema::Resalte);
    s.PSet(5, 6, Rojo);
    EXPECT_EQ(s.Registro(), (QStringList{"Line 0 0 100 0 &H80000008", "FilledBox 10 20 30 40 &H8000000D",
                                          "PSet 5 6 &HFF"}));
    EXPECT_EQ(s.CurrentX(), 5);
    EXPECT_EQ(s.CurrentY(), 6);
}

// The fake counts 100 twips a character and 200 a line, so "abc" moves the pen from 30 to 330.
// PrintLine then goes back to X 0, not to the 30 where printing began, and down to 60 + 200 = 260.
TEST_F(SuperficieFalsa, PrintAdvancesThePenAndMeasuresWithFixedMetrics)
{
    SuperficieDePrueba s;
    s.CurrentX(30);
    s.CurrentY(60);
    s.Print(QStringLiteral("abc"));
    EXPECT_EQ(s.CurrentX(), 330);
    EXPECT_EQ(s.CurrentY(), 60);
    s.PrintLine(QStringLiteral("d"));
    EXPECT_EQ(s.CurrentX(), 0);
    EXPECT_EQ(s.CurrentY(), 260);
    EXPECT_EQ(s.Registro(QStringLiteral("Print")), (QStringList{"Print 30 60 'abc' &H80000012", "Print 330 60 'd' &H80000012"}));
    // Width is that of the widest line, here "abcd" with 4 × 100, and height counts two lines of
    // 200. An empty string still measures one line high.
    EXPECT_EQ(s.TextWidth(QStringLiteral("ab\r\nabcd")), 400);
    EXPECT_EQ(s.TextHeight(QStringLiteral("ab\r\nabcd")), 400);
    EXPECT_EQ(s.TextHeight(QString()), 200);
}

// A lone line feed is an ordinary character that takes up width, while CR and CR LF end the line.
// Printing and measuring must agree on this, or text would land outside the room reserved for it.
TEST_F(SuperficieFalsa, OnlyCrLfAndCrBreakLinesInPrintAndMeasure)
{
    struct Impreso {
        double x, y;
        QString texto;
    };
    struct Caso {
        QString texto;
        std::vector<Impreso> impresos;
        double xFinal, yFinal, ancho, alto;
    };
    // Each case starts with the pen at (30, 60). "ab\ncd" is one run of five characters, ending at
    // 30 + 500 = 530. In "a\r\n\r\nb" the empty middle line records no call but still moves down,
    // so "b" lands at 60 + 2 × 200 = 460 and the height is 600.
    const Caso casos[] = {
        {QStringLiteral("ab\ncd"), {{30, 60, QStringLiteral("ab\ncd")}}, 530, 60, 500, 200},
        {QStringLiteral("ab\r\ncd"), {{30, 60, QStringLiteral("ab")}, {0, 260, QStringLiteral("cd")}}, 200, 260, 200, 400},
        {QStringLiteral("ab\rcd"), {{30, 60, QStringLiteral("ab")}, {0, 260, QStringLiteral("cd")}}, 200, 260, 200, 400},
        {QStringLiteral("ab\n\rc"), {{30, 60, QStringLiteral("ab\n")}, {0, 260, QStringLiteral("c")}}, 100, 260, 300, 400},
        {QStringLiteral("a\r\n\r\nb"), {{30, 60, QStringLiteral("a")}, {0, 460, QStringLiteral("b")}}, 100, 460, 100, 600},
        {QStringLiteral("\n"), {{30, 60, QStringLiteral("\n")}}, 130, 60, 100, 200},
    };
    for (const Caso& c : casos) {
        SuperficieDePrueba s;
        s.CurrentX(30);
        s.CurrentY(60);
        s.Print(c.texto);
        // Control characters are spelled out so that a failure message shows which case broke. The
        // replacement works on a copy because replace changes the string in place.
        const QString caso = QString(c.texto).replace(u'\r', QStringLiteral("<CR>")).replace(u'\n', QStringLiteral("<LF>"));
        // This has to be an ASSERT: the loop below indexes the recorded calls by the expected
        // count and would run past their end if fewer were made.
        ASSERT_EQ(s.llamadas.size(), c.impresos.size()) << caso.toStdString();
        for (size_t i = 0; i < c.impresos.size(); ++i) {
            EXPECT_EQ(s.llamadas[i].valores, (QVector<double>{c.impresos[i].x, c.impresos[i].y})) << caso.toStdString();
            EXPECT_EQ(s.llamadas[i].texto, c.impresos[i].texto) << caso.toStdString();
        }
        EXPECT_EQ(s.CurrentX(), c.xFinal) << caso.toStdString();
        EXPECT_EQ(s.CurrentY(), c.yFinal) << caso.toStdString();
        EXPECT_EQ(s.TextWidth(c.texto), c.ancho) << caso.toStdString();
        EXPECT_EQ(s.TextHeight(c.texto), c.alto) << caso.toStdString();
    }
}

// Kerning is off from the start, is turned off again in a font handed in with it on, and stays off
// when a single property changes afterwards. Widths of separate pieces can then be added up.
TEST_F(SuperficieFalsa, TheFontIsNeverKerned)
{
    SuperficieDePrueba s;
    EXPECT_FALSE(s.Fuente().kerning());
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPointSizeF(14);
    f.setKerning(true);
    s.Fuente(f);
    EXPECT_FALSE(s.Fuente().kerning());
    s.FontBold(true);
    EXPECT_FALSE(s.Fuente().kerning());
}

TEST_F(SuperficieFalsa, PrintRecordsTheFontAndMetricsMayFollowTheSize)
{
    SuperficieDePrueba s;
    s.FontName(QStringLiteral("Arial"));
    s.FontSize(12);
    s.FontBold(true);
    s.FontUnderline(true);
    s.Print(QStringLiteral("x"));
    EXPECT_EQ(s.llamadas.back().fuente, "Arial 12 B U");
    // The fixed metrics ignore the font size by default, so two characters still measure 200 at 12
    // points.
    EXPECT_EQ(s.TextWidth(QStringLiteral("xx")), 200);
    s.proporcionalAlTamaño = true;
    s.FontSize(20);
    EXPECT_EQ(s.TextWidth(QStringLiteral("xx")), 400);
    EXPECT_EQ(s.TextHeight(QStringLiteral("x")), 400);
    EXPECT_EQ(s.Metricas().Ascenso, 320);
}

TEST_F(SuperficieFalsa, ScaleModesConvertSizesAndMetrics)
{
    SuperficieDePrueba s(3000, 1500);
    struct Caso {
        int modo;
        double ancho, alto, texto;
    };
    // The same surface of 3000 × 1500 twips in three units. A pixel is 15 twips, giving 200 × 100,
    // and a point is 20 twips, giving 150 × 75. Text follows the scale too: one character of 100
    // twips is 5 points wide.
    const Caso casos[] = {{EscalaModo::Twips, 3000, 1500, 100},
                          {EscalaModo::Pixeles, 200, 100, 100.0 / 15},
                          {EscalaModo::Puntos, 150, 75, 5}};
    for (const Caso& c : casos) {
        s.ScaleMode(c.modo);
        EXPECT_DOUBLE_EQ(s.ScaleWidth(), c.ancho) << c.modo;
        EXPECT_DOUBLE_EQ(s.ScaleHeight(), c.alto) << c.modo;
        EXPECT_DOUBLE_EQ(s.TextWidth(QStringLiteral("x")), c.texto) << c.modo;
    }
    s.ScaleMode(EscalaModo::Twips);
    EXPECT_DOUBLE_EQ(s.ScaleX(2, EscalaModo::Pixeles, EscalaModo::Twips), 30);
    const MetricasTexto m = s.Metricas();
    EXPECT_EQ(m.Alto, 200);
    EXPECT_EQ(m.Ascenso + m.Descenso, m.Alto);
}

// Without a size, a picture takes its pixels times the screen's twips per pixel: 16 × 8 becomes
// 240 × 120. The source rectangle is passed in twips but recorded in picture pixels, so 120, 0,
// 120, 120 turns into 8, 0, 8, 8.
TEST_F(SuperficieFalsa, PicturesDefaultToTheirOwnSizeInScreenTwips)
{
    SuperficieDePrueba s;
    QImage img(16, 8, QImage::Format_RGB32);
    s.PaintPicture(img, 100, 200);
    s.PaintPicture(img, 0, 0, 480, 240, 120, 0, 120, 120);
    EXPECT_EQ(s.Registro(QStringLiteral("Picture")),
              (QStringList{"Picture 100 200 240 120 0 0 16 8 '16x8' &H0", "Picture 0 0 480 240 8 0 8 8 '16x8' &H0"}));
}

// System colours are looked up in the palette's active group. Plain colours keep red in the lowest
// byte, so red 1, green 2, blue 3 is 0x030201, the reverse of Qt's usual order. White, 0xFFFFFF,
// lacks the high bit and must not be taken for a system colour.
TEST(Colores, SystemColoursFollowThePaletteAndPlainOnesAreBgr)
{
    const QPalette pal = QGuiApplication::palette();
    EXPECT_EQ(ColorQt(ColorSistema::Resalte), pal.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(ColorQt(ColorSistema::CaraBoton), pal.color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(ColorQt(ColorSistema::Luz3D), pal.color(QPalette::Active, QPalette::Light));
    EXPECT_EQ(ColorQt(ColorSistema::SombraOscura3D), pal.color(QPalette::Active, QPalette::Shadow));
    EXPECT_EQ(ColorQt(RGB(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(ColorLargo(QColor(1, 2, 3)), 0x030201);
    EXPECT_TRUE(EsColorSistema(ColorSistema::TextoVentana));
    EXPECT_FALSE(EsColorSistema(0xFFFFFF));
}

// Lines and boxes treat their end differently. The line to 150 twips ends before pixel 150 / 15 =
// 10, which stays white, and the diagonal leaves out (32, 2). The filled box includes its far
// corner: 75 / 15 = 5 and 225 / 15 = 15, so (5, 15) is red.
TEST_F(CajaDeDibujo, LinesStopShortOfTheirLastPixelAndBoxesCoverBothCorners)
{
    PictureBox caja;
    caja.resize(40, 30);
    caja.BackColor(RGB(255, 255, 255));
    caja.Line(0, 0, 150, 0, Rojo);        // pixels 0..9
    caja.Line(300, 0, 300, 45, Rojo);     // pixels (20,0)..(20,2)
    caja.Line(450, 0, 480, 30, Rojo);     // (30,0) and (31,1)
    caja.FilledBox(30, 150, 75, 225, Rojo); // pixels (2,10)..(5,15)
    const QImage img = caja.Imagen();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(9, 0), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(10, 0), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(20, 2), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(20, 3), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(31, 1), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(32, 2), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(2, 10), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(5, 15), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(6, 15), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(5, 16), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(caja.ScaleWidth(), 600);
    EXPECT_DOUBLE_EQ(caja.ScaleHeight(), 450);
}

// A box marked out of date raises its owner's paint when it is next read or
// painted, once, and not before.
TEST_F(CajaDeDibujo, AnOutOfDateBoxIsDrawnWhenNextReadOrPainted)
{
    PictureBox caja;
    caja.resize(40, 30);
    caja.BackColor(RGB(255, 255, 255));
    int pintadas = 0;
    std::int32_t color = Rojo;
    // The handler draws into the same box that is asking to be painted. Those calls must not raise
    // the handler again, and the count of one after Pinta checks that.
    caja.AlPintar = [&] {
        ++pintadas;
        caja.Cls();
        caja.FilledBox(0, 0, 150, 150, color);
    };
    caja.Pinta();
    ASSERT_EQ(pintadas, 1);
    // Changing the captured colour does nothing by itself, because the box keeps its drawing.
    // Invalida only marks that drawing as stale, and the count moves when Imagen next needs it.
    color = RGB(0, 0, 255);
    caja.Invalida();
    EXPECT_EQ(pintadas, 1);
    EXPECT_EQ(caja.Imagen().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(pintadas, 2);
    caja.Imagen();
    EXPECT_EQ(pintadas, 2);
    // Showing the box, running the event loop and forcing a repaint can bring several paint
    // events. The first one to find the box stale renews the drawing and the others reuse it, so
    // the count grows by one, and the read that follows adds nothing.
    caja.Invalida();
    caja.show();
    QApplication::processEvents();
    caja.repaint();
    EXPECT_EQ(pintadas, 3);
    EXPECT_EQ(caja.Imagen().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(pintadas, 3);
}

TEST_F(CajaDeDibujo, ThickOutlinesAreCentredPicturesScaledAndClipHolds)
{
    PictureBox caja;
    caja.resize(60, 40);
    caja.BackColor(RGB(255, 255, 255));
    caja.DrawWidth(3);
    caja.Box(150, 150, 450, 450, Rojo); // pixels 10..30, pen from 9 to 11
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::blue);
    caja.DrawWidth(1);
    caja.PaintPicture(img, 600, 0, 150, 75); // 10 × 5 pixels at (40, 0)
    caja.Recorte(QRectF(0, 450, 300, 150));  // pixels (0,30)..(19,39)
    caja.FilledBox(0, 0, 900, 600, RGB(0, 255, 0));
    caja.QuitaRecorte();
    caja.FontTransparent(false);
    caja.BackColor(RGB(255, 255, 255));
    const QImage dibujo = caja.Imagen();
    EXPECT_EQ(dibujo.pixelColor(0, 0), QColor(Qt::white)) << "a new background clears";
    caja.Box(150, 150, 450, 450, Rojo);
    caja.DrawWidth(3);
    caja.Box(150, 150, 450, 450, Rojo);
    caja.DrawWidth(1);
    caja.PaintPicture(img, 600, 0, 150, 75);
    // The clip confines a fill of the whole 60 × 40 box to columns 0 to 19 and rows 30 to 39. That
    // is why (19, 39) turns green while (20, 35) and (5, 29) stay white.
    caja.Recorte(QRectF(0, 450, 300, 150));
    caja.FilledBox(0, 0, 900, 600, RGB(0, 255, 0));
    caja.QuitaRecorte();
    const QImage r = caja.Imagen();
    // A pen of 3 centred on column 10 covers columns 9, 10 and 11, leaving 8 and 12 white.
    EXPECT_EQ(r.pixelColor(9, 20), QColor(Qt::red));
    EXPECT_EQ(r.pixelColor(11, 20), QColor(Qt::red));
    EXPECT_EQ(r.pixelColor(12, 20), QColor(Qt::white));
    EXPECT_EQ(r.pixelColor(8, 20), QColor(Qt::white));
    // The 2 × 2 picture is stretched to 150 / 15 = 10 by 75 / 15 = 5 pixels from (40, 0), so its
    // last pixel is (49, 4).
    EXPECT_EQ(r.pixelColor(40, 0), QColor(Qt::blue));
    EXPECT_EQ(r.pixelColor(49, 4), QColor(Qt::blue));
    EXPECT_EQ(r.pixelColor(50, 4), QColor(Qt::white));
    EXPECT_EQ(r.pixelColor(49, 5), QColor(Qt::white));
    EXPECT_EQ(r.pixelColor(5, 35), QColor(Qt::green));
    EXPECT_EQ(r.pixelColor(19, 39), QColor(Qt::green));
    EXPECT_EQ(r.pixelColor(20, 35), QColor(Qt::white));
    EXPECT_EQ(r.pixelColor(5, 29), QColor(Qt::white));
}

// Black text goes over a red box. Pixel (0, 1) lies inside the text's cell but off the letter's
// ink, so it shows the red when the text is transparent and the white BackColor when it is opaque.
// The far corner is beyond the text and stays red both times.
TEST_F(CajaDeDibujo, OpaqueTextPaintsItsBackground)
{
    for (bool transparente : {true, false}) {
        PictureBox caja;
        caja.resize(100, 30);
        caja.BackColor(RGB(255, 255, 255));
        caja.FilledBox(0, 0, 1500, 450, Rojo);
        caja.ForeColor(0);
        caja.FontTransparent(transparente);
        caja.CurrentX(0);
        caja.CurrentY(0);
        caja.Print(QStringLiteral("MMMM"));
        const QImage r = caja.Imagen();
        EXPECT_EQ(r.pixelColor(0, 1), transparente ? QColor(Qt::red) : QColor(Qt::white)) << transparente;
        EXPECT_EQ(r.pixelColor(99, 29), QColor(Qt::red));
    }
}

// Width is the outer size, 40 × 15 = 600 twips, while ScaleWidth is the room to draw in: the
// border takes 4 pixels, leaving 36 × 15 = 540. A height of -1 in Move keeps the current one, so
// the box stays 30 pixels high.
TEST_F(CajaDeDibujo, BorderTakesTwoPixelsEachSide)
{
    PictureBox caja;
    caja.resize(40, 30);
    caja.BorderStyle(1);
    EXPECT_DOUBLE_EQ(caja.Width(), 600);
    EXPECT_DOUBLE_EQ(caja.ScaleWidth(), 540);
    caja.Move(150, 300, 900, -1);
    EXPECT_EQ(caja.geometry(), QRect(10, 20, 60, 30));
    caja.Height(600);
    EXPECT_EQ(caja.height(), 40);
}

TEST_F(CajaDeDibujo, PrintedTextIsMeasuredInTwipsAndDrawn)
{
    // Registered before the first measure so that the text is set in the registered fonts. Exact
    // widths still depend on the face, hence the loose bound of more than ten pixels.
    RegistraFuentes();
    PictureBox caja;
    caja.resize(200, 40);
    caja.BackColor(RGB(255, 255, 255));
    caja.ForeColor(0);
    const double ancho = caja.TextWidth(QStringLiteral("Señal"));
    EXPECT_GT(ancho, 15 * 10);
    EXPECT_DOUBLE_EQ(caja.TextHeight(QStringLiteral("a\r\nb")), 2 * caja.TextHeight(QStringLiteral("a")));
    caja.Print(QStringLiteral("Señal"));
    EXPECT_DOUBLE_EQ(caja.CurrentX(), ancho);
    const QImage img = caja.Imagen();
    // Counts dark pixels instead of comparing shapes, because glyph outlines and their smoothing
    // vary with the font renderer.
    int oscuros = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            oscuros += img.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(oscuros, 10);
}

namespace {
// The left and right columns with ink, and the lowest row; -1 when blank.
struct Tinta {
    int izquierda = -1, derecha = -1, abajo = -1;
};
// Expects dark text on a light ground. The threshold of 160 lets the greyer edges of smoothed
// letters count as ink. The left column needs its own test for "not set yet", since -1 is below
// every column, whereas for the two maxima -1 is already a proper start.
Tinta TintaDe(const QImage& img)
{
    Tinta t;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).lightness() < 160) {
                if (t.izquierda < 0 || x < t.izquierda)
                    t.izquierda = x;
                t.derecha = std::max(t.derecha, x);
                t.abajo = std::max(t.abajo, y);
            }
    return t;
}
}

TEST_F(CajaDeDibujo, ALoneLineFeedStaysOnItsLineAsMeasured)
{
    PictureBox caja;
    caja.resize(300, 80);
    caja.BackColor(RGB(255, 255, 255));
    caja.ForeColor(0);
    caja.FontName(QStringLiteral("Liberation Sans"));
    caja.FontSize(12);
    // Three letters, a line feed and three more: the whole must be at least as wide as six
    // letters, since the line feed may add width but must not break the line.
    const QString palabra = QStringLiteral("WWW\nWWW");
    const double ancho = caja.TextWidth(palabra);
    const double linea = caja.TextHeight(QStringLiteral("W"));
    EXPECT_DOUBLE_EQ(caja.TextHeight(palabra), linea);
    EXPECT_GE(ancho, caja.TextWidth(QStringLiteral("WWWWWW")));
    caja.Print(palabra);
    EXPECT_DOUBLE_EQ(caja.CurrentX(), ancho);
    EXPECT_DOUBLE_EQ(caja.CurrentY(), 0);
    const Tinta t = TintaDe(caja.Imagen());
    ASSERT_GE(t.derecha, 0);
    // All of it on the first line, as wide as measured.
    EXPECT_LT(t.abajo, linea / 15);
    // Twips are divided by 15 to compare with pixel columns. The slack of 4 on the left allows for
    // the last letter's ink ending a little before its measured advance.
    EXPECT_GT(t.derecha, ancho / 15 - 4);
    EXPECT_LE(t.derecha, ancho / 15 + 1);
}

TEST_F(CajaDeDibujo, TextIsNotKernedSoAWordIsAsWideAloneAsInARun)
{
    PictureBox caja;
    caja.resize(400, 60);
    caja.BackColor(RGB(255, 255, 255));
    caja.ForeColor(0);
    caja.FontName(QStringLiteral("Liberation Serif"));
    caja.FontSize(24);
    // The text is full of pairs that kerning would pull together, such as "AV", "To" and "Wa", so
    // the sum of single letters would exceed the whole if kerning were on.
    const QString texto = QStringLiteral("AVATAR To Wa");
    double suma = 0;
    for (const QChar c : texto)
        suma += caja.TextWidth(QString(c));
    EXPECT_NEAR(caja.TextWidth(texto), suma, 1e-6);
    EXPECT_NEAR(caja.TextWidth(QStringLiteral("AV")),
                caja.TextWidth(QStringLiteral("A")) + caja.TextWidth(QStringLiteral("V")), 1e-6);

    // Printed in one go it lands where letter by letter at the measured places would.
    caja.Print(texto);
    const Tinta junto = TintaDe(caja.Imagen());
    // Cls has to bring the pen back to the start as well as wipe the drawing: otherwise the
    // letters would begin after the first text and the left edges compared below would differ.
    caja.Cls();
    for (const QChar c : texto)
        caja.Print(QString(c));
    const Tinta suelto = TintaDe(caja.Imagen());
    ASSERT_GE(junto.derecha, 0);
    // The right edge may differ by one pixel, because a letter printed alone may be rounded to a
    // different position from the same letter within a run.
    EXPECT_NEAR(junto.derecha, suelto.derecha, 1);
    EXPECT_EQ(junto.izquierda, suelto.izquierda);
}

TEST_F(CajaDeDibujo, OwnerPaintsOnDemandAndReceivesEventsInTwips)
{
    PictureBox caja;
    caja.resize(100, 50);
    int pintadas = 0;
    caja.AlPintar = [&] { ++pintadas; };
    QStringList eventos;
    caja.AlPulsar = [&](int b, int s, double x, double y) { eventos << QStringLiteral("Down %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y); };
    caja.AlSoltar = [&](int b, int s, double x, double y) { eventos << QStringLiteral("Up %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y); };
    caja.AlMover = [&](int b, int s, double x, double y) { eventos << QStringLiteral("Move %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y); };
    caja.AlClic = [&] { eventos << QStringLiteral("Click"); };
    caja.AlDobleClic = [&] { eventos << QStringLiteral("DblClick"); };
    caja.AlTeclaAbajo = [&](int& k, int s) { eventos << QStringLiteral("Key %1 %2").arg(k).arg(s); };
    // The first grab has nothing drawn yet and raises the owner's paint. The second reuses the
    // kept picture, whereas Refresh asks the owner again straight away.
    caja.grab();
    EXPECT_EQ(pintadas, 1);
    caja.grab();
    EXPECT_EQ(pintadas, 1) << "the drawing is kept, not asked for again";
    caja.Refresh();
    EXPECT_EQ(pintadas, 2);

    // Pixel (10, 4) reaches the handlers as 150, 60 twips.
    const QPointF p(10, 4);
    QMouseEvent abajo(QEvent::MouseButtonPress, p, caja.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    // A move has no button of its own, so the handler must be given the buttons held down, here 1
    // for the left one.
    QMouseEvent mueve(QEvent::MouseMove, p, caja.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent arriba(QEvent::MouseButtonRelease, p, caja.mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent doble(QEvent::MouseButtonDblClick, p, caja.mapToGlobal(p), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    for (QEvent* e : std::initializer_list<QEvent*>{&abajo, &mueve, &arriba, &doble, &tecla})
        QApplication::sendEvent(&caja, e);
    // Shift is reported as 1 and Control as 2. A click comes after the release that completes it,
    // and the double-click event raises its own handler without another Down. The Down arrow
    // arrives as 40, not as Qt's key number.
    EXPECT_EQ(eventos, (QStringList{"Down 1 1 150 60", "Move 1 0 150 60", "Up 1 0 150 60", "Click", "DblClick", "Key 40 2"}));
}

TEST_F(CajaDeDibujo, ABoxTallerThanItsFrameKeepsOnlyWhatTheFrameShows)
{
    QWidget marco;
    marco.resize(100, 80);
    PictureBox caja(&marco);
    caja.setGeometry(0, 0, 100, 200000); // 3 000 000 twips tall
    caja.BackColor(RGB(255, 255, 255));
    EXPECT_TRUE(caja.AutoRedraw());
    // Keeping the whole drawing is the default. Once it is turned off, the box holds just the part
    // its frame shows and depends on its owner to paint whatever scrolls into view.
    caja.AutoRedraw(false);
    int pintadas = 0;
    caja.AlPintar = [&] { ++pintadas; };
    EXPECT_EQ(caja.Imagen().size(), QSize(100, 80)) << "not 80 MB of picture for a strip of 100 x 80 pixels";
    EXPECT_DOUBLE_EQ(caja.ScaleHeight(), 200000 * 15.0) << "the box keeps its own size";
    caja.FilledBox(0, 0, 150, 150, Rojo); // pixels (0,0)..(10,10)

    // Scrolled down: the top of the box goes out of view and the owner is
    // asked to paint what comes into it.
    caja.Top(-150000 * 15.0);
    EXPECT_EQ(caja.OrigenImagen(), QPoint(0, 150000));
    EXPECT_EQ(caja.Imagen().size(), QSize(100, 80));
    EXPECT_EQ(pintadas, 2);
    caja.Cls();
    // Drawing keeps using the box's own coordinates, whatever part is in view. Row 150005 less the
    // origin of 150000 is row 5 of the frame, so the red covers rows 5 to 10 there: row 7 is red
    // and row 12 white.
    caja.FilledBox(300, 150005 * 15.0, 450, 150010 * 15.0, Rojo); // pixels (20,150005)..(30,150010)
    const QImage visto = marco.grab().toImage();
    EXPECT_EQ(visto.pixelColor(25, 7), QColor(Qt::red));
    EXPECT_EQ(visto.pixelColor(5, 5), QColor(Qt::white)) << "the first drawing is out of view";
    EXPECT_EQ(visto.pixelColor(25, 12), QColor(Qt::white));

    // Back at the top: what was drawn there before is gone with the view and painted again.
    caja.Top(0);
    EXPECT_EQ(caja.OrigenImagen(), QPoint(0, 0));
    caja.Imagen();
    EXPECT_EQ(pintadas, 3);

    // A box that keeps all its drawing is not cut by its frame.
    PictureBox entera(&marco);
    // Fifty rows lie above the frame and more below it, yet the picture has the full 100 × 200
    // with its origin at the corner, because AutoRedraw is still on.
    entera.setGeometry(0, -50, 100, 200);
    EXPECT_EQ(entera.Imagen().size(), QSize(100, 200));
    EXPECT_EQ(entera.OrigenImagen(), QPoint(0, 0));
}

// Qt numbers its special keys far above the classic codes, so arrows, paging, function and editing
// keys need translating. Letters and digits already share their codes, as with A, 65.
TEST(Teclas, ClassicCodes)
{
    const std::pair<int, int> casos[] = {{Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40},
                                         {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_Home, 36},
                                         {Qt::Key_End, 35}, {Qt::Key_Return, 13}, {Qt::Key_Escape, 27},
                                         {Qt::Key_A, 65}, {Qt::Key_5, 53}, {Qt::Key_F1, 112}, {Qt::Key_Delete, 46}};
    for (auto [qt, clasico] : casos)
        EXPECT_EQ(CodigoTecla(qt), clasico) << qt;
}

TEST(Pagina, PdfPageIsMeasuredInTwipsAndTurnsPages)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("p.pdf"));
    {
        // The writer lives in its own scope so that the file is closed before it is read back
        // below. The page is declared after the writer it uses and is therefore destroyed first.
        QPdfWriter pdf(ruta);
        pdf.setResolution(1440);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        PaginaImpresora pagina(&pdf);
        ASSERT_TRUE(pagina.Activa());
        EXPECT_TRUE(pagina.EsImpresora());
        // A page pixel is that of a 600 dpi printer, 1440 / 600 = 2.4 twips, although the device
        // itself runs at 1440 dpi.
        EXPECT_DOUBLE_EQ(pagina.TwipsPorPixelDispositivoX(), 2.4);
        // A4 is 210 × 297 mm: 210 / 25.4 × 1440 is about 11906 twips and 297 / 25.4 × 1440 about
        // 16838. The margins were set to zero so that the drawing area is the full sheet.
        EXPECT_NEAR(pagina.ScaleWidth(), 11906, 10);
        EXPECT_NEAR(pagina.ScaleHeight(), 16838, 10);
        pagina.FontName(QStringLiteral("Times New Roman"));
        pagina.FontSize(12);
        // A 12-point line is about 12 × 20 twips high whatever the device.
        EXPECT_NEAR(pagina.TextHeight(QStringLiteral("A")), 276, 40);
        pagina.CurrentX(1440);
        pagina.CurrentY(1440);
        pagina.Print(QStringLiteral("Examen de prueba"));
        pagina.Box(1000, 1000, 5000, 3000);
        EXPECT_TRUE(pagina.NuevaPagina());
        EXPECT_EQ(pagina.Pagina(), 2);
        pagina.Line(0, 0, 1440, 1440);
        pagina.Termina();
    }
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
}

namespace {
// A 1440 dpi page whose drawing lands in a picture, to look at the ink.
class PaginaEnImagen : public PaginaImpresora {
public:
    // The base is given the real paged device, while the painter is opened on the picture. The
    // painter must be active before PreparaPintor can set it up. While the base constructor runs,
    // calls to Pintor don't reach the override below, since the picture and painter don't exist
    // yet.
    explicit PaginaEnImagen(QPagedPaintDevice* d) : PaginaImpresora(d), imagen(1440, 1440, QImage::Format_RGB32)
    {
        imagen.fill(Qt::white);
        pintor.begin(&imagen);
        PreparaPintor(pintor);
    }
    // Ends the painter while the picture it draws on still exists.
    ~PaginaEnImagen() override { pintor.end(); }
    QImage imagen;

protected:
    QPainter* Pintor() override { return &pintor; }

private:
    QPainter pintor;
};

// Red pixels of a column of the picture.
int TintaColumna(const QImage& img, int x)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += img.pixelColor(x, y) == QColor(Qt::red);
    return n;
}
}

namespace {
// A page that notes the painter's font at every text it prints.
class PaginaFuentes : public PaginaImpresora {
public:
    using PaginaImpresora::PaginaImpresora;
    std::vector<QFont> fuentes;

protected:
    // The base must print first: it is while printing that the painter is given the font, so
    // reading it earlier would note the font of the previous text.
    void HazTexto(double x, double y, const QString& l) override
    {
        PaginaImpresora::HazTexto(x, y, l);
        fuentes.push_back(Pintor()->font());
    }
};
}

// The painter learns the font only when text is printed: each text goes out
// in the font in force, also after a return to an earlier one, after
// properties set to the values they had, and on the next page.
TEST(Pagina, TextIsPrintedInTheFontInForce)
{
    CarpetaTemporal tmp;
    QPdfWriter pdf(tmp.Ruta(QStringLiteral("fuentes.pdf")));
    pdf.setResolution(1440);
    PaginaFuentes pagina(&pdf);
    pagina.FontName(QStringLiteral("Arial"));
    pagina.FontSize(10);
    // The steps build on one another, so their order matters. The empty first step checks the font
    // set above, the fourth sets values already in force, and the one with NuevaPagina checks that
    // the font survives a page change. A failure prints the index of its step.
    const std::vector<std::function<void()>> cambios = {
        [&] {},
        [&] { pagina.FontBold(true); },
        [&] { pagina.FontBold(false); },
        [&] { pagina.FontBold(false); pagina.FontSize(10); pagina.FontName(QStringLiteral("Arial")); },
        [&] { pagina.FontItalic(true); pagina.FontSize(14); },
        [&] { pagina.FontName(QStringLiteral("Times New Roman")); pagina.FontUnderline(true); },
        [&] { pagina.NuevaPagina(); },
        [&] { pagina.FontName(QStringLiteral("Arial")); pagina.FontItalic(false); pagina.FontUnderline(false);
              pagina.FontSize(10); },
        [&] { pagina.FontStrikethru(true); },
    };
    for (std::size_t i = 0; i < cambios.size(); ++i) {
        cambios[i]();
        pagina.Print(QStringLiteral("Texto"));
        // One line of text must give exactly one note. The check also guards the call to back()
        // below, which needs a non-empty list.
        ASSERT_EQ(pagina.fuentes.size(), i + 1);
        const QFont& f = pagina.fuentes.back();
        const QFont esperada = pagina.Fuente();
        EXPECT_EQ(f.family(), esperada.family()) << i;
        EXPECT_EQ(f.pointSizeF(), esperada.pointSizeF()) << i;
        EXPECT_EQ(f.bold(), esperada.bold()) << i;
        EXPECT_EQ(f.italic(), esperada.italic()) << i;
        EXPECT_EQ(f.underline(), esperada.underline()) << i;
        EXPECT_EQ(f.strikeOut(), esperada.strikeOut()) << i;
    }
    pagina.Termina();
}

TEST(Pagina, TextOnPaperIsNotKerned)
{
    CarpetaTemporal tmp;
    QPdfWriter pdf(tmp.Ruta(QStringLiteral("kern.pdf")));
    pdf.setResolution(1440);
    PaginaImpresora pagina(&pdf);
    pagina.FontName(QStringLiteral("Liberation Serif"));
    pagina.FontSize(12);
    EXPECT_FALSE(pagina.Fuente().kerning());
    // These pairs are usually kerned in a serif face, so any kerning left on would make them
    // narrower than their two letters.
    for (const QString& par : {QStringLiteral("AV"), QStringLiteral("To"), QStringLiteral("Wa")})
        EXPECT_NEAR(pagina.TextWidth(par), pagina.TextWidth(par.left(1)) + pagina.TextWidth(par.mid(1)), 1e-6)
            << par.toStdString();
    // The pen starts at 0, so its position after printing is the advance actually used, and it has
    // to match the measured letters.
    pagina.Print(QStringLiteral("AV"));
    EXPECT_NEAR(pagina.CurrentX(), pagina.TextWidth(QStringLiteral("A")) + pagina.TextWidth(QStringLiteral("V")), 1e-6);
}

TEST(Pagina, PenWidthCountsInPixelsOfA600DpiPrinter)
{
    CarpetaTemporal tmp;
    QPdfWriter pdf(tmp.Ruta(QStringLiteral("pluma.pdf")));
    pdf.setResolution(1440);
    // The picture has 1440 dots for one inch, so one twip is one dot and the coordinates below can
    // be read directly as pixels.
    PaginaEnImagen pagina(&pdf);
    // One pixel of the page is 2.4 twips, in its pixel scale as in its pen.
    EXPECT_DOUBLE_EQ(pagina.TwipsPorPixelDispositivoX(), 2.4);
    EXPECT_DOUBLE_EQ(pagina.TwipsPorPixelDispositivoY(), 2.4);
    const double anchoTwips = pagina.ScaleWidth();
    pagina.ScaleMode(EscalaModo::Pixeles);
    EXPECT_NEAR(pagina.ScaleWidth(), anchoTwips / 2.4, 1e-6);
    // The coordinates that follow are in twips. Left in pixel scale, they would land 2.4 times
    // further out.
    pagina.ScaleMode(EscalaModo::Twips);

    const std::int32_t rojo = RGB(255, 0, 0);
    pagina.Line(100, 200, 100, 800, rojo); // vertical, pen 1
    pagina.DrawWidth(5);
    pagina.Line(400, 200, 400, 800, rojo); // vertical, pen 5: 12 twips
    pagina.DrawWidth(1);
    pagina.Box(700, 200, 1300, 800, rojo);
    pagina.PSet(100, 1000, rojo);
    const QImage& img = pagina.imagen;
    // Row 500 crosses the two lines and the box's sides. Each range of columns holds a single
    // stroke: the thin line at 100, the thick one at 400 and the box's left side at 700. The right
    // side, at 1300, is beyond the last range.
    int linea1 = 0, linea5 = 0, caja = 0;
    for (int x = 0; x < 300; ++x)
        linea1 += img.pixelColor(x, 500) == QColor(Qt::red);
    for (int x = 300; x < 600; ++x)
        linea5 += img.pixelColor(x, 500) == QColor(Qt::red);
    for (int x = 600; x < 1000; ++x)
        caja += img.pixelColor(x, 500) == QColor(Qt::red);
    // 1/600 inch is 2.4 dots at 1440 dpi: two or three dots, not a hairline.
    EXPECT_GE(linea1, 2);
    EXPECT_LE(linea1, 3);
    EXPECT_GE(linea5, 11);
    EXPECT_LE(linea5, 13);
    EXPECT_EQ(caja, 2) << "the left side of the box";
    // Column 1000 lies between the box's sides at 700 and 1300, so it meets just the top and
    // bottom edges, two dots each.
    EXPECT_EQ(TintaColumna(img, 1000), 4) << "top and bottom sides";
    // The window of 20 × 20 dots around (100, 1000) is clear of the thin line, which ends at row
    // 800. A point with pen 1 is a square of 2 × 2 dots.
    int punto = 0;
    for (int y = 990; y < 1010; ++y)
        for (int x = 90; x < 110; ++x)
            punto += img.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_EQ(punto, 4);
}

TEST(Fuentes, WindowsFamiliesResolveToTheMetricCompatibleFonts)
{
    RegistraFuentes();
    const QStringList familias = QFontDatabase::families();
    for (const char* f : {"Wingdings", "Symbol", "Marlett", "Liberation Sans", "DejaVu Sans Condensed"})
        EXPECT_TRUE(familias.contains(QString::fromLatin1(f))) << f;
    // QFontInfo gives the family really used, where QFont would just repeat the name asked for.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Tahoma"))).family(), QStringLiteral("DejaVu Sans Condensed"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Courier New"))).family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(RegistraFuentes(), RegistraFuentes());
}

TEST(Fuentes, MeasuresTakenBeforeTheFontsAreRegisteredAreNotKept)
{
    // Registration affects the whole process, so the state before it can be seen only if no
    // earlier test has registered the fonts.
    if (!QFont::substitutes(QStringLiteral("Tahoma")).isEmpty())
        GTEST_SKIP() << "the fonts are registered already in this process";
    FijaTwipsPorPixel(15, 15);
    PictureBox caja;
    caja.resize(200, 40);
    caja.FontName(QStringLiteral("Tahoma"));
    caja.FontSize(20);
    const QString texto = QStringLiteral("Señal");
    // Measured on purpose with whatever face stands in for Tahoma, so that the box has an outdated
    // measure it might hold on to.
    const double antes = caja.TextWidth(texto);
    ASSERT_GT(RegistraFuentes(), 0);
    // A box made after registration supplies the reference. The old box must then give the same
    // width without any of its font properties being set again.
    PictureBox nueva;
    nueva.resize(200, 40);
    nueva.FontName(QStringLiteral("Tahoma"));
    nueva.FontSize(20);
    const double propio = nueva.TextWidth(texto);
    // If both faces gave the same width, the comparison below would pass even with an outdated
    // measure, so the test stops here instead.
    ASSERT_NE(antes, propio) << "Tahoma was served by another family before";
    EXPECT_DOUBLE_EQ(caja.TextWidth(texto), propio);
    // The stand-in and the face served before share their heights, so only
    // the width tells them apart; the height must still be the fresh one.
    EXPECT_DOUBLE_EQ(caja.TextHeight(texto), nueva.TextHeight(texto));
    FijaTwipsPorPixel(0, 0);
}

// Reading the number leaves it unchanged, while the application's signal must raise it before the
// next read. A caller can thus keep the number and compare it later to learn whether its fonts
// have changed.
TEST(Fuentes, TheGenerationMovesWhenTheFontDatabaseChanges)
{
    const quint64 antes = GeneracionFuentes();
    EXPECT_EQ(GeneracionFuentes(), antes);
    emit qApp->fontDatabaseChanged();
    EXPECT_GT(GeneracionFuentes(), antes);
}

TEST(Pagina, PrinterToPdfAt1440DotsPerInch)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("impreso.pdf"));
    {
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setOutputFileName(ruta);
        impresora.setResolution(1440);
        impresora.setPageSize(QPageSize(QPageSize::A4));
        // Makes the drawing area the whole sheet, which the widths of 11906 twips and 21 cm below
        // depend on. Otherwise the printer's margins would be taken off.
        impresora.setFullPage(true);
        PaginaImpresora pagina(&impresora);
        ASSERT_TRUE(pagina.Activa());
        EXPECT_DOUBLE_EQ(pagina.TwipsPorPixelDispositivoX(), 2.4);
        EXPECT_NEAR(pagina.ScaleWidth(), 11906, 10);
        // A picture keeps its size on paper: 16 screen pixels are 240 twips.
        EXPECT_DOUBLE_EQ(pagina.TamañoImagen(QImage(16, 16, QImage::Format_RGB32)).width(), 16 * TwipsPorPixelX());
        pagina.ScaleMode(EscalaModo::Centimetros);
        EXPECT_NEAR(pagina.ScaleWidth(), 21.0, 0.05);
        pagina.ScaleMode(EscalaModo::Twips);
        // Termina isn't called here, so leaving the scope has to finish the page and write the
        // file before its size is read.
        pagina.Print(QStringLiteral("Hoja de respuestas"));
    }
    EXPECT_GT(QFileInfo(ruta).size(), 100);
}

// Visible tells whether the box itself was hidden, not whether it is on screen. QWidget's
// isVisible would be false throughout, because the parent window is not shown in this test.
TEST(CajaVisible, HiddenOnlyWhenHiddenOnPurpose)
{
    QWidget ventana;
    PictureBox caja(&ventana);
    EXPECT_TRUE(caja.Visible()) << "the window is not shown yet, the box is not hidden";
    caja.Visible(false);
    EXPECT_FALSE(caja.Visible());
    caja.Visible(true);
    EXPECT_TRUE(caja.Visible());
}
