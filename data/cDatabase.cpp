/*
 * Runs one connection over an embedded or ODBC engine and keeps what belongs to it: the
 * transaction flag, cached table columns, translated queries and the recordsets still open.
 * Statements pass through the parser, which applies the options of the data source kind, and then
 * through a translator for the engine's dialect before they are run. Methods that need the engine
 * reach it through one accessor that raises an error when nothing is open. Closing undoes a
 * running transaction, empties the caches and disconnects the recordsets before the engine goes.
 */
#include "data/cDatabase.h"
#include "data/Citas.h"
#include "data/DialectoMySQL.h"
#include "data/DialectoSQLite.h"
#include "data/OrigenDatos.h"
#include "data/cRecordset.h"
#include "data/cTableDef.h"
#include "runtime/ErrorEjecucion.h"

#include <sqlite3.h>

// The parser serves Cita even with nothing open, so its options are filled in from the start.
cDatabase::cDatabase() { SetOptions(0); }

cDatabase::~cDatabase()
{
    // An exception that left a destructor would end the program, so errors on closing are dropped
    // here.
    try { CloseEx(); } catch (...) {}
}

void cDatabase::OpenMDB(const QString& path, bool esperaComprobacion, bool conservaDiario)
{
    CloseEx();
    // Held in a local until the wait is over: if the check raises, motor_ stays empty and IsOpen
    // answers false.
    std::unique_ptr<cMotor> motor = AbreMotorSQLite(path, conservaDiario);
    // Long enough for most files to be answered for at once; a larger one
    // goes on being checked while it is read.
    constexpr int kEsperaAlAbrirMs = 500;
    if (esperaComprobacion)
        motor->EsperaComprobacion(kEsperaAlAbrirMs);
    motor_ = std::move(motor);
}

void cDatabase::OpenDSN(const QString& name, const QString& params)
{
    CloseEx();
    // The engine is given the current DatasourceType, so the kind has to be set before this call.
    motor_ = AbreMotorODBC(QStringLiteral("dsn=") + name + QLatin1Char(';') + params, DatasourceType());
}

void cDatabase::CloseEx()
{
    // The rollback may fail, for instance on a dropped connection; the error is ignored so that
    // the rest of the closing still takes place.
    if (motor_ && enTransaccion_) {
        try { motor_->Deshace(); } catch (...) {}
    }
    enTransaccion_ = false;
    columnas_.clear();
    traducciones_.Vacia();
    // The recordsets were opened with the engine's address, so they are disconnected while it
    // still exists; motor_ is reset last.
    for (cRecordset* rs : abiertos_) rs->Desconecta();
    abiertos_.clear();
    motor_.reset();
}

// abiertos_ does not own its recordsets. One that is destroyed has to be removed first, or CloseEx
// would call Desconecta on a dead object.
void cDatabase::Olvida(cRecordset* rs) { std::erase(abiertos_, rs); }

void cDatabase::CreateMDB(const QString& path)
{
    sqlite3* db = nullptr;
    // The flags create a missing file but do not empty an existing one.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString msg;
    if (rc == SQLITE_OK) {
        char* err = nullptr;
        // WAL mode is stored in the file itself, so later connections find it already set.
        if (sqlite3_exec(db, "pragma journal_mode=wal;", nullptr, nullptr, &err) != SQLITE_OK) {
            msg = QString::fromUtf8(err);
            sqlite3_free(err);
        }
    } else if (db) {
        msg = QString::fromUtf8(sqlite3_errmsg(db));
    }
    // SQLite usually hands back a handle even when opening fails; it gives the message above and
    // must still be closed.
    if (db) sqlite3_close(db);
    if (rc != SQLITE_OK || !msg.isEmpty())
        throw ErrorEjecucion(ErrorDatos::ArchivoNoEncontrado,
                             QStringLiteral("No se puede crear la base de datos «%1»: %2").arg(path, msg),
                             QStringLiteral("cDatabase"));
}

cMotor& cDatabase::Motor() const
{
    // Turns a use while closed into a NoAbierta error instead of a null dereference.
    if (!motor_)
        throw ErrorEjecucion(ErrorDatos::NoAbierta, QStringLiteral("La base de datos no está abierta."),
                             QStringLiteral("cDatabase"));
    return *motor_;
}

QString cDatabase::TextoParaMotor(const QString& sql) const
{
    QString s = parser_.ParseSQL(sql, false).trimmed();
    if (!s.endsWith(QLatin1Char(';'))) s += QLatin1Char(';');
    // The "*" of "delete * from t;" is dropped: the six letters of the keyword, a space and what
    // follows the star give "delete from t;".
    if (s.startsWith(QLatin1String("delete "), Qt::CaseInsensitive)) {
        const QString resto = s.mid(7).trimmed();
        if (resto.startsWith(QLatin1Char('*'))) s = s.left(6) + QLatin1Char(' ') + resto.mid(1).trimmed();
    }
    // An open SQLite engine decides before the kind does. Otherwise MySQL has its own translation,
    // the two Access kinds keep the text as it is, and other kinds get the SQL Server one.
    if (motor_ && motor_->EsSQLite()) s = TraduceParaSQLite(s);
    else if (DatasourceType() == OrigenDatos::MySQL) s = TraduceParaMySQL(s);
    else if (DatasourceType() != OrigenDatos::Access && DatasourceType() != OrigenDatos::AccessODBC)
        s = TraduceParaSQLServer(s);
    return s;
}

void cDatabase::Execute(const QString& sql)
{
    cMotor& m = Motor();
    const QString texto = TextoParaMotor(sql);
    const QString inicio = texto.left(7).toLower();
    // A schema change may alter any cached table, so the whole cache goes, not one entry. It is
    // emptied before running, so a failure only costs reading the columns again.
    if (inicio.startsWith(QLatin1String("alter")) || inicio.startsWith(QLatin1String("drop"))
        || inicio.startsWith(QLatin1String("create")))
        columnas_.clear();
    m.Ejecuta(texto);
}

std::shared_ptr<ConsultaTraducida> cDatabase::Traduccion(const QString& consulta)
{
    return traducciones_.Busca(consulta, DialectoConsultas(parser_, Motor().EsSQLite()), parser_);
}

std::unique_ptr<cRecordset> cDatabase::OpenRecordset(const QString& consulta, size_t filasTramo)
{
    auto rs = std::make_unique<cRecordset>();
    // Registered only after OpenEx returns, so a query that raises leaves no pointer behind in
    // abiertos_.
    rs->OpenEx(consulta, &Motor(), this, filasTramo);
    abiertos_.push_back(rs.get());
    return rs;
}

void cDatabase::BeginTrans()
{
    if (enTransaccion_)
        throw ErrorEjecucion(3005, QStringLiteral("Ya hay una transacción en curso."), QStringLiteral("cDatabase"));
    // The flag is set after the engine has begun; if Empieza raises, InTransaction stays false.
    Motor().Empieza();
    enTransaccion_ = true;
}

void cDatabase::CommitTrans()
{
    if (!enTransaccion_) return;
    enTransaccion_ = false;
    Motor().Confirma();
}

void cDatabase::Rollback()
{
    if (!enTransaccion_) return;
    enTransaccion_ = false;
    // The rollback may undo tables created or altered in the transaction, so their cached columns
    // can no longer be relied on.
    columnas_.clear();
    Motor().Deshace();
}

// Overwrites the index and description names, escapes and date format together; a caller with its
// own values sets them after this.
void cDatabase::SetOptions(int kind)
{
    const bool mysql = kind == OrigenDatos::MySQL;
    parser_.IndexField = mysql ? QStringLiteral("Id") : QStringLiteral("Index");
    forceClient_ = !(kind == OrigenDatos::Access || kind == OrigenDatos::AccessODBC);
    parser_.BackslashEscapes = mysql;
    parser_.RenameDescField = true;
    parser_.DescField = mysql ? QStringLiteral("Descrip") : QStringLiteral("[Desc]");
    parser_.DateFormat = mysql ? 2 : 1;
    parser_.DatasourceType = kind;
}

void cDatabase::DatasourceType(int kind)
{
    // Setting the same kind again keeps options adjusted one by one; only a change of kind resets
    // them.
    if (kind != parser_.DatasourceType) SetOptions(kind);
    parser_.DatasourceType = kind;
}

const std::vector<ColumnaMotor>& cDatabase::ColumnasTabla(const QString& tabla)
{
    const QString clave = tabla.toLower();
    if (auto it = columnas_.find(clave); it != columnas_.end()) return it.value();
    cMotor& m = Motor();
    // The condition is false for every row, so the result brings the column descriptions and no
    // data.
    ResultadoMotor r = m.Consulta(QStringLiteral("select * from ") + m.Nombre(tabla) + QStringLiteral(" where 1 = 0"), {}, true);
    if (!m.EsSQLite() && DatasourceType() == OrigenDatos::MySQL) {
        // The driver reports a yes/no column as a plain tinyint; the server's
        // catalogue tells them apart.
        ResultadoMotor tipos = m.Consulta(
            QStringLiteral("select column_name from information_schema.columns where table_schema = database()"
                           " and table_name = ? and column_type = 'tinyint(1)'"),
            {NombreTablaEsquema(tabla)});
        for (size_t i = 0; i < tipos.numFilas; ++i)
            for (ColumnaMotor& c : r.columnas)
                if (c.nombre.compare(tipos.Celda(i, 0).toString(), Qt::CaseInsensitive) == 0) c.tipo = TipoColumna::Booleano;
    }
    // The reference points into the cache: a later insertion or clearing can invalidate it, so it
    // should not be kept across other calls.
    return columnas_.insert(clave, std::move(r.columnas)).value();
}

std::unique_ptr<cTableDef> cDatabase::CreateTableDef(const QString& nombre)
{
    auto t = std::make_unique<cTableDef>();
    t->Name = nombre;
    // Only a description tied to this connection; the table is created when it is passed to
    // AddTable.
    t->InitNew(this);
    return t;
}

std::unique_ptr<cTableDef> cDatabase::TableDefs(const QString& nombre)
{
    auto t = std::make_unique<cTableDef>();
    t->Init(this, &Motor(), nombre, IndexField());
    return t;
}

void cDatabase::AddTable(const cTableDef& tabla)
{
    cMotor& m = Motor();
    // The statements are built before anything is touched, then run one by one with no transaction
    // of their own; a caller that wants them as a unit opens one.
    const QStringList instrucciones = InstruccionesCreaTabla(tabla, m.EsSQLite());
    columnas_.remove(tabla.Name.toLower());
    for (const QString& s : instrucciones) m.Ejecuta(s);
}

void cDatabase::RemoveTable(const QString& nombre)
{
    // Forgotten so that a new table with the same name, in any case, has its columns read afresh.
    columnas_.remove(nombre.toLower());
    Motor().Ejecuta(QStringLiteral("drop table ") + nombre + QLatin1Char(';'));
}

QString cDatabase::Cita(const QVariant& valor) const
{
    // With nothing open, the value is quoted as for SQLite.
    return CitaSQL(valor, parser_, !motor_ || motor_->EsSQLite());
}
