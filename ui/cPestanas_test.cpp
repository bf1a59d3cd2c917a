/*
 * Checks the tab row against a surface that records its drawing calls as text. The fixture fixes
 * 15 twips per pixel and collects the number of each Click in clics, so that coordinates and
 * events can be compared exactly. On this surface a character is 100 wide and a line of text 200
 * high, and the expected numbers build on that.
 */
#include "platform/SuperficieDePrueba.h"
#include "ui/ImprimeQt.h"
#include "ui/cPestanas.h"

#include <gtest/gtest.h>

namespace {
struct Pestañas : ::testing::Test {
    SuperficieDePrueba caja{3000, 2000};
    cPestañas tabs;
    QStringList clics;
    void SetUp() override
    {
        FijaTwipsPorPixel(15, 15);
        tabs.Output = &caja;
        tabs.Eventos.Click = [this](std::int32_t n) { clics << QString::number(n); };
    }
    // The scale is set through a free function and outlives the fixture, so the 15 is replaced
    // when each test ends.
    void TearDown() override { FijaTwipsPorPixel(0, 0); }
};
}

// With no tab drawn x stays 0 and the closing edge starts there. selected_ is 0 but n - 1 is -1,
// so the edge takes its plain form: 60 is four pixels down, and 345 is one pixel above the tab
// height of 360.
TEST_F(Pestañas, WithoutCaptionsOnlyTheClosingAndThePageFrame)
{
    tabs.Paint();
    EXPECT_EQ(caja.Registro(), (QStringList{
                                   "FilledBox 0 0 15 360 &H8000000F",
                                   "Line 0 60 0 360 &H80000010",
                                   "Line 0 345 30 345 &H80000016",
                                   "Line 30 345 3000 345 &H80000016",
                                   "Line 0 360 0 2000 &H80000016",
                                   "Line 0 1985 3000 1985 &H80000010",
                                   "Line 2985 345 2985 2000 &H80000010",
                               }));
}

TEST_F(Pestañas, TabsAreMeasuredAndTheirEdgesRecorded)
{
    tabs.Captions(0, QStringLiteral("Tests"));     // 5 + 4 spaces = 900
    tabs.Captions(1, QStringLiteral("Preguntas")); // 13 = 1300
    EXPECT_FLOAT_EQ(tabs.BordeDerecho(0), 930);
    EXPECT_FLOAT_EQ(tabs.BordeDerecho(1), 930 + 1330);
    caja.Olvida();
    tabs.Paint();
    // A text starts 30 + 200 right of its tab's left edge, hence 230 and 930 + 230 = 1160. Its top
    // is (360 - 200) / 2 = 80, and two pixels less, 50, on the selected tab.
    EXPECT_EQ(caja.Registro("Print"), (QStringList{"Print 230 50 'Tests' &H80000012",
                                                          "Print 1160 80 'Preguntas' &H80000012"}));
}

TEST_F(Pestañas, TabUnderAPoint)
{
    tabs.Captions(0, QStringLiteral("Tests"));
    tabs.Captions(1, QStringLiteral("Preguntas"));
    struct Caso {
        double x, y;
        const char* clics;
        int seleccionada;
    };
    // The cases run in order on the same row, each starting from the selection the one before it
    // left.
    const Caso casos[] = {
        {100, 100, "", 0},     // already selected
        {1000, 100, "1", 1},   // tab 1
        {1000, 200, "", 1},    // again: nothing
        {930, 100, "0", 0},    // at the edge: still tab 0
        {1000, 360, "", 0},    // in the page
        {2500, 100, "", 0},    // right of the last tab
    };
    for (const Caso& c : casos) {
        clics.clear();
        tabs.MouseDown(c.x, c.y);
        EXPECT_EQ(clics.join(","), c.clics) << c.x << "," << c.y;
        EXPECT_EQ(tabs.Selected(), c.seleccionada) << c.x << "," << c.y;
    }
}

TEST_F(Pestañas, SelectedTabIsRaisedAndTheNextGetsTheShadow)
{
    tabs.Captions(0, QStringLiteral("A"));
    tabs.Captions(1, QStringLiteral("B"));
    caja.Olvida();
    tabs.Selected(1);
    EXPECT_EQ(clics, QStringList{"1"});
    const QStringList r = caja.Registro();
    // Tab 0, unselected, first: no left shade; tab 1 selected: raised edge at y 0.
    EXPECT_EQ(r.mid(0, 7), (QStringList{"FilledBox 0 0 515 360 &H8000000F", "Line 0 345 30 345 &H80000016",
                                        "Line 15 60 15 360 &H80000016", "PSet 30 45 &H80000016",
                                        "Line 45 30 515 30 &H80000016", "PSet 515 45 &H80000010",
                                        "Line 30 345 530 345 &H80000016"}));
    // Entry 7 is the Print of tab 0, so tab 1 begins at entry 8. Its left edge is 30 + 500 = 530.
    EXPECT_EQ(r.mid(8, 4), (QStringList{"FilledBox 530 0 1045 360 &H8000000F", "Line 530 30 530 360 &H80000016",
                                        "PSet 545 15 &H80000016", "Line 560 0 1060 0 &H80000016"}));
    EXPECT_TRUE(r.contains("PSet 1060 15 &H80000010")) << "closing right after the selected tab";
}

TEST_F(Pestañas, CaptionsStopAtTheFirstEmptyOneAndUnchangedTextsDoNotRepaint)
{
    tabs.Captions(0, QStringLiteral("A"));
    tabs.Captions(2, QStringLiteral("C"));
    caja.Olvida();
    tabs.Paint();
    EXPECT_EQ(caja.Registro("Print"), QStringList{"Print 230 50 'A' &H80000012"});
    caja.Olvida();
    tabs.Captions(0, QStringLiteral("A"));
    EXPECT_TRUE(caja.llamadas.empty());
    // Slot 1 is empty, so C was not drawn and has no edge. The search runs on to slot 10, which
    // has no caption, and the selection stays.
    tabs.MouseDown(2000, 100);
    EXPECT_EQ(tabs.Selected(), 0);
}
