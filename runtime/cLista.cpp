#include "runtime/cLista.h"

#include "runtime/ErrorEjecucion.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int kPaso = 100;
constexpr int kValorPropiedadNoValido = 380;
}

cLista::cLista()
{
    Clear();
}

// The room doubles, so that filling a list of n entries copies each about
// once; a fixed step made long lists quadratic.
template <class T>
static void Crece(QList<T>& l)
{
    if (l.size() == l.capacity())
        l.reserve(std::max<qsizetype>(kPaso, 2 * l.capacity()));
}

void cLista::Clear()
{
    entradas_ = {};
    entradas_.reserve(kPaso);
}

void cLista::AddFrom(const cLista& otra)
{
    // A copy first, so that a list can be added to itself.
    const std::vector<Entrada> otras = otra.entradas_;
    entradas_.insert(entradas_.end(), otras.begin(), otras.end());
}

void cLista::CopyFrom(const cLista& otra)
{
    if (&otra == this)
        return;
    entradas_ = otra.entradas_;
}

std::int32_t cLista::Find(const QString& texto) const
{
    const auto it = std::find_if(entradas_.begin(), entradas_.end(), [&](const Entrada& e) { return e.texto == texto; });
    return it == entradas_.end() ? -1 : std::int32_t(it - entradas_.begin());
}

std::int32_t cLista::FindItemData(std::int32_t itemData) const
{
    const auto it = std::find_if(entradas_.begin(), entradas_.end(), [&](const Entrada& e) { return e.dato == itemData; });
    return it == entradas_.end() ? -1 : std::int32_t(it - entradas_.begin());
}

void cLista::Comprueba(std::int32_t indice) const
{
    if (indice < 0 || indice >= ListCount())
        LanzaError(CodigoError::FueraDeIntervalo);
}

void cLista::RemoveItem(std::int32_t indice)
{
    Comprueba(indice);
    entradas_.erase(entradas_.begin() + indice);
}

std::int32_t cLista::ItemData(std::int32_t indice) const
{
    Comprueba(indice);
    return entradas_[size_t(indice)].dato;
}

void cLista::ItemData(std::int32_t indice, std::int32_t valor)
{
    Comprueba(indice);
    entradas_[size_t(indice)].dato = valor;
}

QString cLista::List(std::int32_t indice) const
{
    Comprueba(indice);
    return entradas_[size_t(indice)].texto;
}

void cLista::Order()
{
    // The order the exchange sort from the back gives (ascending, entries with
    // equal keys in their old order) is the one any stable sort gives; this
    // one keeps folders of many thousand files quick.
    const size_t n = entradas_.size();
    if (n < 2)
        return;
    // The keys are sorted with each entry's position, small to move, and
    // the entries then moved once into that order.
    struct Clave {
        QString clave;
        std::uint32_t posicion;
    };
    std::vector<Clave> c;
    c.reserve(n);
    for (size_t i = 0; i < n; ++i)
        c.push_back({entradas_[i].texto.toLower(), std::uint32_t(i)});
    std::stable_sort(c.begin(), c.end(), [](const Clave& a, const Clave& b) { return a.clave < b.clave; });
    std::vector<Entrada> ordenadas;
    ordenadas.reserve(n);
    for (const Clave& k : c)
        ordenadas.push_back(std::move(entradas_[k.posicion]));
    entradas_ = std::move(ordenadas);
}

// ---------------------------------------------------------------------------

cItemList::cItemList()
{
    Clear();
}

void cItemList::AddItem(std::int32_t item, std::int32_t posicion, std::int32_t tipo)
{
    Crece(items_);
    Crece(tipos_);
    if (posicion == -1) {
        items_.append(item);
        tipos_.append(tipo);
        return;
    }
    if (posicion < 0 || posicion > ListCount())
        LanzaError(CodigoError::FueraDeIntervalo);
    items_.insert(posicion, item);
    tipos_.insert(posicion, tipo);
}

void cItemList::Clear()
{
    items_ = {};
    tipos_ = {};
    items_.reserve(kPaso + 1);
    tipos_.reserve(kPaso + 1);
}

std::int32_t cItemList::FindItem(std::int32_t item, std::int32_t tipo) const
{
    for (qsizetype i = 0; i < items_.size(); ++i)
        if (items_[i] == item && (tipo == -1 || tipos_[i] == tipo))
            return std::int32_t(i);
    return -1;
}

void cItemList::Comprueba(std::int32_t indice) const
{
    if (indice < 0 || indice >= ListCount())
        LanzaError(kValorPropiedadNoValido, QStringLiteral("Valor de propiedad no válido"));
}

std::int32_t cItemList::ItemData(std::int32_t indice) const
{
    Comprueba(indice);
    return items_[indice];
}

std::int32_t cItemList::ItemType(std::int32_t indice) const
{
    Comprueba(indice);
    return tipos_[indice];
}

void cItemList::ItemType(std::int32_t indice, std::int32_t tipo)
{
    Comprueba(indice);
    tipos_[indice] = tipo;
}
