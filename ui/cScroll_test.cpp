/*
 * Drives the scroll bar with direct calls in place of real mouse and timer events, and reads back
 * its value, the pressed part and the recorded drawing. The fixture loads sample pictures into its
 * own store and counts Change events in cambios. The counter and the record are cleared after
 * Init, so a test sees just what it caused itself.
 */
#include "platform/SuperficieDePrueba.h"
#include "runtime/ErrorEjecucion.h"
#include "ui/cScroll.h"

#include "ui/ImprimeQt.h"

#include <gtest/gtest.h>

namespace {
// Arrows 240 twips high, thumb 360: on a bar 1500 high the thumb travels 660.
struct BarraImagenes : ::testing::Test {
    SuperficieDePrueba caja{600, 1500};
    AlmacenImagenes almacen;
    cScroll barra;
    int cambios = 0;

    void SetUp() override
    {
        FijaTwipsPorPixel(15, 15);
        almacen.PonFlechasDeMuestra();
        barra.Eventos.Change = [this] { ++cambios; };
        // Pictures 3, 4 and 5 are the up arrow, thumb and down arrow; 6, 7 and 8 are their pressed
        // forms.
        barra.Init(&caja, 3, 4, 5, 6, 7, 8, &almacen);
        cambios = 0;
        caja.Olvida();
    }
    void TearDown() override { FijaTwipsPorPixel(0, 0); }
};
}

TEST_F(BarraImagenes, InitSetsDefaultsAndFitsTheBoxToTheArrow)
{
    EXPECT_EQ(barra.Value(), 0);
    EXPECT_EQ(barra.Min(), 0);
    EXPECT_EQ(barra.Max(), 100);
    EXPECT_EQ(barra.SmallChange(), 1);
    EXPECT_EQ(barra.LargeChange(), 10);
    // The arrow is 16 pixels wide, and 16 * 15 = 240 twips.
    EXPECT_DOUBLE_EQ(caja.ScaleWidth(), 240);
}

TEST_F(BarraImagenes, PaintDrawsArrowsTrackAndThumb)
{
    barra.Value(50);
    caja.Olvida();
    barra.Paint();
    EXPECT_EQ(caja.Registro(), (QStringList{"Picture 0 0 240 240 0 0 16 16 '16x16' &H0",
                                            "FilledBox 0 240 240 570 &H8000000F",
                                            "Picture 0 570 240 360 0 0 16 24 '16x24' &H0",
                                            "FilledBox 0 930 240 1260 &H8000000F",
                                            "Picture 0 1260 240 240 0 0 16 16 '16x16' &H0"}));
}

TEST_F(BarraImagenes, PropertiesKeepValueInRange)
{
    barra.Value(80);
    cambios = 0;
    barra.Max(50);
    EXPECT_EQ(barra.Value(), 50);
    EXPECT_EQ(cambios, 1);
    // A minimum above the maximum is cut to it. The range is then just 50, so the -5 below also
    // ends as 50.
    barra.Min(70);
    EXPECT_EQ(barra.Min(), 50);
    barra.Value(-5);
    EXPECT_EQ(barra.Value(), 50);
}

TEST_F(BarraImagenes, EqualMinAndMaxPutTheThumbUnderTheArrowAndDragGivesMin)
{
    barra.Max(0);
    barra.Paint();
    EXPECT_FLOAT_EQ(barra.TopeBarra(), 240);
    barra.MouseDown(1, 0, 10, 300);
    EXPECT_EQ(barra.PartePulsada(), 3);
    // The drag formula multiplies by max - min, here 0, so any thumb position gives the minimum.
    barra.MouseMove(1, 0, 10, 900);
    EXPECT_EQ(barra.Value(), 0);
}

TEST_F(BarraImagenes, PressesByPart)
{
    barra.Value(50); // thumb 570..930, down arrow from 1260
    struct Caso {
        double y;
        int parte;
        float valor;
    };
    // Each case starts from the value the one before left: 50 - 1 = 49, 49 - 10 = 39, 39 + 10 =
    // 49, 49 + 1 = 50. The thumb moves along, but the chosen points stay within their parts.
    const Caso casos[] = {{100, 1, 49}, {300, 2, 39}, {1000, 4, 49}, {1300, 5, 50}};
    for (const Caso& c : casos) {
        barra.MouseDown(1, 0, 10, c.y);
        EXPECT_EQ(barra.PartePulsada(), c.parte) << c.y;
        EXPECT_FLOAT_EQ(barra.Value(), c.valor) << c.y;
        barra.MouseUp(1, 0, 10, c.y);
    }
}

TEST_F(BarraImagenes, PressOnDownArrowAtMaxRepaintsPressedWithoutChange)
{
    barra.Value(100);
    cambios = 0;
    caja.Olvida();
    // The step to 101 is clamped back to 100, so Value returns without painting or firing. The
    // pictures recorded here come from the Paint at the end of MouseDown.
    barra.MouseDown(1, 0, 10, 1400);
    EXPECT_EQ(cambios, 0);
    EXPECT_TRUE(caja.Registro("Picture").last().contains("'16x16'"));
    EXPECT_TRUE(barra.Pulsado());
    for (int i = 0; i < 20; ++i)
        barra.Timer();
    EXPECT_EQ(cambios, 0);
}

TEST_F(BarraImagenes, HoldingRepeatsAfterTenTicks)
{
    barra.Value(50);
    barra.MouseDown(1, 0, 10, 100);
    EXPECT_FLOAT_EQ(barra.Value(), 49);
    // These ten ticks are only counted; the eleventh is the first to step.
    for (int i = 0; i < 10; ++i)
        barra.Timer();
    EXPECT_FLOAT_EQ(barra.Value(), 49);
    barra.Timer();
    EXPECT_FLOAT_EQ(barra.Value(), 48);
    barra.Timer();
    EXPECT_FLOAT_EQ(barra.Value(), 47);
    barra.MouseUp(1, 0, 10, 100);
    barra.Timer();
    EXPECT_FLOAT_EQ(barra.Value(), 47);
    barra.DblClick();
    EXPECT_FLOAT_EQ(barra.Value(), 46);
}

TEST_F(BarraImagenes, DraggingPastTheEndStopsAtMax)
{
    barra.MouseDown(1, 0, 10, 300); // thumb at 240..600, offset 60
    barra.MouseMove(1, 0, 10, 630);  // thumb top 570: half way
    EXPECT_FLOAT_EQ(barra.Value(), 50);
    // The thumb top would be 4940 and the value about 712, which Value cuts to 100.
    barra.MouseMove(1, 0, 10, 5000);
    EXPECT_FLOAT_EQ(barra.Value(), 100);
    barra.MouseMove(0, 0, 10, 5000); // button no longer held: a release
    EXPECT_FALSE(barra.Pulsado());
}

TEST_F(BarraImagenes, RightButtonIsIgnored)
{
    barra.MouseDown(2, 0, 10, 100);
    EXPECT_FALSE(barra.Pulsado());
    EXPECT_EQ(barra.Value(), 0);
    barra.MouseDown(1, 0, 10, 1300);
    // MouseUp looks for the left button's bit, which 2 does not have, so the press goes on.
    barra.MouseUp(2, 0, 10, 1300);
    EXPECT_TRUE(barra.Pulsado());
}

TEST_F(BarraImagenes, MissingPictureIsARuntimeError)
{
    // Index 4 is the thumb. Paint asks the store for it and lets the error through to its caller.
    almacen.Quita(4);
    EXPECT_THROW(barra.Paint(), ErrorEjecucion);
}
