// Formulas and drawing scripts inside question texts, through the renderer.
#include "richtext/MotoresMarcado.h"

#include "platform/Fuentes.h"

#include "richtext/ExtensionesMarcado.h"
#include "richtext/FormulaMatematica.h"
#include "richtext/SuperficieMedida_test.h"
#include "richtext/cMultiControl.h"
#include "richtext/cOurMCPrinter.h"

#include <gtest/gtest.h>

namespace {

// Zero margins and a fixed font at size 10 make the expected coordinates start at 0 and follow the
// round metrics of SuperficieMedida.
const QString SinMargenes = QStringLiteral("{MI:0}{MD:0}{MP:0}{MU:0}{F:Arial}{T:10}");

struct TextoConMotores : ::testing::Test {
    void SetUp() override
    {
        // A fixed pixel size keeps the results independent of the screen the tests run on.
        FijaTwipsPorPixel(15, 15);
        RegistraFuentes();
        InstalaMotoresMarcado();
        mc.Ctrl = &s;
    }
    void TearDown() override
    {
        // The factories are shared by the whole program, so they are emptied here; otherwise they
        // would still be set when the next test starts.
        FijaFabricaFormulas({});
        FijaFabricaGuiones({});
        FijaTwipsPorPixel(0, 0);
    }
    QStringList Errores() const
    {
        QStringList r;
        for (int i = 0; i < mc.ErrorCount(); ++i)
            r << mc.Errors(i);
        return r;
    }
    SuperficieMedida s;
    cMultiControl mc;
};

TEST_F(TextoConMotores, LaFormulaSeDibujaDondeLaMidioLaComposicion)
{
    // At size 10: characters 100 wide, lines 200 high, ascent 160.
    const double fin = mc.DrawText(SinMargenes + QStringLiteral("a {FO:@frc[1,2]} b"), 0, 0, 0, -1);
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
    // The fraction rises 225 + 60 above the base line: the line is that much taller.
    const QStringList t = s.Textos();
    // The blank after the formula and the word after it go out together.
    ASSERT_EQ(t.size(), 4) << t.join(u'\n').toStdString();
    // The base line lies at 125 + 160 = 285. "a " is 200 wide, so the fraction starts at 200; its
    // digits, 100 wide in a box of 200, are centred at 250, and the text goes on at 400.
    EXPECT_EQ(t[0], QStringLiteral("0 125 'a ' Arial 10"));
    EXPECT_EQ(t[1], QStringLiteral("250 0 '1' Arial 10"));
    EXPECT_EQ(t[2], QStringLiteral("250 250 '2' Arial 10"));
    EXPECT_EQ(t[3], QStringLiteral("400 125 ' b' Arial 10"));
    // The bar on the centre line of the surrounding text.
    EXPECT_EQ(s.Registro(QStringLiteral("Line")), QStringList{QStringLiteral("Line 200 225 400 225 &H0")});
    // The line ends 165 below the base line (285), the depth of the fraction.
    EXPECT_DOUBLE_EQ(fin, 450);
}

TEST_F(TextoConMotores, UnaFormulaErroneaSeInformaYElRestoSigue)
{
    // Both formulas fail while being measured: the first lacks the second argument of a fraction
    // inside an exponent, the second puts a matrix inside a matrix.
    mc.DrawText(SinMargenes + QStringLiteral("a{FO:x@exp[@frc[a]]}b {FO:@mat[1,1,@mat[1,1,x]]}c"), 0, 0, 0, -1);
    EXPECT_EQ(Errores(), (QStringList{QStringLiteral("Error de fórmula: Error de sintaxis: falta una coma."),
                                      QStringLiteral("Error de fórmula: No se permiten matrices recursivas.")}));
    // A failed formula takes no width: 'b ' follows 'a' at 100, and 'c' stands at 100 + 200 = 300.
    EXPECT_EQ(s.Textos(), (QStringList{QStringLiteral("0 0 'a' Arial 10"), QStringLiteral("100 0 'b ' Arial 10"),
                                       QStringLiteral("300 0 'c' Arial 10")}));
}

TEST_F(TextoConMotores, ElGuionDibujaEnLaCajaDelObjeto)
{
    mc.DrawText(SinMargenes + QStringLiteral("{O:100,50,drawscript}0 0 move 100 50 line stroke{/O}x"), 0, 0, 0, -1);
    EXPECT_TRUE(Errores().isEmpty());
    // 100 x 50 points: 2000 x 1000 twips, 750 above the base line.
    EXPECT_EQ(s.Registro(QStringLiteral("Line")), QStringList{QStringLiteral("Line 0 0 2000 1000 &H0")});
    ASSERT_EQ(s.Textos().size(), 1);
    // The base line is 750 below the top of the box, so 'x' starts at 750 - 160 = 590, right after
    // the 2000 of the box.
    EXPECT_EQ(s.Textos()[0], QStringLiteral("2000 590 'x' Arial 10"));
}

TEST_F(TextoConMotores, ElGuionNoCambiaElEstiloDelTextoQueSigue)
{
    // A known width, different from the 8 the script sets, so the check at the end can tell that
    // it was put back.
    s.DrawWidth(1);
    // The kind is recognised by its first word in any case, so "DRAWSCRIPT más" still runs as a
    // script.
    mc.DrawText(SinMargenes + QStringLiteral("{O:20,20,DRAWSCRIPT más}'rojo' linecolor 8 linewidth 'azul' fillcolor "
                                             "'Total' print 0 0 move 10 0 line 0 10 line close fill{/O}x"),
                0, 0, 0, -1);
    EXPECT_TRUE(Errores().isEmpty());
    EXPECT_EQ(s.Registro(QStringLiteral("Polygon")).size(), 1);
    const QStringList impresos = s.Registro(QStringLiteral("Print"));
    ASSERT_EQ(impresos.size(), 2);
    // 'Total' comes out in the script's line colour, while the 'x' after the object is black
    // again.
    EXPECT_TRUE(impresos[0].endsWith(QStringLiteral("'Total' &HFF")));
    EXPECT_TRUE(impresos[1].endsWith(QStringLiteral("'x' &H0")));
    EXPECT_EQ(s.DrawWidth(), 1);
}

TEST_F(TextoConMotores, UnGuionQueFallaDejaSusTrazosYUnError)
{
    // The second linewidth has no number before it. The line already stroked stays, the rest of
    // the script is not run, and the text after the object is still printed.
    mc.DrawText(SinMargenes + QStringLiteral("{O:20,20,drawscript}0 0 move 10 0 line stroke linewidth 0 10 line "
                                             "stroke{/O}x"),
                0, 0, 0, -1);
    EXPECT_EQ(Errores(), QStringList{QStringLiteral("Error de objeto: No coinciden los tipos")});
    EXPECT_EQ(s.Registro(QStringLiteral("Line")).size(), 1);
    EXPECT_EQ(s.Textos().size(), 1);
}

TEST(HostConMotores, ElHostDeImpresionLosInstala)
{
    // Emptied first, so that factories found afterwards can come only from the constructor of the
    // host.
    FijaFabricaFormulas({});
    FijaFabricaGuiones({});
    {
        cOurMCPrinter host;
        EXPECT_TRUE(bool(FabricaDeFormulas()));
        EXPECT_TRUE(bool(FabricaDeGuiones()));
    }
    // Another engine set on purpose stays.
    bool propia = false;
    // Returns no formula and just notes the call, which is enough to tell this factory from the
    // standard one.
    FijaFabricaFormulas([&propia] {
        propia = true;
        return std::unique_ptr<FormulaMarcado>();
    });
    cOurMCPrinter host;
    FabricaDeFormulas()();
    EXPECT_TRUE(propia);
    // The factory holds a reference to the local variable propia, so it must be removed before the
    // test returns.
    FijaFabricaFormulas({});
    FijaFabricaGuiones({});
}

} // namespace

namespace {
// "{F}" and "{T}" without argument go back to the default font and size. They share a word with
// the formula, so this checks that tags after a formula still act on the text that follows.
TEST_F(TextoConMotores, LasEtiquetasTrasUnaFormulaCambianElEstilo)
{
    mc.DefaultFont = QStringLiteral("Arial");
    mc.DrawText(QStringLiteral("{MI:0}{MD:0}{MP:0}{MU:0}{F:Times New Roman}{T:14}{FO:x}{F}{T} y"), 0, 0, 0, -1);
    const QStringList t = s.Textos();
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(t.isEmpty());
    EXPECT_TRUE(t.back().endsWith(QStringLiteral("' y' Arial 12"))) << t.join(u'\n').toStdString();
}
}
