#include "ui/RecursosImagenes.h"

#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

namespace {
QImage Lisa(int lado, QColor color)
{
    QImage i(lado, lado, QImage::Format_RGB32);
    i.fill(color);
    return i;
}
}

// A picture put to be drawn later is there at once, drawn the first time it
// is read and only then, and kept for the reads after.
TEST(AlmacenPerezoso, SeDibujaUnaVezAlPedirla)
{
    AlmacenImagenes a;
    int dibujadas = 0;
    a.PonPerezosa(7, [&] {
        ++dibujadas;
        return Lisa(4, Qt::red);
    });
    EXPECT_TRUE(a.Tiene(7));
    EXPECT_EQ(dibujadas, 0);
    EXPECT_EQ(a.Imagen(7).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(a.Imagen(7).size(), QSize(4, 4));
    EXPECT_EQ(dibujadas, 1);
}

// Whatever is put last wins, drawn or not; a removed or emptied store has
// neither, and asking for it is error 340 as for any missing picture.
TEST(AlmacenPerezoso, LoUltimoPuestoGanaYQuitarLaBorra)
{
    struct Caso {
        const char* que;
        std::function<void(AlmacenImagenes&)> despues;
        bool queda;
        QColor color;
    };
    const Caso casos[] = {
        {"una imagen sobre la pendiente", [](AlmacenImagenes& a) { a.Pon(1, Lisa(2, Qt::blue)); }, true, Qt::blue},
        {"otra pendiente sobre la primera",
         [](AlmacenImagenes& a) { a.PonPerezosa(1, [] { return Lisa(2, Qt::green); }); }, true, Qt::green},
        {"quitada", [](AlmacenImagenes& a) { a.Quita(1); }, false, {}},
        {"vaciado", [](AlmacenImagenes& a) { a.Vacia(); }, false, {}},
    };
    for (const Caso& c : casos) {
        AlmacenImagenes a;
        int dibujadas = 0;
        a.PonPerezosa(1, [&] {
            ++dibujadas;
            return Lisa(2, Qt::red);
        });
        c.despues(a);
        EXPECT_EQ(a.Tiene(1), c.queda) << c.que;
        if (c.queda) {
            EXPECT_EQ(a.Imagen(1).pixelColor(0, 0), c.color) << c.que;
        } else {
            try {
                a.Imagen(1);
                ADD_FAILURE() << c.que << ": sin error";
            } catch (const ErrorEjecucion& e) {
                EXPECT_EQ(e.Numero(), 340) << c.que;
            }
        }
        EXPECT_EQ(dibujadas, 0) << c.que;
    }
    // A picture already drawn is replaced by a pending one.
    AlmacenImagenes a;
    a.Pon(2, Lisa(2, Qt::red));
    a.PonPerezosa(2, [] { return Lisa(3, Qt::yellow); });
    EXPECT_EQ(a.Imagen(2).size(), QSize(3, 3));
}

// A drawing that reads its own number finds no picture there (error 340)
// rather than drawing itself for ever.
TEST(AlmacenPerezoso, UnDibujoQueSePideASiMismoFalla)
{
    AlmacenImagenes a;
    a.PonPerezosa(5, [&a] { return a.Imagen(5); });
    EXPECT_THROW(a.Imagen(5), ErrorEjecucion);
    EXPECT_FALSE(a.Tiene(5));
}
