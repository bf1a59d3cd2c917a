#pragma once
// A write past a limit on the size of files, as a program meets it: in a
// child process that treats the signal as the programs do from their start
// (nothing of the test's own ignores it), with the limit set.
#include "runtime/ArchivoSeguro.h"
#include "testsupport/ProcesoHijo.h"

#include <functional>
#include <sys/resource.h>

// The status waitpid gives for the child (WIFSIGNALED when the signal ended
// it half way through a write).
inline int EnHijoConLimite(rlim_t bytes, const std::function<void()>& trabajo)
{
    return EnProcesoHijo([&] {
        EscrituraSinSenalDeTamaño();
        rlimit r{};
        ::getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
        trabajo();
    });
}
