#pragma once
// A benchmark's temporary folder, made once; with VELMORA_BENCH_CONSERVA=1
// it is kept after the run and named on the error output, after que (what
// it holds), to look at its files afterwards.
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

inline QTemporaryDir& CarpetaBench(const char* que)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-bench-XXXXXX"));
    static const bool conserva = [que] {
        if (!qEnvironmentVariableIsSet("VELMORA_BENCH_CONSERVA"))
            return false;
        dir.setAutoRemove(false);
        std::fprintf(stderr, "%s en %s\n", que, qPrintable(dir.path()));
        return true;
    }();
    (void)conserva;
    return dir;
}
