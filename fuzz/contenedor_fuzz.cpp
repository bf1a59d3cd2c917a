// libFuzzer target: the containers of packages, backups and update modules.
#include "fuzz/ArnesArchivos.h"

#include <QTemporaryDir>

namespace {
QTemporaryDir* gDir = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The X's become a unique suffix, so fuzzers running in parallel don't overwrite each other's
    // container. Every input of this process reuses the folder.
    gDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velmora-fuzz-contenedor-XXXXXX"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    EjercitaContenedor(gDir->path(), QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    return 0;
}
