#pragma once
// Rows read straight from the pages of a damaged database file, where the
// engine stops at the first broken page: every table tree is walked from its
// root as far as its pages are sound, and the sound table pages that no tree
// reaches any more (under a broken root or interior page) are given to a
// damaged table only on evidence that their rows are its live rows: its
// indexes list them, or no other table can have them. The rest are handed
// apart, or left out when they are shown not to be live (deleted rows on the
// pages of the free list).
#include <QByteArray>
#include <QByteArrayView>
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
    std::uint32_t pagina = 0;
    bool dañada = false;          // its page shows damage: its values may have changed
    std::vector<int> candidatas;  // a row handed apart: the tables it may belong to
    // Of those, how many (the last ones) are named only as tables that lost
    // the range its key is in: their losses are counted as if it were none
    // of theirs, so that an "up to" stays true.
    std::size_t tambien = 0;
    bool claveAjena = false;      // handed apart for its key: not one its table gave out
    bool sinNumero = false;       // a record of a tree of keys: it has no row number
};

// An index of a table: the table's column behind each of its key columns
// (-1 where it is an expression); parcial when it lists only some rows.
struct Indice {
    std::uint32_t raiz = 0;
    std::vector<int> columnas;
    bool parcial = false;
};

// What the schema says of a table and its columns.
struct Tabla {
    QString nombre;
    std::uint32_t raiz = 0;
    // Per column held in its rows: 'T' text affinity, 'R' real, 'N' integer
    // or numeric, 'K' the key that aliases the row number,
    // 'G' one the engine computes (never written), anything else takes any
    // value as it is.
    QByteArray columnas;
    std::vector<Indice> indices;
    // Per column, the value a row stored before the column was added reads
    // as (none past the end: NULL).
    std::vector<Valor> defectos;
    // Its root is not known (its row of the list of tables lost): a loose
    // page is its only on evidence, never for being the one it fits.
    bool supuesta = false;
    // One of the programs' own tables: where its root is not known, its tree
    // is looked for among those no listed tree reaches.
    bool propia = false;
    // Its description is lost: the shape of its rows is not known.
    bool sinForma = false;
    // The fewest values a row of it holds, where that is known: the engine
    // writes every column a table has, and the programs only ever add
    // columns to theirs, at the end. A loose row with fewer is not its.
    std::size_t minimo = 0;
};

// A row by its key and a fingerprint of its first valores values, to tell
// whether a row copied by other means is the one found on the pages.
struct Huella {
    std::int64_t rowid = 0;
    std::uint64_t huella = 0;
    std::uint32_t valores = 0;
};
// Each value as a table of those columns (see Tabla) holds it, which the
// engine gives a row copied into it: a number in a column of text affinity
// as the text it turns into, a number written as a text in one of numeric
// affinity as the number, a whole number in one of real affinity as a
// real; else as stored, a text told from any other by its
// bytes, a number by its value (in a column of no affinity, which keeps 3.0
// apart from 3, by its kind too). Without columns, every value as stored.
std::uint64_t HuellaDe(const std::vector<Valor>& valores, size_t cuantos, QByteArrayView columnas = {});
// The same fingerprint built a value at a time, from values read elsewhere.
class Huellero {
public:
    explicit Huellero(QByteArrayView columnas = {}) : columnas_(columnas) {}
    void Nulo();
    void Entero(std::int64_t v);
    void Real(double v);
    void Bytes(Valor::Tipo tipo, const char* d, std::int64_t n);
    std::uint64_t Huella() const { return h_; }

private:
    char Columna();
    void Tipo(Valor::Tipo t);
    void Mezcla(std::uint64_t x);
    void MezclaEntero(std::int64_t v);
    void MezclaReal(double v);
    void MezclaBytes(Valor::Tipo tipo, const char* d, std::int64_t n);
    QByteArrayView columnas_;
    qsizetype i_ = 0;
    std::uint64_t h_ = 1469598103934665603ULL;
};
// Whether every text is well-formed UTF-8.
bool TextosSanos(const std::vector<Valor>& valores);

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
    std::vector<bool> paginaPerdida;             // a page below its root could not be read
    std::vector<std::int64_t> huerfanas;        // rows found on pages no tree reached
    std::int64_t paginasIlegibles = 0;            // pages of unknown content outside every tree
    // Cells of leaves outside every tree that could not be read, or whose
    // key broke the order the rest keep: rows lost, of no table known.
    std::int64_t celdasSueltasIlegibles = 0;
    std::int64_t filasApartadas = 0;              // rows handed apart: their table cannot be told
    std::int64_t filasBorradas = 0;               // rows on lost pages shown not to be live
    // Per table: its live keys, where an index read whole lists them all.
    std::vector<bool> vivasConocidas;
    std::vector<std::vector<std::int64_t>> vivas;
    std::vector<std::int64_t> dudosas;            // rows handed to each table from a damaged page
    // Per table: the rows handed to it, and the cells of its tree handed
    // apart (a key out of the range its parent gives or out of order).
    std::vector<std::vector<Huella>> leidas;
    std::vector<std::vector<Huella>> rechazadas;
    // Per table: the rows on the free list's pages that it could take for
    // its own (a key in a range it lost): deleted, or old copies.
    std::vector<std::vector<Huella>> enLista;
    // Per table: the highest key seen that may have been its own: in its
    // tree, in its indexes and, where the counters' table (sqlite_sequence)
    // was damaged, on the sound leaves outside every tree whose rows fit it
    // (the free list's included: deleted rows, old copies). 0 when none.
    std::vector<std::int64_t> claveMayor;
    // Per table: the root found for it where its row of the list was lost
    // (0 when none).
    std::vector<std::uint32_t> raizHallada;
    // Trees of index pages no tree reaches (an index's, or a table's
    // without row numbers, whose row of the list was lost, or cut off by
    // damage above): per tree, its top page and the records it holds as far
    // as its pages read soundly.
    struct ArbolSuelto {
        std::uint32_t raiz = 0;
        std::vector<std::vector<Valor>> registros;
        bool entero = true; // every page and cell of it read
    };
    std::vector<ArbolSuelto> arbolesSueltos;
    // The tree of keys (one of the indices given) that reaches the page a
    // file cut short ends in, and how many records that page holds: the
    // engine reads them with zeros for what was cut, and they pass as sound.
    // 0 when none.
    std::uint32_t indiceCortado = 0;
    std::int64_t registrosCortados = 0;
    // The records that decode whole in the stretch of each tree of keys
    // asked for (tramos, given to Lee), in the order its tree holds them (an
    // interior cell's after those of the child it leads to), each with its
    // page: the rows of a table without row numbers that the engine's reads
    // in key order stop short of, when damage lies on both sides.
    struct RegistroHoja {
        std::uint32_t pagina = 0;
        std::vector<Valor> valores;
    };
    struct Hojas {
        std::uint32_t raiz = 0;
        std::vector<RegistroHoja> registros;
    };
    std::vector<Hojas> hojas;
    // The free list was read whole: no free page can pass for one of a
    // tree's where a pointer written over leads there.
    bool listaEntera = false;
};

// The stretch of a tree of keys whose records Lee keeps: those after the
// record whose first values are desde, before the one whose first values
// are hasta, in the tree's order (the rows the engine read last forwards
// and backwards); none given: from the first, to the last.
struct Tramo {
    std::uint32_t raiz = 0;
    std::vector<Valor> desde, hasta;
};

// The engine's variable-length integer at pos, read no further than fin;
// false when it would run past it.
bool LeeVarint(const unsigned char* d, qsizetype fin, qsizetype& pos, std::int64_t& v);

// A row's texts and blobs copied, to keep it past the call it was handed in.
void Propia(Fila& f);

// A row of the list of tables found on a table leaf of the file, wherever
// it lies: in the list's own tree, cut off from it by a page lost above it,
// or an old copy on a free page (enLista), whose root may have moved since.
struct Descripcion {
    QString tipo, nombre, tabla, sql;
    std::uint32_t raiz = 0;
    std::uint32_t pagina = 0;
    bool enLista = false;
};
std::vector<Descripcion> Descripciones(QByteArrayView archivo, const std::function<void()>& alivia = {});

// Whether a page off the free list is a table leaf as the engine writes one,
// its rows whole: the file held rows, whatever is left of its list of tables.
bool HayFilas(QByteArrayView archivo, const std::function<void()>& alivia = {});

// The version the programs' table of versions holds ("BD", major, minor,
// revision) on a sound table leaf off every tree, free pages included: the
// highest where an older copy is left too. False when none is.
bool VersionSuelta(QByteArrayView archivo, int& mayor, int& menor, const std::function<void()>& alivia = {});

// Reads the bytes of a database file (not written meanwhile) and hands each
// row found to fila with the position of its table in tablas, or with -1 and
// its candidates when it is kept apart; a row's texts and blobs may point
// into those bytes, valid only during that call (Propia to keep them).
// indices are the roots of every index, whose pages hold no rows of their
// own. cortada: a page whose end the file once lacked, made up since with
// zeros (a log folded into a file cut short): read as the page a file cut
// short ends in. alivia, where given, is called every so many pages read to
// let go of the memory they take (a mapping's pages, which stay valid and
// are read again from the file when next touched). diario: the write-ahead
// log beside the file (its path), whose older copies of pages bound the
// counters of keys too where the counters' table is damaged. tramos: of
// trees among indices, the stretches whose records the Informe keeps (see
// Hojas).
Informe Lee(QByteArrayView archivo, const QList<Tabla>& tablas, const QList<std::uint32_t>& indices,
            const std::function<void(int tabla, const Fila&)>& fila, std::uint32_t cortada = 0,
            const std::function<void()>& alivia = {}, const QString& diario = {},
            const std::vector<Tramo>& tramos = {});
}
