#pragma once
// Whether another connection has an SQLite database file open.
#include <QString>

// An idle connection in write-ahead mode holds no lock on the database file,
// only a shared lock on one byte of its "-shm" file while it stays open:
// true while one does, of any process, this one included. The file is never
// opened in this process (closing it would drop its connections' locks).
bool ConexionesEnMemoriaCompartida(const QString& ruta);
