// libFuzzer target: the grade and pass formulas.
#include "fuzz/ArnesLenguajes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    EjercitaEvaluador(QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    return 0;
}
