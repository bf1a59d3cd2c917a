#include "data/MotivoSQLite.h"

#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <cerrno>
#include <sqlite3.h>

int ErrorSistemaSQLite(sqlite3* db, int rc)
{
    const int sistema = db ? sqlite3_system_errno(db) : 0;
    if (sistema != 0 || !db || ((rc & 0xff) != SQLITE_IOERR && (rc & 0xff) != SQLITE_FULL))
        return sistema;
    // A commit whose log could not be written leaves the engine's record
    // empty; the log's and the file's own last error still hold it.
    for (const int cual : {SQLITE_FCNTL_JOURNAL_POINTER, SQLITE_FCNTL_FILE_POINTER}) {
        sqlite3_file* f = nullptr;
        int numero = 0;
        if (sqlite3_file_control(db, "main", cual, &f) == SQLITE_OK && f && f->pMethods
            && f->pMethods->xFileControl(f, SQLITE_FCNTL_LAST_ERRNO, &numero) == SQLITE_OK && numero != 0)
            return numero;
    }
    return 0;
}

QString MotivoSQLite(sqlite3* db, int rc, const QString& archivo)
{
    const int sistema = ErrorSistemaSQLite(db, rc);
    const auto escribir = [&](int numero) { return MotivoEscritura(archivo, numero); };
    switch (rc & 0xff) {
    case SQLITE_FULL:
        // A write cut short by the disk leaves no system error behind.
        return escribir(sistema == EFBIG ? EFBIG : ENOSPC);
    case SQLITE_IOERR:
        if (sistema == ENOSPC || sistema == EDQUOT || sistema == EFBIG)
            return escribir(sistema);
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return escribir(sistema ? sistema : EACCES);
    case SQLITE_CANTOPEN:
        if (sistema == ENOENT || sistema == ENOTDIR || sistema == EACCES || sistema == EPERM || sistema == EROFS)
            return QStringLiteral("No se puede abrir %1: %2.").arg(archivo, MotivoSistema(sistema));
        break;
    default:
        break;
    }
    if (sistema != 0 && (rc & 0xff) == SQLITE_IOERR)
        return QStringLiteral("Error de lectura o escritura en %1: %2.").arg(archivo, MotivoSistema(sistema));
    const char* texto = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return QString::fromUtf8(texto ? texto : sqlite3_errstr(rc));
}

int NumeroErrorSQLite(sqlite3* db, int rc)
{
    if ((rc & 0xff) == SQLITE_FULL)
        return CodigoError::DiscoLleno;
    const int sistema = ErrorSistemaSQLite(db, rc);
    const int n = sistema ? NumeroErrorArchivo(sistema) : 0;
    return n && n != CodigoError::ErrorAccesoRuta ? n : CodigoError::ErrorEntradaSalida;
}
