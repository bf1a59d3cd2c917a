#include "package/PlantillaPaquete.h"

#include "data/DialectoSQLite.h"
#include "runtime/ErrorEjecucion.h"

#include <QFile>

#include <sqlite3.h>

namespace {
const QString kOrigen = QStringLiteral("EscribePlantillaPaquete");
}

void EscribePlantillaPaquete(const QString& sentencias, const QString& ruta)
{
    const QString temporal = ruta + QStringLiteral(".nuevo");
    QFile::remove(temporal);
    sqlite3* db = nullptr;
    QString fallo;
    if (sqlite3_open_v2(QFile::encodeName(temporal).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr)
        != SQLITE_OK) {
        fallo = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sin memoria");
    } else {
        // The collation the text columns name must exist while they are made.
        RegistraFuncionesAccess(db);
        const QByteArray sql = "BEGIN;\n" + sentencias.toUtf8() + "\n;COMMIT;";
        char* err = nullptr;
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            fallo = err ? QString::fromUtf8(err) : QStringLiteral("error");
            sqlite3_free(err);
        }
    }
    sqlite3_close(db);
    if (!fallo.isEmpty()) {
        QFile::remove(temporal);
        LanzaError(CodigoError::ErrorEntradaSalida, fallo, kOrigen);
    }
    QFile::remove(ruta);
    if (!QFile::rename(temporal, ruta)) {
        QFile::remove(temporal);
        LanzaError(CodigoError::ErrorAccesoRuta, {}, kOrigen);
    }
}

void EscribePlantillaPaqueteDesde(const QString& archivoSQL, const QString& ruta)
{
    QFile f(archivoSQL);
    if (!f.open(QIODevice::ReadOnly))
        LanzaError(CodigoError::ArchivoNoEncontrado, archivoSQL, kOrigen);
    EscribePlantillaPaquete(QString::fromUtf8(f.readAll()), ruta);
}
