/*
 * Runs plug-in calls against the database that the base function supplies, asking for it anew on
 * each call. Protege wraps the work, turning runtime errors into a false result and a text in
 * error_. A later success clears that text.
 */
#include "exchange/BaseDatosPlugin.h"

#include "data/cDatabase.h"
#include "data/cRecordset.h"
#include "runtime/ErrorEjecucion.h"

BaseDatosPlugin::BaseDatosPlugin(std::function<cDatabase*()> base, QObject* padre)
    : QObject(padre), base_(std::move(base))
{
    setObjectName(QStringLiteral("Database"));
}

namespace {

template <class F> bool Protege(QString& error, F&& f)
{
    try {
        f();
        error.clear();
        return true;
    } catch (const ErrorEjecucion& e) {
        error = e.Texto();
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    return false;
}

cDatabase& Abierta(const std::function<cDatabase*()>& base)
{
    cDatabase* bd = base ? base() : nullptr;
    // Raises, so it must be called inside Protege.
    if (!bd || !bd->IsOpen())
        LanzaError(CodigoError::ObjetoNoEstablecido, QStringLiteral("No hay ninguna base de datos abierta"));
    return *bd;
}

} // namespace

bool BaseDatosPlugin::Execute(const QString& sql)
{
    return Protege(error_, [&] { Abierta(base_).Execute(sql); });
}

QVariantList BaseDatosPlugin::OpenRecordset(const QString& sql)
{
    QVariantList filas;
    const bool hecho = Protege(error_, [&] {
        std::unique_ptr<cRecordset> rs = Abierta(base_).OpenRecordset(sql);
        const QStringList nombres = rs->FieldNames();
        // Reaching MaxFilas ends the loop without an error, so a cut result looks like a complete
        // one.
        while (!rs->Eof() && filas.size() < MaxFilas) {
            QVariantMap fila;
            for (int c = 0; c < nombres.size(); ++c)
                fila.insert(nombres[c], rs->ValorActual(c));
            filas << fila;
            rs->MoveNext();
        }
    });
    // Rows read before a failure are discarded. An empty list may also mean no matches; Error
    // tells the two apart.
    return hecho ? filas : QVariantList();
}

QString BaseDatosPlugin::Cita(const QVariant& valor)
{
    QString texto;
    Protege(error_, [&] { texto = Abierta(base_).Cita(valor); });
    return texto;
}
