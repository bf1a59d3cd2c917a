#pragma once
// New rows of a main table held back and written several to one insert: on
// the embedded engine a third of a row's insert is the statement's own work
// (binding, stepping, resetting), which the rows of a group share.
//
// The rows go out in the order they came, so that each gets the Index it
// would have got alone: the engine numbers the rows of one insert one after
// another, in their order, from the number it would have given the first
// alone (past the table's sequence and its highest Index), and reports the
// last. A group the engine refuses is run again one row to a statement: the
// refused row is lost alone, with the error it raises alone, and no number
// is skipped. This holds only where an insert writes its rows alone and
// whole (EscrituraTabla::InsercionSimple): a trigger that skips, refuses
// half-way, or adds rows of its own would leave rows and numbers that the
// group cannot know; such a step writes row by row.
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

class EscrituraTabla;

class GrupoAñadidas {
public:
    // Rows per statement of a full group. A group written before it fills
    // goes in statements of half as many, a quarter…, the last rows alone.
    static constexpr int kFilasGrupo = 16;

    using Par = std::pair<std::int32_t, std::int32_t>;
    // A row held back: its identity pair and what the caller needs to place
    // its end (its row in the batch, the error lines there were before it).
    struct Pendiente {
        Par par;
        size_t fila = 0;
        int linea = 0;
    };
    // Given each failed statement's error, with the row when it held one
    // alone (nullptr for a group, which is then run again row by row), and
    // the error of a written row's Index that no Long holds, with the row.
    // Raises what ends the step; nothing else is written then.
    using Fallo = std::function<void(const Pendiente*, std::exception_ptr)>;

    // anota is told each row written, with its Index.
    GrupoAñadidas(EscrituraTabla& escritura, std::function<void(const Par&, std::int32_t)> anota);

    bool Vacio() const { return filas_.empty(); }
    bool Lleno() const { return filas_.size() >= size_t(kFilasGrupo); }
    // Whether a row of those columns joins the rows held back.
    bool Admite(const QStringList& columnas) const;
    // Whether a row of that pair is held back.
    bool Tiene(const Par& par) const;
    // The list a row of those columns puts its values at the end of (what a
    // row that failed to put them whole left there dropped); the caller
    // writes the group first unless Admite.
    QVariantList& Valores(const QStringList& columnas);
    // Holds back the row whose values were put there last.
    void Añade(const Pendiente& fila);
    // Writes the rows held back, in order; none is held back afterwards,
    // whatever fallo raised.
    void Escribe(const Fallo& fallo);

private:
    // The filas rows from desde, written by one statement whose last key is ultima.
    void Escritas(size_t filas, qint64 ultima, size_t desde, const Fallo& fallo);
    void Vacia();
    // Drops what follows the values of the rows held back.
    void Recorta();
    EscrituraTabla& escritura_;
    std::function<void(const Par&, std::int32_t)> anota_;
    QStringList columnas_;
    QVariantList valores_;   // the rows' values one after another; its room kept
    std::vector<Pendiente> filas_;
};
