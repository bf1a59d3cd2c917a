// The text list filled one entry at a time, and filled then sorted the way the
// folder box sorts its file names, against a std::vector doing the same work
// (appending without knowing the size; a stable sort on the lower-cased
// names computed once), paired round by round. Goals: AddItem as fast as the
// vector (1x), Order within 1.5x.
#include "Pareado.h"
#include "runtime/cLista.h"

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

int Veces(int n) { return n >= 100000 ? 1 : 10000 / n; }
int Trozos(int n) { return n >= 100000 ? 3 : 10; }

void BM_cListaAddItem(benchmark::State& st)
{
    const int n = int(st.range(0));
    const QStringList nombres = Nombres(n);
    auto lista = [&] {
        return pareado::Cronometra([&] {
            for (int r = Veces(n); r > 0; --r) {
                cLista l;
                for (int i = 0; i < n; ++i)
                    l.AddItem(nombres[i], i);
                pareado::Exige(l.ListCount() == n && l.ItemData(n - 1) == n - 1, "cLista incompleta");
            }
        });
    };
    auto vector = [&] {
        return pareado::Cronometra([&] {
            for (int r = Veces(n); r > 0; --r) {
                std::vector<std::pair<QString, std::int32_t>> l;
                for (int i = 0; i < n; ++i)
                    l.emplace_back(nombres[i], i);
                pareado::Exige(int(l.size()) == n, "vector incompleto");
                benchmark::DoNotOptimize(l.data());
            }
        });
    };
    // Filling the list one entry at a time costs no more than the vector.
    pareado::Ronda(st, "cLista.AddItem/" + std::to_string(n), 1.0, lista, vector, {}, Trozos(n));
}

void BM_cListaOrder(benchmark::State& st)
{
    const int n = int(st.range(0));
    const QStringList nombres = Nombres(n);
    QString primeroLista, primeroVector;
    auto lista = [&] {
        return pareado::Cronometra([&] {
            for (int r = Veces(n); r > 0; --r) {
                cLista l;
                for (int i = 0; i < n; ++i)
                    l.AddItem(nombres[i], i);
                l.Order();
                primeroLista = l.List(0);
            }
        });
    };
    auto vector = [&] {
        return pareado::Cronometra([&] {
            struct Entrada {
                QString clave, texto;
                std::int32_t dato;
            };
            for (int r = Veces(n); r > 0; --r) {
                std::vector<Entrada> l;
                for (int i = 0; i < n; ++i)
                    l.push_back({nombres[i].toLower(), nombres[i], i});
                std::stable_sort(l.begin(), l.end(), [](const Entrada& a, const Entrada& b) { return a.clave < b.clave; });
                primeroVector = l.front().texto;
            }
        });
    };
    pareado::Ronda(st, "cLista.Order/" + std::to_string(n), 1.5, lista, vector, {}, Trozos(n));
    pareado::Exige(primeroLista == primeroVector, "cLista.Order distinto de std::stable_sort");
}
} // namespace

BENCHMARK(BM_cListaAddItem)->Arg(1000)->Arg(100000)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cListaOrder)->Arg(1000)->Arg(100000)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
VELMORA_BENCH_MAIN();
