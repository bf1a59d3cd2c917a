#include "platform/ErrorEscritura.h"

#include <sys/resource.h>

int ErrorDeEscritura(int numeroSistema, qint64 hasta)
{
    if (numeroSistema != EFBIG)
        return numeroSistema;
    // A limit on this program's files (ulimit -f) the write went past, or
    // else the largest file the disk's format holds.
    struct rlimit limite { };
    const bool programa = ::getrlimit(RLIMIT_FSIZE, &limite) == 0 && limite.rlim_cur != RLIM_INFINITY
                          && (hasta < 0 || quint64(hasta) >= quint64(limite.rlim_cur));
    return programa ? kTamañoMaximoPrograma : kTamañoMaximoDisco;
}

bool EsTamañoMaximo(int numeroSistema)
{
    return numeroSistema == EFBIG || numeroSistema == kTamañoMaximoPrograma || numeroSistema == kTamañoMaximoDisco;
}
