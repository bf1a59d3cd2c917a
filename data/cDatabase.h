#pragma once
// One connection to the data, with the dialect options of its back end:
// an embedded SQLite file (OpenMDB) or an ODBC data source (OpenDSN).
#include "data/ConsultaTraducida.h"
#include "data/Motor.h"
#include "data/cParser.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

class cRecordset;
class cTableDef;

class cDatabase {
public:
    cDatabase();
    ~cDatabase();
    cDatabase(const cDatabase&) = delete;
    cDatabase& operator=(const cDatabase&) = delete;

    // The engine checks the file when it opens, beside the caller
    // (cMotor::Comprobacion), and every write waits for its answer. With
    // esperaComprobacion the opening waits for it a while, and raises
    // BaseDañada on a file found damaged meanwhile. conservaDiario: see
    // AbreMotorSQLite.
    void OpenMDB(const QString& path, bool esperaComprobacion = true, bool conservaDiario = false);
    void OpenDSN(const QString& name, const QString& params = {});
    void CloseEx();
    bool IsOpen() const { return motor_ != nullptr; }
    cMotor* GetConnection() const { return motor_.get(); }
    // An empty SQLite file at path, to be opened with OpenMDB.
    static void CreateMDB(const QString& path);

    void Execute(const QString& sql);
    // With filasTramo, the rows a slice at a time (cRecordset::SiguienteTramo).
    std::unique_ptr<cRecordset> OpenRecordset(const QString& consulta, size_t filasTramo = 0);

    // Transactions; they do not nest.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    bool InTransaction() const { return enTransaccion_; }

    void SetOptions(int kind);
    int DatasourceType() const { return parser_.DatasourceType; }
    void DatasourceType(int kind);
    void SetDatasourceType(int kind) { DatasourceType(kind); }
    QString IndexField() const { return parser_.IndexField; }
    void IndexField(const QString& v) { parser_.IndexField = v.isEmpty() ? QStringLiteral("Index") : v; }
    QString DescField() const { return parser_.DescField; }
    void DescField(const QString& v) { parser_.DescField = v; }
    bool RenameDescField() const { return parser_.RenameDescField; }
    void RenameDescField(bool v) { parser_.RenameDescField = v; }
    bool BackslashEscapes() const { return parser_.BackslashEscapes; }
    void BackslashEscapes(bool v) { parser_.BackslashEscapes = v; }
    int DateFormat() const { return parser_.DateFormat; }
    void DateFormat(int v) { parser_.DateFormat = v; }
    bool ForceClient() const { return forceClient_; }
    void ForceClient(bool v) { forceClient_ = v; }
    const cParser& Parser() const { return parser_; }

    std::unique_ptr<cTableDef> CreateTableDef(const QString& nombre);
    std::unique_ptr<cTableDef> TableDefs(const QString& nombre);
    void AddTable(const cTableDef& tabla);
    void RemoveTable(const QString& nombre);

    // An outside value written as a literal of this database's statements.
    QString Cita(const QVariant& valor) const;

    // The statement as the engine runs it (translated, ";" added).
    QString TextoParaMotor(const QString& sql) const;
    // A query's text translated for this connection, kept for the next time.
    std::shared_ptr<ConsultaTraducida> Traduccion(const QString& consulta);
    qsizetype TraduccionesGuardadas() const { return traducciones_.Guardadas(); }
    // Columns of a table (names and types), read once per table.
    const std::vector<ColumnaMotor>& ColumnasTabla(const QString& tabla);
    // Recordsets open on this connection, let go when it closes.
    void Olvida(cRecordset* rs);
    void OlvidaColumnas() { columnas_.clear(); }

private:
    cMotor& Motor() const;

    std::unique_ptr<cMotor> motor_;
    cParser parser_;
    bool forceClient_ = false;
    bool enTransaccion_ = false;
    QHash<QString, std::vector<ColumnaMotor>> columnas_;
    std::vector<cRecordset*> abiertos_;
    GuardaConsultas traducciones_;
};
