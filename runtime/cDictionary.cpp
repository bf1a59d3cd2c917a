/*
 * Keeps each entry as one position shared by two parallel lists, keys and values. Lookups scan
 * from the front, and Exists, Entry and RemoveEntry all locate their key through Find, so they
 * agree on what counts as the same key.
 */
#include "runtime/cDictionary.h"

#include "runtime/ErrorEjecucion.h"

namespace {
constexpr int kPaso = 100;

bool Iguales(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
}

cDictionary::cDictionary()
{
    Clear();
}

void cDictionary::Clear()
{
    claves_ = {};
    valores_ = {};
    claves_.reserve(kPaso);
    valores_.reserve(kPaso);
}

bool cDictionary::Exists(const QString& clave) const
{
    return Find(clave) != -1;
}

std::int32_t cDictionary::Find(const QString& clave) const
{
    for (qsizetype i = 0; i < claves_.size(); ++i)
        if (Iguales(claves_[i], clave))
            return std::int32_t(i);
    return -1;
}

// Values compare without regard to case too, and the scan stops at the first match.
QString cDictionary::FindValue(const QString& valor) const
{
    for (qsizetype i = 0; i < valores_.size(); ++i)
        if (Iguales(valores_[i], valor))
            return claves_[i];
    return {};
}

QString cDictionary::Entry(const QString& clave) const
{
    const std::int32_t i = Find(clave);
    // An absent key and a stored empty value look alike here; Exists tells them apart.
    return i < 0 ? QString() : valores_[i];
}

void cDictionary::Entry(const QString& clave, const QString& valor)
{
    const std::int32_t i = Find(clave);
    if (i >= 0) {
        valores_[i] = valor;
        return;
    }
    if (claves_.size() == claves_.capacity()) {
        claves_.reserve(claves_.capacity() + kPaso);
        valores_.reserve(valores_.capacity() + kPaso);
    }
    claves_.append(clave);
    valores_.append(valor);
}

QString cDictionary::List(std::int32_t posicion) const
{
    if (posicion < 0 || posicion >= ListCount())
        LanzaError(CodigoError::FueraDeIntervalo);
    return claves_[posicion];
}

void cDictionary::RemoveEntry(const QString& clave)
{
    const std::int32_t i = Find(clave);
    if (i < 0)
        return;
    // Both lists must lose the same position, or later keys would pair with the wrong values.
    claves_.removeAt(i);
    valores_.removeAt(i);
}
