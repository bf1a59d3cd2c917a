// libFuzzer target: the reader of locale card files.
#include "fuzz/ArnesLocalizacion.h"

#include <QCoreApplication>
#include <QDir>
#include <unistd.h>

namespace {
QString gRuta;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The process id keeps parallel fuzzers apart: process 4321 writes
    // velmora-fuzz-fichero-4321.fc, and each input overwrites the one before it.
    gRuta = QDir::temp().filePath(QStringLiteral("velmora-fuzz-fichero-%1.fc").arg(getpid()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    EjercitaFichero(gRuta, QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    return 0;
}
