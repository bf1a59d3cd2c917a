#pragma once
// Files from outside read only when they are regular files of a bounded size
// (a FIFO, a device or a folder is refused at once, never waited on), files
// written whole under a temporary name and renamed, and the system's reason
// for a failure in Spanish.
#include "platform/ErrorEscritura.h"
#include "platform/ReemplazoArchivo.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

#include <sys/types.h>

class QFile;

// Whether the path (links followed) names a regular file. Only looks.
bool EsArchivoRegular(const QString& ruta);

enum class AperturaArchivo { Abierto, NoExiste, SinPermiso, NoRegular, Grande };
// Opens the file to read when it is a regular file of at most maximo bytes.
// The check is made on the file opened, so a link swapped in between changes
// nothing; a FIFO does not wait for a writer.
AperturaArchivo AbreArchivoRegular(QFile& archivo, const QString& ruta, qint64 maximo);
// The whole of such a file; empty, with the reason, when it cannot be read.
QByteArray LeeArchivoRegular(const QString& ruta, qint64 maximo, AperturaArchivo* estado = nullptr);
// The runtime error number for a failed opening.
int NumeroErrorApertura(AperturaArchivo estado);

// Makes the folder and the missing ones above it readable by this user alone
// (0700), whatever the umask: folders that hold a teacher's data. Folders
// that exist are left as they are. False when it does not exist at the end.
bool CreaCarpetasPrivadas(const QString& ruta);

// The process's umask, read without changing it (setting it to read it back
// would race with other threads creating files).
mode_t MascaraCreacion();

// Free bytes for this user where a folder lies (statvfs); -1 when that
// cannot be told. Tests put their own in place.
std::function<qint64(const QString&)>& EspacioLibre();

// Why a file operation failed, in words a teacher can act on ("el disco está
// lleno"), for an errno value or one kept by ErrorDeEscritura. A bare EFBIG,
// kept by no such call, is said by the limit in force now.
QString MotivoSistema(int numeroSistema);
// Whether a reason tells of a file stopped at the largest size it may have
// (EFBIG), which the runtime's number counts as a full disk.
bool DiceTamañoMaximo(const QString& motivo);

// A write past the limit on the size of this process's files fails with
// EFBIG, said like a full disk, instead of the signal ending the program
// halfway through it. Set once at the start.
void EscrituraSinSenalDeTamaño();

// "No se puede escribir en la carpeta <folder of archivo>: <MotivoSistema>.":
// a full disk named by the folder that is full.
QString MotivoEscritura(const QString& archivo, int numeroSistema);

// Writes the bytes to a temporary file beside the target, flushed to disk,
// and renames it over the target, the folder flushed too; a failure leaves
// the target as it was and no temporary file, but for a folder that could
// not be flushed: the new file has the name then, and may lose it to a
// power cut. motivo gets the reason.
bool EscribeArchivoEntero(const QString& archivo, const QByteArray& datos, QString* motivo = nullptr,
                          mode_t modo = 0600);
// The same where nothing has the name: never over what another program put
// there since it was looked at (false, with errno EEXIST, leaving it as it
// is). False, with errno, on any failure.
bool CreaArchivoEntero(const QString& archivo, const QByteArray& datos, mode_t modo = 0600);
// Copies the file origen whole to a temporary name beside destino and puts
// it in place as ReemplazaArchivo does (a replaced file's mode and owner
// kept; a new one made with modo). A failure leaves destino as it was and
// no temporary file; motivo says why.
bool CopiaArchivoEntero(const QString& origen, const QString& destino, QString* motivo = nullptr,
                        mode_t modo = 0600);
// A rename that never takes a name something else has; the system's error.
// Where the file system cannot promise that (a network one), it takes the
// name where nothing had it when looked at; a temporary file only this
// program knows gets it as a second name first (killed in between, both
// names are left to the whole file).
int RenombraSinReemplazar(const QString& de, const QString& a, bool temporal = false);

// Puts every file written on the folder's file system, and its folders, on
// disk (errno tells why not); replaceable, so a failing disk can be tried.
std::function<bool(const QString& carpeta)>& SincronizaSistemaArchivos();

// Gives the open file fd the mode and owner of the file modelo, as far as
// this user may (a group it is in, where not the owner; where not that
// either, the group's rights go to no other group); nothing when modelo
// does not exist.
void DaModoYDueño(int fd, const QString& modelo);

// Puts the whole file temporal (in the same folder as destino, or at least
// on its file system) in place of destino: flushed to disk, given the mode
// and owner of modelo (destino itself when empty; nothing is changed when it
// does not exist), renamed over destino, and the folder flushed. Every
// replace of a teacher's database goes through here. On failure motivo says
// why in Spanish and errno holds the system's error; destino is as it was
// and temporal is left to the caller, unless *puesto is set: temporal was
// renamed over destino but the folder could not be flushed, so after a
// power cut either file may hold the name, and motivo says so. alPonerlo runs
// once the file has the name, before the folder is flushed.
bool ReemplazaArchivo(const QString& temporal, const QString& destino, QString* motivo = nullptr,
                      const QString& modelo = {}, bool* puesto = nullptr,
                      const std::function<void()>& alPonerlo = {});

// A file being written that keeps the first system error, so that a writer
// that does not check each write (the PDF engine) can be checked at the end.
// It is a temporary file beside the target until Confirma renames it there;
// destroyed unconfirmed, it removes itself.
class EscrituraArchivo : public QIODevice {
public:
    // reemplaza false: Confirma never takes the target's name from
    // something that has it (EEXIST).
    explicit EscrituraArchivo(const QString& destino, mode_t modo = 0600, bool reemplaza = true);
    ~EscrituraArchivo() override;
    // Makes the temporary file; false with Motivo() when it cannot.
    bool Abre();
    // Flushes to disk, renames over the target and flushes the folder;
    // false, with the target untouched and the temporary file gone, when
    // any write failed (or, the file renamed, when the folder could not be
    // flushed).
    bool Confirma();
    // Drops the temporary file.
    void Descarta();
    int ErrorSistema() const { return errno_; }
    // Confirma renamed the file to the target's name, whatever it gave.
    bool Puesto() const { return puesto_; }
    QString Motivo() const { return MotivoSistema(errno_); }
    QString Temporal() const { return temporal_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* datos, qint64 largo) override;

private:
    QString destino_;
    QString temporal_;
    mode_t modo_;
    bool reemplaza_;
    int fd_ = -1;
    int errno_ = 0;
    bool puesto_ = false;
};
