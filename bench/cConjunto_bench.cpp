// The integer set as the test generators use it (a membership test for every
// candidate, then the insertion of each new one), against the fastest plain
// set of any 32-bit values found for the same work: a table of open
// addressing in one vector (a multiplicative hash, the next slot on a
// collision, doubled when three quarters full, starting small as the size is not
// known), which answers the test and inserts in one look. std::set and
// std::unordered_set were slower than the code at 100,000 values; a bit per
// value is faster still but is no set of any 32-bit values. Paired round by
// round.
#include "Pareado.h"
#include "runtime/cConjunto.h"

#include <climits>
#include <random>
#include <vector>

namespace {
class ConjuntoPlano {
public:
    // True when the value was not there and is now.
    bool Inserta(std::int32_t v)
    {
        if (v == kVacio) {
            if (conVacio_)
                return false;
            conVacio_ = true;
            return true;
        }
        std::uint32_t i = Ranura(v);
        for (std::int32_t x; (x = t_[i]) != kVacio; i = (i + 1) & mascara_)
            if (x == v)
                return false;
        t_[i] = v;
        if (++n_ * 4 > t_.size() * 3)
            Crece();
        return true;
    }

private:
    static constexpr std::int32_t kVacio = INT32_MIN;
    std::uint32_t Ranura(std::int32_t v) const { return (std::uint32_t(v) * 2654435769u) >> desplazamiento_; }
    void Crece()
    {
        std::vector<std::int32_t> viejo(t_.size() * 2, kVacio);
        viejo.swap(t_);
        mascara_ = std::uint32_t(t_.size() - 1);
        --desplazamiento_;
        for (std::int32_t x : viejo)
            if (x != kVacio) {
                std::uint32_t i = Ranura(x);
                while (t_[i] != kVacio)
                    i = (i + 1) & mascara_;
                t_[i] = x;
            }
    }

    std::vector<std::int32_t> t_ = std::vector<std::int32_t>(16, kVacio);
    std::uint32_t mascara_ = 15;
    int desplazamiento_ = 28;
    std::size_t n_ = 0;
    bool conVacio_ = false;
};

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
    int nuevosPlano = 0;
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
                pareado::Exige(nuevos == nuevosPlano && c.ItemCount() == nuevos,
                               "cConjunto distinto del conjunto llano");
                benchmark::DoNotOptimize(nuevos);
            }
        });
    };
    auto plano = [&] {
        return pareado::Cronometra([&] {
            for (int r = Veces(n); r > 0; --r) {
                ConjuntoPlano c;
                int nuevos = 0;
                for (auto x : v)
                    nuevos += c.Inserta(x);
                nuevosPlano = nuevos;
                benchmark::DoNotOptimize(nuevos);
            }
        });
    };
    plano();
    pareado::Ronda(st, "cConjunto/" + std::to_string(n), 1.5, conjunto, plano, {}, Trozos(n));
}
} // namespace

BENCHMARK(BM_cConjunto)->Arg(1000)->Arg(100000)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);
VELMORA_BENCH_MAIN();
