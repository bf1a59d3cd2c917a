/*
 * Holds the program's one shared context and hands out its main database, when set.
 */
#include "data/Contexto.h"
#include "runtime/ErrorEjecucion.h"

Contexto& ContextoDatos()
{
    static Contexto c;
    return c;
}

cDatabase& BD()
{
    cDatabase* bd = ContextoDatos().bd;
    if (!bd)
        LanzaError(CodigoError::ObjetoNoEstablecido, {}, QStringLiteral("Consultas"));
    return *bd;
}
