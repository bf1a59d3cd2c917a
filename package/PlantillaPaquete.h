#pragma once
// The template package database "Exportar.mdb", written at build time from
// the statements in package/plantilla/Exportar.sql.
#include <QString>

// Runs the statements (SQLite, ";"-separated) into a new file at ruta,
// replacing it only when the whole file was written. Raises ErrorEjecucion.
void EscribePlantillaPaquete(const QString& sentencias, const QString& ruta);
// Reads the statements from a file, then as above.
void EscribePlantillaPaqueteDesde(const QString& archivoSQL, const QString& ruta);
