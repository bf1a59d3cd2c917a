/*
 * Converts between stored answer numbers and shown positions by adding or subtracting the rotation
 * modulo the answer count, and returns 0 when that count is not positive.
 */
#include "questions/Rotacion.h"

#include "shell/Globales.h"

namespace {
// The remainder keeps the sign of a in C++: -1 % 4 is -1, so adding n and reducing again gives 3.
int Modulo(int a, int n) { return ((a % n) + n) % n; }
}

int RotacionEfectiva(int rotacion, int numResp)
{
    if (numResp <= 0) return 0;
    return Modulo(rotacion, numResp);
}

int PosicionMostrada(int respuesta, int rotacion, int numResp)
{
    if (numResp <= 0) return 0;
    return Modulo(respuesta - 1 + rotacion, numResp) + 1;
}

int RespuestaEnPosicion(int posicion, int rotacion, int numResp)
{
    if (numResp <= 0) return 0;
    return Modulo(posicion - 1 - rotacion, numResp) + 1;
}

int LetraCorrecta(std::int16_t correcta, int rotacion, int numResp)
{
    const int c = NumeroDeBit(correcta);
    if (c == 0 || numResp <= 0) return 0;
    return PosicionMostrada(c, rotacion, numResp);
}

std::int16_t MascaraMostrada(std::int16_t mascara, int rotacion, int numResp)
{
    if (numResp <= 0) return 0;
    int r = 0;
    // Mask bits beyond numResp are dropped instead of wrapping onto another answer.
    for (int k = 1; k <= numResp && k <= 6; ++k)
        if (mascara & (1 << (k - 1))) r |= 1 << (PosicionMostrada(k, rotacion, numResp) - 1);
    return std::int16_t(r);
}

int RotacionParaLetra(int respuesta, int letra, int numResp)
{
    if (numResp <= 0) return 0;
    return Modulo(letra - respuesta, numResp);
}
