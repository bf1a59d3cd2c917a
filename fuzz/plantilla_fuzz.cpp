// libFuzzer target: page-template texts (".vfr" files, the clipboard).
#include "fuzz/ArnesPlantillas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    EjercitaPlantilla(QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    return 0;
}
