#include "ui/ListaOrdenada.h"

#include "data/DialectoSQLite.h"

bool ElementoOrdenado::operator<(const QListWidgetItem& otro) const
{
    const auto* o = dynamic_cast<const ElementoOrdenado*>(&otro);
    if (!o)
        return ComparaTextos(text(), otro.text()) < 0;
    Prepara();
    o->Prepara();
    // As ComparaTextos: equal without case, else the collation, else the
    // comparison without case. Texts of different lengths are never equal
    // without case (it folds letter by letter): the keys alone decide them.
    const int orden = clave_->compare(*o->clave_);
    if (orden != 0 && texto_.size() != o->texto_.size())
        return orden < 0;
    const int porCaso = texto_.compare(o->texto_, Qt::CaseInsensitive);
    if (porCaso == 0)
        return false;
    return (orden != 0 ? orden : porCaso) < 0;
}

void ElementoOrdenado::setData(int rol, const QVariant& valor)
{
    QListWidgetItem::setData(rol, valor);
    if (rol == Qt::DisplayRole || rol == Qt::EditRole)
        clave_.reset();
}

void ElementoOrdenado::Prepara() const
{
    if (clave_)
        return;
    texto_ = text();
    clave_ = ClaveOrdenTexto(texto_);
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
