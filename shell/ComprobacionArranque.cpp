#include "shell/ComprobacionArranque.h"

#include "data/Motor.h"
#include "data/cDatabase.h"

#include <QTimer>

#include <deque>
#include <memory>

namespace {
struct Vigilancia {
    // The engine is asked for each time: the start may close the database.
    cDatabase* bd = nullptr;
    std::function<void()> alDañada;
    std::deque<std::function<void()>> cola;
    std::unique_ptr<QTimer> reloj;
    // The looks have begun (Empieza, Sigue).
    bool mirando = false;
    bool corriendo = false;
};

Vigilancia& V()
{
    static Vigilancia v;
    return v;
}

cMotor* Motor()
{
    Vigilancia& v = V();
    return v.bd ? v.bd->GetConnection() : nullptr;
}

// The queue runs once; the engine need not run it before a write after that.
void SueltaPrimeraEscritura()
{
    if (cMotor* motor = Motor())
        motor->AntesDeLaPrimeraEscritura({});
}

void EjecutaCola()
{
    Vigilancia& v = V();
    // An item may let events run (a message) that ask again.
    if (v.corriendo)
        return;
    SueltaPrimeraEscritura();
    v.corriendo = true;
    while (!v.cola.empty()) {
        auto tarea = std::move(v.cola.front());
        v.cola.pop_front();
        tarea();
    }
    v.corriendo = false;
}

// Often enough that the answer is acted on well before a user has typed a
// password; each look only reads a flag.
constexpr int kIntervaloMs = 10;

void Mira()
{
    Vigilancia& v = V();
    cMotor* motor = Motor();
    if (!motor) {
        v.reloj->stop();
        return;
    }
    const EstadoComprobacion e = motor->Comprobacion();
    if (e == EstadoComprobacion::EnCurso)
        return;
    v.reloj->stop();
    if (e == EstadoComprobacion::Dañada) {
        v.cola.clear();
        SueltaPrimeraEscritura();
        if (auto f = std::move(v.alDañada))
            f();
        return;
    }
    EjecutaCola();
}
} // namespace

namespace ComprobacionArranque {

void Vigila(cDatabase* bd, std::function<void()> alDañada)
{
    Vigilancia& v = V();
    v.bd = bd;
    v.alDañada = std::move(alDañada);
    v.mirando = false;
    v.reloj = std::make_unique<QTimer>();
    v.reloj->setInterval(kIntervaloMs);
    QObject::connect(v.reloj.get(), &QTimer::timeout, [] { Mira(); });
}

void Empieza()
{
    Vigilancia& v = V();
    v.mirando = true;
    if (v.reloj && !v.reloj->isActive())
        v.reloj->start();
}

void Encola(std::function<void()> tarea)
{
    Vigilancia& v = V();
    if (!tarea)
        return;
    v.cola.push_back(std::move(tarea));
    // Before whatever else writes, from the login on.
    if (cMotor* motor = Motor())
        motor->AntesDeLaPrimeraEscritura([] { EjecutaCola(); });
    // An answer that came before it (events let run by the opening) ran
    // the queue then: the next look runs it.
    if (v.mirando && v.reloj && !v.reloj->isActive())
        v.reloj->start();
}

bool EnCurso()
{
    cMotor* motor = Motor();
    return motor && motor->Comprobacion() == EstadoComprobacion::EnCurso;
}

void Sigue(std::function<void()> alDañada)
{
    Vigilancia& v = V();
    v.alDañada = std::move(alDañada);
    Empieza();
}

void Completa()
{
    Vigilancia& v = V();
    // Asked also from the watch's own tick (damage found: the main window
    // closes and the program ends), where the timer may not go at once.
    if (v.reloj) {
        v.reloj->stop();
        v.reloj.release()->deleteLater();
    }
    if (cMotor* motor = Motor()) {
        try {
            motor->EsperaComprobacion();
        } catch (...) {
            v.cola.clear();
            throw;
        }
    }
    EjecutaCola();
}

void Descarta()
{
    Vigilancia& v = V();
    v.reloj.reset();
    v.mirando = false;
    v.cola.clear();
    v.bd = nullptr;
    v.alDañada = {};
}

} // namespace ComprobacionArranque
