#pragma once
// The keys of the list verbs of an entity window (Ins or Ctrl+N adds, Del
// deletes, Ctrl+F searches): the verb runs under the window's error report.
#include "shell/InformeErrores.h"
#include "shell/VentanaEntidad.h"

#include <QKeyEvent>

// False, doing nothing, for a key that is none of the three.
template <class Ventana>
bool AtiendeTeclaVerbo(Ventana& ventana, const QKeyEvent* k)
{
    const QString verbo = VerboDeTecla(k->key(), k->modifiers());
    if (verbo != QStringLiteral("Añadir") && verbo != QLatin1String("Borrar") && verbo != QLatin1String("Buscar"))
        return false;
    Protegido(ventana.windowTitle(), [&] {
        if (verbo == QStringLiteral("Añadir"))
            ventana.Añadir();
        else if (verbo == QLatin1String("Borrar"))
            ventana.Borrar();
        else
            ventana.Buscar();
    });
    return true;
}
