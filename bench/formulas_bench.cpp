// Question texts with formulas printed on a PDF page by the printing host,
// against the same texts with every formula written as plain words of the
// same length. Nothing is cached between measuring and drawing a formula, so
// the gap is the typesetting's own cost.
#include "platform/Fuentes.h"
#include "platform/PaginaImpresora.h"
#include "richtext/cOurMCPrinter.h"

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

namespace {
constexpr int Textos = 300;
constexpr double Ancho = 9000, Margen = 1000;

const char* const kFormulas[] = {
    "x = @frc[-b @sym[177] @sqr[b@exp[2] - 4ac],2a]",
    "@frc[1,2] + @frc[1,3] = @frc[5,6]",
    "(a + b)@exp[2] = a@exp[2] + 2ab + b@exp[2]",
    "A = @par[1,2,@mat[2,2,1,2,3,4]]",
    "@lim[@sym[229],i=1,n] i = @frc[n(n + 1),2]",
    "@int@ind[b,a] f(x) dx",
};

QStringList Preguntas(bool conFormulas)
{
    QStringList r;
    for (int i = 0; i < Textos; ++i) {
        const QString f = QString::fromUtf8(kFormulas[i % 6]);
        const QString formula =
            conFormulas ? QStringLiteral("{FO:") + f + QLatin1Char('}') : QString(f).remove(u'@').remove(u'[');
        r << QStringLiteral("{N}Pregunta %1.{N} Calcula el valor de la expresión %2 y elige la respuesta "
                            "correcta entre las que se proponen; solo una de ellas es válida.")
                 .arg(i + 1)
                 .arg(formula);
    }
    return r;
}

void Imprime(benchmark::State& st, const QStringList& textos)
{
    for (auto _ : st) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(1440);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        PaginaImpresora pagina(&pdf);
        cOurMCPrinter host;
        host.Ctrl(&pagina);
        const double derecha = pagina.ScaleWidth() - Margen - Ancho;
        double y = Margen;
        for (const QString& t : textos) {
            const double alto = host.SizeText(t, 0, Margen, derecha, -1);
            if (y + alto > pagina.ScaleHeight() - Margen) {
                pagina.NuevaPagina();
                y = Margen;
            }
            y = host.DrawText(t, y, Margen, derecha, -1) + 200;
        }
        pagina.Termina();
        benchmark::DoNotOptimize(buffer.size());
    }
    st.SetItemsProcessed(st.iterations() * Textos);
}

void BM_PreguntasConFormulas(benchmark::State& st) { Imprime(st, Preguntas(true)); }
void BM_PreguntasConFormulasEnTextoPlano(benchmark::State& st) { Imprime(st, Preguntas(false)); }
}

BENCHMARK(BM_PreguntasConFormulas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreguntasConFormulasEnTextoPlano)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegistraFuentes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
