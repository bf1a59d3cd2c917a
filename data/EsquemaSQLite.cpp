/*
 * Turns the schema description into SQLite statements and writes the template database from them.
 * EscribePlantillaSQLite takes the table and index statements from SentenciasSQLite, runs them
 * through a Conexion, inserts the starting rows in the same transaction and then moves the
 * finished file into place. TipoSQLite and TipoDeSQLite are two halves of one mapping, so a type
 * added to one needs its counterpart in the other. Failures in SQLite, in the type mapping and in
 * the final move are raised through LanzaError.
 */
#include "data/EsquemaSQLite.h"

#include "data/DialectoSQLite.h"

#include "runtime/ErrorEjecucion.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

using namespace TipoEsquema;

const QString kOrigen = QStringLiteral("EscribePlantillaSQLite");

// Quotes an identifier and doubles any quote inside it, so a"b becomes "a""b". Names such as Index
// and Key are SQLite keywords and would break a statement if left bare.
QString Nombre(const QString& n)
{
    return u'"' + QString(n).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// Owns one SQLite handle for its whole life. Copying is deleted because two copies would close the
// same handle twice.
class Conexion {
public:
    explicit Conexion(const QString& ruta)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open still hands out a handle; no destructor runs for
            // a constructor that throws.
            const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("sin memoria");
            // The message is copied into msg first, because the text sqlite3_errmsg returns
            // belongs to the handle. Closing a null handle does nothing.
            sqlite3_close(db_);
            db_ = nullptr;
            LanzaError(CodigoError::ErrorAccesoRuta, msg, kOrigen);
        }
        // The same collation and functions every connection gets, so an index
        // built here orders as the program will read it.
        RegistraFuncionesAccess(db_);
    }
    ~Conexion() { sqlite3_close(db_); }
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    void Ejecuta(const QString& sql)
    {
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            Falla(CodigoError::ErrorEntradaSalida);
    }

    void Inserta(const FilaEsquema& fila)
    {
        QStringList columnas, marcas;
        for (const auto& par : fila.valores) {
            columnas.append(Nombre(par.first));
            marcas.append(QStringLiteral("?"));
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(Nombre(fila.tabla), columnas.join(u", "), marcas.join(u", "));
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            Falla(CodigoError::ErrorEntradaSalida);
        // SQLite numbers parameters from 1, so i goes up before each bind. The loop must walk
        // fila.valores in the same order as the one above that listed the columns.
        int i = 0;
        for (const auto& [columna, v] : fila.valores) {
            ++i;
            if (v.isNull()) {
                // An empty text stays a text, not a Null.
                if (v.typeId() == QMetaType::QString)
                    sqlite3_bind_text(st, i, "", 0, SQLITE_STATIC);
                else
                    sqlite3_bind_null(st, i);
            } else if (v.typeId() == QMetaType::Bool) {
                sqlite3_bind_int(st, i, v.toBool() ? -1 : 0); // yes/no columns hold -1 and 0
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(st, i, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                sqlite3_bind_double(st, i, v.toDouble());
            } else if (v.typeId() == QMetaType::QDateTime) {
                const QByteArray t = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since t is destroyed at the end of
                // this block, before sqlite3_step runs.
                sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            } else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        const int rc = sqlite3_step(st);
        // Finalized before the check so that the statement is released on failure too.
        // sqlite3_finalize reports the failed step's error again, so Falla still finds its
        // message.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            Falla(CodigoError::ErrorEntradaSalida);
    }

    // Reads the last error of the connection, so it must come before any other call on db_ that
    // could replace that error.
    [[noreturn]] void Falla(int numero)
    {
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("sin memoria");
        LanzaError(numero, msg, kOrigen);
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace

QString TipoSQLite(const ColumnaEsquema& c)
{
    switch (c.tipo) {
    case Boolean: return QStringLiteral("BOOLEAN");
    case Byte: return QStringLiteral("TINYINT");
    case Integer: return QStringLiteral("SMALLINT");
    case Long: return QStringLiteral("INTEGER");
    case Currency: return QStringLiteral("CURRENCY");
    case Single: return QStringLiteral("FLOAT");
    case Double: return QStringLiteral("DOUBLE");
    case Date: return QStringLiteral("DATETIME");
    case Binary: return QStringLiteral("BLOB");
    // A size of zero or less is declared as 255, so such a column reads back through TipoDeSQLite
    // with size 255, not 0.
    case Text: return QStringLiteral("VARCHAR(%1)").arg(c.tamaño > 0 ? c.tamaño : 255);
    case Memo: return QStringLiteral("LONGTEXT");
    case Float: return QStringLiteral("REAL");
    case Time: return QStringLiteral("TIME");
    }
    LanzaError(CodigoError::LlamadaNoValida, QStringLiteral("Tipo de campo no admitido: %1").arg(c.tipo), kOrigen);
}

// Ignores case and outer spaces. The size is set to 0 before matching, so a caller gets a defined
// value for types without a size and for unknown ones: "varchar( 9 )" gives Text and 9, "BLOB"
// gives Binary and 0.
int TipoDeSQLite(const QString& declarado, int* tamaño)
{
    static const QRegularExpression texto(QStringLiteral("^VARCHAR\\s*\\(\\s*(\\d+)\\s*\\)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString d = declarado.trimmed().toUpper();
    if (tamaño)
        *tamaño = 0;
    if (const auto m = texto.match(d); m.hasMatch()) {
        if (tamaño)
            *tamaño = m.captured(1).toInt();
        return Text;
    }
    static const std::pair<const char*, int> tipos[] = {
        {"BOOLEAN", Boolean}, {"TINYINT", Byte}, {"SMALLINT", Integer}, {"INTEGER", Long},
        {"CURRENCY", Currency}, {"FLOAT", Single}, {"DOUBLE", Double}, {"DATETIME", Date},
        {"BLOB", Binary}, {"LONGTEXT", Memo}, {"REAL", Float}, {"TIME", Time}};
    for (const auto& [n, t] : tipos)
        if (d == QLatin1String(n))
            return t;
    return 0;
}

QString NombreIndiceSQLite(const TablaEsquema& tabla, const IndiceEsquema& indice)
{
    // The index TestNumPreg exists in two tables and becomes PregTest_TestNumPreg and
    // Respuestas_TestNumPreg, which can live in one database.
    return tabla.nombre + u'_' + indice.nombre;
}

QStringList SentenciasSQLite(const EsquemaBD& esquema)
{
    QStringList sentencias, indices;
    for (const TablaEsquema& t : esquema.tablas) {
        const QString clave = t.Clave();
        QStringList definiciones;
        for (const ColumnaEsquema& c : t.columnas) {
            QString d = Nombre(c.nombre) + u' ';
            // SQLite makes a column the table's own row number only when its type is exactly
            // INTEGER, and accepts AUTOINCREMENT only there. AUTOINCREMENT also keeps deleted keys
            // from being given out again.
            if (c.nombre.compare(clave, Qt::CaseInsensitive) == 0 && c.tipo == Long) {
                d += QStringLiteral("INTEGER PRIMARY KEY");
                if (c.autoincremento)
                    d += QStringLiteral(" AUTOINCREMENT");
            } else {
                d += TipoSQLite(c);
                if (c.tipo == Text || c.tipo == Memo)
                    d += QStringLiteral(" COLLATE ") + QLatin1String(kColacionTexto);
            }
            definiciones.append(d);
        }
        for (const IndiceEsquema& i : t.indices) {
            QStringList campos;
            for (const QString& campo : i.campos)
                campos.append(Nombre(campo));
            // This repeats the test made for the columns above and must stay in step with it:
            // SQLite rejects a table that declares its primary key twice.
            if (i.primario && i.campos.size() == 1 && i.campos.first().compare(clave, Qt::CaseInsensitive) == 0
                && t.Columna(clave) && t.Columna(clave)->tipo == Long)
                continue; // the key column carries it
            if (i.primario)
                definiciones.append(QStringLiteral("PRIMARY KEY (%1)").arg(campos.join(u", ")));
            else
                indices.append(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                   .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(),
                                        Nombre(NombreIndiceSQLite(t, i)), Nombre(t.nombre), campos.join(u", ")));
        }
        sentencias.append(QStringLiteral("CREATE TABLE %1 (%2)").arg(Nombre(t.nombre), definiciones.join(u", ")));
    }
    // Indexes go last, so every table they name already exists when the list is run in order.
    return sentencias + indices;
}

void EscribePlantillaSQLite(const QString& ruta, const QString& contraseñaAdministrador)
{
    const EsquemaBD& esquema = EsquemaPlantilla();
    // Built aside and moved into place, so that a failure leaves no half file.
    const QString temporal = ruta + QStringLiteral(".nuevo");
    // A file left by an interrupted run would already hold tables, and CREATE TABLE would fail on
    // them.
    QFile::remove(temporal);
    try {
        // The connection lives inside the try block, so the file is closed before it is renamed
        // below or removed in the handler. An open file cannot be moved or deleted on every
        // platform.
        Conexion c(temporal);
        // One transaction covers tables and rows, which saves a write to disk for each statement.
        c.Ejecuta(QStringLiteral("BEGIN"));
        for (const QString& s : SentenciasSQLite(esquema))
            c.Ejecuta(s);
        // Each row is taken by value, because the password is replaced in it and the shared
        // template description must stay as it is.
        for (FilaEsquema fila : esquema.filas) {
            if (fila.tabla == QLatin1String("Usuarios"))
                for (auto& [columna, valor] : fila.valores)
                    if (columna == QLatin1String("Passwd"))
                        valor = contraseñaAdministrador;
            c.Inserta(fila);
        }
        c.Ejecuta(QStringLiteral("COMMIT"));
    } catch (...) {
        QFile::remove(temporal);
        throw;
    }
    // QFile::rename refuses to overwrite, so the previous file has to go first. By now the new one
    // is complete and closed.
    QFile::remove(ruta);
    if (!QFile::rename(temporal, ruta)) {
        QFile::remove(temporal);
        LanzaError(CodigoError::ErrorAccesoRuta, {}, kOrigen);
    }
}
