#pragma once
// A set of 32-bit integers for many insertions and membership tests in a row:
// a table of open addressing (a multiplicative hash, the next slot on a
// collision, doubled when three quarters full). Nothing reads the values
// back, so no order is kept.
#include <cstdint>
#include <vector>

class cConjunto {
public:
    cConjunto();

    // Adds the value unless the set holds it already.
    void AddItem(std::int32_t valor)
    {
        if (valor == kVacio) {
            AñadeVacio(false);
            return;
        }
        std::uint32_t i = Ranura(valor);
        for (std::int32_t x; (x = t_[i]) != kVacio; i = (i + 1) & mascara_)
            if (x == valor)
                return;
        Pon(i, valor);
    }
    // Adds without looking: a value added twice is counted twice.
    void AddItemFast(std::int32_t valor);
    void Clear();
    bool FindItem(std::int32_t valor) const
    {
        if (valor == kVacio)
            return conVacio_;
        std::uint32_t i = Ranura(valor);
        for (std::int32_t x; (x = t_[i]) != kVacio; i = (i + 1) & mascara_)
            if (x == valor)
                return true;
        return false;
    }
    std::int32_t ItemCount() const { return cuenta_; }

private:
    // Marks a free slot; whether the set holds the value itself is conVacio_.
    static constexpr std::int32_t kVacio = INT32_MIN;
    static constexpr int kBitsIniciales = 4;
    static constexpr std::uint32_t kFactor = 2654435769u; // 2^32 over the golden ratio

    std::uint32_t Ranura(std::int32_t valor) const { return (std::uint32_t(valor) * kFactor) >> desplazamiento_; }
    void Pon(std::uint32_t ranura, std::int32_t valor)
    {
        t_[ranura] = valor;
        ++cuenta_;
        if (++distintos_ * 4 > t_.size() * 3)
            Crece();
    }
    void AñadeVacio(bool repetido);
    void Crece();

    std::vector<std::int32_t> t_;
    std::uint32_t mascara_ = 0;
    int desplazamiento_ = 32 - kBitsIniciales;
    std::size_t distintos_ = 0; // values in the table, kVacio not among them
    std::int32_t cuenta_ = 0; // values added, each repeated one again
    bool conVacio_ = false;
};
