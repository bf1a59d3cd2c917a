#pragma once
// Repair and compaction of the embedded database file. Both work under an
// exclusive hold of the file, refused while another connection has it open;
// each result is written to a temporary file in the database's folder,
// checked, flushed to disk and renamed over the database, so that a failure
// leaves the earlier file as it was.
#include <QString>

namespace ArchivoBD {

enum class Resultado {
    Correcto,    // nothing to repair, or compacted
    Reparado,    // damaged, recovered into a new file
    EnUso,       // another connection holds the database
    NoExiste,
    Fallo,       // see motivo; the database is as it was
};

struct Informe {
    Resultado resultado = Resultado::Fallo;
    QString copia;    // the copy made beside the database before a repair
    QString motivo;
    long long filasRecuperadas = 0;
};

// Copies the database beside itself ("<name>.copia-<date>"), checks it and,
// when damaged, recovers what SQLite can read into a new file that replaces it.
Informe Repara(const QString& ruta);
// Rewrites the database without its free pages.
Informe Compacta(const QString& ruta);

// Removes the new files that a repair or compaction killed before its rename
// left beside the database (each a whole copy). They exist only while the
// operation holds the file alone: none is touched while one does.
void BorraTemporalesAbandonados(const QString& ruta);

// "ok" for a sound file; otherwise the problems SQLite reports.
QString CompruebaIntegridad(const QString& ruta);
}
