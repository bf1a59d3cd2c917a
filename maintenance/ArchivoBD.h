#pragma once
// Repair and compaction of the embedded database file. Both work under an
// exclusive hold of the file, refused while another connection has it open;
// each result is written to a temporary file in the database's folder,
// checked, flushed to disk and renamed over the database, so that a failure
// leaves the earlier file as it was.
#include <QList>
#include <QString>
#include <functional>
#include <QStringList>

namespace ArchivoBD {

enum class Resultado {
    Correcto,    // nothing to repair, or compacted
    Reparado,    // damaged, recovered into a new file
    EnUso,       // another connection holds the database
    NoExiste,
    Fallo,       // see motivo; the database is as it was
};

// Rows of one table that a repair could not bring back.
struct Perdida {
    QString tabla;
    long long filas = 0;    // at most this many: keys of deleted rows count too
    bool sinCuenta = false; // how many cannot be told
};

// Rows found on pages no table reaches whose table cannot be told: kept
// apart, in a table of their own in the repaired file.
struct Apartadas {
    QStringList tablas; // the tables they may belong to
    long long filas = 0;
};

// Rows of a table read from a page that shows damage: their values may have
// changed.
struct Dudosas {
    QString tabla;
    long long filas = 0;
};

// A table's counter of keys (sqlite_sequence) that could not be read,
// rebuilt from the highest key of the table found in the file.
struct Contador {
    QString tabla;
    long long valor = 0;
};

struct Informe {
    Resultado resultado = Resultado::Fallo;
    QString copia;    // the copy made beside the database before a repair
    QString motivo;
    long long filasRecuperadas = 0;
    QList<Perdida> perdidas;
    long long paginasIlegibles = 0; // pages outside every table that could not be read
    long long filasIlegibles = 0;   // cells of damaged pages outside every table that could not be read
    QList<Apartadas> apartadas;
    QString tablaApartadas;         // where they are
    QList<Dudosas> dudosas;
    // Rows of a table without row numbers whose key broke the order of its
    // tree: it may have changed; kept apart, in tablaApartadas.
    QList<Dudosas> fueraDeOrden;
    // Rows of such a table found on its damaged leaves, not out of its key's
    // order, that could not be checked against what the engine reads by
    // their key: kept apart, in tablaApartadas.
    QList<Dudosas> sinComprobar;
    long long filasBorradas = 0;    // rows found on loose pages shown to be deleted: left out
    QStringList copiasAnteriores;   // copies earlier repairs left, newest first: kept
    // Tables and indexes of the programs' own whose description in the list
    // of tables was damaged or lost: made as the programs make them.
    QStringList rehechas;
    // Others whose description could not be read: a table's rows are kept
    // apart, an index, a view or a trigger is not made again.
    QStringList sinDescripcion;
    // Indexes, views and triggers that could not be made in the new file.
    QStringList sinRehacer;
    // Text indexes that did not match their recovered rows: made again from
    // them, or to be made again by the teacher.
    QStringList textosRehechos, textosPorRehacer;
    QList<Contador> contadores;     // rebuilt: keys above them may have been handed out
    // A failure after the new file took the database's place (its folder
    // could not be flushed): the new file is the database now.
    bool puesta = false;
    bool ConPerdidas() const
    {
        return !perdidas.isEmpty() || paginasIlegibles > 0 || filasIlegibles > 0 || !apartadas.isEmpty() || !dudosas.isEmpty()
               || !fueraDeOrden.isEmpty() || !sinComprobar.isEmpty()
               || !sinDescripcion.isEmpty() || !sinRehacer.isEmpty() || !textosPorRehacer.isEmpty()
               || !contadores.isEmpty();
    }
};

// The lines of a repair for its log and its message: the copies kept and,
// when rows were lost, how many in each table.
QStringList Registro(const Informe& inf);

// One of the engine's own tables told by what it keeps, as the check and
// the repair tell it: its name means nothing to a teacher.
struct EnPalabras {
    QString frase;
    bool plural = false;
};
EnPalabras DelMotorEnPalabras(const QString& tabla);

// Checks the database and, when damaged, copies it beside itself as it was
// ("<name>.copia-<date>", kept until the teacher removes it, with its
// write-ahead log as "<name>.copia-<date>-wal" when it has one) and recovers
// every row that can still be read, by the engine (also from a file cut
// short) or from the file's pages, into a new file of the same schema that
// replaces it. A sound file is left as it is and gets no copy.
Informe Repara(const QString& ruta);
// Rewrites the database without its free pages.
Informe Compacta(const QString& ruta);

// Removes the new files that a repair or compaction killed before its rename
// left beside the database (each a whole copy), and the database's journal
// that such an operation left holding nothing to play back
// (QuitaDiarioSinUso). They exist only while the operation holds the file
// alone: none is touched while one does.
void BorraTemporalesAbandonados(const QString& ruta);

// "ok" for a sound file; otherwise the problems SQLite reports (or why a
// file it reads without fault is damaged, see Corte), and motivo, when
// given, why the file is not sound, in Spanish.
QString CompruebaIntegridad(const QString& ruta, QString* motivo = nullptr);
// Why a file the engine's own check finds sound is damaged all the same, in
// Spanish: it ends inside a page (a copy cut short), whose missing bytes the
// engine reads as zeros. Empty when it does not, or cannot be read.
QString Corte(const QString& ruta);
// The rows of each table of a sound file that hold a text that is not
// valid UTF-8 (no program writes one), as a repair of it tells them.
QList<Dudosas> TextosNoValidos(const QString& ruta);
// The tables of a damaged file whose pages or indexes the damage touches (a
// table the engine keeps a full-text table in, as that table); integridad
// is what CompruebaIntegridad said of it. aviso, when given,
// says so where another program cut the file or put another in its place
// while it was read.
QStringList TablasDañadas(const QString& ruta, const QString& integridad, QString* aviso = nullptr);
// Called by TablasDañadas once it read the schema, before it reads the
// pages: where a test lets another program write meanwhile.
std::function<void()>& TrasLeerElEsquema();
}
