/*
 * Runs the reader on its own thread and passes slices through a single slot guarded by one mutex.
 * Pide leaves an order, Corre reads it outside the lock and Toma waits for the result. Each Toma
 * needs a Pide before it, or it waits for good.
 */
#include "data/LecturaAdelantada.h"

LecturaAdelantada::LecturaAdelantada(Lector lee) : lee_(std::move(lee)), hilo_([this] { Corre(); }) { }

LecturaAdelantada::~LecturaAdelantada()
{
    {
        const std::lock_guard l(m_);
        // Set under the lock, so the change cannot slip between the thread's check and its wait.
        parar_ = true;
    }
    cv_.notify_all();
    hilo_.join();
}

void LecturaAdelantada::Pide(size_t n, CeldasCompactas viejas)
{
    {
        const std::lock_guard l(m_);
        n_ = n;
        viejas_ = std::move(viejas);
        porLeer_ = true;
    }
    pedido_ = true;
    cv_.notify_all();
}

LecturaAdelantada::Tramo LecturaAdelantada::Toma()
{
    std::unique_lock l(m_);
    cv_.wait(l, [this] { return listo_; });
    listo_ = false;
    pedido_ = false;
    Tramo t = std::move(tramo_);
    tramo_ = Tramo();
    l.unlock();
    if (t.error)
        std::rethrow_exception(t.error);
    return t;
}

void LecturaAdelantada::Corre()
{
    for (;;) {
        size_t n = 0;
        CeldasCompactas viejas;
        {
            std::unique_lock l(m_);
            cv_.wait(l, [this] { return porLeer_ || parar_; });
            if (parar_)
                return;
            porLeer_ = false;
            n = n_;
            viejas = std::move(viejas_);
        }
        // Freed outside the lock and before reading.
        viejas = CeldasCompactas();
        Tramo t;
        try {
            lee_(n, t, parar_);
        } catch (...) {
            t.error = std::current_exception();
        }
        {
            const std::lock_guard l(m_);
            tramo_ = std::move(t);
            listo_ = true;
        }
        cv_.notify_all();
    }
}
