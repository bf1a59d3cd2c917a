#include "runtime/cConjunto.h"

#include <limits>
#include <utility>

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
}

int cConjunto::LocateSetItem(std::int32_t valor) const
{
    for (int s = 1; s <= enBuffer_; ++s)
        if (buffer_[s] == valor)
            return -s;
    if (fusionados_ == 0)
        return 0;
    int lo = 1, hi = fusionados_;
    for (;;) {
        const int mid = (lo + hi) / 2;
        if (principal_[mid] == valor)
            return mid;
        if (lo == hi)
            return 0;
        if (valor < principal_[mid])
            hi = mid;
        else
            lo = lo == mid ? mid + 1 : mid;
    }
}

void cConjunto::AddItem(std::int32_t valor)
{
    if (LocateSetItem(valor) == 0)
        AddItemFast(valor);
}

void cConjunto::SortSetBuffer()
{
    for (int m = kBuffer - 1; m >= 1; --m)
        for (int i = 1; i <= m; ++i)
            if (buffer_[i] > buffer_[i + 1])
                std::swap(buffer_[i], buffer_[i + 1]);
}

void cConjunto::AddItemFast(std::int32_t valor)
{
    buffer_[++enBuffer_] = valor;
    if (enBuffer_ < kBuffer)
        return;
    if (fusionados_ + kBuffer > int(principal_.size()) - 1)
        principal_.resize(principal_.size() + kPaso);
    SortSetBuffer();
    // Merge from the back; the sentinel at 0 is never greater than a
    // buffered value, so i never goes below it.
    int i = fusionados_, k = kBuffer, j = fusionados_ + kBuffer;
    while (k > 0) {
        if (principal_[i] > buffer_[k])
            principal_[j] = principal_[i--];
        else
            principal_[j] = buffer_[k--];
        --j;
    }
    fusionados_ += kBuffer;
    enBuffer_ = 0;
}

bool cConjunto::FindItem(std::int32_t valor) const
{
    return LocateSetItem(valor) != 0;
}
