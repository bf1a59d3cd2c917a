/*
 * Checks the header bar against a surface that records its drawing calls as text, at a fixed ratio
 * of 15 twips a pixel so that the expected coordinates are exact. The fixture ties the bar to the
 * box; the tests add panels, then compare widths, hit positions or the recorded calls. Tests that
 * read the record clear it first, because adding a panel can paint as well.
 */
#include "platform/SuperficieDePrueba.h"
#include "ui/CFlexBar.h"

#include "ui/ImprimeQt.h"

#include <gtest/gtest.h>

namespace {
// Header 3000 × 240 twips; a space is 100 twips on the recording surface.
struct Cabecera : ::testing::Test {
    SuperficieDePrueba caja{3000, 240};
    CFlexBar fb;
    void SetUp() override
    {
        FijaTwipsPorPixel(15, 15);
        fb.Init(&caja);
    }
    // The ratio is set outside the fixture, so it is cleared here to keep it from later tests.
    void TearDown() override { FijaTwipsPorPixel(0, 0); }
};
}

TEST_F(Cabecera, InitPreparesTheBox)
{
    EXPECT_EQ(caja.BackColor(), ColorSistema::CaraBoton);
    EXPECT_EQ(caja.ScaleMode(), EscalaModo::Twips);
    EXPECT_EQ(fb.Bright1, std::int32_t(0x80000014u));
    EXPECT_EQ(fb.Shadow2, std::int32_t(0x80000010u));
}

TEST_F(Cabecera, AutosizePanelsShareWhatFixedOnesLeave)
{
    fb.AddPanel(QStringLiteral("A"), 1000);
    fb.AddPanel(QStringLiteral("B"), 500);
    fb.AddPanel(QStringLiteral("C"), 1, 0, 0, 0, true);
    struct Caso {
        float ancho, esperado;
    };
    // The fixed panels take 1500. The order matters: 2000 comes after widths of 0 and must still
    // give 500, since shares come from the original width.
    for (const Caso c : {Caso{3000, 1500}, Caso{1200, 0}, Caso{1500, 0}, Caso{2000, 500}}) {
        fb.Resize(c.ancho);
        EXPECT_FLOAT_EQ(fb.Panel(3).Width, c.esperado) << c.ancho;
    }
    fb.Resize(1200);
    caja.Olvida();
    fb.Paint();
    EXPECT_EQ(caja.Registro("Print").size(), 2) << "a panel of width 0 shows no caption";
}

TEST_F(Cabecera, AutosizeSharesInProportionToOriginalWidths)
{
    fb.AddPanel(QStringLiteral("A"), 1, 0, 0, 0, true);
    fb.AddPanel(QStringLiteral("B"), 3, 0, 0, 200, true);
    // The gap goes first: 3000 - 200 = 2800, shared 1 to 3.
    fb.Resize(0); // the box's own width
    EXPECT_FLOAT_EQ(fb.Panel(1).Width, 700);
    EXPECT_FLOAT_EQ(fb.Panel(2).Width, 2100);
}

TEST_F(Cabecera, PanelUnderAPosition)
{
    fb.AddPanel(QStringLiteral("A"), 1000);
    fb.AddPanel(QStringLiteral("B"), 500, 0, 0, 200);
    fb.AddPanel(QStringLiteral("C"), 300);
    struct Caso {
        float x;
        int panel;
    };
    // A left edge belongs to its panel and a right edge does not; 1500 to 1699 is the gap after
    // the second panel.
    const Caso casos[] = {{-1, 0}, {0, 1}, {999, 1}, {1000, 2}, {1499, 2}, {1500, 0}, {1699, 0},
                          {1700, 3}, {1999, 3}, {2000, 0}, {5000, 0}};
    for (const Caso& c : casos)
        EXPECT_EQ(fb.Where(c.x), c.panel) << c.x;
}

TEST_F(Cabecera, CaptionsAreAlignedAndShortened)
{
    // Panel 1200 wide: room for 1200 - 4 spaces = 800 twips, 8 characters.
    fb.AddPanel(QStringLiteral("abc"), 1200, 0, 0);
    // The right edge is 2400 - 15 = 2385; less 300 of text and two spaces it gives 1885.
    fb.AddPanel(QStringLiteral("abc"), 1200, 0, 1);
    // The dots leave room for five letters, and 2400 + (1200 - 800) / 2 = 2600.
    fb.AddPanel(QStringLiteral("abcdefghijkl"), 1200, 0, 2);
    caja.Olvida();
    fb.Paint();
    // Top: (240 - 200) / 2 - 15.
    EXPECT_EQ(caja.Registro("Print"), (QStringList{"Print 200 5 'abc' &H80000012", "Print 1885 5 'abc' &H80000012",
                                                   "Print 2600 5 'abcde...' &H80000012"}));
}

TEST_F(Cabecera, FitPanelText)
{
    struct Caso {
        const char* texto;
        float ancho;
        const char* esperado;
    };
    // The dots alone take 300, so at 299 the result is empty.
    const Caso casos[] = {{"abcdef", 600, "abcdef"}, {"abcdefg", 600, "abc..."}, {"abcdefg", 299, ""},
                          {"abcdefg", 300, "..."},   {"a", 0, ""},              {"ab", 100, ""}};
    for (const Caso& c : casos)
        EXPECT_EQ(fb.FitPanelText(QString::fromLatin1(c.texto), c.ancho), c.esperado) << c.texto << c.ancho;
}

TEST_F(Cabecera, FullWidthPanelLeavesNoFinalFillAndRaisedBorderFollowsTheTable)
{
    // The panel ends exactly at the box's width, so only its own fill is recorded.
    fb.AddPanel(QString(), 3000, 2);
    caja.Olvida();
    fb.Paint();
    EXPECT_EQ(caja.Registro("FilledBox"), QStringList{"FilledBox 0 0 2985 240 &H8000000F"});
    EXPECT_EQ(caja.Registro("Line"), (QStringList{
                                         "Line 0 0 3000 0 &H80000014",
                                         "Line 0 0 0 240 &H80000014",
                                         "Line 15 15 2985 15 &H80000016",
                                         "Line 15 15 15 225 &H80000016",
                                         "Line 15 225 3000 225 &H80000015",
                                         "Line 2985 15 2985 240 &H80000015",
                                         "Line 30 210 2985 210 &H80000010",
                                         "Line 2970 30 2970 225 &H80000010",
                                     }));
}

TEST_F(Cabecera, ZeroWidthPanelFillsOnlyItsGap)
{
    // The fill ends one pixel short of the gap, at 150 - 15 = 135; the rest of the bar starts at
    // 150.
    fb.AddPanel(QStringLiteral("x"), 0, 2, 0, 150);
    caja.Olvida();
    fb.Paint();
    EXPECT_EQ(caja.Registro("FilledBox"),
              (QStringList{"FilledBox 0 0 135 240 &H8000000F", "FilledBox 150 0 3000 240 &H8000000F"}));
    EXPECT_TRUE(caja.Registro("Line").isEmpty());
    EXPECT_TRUE(caja.Registro("Print").isEmpty());
}
