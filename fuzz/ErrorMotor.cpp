// The dialect's translator shares a file with the date literals the criteria
// read; its engine errors never arise in the fuzzers, so the engine is left
// out and this stands for its one error.
#include "data/Motor.h"

void LanzaErrorInstruccion(int numero, const QString& sql, const QString& mensaje)
{
    throw ErrorEjecucion(numero, mensaje + QStringLiteral(": ") + sql);
}
