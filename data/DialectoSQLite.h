#pragma once
// The last rewrite stage for the embedded engine: a statement already passed
// through cParser (kind 0) becomes one that SQLite runs with the meaning the
// Access engine gave it.
#include <QString>

struct sqlite3;

QString TraduceParaSQLite(const QString& sqlAccess);

// Registers on a connection the Access functions the suite's statements use
// (IIf, Format, Val, Len, Mid, Left, Right, InStr, LCase, UCase, Trim, Now,
// Date, Year, Month, Day, CLng, CInt, Nz…), the case-insensitive Unicode
// collation "NOCASEU" and a case-insensitive LIKE.
void RegistraFuncionesAccess(sqlite3* db);
