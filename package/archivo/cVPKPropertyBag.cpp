/*
 * Keeps numbered texts in an array of slots and moves them to and from a device as ID and counted
 * text, closed by an ID of 0. Slots before count_ are in use and one more is kept free: ReadBag
 * reads the next property straight into it, and WriteBag puts the end mark there.
 */
#include "package/archivo/cVPKPropertyBag.h"

#include "package/archivo/BytesVPK.h"

bool cVPKProperty::ReadProp(QIODevice& d)
{
    ID = vpk::LeeEntero16(d);
    if (ID == 0) {
        Value.clear();
        return true;
    }
    Value = vpk::ReadCountedString(d);
    return false;
}

void cVPKProperty::WriteProp(QIODevice& d) const
{
    if (ID == -1)
        return;
    vpk::EscribeEntero16(d, ID);
    if (ID != 0)
        vpk::WriteCountedString(d, Value);
}

cVPKPropertyBag::cVPKPropertyBag() : slots_(6) {}

int cVPKPropertyBag::FindPropIndex(std::int16_t id) const
{
    for (int i = 0; i < count_; ++i)
        if (slots_[static_cast<size_t>(i)].ID == id)
            return i;
    return -1;
}

QString cVPKPropertyBag::GetProp(std::int16_t id) const
{
    const int i = FindPropIndex(id);
    return i < 0 ? QString() : slots_[static_cast<size_t>(i)].Value;
}

void cVPKPropertyBag::EnsurePropCapacity()
{
    // Runs after count_ grows: of 6 slots, a fifth property leaves one free, and a sixth makes 11.
    if (count_ > static_cast<int>(slots_.size()) - 1)
        slots_.resize(slots_.size() + 5);
}

void cVPKPropertyBag::PutProp(std::int16_t id, const QString& valor)
{
    int i = FindPropIndex(id);
    if (i < 0) {
        i = count_;
        slots_[static_cast<size_t>(i)].ID = id;
        ++count_;
        EnsurePropCapacity();
    }
    slots_[static_cast<size_t>(i)].Value = valor;
}

void cVPKPropertyBag::ReadBag(QIODevice& d)
{
    // Former contents are dropped; the end mark lands in the free slot and is not counted.
    count_ = 0;
    // Every property takes at least 4 bytes of the file, so the loop ends
    // with the file at the latest.
    while (!slots_[static_cast<size_t>(count_)].ReadProp(d)) {
        ++count_;
        EnsurePropCapacity();
    }
}

void cVPKPropertyBag::WriteBag(QIODevice& d)
{
    // Slot of the end mark left by an earlier WriteBag. It is written last, so a property put
    // after it still precedes it.
    int marca = -1;
    for (int i = 0; i < count_; ++i) {
        const cVPKProperty& p = slots_[static_cast<size_t>(i)];
        if (p.ID == 0)
            marca = i;
        else if (p.ID != -1)
            p.WriteProp(d);
    }
    if (marca < 0) {
        marca = count_;
        slots_[static_cast<size_t>(marca)].ID = 0;
        slots_[static_cast<size_t>(marca)].Value.clear();
        ++count_;
        EnsurePropCapacity();
    }
    slots_[static_cast<size_t>(marca)].WriteProp(d);
}
