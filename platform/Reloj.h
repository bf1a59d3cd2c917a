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

// Tests: fixes the time (an invalid value restores the real clock).
void Fija(const QDateTime& momento);
// Tests: moves the fixed monotonic counter forward.
void Avanza(qint64 ms);
}
