// The Index by pair of an import step against a plain map doing the same:
// the first Index of a pair stays, a pair forgotten is found no more and the
// pairs that had been placed past it still are, through growth and removals
// in a table small enough that pairs share their first slots.
#include "package/steps/IdentidadesPaquete.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

TEST(IndicesPorPar, ComoUnMapaEnCualquierOrden)
{
    struct Caso {
        const char* nombre;
        int operaciones;
        quint64 claves;   // pairs drawn from 0 .. claves-1, spread by multiplicador, from base
        quint64 multiplicador;
        quint64 base = 0;
    };
    // Few keys in a small table, many removals; consecutive pairs of one
    // creator, as a bank has them; and of many creators.
    const Caso casos[] = {
        {"pocas", 20000, 50, 1},
        {"de un creador", 60000, 5000, 1},
        {"creadores", 60000, 5000, quint64(1) << 32},
        // Pairs of creator -1 and the pair (-1, -1) among them.
        {"creador -1", 20000, 200, 1, ~quint64(0) - 199},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::mt19937_64 azar(42);
        IndicesPorPar m;
        std::map<quint64, std::int32_t> esperado;
        for (int k = 0; k < c.operaciones; ++k) {
            const quint64 par = c.base + (azar() % c.claves) * c.multiplicador;
            const std::int32_t indice = std::int32_t(azar() % 1000) + 1;
            switch (azar() % 4) {
            case 0:
                m.AnotaSiNo(par, indice);
                esperado.emplace(par, indice);
                break;
            case 1: {
                std::int32_t& i = m[par];
                std::int32_t& e = esperado[par];
                ASSERT_EQ(i, e);
                if (!i)
                    i = e = indice;
                break;
            }
            case 2:
                m.Quita(par);
                esperado.erase(par);
                break;
            default:
                break;
            }
            const std::int32_t* hallado = m.Busca(par);
            const auto e = esperado.find(par);
            ASSERT_EQ(hallado != nullptr, e != esperado.end()) << k;
            if (hallado)
                ASSERT_EQ(*hallado, e->second) << k;
            ASSERT_EQ(m.size(), esperado.size()) << k;
        }
        for (quint64 i = 0; i < c.claves; ++i) {
            const quint64 par = c.base + i * c.multiplicador;
            const std::int32_t* hallado = m.Busca(par);
            const auto e = esperado.find(par);
            ASSERT_EQ(hallado != nullptr, e != esperado.end()) << par;
            if (hallado)
                EXPECT_EQ(*hallado, e->second) << par;
        }
    }
}

TEST(IndicesPorPar, ReservarNoCambiaNada)
{
    IndicesPorPar m;
    m.AnotaSiNo(7, 1);
    m.AnotaSiNo(7, 2);
    m.reserve(100000);
    m[9] = 3;
    ASSERT_NE(m.Busca(7), nullptr);
    EXPECT_EQ(*m.Busca(7), 1);
    EXPECT_EQ(*m.Busca(9), 3);
    EXPECT_EQ(m.Busca(8), nullptr);
    m.Quita(8);
    m.Quita(7);
    EXPECT_EQ(m.Busca(7), nullptr);
    EXPECT_EQ(m.size(), 1u);
}

} // namespace
