#include "runtime/cConjunto.h"

cConjunto::cConjunto()
{
    Clear();
}

void cConjunto::Clear()
{
    t_.assign(std::size_t(1) << kBitsIniciales, kVacio);
    mascara_ = std::uint32_t(t_.size() - 1);
    desplazamiento_ = 32 - kBitsIniciales;
    distintos_ = 0;
    cuenta_ = 0;
    conVacio_ = false;
}

void cConjunto::AñadeVacio(bool repetido)
{
    if (!conVacio_ || repetido)
        ++cuenta_;
    conVacio_ = true;
}

void cConjunto::AddItemFast(std::int32_t valor)
{
    if (valor == kVacio) {
        AñadeVacio(true);
        return;
    }
    std::uint32_t i = Ranura(valor);
    for (std::int32_t x; (x = t_[i]) != kVacio; i = (i + 1) & mascara_)
        if (x == valor) {
            ++cuenta_;
            return;
        }
    Pon(i, valor);
}

void cConjunto::Crece()
{
    std::vector<std::int32_t> viejo(t_.size() * 2, kVacio);
    viejo.swap(t_);
    mascara_ = std::uint32_t(t_.size() - 1);
    --desplazamiento_;
    // Held in locals: a store into the table could otherwise be taken for
    // one into the members, read again for every value.
    std::int32_t* const t = t_.data();
    const std::uint32_t mascara = mascara_;
    const int desplazamiento = desplazamiento_;
    for (const std::int32_t x : viejo)
        if (x != kVacio) {
            std::uint32_t i = (std::uint32_t(x) * kFactor) >> desplazamiento;
            while (t[i] != kVacio)
                i = (i + 1) & mascara;
            t[i] = x;
        }
}
