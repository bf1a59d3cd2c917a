#pragma once
// One unsigned 32-bit word kept as two 16-bit halves, with the bit and byte
// arithmetic the package packing needs. Signed views are two's complement.
#include <cstdint>

class cLong {
public:
    // Significant bits: 0 for 0, else the highest set bit's position plus 1.
    int BitLen() const;

    // Bit 0 is the lowest; numbers outside 0..31 read false and write nothing.
    bool Bits(int bit) const;
    void Bits(int bit, bool valor);

    // Byte 0 is the lowest; numbers outside 0..3 read 0 and write nothing.
    int Bytes(int byte) const;
    void Bytes(int byte, int valor);

    // Adds modulo 2^32; gives the carry out of the top bit (0 or 1).
    int MakeAdd(std::int32_t valor);
    void MakeAnd(std::int32_t valor);
    void MakeOr(std::int32_t valor);
    void MakeXor(std::int32_t valor);

    // Left by the count modulo 32; a negative count rotates right.
    void Rotate(int cuenta);

    // Count 1..63: shifts left through a 64-bit number, gives the bits pushed
    // out at the top. Count -1..-63: shifts right, gives the bits pushed out
    // at the bottom aligned at the top. 0 gives 0; any other count clears the
    // word and gives 0.
    std::int32_t Shift(int cuenta);

    std::int32_t Value() const;
    void Value(std::int32_t valor);

private:
    std::uint32_t Palabra() const { return (std::uint32_t(alto_) << 16) | bajo_; }
    void Palabra(std::uint32_t w)
    {
        bajo_ = std::uint16_t(w & 0xFFFFu);
        alto_ = std::uint16_t(w >> 16);
    }

    static std::uint32_t LongBitValue(int n);
    static std::uint32_t LongLowBitsMask(int n);

    std::uint16_t bajo_ = 0;
    std::uint16_t alto_ = 0;
};
