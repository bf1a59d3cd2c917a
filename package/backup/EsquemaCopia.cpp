/*
 * Checks a backup's SQLite file against the program's schema and strips it of foreign objects.
 * Both entry points open the file through Abre into a Conexion, which closes it on the way out,
 * and read sqlite_schema through Filas. FaltasEsquema only reads and returns what is lacking;
 * QuitaObjetosAjenos lists its drops first and then runs them in one transaction. A failed open,
 * query or drop ends in Falla, which raises with the path and SQLite's message.
 */
#include "package/backup/EsquemaCopia.h"

#include "data/DialectoSQLite.h"
#include "data/Esquema.h"
#include "data/EsquemaSQLite.h"
#include "runtime/ErrorEjecucion.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <sqlite3.h>

namespace {
const QString kOrigen = QStringLiteral("CopiaSeguridad");

// SQLite usually hands back a handle even when opening fails, so it is closed then too; closing a
// null one does nothing.
struct Conexion {
    sqlite3* db = nullptr;
    ~Conexion() { sqlite3_close_v2(db); }
};

// Copies the message before unwinding closes the connection that holds it.
[[noreturn]] void Falla(sqlite3* db, const QString& ruta)
{
    LanzaError(CodigoError::ErrorEntradaSalida,
               ruta + QStringLiteral(": ") + (db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("sin memoria")),
               kOrigen);
}

// The file comes from outside: nothing of its schema may run here.
void Abre(Conexion& c, const QString& ruta, int modo)
{
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &c.db, modo, nullptr) != SQLITE_OK)
        Falla(c.db, ruta);
    // Set before the first query is prepared, since that is what loads the file's schema.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(c.db, 10000);
    RegistraFuncionesAccess(c.db);
}

QString Texto(sqlite3_stmt* st, int i)
{
    // A NULL column becomes an empty string, which is how an index without a statement is told
    // apart later.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
}

// The rows of a query of text columns, with one text bound to its parameter.
QList<QStringList> Filas(sqlite3* db, const QString& ruta, const char* sql, const QString& parametro = {})
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        Falla(db, ruta);
    // SQLITE_STATIC keeps only the pointer, so p has to live until the last step.
    const QByteArray p = parametro.toUtf8();
    if (sqlite3_bind_parameter_count(st) > 0)
        sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_STATIC);
    QList<QStringList> filas;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList f;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            f << Texto(st, i);
        filas << f;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        Falla(db, ruta);
    return filas;
}

// Only the first two parts count: "2.5.0" gives 2 and 5. A lone "2" is refused, as the absent
// second part reads as empty text and does not convert.
VersionEsquema Version(const QString& version)
{
    const QStringList partes = version.split(u'.');
    bool ok1 = false, ok2 = false;
    const VersionEsquema v{partes.value(0).toInt(&ok1), partes.value(1).toInt(&ok2)};
    if (!ok1 || !ok2)
        LanzaError(CodigoError::FormatoNoValido, QStringLiteral("Versión incorrecta: ") + version, kOrigen);
    return v;
}

bool EsVirtual(const QString& sql)
{
    return sql.simplified().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
}

QStringList Faltas(sqlite3* db, const QString& ruta, const QString& version)
{
    const VersionEsquema v = Version(version);
    // Real tables only: a view or a virtual table under a table's name is
    // not the table the program writes to.
    QSet<QString> tablas;
    for (const QStringList& f : Filas(db, ruta, "select name, sql from sqlite_schema where type = 'table'"))
        if (!EsVirtual(f.value(1)))
            tablas.insert(f.value(0).toLower());
    QStringList faltas;
    for (const TablaEsquema& t : EsquemaActual().tablas) {
        // What came after the backup's version is not expected in it: for "2.5.0", a table dating
        // from 2.6 is skipped.
        if (t.desde > v)
            continue;
        // A missing table is reported once, without its columns. Names are compared in lower case,
        // as SQLite ignores case in them.
        if (!tablas.contains(t.nombre.toLower())) {
            faltas << t.nombre;
            continue;
        }
        QSet<QString> columnas;
        for (const QStringList& f : Filas(db, ruta, "select name from pragma_table_info(?1)", t.nombre))
            columnas.insert(f.value(0).toLower());
        for (const ColumnaEsquema& c : t.columnas)
            if (c.desde <= v && !columnas.contains(c.nombre.toLower()))
                faltas << t.nombre + u'.' + c.nombre;
    }
    return faltas;
}

// Doubles inner quotes, a"b becoming "a""b", so that a name from the file cannot end the quoted
// part and add SQL.
QString Identificador(const QString& nombre)
{
    return u'"' + QString(nombre).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

void Ejecuta(sqlite3* db, const QString& ruta, const QString& sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Falla(db, ruta);
}
} // namespace

QStringList FaltasEsquema(const QString& ruta, const QString& version)
{
    Conexion c;
    Abre(c, ruta, SQLITE_OPEN_READONLY);
    return Faltas(c.db, ruta, version);
}

void QuitaObjetosAjenos(const QString& ruta)
{
    Conexion c;
    Abre(c, ruta, SQLITE_OPEN_READWRITE);
    // The indexes the program's tables may carry.
    QSet<QString> indices;
    for (const TablaEsquema& t : EsquemaActual().tablas)
        for (const IndiceEsquema& i : t.indices)
            indices.insert(NombreIndiceSQLite(t, i).toLower());
    // Collected in full before the first drop, so that sqlite_schema is not read while it changes.
    QStringList borrar;
    for (const QStringList& f : Filas(c.db, ruta, "select type, name, tbl_name, sql from sqlite_schema")) {
        const QString& tipo = f.value(0);
        const QString& nombre = f.value(1);
        if (tipo == QLatin1String("trigger") || tipo == QLatin1String("view"))
            borrar << QStringLiteral("drop %1 %2").arg(tipo, Identificador(nombre));
        else if (tipo == QLatin1String("table") && EsVirtual(f.value(3)))
            borrar << QStringLiteral("drop table %1").arg(Identificador(nombre));
        // An index of its own on a program's table could refuse the
        // program's rows or run code; SQLite's own ones have no statement.
        else if (tipo == QLatin1String("index") && !f.value(3).isEmpty() && EsquemaActual().Tabla(f.value(2))
                 && !indices.contains(nombre.toLower()))
            borrar << QStringLiteral("drop index %1").arg(Identificador(nombre));
    }
    if (borrar.isEmpty())
        return;
    Ejecuta(c.db, ruta, QStringLiteral("begin immediate"));
    try {
        for (const QString& s : borrar)
            Ejecuta(c.db, ruta, s);
        Ejecuta(c.db, ruta, QStringLiteral("commit"));
    } catch (...) {
        // Its result is ignored, so the caller gets the error that stopped the drops.
        sqlite3_exec(c.db, "rollback", nullptr, nullptr, nullptr);
        throw;
    }
}
