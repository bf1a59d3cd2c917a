// The integer set as the test generators use it (load, then test and add
// candidates), against std::set doing the same work.
#include "runtime/cConjunto.h"

#include <benchmark/benchmark.h>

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

void BM_cConjunto(benchmark::State& st)
{
    const auto v = Valores(int(st.range(0)));
    for (auto _ : st) {
        cConjunto c;
        int nuevos = 0;
        for (auto x : v) {
            if (!c.FindItem(x)) {
                c.AddItem(x);
                ++nuevos;
            }
        }
        benchmark::DoNotOptimize(nuevos);
    }
}

void BM_StdSet(benchmark::State& st)
{
    const auto v = Valores(int(st.range(0)));
    for (auto _ : st) {
        std::set<std::int32_t> c;
        int nuevos = 0;
        for (auto x : v)
            nuevos += c.insert(x).second;
        benchmark::DoNotOptimize(nuevos);
    }
}
}

BENCHMARK(BM_cConjunto)->Arg(1000)->Arg(10000);
BENCHMARK(BM_StdSet)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();
