// libFuzzer target: the mathematical formulas of question texts.
#include "fuzz/ArnesLenguajes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    EjercitaFormulaMatematica(QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    return 0;
}
