#pragma once
// Random-number seam with the original runtime's generator (a 24-bit linear
// congruential sequence), so a seeded run repeats exactly.
#include <cstdint>

namespace Aleatorio {
// Rnd(): the next number in [0, 1).
float Rnd();
// Rnd(x) for x < 0: reseeds from x and returns the first number of that sequence.
float Rnd(float x);
// Randomize with a seed; Randomize() seeds from the clock.
void Randomize(double semilla);
void Randomize();
// Int(Rnd * n) + desde: a whole number desde..desde+n-1.
int Entero(int desde, int hasta);

// Tests: sets the raw 24-bit state.
void FijaEstado(std::uint32_t estado);
std::uint32_t Estado();
}
