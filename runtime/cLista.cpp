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

void cLista::AddItem(const QString& texto, std::int32_t itemData)
{
    textos_.push_back(texto);
    datos_.push_back(itemData);
}

void cLista::Clear()
{
    textos_ = {};
    datos_ = {};
    textos_.reserve(kPaso);
    datos_.reserve(kPaso);
}

void cLista::AddFrom(const cLista& otra)
{
    // A copy first, so that a list can be added to itself.
    const std::vector<QString> textos = otra.textos_;
    const std::vector<std::int32_t> datos = otra.datos_;
    textos_.insert(textos_.end(), textos.begin(), textos.end());
    datos_.insert(datos_.end(), datos.begin(), datos.end());
}

void cLista::CopyFrom(const cLista& otra)
{
    if (&otra == this)
        return;
    textos_ = otra.textos_;
    datos_ = otra.datos_;
}

std::int32_t cLista::Find(const QString& texto) const
{
    const auto it = std::find(textos_.begin(), textos_.end(), texto);
    return it == textos_.end() ? -1 : std::int32_t(it - textos_.begin());
}

std::int32_t cLista::FindItemData(std::int32_t itemData) const
{
    const auto it = std::find(datos_.begin(), datos_.end(), itemData);
    return it == datos_.end() ? -1 : std::int32_t(it - datos_.begin());
}

void cLista::Comprueba(std::int32_t indice) const
{
    if (indice < 0 || indice >= ListCount())
        LanzaError(CodigoError::FueraDeIntervalo);
}

void cLista::RemoveItem(std::int32_t indice)
{
    Comprueba(indice);
    textos_.erase(textos_.begin() + indice);
    datos_.erase(datos_.begin() + indice);
}

std::int32_t cLista::ItemData(std::int32_t indice) const
{
    Comprueba(indice);
    return datos_[indice];
}

void cLista::ItemData(std::int32_t indice, std::int32_t valor)
{
    Comprueba(indice);
    datos_[indice] = valor;
}

QString cLista::List(std::int32_t indice) const
{
    Comprueba(indice);
    return textos_[indice];
}

void cLista::Order()
{
    // The order the exchange sort from the back gives (ascending, entries with
    // equal keys in their old order) is the one any stable sort gives; this
    // one keeps folders of many thousand files quick.
    const size_t n = textos_.size();
    if (n < 2)
        return;
    struct Entrada {
        QString clave, texto;
        std::int32_t dato;
    };
    std::vector<Entrada> e;
    e.reserve(n);
    for (size_t i = 0; i < n; ++i)
        e.push_back({textos_[i].toLower(), std::move(textos_[i]), datos_[i]});
    std::stable_sort(e.begin(), e.end(), [](const Entrada& a, const Entrada& b) { return a.clave < b.clave; });
    for (size_t i = 0; i < n; ++i) {
        textos_[i] = std::move(e[i].texto);
        datos_[i] = e[i].dato;
    }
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
