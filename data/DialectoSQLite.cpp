#include "data/DialectoSQLite.h"

// Placeholder until the SQLite stage lands.
QString TraduceParaSQLite(const QString& sqlAccess) { return sqlAccess; }
void RegistraFuncionesAccess(sqlite3*) {}
