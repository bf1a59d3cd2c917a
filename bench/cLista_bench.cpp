// The text list filled one entry at a time, and filled then sorted the way the
// folder box sorts its file names, against a std::vector doing the same work
// (appending without knowing the size; for the sort, the lower-cased names
// computed once, each beside its entry's position, those pairs put in order
// by a stable sort and the entries moved into that order: the fastest plain
// form found, ahead of a stable sort of the entries themselves), paired
// round by round. Goals: AddItem as fast as the vector (1x), Order within
// 1.5x.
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
                QString texto;
                std::int32_t dato;
            };
            struct Clave {
                QString clave;
                std::uint32_t posicion;
            };
            for (int r = Veces(n); r > 0; --r) {
                std::vector<Entrada> l;
                for (int i = 0; i < n; ++i)
                    l.push_back({nombres[i], i});
                std::vector<Clave> claves;
                claves.reserve(l.size());
                for (std::uint32_t i = 0; i < l.size(); ++i)
                    claves.push_back({l[i].texto.toLower(), i});
                std::stable_sort(claves.begin(), claves.end(),
                                 [](const Clave& a, const Clave& b) { return a.clave < b.clave; });
                std::vector<Entrada> ordenada;
                ordenada.reserve(l.size());
                for (const Clave& c : claves)
                    ordenada.push_back(std::move(l[c.posicion]));
                primeroVector = ordenada.front().texto;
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
