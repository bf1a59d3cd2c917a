/*
 * Words the messages for texts refused as too deeply nested or too long.
 */
#include "runtime/ErrorSintaxis.h"

namespace ErrorSintaxis {

QString DemasiadoAnidado() { return QStringLiteral("Error de sintaxis: demasiados niveles de anidamiento."); }

QString DemasiadoLargo(long long maximo)
{
    return QStringLiteral("Error de sintaxis: el texto pasa de %1 caracteres.").arg(maximo);
}

}
