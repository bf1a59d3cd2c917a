#pragma once
// Why SQLite failed, in words a teacher can act on: a full disk, a missing
// folder or a denied permission named in Spanish with the folder it
// concerns, rather than the engine's English text.
#include <QString>

struct sqlite3;

// The system's error (errno, or as ErrorDeEscritura keeps it) behind the
// result code rc of the last call on db; 0 when none is known. A write of
// the engine's that failed is said as it failed.
int ErrorSistemaSQLite(sqlite3* db, int rc);
// Forgets the engine's failed writes this thread has not been told of:
// before a statement, so that an earlier one's is never taken for its own.
void OlvidaFallosEscritura();
// The reason for the result code rc of the last call on db, which was
// writing or reading archivo: "No se puede escribir en la carpeta X: el disco
// está lleno." for a full disk; the engine's own text for what is no fault
// of the system (a damaged file, a busy database).
QString MotivoSQLite(sqlite3* db, int rc, const QString& archivo);
// The runtime error number for it: 61 for a full disk, the system's own
// for a missing folder or a denied permission, else 57.
int NumeroErrorSQLite(sqlite3* db, int rc);
