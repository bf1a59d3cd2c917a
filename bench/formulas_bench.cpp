// Question texts with formulas printed on a PDF page by the printing host,
// against the same texts with every formula written as plain words of the
// same length. Nothing is cached between measuring and drawing a formula, so
// the gap is the typesetting's own cost.
//
// Grade formulas: the cost per level of groups nested 40 deep against 10
// deep, per group of 200 groups in a row against 20, per term of the longest
// chain a formula may hold against 100 terms. Linear passes keep each ratio
// near 1.
#include "platform/Fuentes.h"
#include "platform/PaginaImpresora.h"
#include "richtext/cOurMCPrinter.h"
#include "tests/calificacion/cEvaluate.h"

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <time.h>

namespace {
// Each of the six formulas below is used 50 times, and this is also the item count Imprime reports
// per iteration.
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

// The plain variant only strips every '@' and '[' and leaves out the {FO:} wrapper, so "@frc[1,2]"
// reaches the page as "frc1,2]". Both lists share the sentence, the numbering and the formula
// order.
QStringList Preguntas(bool conFormulas)
{
    QStringList r;
    for (int i = 0; i < Textos; ++i) {
        // The 6 has to match the number of entries in kFormulas; a larger divisor would read past
        // the array.
        const QString f = QString::fromUtf8(kFormulas[i % 6]);
        const QString formula =
            conFormulas ? QStringLiteral("{FO:") + f + QLatin1Char('}') : QString(f).remove(u'@').remove(u'[');
        // The formula goes in with the last arg(), so its own text is not searched for place
        // markers.
        r << QStringLiteral("{N}Pregunta %1.{N} Calcula el valor de la expresión %2 y elige la respuesta "
                            "correcta entre las que se proponen; solo una de ellas es válida.")
                 .arg(i + 1)
                 .arg(formula);
    }
    return r;
}

// Every iteration builds its own PDF in memory, so creating the writer and finishing the document
// are timed along with the text. Each question is measured, moved to a new page if it doesn't fit,
// and then drawn.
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
        // What remains to the right once the left margin (1000) and a column of 9000 are taken off
        // the page width.
        const double derecha = pagina.ScaleWidth() - Margen - Ancho;
        double y = Margen;
        for (const QString& t : textos) {
            const double alto = host.SizeText(t, 0, Margen, derecha, -1);
            // The height is tested before drawing, so a question is not split here. One taller
            // than a page still gets a single page change and is drawn from the top margin.
            if (y + alto > pagina.ScaleHeight() - Margen) {
                pagina.NuevaPagina();
                y = Margen;
            }
            // DrawText's return value becomes the next starting point, with a gap of 200 between
            // questions.
            y = host.DrawText(t, y, Margen, derecha, -1) + 200;
        }
        pagina.Termina();
        benchmark::DoNotOptimize(buffer.size());
    }
    st.SetItemsProcessed(st.iterations() * Textos);
}

// There is no conditional in it: each half is multiplied by its comparison, and the two halves are
// added.
const char* const kNotaPredeterminada =
    "(NumIncorr <= MaxFallos) * (10 - 5 * (NumIncorr / MaxFallos)) + "
    "(NumIncorr > MaxFallos) * (5 * NumCorr / (NumPregs - MaxFallos))";

QString Repite(const QString& s, int n)
{
    QString r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// Processor seconds per unit (level, group or term) of each run, by name:
// the machine may be shared, so wall time would measure the neighbours.
std::map<std::string, std::vector<double>> porUnidad;

// Counts the calling thread's processor time only, so work done on another thread would not show.
// The value means something only as a difference between two calls.
double SegundosDeProceso()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Adds one sample per iteration to porUnidad under nombre. The variables are set once, outside the
// loop, so their cost is not sampled.
void Evalua(benchmark::State& st, const std::string& nombre, const QString& formula, int unidades)
{
    cEvaluate ev;
    for (const char* v : {"NumPregs", "NumCorr", "NumIncorr", "MaxFallos"})
        ev.Var(QString::fromLatin1(v), QStringLiteral("4"));
    for (auto _ : st) {
        const double t0 = SegundosDeProceso();
        // Fifty evaluations make the interval long compared with the clock calls. The library's
        // own table therefore shows the time of 50 evaluations, while porUnidad holds that of one,
        // divided by its units.
        for (int i = 0; i < 50; ++i)
            benchmark::DoNotOptimize(ev.Evaluar(formula));
        porUnidad[nombre].push_back((SegundosDeProceso() - t0) / 50 / unidades);
    }
}

QString Anidada(int n) { return Repite("(", n) + "1 + 1" + Repite(")", n); }
// A unit is one doubled group, and the closing 1 is not counted: Seguidos(2) gives "((1)) * ((1))
// * 1".
QString Seguidos(int n) { return Repite("((1)) * ", n) + "1"; }
// n terms take 2n - 1 characters, as in "1+1+1" for 3, so MaximoLargo / 2 terms stay below
// MaximoLargo characters.
QString Cadena(int n) { return Repite("1+", n - 1) + "1"; }

void BM_NotaPredeterminada(benchmark::State& st) { Evalua(st, "predeterminada", QString::fromLatin1(kNotaPredeterminada), 1); }
void BM_GruposAnidados10(benchmark::State& st) { Evalua(st, "anidada10", Anidada(10), 10); }
void BM_GruposAnidados40(benchmark::State& st) { Evalua(st, "anidada40", Anidada(40), 40); }
void BM_GruposSeguidos20(benchmark::State& st) { Evalua(st, "seguidos20", Seguidos(20), 20); }
void BM_GruposSeguidos200(benchmark::State& st) { Evalua(st, "seguidos200", Seguidos(200), 200); }
void BM_Cadena100(benchmark::State& st) { Evalua(st, "cadena100", Cadena(100), 100); }
void BM_Cadena1000(benchmark::State& st) { Evalua(st, "cadena1000", Cadena(cEvaluate::MaximoLargo / 2), cEvaluate::MaximoLargo / 2); }

// Takes a copy, so sorting leaves the samples in their order. An even count averages the middle
// two: 1, 2, 3, 10 gives 2.5. Empty input gives 0, which main treats as no measurement.
double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_PreguntasConFormulas(benchmark::State& st) { Imprime(st, Preguntas(true)); }
void BM_PreguntasConFormulasEnTextoPlano(benchmark::State& st) { Imprime(st, Preguntas(false)); }
}

BENCHMARK(BM_PreguntasConFormulas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreguntasConFormulasEnTextoPlano)->Unit(benchmark::kMillisecond);
// A fixed count skips the library's calibration runs, which would also add samples to porUnidad.
// Being odd, 9 makes the median one of the actual samples.
BENCHMARK(BM_NotaPredeterminada)->Unit(benchmark::kMicrosecond)->Iterations(9);
BENCHMARK(BM_GruposAnidados10)->Unit(benchmark::kMicrosecond)->Iterations(9);
BENCHMARK(BM_GruposAnidados40)->Unit(benchmark::kMicrosecond)->Iterations(9);
BENCHMARK(BM_GruposSeguidos20)->Unit(benchmark::kMicrosecond)->Iterations(9);
BENCHMARK(BM_GruposSeguidos200)->Unit(benchmark::kMicrosecond)->Iterations(9);
BENCHMARK(BM_Cadena100)->Unit(benchmark::kMicrosecond)->Iterations(9);
BENCHMARK(BM_Cadena1000)->Unit(benchmark::kMicrosecond)->Iterations(9);

int main(int argc, char** argv)
{
    // Set before QApplication is built, because its constructor picks the platform plugin. A value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegistraFuentes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Linear when the cost of one unit does not grow with their number.
    const struct {
        const char *grande, *base, *unidad;
    } pares[] = {{"anidada40", "anidada10", "nivel"}, {"seguidos200", "seguidos20", "grupo"},
                 {"cadena1000", "cadena100", "término"}};
    for (const auto& p : pares) {
        const double base = Mediana(porUnidad[p.base]);
        // A filter on the command line can leave either run without samples. The check then skips
        // the pair and also avoids dividing by zero.
        if (base > 0 && !porUnidad[p.grande].empty())
            std::printf("Fórmula de nota, coste por %s: %s / %s, mediana %.2fx (%.2f µs / %.2f µs) en %zu "
                        "repeticiones; objetivo 1x\n",
                        p.unidad, p.grande, p.base, Mediana(porUnidad[p.grande]) / base,
                        Mediana(porUnidad[p.grande]) * 1e6, base * 1e6, porUnidad[p.grande].size());
    }
    if (!porUnidad["predeterminada"].empty())
        std::printf("Fórmula de nota predeterminada: %.2f µs\n", Mediana(porUnidad["predeterminada"]) * 1e6);
    return 0;
}
