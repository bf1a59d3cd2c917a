#include "runtime/cLista.h"

#include "runtime/ErrorEjecucion.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
constexpr int kPaso = 100;
constexpr int kValorPropiedadNoValido = 380;
}

cLista::cLista()
{
    Clear();
}

void cLista::Crece()
{
    if (textos_.size() == textos_.capacity()) {
        textos_.reserve(textos_.capacity() + kPaso);
        datos_.reserve(datos_.capacity() + kPaso);
    }
}

void cLista::AddItem(const QString& texto, std::int32_t itemData)
{
    Crece();
    textos_.append(texto);
    datos_.append(itemData);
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
    const QList<QString> textos = otra.textos_;
    const QList<std::int32_t> datos = otra.datos_;
    for (qsizetype i = 0; i < textos.size(); ++i)
        AddItem(textos[i], datos[i]);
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
    return std::int32_t(textos_.indexOf(texto));
}

std::int32_t cLista::FindItemData(std::int32_t itemData) const
{
    return std::int32_t(datos_.indexOf(itemData));
}

void cLista::Comprueba(std::int32_t indice) const
{
    if (indice < 0 || indice >= ListCount())
        LanzaError(CodigoError::FueraDeIntervalo);
}

void cLista::RemoveItem(std::int32_t indice)
{
    Comprueba(indice);
    textos_.removeAt(indice);
    datos_.removeAt(indice);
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
    const qsizetype n = textos_.size();
    if (n < 2)
        return;
    QList<QString> claves;
    claves.reserve(n);
    for (const QString& t : textos_)
        claves.append(t.toLower());
    std::vector<qsizetype> orden(n);
    std::iota(orden.begin(), orden.end(), qsizetype(0));
    std::stable_sort(orden.begin(), orden.end(), [&](qsizetype a, qsizetype b) { return claves[a] < claves[b]; });
    QList<QString> textos;
    QList<std::int32_t> datos;
    textos.reserve(textos_.capacity());
    datos.reserve(datos_.capacity());
    for (qsizetype i : orden) {
        textos.append(textos_[i]);
        datos.append(datos_[i]);
    }
    textos_ = std::move(textos);
    datos_ = std::move(datos);
}

// ---------------------------------------------------------------------------

cItemList::cItemList()
{
    Clear();
}

void cItemList::AddItem(std::int32_t item, std::int32_t posicion, std::int32_t tipo)
{
    if (items_.size() == items_.capacity()) {
        items_.reserve(items_.capacity() + kPaso);
        tipos_.reserve(tipos_.capacity() + kPaso);
    }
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
