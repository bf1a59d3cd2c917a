#include "tracking/EstadisticasAlumno.h"

#include "platform/PictureBox.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {
QImage Barra(const QString& texto)
{
    PictureBox p;
    p.BorderStyle(0);
    p.AutoRedraw(true);
    p.resize(140, 16);
    p.BackColor(RGB(255, 255, 255));
    p.Cls();
    const double px = TwipsPorPixelX(), py = TwipsPorPixelY();
    DibujaBarraProporcion(texto, p, 0, 100 * px, 0, 16 * py);
    return p.Imagen();
}
QColor En(const QImage& i, int x, int y) { return QColor(i.pixel(x, y)); }
}

TEST(BarraProporcion, DegradadosDeLasDosImagenes)
{
    const QImage v = ImagenBarraProporcion(1), r = ImagenBarraProporcion(2);
    EXPECT_EQ(v.size(), QSize(32, 14));
    EXPECT_EQ(QColor(r.pixel(5, 1)), QColor(254, 43, 43));
    EXPECT_EQ(QColor(v.pixel(5, 13)), QColor(71, 166, 127));
}

TEST(BarraProporcion, TodoRojoConSuContorno)
{
    const QImage i = Barra(QStringLiteral("0,100"));
    EXPECT_EQ(En(i, 50, 2), QColor(254, 43, 43));
    EXPECT_EQ(En(i, 50, 1), QColor(198, 89, 151));
    EXPECT_EQ(En(i, 0, 6), QColor(198, 89, 151));
}

TEST(BarraProporcion, NotaPorEncimaDeDiezNoSeSale)
{
    for (const char* t : {"120,-20", "-5,105"}) {
        const QImage i = Barra(QString::fromLatin1(t));
        for (int x = 102; x < 140; ++x) EXPECT_EQ(En(i, x, 5), QColor(255, 255, 255)) << t << " x=" << x;
    }
    const QImage i = Barra(QStringLiteral("60,40"));
    EXPECT_EQ(En(i, 30, 5).green(), 254);
    EXPECT_EQ(En(i, 80, 5).red(), 254);
}
