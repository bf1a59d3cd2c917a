// The integer set as the test generators use it (a membership test for every
// candidate, then the insertion of each new one), against std::set doing the
// same work, paired round by round.
#include "Pareado.h"
#include "runtime/cConjunto.h"

#include <random>
#include <set>
#include <vector>

namespace {
std::vector<std::int32_t> Valores(int n)
{
    std::mt19937 gen(11);
    std::uniform_int_distribution<std::int32_t> d(1, n * 4);
    std::vector<std::int32_t> v(n);
    for (auto& x : v)
        x = d(gen);
    return v;
}

// Small sets are filled several times a call so that a call lasts long
// enough for the clock, and a round holds several calls of each side.
int Veces(int n) { return n >= 100000 ? 1 : 20000 / n; }
int Trozos(int n) { return n >= 100000 ? 1 : 20; }

void BM_cConjunto(benchmark::State& st)
{
    const int n = int(st.range(0));
    const auto v = Valores(n);
    int nuevosSet = 0;
    auto conjunto = [&] {
        return pareado::Cronometra([&] {
            for (int r = Veces(n); r > 0; --r) {
                cConjunto c;
                int nuevos = 0;
                for (auto x : v)
                    if (!c.FindItem(x)) {
                        c.AddItem(x);
                        ++nuevos;
                    }
                pareado::Exige(nuevos == nuevosSet && c.ItemCount() == nuevos, "cConjunto distinto de std::set");
                benchmark::DoNotOptimize(nuevos);
            }
        });
    };
    auto set = [&] {
        return pareado::Cronometra([&] {
            for (int r = Veces(n); r > 0; --r) {
                std::set<std::int32_t> c;
                int nuevos = 0;
                for (auto x : v)
                    nuevos += c.insert(x).second;
                nuevosSet = nuevos;
                benchmark::DoNotOptimize(nuevos);
            }
        });
    };
    set();
    pareado::Ronda(st, "cConjunto/" + std::to_string(n), 1.5, conjunto, set, {}, Trozos(n));
}
} // namespace

BENCHMARK(BM_cConjunto)->Arg(1000)->Arg(100000)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
VELMORA_BENCH_MAIN();
