// libFuzzer target: icons of the database server's programs, as ".ico" files
// and as executables with group icons.
#include "fuzz/ArnesIconos.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    EjercitaIconos(QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    return 0;
}
