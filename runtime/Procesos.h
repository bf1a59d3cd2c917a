#pragma once
// A process of this system as the system lists it now, to tell whether a
// program that left a mark (a line of a record, a lock) still runs.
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
