#pragma once
// Column names a loop asks row after row, found by the text object itself
// (the same characters in memory, as a literal or a kept constant gives
// them) and starting after the last one found, since a loop asks its names
// in one order: no hash, no comparison of characters. Each name noted is
// kept as a copy, so a text freed and its memory used again for another
// cannot pass for one seen.
#include <QString>
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class NombresVistos {
public:
    explicit NombresVistos(std::size_t tope = 64) : tope_(tope) { lista_.reserve(tope); }

    // The value noted for this very text object, or nullptr.
    const T* Busca(const QString& nombre) const
    {
        const std::size_t total = lista_.size();
        for (std::size_t k = 0, i = siguiente_ < total ? siguiente_ : 0; k < total;
             ++k, i = i + 1 == total ? 0 : i + 1) {
            const auto& [n, v] = lista_[i];
            if (n.constData() == nombre.constData() && n.size() == nombre.size()) {
                siguiente_ = i + 1 == total ? 0 : i + 1;
                return &v;
            }
        }
        return nullptr;
    }

    // The value noted for a name of the same letters, or nullptr.
    const T* BuscaIgual(const QString& nombre) const
    {
        for (const auto& [n, v] : lista_)
            if (n == nombre)
                return &v;
        return nullptr;
    }

    // Past its first size the list stops growing (later names are found the
    // slow way), so a value found keeps its place.
    void Anota(const QString& nombre, T valor)
    {
        // A copied list may have lost its reserve; empty, it can take it again.
        if (lista_.empty())
            lista_.reserve(tope_);
        if (lista_.size() < tope_ && lista_.size() < lista_.capacity())
            lista_.emplace_back(nombre, std::move(valor));
    }

    void Vacia()
    {
        lista_.clear();
        siguiente_ = 0;
    }

private:
    std::size_t tope_;
    std::vector<std::pair<QString, T>> lista_;
    mutable std::size_t siguiente_ = 0;
};
