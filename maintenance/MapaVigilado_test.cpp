#include "maintenance/MapaVigilado.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t gLlegadas = 0;

void Cuenta(int, siginfo_t*, void*)
{
    gLlegadas = gLlegadas + 1;
}

// A SIGBUS whose fields say a program sent it, carrying as its address one
// inside the watched mapping.
void EnviaConDireccion(const void* dir)
{
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    info.si_signo = SIGBUS;
    info.si_code = SI_QUEUE;
    info.si_pid = ::getpid();
    info.si_addr = const_cast<void*>(dir);
    ::syscall(SYS_rt_tgsigqueueinfo, ::getpid(), ::gettid(), SIGBUS, &info);
}

// In a process of its own (the handler is installed once per process, over
// the one there before): 0 when all held, else the number of the check
// that failed.
int EnviadaYCorte(bool conAnterior)
{
    if (conAnterior) {
        struct sigaction a { };
        a.sa_sigaction = Cuenta;
        a.sa_flags = SA_SIGINFO;
        sigemptyset(&a.sa_mask);
        ::sigaction(SIGBUS, &a, nullptr);
    }
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("BD.mdb"));
    const long pagina = ::sysconf(_SC_PAGESIZE);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(2 * pagina, 'x')) != 2 * pagina)
        return 1;
    f.close();
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    const char* p = reinterpret_cast<const char*>(f.map(0, 2 * pagina));
    if (!p)
        return 3;
    MapaVigilado vigia(p, size_t(2 * pagina));
    const unsigned long antes = MapaVigilado::Cortes();
    EnviaConDireccion(p + pagina);
    if (MapaVigilado::Cortes() != antes || p[pagina] != 'x')
        return 4;
    if (conAnterior && gLlegadas != 1)
        return 5;
    // The watch still holds for a real cut.
    if (::truncate(QFile::encodeName(ruta).constData(), pagina) != 0)
        return 6;
    if (p[pagina] != 0 || MapaVigilado::Cortes() != antes + 1 || p[0] != 'x')
        return 7;
    return 0;
}

// A SIGBUS that another program sends is not a read cut short, whatever
// its address field holds: it goes to the handler there before, and the
// page keeps the file's bytes.
TEST(MapaVigilado, UnaSenalEnviadaVaAlManejadorAnterior)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(EnviadaYCorte(true)), ::testing::ExitedWithCode(0), "");
}

// With nothing before, a SIGBUS sent ends the process as it would without
// the watch: it is neither swallowed nor taken for a cut.
TEST(MapaVigilado, UnaSenalEnviadaSinManejadorAnteriorTerminaElProceso)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            EnviadaYCorte(false);
            std::_Exit(0);
        },
        "");
    // A plain kill too, with no address at all.
    EXPECT_DEATH(
        {
            static const char algo[1] = {};
            MapaVigilado vigia(algo, sizeof algo);
            ::kill(::getpid(), SIGBUS);
            std::_Exit(0);
        },
        "");
}
} // namespace
