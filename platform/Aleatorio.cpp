/*
 * Produces pseudo-random numbers from one 24-bit state shared by the whole process: each draw
 * advances it, and reseeding or FijaEstado changes what every later caller gets.
 */
#include "platform/Aleatorio.h"

#include "platform/Reloj.h"

#include <cstring>

namespace {
std::uint32_t g_estado = 0x50000; // the runtime's initial seed

float Siguiente()
{
    g_estado = (g_estado * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    // A float holds 24 bits exactly, so even the highest state stays below 1.
    return static_cast<float>(g_estado) / 16777216.0f;
}
}

float Aleatorio::Rnd()
{
    return Siguiente();
}

float Aleatorio::Rnd(float x)
{
    if (x > 0)
        return Siguiente();
    if (x == 0)
        return static_cast<float>(g_estado) / 16777216.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    g_estado = (bits + (bits >> 24)) & 0xFFFFFFu;
    return Siguiente();
}

void Aleatorio::Randomize(double semilla)
{
    std::uint64_t bits;
    std::memcpy(&bits, &semilla, sizeof bits);
    const std::uint32_t alto = static_cast<std::uint32_t>(bits >> 32);
    const std::uint32_t mezcla = ((alto & 0xFFFFu) ^ (alto >> 16)) << 8;
    // Only the upper 16 bits are replaced; the same seed repeats a sequence only if the old low
    // byte was equal too.
    g_estado = (g_estado & 0xFF0000FFu & 0xFFFFFFu) | (mezcla & 0xFFFF00u);
}

void Aleatorio::Randomize()
{
    Randomize(Reloj::Timer());
}

int Aleatorio::Entero(int desde, int hasta)
{
    if (hasta < desde)
        return desde;
    // Computed as double so a wide range can't overflow; for 3 to 7, n is 5 and a draw of 0.7055
    // gives 6.
    const double n = static_cast<double>(hasta) - desde + 1;
    return desde + static_cast<int>(static_cast<double>(Rnd()) * n);
}

void Aleatorio::FijaEstado(std::uint32_t estado)
{
    g_estado = estado & 0xFFFFFFu;
}

std::uint32_t Aleatorio::Estado()
{
    return g_estado;
}
