#pragma once
// What a template text from outside (a ".vfr" file, the clipboard, a row of
// a package) goes through: read into a scratch template, and when it reads,
// written and read again to the same text. Used by the fuzz target and by
// the regression test over fuzz/regresion/plantilla.
#include "printing/cFormEdit.h"
#include "runtime/Cp1252.h"
#include "runtime/Serialize.h"

#include <QByteArray>
#include <cstdlib>

// True when the text read as a template.
inline bool EjercitaPlantilla(const QByteArray& datos)
{
    QString texto = DeCp1252(datos);
    cFormEdit f;
    f.SerializeIn(texto);
    if (SerializeResult != SerializeCorrecto)
        return false;
    const QString escrito = f.SerializeOut();
    cFormEdit g;
    QString otra = escrito;
    g.SerializeIn(otra);
    if (SerializeResult != SerializeCorrecto || g.SerializeOut() != escrito || !otra.isEmpty())
        std::abort();
    // Every item on its own, as the clipboard carries it.
    for (std::int32_t i = 1; i <= f.ItemCount(); ++i) {
        QString t = f.Item(i).SerializeOut();
        cFEItem e;
        e.SerializeIn(t);
        if (SerializeResult != SerializeCorrecto || e.SerializeOut() != f.Item(i).SerializeOut())
            std::abort();
    }
    return true;
}
