// libFuzzer target: the reader of picture containers.
#include "fuzz/ArnesLocalizacion.h"

#include <QCoreApplication>
#include <QDir>
#include <unistd.h>

namespace {
QString gRuta;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Picture formats other than the built-in ones come as plug-ins.
    static QCoreApplication app(*argc, *argv);
    gRuta = QDir::temp().filePath(QStringLiteral("velmora-fuzz-resmgr-%1.vrf").arg(getpid()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    EjercitaResMgr(gRuta, QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    return 0;
}
