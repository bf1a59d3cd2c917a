#pragma once
// A recordset read whole into memory with each row's key; edits become
// INSERT, UPDATE and DELETE statements with bound values on the query's
// table.
#include "data/cParser.h"
#include "data/Motor.h"
#include "data/NombresVistos.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class cDatabase;
class cField;
struct ConsultaTraducida;

class cRecordset {
public:
    cRecordset();
    ~cRecordset();
    cRecordset(const cRecordset&) = delete;
    cRecordset& operator=(const cRecordset&) = delete;

    // Every row at once; or, with filasTramo, the rows a slice of that many
    // at a time, read by one statement kept stepping: the first slice now,
    // each next one by SiguienteTramo in place of the one before, the
    // columns and fields staying.
    void OpenEx(const QString& consulta, cMotor* BD, cDatabase* Database, size_t filasTramo = 0);
    // The next slice; false, with no rows, once none remains.
    bool SiguienteTramo();
    void CloseEx();

    // Column by name ("Index", "Desc", "qualifier.name") or by position text
    // from 0; nullptr when no column has that name.
    // The reference stays valid while the recordset lives.
    const std::shared_ptr<cField>& Fields(const QString& nombre) const;
    const std::shared_ptr<cField>& Fields(int posicion) const;
    int FieldCount() const { return parser_.FieldCount(); }
    // The columns' names, in their order.
    const QStringList& FieldNames() const { return parser_.Nombres(); }

    // At end / before start (EOF is a C macro, hence the spelling).
    bool Eof() const;
    bool Bof() const;
    bool BOF() const { return Bof(); }
    bool IsEmpty() const { return Bof() && Eof(); }
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int NumRecords, const QVariant& Start = QVariant());
    void AbsolutePosition(int posicion);
    int AbsolutePosition() const;

    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    int EditMode() const { return modo_; }

    void FindFirst(const QString& Criteria);
    bool NoMatch() const { return noMatch_; }

    QVariant Bookmark() const;
    void Bookmark(const QVariant& marca);
    QVariant LastModified() const { return lastModified_; }
    int RecordCount() const { return int(filas_.size()); }
    const QString& SQL() const { return sql_; }
    cMotor* GetRs() const { return motor_; }
    const QString& Tabla() const { return tabla_; }

    // The connection closed: the rows stay, nothing more reaches the engine.
    void Desconecta() { CancelUpdate(); cursor_.reset(); motor_ = nullptr; db_ = nullptr; }

    // Used by cField.
    QVariant ValorActual(int columna, bool nuloComoTexto = false);
    bool TextoActual(int columna, const char*& datos, qsizetype& largo);
    bool EnteroActual(int columna, qint64& n);
    bool FechaActual(int columna, QDate& dia, QTime& hora);
    int TipoColumna(int columna) const;

private:
    // A row added to a table with a key holds its key alone until it is
    // read: the rows a long run of additions writes are not kept twice.
    static constexpr size_t kSinCeldas = ~size_t(0);
    struct Fila {
        size_t inicio = 0;        // first cell in celdas_, or kSinCeldas
        long long serie = 0;
        long long clave = 0;      // the key of a row without cells
        bool pendiente = false;   // to be read again from the table
    };

    // The rows the engine gave, in place of those held.
    void TomaFilas(ResultadoMotor& r);
    void CompruebaFilaActual() const;
    [[gnu::noinline]] const std::shared_ptr<cField>& BuscaCampo(const QString& nombre) const;
    [[noreturn]] void Falla(int numero, const QString& desc) const;
    void Refresca(Fila& f);
    QVariant Normaliza(const QVariant& v, int columna) const;
    QString Nombre(const QString& id) const;
    QVariantList CondicionFila(const Fila& f, QString& where) const;

    cParser parser_;
    std::shared_ptr<ConsultaTraducida> traduccion_; // shared with the connection's cache
    cMotor* motor_ = nullptr;
    cDatabase* db_ = nullptr;
    QString sql_;
    QString tabla_;              // the table edits go to
    QString clave_;              // its key column, "rowid" on a file without one
    bool actualizable_ = false;
    std::vector<ColumnaMotor> columnas_;
    std::vector<int> tiposTabla_;   // type of the base column in the table
    std::vector<std::shared_ptr<cField>> campos_;
    std::vector<Fila> filas_;
    std::unique_ptr<CursorMotor> cursor_;   // the rest of a query read by slices
    size_t filasTramo_ = 0;
    std::vector<size_t> aBooleano_;          // yes/no columns the engine gives as numbers
    CeldasCompactas celdas_;         // every row's cells, paso_ per row
    size_t paso_ = 0;
    QVariant LeeCelda(const Fila& f, size_t columna, bool nuloComoTexto = false) const;
    const CeldasCompactas& CeldasActuales(int columna, size_t& i);
    QVariant ClaveDe(const Fila& f) const;   // the key, or the row's serial when the table has none
    int colClave_ = -1;                        // cell of the key in each row
    void PonCelda(const Fila& f, size_t columna, const QVariant& v);
    void PonCeldasClave(const Fila& f, const QVariant& clave);
    long long pos_ = 0;
    bool borrada_ = false;       // the current row was deleted
    long long siguienteSerie_ = 1;
    int modo_ = 0;
    bool noMatch_ = false;
    QVariant lastModified_;
    std::vector<QString> nombresEscritura_;   // quoted base column, empty when not of the table
    QHash<quint64, QString> insertos_;        // insert statement by the columns assigned (bit mask)
    QString tablaCitada_;
    // A table of the file, not a view; -1 until an update needs to know.
    bool EsTablaSQLite();
    int tablaSQLite_ = -1;
    std::vector<bool> esClave_;
    mutable NombresVistos<std::shared_ptr<cField>> porNombre_;   // names already asked
    std::vector<QString> columnasTabla_;
    std::vector<int> tiposColumnasTabla_;
};
