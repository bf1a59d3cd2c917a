#include "Procesos.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Moves the clocks back, as a library loaded ahead of the system's does to
// a program started with a faked time.
std::atomic<bool> relojMovido{false};
} // namespace

extern "C" int clock_gettime(clockid_t reloj, timespec* t)
{
    const long r = ::syscall(SYS_clock_gettime, reloj, t);
    if (r == 0 && t && relojMovido)
        t->tv_sec = 10;
    return int(r);
}

// The service manager stamps its units on the system's own clock: the moment
// of a stop kept to be weighed against those stamps never follows a clock a
// faked time moved, or the program's own stop is taken for someone's.
TEST(Procesos, ElMomentoDelArranqueNoSigueUnRelojMovido)
{
    const qint64 antes = MomentoDelArranque();
    relojMovido = true;
    const qint64 movido = MomentoDelArranque();
    relojMovido = false;
    const qint64 despues = MomentoDelArranque();
    ASSERT_GT(antes, 10 * 1000000);
    EXPECT_LE(antes, movido);
    EXPECT_LE(movido, despues);
}
