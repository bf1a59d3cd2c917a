#pragma once
// The rows of a package table imported in batches. The rows of a batch are
// written under one savepoint, none under one of its own: a savepoint, a
// recordset and a read-back per row cost more than the row. When a row's
// writes fail, the batch so far is undone and its rows are run again one by
// one, each as its own item, so that the failing row alone is lost, with its
// error line, and the summary counts stay exact.
//
// A step whose rows write by one statement each needs no savepoint on the
// embedded engine inside the step's transaction: the engine undoes a failed
// statement whole, so the row is lost alone as it is. The savepoint's copies
// of the pages a batch changes (a leaf of each index per row) would cost
// more than the rows.
#include "package/steps/PasosPaquete.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class cDatabase;
class cMotor;
class cPackage;
class cRecordset;
class LoteImportacion;

// Adds the row's end to the import's summary.
void CuentaFila(cPackage& p, std::int32_t tipo, Destino d);

// What the function of one package row is given for its work.
enum class EscriturasFila { Varias, UnaSentencia };

class FilaLote {
public:
    // The replace question of the row's existing item. A row run again gets
    // the answers it was given the first time: the teacher is asked once.
    bool ConsultaReemplazo();
    // The item's writes, whole or not at all; true when written. A failure
    // costs the row alone and one error line.
    bool Escribe(const std::function<void()>& escribe);
    // Undoes what the row noted in memory about its writes (a new row's
    // pair) should they be undone with the batch.
    void AlDeshacer(std::function<void()> deshace);
    // Work for once the row's writes are kept (a file copied for it).
    void Despues(std::function<void()> trabajo);

    // Where a new row of those columns the batch holds back in its group
    // (see ImportaPorLotes) puts its values, at the end; nullptr when it is
    // written at once.
    QVariantList* ValoresAgrupados(const QStringList& columnas);
    // Holds the new row back, its values put there whole: its end stands
    // as added until the group is written, where a refused row is lost
    // alone, its line where it would have come.
    void Agrupa(std::int32_t creador, std::int32_t cod);
    // Writes the group first when a row of that pair waits in it, so that
    // it is found there; true when it did.
    bool EscribeSiEspera(std::int32_t creador, std::int32_t cod);

private:
    friend class LoteImportacion;
    struct Estado {
        std::vector<bool> respuestas;
        std::vector<std::function<void()>> despues;
        Destino destino = Destino::Omitido;
    };
    FilaLote(cPackage& p, Estado& e, bool enLote, std::vector<std::function<void()>>& deshacer, bool sinPunto = false)
        : p_(p), e_(e), enLote_(enLote), sinPunto_(sinPunto), deshacer_(deshacer)
    { }
    cPackage& p_;
    Estado& e_;
    bool enLote_;
    bool sinPunto_;   // in a batch with no savepoint: the row's one statement stands alone
    size_t respondidas_ = 0;
    std::vector<std::function<void()>>& deshacer_;
    LoteImportacion* lote_ = nullptr;
};

// The rows of a package table read a slice at a time, in the order they are
// stored, so that what an import holds does not grow with the package. The
// slices follow the rows' rowid, which any table of the file has whatever
// its columns say, and come from one statement kept stepping: a statement
// per slice would first look for where the slice ends.
class TramosPaquete {
public:
    static constexpr int kFilasTramo = 500;
    // Opens the first slice; errors of the package database are raised.
    TramosPaquete(cDatabase& paquete, const QString& tabla, int filasTramo = kFilasTramo);
    ~TramosPaquete();
    TramosPaquete(const TramosPaquete&) = delete;
    TramosPaquete& operator=(const TramosPaquete&) = delete;
    // The slice read; the same recordset throughout, only its rows change.
    cRecordset& Filas() { return *filas_; }
    // The next slice in place of this one; false when no row remains.
    bool Siguiente();

private:
    std::unique_ptr<cRecordset> filas_;
};

class GrupoAñadidas;

// Runs fila for every row of paq, in order, until its end or the status
// window's cancel (what was written stays), with the progress advanced once
// per row and each row counted under tipo. A row that fails outside its
// writes is skipped with its line, as ImportaFila does. A batch ends with
// its slice at the latest. With UnaSentencia every row's Escribe runs one
// statement of the engine at most.
// With grupo, a batch of UnaSentencia rows on the embedded engine inside the
// step's transaction may hold new rows back in it (FilaLote::Agrupa); it is
// written before the batch is counted, so that each row's end is known.
void ImportaPorLotes(cPackage& p, std::int32_t tipo, TramosPaquete& paq, const std::function<Destino(FilaLote&)>& fila,
                     EscriturasFila escrituras = EscriturasFila::Varias, GrupoAñadidas* grupo = nullptr);

// The rows of one main table written by bound statements, each text made
// once per set of columns: a new row by an insert whose key the engine gives
// back, an existing one by an update of its Index. Values as a field takes
// them (a bool is written as the engine stores a yes/no).
class EscrituraTabla {
public:
    EscrituraTabla(cDatabase& bd, const QString& tabla);
    // The new row's Index. A row the engine did not add (a trigger's IGNORE
    // gives no error, and leaves the key of an earlier insert) raises an
    // error, as does one whose Index no Long holds, which is taken out again
    // first: a row told lost is not in the table.
    std::int32_t Añade(const QStringList& columnas, QVariantList valores);
    // filas rows of those columns, their values one row after another, in
    // one statement; the last row's key as the engine gives it (see
    // GrupoAñadidas), which IndiceDe takes as Añade takes its own.
    qint64 AñadeVarias(const QStringList& columnas, int filas, const QVariantList& valores);
    static std::int32_t IndiceDe(qint64 clave);
    // Takes out the rows whose Index lies from desde to hasta.
    void Quita(qint64 desde, qint64 hasta);
    // Whether an insert into the table writes its rows alone, whole or not
    // at all, numbered in their order from the key the engine would give
    // the first alone: no trigger fires on it and no constraint of the
    // table chooses its own way out of a conflict. The embedded engine is
    // asked; of another, false.
    bool InsercionSimple();
    // Changes the row with that Index; on the embedded engine a change it
    // skipped without an error raises one.
    void Cambia(std::int32_t indice, const QStringList& columnas, QVariantList valores);
    // Whether the row with that Index is there (another writer may have deleted it).
    bool Existe(std::int32_t indice);
    cMotor& Motor() const { return motor_; }
    // The yes/no values from desde on as the engine stores them.
    void Booleanos(QVariantList& valores, qsizetype desde = 0) const;

private:
    // A step writes rows of a few shapes, each naming its columns by the
    // same texts: a shape is found by comparing them, not by a text made
    // and looked up per row.
    struct Forma {
        QStringList columnas, citadas;
        QString marcas, inserta, cambia;   // marcas: one row's "(?, …)"
        std::vector<QString> varias;   // by rows, made when first needed
    };
    Forma& FormaDe(const QStringList& columnas);
    cMotor& motor_;
    QString nombre_, tabla_, indice_; // nombre_ as given, the others quoted
    std::vector<Forma> formas_;
    int tablaArchivo_ = -1; // a table of the embedded engine's file; unknown yet
};
