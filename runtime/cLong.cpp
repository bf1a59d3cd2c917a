/*
 * Does bit, byte and carry arithmetic on one 32-bit word. Operations fetch the joined halves
 * through Palabra(), compute on unsigned values and store through Palabra(w), which splits the
 * result again. Signed parameters and results are plain casts of the same bits.
 */
#include "runtime/cLong.h"

#include <bit>

std::uint32_t cLong::LongBitValue(int n)
{
    // Zero doubles as the out-of-range mark: the Bits setter stops on it, the getter yields false.
    return (n >= 0 && n <= 31) ? (std::uint32_t(1) << n) : 0u;
}

std::uint32_t cLong::LongLowBitsMask(int n)
{
    if (n < 0)
        return 0u;
    // Handled apart because n = 31 would shift a 32-bit value by 32, which is undefined.
    if (n >= 31)
        return 0xFFFFFFFFu;
    return (std::uint32_t(1) << (n + 1)) - 1u;
}

int cLong::BitLen() const
{
    return int(std::bit_width(Palabra()));
}

bool cLong::Bits(int bit) const
{
    return (Palabra() & LongBitValue(bit)) != 0;
}

void cLong::Bits(int bit, bool valor)
{
    const std::uint32_t m = LongBitValue(bit);
    if (!m)
        return;
    Palabra(valor ? (Palabra() | m) : (Palabra() & ~m));
}

int cLong::Bytes(int byte) const
{
    if (byte < 0 || byte > 3)
        return 0;
    return int((Palabra() >> (8 * byte)) & 0xFFu);
}

void cLong::Bytes(int byte, int valor)
{
    if (byte < 0 || byte > 3)
        return;
    const int d = 8 * byte;
    const std::uint32_t limpio = Palabra() & ~(std::uint32_t(0xFF) << d);
    Palabra(limpio | (std::uint32_t(valor & 0xFF) << d));
}

int cLong::MakeAdd(std::int32_t valor)
{
    // Casting valor to 32 bits first prevents sign extension from spoiling the carry: 5 plus -1
    // stores 4 and returns 1.
    const std::uint64_t suma = std::uint64_t(Palabra()) + std::uint32_t(valor);
    Palabra(std::uint32_t(suma));
    return int(suma >> 32);
}

void cLong::MakeAnd(std::int32_t valor) { Palabra(Palabra() & std::uint32_t(valor)); }
void cLong::MakeOr(std::int32_t valor) { Palabra(Palabra() | std::uint32_t(valor)); }
void cLong::MakeXor(std::int32_t valor) { Palabra(Palabra() ^ std::uint32_t(valor)); }

void cLong::Rotate(int cuenta)
{
    // % keeps the sign, so -1 becomes 31.
    Palabra(std::rotl(Palabra(), ((cuenta % 32) + 32) % 32));
}

std::int32_t cLong::Shift(int cuenta)
{
    if (cuenta == 0)
        return 0;
    if (cuenta >= 1 && cuenta <= 63) {
        const std::uint64_t x = std::uint64_t(Palabra()) << cuenta;
        Palabra(std::uint32_t(x & LongLowBitsMask(31)));
        return std::int32_t(std::uint32_t(x >> 32));
    }
    if (cuenta <= -1 && cuenta >= -63) {
        // Starting in the upper half catches the dropped bits below: 0x80000001 by -4 stores
        // 0x08000000, returns 0x10000000.
        const std::uint64_t x = (std::uint64_t(Palabra()) << 32) >> (-cuenta);
        Palabra(std::uint32_t(x >> 32));
        return std::int32_t(std::uint32_t(x & LongLowBitsMask(31)));
    }
    Palabra(0);
    return 0;
}

std::int32_t cLong::Value() const
{
    return std::int32_t(Palabra());
}

void cLong::Value(std::int32_t valor)
{
    Palabra(std::uint32_t(valor));
}
