// A printed page of school formulas and two drawings, as a question text puts
// them on paper. With VELMORA_MUESTRAS set, the PDF is also left in that
// folder to be looked at.
#include "platform/Fuentes.h"
#include "platform/PaginaImpresora.h"
#include "richtext/FormulaMatematica.h"
#include "richtext/ObjetoIncrustado.h"
#include "runtime/ErrorEjecucion.h"
#include "testsupport/Prueba.h"

#include <QFile>
#include <cmath>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace {

struct Renglon {
    const char* rotulo;
    const char* formula;
};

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

const char* const kTriangulo =
    "'amarillo' fillcolor 10 90 move 110 90 line 60 10 line close fill "
    "'rojo' linecolor 2 linewidth 10 90 move 110 90 line 60 10 line close stroke "
    "55 92 move 'b' print 62 40 move 'h' print 'azul' linecolor 60 10 move 60 90 line stroke";
const char* const kCircunferencia =
    "'azul' linecolor 50 10 move 40 40 circle close stroke "
    "'gris_o' linecolor 0 50 move 100 50 line stroke 50 0 move 50 100 line stroke "
    "'verde' fillcolor 47 47 move 6 6 box fill 52 52 move 'O' print";

void Rotulo(PaginaImpresora& pagina, const char* texto, double base)
{
    const QString fuente = pagina.FontName();
    const double tamaño = pagina.FontSize();
    pagina.FontName(QStringLiteral("Arial"));
    pagina.FontSize(11);
    pagina.CurrentX(1134);
    pagina.CurrentY(base - pagina.Metricas().Ascenso);
    pagina.Print(QString::fromUtf8(texto));
    pagina.FontName(fuente);
    pagina.FontSize(tamaño);
}

TEST(MuestraFormulas, PaginaDeFormulasYDibujos)
{
    RegistraFuentes();
    CarpetaTemporal carpeta;
    const QString ruta = carpeta.Ruta(QStringLiteral("formulas.pdf"));
    {
        QPdfWriter pdf(ruta);
        pdf.setResolution(1440);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        PaginaImpresora pagina(&pdf);
        ASSERT_TRUE(pagina.Activa());

        pagina.FontName(QStringLiteral("Arial"));
        pagina.FontSize(16);
        pagina.FontBold(true);
        pagina.CurrentX(1134);
        pagina.CurrentY(1134);
        pagina.Print(QStringLiteral("Fórmulas y dibujos"));
        pagina.FontBold(false);

        double base = 2400;
        QStringList errores;
        for (const Renglon& r : kRenglones) {
            pagina.FontName(QStringLiteral("Times New Roman"));
            pagina.FontSize(14);
            cMultiControlFormula f;
            f.Ctrl = &pagina;
            f.Init(QString::fromUtf8(r.formula));
            try {
                f.Size();
                // Room above and below as the line of text would take it.
                const double arriba = std::max(f.SizeV0, pagina.Metricas().Ascenso);
                base += arriba - pagina.Metricas().Ascenso;
                Rotulo(pagina, r.rotulo, base);
                f.Draw(4800, base);
                // Text after the formula continues on the same base line.
                pagina.CurrentX(4800 + f.SizeH);
                pagina.CurrentY(base - pagina.Metricas().Ascenso);
                pagina.Print(QStringLiteral(" ·"));
                base += std::max(f.SizeVF, pagina.Metricas().Descenso) + 300;
            } catch (const ErrorEjecucion& e) {
                errores << QString::fromUtf8(r.formula) + QStringLiteral(": ") + e.Descripcion();
            }
            base += 200;
        }
        EXPECT_TRUE(errores.isEmpty()) << errores.join(QLatin1Char('\n')).toStdString();

        // Two drawings of 120 x 100 points in a line of text.
        pagina.FontName(QStringLiteral("Arial"));
        pagina.FontSize(11);
        const double alto = 100 * 20, ancho = 120 * 20;
        base += AscensoObjeto(alto);
        pagina.CurrentX(1134);
        pagina.CurrentY(base - pagina.Metricas().Ascenso);
        pagina.Print(QStringLiteral("Dibujos: "));
        double x = pagina.CurrentX();
        EXPECT_TRUE(DibujaObjeto(QStringLiteral("drawscript"), QString::fromLatin1(kTriangulo), pagina, x,
                                 base - AscensoObjeto(alto), ancho, alto)
                        .isEmpty());
        x = pagina.CurrentX();
        pagina.CurrentY(base - pagina.Metricas().Ascenso);
        pagina.Print(QStringLiteral(" y "));
        x = pagina.CurrentX();
        EXPECT_TRUE(DibujaObjeto(QStringLiteral("drawscript"), QString::fromLatin1(kCircunferencia), pagina, x,
                                 base - AscensoObjeto(alto), ancho, alto)
                        .isEmpty());
        pagina.CurrentY(base - pagina.Metricas().Ascenso);
        pagina.Print(QStringLiteral(" fin del renglón."));
        pagina.Termina();
    }
    const QFileInfo info(ruta);
    ASSERT_TRUE(info.exists());
    EXPECT_GT(info.size(), 2000);
    const QString muestras = qEnvironmentVariable("VELMORA_MUESTRAS");
    if (!muestras.isEmpty()) {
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
    const int n = kMaximoAnidamientoFormula - 1;
    for (const QString& apertura : {QStringLiteral("@dob["), QStringLiteral("@mit["), QStringLiteral("@par[1,2,")}) {
        cMultiControlFormula f;
        f.Ctrl = &pagina;
        f.Init(apertura.repeated(n) + QStringLiteral("x") + QString(QLatin1Char(']')).repeated(n));
        ASSERT_NO_THROW(f.Size()) << apertura.toStdString();
        EXPECT_TRUE(std::isfinite(f.SizeH) && std::isfinite(f.SizeV0) && std::isfinite(f.SizeVF));
        EXPECT_NO_THROW(f.Draw(1000, 5000));
        EXPECT_DOUBLE_EQ(pagina.FontSize(), 12);
    }
    // A long formula of many commands side by side.
    cMultiControlFormula largo;
    largo.Ctrl = &pagina;
    largo.Init(QStringLiteral("x@exp[2] + ").repeated(5000));
    ASSERT_NO_THROW(largo.Size());
    EXPECT_GT(largo.SizeH, 0);
    pagina.Termina();
}

} // namespace
