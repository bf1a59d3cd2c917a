#include "ui/ListaOrdenada.h"

#include "data/DialectoSQLite.h"

#include <algorithm>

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
    // The box places a changed entry by the key it had, as it would if the
    // fill had made that key.
    if (claveDebida_ && (rol == Qt::DisplayRole || rol == Qt::EditRole)) {
        Prepara();
        claveDebida_ = false;
    }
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

void AñadeElementos(QListWidget* lista, const std::vector<std::pair<QString, std::int32_t>>& entradas)
{
    if (!lista->isSortingEnabled() || lista->count() > 0) {
        for (const auto& [texto, dato] : entradas)
            AñadeElemento(lista, texto, dato);
        return;
    }
    // By the collation, then without case: where the box's order calls two
    // entries alike this one may still put them apart, which keeps the box
    // sorted. The collation compares as the keys do, and two texts mostly
    // differ early, so sorting by it costs less than a key for every entry
    // (each spells the whole text out): a key is made when a later entry is
    // compared with its entry. Entries that come in order, as the engine
    // sorts a query, are only checked.
    auto antesTexto = [](const QString& a, const QString& b) {
        const int orden = ComparaClavesOrden(a, b);
        if (orden != 0)
            return orden < 0;
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    std::vector<std::size_t> orden(entradas.size());
    for (std::size_t i = 0; i < orden.size(); ++i)
        orden[i] = i;
    bool enOrden = true;
    for (std::size_t i = 1; enOrden && i < entradas.size(); ++i)
        enOrden = !antesTexto(entradas[i].first, entradas[i - 1].first);
    if (!enOrden)
        std::stable_sort(orden.begin(), orden.end(),
                         [&](std::size_t a, std::size_t b) { return antesTexto(entradas[a].first, entradas[b].first); });
    std::vector<ElementoOrdenado*> elementos;
    elementos.reserve(entradas.size());
    for (std::size_t i : orden) {
        auto* it = new ElementoOrdenado(entradas[i].first);
        it->setData(Qt::UserRole, entradas[i].second);
        it->claveDebida_ = true;
        elementos.push_back(it);
    }
    // The view hears of the rows once, by a reset, not once per row: the box
    // is empty, so it holds no selection, editor or position to lose.
    lista->setSortingEnabled(false);
    {
        const QSignalBlocker silencio(lista->model());
        for (ElementoOrdenado* it : elementos)
            lista->addItem(it);
    }
    lista->setSortingEnabled(true);
    lista->reset();
}
