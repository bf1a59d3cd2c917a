/*
 * Tests the page quotas from plain strings, and the pens and default font on a surface whose pixel
 * size is chosen by the test.
 */
#include "printing/Impresora2.h"

#include "platform/SuperficieDePrueba.h"

#include <gtest/gtest.h>

TEST(Impresora2, CuotasPorPagina)
{
    struct Caso {
        const char* lista;
        std::vector<int> cuotas; // pages 1, 2, 3…
    };
    // An empty or unreadable entry gives 0 but keeps its place: in "6,,7" page 2 has no quota and
    // page 4 wraps round to 6.
    const Caso casos[] = {
        {"6,6,7,7,7,7", {6, 6, 7, 7, 7, 7, 6, 6, 7}},
        {"10", {10, 10, 10}},
        {"5, 8", {5, 8, 5}},
        {"6,,7", {6, 0, 7, 6}},
        {"0,6", {0, 6}},
        {"", {0, 0}},
        {"x,3", {0, 3}},
    };
    for (const auto& c : casos)
        for (size_t p = 0; p < c.cuotas.size(); ++p)
            EXPECT_EQ(QuestionsPerPage(QString::fromUtf8(c.lista), std::int16_t(p + 1)), c.cuotas[p])
                << c.lista << " page " << p + 1;
}

// A surface whose pixel is a given number of twips.
class SuperficieDePixel : public SuperficieDePrueba {
public:
    explicit SuperficieDePixel(double tpp) : tpp_(tpp) {}
    // Pen widths are divided by this value, so it alone decides the expected pixels.
    double TwipsPorPixelDispositivoX() const override { return tpp_; }
    double TwipsPorPixelDispositivoY() const override { return tpp_; }

private:
    double tpp_;
};

TEST(Impresora2, PlumasSegunElPixelDeLaSuperficie)
{
    struct Caso {
        double tpp;
        int fina, gruesa;
    };
    // At 2.4 twips per pixel, 20 / 2.4 = 8.33 gives 8 and 40 / 2.4 = 16.67 gives 17.
    for (const Caso c : {Caso{15, 1, 3}, Caso{2.4, 8, 17}, Caso{1440.0 / 1200, 17, 33}}) {
        SuperficieDePixel s(c.tpp);
        SetThinPen(s);
        EXPECT_EQ(s.DrawWidth(), c.fina) << c.tpp;
        SetThickPen(s);
        EXPECT_EQ(s.DrawWidth(), c.gruesa) << c.tpp;
    }
}

TEST(Impresora2, FuentePredeterminada)
{
    SuperficieDePixel s(15);
    // The values set here differ from the defaults, so a setting that SetDefaultFont skipped would
    // show.
    s.FontName(QStringLiteral("Tahoma"));
    s.FontBold(true);
    s.FontItalic(true);
    s.FontUnderline(true);
    s.FontTransparent(false);
    s.ForeColor(255);
    s.DrawWidth(5);
    SetDefaultFont(s);
    EXPECT_EQ(s.FontName(), QStringLiteral("Arial"));
    EXPECT_EQ(s.FontSize(), 12);
    EXPECT_FALSE(s.FontBold());
    EXPECT_FALSE(s.FontItalic());
    EXPECT_TRUE(s.FontUnderline()); // left as it was
    EXPECT_TRUE(s.FontTransparent());
    EXPECT_EQ(s.ForeColor(), 0);
    EXPECT_EQ(s.DrawWidth(), 1);
}
