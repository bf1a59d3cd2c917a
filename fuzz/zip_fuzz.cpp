// libFuzzer target: ZIP packages of older versions, through the reader.
#include "fuzz/ArnesArchivos.h"

#include <QTemporaryDir>

namespace {
QTemporaryDir* gDir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    gDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velmora-fuzz-zip-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    EjercitaZip(gDir->path(), QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    return 0;
}
