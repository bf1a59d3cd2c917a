#pragma once
// Numbered text properties: the package bag at the head of a container and
// the bag after each entry header.
#include <QString>
#include <cstdint>
#include <vector>

class QIODevice;

class cVPKProperty {
public:
    // -1: not set; 0: the end mark of a bag; anything else names a property.
    std::int16_t ID = -1;
    QString Value;

    // True when it read the end mark.
    bool ReadProp(QIODevice& d);
    void WriteProp(QIODevice& d) const;
};

class cVPKPropertyBag {
public:
    cVPKPropertyBag();

    void Clear() { count_ = 0; }
    bool ExistsProp(std::int16_t id) const { return FindPropIndex(id) >= 0; }
    QString GetProp(std::int16_t id) const;
    void PutProp(std::int16_t id, const QString& valor);
    void ReadBag(QIODevice& d);
    // Writes the properties, then the end mark, which the bag counts from then on.
    void WriteBag(QIODevice& d);
    int FindPropIndex(std::int16_t id) const;
    void EnsurePropCapacity();

    int Count() const { return count_; }
    int Slots() const { return static_cast<int>(slots_.size()); }
    const cVPKProperty& Property(int slot) const { return slots_.at(static_cast<size_t>(slot)); }

private:
    std::vector<cVPKProperty> slots_;
    int count_ = 0;
};
