#include "printing/cFormEdit.h"

#include "platform/SuperficieDePrueba.h"

#include <gtest/gtest.h>

namespace {
// A printer page for the recording surface: its own twips per pixel.
class PaginaDePrueba : public SuperficieDePrueba {
public:
    // Both axes report the same twips per pixel, which is what the line width is worked out from.
    PaginaDePrueba(double ancho, double alto, double tpp) : SuperficieDePrueba(ancho, alto), tpp_(tpp) {}
    bool EsImpresora() const override { return true; }
    double TwipsPorPixelDispositivoX() const override { return tpp_; }
    double TwipsPorPixelDispositivoY() const override { return tpp_; }

private:
    double tpp_;
};

// Characters 100 twips wide, lines 200 high.
QStringList Impresos(cFormEdit& f, SuperficieDePrueba& s, float ox = 0, float oy = 0)
{
    // Forgets earlier drawing first, so a surface can be used again and the result holds only this
    // call.
    s.Olvida();
    f.PrintForm(s, ox, oy);
    return s.Registro(QStringLiteral("Print"));
}

cFormEdit& ConEtiqueta(cFormEdit& f, const QString& texto, float w, float h, int alineacion, int tipo = 1)
{
    f.CreateItem(std::int16_t(tipo), texto, 1000, 2000, w, h);
    // CreateItem takes no alignment, so it is set afterwards on the last item, the one just added.
    // Returning f lets the call stand inside an expression.
    f.Item(f.ItemCount()).Align = std::int16_t(alineacion);
    return f;
}
} // namespace

TEST(DibujoPlantilla, ColorDesvaido)
{
    EXPECT_EQ(cFormEdit::FadedTextColor(nullptr), RGB(192, 192, 192));
    SuperficieDePrueba s;
    s.BackColor(RGB(255, 255, 255));
    s.ForeColor(0);
    EXPECT_EQ(cFormEdit::FadedTextColor(&s), RGB(191, 191, 191));
    s.ForeColor(ColorSistema::TextoVentana);
    EXPECT_EQ(cFormEdit::FadedTextColor(&s), ColorSistema::TextoGris);
}

TEST(DibujoPlantilla, AnchoDeLineaEnImpresora)
{
    struct Caso {
        double tpp;
        int ancho;
    };
    // The values cover rounding down (2.4 to 2) and up (4.8 to 5), the point from which one pixel
    // is enough, and 0.3, which rounds to 0 and must still give a line of 1.
    for (const Caso c : {Caso{2.4, 10}, Caso{4.8, 4}, Caso{15, 1}, Caso{20, 1}, Caso{25, 1}, Caso{0.3, 1}}) {
        EXPECT_EQ(cFormEdit::AnchoLineaImpresora(c.tpp, c.tpp), c.ancho) << c.tpp;
        PaginaDePrueba p(10000, 10000, c.tpp);
        cFormEdit f;
        // The template has no items, which shows that the width is set before and apart from any
        // drawing.
        f.PrintForm(p, 0, 0);
        EXPECT_EQ(p.DrawWidth(), c.ancho) << c.tpp;
    }
    // A surface that is not the printer keeps its own width.
    SuperficieDePrueba s;
    s.DrawWidth(3);
    cFormEdit f;
    f.PrintForm(s, 0, 0);
    EXPECT_EQ(s.DrawWidth(), 3);
}

TEST(DibujoPlantilla, LineasQueCabenEnLaCaja)
{
    struct Caso {
        float alto;
        QStringList esperado;
    };
    // In a width of 250 only one two-letter word fits on a line, so the height decides how many of
    // the three are printed; at 100 not even one line fits, yet the first is shown.
    const Caso casos[] = {
        {500, {"Print 1000 2000 'aa ' &H0", "Print 1000 2200 'bb ' &H0"}},
        {100, {"Print 1000 2000 'aa ' &H0"}},
        {600, {"Print 1000 2000 'aa ' &H0", "Print 1000 2200 'bb ' &H0", "Print 1000 2400 'cc ' &H0"}},
    };
    for (const Caso& c : casos) {
        cFormEdit f;
        SuperficieDePrueba s(20000, 20000);
        EXPECT_EQ(Impresos(ConEtiqueta(f, QStringLiteral("aa bb cc"), 250, c.alto, 0), s), c.esperado) << c.alto;
    }
}

TEST(DibujoPlantilla, Alineaciones)
{
    struct Caso {
        QString texto;
        float ancho;
        int alineacion;
        QStringList esperado;
    };
    // In the last case the blank added to the text is left over after the four letters and makes a
    // fifth line of its own.
    const Caso casos[] = {
        {"ab", 600, 0, {"Print 1000 2000 'ab ' &H0"}},
        {"ab", 600, 1, {"Print 1400 2000 'ab ' &H0"}},
        {"ab", 600, 2, {"Print 1200 2000 'ab ' &H0"}},
        // justified: the gap takes the spare width, the last line starts at the left edge
        {"aa bb cc dd", 600, 3,
         {"Print 1000 2000 'aa' &H0", "Print 1400 2000 'bb' &H0", "Print 1000 2200 'cc dd ' &H0"}},
        // a justified line without blanks starts at the left edge
        {"abcdefgh ij", 300, 3,
         {"Print 1000 2000 'abc' &H0", "Print 1000 2200 'def' &H0", "Print 1000 2400 'gh' &H0",
          "Print 1000 2600 'ij ' &H0"}},
        // a word wider than the box is cut; one character at least goes
        {"abcd", 50, 0, {"Print 1000 2000 'a' &H0", "Print 1000 2200 'b' &H0", "Print 1000 2400 'c' &H0",
                         "Print 1000 2600 'd' &H0", "Print 1000 2800 ' ' &H0"}},
    };
    for (const Caso& c : casos) {
        cFormEdit f;
        SuperficieDePrueba s(20000, 20000);
        EXPECT_EQ(Impresos(ConEtiqueta(f, c.texto, c.ancho, 5000, c.alineacion), s), c.esperado)
            << c.texto.toStdString() << " " << c.alineacion;
    }
}

TEST(DibujoPlantilla, LaImpresoraParaEnElPieDePagina)
{
    cFormEdit f;
    f.CreateItem(TipoElemento::Etiqueta, QStringLiteral("aa bb cc dd"), 0, 0, 250, 5000);
    PaginaDePrueba p(10000, 500, 2.4);
    // Lines start at 0 and 200 on a page 500 high; a third would reach 600. The plain surface of
    // the same height prints all four words, as the box of 5000 allows.
    EXPECT_EQ(Impresos(f, p).size(), 2);
    SuperficieDePrueba s(10000, 500);
    EXPECT_EQ(Impresos(f, s).size(), 4);
}

TEST(DibujoPlantilla, CamposEImagenes)
{
    cFormEdit f;
    f.CreateItem(TipoElemento::Campo, QStringLiteral("Fecha"), 0, 0, 5000, 300);
    f.Item(1).Color = 255;
    f.CreateItem(TipoElemento::Imagen, QStringLiteral("logo.png"), 10, 20, 300, 400);
    SuperficieDePrueba s(20000, 20000);
    s.ForeColor(RGB(1, 2, 3));
    // Without handlers the field shows its expression in braces and the image draws nothing.
    EXPECT_EQ(Impresos(f, s), QStringList{"Print 0 0 '{Fecha} ' &HFF"});
    EXPECT_EQ(s.ForeColor(), RGB(1, 2, 3));
    EXPECT_TRUE(s.Registro(QStringLiteral("Picture")).isEmpty());

    QStringList pedidos;
    f.Evaluate = [&](const QString& expresion, QString& texto) {
        pedidos << expresion + u'=' + texto;
        texto = QStringLiteral("1/1/2027");
    };
    f.LoadPicture = [&](const QString& valor, QImage& imagen) {
        pedidos << valor;
        imagen = QImage(4, 2, QImage::Format_RGB32);
    };
    // The offset moves both items: the field from 0, 0 to 100, 200, and the image from 10, 20 to
    // 110, 220 with its size unchanged.
    EXPECT_EQ(Impresos(f, s, 100, 200), QStringList{"Print 100 200 '1/1/2027 ' &HFF"});
    // The events come in list order, and the handler receives the braced text as its starting
    // value.
    EXPECT_EQ(pedidos, (QStringList{"Fecha={Fecha}", "logo.png"}));
    ASSERT_EQ(s.Registro(QStringLiteral("Picture")).size(), 1);
    EXPECT_TRUE(s.Registro(QStringLiteral("Picture"))[0].startsWith("Picture 110 220 300 400"));
}

TEST(DibujoPlantilla, FondosLineasYRectangulos)
{
    cFormEdit f;
    f.CreateItem(TipoElemento::Etiqueta, QString(), 0, 0, 100, 100);
    f.Item(1).BackColor = RGB(0, 255, 0);
    // This label keeps the default BackColor of -1, so it must add no FilledBox to the log.
    f.CreateItem(TipoElemento::Etiqueta, QString(), 0, 0, 100, 100);
    f.CreateItem(TipoElemento::Linea, QString(), 10, 10, 100, 50);
    f.CreateItem(TipoElemento::Rectangulo, QString(), 10, 10, 100, 50);
    f.CreateItem(TipoElemento::RectanguloRelleno, QString(), 10, 10, 100, 50);
    for (int i = 3; i <= 5; ++i)
        f.Item(i).Color = 255;
    SuperficieDePrueba s(20000, 20000);
    f.PrintForm(s, 0, 0);
    QStringList dibujo;
    // An empty label still prints the blank that is added to its text, so the Print lines are left
    // out of the comparison.
    for (const QString& l : s.Registro())
        if (!l.startsWith("Print"))
            dibujo << l;
    EXPECT_EQ(dibujo, (QStringList{"FilledBox 0 0 100 100 &HFF00", "Line 10 10 110 60 &HFF", "Box 10 10 110 60 &HFF",
                                   "FilledBox 10 10 110 60 &HFF"}));
}

TEST(DibujoPlantilla, PaintMuestraLaExpresionDesvaida)
{
    cFormEdit f;
    SuperficieDePrueba s(100, 100);
    s.BackColor(RGB(255, 255, 255));
    s.ForeColor(0);
    f.SetGrid(0);
    f.Width(3000);
    f.Height(1000);
    f.PictureBox(&s);
    EXPECT_EQ(s.Width(), 3000);
    EXPECT_EQ(s.Height(), 1000);
    f.CreateItem(TipoElemento::Campo, QStringLiteral("Pag"), 0, 0, 1000, 300);
    // One Print in all, as the paints before CreateItem had no items. The field shows its bare
    // expression, without braces, in the faded colour: 191 is BF in each channel.
    EXPECT_EQ(s.Registro(QStringLiteral("Print")), QStringList{"Print 0 0 'Pag ' &HBFBFBF"});
    EXPECT_EQ(s.Registro(QStringLiteral("Box")).size(), 2);  // the selection and its handle
    // A grid of 0 draws no dots; setting a step of 1000 afterwards must paint again by itself.
    EXPECT_TRUE(s.Registro(QStringLiteral("PSet")).isEmpty());
    f.SetGrid(1000);
    EXPECT_FALSE(s.Registro(QStringLiteral("PSet")).isEmpty());
}
