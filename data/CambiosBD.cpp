/*
 * Announces database changes through one process-wide object, made on first use.
 */
#include "data/CambiosBD.h"

CambiosBD& CambiosBD::Global()
{
    static CambiosBD c;
    return c;
}

void AvisaCambiosBD()
{
    Q_EMIT CambiosBD::Global().Cambiada();
}
