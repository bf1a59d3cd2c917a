#pragma once
// A process of this system as the system lists it now, to tell whether a
// program that left a mark (a line of a record, a lock) still runs.
#include <QByteArray>
#include <QtGlobal>

struct DatosProceso {
    bool existe = false;
    // Its program ended and its parent has not collected it: not running.
    bool zombi = false;
    // Stopped by a signal or a debugger: whatever it holds it keeps.
    bool detenido = false;
    // When it started, in clock ticks since boot; with the number it tells a
    // process from a later one given the same number. 0 when unknown.
    qint64 arranque = 0;
};

// Nothing exists when the system does not list the process (or it cannot be
// read).
DatosProceso LeeProceso(qint64 pid);

// This boot of the system, which no other boot shares; empty when it cannot
// be read.
QByteArray ArranqueSistema();
// Microseconds since this boot began, on the clock the service manager
// stamps its units' changes with (CLOCK_MONOTONIC); -1 when it cannot be
// read.
qint64 MomentoDelArranque();

// Where this process runs: the boot of the system and the set of process
// numbers it sees (a sandbox or a container has a set of its own). A number
// and a start name one process only there. Empty when it cannot be read.
QByteArray AmbitoProcesos();

enum class EstadoProceso { Vive, Terminado, Desconocido };
// The process numbered pid, started at arranque, where ambito (another than
// this process's) says: ended when that was an earlier boot of the system;
// looked up when this process sees every set of numbers (it runs in the
// system's own); else nothing here tells.
EstadoProceso EstadoEnOtroAmbito(const QByteArray& ambito, qint64 pid, qint64 arranque);
