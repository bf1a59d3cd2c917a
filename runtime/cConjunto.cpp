#include "runtime/cConjunto.h"

#include <algorithm>
#include <limits>

cConjunto::cConjunto()
{
    principal_.assign(kPaso + 1, 0);
    Clear();
}

void cConjunto::Clear()
{
    enBuffer_ = 0;
    fusionados_ = 0;
    principal_[0] = std::numeric_limits<std::int32_t>::min();
    huellas_.fill(0);
    std::fill(fusionadas_.begin(), fusionadas_.end(), 0);
    hayAusente_ = false;
}

int cConjunto::LocateSetItem(std::int32_t valor) const
{
    if (enBuffer_ > 0 && QuizaEnBuffer(valor))
        for (int s = 1; s <= enBuffer_; ++s)
            if (buffer_[s] == valor)
                return -s;
    if (fusionados_ == 0 || !QuizaFusionado(valor))
        return 0;
    // The first merged value not below the one sought, by halving without
    // branches (the compiler turns the step into a conditional move).
    const std::int32_t* p = principal_.data() + 1;
    int largo = fusionados_;
    while (largo > 1) {
        const int mitad = largo / 2;
        p += p[mitad - 1] < valor ? mitad : 0;
        largo -= mitad;
    }
    p += *p < valor;
    const int pos = int(p - principal_.data());
    return pos <= fusionados_ && *p == valor ? pos : 0;
}

void cConjunto::AddItem(std::int32_t valor)
{
    if ((hayAusente_ && ausente_ == valor) || LocateSetItem(valor) == 0)
        AddItemFast(valor);
}

void cConjunto::SortSetBuffer()
{
    std::sort(buffer_.begin() + 1, buffer_.begin() + 1 + kBuffer);
}

void cConjunto::AddItemFast(std::int32_t valor)
{
    hayAusente_ = false;
    buffer_[++enBuffer_] = valor;
    const unsigned h = Huella(valor);
    huellas_[h / 64] |= std::uint64_t(1) << (h % 64);
    if (enBuffer_ < kBuffer)
        return;
    if (fusionados_ + kBuffer > int(principal_.size()) - 1)
        principal_.resize(principal_.size() + kPaso);
    SortSetBuffer();
    Fusiona();
    fusionados_ += kBuffer;
    MarcaFusionados();
    enBuffer_ = 0;
    huellas_.fill(0);
}

// The buffer just merged into the merged values' bits; all of them again
// when the bits are too few for eight a value.
void cConjunto::MarcaFusionados()
{
    const auto marca = [this](std::int32_t v) {
        const unsigned h = HuellaFusionada(v, bitsFusionados_);
        fusionadas_[h / 64] |= std::uint64_t(1) << (h % 64);
    };
    if ((std::int64_t(1) << bitsFusionados_) >= 8 * std::int64_t(fusionados_)) {
        for (int k = 1; k <= kBuffer; ++k)
            marca(buffer_[k]);
        return;
    }
    while ((std::int64_t(1) << bitsFusionados_) < 8 * std::int64_t(fusionados_))
        ++bitsFusionados_;
    bitsFusionados_ = std::max(bitsFusionados_, 10);
    fusionadas_.assign(std::size_t(1) << (bitsFusionados_ - 6), 0);
    for (int i = 1; i <= fusionados_; ++i)
        marca(principal_[i]);
}

// Merges the sorted buffer into the merged values from the back. A buffered
// value lands above merged values equal to it; the sentinel at 0 is never
// greater than a buffered value, so nothing goes below it.
void cConjunto::Fusiona()
{
    std::int32_t* const m = principal_.data();
    int i = fusionados_;
    if (fusionados_ < 20 * kBuffer) {
        // Few merged values: one pass, the choice made without branches.
        int k = kBuffer;
        for (int j = fusionados_ + kBuffer; k > 0; --j) {
            const std::int32_t a = m[i], b = buffer_[k];
            const bool dePrincipal = a > b;
            m[j] = dePrincipal ? a : b;
            i -= dePrincipal;
            k -= !dePrincipal;
        }
        return;
    }
    // Many: the merged values above the k-th buffered value move up by k in
    // one copy.
    for (int k = kBuffer; k > 0; --k) {
        const std::int32_t v = buffer_[k];
        const int p = int(std::upper_bound(m + 1, m + i + 1, v) - m);
        std::copy_backward(m + p, m + i + 1, m + i + 1 + k);
        m[p + k - 1] = v;
        i = p - 1;
    }
}

bool cConjunto::FindItem(std::int32_t valor) const
{
    if (LocateSetItem(valor) != 0)
        return true;
    ausente_ = valor;
    hayAusente_ = true;
    return false;
}
