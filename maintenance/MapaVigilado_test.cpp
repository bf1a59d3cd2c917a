#include "maintenance/MapaVigilado.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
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

std::atomic<bool> gEnElManejador{false};
std::atomic<bool> gSigue{false};

void EsperaEnElManejador()
{
    gEnElManejador.store(true);
    while (!gSigue.load())
        ::sched_yield();
}

// A range let go (the engine unmaps it, and something else is mapped
// there) while another thread's fault in it is being handled: the range is
// let go only once that fault is handled, and the read reads zeros; the
// page of the mapping made there next is never zeroed.
TEST(MapaVigilado, UnaRanuraNoSeSueltaMientrasSeAtiendeUnFalloEnElla)
{
    QTemporaryDir dir;
    const QByteArray ruta = QFile::encodeName(dir.filePath(QStringLiteral("BD.mdb")));
    const long pagina = ::sysconf(_SC_PAGESIZE);
    {
        QFile f(QFile::decodeName(ruta));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(2 * pagina, 'x')), 2 * pagina);
    }
    const int fd = ::open(ruta.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    auto* p = static_cast<char*>(::mmap(nullptr, size_t(2 * pagina), PROT_READ, MAP_SHARED, fd, 0));
    ::close(fd);
    ASSERT_NE(p, MAP_FAILED);
    auto vigia = std::make_unique<MapaVigilado>(p, size_t(2 * pagina));
    ASSERT_TRUE(vigia->Vigilado());
    ASSERT_EQ(::truncate(ruta.constData(), pagina), 0);
    gEnElManejador = false;
    gSigue = false;
    MapaVigilado::AlHallar() = EsperaEnElManejador;
    char leido = 'x';
    std::atomic<bool> leidoYa{false};
    std::thread lector([&] {
        leido = *static_cast<volatile char*>(p + pagina);
        leidoYa = true;
    });
    while (!gEnElManejador.load())
        std::this_thread::yield();
    std::atomic<bool> soltada{false}, otroMapa{false};
    std::thread engine([&] {
        vigia.reset();
        soltada = true;
        // Mapped anew once nothing reads the old mapping: the read the
        // fault stopped is made again once it is handled, and would read
        // the new page if it came later.
        while (!leidoYa.load())
            std::this_thread::yield();
        void* q = ::mmap(p + pagina, size_t(pagina), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (q != MAP_FAILED)
            static_cast<char*>(q)[0] = 'y';
        otroMapa = q != MAP_FAILED;
    });
    // Time enough for the range to be let go if nothing held it.
    for (int i = 0; i < 200 && !soltada.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool antesDeTiempo = soltada.load();
    gSigue = true;
    lector.join();
    engine.join();
    MapaVigilado::AlHallar() = nullptr;
    EXPECT_FALSE(antesDeTiempo);
    EXPECT_TRUE(otroMapa.load());
    EXPECT_EQ(leido, 0);
    EXPECT_EQ(p[pagina], 'y');
    ::munmap(p, size_t(2 * pagina));
}

// One try, in a process of its own: a handler another thread installs
// while the watch installs its own is either the one the watch's replaced,
// and a signal sent goes to it, or the one that replaced the watch's. 0 when
// so; a signal taken by no one ends the process.
int UnIntento(int demora)
{
    std::atomic<bool> ya{false};
    std::thread otro([&] {
        while (!ya.load())
            ;
        for (volatile int i = 0; i < demora; i = i + 1)
            ;
        struct sigaction a { };
        a.sa_sigaction = Cuenta;
        a.sa_flags = SA_SIGINFO;
        sigemptyset(&a.sa_mask);
        ::sigaction(SIGBUS, &a, nullptr);
    });
    static const char algo[1] = {};
    ya = true;
    MapaVigilado vigia(algo, sizeof algo);
    otro.join();
    ::kill(::getpid(), SIGBUS);
    return gLlegadas == 1 ? 0 : 2;
}

TEST(MapaVigilado, UnManejadorInstaladoMientrasSeInstalaElSuyoNoSePierde)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's own sigaction keeps a table of handlers it reads and writes in two steps";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    GTEST_SKIP() << "the thread sanitizer's own sigaction keeps a table of handlers it reads and writes in two steps";
#endif
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int malos = 0;
            for (int i = 0; i < 1200; ++i) {
                const pid_t hijo = ::fork();
                if (hijo == 0)
                    std::_Exit(UnIntento(i * 7 % 300));
                int estado = 0;
                ::waitpid(hijo, &estado, 0);
                malos += !(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
            }
            std::fprintf(stderr, "perdidos %d\n", malos);
            std::_Exit(malos == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A library that installs its own handler after the watch's takes the
// watch away: a range is not watched then, and one read meanwhile is
// counted, so whoever read it trusts nothing of it.
TEST(MapaVigilado, UnManejadorInstaladoDespuesSeNotaAntesDeFiarseDeLoLeido)
{
    static const char algo[2] = {};
    MapaVigilado primero(algo, 1);
    ASSERT_TRUE(primero.Vigilado());
    const unsigned long antes = MapaVigilado::Cortes();
    struct sigaction suyo { }, nuestro { };
    suyo.sa_sigaction = Cuenta;
    suyo.sa_flags = SA_SIGINFO;
    sigemptyset(&suyo.sa_mask);
    ASSERT_EQ(::sigaction(SIGBUS, &suyo, &nuestro), 0);
    bool vigilado = true;
    unsigned long despues = 0;
    {
        MapaVigilado segundo(algo + 1, 1);
        vigilado = segundo.Vigilado();
        despues = MapaVigilado::Cortes();
    }
    ::sigaction(SIGBUS, &nuestro, nullptr);
    EXPECT_FALSE(vigilado);
    EXPECT_NE(despues, antes);
}
} // namespace
