#include "runtime/Textos.h"

QString AñadeSiFalta(const QString& texto, const QString& sufijo)
{
    // Only the last character is compared, so a longer suffix is always added.
    if (texto.isEmpty() || texto.right(1) != sufijo)
        return texto + sufijo;
    return texto;
}

QString AbreviaTexto(const QString& texto, int limite)
{
    if (limite < 3)
        limite = 3;
    if (texto.size() > limite)
        return texto.left(limite - 3) + QStringLiteral("...");
    return texto;
}
