/*
 * Checks that AjustaVideo scales a player to its box, keeping the proportions, within the zoom
 * cap, and centres it.
 */
#include "media/video/ReproductorFalso.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

TEST(AjustaVideo, GuardaLaProporcionNoPasaDelZoomYCentra)
{
    // The expected sizes fit a 160x120 video. At zoom 2 it stops at 320x240, leaving (400 - 320) /
    // 2 = 40 at the sides and (400 - 240) / 2 = 80 above.
    const struct {
        QSize caja;
        float zoom;
        QRect esperado;
    } casos[] = {
        {{400, 400}, 2, {40, 80, 320, 240}},   // capped at twice the native size
        {{400, 400}, 0, {0, 50, 400, 300}},    // no cap: fills the width
        {{400, 150}, 2, {100, 0, 200, 150}},   // the height rules
        {{1000, 900}, 3, {260, 270, 480, 360}}, // the viewer's cap
    };
    ReproductorFalso::Comun() = {};
    for (const auto& c : casos) {
        QWidget caja;
        caja.resize(c.caja);
        ReproductorFalso v(&caja);
        QTemporaryFile f;
        ASSERT_TRUE(f.open());
        v.OpenFile(f.fileName());
        AjustaVideo(v, caja, c.zoom);
        EXPECT_EQ(v.geometry(), c.esperado) << c.caja.width() << "x" << c.caja.height() << " zoom " << c.zoom;
        EXPECT_EQ(v.Mostrado(), c.esperado.size());
    }
}
