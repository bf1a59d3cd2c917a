#pragma once
// The prepared statements of one SQLite connection, kept by their text so
// that a statement run again is neither parsed nor planned again, with what
// its columns are (names, origin, declared type), read once per schema.
#include "data/DosGeneraciones.h"
#include "data/Motor.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

struct PreparadaSQLite {
    sqlite3_stmt* st = nullptr;
    bool enUso = false; // being stepped: a second use gets a statement of its own
    // The columns as of the schema the statement was last planned for.
    std::vector<ColumnaMotor> columnas;
    std::vector<bool> booleano, fecha;
    int planes = -1; // the engine's count of re-preparations when the columns were read

    PreparadaSQLite() = default;
    PreparadaSQLite(const PreparadaSQLite&) = delete;
    PreparadaSQLite& operator=(const PreparadaSQLite&) = delete;
    ~PreparadaSQLite();

    // Reads the columns again when the engine prepared the statement anew
    // (a change of the schema, by this connection or another) since they
    // were read; call it after the first step, which is when that happens.
    void AlDia();
    // Reads them now.
    void LeeColumnas();
};

// Marks a statement in use for as long as it lives.
class UsoPreparada {
public:
    explicit UsoPreparada(PreparadaSQLite& s) : s_(s) { s_.enUso = true; }
    ~UsoPreparada() { s_.enUso = false; }
    UsoPreparada(const UsoPreparada&) = delete;
    UsoPreparada& operator=(const UsoPreparada&) = delete;

private:
    PreparadaSQLite& s_;
};

class PreparadasSQLite {
public:
    // Recent and older statements, this many of each at most; one found
    // among the older moves back to the recent, and the older are finalized
    // when the recent fill up.
    static constexpr int kPorGeneracion = 48;

    explicit PreparadasSQLite(sqlite3* db) : db_(db) { }
    // The statement for sql, reset and ready to be bound; one of its own,
    // not kept, when the kept one is in use. Raises nothing: on a failure to
    // prepare it returns nullptr and the connection holds the error.
    std::shared_ptr<PreparadaSQLite> Prepara(const QString& sql);
    // Finalizes them all (a change of the schema made here, or the end).
    void Olvida();
    qsizetype Guardadas() const { return tabla_.Guardadas(); }

private:
    std::shared_ptr<PreparadaSQLite> Nueva(const QString& sql);
    sqlite3* db_;
    DosGeneraciones<PreparadaSQLite> tabla_{kPorGeneracion};
    QString ultimoTexto_; // shares its text with the caller's, so equal data means the same text
    std::shared_ptr<PreparadaSQLite> ultima_;
};

// A column's type by its declaration ("varchar(50)", "datetime"…), with its size.
int TipoDeDeclaracion(const QString& decl, int& tamaño);
