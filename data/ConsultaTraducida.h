#pragma once
// What a recordset learns from the text of its query alone: the statement as
// the engine runs it and the table its edits go to. A connection keeps the
// last ones it translated (GuardaConsultas), so that a window opening the
// same statement again neither parses nor translates it again.
#include "data/DosGeneraciones.h"
#include "data/cParser.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

struct ConsultaTraducida {
    QString sql; // after the dialect's parser, as the recordset's SQL() gives it
    QString texto; // as the engine runs it, without a hidden key column
    int posFrom = -1; // of the FROM that ends the column list in texto, -1 when none
    QString tabla; // the first of the FROM list, unquoted
    QString calificador; // how the statement names it (its alias, or the name as written)
    bool actualizable = false; // as far as the text tells: one table, no grouping
    bool todas = false; // "select * from …"

    // The columns' qualifiers and names the parser gave for the engine's
    // column names last seen (they follow from sql and those names alone).
    QStringList nombresMotor, calificadores, nombres;
    // texto with the key column added, for the key it was built with.
    QString textoConClave, columnaClave;
};

// Raises the dialect's errors (a date literal that holds no date).
ConsultaTraducida TraduceConsulta(const QString& consulta, const cParser& opciones, bool sqlite);

// The dialect a translation depends on: the parser's options and the engine.
struct DialectoConsultas {
    QString indexField, descField;
    bool renameDescField = false, backslashEscapes = false, sqlite = false;
    int dateFormat = 0, datasourceType = 0;
    DialectoConsultas() = default;
    DialectoConsultas(const cParser& p, bool esSQLite);
    bool operator==(const DialectoConsultas&) const = default;
};

// The translations of one connection, bounded: up to kPorGeneracion recent
// texts and as many older ones (a text found among the older moves back to
// the recent). Texts longer than kLargoMaximo are not kept.
class GuardaConsultas {
public:
    static constexpr int kPorGeneracion = 64;
    static constexpr qsizetype kLargoMaximo = 4000;

    // The translation of consulta in that dialect, made now when not kept.
    std::shared_ptr<ConsultaTraducida> Busca(const QString& consulta, const DialectoConsultas& dialecto,
                                             const cParser& opciones);
    void Vacia() { tabla_.Vacia(); }
    qsizetype Guardadas() const { return tabla_.Guardadas(); }

private:
    DosGeneraciones<ConsultaTraducida> tabla_{kPorGeneracion};
    DialectoConsultas dialecto_;
};
