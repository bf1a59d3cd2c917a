// Sorting a folder's file list the way the folder box does, against a plain
// stable sort of the same lower-cased names.
#include "runtime/cLista.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {
QStringList Nombres(int n)
{
    std::mt19937 gen(5);
    std::uniform_int_distribution<int> d(0, 25);
    QStringList r;
    for (int i = 0; i < n; ++i) {
        QString s = QStringLiteral("Foto_");
        for (int k = 0; k < 8; ++k)
            s += QChar(char16_t((k % 2 ? u'a' : u'A') + d(gen)));
        r << s + QStringLiteral(".jpg");
    }
    return r;
}

void BM_cListaOrder(benchmark::State& st)
{
    const QStringList nombres = Nombres(int(st.range(0)));
    for (auto _ : st) {
        cLista l;
        for (int i = 0; i < nombres.size(); ++i)
            l.AddItem(nombres[i], i);
        l.Order();
        benchmark::DoNotOptimize(l.List(0));
    }
}

void BM_StableSort(benchmark::State& st)
{
    const QStringList nombres = Nombres(int(st.range(0)));
    for (auto _ : st) {
        std::vector<std::pair<QString, QString>> l;
        l.reserve(nombres.size());
        for (const QString& n : nombres)
            l.emplace_back(n.toLower(), n);
        std::stable_sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        benchmark::DoNotOptimize(l.front());
    }
}
} // namespace

BENCHMARK(BM_cListaOrder)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSort)->Arg(100)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
