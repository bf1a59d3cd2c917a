#include "package/PaqueteNoGuardado.h"

QString TextoPaqueteNoGuardado()
{
    return QStringLiteral("No se ha guardado el paquete.");
}
