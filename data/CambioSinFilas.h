#pragma once
// What an update whose count of changed rows is none did: a server may count
// only the rows whose values changed, the embedded engine counts every row it
// matched whatever the values, a trigger's IGNORE none, a view's INSTEAD OF
// trigger none for a change it made.
#include <QString>
#include <QStringList>
#include <QVariantList>

class cMotor;

enum class CambioSinFilas {
    Guardado, // the row holds the values written
    Borrada, // no row matches any more
    Descartado, // a table of the file kept its row as it was
};

// The update wrote columnas (quoted) = valores to the rows of tablaCitada
// where donde (with valoresDonde); tablaDelArchivo: a table of the embedded
// engine's file, which alone tells a skipped change (EsTablaSQLite).
CambioSinFilas ExplicaCambioSinFilas(cMotor& motor, bool tablaDelArchivo, const QString& tablaCitada,
                                     const QStringList& columnas, const QVariantList& valores, const QString& donde,
                                     const QVariantList& valoresDonde);

// Whether nombre is a table of the embedded engine's file, not a view (a
// temporary object hides one of the same name in the file).
bool EsTablaSQLite(cMotor& motor, const QString& nombre);
