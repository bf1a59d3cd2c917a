#include "maintenance/MapaVigilado.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <span>
#include <sys/mman.h>
#include <unistd.h>

namespace {
// The ranges watched, read by the handler in whatever thread faults: only
// atomics, no lock. The end is set last and cleared first, so a range half
// set is never taken.
struct Ranura {
    std::atomic<bool> ocupada{false};
    std::atomic<std::uintptr_t> inicio{0};
    std::atomic<std::uintptr_t> fin{0};
};
constexpr int kRanuras = 16;
Ranura gRanuras[kRanuras];
std::atomic<unsigned long> gCortes{0};
std::uintptr_t gPagina = 4096;
struct sigaction gAnterior { };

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
        const std::uintptr_t fin = r.fin.load(std::memory_order_acquire);
        if (fin == 0 || dir < r.inicio.load(std::memory_order_relaxed) || dir >= fin)
            continue;
        void* pagina = reinterpret_cast<void*>(dir & ~(gPagina - 1));
        if (::mmap(pagina, gPagina, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
            break;
        gCortes.fetch_add(1, std::memory_order_relaxed);
        errno = error;
        return;
    }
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
        // The one before is known before a fault can come to this one.
        ::sigaction(SIGBUS, nullptr, &gAnterior);
        ::sigaction(SIGBUS, &nueva, nullptr);
    });
}
} // namespace

MapaVigilado::MapaVigilado(const void* inicio, std::size_t n)
{
    if (!inicio || n == 0)
        return;
    Instala();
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
    gRanuras[ranura_].fin.store(0, std::memory_order_release);
    gRanuras[ranura_].inicio.store(0, std::memory_order_relaxed);
    gRanuras[ranura_].ocupada.store(false, std::memory_order_release);
}

unsigned long MapaVigilado::Cortes()
{
    return gCortes.load(std::memory_order_relaxed);
}
