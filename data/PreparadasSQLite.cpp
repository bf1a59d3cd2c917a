/*
 * Compiles SQL text into SQLite statements, keeps them for reuse and describes their result
 * columns. Prepara tries the last statement used, then the table of kept ones, and compiles only
 * when both fail. Column descriptions are filled separately by AlDia, which compares SQLite's
 * re-preparation count with the one noted at the last reading. Declared types are turned into
 * column types by matching substrings, and the results are remembered per thread.
 */
#include "data/PreparadasSQLite.h"

#include <QRegularExpression>
#include <cstring>
#include <sqlite3.h>

int TipoDeDeclaracion(const QString& decl, int& tamaño)
{
    const QString d = decl.toLower();
    tamaño = 0;
    static const QRegularExpression reTam(QStringLiteral(R"(\((\d+)\))"));
    // Only a single number in parentheses counts: "varchar(50)" gives 50, while "decimal(10,2)"
    // leaves the size at 0.
    if (auto m = reTam.match(d); m.hasMatch())
        tamaño = m.captured(1).toInt();
    if (d.isEmpty())
        return TipoColumna::Variante;
    if (d.contains(QLatin1String("bit")) || d.contains(QLatin1String("bool")) || d.contains(QLatin1String("yesno")))
        return TipoColumna::Booleano;
    if (d.contains(QLatin1String("byte")) || d.contains(QLatin1String("tinyint")))
        return TipoColumna::Byte;
    if (d.contains(QLatin1String("smallint")) || d.contains(QLatin1String("short")))
        return TipoColumna::SmallInt;
    if (d.contains(QLatin1String("bigint")))
        return TipoColumna::BigInt;
    // This test must follow those for tinyint, smallint and bigint, whose names also contain
    // "int". "longtext" contains "long", so it is picked out here as Memo.
    if (d.contains(QLatin1String("int")) || d.contains(QLatin1String("long")) || d.contains(QLatin1String("counter")))
        return d.contains(QLatin1String("longtext")) ? TipoColumna::Memo : TipoColumna::Entero;
    if (d.contains(QLatin1String("currency")) || d.contains(QLatin1String("money"))
        || d.contains(QLatin1String("decimal")))
        return TipoColumna::Moneda;
    if (d.contains(QLatin1String("single")) || d.contains(QLatin1String("real")) || d.contains(QLatin1String("float")))
        return TipoColumna::Single;
    if (d.contains(QLatin1String("double")))
        return TipoColumna::Double;
    if (d.contains(QLatin1String("date")) || d.contains(QLatin1String("time")))
        return TipoColumna::Fecha;
    if (d.contains(QLatin1String("blob")) || d.contains(QLatin1String("binary")))
        return TipoColumna::Binario;
    // Without a size "text" is Memo; "text(50)" falls through to Texto.
    if (d.contains(QLatin1String("memo")) || d.contains(QLatin1String("longtext"))
        || (tamaño == 0 && d.contains(QLatin1String("text"))))
        return TipoColumna::Memo;
    return TipoColumna::Texto;
}

namespace {

// A schema declares a handful of types: each is read once.
int TipoDeclarado(const char* decl, int& tamaño)
{
    struct Tipo {
        int tipo, tamaño;
    };
    thread_local QHash<QByteArray, Tipo> leidos;
    // The key borrows SQLite's characters for the lookup without copying them. A null declaration,
    // as an expression column has, becomes the empty key and yields Variante.
    const QByteArray clave = QByteArray::fromRawData(decl ? decl : "", decl ? qsizetype(std::strlen(decl)) : 0);
    if (auto it = leidos.constFind(clave); it != leidos.constEnd()) {
        tamaño = it->tamaño;
        return it->tipo;
    }
    Tipo t;
    t.tipo = TipoDeDeclaracion(decl ? QString::fromUtf8(decl) : QString(), t.tamaño);
    // The stored key is a deep copy, since the declaration's memory belongs to the statement and
    // may go before the cache does. Past 256 entries, new declarations are worked out on each
    // call.
    if (leidos.size() < 256)
        leidos.insert(QByteArray(clave.constData(), clave.size()), t);
    tamaño = t.tamaño;
    return t.tipo;
}

} // namespace

PreparadaSQLite::~PreparadaSQLite()
{
    sqlite3_finalize(st);
}

void PreparadaSQLite::AlDia()
{
    // The count starts at 0 and planes at -1, so the first call always reads the columns. The
    // final 0 leaves SQLite's counter unreset.
    if (sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) != planes)
        LeeColumnas();
}

void PreparadaSQLite::LeeColumnas()
{
    planes = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    const int n = sqlite3_column_count(st);
    columnas.assign(size_t(n), ColumnaMotor());
    booleano.assign(size_t(n), false);
    fecha.assign(size_t(n), false);
    for (int i = 0; i < n; ++i) {
        ColumnaMotor& c = columnas[size_t(i)];
        c.nombre = QString::fromUtf8(sqlite3_column_name(st, i));
        // SQLite gives null here for a column that is an expression or subquery, and tabla then
        // stays empty.
        if (const char* t = sqlite3_column_table_name(st, i))
            c.tabla = QString::fromUtf8(t);
        if (const char* o = sqlite3_column_origin_name(st, i))
            c.columnaBase = QString::fromUtf8(o);
        c.tipo = TipoDeclarado(sqlite3_column_decltype(st, i), c.tamaño);
        booleano[size_t(i)] = c.tipo == TipoColumna::Booleano;
        fecha[size_t(i)] = c.tipo == TipoColumna::Fecha;
    }
}

std::shared_ptr<PreparadaSQLite> PreparadasSQLite::Nueva(const QString& sql)
{
    auto s = std::make_shared<PreparadaSQLite>();
    const QByteArray texto = sql.toUtf8();
    // On failure the statement stays null, which sqlite3_finalize accepts when s is destroyed.
    if (sqlite3_prepare_v2(db_, texto.constData(), int(texto.size()), &s->st, nullptr) != SQLITE_OK)
        return nullptr;
    return s;
}

std::shared_ptr<PreparadaSQLite> PreparadasSQLite::Prepara(const QString& sql)
{
    // The same statement text object again (a recordset adding rows).
    if (ultima_ && !ultima_->enUso && sql.constData() == ultimoTexto_.constData() && sql.size() == ultimoTexto_.size())
        return ultima_;
    std::shared_ptr<PreparadaSQLite> s = tabla_.Busca(sql);
    // A statement being stepped cannot be shared, so a nested use gets its own, finalized once its
    // last holder lets go.
    if (s && s->enUso)
        return Nueva(sql);
    if (!s) {
        s = Nueva(sql);
        if (!s)
            return nullptr;
        tabla_.Guarda(sql, s);
    }
    // Holding this copy keeps the text's memory from being reused, so an equal address above does
    // mean the same text.
    ultimoTexto_ = sql;
    ultima_ = s;
    return s;
}

void PreparadasSQLite::Olvida()
{
    // ultima_ shares ownership with the table, so clearing only the table would keep that
    // statement alive.
    ultima_.reset();
    ultimoTexto_.clear();
    tabla_.Vacia();
}
