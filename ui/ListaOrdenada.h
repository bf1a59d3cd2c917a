#pragma once
// Sorted list boxes keep the order in which the database sorts text: Spanish,
// without regard to case, so "Álgebra" sits among the A's. Every entry made
// by the list fillers is of this kind, so a sorted box sorts it this way.
#include <QCollator>
#include <QListWidget>
#include <optional>
#include <utility>
#include <vector>

class ElementoOrdenado : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& otro) const override;
    void setData(int rol, const QVariant& valor) override;

private:
    friend void AñadeElementos(QListWidget*, const std::vector<std::pair<QString, std::int32_t>>&);
    // The text and its sort key, taken at the first comparison: a list of
    // thousands sorts by keys, not by collating the texts again each time.
    void Prepara() const;
    mutable QString texto_;
    mutable std::optional<QCollatorSortKey> clave_;
    // Filled at once in order, its key not made yet: the key of the text it
    // was filled with is still what the box sorts it by.
    bool claveDebida_ = false;
};

// A list box that keeps its entries sorted.
class ListaOrdenada : public QListWidget {
public:
    explicit ListaOrdenada(QWidget* padre = nullptr);
};

// An entry with the text and the item datum, added to the box (in its place
// when the box is sorted).
QListWidgetItem* AñadeElemento(QListWidget* lista, const QString& texto, std::int32_t dato);

// The entries added at once, as AñadeElemento adds them one by one. An empty
// sorted box takes them sorted once by their keys, each appended without a
// search.
void AñadeElementos(QListWidget* lista, const std::vector<std::pair<QString, std::int32_t>>& entradas);
