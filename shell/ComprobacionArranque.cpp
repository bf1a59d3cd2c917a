#include "shell/ComprobacionArranque.h"

#include "data/Motor.h"

#include <QTimer>

#include <deque>
#include <memory>

namespace {
struct Vigilancia {
    cMotor* motor = nullptr;
    std::function<void()> alDañada;
    std::deque<std::function<void()>> cola;
    std::unique_ptr<QTimer> reloj;
    bool corriendo = false;
};

Vigilancia& V()
{
    static Vigilancia v;
    return v;
}

void EjecutaCola()
{
    Vigilancia& v = V();
    // An item may let events run (a message) that ask again.
    if (v.corriendo)
        return;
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
    if (!v.motor) {
        v.reloj.reset();
        return;
    }
    const EstadoComprobacion e = v.motor->Comprobacion();
    if (e == EstadoComprobacion::EnCurso)
        return;
    v.reloj->stop();
    if (e == EstadoComprobacion::Dañada) {
        v.cola.clear();
        if (auto f = std::move(v.alDañada))
            f();
        return;
    }
    EjecutaCola();
}
} // namespace

namespace ComprobacionArranque {

void Vigila(cMotor* motor, std::function<void()> alDañada)
{
    Vigilancia& v = V();
    v.motor = motor;
    v.alDañada = std::move(alDañada);
    v.reloj = std::make_unique<QTimer>();
    v.reloj->setInterval(kIntervaloMs);
    QObject::connect(v.reloj.get(), &QTimer::timeout, [] { Mira(); });
    v.reloj->start();
}

void Encola(std::function<void()> tarea)
{
    if (tarea)
        V().cola.push_back(std::move(tarea));
}

void Completa()
{
    Vigilancia& v = V();
    v.reloj.reset();
    if (v.motor) {
        try {
            v.motor->EsperaComprobacion();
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
    v.cola.clear();
    v.motor = nullptr;
    v.alDañada = {};
}

} // namespace ComprobacionArranque
