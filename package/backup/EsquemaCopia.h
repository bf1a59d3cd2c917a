#pragma once
// A backup's database as the program can use it: every table and column its
// schema version needs, and nothing that runs on its own. Both are settled
// before the live file is replaced.
#include <QString>
#include <QStringList>

// The tables and columns the schema of that version ("2.5.0") has and the
// SQLite file lacks, as "Tabla" or "Tabla.Columna"; a view or a virtual
// table in a table's place counts as missing. Raises ErrorEjecucion when the
// file cannot be read.
QStringList FaltasEsquema(const QString& ruta, const QString& version);

// Drops every trigger and view, every virtual table and every index of the
// program's tables that its schema does not have. Raises ErrorEjecucion.
void QuitaObjetosAjenos(const QString& ruta);
