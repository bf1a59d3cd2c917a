#pragma once
// The schema description written for the embedded engine: table and index
// statements, and the template database file a new installation copies.
#include "data/Esquema.h"

#include <QString>
#include <QStringList>

// The declared SQLite type of a column. Each table-definition type keeps a
// name of its own, so that TipoDeSQLite reads it back, with the affinity the
// values need (text columns TEXT, numbers INTEGER or REAL).
QString TipoSQLite(const ColumnaEsquema& columna);
// The table-definition type of a declared SQLite type (size of a Text column
// in *tamaño); 0 for a type this schema does not write.
int TipoDeSQLite(const QString& declarado, int* tamaño = nullptr);

// The collation of every text column: case-insensitive over all of Unicode.
// The data layer registers it on each connection it opens.
inline constexpr const char* kColacionTexto = "NOCASEU";

// "CREATE TABLE" for each table, then "CREATE INDEX" for each index that is
// not the primary key. An autonumber key is INTEGER PRIMARY KEY AUTOINCREMENT.
// Index names are global in SQLite, so each carries its table's name.
QStringList SentenciasSQLite(const EsquemaBD& esquema);
QString NombreIndiceSQLite(const TablaEsquema& tabla, const IndiceEsquema& indice);

// Writes the template database (EsquemaPlantilla: tables and starting rows)
// as a new SQLite file, replacing the file when it exists. The administrator's
// starting password is a parameter so that an installation can choose it.
// Raises ErrorEjecucion when the file cannot be written.
void EscribePlantillaSQLite(const QString& ruta,
                            const QString& contraseñaAdministrador
                            = QString::fromUtf16(kContraseñaAdministradorPredeterminada));
