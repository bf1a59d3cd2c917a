// A printed page of school formulas and two drawings, as a question text puts
// them on paper through the printing host. With VELMORA_MUESTRAS set, the PDF is also left in that
// folder to be looked at.
#include "platform/Fuentes.h"
#include "platform/PaginaImpresora.h"
#include "richtext/FormulaMatematica.h"
#include "richtext/ExtensionesMarcado.h"
#include "richtext/cOurMCPrinter.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QFile>
#include <cmath>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

// One printed row: a label in bold and the formula source that goes into its FO tag.
struct Renglon {
    const char* rotulo;
    const char* formula;
};

// Together the rows cover fractions, roots, indices, matrices, symbols, limits, integrals, braces
// and marks over letters, so a construct that stops parsing shows up as an error in its own row.
const Renglon kRenglones[] = {
    {"Ecuación de segundo grado:", "x = @frc[-b @sym[177] @sqr[b@exp[2] - 4ac],2a]"},
    {"Suma de fracciones:", "@frc[1,2] + @frc[1,3] = @frc[5,6]"},
    {"Cuadrado de un binomio:", "(a + b)@exp[2] = a@exp[2] + 2ab + b@exp[2]"},
    {"Raíz de un cociente:", "@sqr[@frc[x,y]] = @frc[@sqr[x],@sqr[y]]"},
    {"Matriz:", "A = @par[1,2,@mat[2,2,1,2,3,4]],  B = @par[3,4,@mat[3,2,a,b,c,d,e,f]]"},
    {"Letras griegas:", "@sym[a], @sym[b], @sym[g], @sym[D], @sym[W] = 2@sym[p]r"},
    {"Sumatorio:", "@lim[@sym[229],i=1,n] i = @frc[n(n + 1),2]"},
    {"Integral:", "@int@ind[b,a] f(x) dx = F(b) - F(a)"},
    {"Límite:", "@lim[_lím_,x@sym[174]0,] @frc[_sen_ x,x] = 1"},
    {"Sistema:", "@key[x + y = 3,x - y = 1]"},
    {"Vectores y conjugados:", "\\>v = (v@sub[1], v@sub[2]),  \\-z,  x@ind[2,1],  @par[7,7,x - 1]"},
};

// Operands come before their operator, as in "10 90 move". The triangle is traced twice, once to
// be filled and once to be stroked, and the coordinates fit the 120 by 100 box its tag gives.
const char* const kTriangulo =
    "'amarillo' fillcolor 10 90 move 110 90 line 60 10 line close fill "
    "'rojo' linecolor 2 linewidth 10 90 move 110 90 line 60 10 line close stroke "
    "55 92 move 'b' print 62 40 move 'h' print 'azul' linecolor 60 10 move 60 90 line stroke";
// The two grey lines cross at 50,50, the middle of the 100 by 100 box of its tag.
const char* const kCircunferencia =
    "'azul' linecolor 50 10 move 40 40 circle close stroke "
    "'gris_o' linecolor 0 50 move 100 50 line stroke 50 0 move 50 100 line stroke "
    "'verde' fillcolor 47 47 move 6 6 box fill 52 52 move 'O' print";

TEST(MuestraFormulas, PaginaDeFormulasYDibujos)
{
    // Fonts are registered before any text is measured, since the rows ask for a family by name.
    RegistraFuentes();
    CarpetaTemporal carpeta;
    const QString ruta = carpeta.Ruta(QStringLiteral("formulas.pdf"));
    {
        // The writer lives in this inner block so that it is destroyed, and the file complete,
        // before the size is looked at below.
        QPdfWriter pdf(ruta);
        // At 1440 dots per inch one device dot is one twip, so the positions below can be read as
        // twips.
        pdf.setResolution(1440);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        PaginaImpresora pagina(&pdf);
        // Stops at once if printing could not start, as nothing after it would mean anything.
        ASSERT_TRUE(pagina.Activa());
        cOurMCPrinter host;
        host.Ctrl(&pagina);

        // 1134 twips are about 2 cm (567 per cm). DrawText returns the position below what it
        // drew, and the 300 added leaves 15 points before the next text.
        double y = host.DrawText(QStringLiteral("{T:16}{N:1}Fórmulas y dibujos"), 1134, 1134, 1134, -1) + 300;
        for (const Renglon& r : kRenglones) {
            // Giving both texts to one arg() call replaces the two markers in a single pass, so a
            // "%" with a digit inside a label is not taken for a marker.
            const QString texto = QStringLiteral("{N:1}%1{N:0}{TA:190}{F:Times New Roman}{T:14}{FO:%2}{F}{T} "
                                                 "y el texto sigue.")
                                      .arg(QString::fromUtf8(r.rotulo), QString::fromUtf8(r.formula));
            y = host.DrawText(texto, y, 1134, 1134, -1) + 150;
            // The error list starts empty with each layout, so it has to be read after each row; a
            // single look at the end would see the last text alone.
            for (int i = 0; i < host.MC.ErrorCount(); ++i)
                ADD_FAILURE() << r.formula << ": " << host.MC.Errors(i).toStdString();
        }
        // Formulas of different heights inside a wrapped paragraph, with the font changed just
        // around each of them.
        y = host.DrawText(QStringLiteral("Un párrafo con fórmulas en línea: si {F:Times New Roman}{T:12}"
                                         "{FO:x@exp[2] = 4}{F}{T}, entonces {F:Times New Roman}{T:12}"
                                         "{FO:x = @sym[177]2}{F}{T}; la media de los dos valores es "
                                         "{F:Times New Roman}{T:12}{FO:@frc[a + b,2]}{F}{T}, y el texto vuelve "
                                         "a la línea siguiente sin pisar las fórmulas."),
                          y, 1134, 1134, -1) + 300;
        const QString dibujos = QStringLiteral("Dibujos: {O:120,100,drawscript}%1{/O} y "
                                               "{O:100,100,drawscript}%2{/O} fin del renglón.")
                                    .arg(QString::fromLatin1(kTriangulo), QString::fromLatin1(kCircunferencia));
        host.DrawText(dibujos, y, 1134, 1134, -1);
        EXPECT_EQ(host.MC.ErrorCount(), 0);
        // Printing ends while both the page and the writer still exist.
        pagina.Termina();
    }
    const QFileInfo info(ruta);
    ASSERT_TRUE(info.exists());
    // Just a lower bound that shows something was written; the look of the page is not compared.
    EXPECT_GT(info.size(), 2000);
    const QString muestras = qEnvironmentVariable("VELMORA_MUESTRAS");
    // An unset variable reads as an empty text, and then no copy is made.
    if (!muestras.isEmpty()) {
        // QFile::copy does not overwrite, so the file of an earlier run has to go first.
        QFile::remove(muestras + QStringLiteral("/formulas.pdf"));
        QFile::copy(ruta, muestras + QStringLiteral("/formulas.pdf"));
    }
}

} // namespace

namespace {

// Formulas from imported texts may nest size changes as deep as the language
// lets them; the page still measures and draws them.
TEST(MuestraFormulas, TamañosExtremosEnLaPagina)
{
    RegistraFuentes();
    CarpetaTemporal carpeta;
    QPdfWriter pdf(carpeta.Ruta(QStringLiteral("extremos.pdf")));
    pdf.setResolution(1440);
    PaginaImpresora pagina(&pdf);
    ASSERT_TRUE(pagina.Activa());
    pagina.FontName(QStringLiteral("Times New Roman"));
    pagina.FontSize(12);
    // One level below the nesting limit, so the formula is as deep as can be while still being
    // accepted.
    const int n = kMaximoAnidamientoFormula - 1;
    // Two of the openings change the size and the third nests delimiters; each is repeated n times
    // around a single "x" and closed by as many brackets.
    for (const QString& apertura : {QStringLiteral("@dob["), QStringLiteral("@mit["), QStringLiteral("@par[1,2,")}) {
        cMultiControlFormula f;
        f.Ctrl = &pagina;
        f.Init(apertura.repeated(n) + QStringLiteral("x") + QString(QLatin1Char(']')).repeated(n));
        ASSERT_NO_THROW(f.Size()) << apertura.toStdString();
        // Size changes multiplied over so many levels could overflow, and an infinite or undefined
        // measure would spoil every position worked out from it.
        EXPECT_TRUE(std::isfinite(f.SizeH) && std::isfinite(f.SizeV0) && std::isfinite(f.SizeVF));
        EXPECT_NO_THROW(f.Draw(1000, 5000));
        // Measuring and drawing must both leave the font size at 12, or the next opening would
        // start from another size.
        EXPECT_DOUBLE_EQ(pagina.FontSize(), 12);
    }
    // A long formula of many commands side by side.
    cMultiControlFormula largo;
    largo.Ctrl = &pagina;
    // The piece has 11 characters, so this is a formula of 55,000: many nodes in a row instead of
    // deep ones.
    largo.Init(QStringLiteral("x@exp[2] + ").repeated(5000));
    ASSERT_NO_THROW(largo.Size());
    EXPECT_GT(largo.SizeH, 0);
    pagina.Termina();
}

} // namespace
