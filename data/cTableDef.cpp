/*
 * Builds SQL for creating and altering tables on SQLite, MySQL, SQL Server and the remaining back
 * ends. InitNew or Init must come first, since they set the state, database and parser that later
 * calls rely on. For a new table the calls only fill the collections, which InstruccionesCreaTabla
 * turns into statements. For an existing one, column changes are both sent and mirrored in Fields,
 * while index changes are sent and leave Indexes alone. SQLite statements go straight to the
 * connection, the others through cDatabase::Execute.
 */
#include "data/cTableDef.h"
#include "data/EsquemaSQLite.h"
#include "data/OrigenDatos.h"
#include "data/cDatabase.h"
#include "runtime/ErrorEjecucion.h"

template <class T>
std::shared_ptr<T> cColeccion<T>::Item(const QString& clave) const
{
    // A linear search keeps the order of addition; an unknown key gives null, which Add relies on
    // as its test for duplicates.
    for (const auto& [k, v] : items_)
        if (k.compare(clave, Qt::CaseInsensitive) == 0) return v;
    return nullptr;
}

template <class T>
void cColeccion<T>::Add(const QString& clave, std::shared_ptr<T> item)
{
    if (Item(clave))
        throw ErrorEjecucion(457, QStringLiteral("Esta clave ya está asociada a un elemento de esta colección."),
                             QStringLiteral("cTableDef"));
    items_.emplace_back(clave, std::move(item));
}

template <class T>
void cColeccion<T>::Remove(const QString& clave)
{
    for (auto it = items_.begin(); it != items_.end(); ++it)
        if (it->first.compare(clave, Qt::CaseInsensitive) == 0) {
            // Erasing invalidates the iterator, so the loop must end here.
            items_.erase(it);
            return;
        }
    LanzaError(CodigoError::LlamadaNoValida);
}

// The keyed Item, Add and Remove are defined in this source file, so an element type without a
// line here would not link when they are used.
template class cColeccion<cField>;
template class cColeccion<cIndex>;

namespace {

// Only the opening bracket is tested: Nombre becomes [Nombre], while [Nombre] is returned as it
// is.
QString EntreCorchetes(const QString& nombre)
{
    return nombre.startsWith(QLatin1Char('[')) ? nombre : QLatin1Char('[') + nombre + QLatin1Char(']');
}

QString SinCorchetes(QString s) { return s.remove(QLatin1Char('[')).remove(QLatin1Char(']')).trimmed(); }

} // namespace

QString DefinicionColumnaSQLite(const cField& campo)
{
    QString def = EntreCorchetes(campo.TrueName());
    // SQLite accepts AUTOINCREMENT only in this form, which also makes the column the primary key;
    // InstruccionesCreaTabla must therefore not declare a second one.
    if (campo.sType == 4 && campo.AutoIncrement) return def + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    switch (campo.sType) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 12: case 21: case 22:
        break;
    default:
        LanzaError(CodigoError::LlamadaNoValida);
    }
    // The type names the schema writer uses, so both read back alike.
    ColumnaEsquema c;
    c.tipo = campo.sType;
    c.tamaño = campo.Size;
    def += QLatin1Char(' ') + TipoSQLite(c);
    // SQLite then uses this collation by default when it compares, sorts or indexes the column.
    if (campo.sType == 10 || campo.sType == 12) def += QStringLiteral(" COLLATE ") + QLatin1String(kColacionTexto);
    return def;
}

// Index names are per table in the source dialect but per file in SQLite.
QString NombreIndiceSQLite(const QString& tabla, const QString& indice)
{
    // Brackets are taken off both parts before joining, so [Notas] and Nombre give [Notas_Nombre].
    // AddIndex, RemoveIndex and table creation must all build the name here, or a drop would miss
    // its index.
    return QLatin1Char('[') + SinCorchetes(tabla) + QLatin1Char('_') + SinCorchetes(indice) + QLatin1Char(']');
}

QStringList InstruccionesCreaTabla(const cTableDef& tabla, bool sqlite)
{
    const cParser& p = tabla.Parser();
    QStringList defs, indices;
    if (sqlite) {
        // Columns are walked before indexes because the index loop needs to know whether one of
        // them already holds the primary key.
        QString autoCol;
        bool conPrimaria = false;
        for (const auto& [clave, f] : tabla.Fields) {
            defs << DefinicionColumnaSQLite(*f);
            if (f->sType == 4 && f->AutoIncrement) {
                autoCol = SinCorchetes(f->TrueName());
                conPrimaria = true;
            }
        }
        for (const auto& [clave, i] : tabla.Indexes) {
            // A primary index on just the autoincrement column adds nothing to INTEGER PRIMARY
            // KEY, so it is dropped.
            if (i->Primary && SinCorchetes(i->Fields).compare(autoCol, Qt::CaseInsensitive) == 0) continue;
            // SQLite allows one primary key per table. The first primary index takes it if still
            // free; a later one falls through to a unique index. With an autoincrement Id in
            // Notas, a primary index PK on Nombre becomes "create unique index [Notas_PK]".
            if (i->Primary && !conPrimaria) {
                defs << QStringLiteral("primary key (") + p.ParseFieldList(i->Fields) + QLatin1Char(')');
                conPrimaria = true;
                continue;
            }
            // The word unique brings its own trailing space, hence no gap after %1. Passing all
            // four texts in one arg call keeps a % inside a name from being taken as a
            // placeholder.
            indices << QStringLiteral("create %1index %2 on %3 (%4);")
                           .arg(i->Primary ? QStringLiteral("unique ") : QString(), NombreIndiceSQLite(tabla.Name, i->Name),
                                tabla.Name, p.ParseFieldList(i->Fields));
        }
    } else {
        for (const auto& [clave, f] : tabla.Fields) defs << p.BuildFieldDef(*f);
        const int kind = p.DatasourceType;
        for (const auto& [clave, i] : tabla.Indexes) {
            // MySQL takes indexes inside the create table itself. SQL Server gets its primary key
            // as a constraint added afterwards, and the rest use create index, with the primary
            // one marked by "with primary".
            if (kind == OrigenDatos::MySQL) defs << p.BuildIndexDef(*i);
            else if (kind == OrigenDatos::SQLServer && i->Primary)
                indices << QStringLiteral("alter table %1 add constraint %2 primary key (%3);")
                               .arg(tabla.Name, i->Name, p.ParseFieldList(i->Fields));
            else
                indices << QStringLiteral("create index ") + i->Name + QStringLiteral(" on ") + tabla.Name
                               + QStringLiteral(" (") + p.ParseFieldList(i->Fields) + QLatin1Char(')')
                               + (i->Primary && kind != OrigenDatos::SQLServer ? QStringLiteral(" with primary") : QString()) + QLatin1Char(';');
        }
    }
    // The table comes first in the list because the index statements refer to it; run them in this
    // order.
    return QStringList{QStringLiteral("create table ") + tabla.Name + QStringLiteral(" (") + defs.join(QStringLiteral(", "))
                       + QStringLiteral(");")}
           + indices;
}

// Sends nothing. Database must not be null and must outlive this object, which keeps the bare
// pointer but its own copy of the parser.
void cTableDef::InitNew(cDatabase* Database)
{
    estado_ = 1;
    db_ = Database;
    parser_ = Database->Parser();
}

void cTableDef::Init(cDatabase* Database, cMotor*, const QString& nombre, const QString& IndexField)
{
    estado_ = 2;
    db_ = Database;
    parser_ = Database->Parser();
    Name = nombre;
    // Emptied first, so that a second Init does not meet its own columns as duplicate keys.
    // Indexes stays empty, as only columns are read back.
    Fields = {};
    Indexes = {};
    for (const ColumnaMotor& c : Database->ColumnasTabla(nombre)) {
        auto f = std::make_shared<cField>();
        f->IndexField = IndexField;
        f->SetName(c.nombre);
        f->Size = c.tamaño;
        f->sType = c.tipo;
        Fields.Add(c.nombre, std::move(f));
    }
}

void cTableDef::AddField(const QString& nombre, int sType, int Size, bool AutoIncrement)
{
    auto f = std::make_shared<cField>();
    f->IndexField = parser_.IndexField;
    f->SetName(parser_.ParseSQL(nombre, true));
    f->sType = sType;
    f->Size = Size;
    f->AutoIncrement = AutoIncrement;
    // Added before any SQL is sent, so a name already present raises error 457 and leaves the
    // database untouched. The key is the name as given, not the parsed one.
    Fields.Add(nombre, f);
    if (estado_ != 2) return;
    cMotor* m = db_->GetConnection();
    if (m && m->EsSQLite()) {
        // Built first, so a type that SQLite cannot take raises before OlvidaColumnas and before
        // the statement.
        const QString def = DefinicionColumnaSQLite(*f);
        db_->OlvidaColumnas();
        m->Ejecuta(QStringLiteral("alter table ") + Name + QStringLiteral(" add column ") + def + QLatin1Char(';'));
    } else {
        db_->Execute(QStringLiteral("alter table ") + Name + QStringLiteral(" add column ") + parser_.BuildFieldDef(*f));
    }
}

void cTableDef::AddIndex(const QString& nombre, const QString& campos, bool Primary)
{
    auto i = std::make_shared<cIndex>();
    i->Name = parser_.ParseSQL(nombre, true);
    i->Fields = parser_.ParseSQL(campos, true);
    i->Primary = Primary;
    // Only a table not yet in the database records the index; otherwise the statement alone
    // carries the change.
    if (estado_ != 2) {
        Indexes.Add(nombre, i);
        return;
    }
    cMotor* m = db_->GetConnection();
    const int kind = parser_.DatasourceType;
    if (m && m->EsSQLite()) {
        // SQLite cannot add a primary key to an existing table, so a primary index becomes a
        // unique one.
        m->Ejecuta(QStringLiteral("create %1index %2 on %3 (%4);")
                       .arg(Primary ? QStringLiteral("unique ") : QString(), NombreIndiceSQLite(Name, nombre), Name,
                            parser_.ParseFieldList(campos)));
    } else if (kind == OrigenDatos::MySQL) {
        db_->Execute(QStringLiteral("alter table ") + Name + QStringLiteral(" add ") + parser_.BuildIndexDef(*i));
    } else if (kind == OrigenDatos::SQLServer && Primary) {
        db_->Execute(QStringLiteral("alter table %1 add constraint %2 primary key (%3)")
                         .arg(Name, nombre, parser_.ParseFieldList(campos)));
    } else {
        db_->Execute(QStringLiteral("create index ") + nombre + QStringLiteral(" on ") + Name + QStringLiteral(" (")
                     + parser_.ParseFieldList(campos) + (Primary && kind != OrigenDatos::SQLServer ? QStringLiteral(") with primary;") : QStringLiteral(");")));
    }
}

void cTableDef::RemoveField(const QString& nombre)
{
    if (estado_ == 2) {
        cMotor* m = db_->GetConnection();
        if (m && m->EsSQLite()) {
            db_->OlvidaColumnas();
            m->Ejecuta(QStringLiteral("alter table ") + Name + QStringLiteral(" drop column ") + EntreCorchetes(nombre) + QLatin1Char(';'));
        } else {
            db_->Execute(QStringLiteral("alter table ") + Name + QStringLiteral(" drop column ") + nombre);
        }
    }
    // Comes after the statement, so if that raises, Fields still lists the column.
    Fields.Remove(nombre);
}

void cTableDef::RemoveIndex(const QString& nombre)
{
    if (estado_ != 2) {
        Indexes.Remove(nombre);
        return;
    }
    cMotor* m = db_->GetConnection();
    const int kind = parser_.DatasourceType;
    // The index must be dropped under the composed name that AddIndex gave it, not under the
    // caller's.
    if (m && m->EsSQLite())
        m->Ejecuta(QStringLiteral("drop index ") + NombreIndiceSQLite(Name, nombre) + QLatin1Char(';'));
    else if (kind == OrigenDatos::MySQL)
        db_->Execute(QStringLiteral("alter table ") + Name + QStringLiteral(" drop index ") + parser_.ParseSQL(nombre, true));
    else if (kind == OrigenDatos::SQLServer)
        db_->Execute(QStringLiteral("drop index ") + parser_.ParseSQL(nombre, true) + QStringLiteral(" on ") + Name);
    else
        db_->Execute(QStringLiteral("alter table ") + Name + QStringLiteral(" drop constraint ") + parser_.ParseSQL(nombre, true));
}
