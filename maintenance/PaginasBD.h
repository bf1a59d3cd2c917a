#pragma once
// Rows read straight from the pages of a damaged database file, where the
// engine stops at the first broken page: every table tree is walked from its
// root as far as its pages are sound, and the sound table pages that no tree
// reaches any more (under a broken root or interior page) are given to the
// damaged table whose columns their rows fit.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace PaginasBD {

struct Valor {
    enum Tipo { Nulo, Entero, Real, Texto, Blob } tipo = Nulo;
    std::int64_t entero = 0;
    double real = 0;
    QByteArray bytes; // a text in UTF-8
};

struct Fila {
    std::int64_t rowid = 0;
    std::vector<Valor> valores; // as stored: a row written before a column was added has fewer
};

// What the schema says of a table and its columns.
struct Tabla {
    QString nombre;
    std::uint32_t raiz = 0;
    // Per column: 'T' text affinity, 'K' the key that aliases the row number,
    // anything else takes any value.
    QByteArray columnas;
};

// Keys that lived on a page that could not be read: (desde, hasta].
struct Hueco {
    std::int64_t desde = 0;
    std::int64_t hasta = 0;
    bool abierto = false; // no upper bound is known
};

struct Informe {
    bool legible = false; // false: not a database file this reader knows
    QString motivo;
    // Per table (by position in the list given): damage met in its tree.
    std::vector<bool> dañada;
    std::vector<QList<Hueco>> huecos;
    std::vector<std::int64_t> celdasIlegibles; // rows known lost: their cell or overflow was unreadable
    std::vector<bool> raizIlegible;
    std::vector<std::int64_t> huerfanas;        // rows found on pages no tree reached
    std::int64_t paginasIlegibles = 0;            // pages of unknown content outside every tree
    std::int64_t filasSinTabla = 0;               // rows on lost pages that fit no damaged table
};

// Reads the file (not written) and hands each row found to fila with the
// position of its table in tablas. indices are the roots of the indexes,
// whose pages hold no rows of their own.
Informe Lee(const QString& ruta, const QList<Tabla>& tablas, const QList<std::uint32_t>& indices,
            const std::function<void(int tabla, const Fila&)>& fila);
}
