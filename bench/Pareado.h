#pragma once
// Paired measurement for the benchmarks: every round times the code under
// test and its bare baseline back to back, in alternating order, so that a
// loaded machine slows both alike; the summary gives the median of the
// per-round ratios and their spread. Rounds: 7, or VELMORA_BENCH_RONDAS.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace pareado {

// Stops the run: a baseline that fails measures nothing.
inline void Exige(bool bien, const char* que)
{
    if (!bien) {
        std::fprintf(stderr, "fallo en la medida: %s\n", que);
        std::exit(2);
    }
}

template <class F>
double Cronometra(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline int Rondas()
{
    const char* e = std::getenv("VELMORA_BENCH_RONDAS");
    const int n = e ? std::atoi(e) : 0;
    return n >= 1 ? n : 7;
}

inline double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Fila {
    std::string nombre;
    double objetivo = 0; // ratio to stay under; 0 when only informative
    std::vector<double> sujeto, base, razones;
    std::string nota;
    // A step whose baseline takes under a millisecond is held to this many
    // milliseconds instead: at that grain the clock and the scheduler, not
    // the work, make the ratio. 0: the ratio alone.
    double presupuestoMs = 0;
    // What sujeto and base hold: seconds, shown as "ms", or a figure shown
    // as it stands in this unit ("MB", "x").
    std::string unidad = "ms";
};

inline std::vector<Fila>& Filas()
{
    static std::vector<Fila> f;
    return f;
}

// One Google Benchmark iteration per round. Each side returns the seconds it
// measured (so that it can leave its own preparation out). With trozos > 1 a
// round alternates that many calls of each side, for work short enough that
// the load of the machine changes less within a call than between rounds.
inline void Ronda(benchmark::State& st, const std::string& nombre, double objetivo,
                  const std::function<double()>& sujeto, const std::function<double()>& base,
                  const std::string& nota = {}, int trozos = 1)
{
    Fila f;
    f.nombre = nombre;
    f.objetivo = objetivo;
    f.nota = nota;
    int n = 0;
    for (auto _ : st) {
        double a = 0, b = 0;
        for (int t = 0; t < trozos; ++t)
            if (n++ % 2 == 0) {
                a += sujeto();
                b += base();
            } else {
                b += base();
                a += sujeto();
            }
        st.SetIterationTime(a);
        f.sujeto.push_back(a);
        f.base.push_back(b);
        f.razones.push_back(b > 0 ? a / b : 0);
    }
    const auto [mn, mx] = std::minmax_element(f.razones.begin(), f.razones.end());
    st.counters["razon"] = Mediana(f.razones);
    st.counters["razon_min"] = f.razones.empty() ? 0 : *mn;
    st.counters["razon_max"] = f.razones.empty() ? 0 : *mx;
    st.counters["base_ms"] = Mediana(f.base) * 1e3;
    Filas().push_back(std::move(f));
}

// Gives the row just measured an absolute budget for a baseline under a
// millisecond.
inline void Presupuesto(double ms)
{
    if (!Filas().empty())
        Filas().back().presupuestoMs = ms;
}

// Whether a row meets its goal: the budget where its baseline is under a
// millisecond and it has one, else the ratio.
inline bool Cumple(const Fila& f)
{
    if (f.presupuestoMs > 0 && Mediana(f.base) < 1e-3)
        return Mediana(f.sujeto) * 1e3 <= f.presupuestoMs;
    return Mediana(f.razones) <= f.objetivo;
}

// Attaches a note (a memory figure, a step list) to the row just measured.
inline void Nota(const std::string& nota)
{
    if (!Filas().empty())
        Filas().back().nota += (Filas().back().nota.empty() ? "" : "; ") + nota;
}

inline int Imprime()
{
    std::printf("\n%-34s %6s %8s %17s %15s %15s %8s\n", "medida", "rondas", "razon", "(min - max)", "sujeto",
                "base", "objetivo");
    int fallos = 0;
    for (const Fila& f : Filas()) {
        const double m = Mediana(f.razones);
        const auto [mn, mx] = std::minmax_element(f.razones.begin(), f.razones.end());
        char objetivo[32] = "-";
        if (f.objetivo > 0) {
            const bool bien = Cumple(f);
            fallos += !bien;
            if (f.presupuestoMs > 0 && Mediana(f.base) < 1e-3)
                std::snprintf(objetivo, sizeof objetivo, "%s%.0fms", bien ? "<=" : "NO ", f.presupuestoMs);
            else
                std::snprintf(objetivo, sizeof objetivo, "%s%.1fx", bien ? "<=" : "NO ", f.objetivo);
        }
        const double escala = f.unidad == "ms" ? 1e3 : 1;
        std::printf("%-34s %6zu %7.2fx  (%6.2f - %6.2f) %12.3f %-2s %12.3f %-2s %8s\n", f.nombre.c_str(),
                    f.razones.size(), m, f.razones.empty() ? 0 : *mn, f.razones.empty() ? 0 : *mx,
                    Mediana(f.sujeto) * escala, f.unidad.c_str(), Mediana(f.base) * escala, f.unidad.c_str(),
                    objetivo);
        if (!f.nota.empty())
            std::printf("    %s\n", f.nota.c_str());
    }
    std::fflush(stdout);
    return fallos;
}

} // namespace pareado

// main for a paired benchmark: the usual run, then the summary table.
#define VELMORA_BENCH_MAIN()                                                                                           \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        pareado::Imprime();                                                                                            \
        return 0;                                                                                                      \
    }
