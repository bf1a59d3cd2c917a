/*
 * Brings both paths to one cleaned form, then accepts equality or a prefix match against the
 * folder with a closing slash.
 */
#include "runtime/RutaEnCarpeta.h"

#include <QDir>

namespace {
QString Limpia(const QString& ruta)
{
    QString r = ruta;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(r);
}
}

bool RutaEnCarpeta(const QString& ruta, const QString& carpeta)
{
    if (ruta.isEmpty() || carpeta.isEmpty())
        return false;
    const QString r = Limpia(ruta);
    QString c = Limpia(carpeta);
    if (r == c)
        return true;
    // The root already ends in a slash.
    if (!c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return r.startsWith(c, Qt::CaseSensitive);
}
