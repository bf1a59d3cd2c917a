#pragma once
// Sorted list boxes keep the order in which the database sorts text: Spanish,
// without regard to case, so "Álgebra" sits among the A's. Every entry made
// by the list fillers is of this kind, so a sorted box sorts it this way.
#include <QListWidget>

class ElementoOrdenado : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& otro) const override;
};

// A list box that keeps its entries sorted.
class ListaOrdenada : public QListWidget {
public:
    explicit ListaOrdenada(QWidget* padre = nullptr);
};

// An entry with the text and the item datum, added to the box (in its place
// when the box is sorted).
QListWidgetItem* AñadeElemento(QListWidget* lista, const QString& texto, std::int32_t dato);
