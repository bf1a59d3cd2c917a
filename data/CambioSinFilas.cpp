#include "data/CambioSinFilas.h"

#include "data/Motor.h"

CambioSinFilas ExplicaCambioSinFilas(cMotor& motor, bool tablaDelArchivo, const QString& tablaCitada,
                                     const QStringList& columnas, const QVariantList& valores, const QString& donde,
                                     const QVariantList& valoresDonde)
{
    // A skipped change to the values the row holds loses nothing. Both asked
    // at once, so that a row another program deletes in between is told
    // deleted.
    QString escritos = QStringLiteral("1");
    QVariantList v = valoresDonde;
    if (tablaDelArchivo) {
        QStringList iguales;
        // Byte for byte: a collation's equal is not the value written.
        for (const QString& c : columnas)
            iguales << c + QStringLiteral(" is ? collate binary");
        escritos = QStringLiteral("coalesce(sum(%1), 0)").arg(iguales.join(QStringLiteral(" and ")));
        v = valores + v;
    }
    const ResultadoMotor r =
        motor.Consulta(QStringLiteral("select count(*), %3 from %1 where %2").arg(tablaCitada, donde, escritos), v);
    if (r.numFilas == 0 || r.Celda(0, 0).toLongLong() == 0)
        return CambioSinFilas::Borrada;
    if (tablaDelArchivo && r.Celda(0, 1).toLongLong() == 0)
        return CambioSinFilas::Descartado;
    return CambioSinFilas::Guardado;
}

bool EsTablaSQLite(cMotor& motor, const QString& nombre)
{
    const ResultadoMotor r = motor.Consulta(
        QStringLiteral("select type from sqlite_temp_master where name = ? collate nocase union all "
                       "select type from sqlite_master where name = ? collate nocase"),
        {nombre, nombre});
    return r.numFilas > 0 && r.Celda(0, 0).toString() == QLatin1String("table");
}
