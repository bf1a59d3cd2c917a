#include "ui/ListaOrdenada.h"

#include "data/DialectoSQLite.h"

bool ElementoOrdenado::operator<(const QListWidgetItem& otro) const
{
    return ComparaTextos(text(), otro.text()) < 0;
}

ListaOrdenada::ListaOrdenada(QWidget* padre) : QListWidget(padre)
{
    setSortingEnabled(true);
}

QListWidgetItem* AñadeElemento(QListWidget* lista, const QString& texto, std::int32_t dato)
{
    auto* it = new ElementoOrdenado(texto);
    it->setData(Qt::UserRole, dato);
    // Added through the box so a sorted box puts it in its place.
    lista->addItem(it);
    return it;
}
