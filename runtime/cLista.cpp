#include "runtime/cLista.h"

#include "runtime/ErrorEjecucion.h"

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
    const qsizetype n = textos_.size();
    QList<QString> claves;
    claves.reserve(n);
    for (const QString& t : textos_)
        claves.append(t.toLower());
    // Exchange sort from the back: entries with equal keys keep their order.
    for (qsizetype i = 1; i < n; ++i) {
        for (qsizetype j = n - 1; j >= i; --j) {
            if (claves[j] < claves[j - 1]) {
                claves.swapItemsAt(j, j - 1);
                textos_.swapItemsAt(j, j - 1);
                datos_.swapItemsAt(j, j - 1);
            }
        }
    }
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
