#include "runtime/RutaEnCarpeta.h"

#include "runtime/FileFunction.h"

#include <QDir>

bool RutaEnCarpeta(const QString& ruta, const QString& carpeta)
{
    if (ruta.isEmpty() || carpeta.isEmpty())
        return false;
    const QString r = QDir::cleanPath(RutaNativa(ruta));
    QString c = QDir::cleanPath(RutaNativa(carpeta));
    if (r == c)
        return false; // the folder itself is no file in it
    if (!c.endsWith(u'/'))
        c += u'/';
    return r.startsWith(c, Qt::CaseSensitive);
}
