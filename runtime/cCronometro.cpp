/*
 * Measures elapsed milliseconds as a stored total plus, while running, the distance from a start
 * mark to the clock. Start sets the mark, Pause folds the current lap into the total, and Time
 * adds the two without changing either.
 */
#include "runtime/cCronometro.h"

#include "platform/Reloj.h"
#include "runtime/ErrorEjecucion.h"

#include <limits>

namespace {
// Raises overflow instead of wrapping; 2147483647 ms is a little under 25 days.
std::int32_t A32(qint64 v)
{
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        LanzaError(CodigoError::Desbordamiento);
    return std::int32_t(v);
}
}

cCronometro::cCronometro()
{
    Clear();
}

void cCronometro::Clear()
{
    acumulado_ = 0;
    enMarcha_ = false;
}

std::int32_t cCronometro::Lap() const
{
    if (!enMarcha_)
        return 0;
    return A32(Reloj::Milisegundos() - marca_);
}

void cCronometro::Pause()
{
    if (!enMarcha_)
        return;
    // Lap must be read before enMarcha_ goes false, after which it returns 0.
    acumulado_ = A32(qint64(acumulado_) + Lap());
    enMarcha_ = false;
}

void cCronometro::Reset()
{
    acumulado_ = 0;
    if (enMarcha_)
        marca_ = Reloj::Milisegundos();
}

void cCronometro::Start()
{
    if (enMarcha_)
        return;
    marca_ = Reloj::Milisegundos();
    enMarcha_ = true;
}

std::int32_t cCronometro::Time() const
{
    return enMarcha_ ? A32(qint64(acumulado_) + Lap()) : acumulado_;
}

QString cCronometro::TimeStr() const
{
    // Read once, so every field comes from the same instant. 3723004 gives f = 004, s = 3, m = 2
    // and h = 1.
    const std::int32_t t = Time();
    const QString f = QStringLiteral("%1").arg(t % 1000, 3, 10, QLatin1Char('0'));
    const int s = (t / 1000) % 60;
    const int m = (t / 60000) % 60;
    const int h = (t / 3600000) % 24;
    const int d = t / 3600000 / 24;
    auto dos = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    if (m == 0 && h == 0 && d == 0)
        return QStringLiteral("%1.%2").arg(s).arg(f);
    if (h == 0 && d == 0)
        return QStringLiteral("%1:%2.%3").arg(m).arg(dos(s), f);
    const QString horas = QStringLiteral("%1:%2:%3.%4").arg(h).arg(dos(m), dos(s), f);
    if (d == 0)
        return horas;
    return QStringLiteral("%1d %2").arg(d).arg(horas);
}
