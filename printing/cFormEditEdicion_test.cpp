/*
 * Drives the template editor with simulated mouse gestures and direct calls, then checks item
 * geometry, drawing order, grid, selection and outline. Most gestures are a press, a move and a
 * release, since the release acts on the point saved by the move. Tests of the pointer attach a
 * test surface; the others run without one, which the editor allows. Changed is reset after the
 * setup calls so that a later check sees only the action under test.
 */
#include "printing/cFormEdit.h"

#include "platform/SuperficieDePrueba.h"

#include <gtest/gtest.h>

namespace {
// The move is essential: MouseUp ignores its own arguments and would not see the end point without
// it.
void Arrastra(cFormEdit& f, float x1, float y1, float x2, float y2)
{
    f.MouseDown(x1, y1);
    f.MouseMove(1, x2, y2);
    f.MouseUp(x2, y2);
}

// Gathers position and size so that one comparison covers all four, and the stream operator below
// lets a failed check print them.
struct Caja {
    float x, y, w, h;
    bool operator==(const Caja&) const = default;
};
Caja DeItem(const cFEItem& e) { return {e.X, e.Y, e.w, e.H}; }
std::ostream& operator<<(std::ostream& o, const Caja& c) { return o << c.x << "," << c.y << " " << c.w << "x" << c.h; }
} // namespace

TEST(EdicionPlantilla, ClicSinArrastrarCreaUnCuadradoDe240)
{
    for (std::int16_t tipo = 1; tipo <= 6; ++tipo) {
        cFormEdit f;
        int cambiosModo = 0, nuevos = 0;
        f.ModeChange = [&] { ++cambiosModo; };
        f.NewItem = [&] { ++nuevos; };
        f.NewObject(tipo);
        EXPECT_EQ(f.GetMode(), 1);
        f.MouseDown(500, 600);
        // No move comes between press and release, so the zero-size drag must grow to 240 by 240.
        // This holds for lines too, as both sides are short.
        f.MouseUp(500, 600);
        ASSERT_EQ(f.ItemCount(), 1);
        EXPECT_EQ(DeItem(f.Item(1)), (Caja{500, 600, 240, 240})) << tipo;
        EXPECT_EQ(f.Item(1).ItemType, tipo);
        // A new item speaks Spanish.
        EXPECT_EQ(f.Item(1).Value, tipo == TipoElemento::Etiqueta ? QStringLiteral("Etiqueta") : QStringLiteral("Elemento"));
        EXPECT_EQ(f.GetMode(), 0);
        // One change enters creation mode and one returns to selection after the item is made.
        EXPECT_EQ(cambiosModo, 2);
        EXPECT_EQ(nuevos, 1);
        EXPECT_TRUE(f.Changed);
    }
}

TEST(EdicionPlantilla, ArrastresAlCrear)
{
    struct Caso {
        std::int16_t tipo;
        float x1, y1, x2, y2;
        Caja caja;
    };
    // In order: a short side widened for a non-line, the same drag kept thin for a line, a line
    // short both ways, and a drag up and to the left whose corners are swapped.
    const Caso casos[] = {
        {5, 1000, 1000, 1100, 2000, {1000, 1000, 240, 1000}},
        {4, 1000, 1000, 1100, 2000, {1000, 1000, 100, 1000}},
        {4, 1000, 1000, 1100, 1050, {1000, 1000, 240, 240}},
        {1, 3000, 3000, 1000, 2000, {1000, 2000, 2000, 1000}},
    };
    for (const Caso& c : casos) {
        cFormEdit f;
        f.NewObject(c.tipo);
        Arrastra(f, c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(f.ItemCount(), 1);
        EXPECT_EQ(DeItem(f.Item(1)), c.caja) << c.tipo;
    }
}

TEST(EdicionPlantilla, MoverYRedimensionar)
{
    cFormEdit f;
    SuperficieDePrueba s;
    f.PictureBox(&s);
    f.CreateItem(TipoElemento::Rectangulo, QString(), 1000, 1000, 1000, 500);
    f.CreateItem(TipoElemento::Etiqueta, QString(), 1500, 1200, 1000, 500);
    // The two items overlap and creation left the second one selected, so the first must be chosen
    // again before the press at 1600, 1300, which lies inside both.
    f.Selected(1);
    f.Changed = false;
    // Dropping where it was picked up changes nothing.
    f.MouseDown(1600, 1300);
    EXPECT_EQ(f.Selected(), 1);  // the selected item wins over the one above it
    EXPECT_TRUE(f.Contorno().has_value());
    f.MouseMove(1, 1600, 1300);
    f.MouseUp(1600, 1300);
    EXPECT_FALSE(f.Changed);
    EXPECT_FALSE(f.Contorno().has_value());
    // A move.
    Arrastra(f, 1100, 1100, 1300, 1000);
    // The drag shifts by 200 and -100, taking 1000, 1000 to 1200, 900 with the size untouched.
    EXPECT_EQ(DeItem(f.Item(1)), (Caja{1200, 900, 1000, 500}));
    EXPECT_TRUE(f.Changed);
    // A resize through the handle stops at 240 for a rectangle.
    const double p = TwipsPorPixelX(), q = TwipsPorPixelY();
    // After the move the corner is at 2200, 1400; three pixels beyond it falls within the handle's
    // span of 1 to 7.
    const float hx = float(2200 + 3 * p), hy = float(1400 + 3 * q);
    EXPECT_EQ(f.HitSizeHandle(hx, hy), 4);
    f.MouseMove(0, hx, hy);
    EXPECT_EQ(s.MousePointer(), PunteroPlantilla::Redimensionar);
    Arrastra(f, hx, hy, hx - 5000, hy - 5000);
    EXPECT_EQ(DeItem(f.Item(1)), (Caja{1200, 900, 240, 240}));
    // Pressing on empty page clears the selection.
    f.MouseDown(9000, 9000);
    f.MouseUp(9000, 9000);
    EXPECT_EQ(f.Selected(), 0);
}

TEST(EdicionPlantilla, UnaLineaSeEncogeHastaCero)
{
    cFormEdit f;
    // Creating the item also selects it, which the handle needs in order to respond.
    f.CreateItem(TipoElemento::Linea, QString(), 0, 0, 1000, 1000);
    const double p = TwipsPorPixelX(), q = TwipsPorPixelY();
    const float hx = float(1000 + 3 * p), hy = float(1000 + 3 * q);
    Arrastra(f, hx, hy, hx - 5000, hy - 200);
    // The width would be 1000 - 5000 and stops at 0, the limit for lines, while the height is
    // simply 1000 - 200.
    EXPECT_EQ(DeItem(f.Item(1)), (Caja{0, 0, 0, 800}));
}

TEST(EdicionPlantilla, Rejilla)
{
    cFormEdit f;
    f.SetGrid(240);
    // A step equal to a preset reads back as the preset's number, however it was set.
    EXPECT_EQ(f.GetGrid(), 3);
    f.SetGrid(60);
    EXPECT_EQ(f.GetGrid(), 60);
    EXPECT_EQ(f.GetGridEx(), 60);
    f.SetGrid(1);
    f.SetGrid(0);
    EXPECT_EQ(f.GetGridEx(), 0);
    EXPECT_EQ(f.GetGrid(), 0);
    f.SetGrid(1);
    EXPECT_EQ(f.GetGrid(), 1);

    f.SetGrid(240);
    // Values around half a step: 119 falls to 0, while 120 and 130 rise to 240.
    for (float x : {119.f, 120.f, 130.f})
        f.CreateItem(TipoElemento::Rectangulo, QString(), x, x, 10, 10);
    f.AlignToGrid();
    EXPECT_EQ(f.Item(1).X, 0);
    EXPECT_EQ(f.Item(2).X, 240);
    EXPECT_EQ(f.Item(3).Y, 240);
    EXPECT_EQ(f.Item(1).w, 10);
}

TEST(EdicionPlantilla, PutInside)
{
    struct Caso {
        float x, y, w, h;
        float xe, ye;
    };
    // One case for each edge of the default page, 5760 by 4320. The third has Y 5000 and height
    // 360, so it returns to 4320 - 360 = 3960.
    const Caso casos[] = {
        {6000, 100, 1440, 360, 4320, 100},
        {-2000, 100, 1440, 360, 0, 100},
        {100, 5000, 1440, 360, 100, 3960},
        {100, -500, 1440, 360, 100, 0},
    };
    for (const Caso& c : casos) {
        cFormEdit f;
        f.CreateItem(TipoElemento::Etiqueta, QString(), c.x, c.y, c.w, c.h);
        f.Changed = false;
        f.PutInside();
        EXPECT_EQ(f.Item(1).X, c.xe);
        EXPECT_EQ(f.Item(1).Y, c.ye);
        EXPECT_TRUE(f.Changed);
        // A second pass finds the item in place and must leave the flag alone.
        f.Changed = false;
        f.PutInside();
        EXPECT_FALSE(f.Changed);
    }
}

TEST(EdicionPlantilla, ZOrder)
{
    // Joins the one-letter values from bottom to top, so a drawing order reads as a word.
    auto Orden = [](const cFormEdit& f) {
        QString s;
        for (int i = 1; i <= f.ItemCount(); ++i)
            s += f.Item(i).Value;
        return s;
    };
    struct Caso {
        std::int32_t k;
        std::int16_t posicion;
        std::int32_t seleccion;
        QString orden;
        std::int32_t seleccionFinal;
        bool cambia;
    };
    // The selection is tried on the moved item and on ones it passes, since both must keep
    // pointing at the same letter. Moves past either end and the unknown position 0 leave order
    // and flag as they were.
    const Caso casos[] = {
        {4, 1, 4, "abcd", 4, false}, {1, 2, 1, "abcd", 1, false}, {2, 1, 2, "acdb", 4, true},
        {2, 1, 3, "acdb", 2, true},  {3, 2, 3, "cabd", 1, true},  {3, 2, 1, "cabd", 2, true},
        {2, 3, 2, "acbd", 3, true},  {2, 4, 1, "bacd", 2, true},  {2, 0, 2, "abcd", 2, false},
    };
    for (const Caso& c : casos) {
        cFormEdit f;
        for (QChar ch : QStringLiteral("abcd"))
            f.CreateItem(TipoElemento::Etiqueta, QString(ch), 0, 0, 10, 10);
        f.Selected(c.seleccion);
        f.Changed = false;
        f.ZOrder(c.k, c.posicion);
        EXPECT_EQ(Orden(f), c.orden) << c.k << " " << c.posicion;
        EXPECT_EQ(f.Selected(), c.seleccionFinal) << c.k << " " << c.posicion;
        EXPECT_EQ(f.Changed, c.cambia) << c.k << " " << c.posicion;
    }
}

TEST(EdicionPlantilla, PunterosYContorno)
{
    cFormEdit f;
    SuperficieDePrueba s;
    f.PictureBox(&s);
    int avisos = 0;
    f.ContornoCambiado = [&] { ++avisos; };
    f.NewObject(TipoElemento::Rectangulo);
    EXPECT_EQ(s.MousePointer(), PunteroPlantilla::Cruz);
    f.MouseDown(100, 100);
    f.MouseMove(1, 800, 900);
    ASSERT_TRUE(f.Contorno().has_value());
    EXPECT_EQ(*f.Contorno(), QRectF(100, 100, 700, 800));
    f.MouseUp(800, 900);
    EXPECT_FALSE(f.Contorno().has_value());
    // Press, move and release notify once each. The press counts because an outline of zero size
    // still differs from none.
    EXPECT_EQ(avisos, 3);
    f.MouseMove(0, 5000, 5000);
    EXPECT_EQ(s.MousePointer(), PunteroPlantilla::Flecha);
}
