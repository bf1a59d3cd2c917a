#pragma once
// A reader kept one slice ahead of its caller, on a thread of its own: while
// the caller works on a slice, the next one is read, and handed over when
// asked for. One slice ahead and no more, so that what a reading holds does
// not grow with what it reads. The cells of a slice given back are let go on
// the reader's thread, whose pool of blocks then serves its next slice.
#include "data/Motor.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class LecturaAdelantada {
public:
    struct Tramo {
        CeldasCompactas celdas;
        size_t filas = 0;
        int rc = 0;              // the engine's code once the slice was read
        int codigo = 0;          // a failure's extended code
        QString mensaje;         // and the engine's message
        std::exception_ptr error;   // anything else the reader raised
    };
    // Reads up to n rows into t; it may stop early, its slice then unused,
    // once parar is set.
    using Lector = std::function<void(size_t n, Tramo& t, const std::atomic<bool>& parar)>;

    explicit LecturaAdelantada(Lector lee);
    // Stops a read under way and waits for the thread.
    ~LecturaAdelantada();
    LecturaAdelantada(const LecturaAdelantada&) = delete;
    LecturaAdelantada& operator=(const LecturaAdelantada&) = delete;

    // Begins the next slice of n rows; viejas are let go on the reader's thread.
    void Pide(size_t n, CeldasCompactas viejas = {});
    bool Pedido() const { return pedido_; }
    // The slice asked for, once read; what the reader raised is raised here.
    Tramo Toma();

private:
    void Corre();

    Lector lee_;
    std::mutex m_;
    std::condition_variable cv_;
    bool pedido_ = false;    // by the caller, until it takes the slice
    bool porLeer_ = false;   // for the reader
    bool listo_ = false;
    size_t n_ = 0;
    std::atomic<bool> parar_{false};
    CeldasCompactas viejas_;
    Tramo tramo_;
    std::thread hilo_;   // last: started once the rest is made
};
