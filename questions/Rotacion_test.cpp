/*
 * Checks the rotation arithmetic with worked cases and by undoing each conversion with its
 * inverse, for two to six answers.
 */
#include "questions/Rotacion.h"

#include <gtest/gtest.h>

namespace {

TEST(Rotacion, CuatroRespuestasGiradasUna)
{
    // Shown A..D hold Resp4, Resp1, Resp2, Resp3.
    const int esperadas[] = {4, 1, 2, 3};
    for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(RespuestaEnPosicion(j, 1, 4), esperadas[j - 1]) << j;
        EXPECT_EQ(PosicionMostrada(esperadas[j - 1], 1, 4), j);
    }
    EXPECT_EQ(LetraCorrecta(2, 1, 4), 3);   // Resp2 correct shows as C
}

TEST(Rotacion, LaLetraYLaRotacionBuscadaSonInversas)
{
    for (int n = 2; n <= 6; ++n)
        for (int c = 1; c <= n; ++c)
            for (int r = 0; r < n; ++r) {
                // A single-bit mask makes c the only correct answer, so the letter can be turned
                // back into the rotation.
                const int letra = LetraCorrecta(std::int16_t(1 << (c - 1)), r, n);
                EXPECT_EQ(letra, ((r + c - 1) % n) + 1);
                EXPECT_EQ(RotacionParaLetra(c, letra, n), r);
                for (int w = 1; w <= n; ++w) EXPECT_EQ(PosicionMostrada(c, RotacionParaLetra(c, w, n), n), w);
            }
}

TEST(Rotacion, UnaRotacionFueraDeIntervaloSeLeeModuloN)
{
    // Negative and oversized rotations must act like their reduced value: -1 with four answers is
    // 3, and 7 with two is 1. No answers gives 0.
    const struct { int r, n, efectiva; } casos[] = {{5, 4, 1}, {4, 4, 0}, {-1, 4, 3}, {7, 2, 1}, {3, 0, 0}};
    for (const auto& c : casos) {
        EXPECT_EQ(RotacionEfectiva(c.r, c.n), c.efectiva) << c.r << "/" << c.n;
        if (c.n > 0)
            for (int j = 1; j <= c.n; ++j)
                EXPECT_EQ(RespuestaEnPosicion(j, c.r, c.n), RespuestaEnPosicion(j, c.efectiva, c.n));
    }
    // Never a position outside 1..N, so no "Resp0".
    EXPECT_EQ(RespuestaEnPosicion(1, 5, 4), 4);
}

TEST(Rotacion, LaMascaraSeMueveConLasRespuestas)
{
    // In the fourth case a rotation of 5 among six answers sends answer 1 to position 6 and answer
    // 2 to position 1, so 0b0011 becomes 0b100001.
    const struct { int mascara, r, n, mostrada; } casos[] = {
        {0b0001, 1, 4, 0b0010}, {0b1000, 1, 4, 0b0001}, {0b0101, 2, 4, 0b0101},
        {0b0011, 5, 6, 0b100001}, {0, 3, 4, 0}, {0b0110, 0, 3, 0b0110},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MascaraMostrada(std::int16_t(c.mascara), c.r, c.n), c.mostrada) << c.mascara << " r" << c.r;
    EXPECT_EQ(LetraCorrecta(0, 1, 4), 0);
}

} // namespace
