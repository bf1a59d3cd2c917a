/*
 * Finds out whether a database has a usable administrator: the query narrows the users to those
 * who can log in, and the code then judges each one's right.
 */
#include "data/Administradores.h"

#include "data/Motor.h"
#include "data/cDatabase.h"

bool EsVerdadero(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        // Text that is no number converts to 0 and so denies: "-1" grants, "yes" does not.
        return s.toDouble() != 0;
    }
    return v.toDouble() != 0;
}

QString ConsultaAdministradores(const std::function<QString(const QString&)>& nombre, const QString& columnaIndice)
{
    // A null login is dropped too, as comparing null with '' is never true in SQL.
    return QStringLiteral("select %1 from %2 where %3 <> '' and %4 <> 0")
        .arg(nombre(QStringLiteral("Admin")), nombre(QStringLiteral("Usuarios")), nombre(QStringLiteral("Login")),
             nombre(columnaIndice));
}

bool TieneAdministrador(const cDatabase& bd)
{
    cMotor& m = *bd.GetConnection();
    const ResultadoMotor r =
        m.Consulta(ConsultaAdministradores([&](const QString& n) { return m.Nombre(n); }, bd.IndexField()));
    for (size_t i = 0; i < r.numFilas; ++i)
        if (EsVerdadero(r.Celda(i, 0)))
            return true;
    return false;
}
