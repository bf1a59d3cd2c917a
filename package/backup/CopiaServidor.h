#pragma once
// Backups of a database server's data folder: the server's service is
// stopped around the copy (only when it was running, and started again
// only then), the main database is closed meanwhile and always reopened,
// and a restore builds the new folder beside the old one, which it moves
// aside, not deletes, until the server has come back on the restored data.
#include "package/backup/SalidaRestauracion.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

class cPackage;
class cService;
class cServiceManager;
struct EntornoPaquete;

// Holds the named service stopped for its lifetime. An empty name manages
// nothing. Every failure becomes an error line of the package.
class ParadaServicio {
public:
    // datos: the data folder beside which the stop is marked while the
    // service is down (AnotaServicioDetenido); none when empty.
    ParadaServicio(cPackage& p, const QString& nombre, const QString& datos = {});
    ~ParadaServicio();
    ParadaServicio(const ParadaServicio&) = delete;
    ParadaServicio& operator=(const ParadaServicio&) = delete;

    // True when the server is known not to run: no service named, the
    // service stopped by us or already stopped.
    bool Detenido() const { return detenido_; }
    // Starts the service again when this object stopped it; false, with the
    // error line, when it did not come back. Done at most once.
    bool Reinicia();
    // Stops it again after a restart (a restore that must be undone).
    bool DetieneOtraVez();
    // Not started again at the end: its mark stays for the next start.
    void SigueDetenido();

    // At a program's start, under the restore's lock, the data folder in
    // place: a service a killed operation of the program stopped (its mark
    // beside datos) started again, the mark removed once it runs; a mark
    // whose service runs is just removed. Error lines when it cannot be told
    // (nor the boot it was stopped in) or did not come back; the mark stays
    // then.
    static void Reanuda(cPackage& p, const QString& datos);

private:
    struct Reanudacion { };
    ParadaServicio(cPackage& p, const QString& nombre, const QString& datos, Reanudacion);
    bool Abre();
    bool Espera(std::int32_t pendiente);
    bool Anota();

    cPackage& p_;
    QString nombre_;
    QString datos_;
    std::unique_ptr<cServiceManager> gestor_;
    cService* servicio_ = nullptr;
    bool detenido_ = false;
    bool paradoPorMi_ = false; // to be started again
    bool gestionado_ = false; // stopped by this object at some point
};

// The longest wait for a service to leave a pending state (60 s).
void FijaEsperaServicio(std::chrono::milliseconds limite);

// The files a data folder holds directly: normal, not hidden, no links,
// sorted by name.
QStringList ArchivosDeDatos(const QString& carpeta);

// The export of a server backup: the files of BDDataPath into "Exportar" in
// the work folder, the keys DB, TipoDB and VersionDB. Refused, touching
// nothing, while another program restores on the same server or backs up
// the same data folder.
void ExportaCarpetaDatos(cPackage& p);
// The restore of a server backup from the folder carpetaCopia, which lies
// inside the work folder. Error lines on failure; the old data is back then,
// also when the server, up on the restored data, shows no user the program
// could be started with. Refused, touching nothing, while the earlier data
// of a restore that did not finish lies beside the data folder, or while
// another program restores on the same server or backs it up, or while a
// folder or file of someone else's has the name the backup's data are built
// under (the data folder's name with ".restaurando"). Earlier data
// a finished restore could not remove are told in the package's notices,
// and removed by the next restore.
void RestauraCarpetaDatos(cPackage& p, const QString& carpetaCopia);

// The name the server's data folder keeps while a restore proves the new one.
QString CarpetaAntesDeRestaurar(const QString& carpetaDatos);

// The earlier data a server restore that did not finish left beside the
// data folder (no mark that it finished); "" when none, or while another
// program restores or backs up on the server.
QString DatosAnterioresSinTerminar(const EntornoPaquete& e);
// What every program says of them at start; "" when there are none.
QString AvisoDatosSinTerminar(const EntornoPaquete& e);
// At a program's start: a way back to the earlier data killed between its
// renames is finished, as the teacher confirmed it (killed once done, it is
// said), and the service a killed operation left stopped is started again
// (ParadaServicio::Reanuda); what the teacher is told ("" when nothing).
QString TerminaVueltaAtras(const EntornoPaquete& e);
// The way out of them, under the server's restore lock (SalidaRestauracion.h):
// the earlier data renamed to copia, or the server stopped while the folders
// trade names and the restored data take the name copia. The program's main
// database is the caller's to close and open again.
SalidaHecha SalidaRestauracionServidor(const EntornoPaquete& e, SalidaRestauracion s, const QString& copia);
