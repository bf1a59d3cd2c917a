#pragma once
// Backup packages: a whole copy of the embedded database file written into a
// package ("Exportar.mdb" beside Package.inf), and its restore. A restore
// proves the backup before it touches anything and keeps the current file
// until the restored one has opened and passed the schema check, so that a
// failure at any point leaves the earlier database in place.
#include "package/backup/AntesDeRestaurar.h"

#include <QString>
#include <functional>

class cPackage;

// The export driver of a backup package: copies the database into the work
// folder and writes DB, TipoDB and VersionDB into Package.inf.
void ExportarPaqueteBackup(cPackage& p);
// The restore of a backup package extracted into the work folder.
void ImportarBackup(cPackage& p);
// Puts both into the program's drivers.
void InstalaControladoresCopia();

// Copies the SQLite database origen into destino (written under a temporary
// name beside it, mode 0600, renamed when whole) with the online backup, so
// that the copy is consistent while other connections write. Raises
// ErrorEjecucion.
void CopiaBDEnLinea(const QString& origen, const QString& destino);
// Whether the file is a whole SQLite database: its header, then
// PRAGMA integrity_check. The reason in *motivo when it is not. propia: the
// file is in a folder of the program's own (the data folder, its private
// work folder), whose medium is not pulled out, and may be read mapped.
bool BDIntacta(const QString& ruta, QString* motivo = nullptr, bool propia = true);
// The schema version recorded in the SQLite file ("2.10.0"); raises when
// the file has none.
QString VersionEsquemaArchivo(const QString& ruta);

// Whether the restore goes on: the teacher's word (EntornoPaquete::
// confirmaRestauracion), asked once nothing is left to refuse the backup
// for; a no stops it (Cancelar).
bool RestauracionConfirmada(cPackage& p);

// The refusal of a backup nobody could log in to (the login's own rule,
// data/EntradaUsuarios.h), on either engine.
QString TextoNadiePuedeEntrar();

// The way back from a restore that did not finish, under its lock: the
// earlier database takes the live name again and the restored file the name
// copia, while no other program has the live file open (its writes would go
// to a file under another name). Raises ErrorEjecucion; killed at any point
// it leaves both databases under the names they had (and perhaps the dated
// copy its record names, which the next start removes) or the way back done.
void VuelveABaseAnterior(const QString& vivo, const QString& copia);

// Why a file restore, or its way out, waits for another program's restore.
QString TextoOtraRestauracionEnCurso();
// Why a way back does not start while something has its record's name.
QString TextoRegistroAjeno(const QString& registro);

// Tests: runs between the copy of the backup beside the database and the
// renames that put it in place; what it raises fails the restore there.
void FijaFalloAntesDeSustituir(std::function<void()> f);
// Runs that hook, if any.
void AntesDeSustituir();
// Tests: runs in a file restore once the live file has its second name,
// before the backup takes the live name.
void FijaAlApartar(std::function<void()> f);
