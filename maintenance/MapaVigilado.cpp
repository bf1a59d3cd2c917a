#include "maintenance/MapaVigilado.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <span>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// The ranges watched, read by the handler in whatever thread faults: only
// atomics, no lock. The end is set last and cleared first, so a range half
// set is never taken; a handler counts itself in before it reads the end,
// and the range is let go only once none is in it, so a page of a mapping
// made there next is never taken for the range's.
struct Ranura {
    std::atomic<bool> ocupada{false};
    std::atomic<std::uintptr_t> inicio{0};
    std::atomic<std::uintptr_t> fin{0};
    std::atomic<int> dentro{0};
};
constexpr int kRanuras = 16;
Ranura gRanuras[kRanuras];
std::atomic<unsigned long> gCortes{0};
// Ranges let go while a handler of someone else's stood in the watch's place.
std::atomic<unsigned long> gSinGuardia{0};
std::atomic<void (*)()> gAlHallar{nullptr};
std::uintptr_t gPagina = 4096;
// The handler there before, known once gListo is set: it is swapped for the
// watch's in one step, so none installed meanwhile is lost.
struct sigaction gAnterior { };
std::atomic<bool> gListo{false};

void AlFallar(int senal, siginfo_t* info, void* contexto);

// Whether the watch's handler is the one the process has for SIGBUS.
bool Guardia()
{
    struct sigaction actual { };
    return ::sigaction(SIGBUS, nullptr, &actual) == 0 && (actual.sa_flags & SA_SIGINFO)
           && actual.sa_sigaction == AlFallar;
}

// A fault in a watched range: its page, whole inside the one mapping the
// range is part of, is mapped again as zeros and the read goes on. Any
// other fault goes where it went before.
void AlFallar(int senal, siginfo_t* info, void* contexto)
{
    const int error = errno;
    // Only a read past the end of a mapped file is ours: a signal sent by a
    // program (kill, a queue) has no address of a read, whatever that field
    // holds, and a memory fault of the machine is no cut.
    const bool lectura = info && info->si_code == BUS_ADRERR;
    const auto dir = lectura ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
    for (Ranura& r : lectura ? gRanuras : std::span<Ranura>()) {
        r.dentro.fetch_add(1);
        const std::uintptr_t fin = r.fin.load();
        if (fin == 0 || dir < r.inicio.load() || dir >= fin) {
            r.dentro.fetch_sub(1);
            continue;
        }
        if (void (*prueba)() = gAlHallar.load())
            prueba();
        void* pagina = reinterpret_cast<void*>(dir & ~(gPagina - 1));
        const bool hecho = ::mmap(pagina, gPagina, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
        if (hecho)
            gCortes.fetch_add(1, std::memory_order_relaxed);
        r.dentro.fetch_sub(1);
        if (!hecho)
            break;
        errno = error;
        return;
    }
    // Another thread is between the swap and taking note of the handler it
    // replaced: only its own thread is kept from this signal meanwhile.
    while (!gListo.load(std::memory_order_acquire))
        ::sched_yield();
    errno = error;
    if (gAnterior.sa_flags & SA_SIGINFO) {
        gAnterior.sa_sigaction(senal, info, contexto);
        return;
    }
    if (gAnterior.sa_handler != SIG_DFL && gAnterior.sa_handler != SIG_IGN) {
        gAnterior.sa_handler(senal);
        return;
    }
    const bool enviada = !info || info->si_code <= 0;
    if (enviada && gAnterior.sa_handler == SIG_IGN)
        return;
    // The default: a fault comes again on return and ends the process; a
    // signal sent is sent again, to be taken on return.
    struct sigaction defecto { };
    defecto.sa_handler = SIG_DFL;
    sigemptyset(&defecto.sa_mask);
    ::sigaction(senal, &defecto, nullptr);
    if (enviada)
        ::raise(senal);
    errno = error;
}

void Instala()
{
    static std::once_flag una;
    std::call_once(una, [] {
        if (const long p = ::sysconf(_SC_PAGESIZE); p > 0)
            gPagina = std::uintptr_t(p);
        struct sigaction nueva { };
        nueva.sa_sigaction = AlFallar;
        nueva.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&nueva.sa_mask);
        // One swap: a handler another thread installs meanwhile is either
        // the one replaced or replaces this one, never lost. Until the one
        // replaced is noted, a signal sent to this thread waits.
        sigset_t bus, antes;
        sigemptyset(&bus);
        sigaddset(&bus, SIGBUS);
        ::pthread_sigmask(SIG_BLOCK, &bus, &antes);
        struct sigaction anterior { };
        ::sigaction(SIGBUS, &nueva, &anterior);
        gAnterior = anterior;
        gListo.store(true, std::memory_order_release);
        ::pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    });
}
} // namespace

MapaVigilado::MapaVigilado(const void* inicio, std::size_t n)
{
    if (!inicio || n == 0)
        return;
    Instala();
    // A library that installed its own handler since has taken the watch
    // away: a cut would not be caught.
    if (!Guardia())
        return;
    for (int i = 0; i < kRanuras; ++i) {
        bool libre = false;
        if (gRanuras[i].ocupada.compare_exchange_strong(libre, true)) {
            const auto desde = reinterpret_cast<std::uintptr_t>(inicio);
            gRanuras[i].inicio.store(desde, std::memory_order_relaxed);
            gRanuras[i].fin.store(desde + n, std::memory_order_release);
            ranura_ = i;
            return;
        }
    }
}

MapaVigilado::~MapaVigilado()
{
    if (ranura_ < 0)
        return;
    Ranura& r = gRanuras[ranura_];
    r.fin.store(0);
    while (r.dentro.load() != 0)
        ::sched_yield();
    if (!Guardia())
        gSinGuardia.fetch_add(1);
    r.inicio.store(0, std::memory_order_relaxed);
    r.ocupada.store(false, std::memory_order_release);
}

unsigned long MapaVigilado::Cortes()
{
    unsigned long n = gCortes.load(std::memory_order_relaxed) + gSinGuardia.load();
    bool alguna = false;
    for (const Ranura& r : gRanuras)
        alguna = alguna || r.fin.load() != 0;
    return alguna && !Guardia() ? n + 1 : n;
}

std::atomic<void (*)()>& MapaVigilado::AlHallar()
{
    return gAlHallar;
}
