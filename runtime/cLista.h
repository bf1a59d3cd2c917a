#pragma once
// Growable lists for code that has no list box at hand. A property that can
// be read and written has a getter and a setter of the same name.
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

// Texts, each with a 32-bit datum, addressed from 0.
class cLista {
public:
    cLista();

    // In the header: filling a list entry by entry costs what appending to
    // the vector costs.
    void AddItem(const QString& texto, std::int32_t itemData = 0) { entradas_.push_back({texto, itemData}); }
    void Clear();
    void AddFrom(const cLista& otra);
    void CopyFrom(const cLista& otra);
    // Exact, case-sensitive; -1 when absent.
    std::int32_t Find(const QString& texto) const;
    std::int32_t FindItemData(std::int32_t itemData) const;
    void RemoveItem(std::int32_t indice);
    std::int32_t ItemData(std::int32_t indice) const;
    void ItemData(std::int32_t indice, std::int32_t valor);
    QString List(std::int32_t indice) const;
    std::int32_t ListCount() const { return std::int32_t(entradas_.size()); }
    std::int32_t NewIndex() const { return ListCount() - 1; }
    // Stable, ascending, on the lower-cased texts by code unit.
    void Order();

private:
    void Comprueba(std::int32_t indice) const;

    // Each text beside its datum in a standard vector: its room doubles when
    // full, and appending is cheaper than to a QList.
    struct Entrada {
        QString texto;
        std::int32_t dato;
    };
    std::vector<Entrada> entradas_;
};

// Pairs of 32-bit integers: an item and its type.
class cItemList {
public:
    cItemList();

    // posicion -1 appends; another inserts there.
    void AddItem(std::int32_t item, std::int32_t posicion = -1, std::int32_t tipo = 0);
    void Clear();
    // tipo -1 matches any type; -1 when absent.
    std::int32_t FindItem(std::int32_t item, std::int32_t tipo = -1) const;
    std::int32_t ItemData(std::int32_t indice) const;
    std::int32_t ItemType(std::int32_t indice) const;
    void ItemType(std::int32_t indice, std::int32_t tipo);
    std::int32_t ListCount() const { return std::int32_t(items_.size()); }

private:
    void Comprueba(std::int32_t indice) const;

    QList<std::int32_t> items_;
    QList<std::int32_t> tipos_;
};
