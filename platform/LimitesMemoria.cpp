/*
 * Raises two glibc malloc thresholds on the first call; with another C library it does nothing.
 */
#include "platform/LimitesMemoria.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void FijaLimitesMemoria()
{
#ifdef __GLIBC__
    static const bool hecho = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
        return true;
    }();
    (void)hecho;
#endif
}
