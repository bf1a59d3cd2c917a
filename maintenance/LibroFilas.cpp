#include "maintenance/LibroFilas.h"

#include "data/DialectoSQLite.h"
#include "data/MotivoSQLite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

LibroFilas::Paso LibroFilas::Escritura(sqlite3* db, int rc, const QString& archivo)
{
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW: return Paso::Hecho;
    // What the file read gives when its pages are damaged, or what the rows
    // or the schema read from it break in the new file: the statement is
    // undone whole.
    case SQLITE_ERROR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH:
    case SQLITE_CONSTRAINT:
    case SQLITE_RANGE:
    case SQLITE_FORMAT: return Paso::Daño;
    default: break;
    }
    // A full disk, the system's failure, a folder that may not be written:
    // nothing written after it can be trusted to be there.
    if (motivo_.isEmpty())
        motivo_ = MotivoSQLite(db, rc, archivo);
    if (motivo_.isEmpty())
        motivo_ = QStringLiteral("No se pudo escribir la base de datos recuperada en la carpeta %1.")
                      .arg(QDir::toNativeSeparators(QFileInfo(archivo).absolutePath()));
    return Paso::Fallo;
}

void LibroFilas::Leidas(const QString& tabla, long long n)
{
    cuentas_[tabla].leidas += n;
}

void LibroFilas::Puestas(const QString& tabla, long long n)
{
    cuentas_[tabla].puestas += n;
}

void LibroFilas::Apartadas(const QString& tabla, long long n)
{
    cuentas_[tabla].apartadas += n;
}

void LibroFilas::Dejadas(const QString& tabla, long long n)
{
    cuentas_[tabla].dejadas += n;
}

namespace {
// The rows of a table as the engine counts them; -1 when they cannot be.
long long Filas(sqlite3* db, const QString& tabla)
{
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    const QString sql = QStringLiteral("select count(*) from \"%1\";")
                            .arg(QString(tabla).replace(u'"', QStringLiteral("\"\"")));
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}
} // namespace

bool LibroFilas::Cuadra(const QString& archivo, QString& motivo) const
{
    if (Fallido()) {
        motivo = motivo_;
        return false;
    }
    const QString carpeta = QDir::toNativeSeparators(QFileInfo(archivo).absolutePath());
    auto descuadre = [&](const QString& tabla, long long esperadas, long long halladas) {
        motivo = QStringLiteral("La base de datos recuperada, escrita en la carpeta %1, no guarda todas las filas "
                                "leídas: en la tabla %2 debía haber %3 y hay %4. No se ha cambiado nada.")
                     .arg(carpeta, tabla)
                     .arg(esperadas)
                     .arg(halladas);
        return false;
    };
    QMap<QString, long long> esperadas;
    long long apartadas = 0;
    for (auto i = cuentas_.cbegin(); i != cuentas_.cend(); ++i) {
        const Cuenta& c = i.value();
        if (c.leidas != c.puestas + c.apartadas + c.dejadas) {
            motivo = QStringLiteral("La reparación no pudo dar cuenta de todas las filas de la tabla %1 (leídas %2, "
                                    "guardadas %3, aparte %4, dejadas fuera %5). No se ha cambiado nada.")
                         .arg(i.key())
                         .arg(c.leidas)
                         .arg(c.puestas)
                         .arg(c.apartadas)
                         .arg(c.dejadas);
            return false;
        }
        if (c.puestas != 0)
            esperadas[i.key()] += c.puestas;
        apartadas += c.apartadas;
    }
    if (apartadas > 0 || !tablaApartadas_.isEmpty())
        esperadas[tablaApartadas_] += apartadas;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        motivo = MotivoSQLite(db, sqlite3_errcode(db), archivo);
        sqlite3_close(db);
        return false;
    }
    RegistraFuncionesAccess(db);
    bool bien = true;
    // Every table of the new file: one nothing was placed in holds nothing.
    // A virtual table holds no rows of its own: they are in its tables.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "select name from sqlite_master where type = 'table' and name not like 'sqlite\\_%' "
                           "escape '\\' and rootpage <> 0;",
                           -1, &st, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            esperadas.insert(t, esperadas.value(t));
        }
    } else {
        bien = false;
        motivo = MotivoSQLite(db, sqlite3_errcode(db), archivo);
    }
    sqlite3_finalize(st);
    for (auto i = esperadas.cbegin(); bien && i != esperadas.cend(); ++i)
        if (const long long n = Filas(db, i.key()); n != i.value())
            bien = descuadre(i.key(), i.value(), n);
    sqlite3_close(db);
    return bien;
}
