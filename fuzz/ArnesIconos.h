#pragma once
// What the icon fuzz target does with one input, shared with the unit tests
// that replay its seeds: the input as an ".ico" file and as an executable
// whose group icons are read and drawn.
#include "maintenance/cFileIcon.h"
#include "maintenance/cResources.h"
#include "runtime/ErrorEjecucion.h"

inline void EjercitaIconos(const QByteArray& datos)
{
    try {
        cFileIcon i;
        if (i.CargaIco(datos))
            for (int n = 1; n <= i.ImageCount(); ++n) {
                i.Imagen(n);
                i.ImageColourCount(n);
            }
        i.DatosIco();
    } catch (const ErrorEjecucion&) {
    }
    try {
        cResources r;
        r.Datos(datos);
        if (!r.GetResourceTypes())
            return;
        for (int t = 1; t <= r.ResourceTypeCount(); ++t)
            if (r.GetResourceNames(t))
                for (int n = 1; n <= r.ResourceNameCount(t) && n <= 8; ++n) {
                    const QVariant nombre = r.ResourceName(t, n);
                    if (r.ResourceType(t) != QVariant(14))
                        continue;
                    cFileIcon i;
                    try {
                        if (nombre.typeId() == QMetaType::QString)
                            i.CargaDeModulo(datos, 0, nombre.toString());
                        else
                            i.CargaDeModulo(datos, nombre.toInt(), {});
                        for (int k = 1; k <= i.ImageCount(); ++k)
                            i.Imagen(k);
                    } catch (const ErrorEjecucion&) {
                    }
                }
    } catch (const ErrorEjecucion&) {
    }
}
