// libFuzzer target: the settings files.
#include "fuzz/ArnesLenguajes.h"

#include <QDir>
#include <unistd.h>

namespace {
QString gRuta;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The copy's name is this path plus ".2", so the process id keeps both files apart between
    // parallel fuzzers.
    gRuta = QDir::temp().filePath(QStringLiteral("velmora-fuzz-ini-%1.ini").arg(getpid()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    EjercitaIni(gRuta, QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    return 0;
}
