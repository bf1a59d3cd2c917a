// libFuzzer target: the search criteria of recordsets.
#include "fuzz/ArnesLenguajes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    EjercitaCriterio(QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    return 0;
}
