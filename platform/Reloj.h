#pragma once
// Clock seam: the program reads the time only through here, so a test can
// fix it.
#include <QDateTime>
#include <functional>

namespace Reloj {
QDateTime Ahora();
// Milliseconds from an arbitrary origin that never goes back.
qint64 Milisegundos();
// Seconds since midnight, as the original runtime's Timer.
double Timer();

// Names the system's time zone for the C library when the environment names
// none, so that converting a local time does not read the zone file again
// each time (as it does while TZ is unset). Run once at start.
void FijaZonaDelSistema();

// Tests: fixes the time (an invalid value restores the real clock).
void Fija(const QDateTime& momento);
// Tests: moves the fixed monotonic counter forward.
void Avanza(qint64 ms);
}
