// The program's collation ("NOCASEU"), LIKE and Access functions for any
// SQLite program, so its database files can be queried outside it.
#include "data/DialectoSQLite.h"

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int sqlite3_extension_init(sqlite3* db, char** error,
                                                                             const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    try {
        RegistraFuncionesAccess(db);
    } catch (...) {
        if (error)
            *error = sqlite3_mprintf("no se pudieron registrar las funciones de Velmora");
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}
