// libFuzzer target: the search criteria of recordsets.
#include "data/Motor.h"
#include "fuzz/ArnesLenguajes.h"

// The dialect's translator shares a file with the date literals the criteria
// read; its engine errors never arise here, so the engine is left out.
void LanzaErrorInstruccion(int numero, const QString& sql, const QString& mensaje)
{
    throw ErrorEjecucion(numero, mensaje + QStringLiteral(": ") + sql);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    EjercitaCriterio(QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    return 0;
}
