#include "data/ComprobacionSQLite.h"

#include "data/DialectoSQLite.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <sqlite3.h>

namespace {
std::mutex& CerrojoAntesDeComprobar()
{
    static std::mutex m;
    return m;
}

std::function<void(const QString&)>& AntesDeComprobar()
{
    static std::function<void(const QString&)> f;
    return f;
}
} // namespace

void FijaAntesDeComprobarAparte(std::function<void(const QString& ruta)> f)
{
    std::lock_guard l(CerrojoAntesDeComprobar());
    AntesDeComprobar() = std::move(f);
}

QByteArray UriInmutable(const QString& ruta)
{
    return QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath()).toEncoded() + "?immutable=1";
}

ComprobacionSQLite::ComprobacionSQLite(QString ruta, Nivel nivel, bool inmutable, int esperaMs)
    : ruta_(std::move(ruta)), nivel_(nivel), inmutable_(inmutable), esperaMs_(esperaMs)
{ }

ComprobacionSQLite::~ComprobacionSQLite()
{
    // Before the join, which would otherwise last as long as the check does.
    Interrumpe();
    if (hilo_.joinable())
        hilo_.join();
}

void ComprobacionSQLite::Interrumpe()
{
    std::lock_guard l(m_);
    // Kept for a check that has not published its connection yet: Ejecuta looks at it under the
    // same lock and gives up.
    parada_ = true;
    if (db_)
        sqlite3_interrupt(db_);
}

ResultadoComprobacion ComprobacionSQLite::Ejecuta()
{
    ResultadoComprobacion r;
    sqlite3* db = nullptr;
    const QByteArray nombre = inmutable_ ? UriInmutable(ruta_) : ruta_.toUtf8();
    int rc = sqlite3_open_v2(nombre.constData(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (inmutable_ ? SQLITE_OPEN_URI : 0), nullptr);
    if (rc != SQLITE_OK) {
        // A failed open normally still gives a handle, which holds the message and must be closed;
        // it is null only when memory ran out.
        r.detalle = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        return r;
    }
    {
        std::lock_guard l(m_);
        if (parada_) {
            sqlite3_close(db);
            r.detalle = QStringLiteral("comprobación interrumpida");
            return r;
        }
        db_ = db;
    }
    // The schema's text order and functions: without them the check cannot
    // even be prepared on a real database.
    RegistraFuncionesAccess(db);
    sqlite3_busy_timeout(db, esperaMs_);
    QStringList lineas;
    rc = sqlite3_exec(
        db, nivel_ == Nivel::Rapida ? "pragma quick_check(1);" : "pragma integrity_check;",
        [](void* l, int n, char** valores, char**) {
            if (n > 0 && valores[0])
                static_cast<QStringList*>(l)->append(QString::fromUtf8(valores[0]));
            return 0;
        },
        &lineas, nullptr);
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY. Code
    // and message are read before the close, which ends the handle.
    const int codigo = sqlite3_extended_errcode(db) & 0xff;
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    {
        std::lock_guard l(m_);
        // Cleared before the close, so that Interrumpe cannot reach a closed connection.
        db_ = nullptr;
    }
    sqlite3_close(db);
    // Findings count before the return code: faults already reported prove damage even when the
    // check failed afterwards.
    if (!lineas.isEmpty() && lineas != QStringList{QStringLiteral("ok")}) {
        r.tipo = ResultadoComprobacion::Dañada;
        r.detalle = lineas.join(QLatin1Char('\n'));
    } else if (rc == SQLITE_OK) {
        r.tipo = ResultadoComprobacion::Sana;
    } else if (codigo == SQLITE_BUSY || codigo == SQLITE_LOCKED) {
        r.tipo = ResultadoComprobacion::Ocupada;
        r.detalle = error;
    } else if (rc == SQLITE_INTERRUPT || codigo == SQLITE_INTERRUPT || codigo == SQLITE_CANTOPEN
               || codigo == SQLITE_READONLY || codigo == SQLITE_PERM || codigo == SQLITE_NOMEM
               || codigo == SQLITE_AUTH) {
        // Stopped, or kept from the file: it tells nothing of the file.
        r.detalle = error;
    } else {
        // Any other failure (one that stops the check before it starts too)
        // is no proof of health.
        r.tipo = ResultadoComprobacion::Dañada;
        r.detalle = error;
    }
    return r;
}

void ComprobacionSQLite::EmpiezaAparte()
{
    std::function<void(const QString&)> antes;
    {
        std::lock_guard l(CerrojoAntesDeComprobar());
        // Copied under the lock and run without it, so that a hook that blocks does not hold up
        // FijaAntesDeComprobarAparte.
        antes = AntesDeComprobar();
    }
    hilo_ = std::thread([this, antes = std::move(antes)] {
        if (antes)
            antes(ruta_);
        ResultadoComprobacion r = Ejecuta();
        std::lock_guard l(m_);
        respuesta_ = std::move(r);
        listo_.notify_all();
    });
}

std::optional<ResultadoComprobacion> ComprobacionSQLite::Respuesta()
{
    std::lock_guard l(m_);
    return respuesta_;
}

ResultadoComprobacion ComprobacionSQLite::Espera()
{
    std::unique_lock l(m_);
    // The condition covers an answer that came before the wait and wake-ups without one.
    listo_.wait(l, [this] { return respuesta_.has_value(); });
    return *respuesta_;
}

std::optional<ResultadoComprobacion> ComprobacionSQLite::Espera(int ms)
{
    std::unique_lock l(m_);
    listo_.wait_for(l, std::chrono::milliseconds(ms), [this] { return respuesta_.has_value(); });
    return respuesta_;
}
