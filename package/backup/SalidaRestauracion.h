#pragma once
// A restore that died after the swap leaves two databases: the restored one
// under the live name and the earlier one beside it (a file, or the server's
// data folder). Nobody can tell which the teacher wants, so the programs say
// so at every start and refuse a new restore until the teacher takes one of
// two ways out: keep the restored data, or go back to the earlier ones. The
// other side is never deleted: it takes a dated name beside the live one
// ("<name>.copia-<date>", as the copies a repair or an upgrade keeps). Each
// way out is done under the restore's own lock. Going back writes a record
// first (AntesDeRestaurar.h), so that a kill at any step leaves the state it
// found, which the notice names again, or the way out done or finished by
// the next start; never the two sides where the other should be.
#include "package/EntornoPaquete.h"

#include <QDateTime>
#include <QString>
#include <optional>

enum class SalidaRestauracion { ConservaRestaurados, VuelveAAnteriores };

struct RestauracionSinTerminar {
    bool servidor = false;
    QString viva;     // the live file, or data folder
    QString anterior; // the earlier one beside it
};

// The restore that did not finish on the environment's database, if any.
std::optional<RestauracionSinTerminar> RestauracionPendiente(const EntornoPaquete& e);

// The clause that says which side was changed last, given the last changes.
QString TextoMasReciente(const QDateTime& anterior, const QDateTime& restaurados, bool servidor);

// What the notices of a restore that did not finish end with: where the
// teacher settles it.
QString TextoEligeSalida();

// What the teacher is told once the way back is done: where the restored
// data are now.
QString TextoVueltaHecha(const QString& guardados);

// The dated name the side not kept takes beside the live one: free, with
// nothing of the engine's beside it.
QString NombreCopiaFechada(const QString& viva);

struct SalidaHecha {
    bool hecha = false;
    QString guardados; // where the side not kept is now
    QString motivo;    // why not, in Spanish
};
// Takes the way out, under the restore's lock, with the side not kept put at
// copia (NombreCopiaFechada). The program's own main database is closed
// meanwhile and opened again.
SalidaHecha TomaSalidaRestauracion(const EntornoPaquete& e, SalidaRestauracion s, const QString& copia);

// Asks the teacher, through the prompts, which way out to take, asks again
// to confirm it, takes it and says how it went. True when no restore is left
// unfinished (none was, or the way out was taken).
bool OfreceSalidasRestauracion(const EntornoPaquete& e, const QString& titulo);

// One rename in which a and b trade names; the system's error (0 when done).
int IntercambiaNombres(const QString& a, const QString& b);
