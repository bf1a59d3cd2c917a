#pragma once
// Whether another connection has an SQLite database file open.
#include <QString>

// An idle connection in write-ahead mode holds no lock on the database file,
// only a shared lock on one byte of its "-shm" file while it stays open:
// true while one does, of any process, this one included.
bool ConexionesEnMemoriaCompartida(const QString& ruta);
