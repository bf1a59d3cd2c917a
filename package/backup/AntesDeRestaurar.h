#pragma once
// The earlier database a file restore keeps beside the live one, under
// RutaAntesDeRestaurar, from the moment it gives the live file that second
// name until the restored file has passed the schema check. Who may remove
// it, and when:
// - a restore holds the restore lock (CerrojoRestauracion) from its look at
//   that name until it is done with it; nobody removes the name without it;
// - a second name of the live file (a restore that died before replacing
//   it) holds nothing of its own and goes under the lock;
// - a file of its own goes only when the mark a restore writes once it has
//   finished names it (its identity on disk), or when it holds page for page
//   what the live file holds (a copy made where no second name can be, the
//   live file never replaced); otherwise nobody can tell whether the file in
//   place was ever proven, so it stays, every program says at start where it
//   is, and no restore runs until the teacher has chosen a way out.
#include <QString>
#include <QStringList>

// The name the current database keeps while a restore proves the new one.
QString RutaAntesDeRestaurar(const QString& archivoBD);
// The mark of a finished restore that names that file.
QString RutaRestauracionTerminada(const QString& archivoBD);

// The restore lock of a database: a lock of the system on its folder, which
// goes with its holder however that ends. Waits for another holder at most
// esperaMs.
class CerrojoRestauracion {
public:
    enum class Estado { Tomado, Ocupado, NoDisponible };
    explicit CerrojoRestauracion(const QString& archivoBD, int esperaMs = 0);
    ~CerrojoRestauracion();
    CerrojoRestauracion(const CerrojoRestauracion&) = delete;
    CerrojoRestauracion& operator=(const CerrojoRestauracion&) = delete;
    // Tomado: held here. Ocupado: another restore or clean-up holds it.
    // NoDisponible: the folder's file system gives no such lock.
    Estado estado() const { return estado_; }

private:
    int fd_ = -1;
    Estado estado_ = Estado::NoDisponible;
};

// What a restore does before it sets the live file aside, holding the lock
// (or without one where none can be had): removes what a restore left that
// is proven useless, and answers why it must not go on (empty when it may).
QString PreparaAntesDeRestaurar(const QString& archivoBD, bool conCerrojo);

// Writes the mark that names the earlier file as it lies now: the restore
// that kept it has finished. False when it could not be written, or when
// something not of ours has its name (left as it is).
bool MarcaRestauracionTerminada(const QString& archivoBD);
// Marks the earlier file of a restore that has finished, then removes the
// file and the mark. False, with the file left, when it could not be removed.
bool QuitaAntesDeRestaurarTerminada(const QString& archivoBD);

// Whether the earlier file there holds data of its own that no finished
// restore names: what only the teacher can settle (SalidaRestauracion.h).
bool AntesDeRestaurarSinTerminar(const QString& archivoBD);
// What every program says of it at start; "" when there is none.
QString TextoAntesDeRestaurarSinTerminar(const QString& archivoBD);

// The record of a way back to the earlier database (VuelveABaseAnterior),
// written whole before anything moves and removed last. It names the dated
// copy the restored file is being given, and the files as they lie, so that
// a copy that way back left when it was killed half done is told apart from
// a file of the teacher's of that name.
QString RutaVueltaAtras(const QString& archivoBD);
// Its text after the opening words that make it ours; empty when there is
// none of ours (a file of someone else's of that name, or a link, stays as it is).
QByteArray LeeVueltaAtras(const QString& viva);
// Writes it whole, synced; false, with errno, when it could not.
bool EscribeVueltaAtras(const QString& viva, const QByteArray& texto);
// Removes it, and what a writer killed meanwhile left of it; false when it
// stays.
bool QuitaVueltaAtras(const QString& viva);
// Writes it: the restored data go to copia as the file queda is now (the
// live file itself, or a copy of it made apart). False, with errno, when it
// could not be written.
bool AnotaVueltaAtras(const QString& archivoBD, const QString& copia, const QString& queda);
// The mark a server operation writes, whole and synced, beside the data
// folder datos once it has stopped the server's running service, naming it,
// and removes once the service runs again: killed meanwhile, the next start
// can prove the stop was the program's own. False, with errno, when it
// could not be written.
QString RutaServicioDetenido(const QString& datos);
bool AnotaServicioDetenido(const QString& datos, const QString& servicio);
// The service a mark of ours names; empty when there is none (a file of
// someone else's of that name, or a link, stays as it is).
QString LeeServicioDetenido(const QString& datos);
// Whether a mark of ours was written in an earlier boot of the system: the
// boot, not the program, has left the service as it is now.
bool ServicioDetenidoEnOtroArranque(const QString& datos);
// Whether it was written in this boot. Neither this nor an earlier one when
// the system gave no boot then or gives none now: nobody can tell.
bool ServicioDetenidoEnEsteArranque(const QString& datos);
// The moment of its boot (MomentoDelArranque) a mark of ours was written in,
// just before the stop; -1 when it names none.
qint64 MomentoServicioDetenido(const QString& datos);
// Removes a mark of ours, and what a writer killed meanwhile left of it.
bool QuitaServicioDetenido(const QString& datos);
// Removes only what a writer of the mark killed meanwhile left.
void QuitaServicioDetenidoAMedias(const QString& datos);
// What a way back killed half done left, settled under the restore lock:
// while the earlier file it recorded is still beside the restored one, the
// dated copy it made (a second name of the live file, or its copy untouched
// since) goes, then the record. Anything else keeps its name; conservada
// gets the dated copy it made when that is kept, holding data of its own.
// False when something of it could not be removed.
bool SaldaVueltaAtras(const QString& archivoBD, QString* conservada = nullptr);

// At a program's start: removes, under the lock, what a restore that died or
// finished left and is proven useless; the notices say where an earlier
// database stays (none while a restore holds the lock).
QStringList BorraAntesDeRestaurarAbandonado(const QString& archivoBD);
