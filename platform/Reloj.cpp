/*
 * Serves the date and a millisecond counter from the system, or from fixed values set by tests.
 * Fija sets or releases both together, while Avanza can freeze the counter alone.
 */
#include "platform/Reloj.h"

#include <QElapsedTimer>
#include <QFile>

#include <ctime>

namespace {
QDateTime g_fijo;
qint64 g_msFijos = -1;
// Starts on first use, so the counter's origin is the first call that needs it.
QElapsedTimer& Cronometro()
{
    static QElapsedTimer t = [] { QElapsedTimer e; e.start(); return e; }();
    return t;
}
}

QDateTime Reloj::Ahora()
{
    return g_fijo.isValid() ? g_fijo : QDateTime::currentDateTime();
}

qint64 Reloj::Milisegundos()
{
    return g_msFijos >= 0 ? g_msFijos : Cronometro().elapsed();
}

double Reloj::Timer()
{
    const QTime t = Ahora().time();
    return t.msecsSinceStartOfDay() / 1000.0;
}

void Reloj::Fija(const QDateTime& momento)
{
    g_fijo = momento;
    g_msFijos = momento.isValid() ? 0 : -1;
}

void Reloj::Avanza(qint64 ms)
{
    // A running counter is first frozen at its present reading, so the advance continues from
    // there.
    if (g_msFijos < 0)
        g_msFijos = Cronometro().elapsed();
    g_msFijos += ms;
    if (g_fijo.isValid())
        g_fijo = g_fijo.addMSecs(ms);
}

void Reloj::FijaZonaDelSistema()
{
    if (qEnvironmentVariableIsSet("TZ") || !QFile::exists(QStringLiteral("/etc/localtime")))
        return;
    // The same zone, named: the library then keeps what it read.
    qputenv("TZ", ":/etc/localtime");
    tzset();
}
