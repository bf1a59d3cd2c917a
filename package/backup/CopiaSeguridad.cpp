#include "package/backup/CopiaSeguridad.h"

#include "data/ConexionesSQLite.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/DialectoSQLite.h"
#include "data/EntradaUsuarios.h"
#include "data/MotivoSQLite.h"
#include "data/cDatabase.h"
#include "package/CarpetaPrivada.h"
#include "package/ControladoresPaquete.h"
#include "package/LectorJet.h"
#include "package/TextosPaquete.h"
#include "package/backup/CopiaServidor.h"
#include "package/backup/EsquemaCopia.h"
#include "package/backup/SalidaRestauracion.h"
#include "package/cPackage.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
const QString kGeneral = QStringLiteral("GENERAL");
const QString kArchivoBD = QStringLiteral("Exportar.mdb");

// The step's own lines beyond the two refusals of the package format.
const QString kVersionIncorrecta = QStringLiteral("Versión incorrecta");
const QString kTipoIncorrecto = QStringLiteral("Tipo de base de datos incorrecto");
const QString kSinBD = QStringLiteral("La copia de seguridad no contiene una base de datos");
const QString kDañada = QStringLiteral("La base de datos de la copia de seguridad está dañada");
const QString kEnUso = QStringLiteral("La base de datos está abierta en otro programa; ciérrelo y vuelva a intentarlo");
const QString kRegistroAjeno = QStringLiteral(
    "«%1» ya existe: si ningún otro programa está volviendo a los datos anteriores, quítelo o cámbiele el nombre y "
    "vuelva a intentarlo");
const QString kIncompleta = QStringLiteral("A la base de datos de la copia de seguridad le faltan tablas o columnas "
                                          "que el programa necesita: ");
const QString kConservada = QStringLiteral("No se ha restaurado la copia de seguridad: se conserva la base de datos anterior");
const QString kSinDeshacer = QStringLiteral(
    "No se ha podido deshacer la restauración: la base de datos anterior sigue en «%1» (%2)");
const QString kAnteriorPerdida = QStringLiteral(
    "No se ha podido deshacer la restauración: la base de datos anterior ya no está en «%1»");
const QString kRestauradaEnUso = QStringLiteral("otro programa ha abierto la copia restaurada");
const QString kAnteriorEnUso = QStringLiteral("otro programa está escribiendo en la base de datos anterior");
const QString kDeshechaSinVolcar = QStringLiteral(
    "No se ha restaurado la copia de seguridad y la base de datos anterior ha vuelto a «%1», pero no se ha podido "
    "asegurar que haya quedado así en el disco: %2");
const QString kOtraEnCurso = QStringLiteral(
    "Otro programa está restaurando una copia de seguridad en esta base de datos; espere a que termine y vuelva a "
    "intentarlo");
const QString kRestauradaSinQuitar = QStringLiteral(
    "La copia de seguridad se ha restaurado, pero no se ha podido quitar la base de datos que había antes de ella, "
    "que sigue en «%1»: puede borrarla");
const QString kRestauradaSinVolcar = QStringLiteral(
    "La copia de seguridad se ha restaurado, pero no se ha podido asegurar que la base de datos que había antes de "
    "ella («%1») se haya quitado del disco: %2");

std::function<void()>& FalloAntesDeSustituir()
{
    static std::function<void()> f;
    return f;
}

std::function<void()>& GanchoAlApartar()
{
    static std::function<void()> f;
    return f;
}

// The header a write-ahead log starts with, before any change.
constexpr qint64 kCabeceraDiario = 32;

// Closes what it holds, whatever way the scope ends.
struct ConexionSQLite {
    sqlite3* db = nullptr;
    ~ConexionSQLite() { sqlite3_close_v2(db); }
};

// ruta: the file the failed call was reading or writing.
[[noreturn]] void FallaSQLite(sqlite3* db, const QString& ruta, int rc = SQLITE_ERROR)
{
    if (!db)
        LanzaError(CodigoError::SinMemoria, {}, QStringLiteral("CopiaSeguridad"));
    if (rc == SQLITE_ERROR)
        rc = sqlite3_extended_errcode(db);
    const int numero = NumeroErrorSQLite(db, rc);
    const QString motivo = MotivoSQLite(db, rc, ruta);
    // Said: no later failure on this thread is to take it for its own.
    OlvidaFallosEscritura();
    LanzaError(numero, motivo, QStringLiteral("CopiaSeguridad"));
}

// A file from outside is opened read-only, with the schema's own code
// (triggers, views) kept from running functions it does not own.
void AbreSoloLectura(ConexionSQLite& c, const QString& ruta)
{
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &c.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        FallaSQLite(c.db, ruta);
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(c.db, 10000);
    // The program's tables are ordered by its own collation.
    RegistraFuncionesAccess(c.db);
}

void Renombra(const QString& de, const QString& a)
{
    if (::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) != 0)
        LanzaError(NumeroErrorArchivo(errno), {}, QStringLiteral("CopiaSeguridad"));
}

// The online backup of origen into the existing (empty) file destino.
void CopiaEnLinea(const QString& origen, const QString& destino)
{
    ConexionSQLite o, d;
    AbreSoloLectura(o, origen);
    if (sqlite3_open_v2(QFile::encodeName(destino).constData(), &d.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        FallaSQLite(d.db, destino);
    sqlite3_backup* b = sqlite3_backup_init(d.db, "main", o.db, "main");
    if (!b)
        FallaSQLite(d.db, origen);
    int rc;
    int esperas = 0;
    // One step for the whole file: the copy is one read transaction, so a
    // writer elsewhere cannot leave it half old and half new.
    while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (rc != SQLITE_OK && ++esperas > 1000)
            break;
        sqlite3_sleep(10);
    }
    sqlite3_backup_finish(b);
    // A failure of the copy's writes is told of the copy's folder, never of
    // the database being read.
    if (rc != SQLITE_DONE) {
        const bool alEscribir = (rc & 0xff) == SQLITE_FULL || sqlite3_system_errno(d.db) != 0;
        FallaSQLite(alEscribir ? d.db : o.db, alEscribir ? destino : origen, rc);
    }
    // The copy stands alone: no "-wal" file is to travel with it.
    if (sqlite3_exec(d.db, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr) != SQLITE_OK)
        FallaSQLite(d.db, destino);
}

// Whether the login would let somebody in on the backup's file, once it is
// brought from its version ("2.5.0") to the current one: the login's own
// look-up, on the file opened as a package's database is.
bool AlguienEntraEnArchivo(const QString& ruta, const QString& version, const QString& sinContraseña)
{
    const QStringList partes = version.split(u'.');
    VersionBD v;
    v.mayor = std::uint8_t(partes.value(0).toUInt());
    v.menor = std::uint8_t(partes.value(1).toUInt());
    v.revision = std::int16_t(partes.value(2).toInt());
    cDatabase copia;
    copia.DatasourceType(0);
    copia.OpenMDB(ruta, false, true);
    const bool alguien = AlguienPuedeEntrar(copia, sinContraseña, v);
    copia.CloseEx();
    return alguien;
}

// The live file held alone, from the check that no other program has it
// open until it is set aside: a program that opens it meanwhile waits for
// this connection, and then finds its file moved, so that nothing it writes
// can go into the file set aside or its log into the restored one.
// False when another program has it open.
bool TomaExclusiva(ConexionSQLite& c, const QString& ruta)
{
    if (ConexionesEnMemoriaCompartida(ruta))
        return false;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &c.db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        FallaSQLite(c.db, ruta);
    sqlite3_busy_timeout(c.db, 0);
    const auto ocupada = [](int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; };
    // Leaving write-ahead mode is refused while another connection has the
    // file; in exclusive mode the lock of the first transaction stays.
    int rc = sqlite3_exec(c.db, "pragma locking_mode=exclusive;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(c.db, "pragma journal_mode=delete;", nullptr, nullptr, nullptr);
    if (ocupada(rc))
        return false;
    if (rc != SQLITE_OK)
        FallaSQLite(c.db, ruta, rc);
    rc = sqlite3_exec(c.db, "begin exclusive; commit;", nullptr, nullptr, nullptr);
    if (ocupada(rc))
        return false;
    if (rc != SQLITE_OK)
        FallaSQLite(c.db, ruta, rc);
    return true;
}

// What of a database file's header tells that a program wrote into it: the
// engine moves the change counter (bytes 24-27) at every commit in rollback
// mode; in write-ahead mode (byte 18 is 2) only now and then.
struct Cabecera {
    ino_t inodo = 0;
    quint32 cambios = 0;
    bool wal = false;
};

std::optional<Cabecera> CabeceraLeida(const unsigned char* b, ino_t inodo)
{
    if (std::memcmp(b, "SQLite format 3", 16) != 0)
        return std::nullopt;
    return Cabecera{inodo, quint32(b[24]) << 24 | quint32(b[25]) << 16 | quint32(b[26]) << 8 | b[27], b[18] == 2};
}

// Read through the connection's own file, with no descriptor opened beside
// it; the inode is that of what has the name ruta.
std::optional<Cabecera> CabeceraPorConexion(sqlite3* db, const QString& ruta)
{
    sqlite3_file* f = nullptr;
    unsigned char b[28];
    struct stat st { };
    if (!db || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods
        || f->pMethods->xRead(f, b, sizeof b, 0) != SQLITE_OK || ::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return std::nullopt;
    return CabeceraLeida(b, st.st_ino);
}

// The same, while another connection here has the file open: through a
// connection of the engine of its own, which keeps that one's locks as it
// closes.
std::optional<Cabecera> CabeceraDeArchivo(const QString& ruta)
{
    sqlite3* db = nullptr;
    std::optional<Cabecera> c;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        c = CabeceraPorConexion(db, ruta);
    sqlite3_close_v2(db);
    return c;
}

// Whether the file moved from what base says: another file under the name,
// or a commit in it. In write-ahead mode a commit need not move the counter,
// and this restore's own switch out of that mode moves it: the counter is
// not compared there, the other checks stand alone. What could not be read
// is taken as moved.
bool Movida(const std::optional<Cabecera>& base, const std::optional<Cabecera>& ahora)
{
    if (!base || !ahora)
        return true;
    return ahora->inodo != base->inodo || (!base->wal && ahora->cambios != base->cambios);
}

// Whether ahora is base moved by one switch into write-ahead mode alone.
bool PasoAWal(const std::optional<Cabecera>& base, const std::optional<Cabecera>& ahora)
{
    return base && ahora && !base->wal && ahora->wal && ahora->inodo == base->inodo
           && ahora->cambios == base->cambios + 1;
}

// No program may begin a write on the file at ruta (its engine's reserved
// byte locked, by a lock no close of another descriptor here drops) while
// this stands; where the file system cannot lock, nothing is held. Taken
// before that file gets the name of one a connection here holds alone:
// that connection, in exclusive mode, only removes its rollback journal as
// it closes, by the database's name, which by then would be the journal of
// a program writing the file put there. Closed first, it removes its own.
class EscrituraDetenida {
public:
    explicit EscrituraDetenida(const QString& ruta)
        : fd_(::open(QFile::encodeName(ruta).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW))
    {
        if (fd_ < 0)
            return;
        struct flock l { };
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = 0x40000001;
        l.l_len = 1;
        if (::fcntl(fd_, F_OFD_SETLK, &l) != 0 && (errno == EAGAIN || errno == EACCES))
            rechazada_ = true;
    }
    ~EscrituraDetenida() { Suelta(); }
    void Suelta()
    {
        if (fd_ >= 0)
            ::close(std::exchange(fd_, -1));
    }
    // Another program holds the lock: it is writing the file, or about to.
    bool Rechazada() const { return rechazada_; }
    // The file's header as it stands, read through the descriptor held.
    std::optional<struct Cabecera> LeeCabecera() const;
    EscrituraDetenida(const EscrituraDetenida&) = delete;
    EscrituraDetenida& operator=(const EscrituraDetenida&) = delete;

private:
    int fd_;
    bool rechazada_ = false;
};

std::optional<Cabecera> EscrituraDetenida::LeeCabecera() const
{
    unsigned char b[28];
    struct stat st { };
    if (fd_ < 0 || ::pread(fd_, b, sizeof b, 0) != ssize_t(sizeof b) || ::fstat(fd_, &st) != 0)
        return std::nullopt;
    return CabeceraLeida(b, st.st_ino);
}

// Whether link() failed because the file system makes no hard links at all
// (vfat and exFAT say EPERM; some network and FUSE file systems the others).
bool SinEnlacesDuros(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS;
}

// The earlier database, held alone by sola, copied to antes where no second
// name can be made: read through that connection (a descriptor of the file
// opened and closed beside it would drop its lock), written in the work
// folder and renamed there whole, with the live file's mode and owner. The
// inode of the copy, for the undo to know it. hecha runs on the whole copy
// in the work folder before it takes its name.
ino_t CopiaAparte(sqlite3* sola, const QString& vivo, const QString& antes, const QString& carpeta,
                  const std::function<void(const QString&)>& hecha = {})
{
    const QString copia = QDir(carpeta).filePath(QFileInfo(antes).fileName());
    try {
        QFile::remove(copia);
        {
            ConexionSQLite d;
            // A full disk is told of the database's folder.
            if (sqlite3_open_v2(QFile::encodeName(copia).constData(), &d.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr)
                != SQLITE_OK)
                FallaSQLite(d.db, antes);
            sqlite3_backup* b = sqlite3_backup_init(d.db, "main", sola, "main");
            if (!b)
                FallaSQLite(d.db, antes);
            const int rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE)
                FallaSQLite(d.db, antes, rc);
        }
        if (hecha)
            hecha(copia);
        QString motivo;
        bool puesto = false;
        if (!ReemplazaArchivo(copia, antes, &motivo, vivo, &puesto)) {
            const int error = errno;
            // Put there, the folder not flushed: taken away again.
            if (puesto) {
                ::unlink(QFile::encodeName(antes).constData());
                motivo = MotivoEscritura(antes, error);
            }
            LanzaError(NumeroErrorArchivo(error), motivo, QStringLiteral("CopiaSeguridad"));
        }
    } catch (...) {
        QFile::remove(copia);
        throw;
    }
    struct stat st { };
    if (::lstat(QFile::encodeName(antes).constData(), &st) != 0)
        LanzaError(CodigoError::ArchivoNoEncontrado, antes, QStringLiteral("CopiaSeguridad"));
    return st.st_ino;
}

bool MismoArchivo(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The engine's count of the changes other connections have committed to
// the file bd has open, outside any transaction of its own; empty when it
// cannot be read.
std::optional<qint64> CambiosDeOtros(cDatabase& bd)
{
    try {
        if (bd.InTransaction())
            bd.Rollback();
        cMotor* m = bd.GetConnection();
        if (!m)
            return std::nullopt;
        const ResultadoMotor r = m->Consulta(QStringLiteral("pragma data_version"));
        if (r.numFilas == 1)
            return r.Celda(0, 0).toLongLong();
    } catch (...) { }
    return std::nullopt;
}

QString TemporalJunto(const QString& ruta)
{
    const QString t = ArchivoTemporal(QFileInfo(ruta).absolutePath());
    if (t.isEmpty())
        LanzaError(CodigoError::PermisoDenegado, QFileInfo(ruta).absolutePath(), QStringLiteral("CopiaSeguridad"));
    return t;
}

// The bytes of origen into the existing file destino, synced: in the kernel
// where it can (copy_file_range), else through a buffer.
void CopiaBytes(const QString& origen, const QString& destino)
{
    QFile o(origen), d(destino);
    // The system's reason, in Spanish; a full disk names the folder.
    const auto falla = [](const QString& ruta, bool escritura) {
        const int e = ErrorDeEscritura(errno ? errno : EIO);
        LanzaError(NumeroErrorArchivo(e),
                   escritura ? MotivoEscritura(ruta, e)
                             : QStringLiteral("No se puede leer %1: %2.").arg(ruta, MotivoSistema(e)),
                   QStringLiteral("CopiaSeguridad"));
    };
    errno = 0;
    if (!o.open(QIODevice::ReadOnly))
        falla(origen, false);
    if (!d.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        falla(destino, true);
    qint64 hechos = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(o.handle(), nullptr, d.handle(), nullptr, 1 << 30, 0);
        if (n > 0) {
            hechos += n;
            continue;
        }
        if (n == 0)
            break;
        if (hechos != 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP))
            falla(destino, true);
        // Not between these two files: through a buffer.
        QByteArray bloque(1 << 20, Qt::Uninitialized);
        for (;;) {
            errno = 0;
            const qint64 leidos = o.read(bloque.data(), bloque.size());
            if (leidos < 0)
                falla(origen, false);
            if (leidos == 0)
                break;
            if (d.write(bloque.constData(), leidos) != leidos)
                falla(destino, true);
        }
        break;
    }
    errno = 0;
    if (::fsync(d.handle()) != 0)
        falla(destino, true);
}

// The restored file waiting for its rename, in a work folder of the restore
// beside the database (its file system, where the rename happens; held while
// the restore runs, so that one killed meanwhile leaves nothing that the next
// start does not remove). Gone on every way out; after the rename only the
// empty folder is.
struct Temporal {
    QString ruta;
    QString carpeta;
    int bloqueo = -1;
    ~Temporal()
    {
        if (!ruta.isEmpty())
            QFile::remove(ruta);
        BorraCarpetaPrivada(carpeta, bloqueo);
    }
    // The backup's file, there: a second name when it is the package's own
    // unpacked file on the same file system (no second copy), else a copy
    // synced to disk; a file in a folder the caller named is never shared
    // with the live database.
    void Prepara(const QString& copia, const QString& vivo, bool propia)
    {
        if (carpeta.isEmpty())
            carpeta = CreaCarpetaPrivada(QFileInfo(vivo).absolutePath(), &bloqueo);
        ruta = QDir(carpeta).filePath(QFileInfo(vivo).fileName());
        QFile::remove(ruta);
        if (!propia || ::link(QFile::encodeName(copia).constData(), QFile::encodeName(ruta).constData()) != 0)
            CopiaBytes(copia, ruta);
    }
};

// Puts the proven backup, already copied beside the live file as temporal,
// in its place: keep the live file under another name, rename, reopen,
// schema check. Any failure puts the live file back, reopens it and raises;
// sinDeshacer then says where the earlier database stays when it could not
// be put back. The caller holds the restore lock, and removes the earlier
// file once this returns.
void SustituyeBD(cDatabase& bd, const QString& temporal, const QString& vivo, QString& sinDeshacer)
{
    const QString antes = RutaAntesDeRestaurar(vivo);
    const QByteArray a = QFile::encodeName(antes), v = QFile::encodeName(vivo);
    bd.CloseEx();
    // How far it got: the live file under its second name (a link, or
    // copied there where links cannot be made), then replaced.
    bool apartado = false, enlazado = false, puesta = false;
    ino_t copiado = 0;
    // Counted once the backup is open under the live name.
    std::optional<qint64> cambios;
    // The backup's header just before it took the live name, then as this
    // restore's own connection left it: the undo finding it otherwise, and a
    // program that wrote into the backup meanwhile would lose its write.
    std::optional<Cabecera> dejada;
    bool abierta = false, otroAntes = false;
    ConexionSQLite sola;
    try {
        // Once the last connection closes, its write-ahead log is gone. One
        // still there belongs to another program, and would be read into the
        // new file: nothing may be replaced under it.
        if (QFileInfo::exists(vivo + QStringLiteral("-wal")) || !TomaExclusiva(sola, vivo))
            LanzaError(CodigoError::ArchivoYaAbierto, kEnUso, QStringLiteral("CopiaSeguridad"));
        AntesDeSustituir();
        // What another restore left there was dealt with before this one
        // began; whatever holds the name now is not this restore's to replace.
        struct stat st { };
        if (::lstat(a.constData(), &st) == 0 || errno != ENOENT)
            LanzaError(CodigoError::ArchivoYaExiste, antes, QStringLiteral("CopiaSeguridad"));
        // The live file gets its second name first and is then replaced in
        // one rename, so that the database's own name never goes missing,
        // not even when the process dies in between. Only where the file
        // system makes no second names is it copied there instead (renamed
        // away, the name would be missing until the backup took it, and a
        // program starting then would make a new database under it); any
        // other failure (a full disk: tmpfs counts each name as a file)
        // refuses the restore with nothing touched.
        enlazado = ::link(v.constData(), a.constData()) == 0;
        // On disk before the live name goes to the backup, or a power cut
        // could keep the one and lose the other.
        if (enlazado && !SincronizaCarpeta(QFileInfo(vivo).absolutePath())) {
            const int error = errno;
            LanzaError(NumeroErrorArchivo(error), MotivoEscritura(antes, error), QStringLiteral("CopiaSeguridad"));
        }
        if (!enlazado) {
            const int error = errno;
            if (!SinEnlacesDuros(error))
                LanzaError(NumeroErrorArchivo(error), MotivoEscritura(vivo, error), QStringLiteral("CopiaSeguridad"));
            copiado = CopiaAparte(sola.db, vivo, antes, QFileInfo(temporal).absolutePath());
        }
        apartado = true;
        if (GanchoAlApartar())
            GanchoAlApartar()();
        // The earlier data must still be under the second name when the
        // live one is given to the backup.
        if (::lstat(a.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            LanzaError(CodigoError::ArchivoNoEncontrado, antes, QStringLiteral("CopiaSeguridad"));
        // The restored file takes the mode and owner of the one it replaces.
        // The earlier file's hold is closed as soon as the backup has the
        // live name, before any program may begin a write on the backup, and
        // before the folder flush, during which one may. A program waiting
        // for the earlier file then finds it moved, and is refused a write.
        QString motivo;
        bool sinSincronizar = false;
        EscrituraDetenida detenida(temporal);
        if (detenida.Rechazada())
            LanzaError(CodigoError::ArchivoYaAbierto, kEnUso, QStringLiteral("CopiaSeguridad"));
        dejada = detenida.LeeCabecera();
        const bool reemplazada = ReemplazaArchivo(temporal, vivo, &motivo, antes, &sinSincronizar, [&] {
            sqlite3_close_v2(std::exchange(sola.db, nullptr));
            detenida.Suelta();
        });
        const int error = errno;
        detenida.Suelta();
        if (!reemplazada) {
            // Renamed, the folder not flushed: undone below as any later
            // failure, the backup held alone before the earlier file goes
            // back (another program may have opened it already).
            if (sinSincronizar) {
                puesta = true;
                motivo = MotivoEscritura(vivo, error);
            }
            LanzaError(NumeroErrorArchivo(error), motivo, QStringLiteral("CopiaSeguridad"));
        }
        puesta = true;
        bd.DatasourceType(0);
        bd.OpenMDB(vivo);
        abierta = true;
        cambios = CambiosDeOtros(bd);
        // What another program wrote into the backup between the rename
        // and that count moved its header; the connection's own switch to
        // write-ahead mode as it opened the file is one commit.
        const std::optional<Cabecera> abiertaAsi = CabeceraDeArchivo(vivo);
        otroAntes = Movida(dejada, abiertaAsi) && !PasoAWal(dejada, abiertaAsi);
        // The backup itself is the copy of what an upgrade changes: none is
        // made beside the database, where it would take the name of a copy
        // the teacher may keep, and stay behind a refused restore.
        struct SinCopiaAparte {
            const bool antes = ContextoDatos().baseRecienCreada;
            SinCopiaAparte() { ContextoDatos().baseRecienCreada = true; }
            ~SinCopiaAparte() { ContextoDatos().baseRecienCreada = antes; }
        } sinCopia;
        bool actualizar = true;
        CompruebaVersionBD(actualizar);
    } catch (...) {
        // Another program that opened the backup under the live name and
        // wrote into it may have closed it since: its changes, checkpointed
        // into the file when this connection closes, leave no log behind.
        const bool escritaPorOtro = otroAntes || (cambios && CambiosDeOtros(bd) != cambios);
        // As this restore's own writes, rolled back or not, left it.
        if (abierta)
            dejada = CabeceraDeArchivo(vivo);
        // The earlier file back under the live name, not yet surely on disk.
        bool deshecha = false;
        try {
            bd.CloseEx();
        } catch (...) {
        }
        QFile::remove(temporal);
        if (enlazado && !puesta) {
            // The live file was never replaced: the second name goes, if it
            // is still one.
            if (MismoArchivo(antes, vivo))
                QFile::remove(antes);
            SincronizaCarpeta(QFileInfo(vivo).absolutePath());
        } else if (copiado != 0 && !puesta) {
            // Nor here: the copy of it goes, if it is still the one made.
            struct stat st { };
            if (::lstat(a.constData(), &st) == 0 && st.st_ino == copiado && !MismoArchivo(antes, vivo))
                QFile::remove(antes);
            SincronizaCarpeta(QFileInfo(vivo).absolutePath());
        } else if (apartado) {
            // Another program may have opened the backup under the live name
            // meanwhile: the earlier file put back under it would take what
            // that program writes, its log included. The backup is held alone
            // while the name goes back, or it stays and the earlier file too.
            ConexionSQLite puestaSola;
            bool libre = !puesta;
            QString ocupada = kRestauradaEnUso;
            if (puesta) {
                try {
                    // A log with changes in it may hold what another program
                    // wrote into the backup. An empty one is what this
                    // restore's own connection left when a full disk stopped
                    // it: nothing is lost with it.
                    const QString diario = vivo + QStringLiteral("-wal");
                    libre = !escritaPorOtro && QFileInfo(diario).size() <= kCabeceraDiario
                            && TomaExclusiva(puestaSola, vivo)
                            && !Movida(dejada, CabeceraPorConexion(puestaSola.db, vivo));
                } catch (const ErrorEjecucion& e) {
                    ocupada = e.Descripcion();
                } catch (...) { }
            }
            // As when the backup took the name: the earlier file, back
            // under it, is written by no program until the backup's hold is
            // closed.
            std::optional<EscrituraDetenida> detenida;
            if (libre && detenida.emplace(antes).Rechazada()) {
                libre = false;
                ocupada = kAnteriorEnUso;
            }
            const bool vuelta = libre && ::rename(a.constData(), v.constData()) == 0;
            const int errorVuelta = errno;
            sqlite3_close_v2(std::exchange(puestaSola.db, nullptr));
            detenida.reset();
            if (!libre)
                sinDeshacer = kSinDeshacer.arg(antes, ocupada);
            else if (!vuelta) {
                sinDeshacer = errorVuelta == ENOENT ? kAnteriorPerdida.arg(antes)
                                                    : kSinDeshacer.arg(antes, MotivoSistema(errorVuelta));
            } else if (!SincronizaCarpeta(QFileInfo(vivo).absolutePath())) {
                // Back under its name, but a power cut could still leave the
                // backup there: not said to be kept. The next start names
                // both files should that happen.
                sinDeshacer = kDeshechaSinVolcar.arg(vivo, MotivoSistema(errno ? errno : EIO));
                deshecha = true;
            }
        }
        sqlite3_close_v2(sola.db);
        sola.db = nullptr;
        // What holds the live name then is the backup's file, perhaps half
        // upgraded: nothing is written into it.
        if (sinDeshacer.isEmpty() || deshecha) {
            try {
                bd.DatasourceType(0);
                bd.OpenMDB(vivo);
            } catch (...) { }
        }
        throw;
    }
}
} // namespace

QString TextoNadiePuedeEntrar()
{
    return QStringLiteral("La copia de seguridad no tiene ningún usuario que pueda iniciar una sesión: con ella no se "
                          "podría entrar en el programa");
}

QString TextoOtraRestauracionEnCurso()
{
    return kOtraEnCurso;
}

QString TextoRegistroAjeno(const QString& registro)
{
    return kRegistroAjeno.arg(registro);
}

void FijaFalloAntesDeSustituir(std::function<void()> f) { FalloAntesDeSustituir() = std::move(f); }

void FijaAlApartar(std::function<void()> f)
{
    GanchoAlApartar() = std::move(f);
}

void AntesDeSustituir()
{
    if (FalloAntesDeSustituir())
        FalloAntesDeSustituir()();
}

void CopiaBDEnLinea(const QString& origen, const QString& destino)
{
    if (!QFileInfo(origen).isFile())
        LanzaError(CodigoError::ArchivoNoEncontrado, origen, QStringLiteral("CopiaSeguridad"));
    const QString temporal = TemporalJunto(destino);
    try {
        CopiaEnLinea(origen, temporal);
        QFile::setPermissions(temporal, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Renombra(temporal, destino);
    } catch (...) {
        QFile::remove(temporal);
        throw;
    }
}

bool BDIntacta(const QString& ruta, QString* motivo, bool propia)
{
    auto falla = [&](const QString& m) {
        if (motivo)
            *motivo = m;
        return false;
    };
    {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            return falla(f.errorString());
        static const QByteArray cabecera("SQLite format 3\0", 16);
        if (f.read(16) != cabecera)
            return falla(QStringLiteral("no es una base de datos SQLite"));
    }
    try {
        ConexionSQLite c;
        AbreSoloLectura(c, ruta);
        // The check reads every page once: mapped, with a cache that holds
        // the indexes it compares against their tables. A file read in place
        // elsewhere (a package's folder on a stick) is not mapped: cut short
        // or gone while mapped, it would stop the process where a read gives
        // an error.
        sqlite3_exec(c.db,
                     propia ? "PRAGMA mmap_size=1073741824; PRAGMA cache_size=-65536;" : "PRAGMA cache_size=-65536;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c.db, "PRAGMA integrity_check;", -1, &st, nullptr) != SQLITE_OK)
            return falla(QString::fromUtf8(sqlite3_errmsg(c.db)));
        QStringList lineas;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            if (lineas.size() < 10)
                lineas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            return falla(QString::fromUtf8(sqlite3_errstr(rc)));
        if (lineas != QStringList{QStringLiteral("ok")})
            return falla(lineas.join(QStringLiteral("; ")));
    } catch (const ErrorEjecucion& e) {
        return falla(e.Descripcion());
    }
    return true;
}

QString VersionEsquemaArchivo(const QString& ruta)
{
    ConexionSQLite c;
    AbreSoloLectura(c, ruta);
    sqlite3_stmt* st = nullptr;
    if (const int rc = sqlite3_prepare_v2(c.db, "select Mayor, Menor, Revision from Versiones where \"Key\" = 'BD';",
                                          -1, &st, nullptr);
        rc != SQLITE_OK) {
        // Read but not understood: the engine's words would be English and
        // tell the teacher nothing.
        if ((sqlite3_extended_errcode(c.db) & 0xff) == SQLITE_ERROR)
            LanzaError(CodigoError::FormatoNoValido,
                       QStringLiteral("La base de datos no dice su versión: le falta la tabla Versiones o alguna de "
                                      "sus columnas."),
                       QStringLiteral("CopiaSeguridad"));
        FallaSQLite(c.db, ruta, rc);
    }
    QString v;
    if (sqlite3_step(st) == SQLITE_ROW)
        v = QStringLiteral("%1.%2.%3")
                .arg(sqlite3_column_int64(st, 0))
                .arg(sqlite3_column_int64(st, 1))
                .arg(sqlite3_column_int64(st, 2));
    sqlite3_finalize(st);
    if (v.isEmpty())
        LanzaError(CodigoError::SinRegistroActual, QStringLiteral("La base de datos no tiene la fila de versión."),
                   QStringLiteral("CopiaSeguridad"));
    return v;
}

void ExportarPaqueteBackup(cPackage& p)
{
    const EntornoPaquete& e = p.Entorno();
    p.MuestraEstado(TextoPaquete(TextoPaq::Exportar), TextoPaquete(TextoPaq::Copiando), 0);
    p.Operacion = TextoPaquete(TextoPaq::PasoCopia);
    if (e.usaODBC) {
        ExportaCarpetaDatos(p);
        p.Operacion.clear();
        return;
    }
    bool hecha = false;
    {
        const QString destino = QDir(p.CarpetaTrabajo()).filePath(kArchivoBD);
        p.Atrapa([&] {
            // A damaged database makes no backup. The check reads the source
            // while the copy does: the copy is SQLite's own page for page, and
            // cBackup reads the written package back whole.
            QString motivo;
            auto prueba = std::async(std::launch::async, [&] { return BDIntacta(e.archivoBD, &motivo); });
            try {
                CopiaBDEnLinea(e.archivoBD, destino);
            } catch (...) {
                prueba.wait();
                throw;
            }
            if (!prueba.get())
                LanzaError(CodigoError::FormatoNoValido, motivo, QStringLiteral("CopiaSeguridad"));
            const QString version = VersionEsquemaArchivo(destino);
            p.EscribeDatoInf(kGeneral, QStringLiteral("DB"), kArchivoBD);
            p.EscribeDatoInf(kGeneral, QStringLiteral("TipoDB"), QStringLiteral("0"));
            p.EscribeDatoInf(kGeneral, QStringLiteral("VersionDB"), version);
            hecha = true;
        });
    }
    // Without its database the package is no backup: none is written.
    if (!hecha)
        p.AnulaExportacion();
    p.Operacion.clear();
}

void ImportarBackup(cPackage& p)
{
    const EntornoPaquete& e = p.Entorno();
    bool admitida = false;
    p.Atrapa([&] { admitida = VersionBDAdmitida(p.LeeDatoInf(kGeneral, QStringLiteral("VersionDB"))); });
    if (!admitida)
        return p.AnotaError(kVersionIncorrecta);

    bool esNumero = false;
    const int tipo = p.LeeDatoInf(kGeneral, QStringLiteral("TipoDB")).trimmed().toInt(&esNumero);
    const bool deArchivo = !esNumero || tipo == 0;
    if (deArchivo ? e.usaODBC : (!e.usaODBC || tipo != e.bdDSNType))
        return p.AnotaError(kTipoIncorrecto);
    if (e.usaODBC) {
        // The folder of the data files, named in Package.inf, inside the
        // work folder.
        QString carpeta = RutaDentroDe(p.CarpetaTrabajo(), p.NombreBD());
        if (!carpeta.isEmpty())
            carpeta = RutaExistente(carpeta);
        if (p.NombreBD().isEmpty() || carpeta.isEmpty() || !QFileInfo(carpeta).isDir())
            return p.AnotaError(kSinBD);
        return RestauraCarpetaDatos(p, carpeta);
    }

    // One restore at a time on a database, and no clean-up removes the
    // earlier file under it: held until that file is removed or put back.
    const CerrojoRestauracion cerrojo(e.archivoBD, 2000);
    if (cerrojo.estado() == CerrojoRestauracion::Estado::Ocupado)
        return p.AnotaError(kOtraEnCurso);
    if (const QString pendiente = PreparaAntesDeRestaurar(e.archivoBD,
                                                          cerrojo.estado() == CerrojoRestauracion::Estado::Tomado);
        !pendiente.isEmpty())
        return p.AnotaError(pendiente);

    // Prove the backup before anything is closed: its file stays inside the
    // work folder, a Windows program's Jet file is read into SQLite first,
    // and the database must be whole and of a schema this program knows.
    const QString nombre = p.NombreBD().isEmpty() ? kArchivoBD : p.NombreBD();
    QString copia = RutaDentroDe(p.CarpetaTrabajo(), nombre);
    if (!copia.isEmpty())
        copia = RutaExistente(copia);
    if (copia.isEmpty() || !QFileInfo(copia).isFile())
        return p.AnotaError(kSinBD);
    if (EsBaseJet(copia)) {
        QString convertida;
        p.Atrapa([&] {
            const QString destino = TemporalJunto(copia);
            try {
                LectorJetActual().Convierte(copia, destino);
            } catch (...) {
                QFile::remove(destino);
                throw;
            }
            convertida = destino;
        });
        if (convertida.isEmpty())
            return p.AnotaError(kConservada);
        copia = convertida;
    }
    // The package's own unpacked file, or one converted here.
    const bool propia = p.CarpetaTrabajoPropia() || copia != RutaExistente(RutaDentroDe(p.CarpetaTrabajo(), nombre));
    // The proof and the copy beside the live file run side by side, both
    // reading the same file; nothing live is touched until both are done.
    QString motivo;
    Temporal temporal;
    bool intacta = false;
    {
        auto prueba = std::async(std::launch::async, [&] { return BDIntacta(copia, &motivo, propia); });
        try {
            if (QFileInfo(e.archivoBD).isFile())
                temporal.Prepara(copia, e.archivoBD, propia);
        } catch (const ErrorEjecucion&) {
            // Raised again below, under the step's name.
            QFile::remove(temporal.ruta);
            temporal.ruta.clear();
        }
        intacta = prueba.get();
    }
    if (!intacta)
        return p.AnotaError(kDañada + QStringLiteral(" (") + motivo + u')');
    QString version;
    p.Atrapa([&] { version = VersionEsquemaArchivo(copia); });
    admitida = false;
    if (!version.isEmpty())
        p.Atrapa([&] { admitida = VersionBDAdmitida(version); });
    if (!admitida)
        return p.AnotaError(kVersionIncorrecta);
    // A database without what its version needs would be restored and then
    // refused at the next start.
    QStringList faltas;
    bool leida = false;
    p.Atrapa([&] {
        faltas = FaltasEsquema(copia, version);
        leida = true;
    });
    if (!faltas.isEmpty())
        return p.AnotaError(kIncompleta + faltas.join(QStringLiteral(", ")));
    if (!leida)
        return p.AnotaError(kConservada);
    // Restored, it would stop the program at a login nobody can pass.
    bool alguien = false;
    leida = false;
    p.Atrapa([&] {
        alguien = AlguienEntraEnArchivo(copia, version, e.loginSinContraseña);
        leida = true;
    });
    if (!leida)
        return p.AnotaError(kConservada);
    if (!alguien)
        return p.AnotaError(TextoNadiePuedeEntrar());

    if (!RestauracionConfirmada(p))
        return;
    p.Operacion = TextoPaquete(TextoPaq::PasoRestaurar);
    const int antes = p.Errores.ListCount();
    QString sinDeshacer;
    p.Atrapa([&] {
        if (e.archivoBD.isEmpty() || !QFileInfo(e.archivoBD).isFile())
            LanzaError(CodigoError::ArchivoNoEncontrado, e.archivoBD, QStringLiteral("CopiaSeguridad"));
        if (temporal.ruta.isEmpty())
            temporal.Prepara(copia, e.archivoBD, propia);
        QuitaObjetosAjenos(temporal.ruta);
        SustituyeBD(BD(), temporal.ruta, e.archivoBD, sinDeshacer);
    });
    if (p.Errores.ListCount() != antes)
        return p.AnotaError(sinDeshacer.isEmpty() ? kConservada : sinDeshacer);
    if (!QuitaAntesDeRestaurarTerminada(e.archivoBD)) {
        const int error = errno ? errno : EIO;
        const QString antes = RutaAntesDeRestaurar(e.archivoBD);
        // Gone from the folder, but the folder could not be flushed.
        struct stat st { };
        if (::lstat(QFile::encodeName(antes).constData(), &st) != 0 && errno == ENOENT)
            p.Avisos.AddItem(kRestauradaSinVolcar.arg(antes, MotivoSistema(error)));
        else
            p.Avisos.AddItem(kRestauradaSinQuitar.arg(antes));
    }
}

bool RestauracionConfirmada(cPackage& p)
{
    const auto& confirma = p.Entorno().confirmaRestauracion;
    if (!confirma)
        return true;
    // Nothing is done while the question waits: no progress window stands
    // under it, and the one shown after it says what follows.
    p.OcultaEstado();
    if (!confirma()) {
        p.Cancelar = true;
        return false;
    }
    p.MuestraEstado(TextoPaquete(TextoPaq::Importar), TextoPaquete(TextoPaq::Restaurando), 0);
    return true;
}

void InstalaControladoresCopia()
{
    ControladoresPaquete& c = Controladores();
    c.exportaCopia = &ExportarPaqueteBackup;
    c.restaura = &ImportarBackup;
}

void VuelveABaseAnterior(const QString& vivo, const QString& copia)
{
    const QString antes = RutaAntesDeRestaurar(vivo);
    const QString carpeta = QFileInfo(vivo).absolutePath();
    const auto falla = [&](int error, const QString& ruta) {
        LanzaError(NumeroErrorArchivo(error), MotivoEscritura(ruta, error), QStringLiteral("CopiaSeguridad"));
    };
    // The name is looked at before anything moves: taken since it was
    // chosen, no step may write over it.
    struct stat st { };
    if (::lstat(QFile::encodeName(copia).constData(), &st) == 0 || errno != ENOENT)
        falla(EEXIST, copia);
    // A record of ours was settled under the lock before: what has its
    // name is someone else's, or, without the lock, another way back's.
    if (::lstat(QFile::encodeName(RutaVueltaAtras(vivo)).constData(), &st) == 0 || errno != ENOENT)
        LanzaError(NumeroErrorArchivo(EEXIST), kRegistroAjeno.arg(RutaVueltaAtras(vivo)),
                   QStringLiteral("CopiaSeguridad"));
    // A log the killed restore left is read into the file here; one of a
    // program that has the file open makes it refuse.
    ConexionSQLite sola;
    if (!TomaExclusiva(sola, vivo))
        LanzaError(CodigoError::ArchivoYaAbierto, kEnUso, QStringLiteral("CopiaSeguridad"));
    // The names are never traded: the restored file gets the dated name too
    // (a second name, or a copy where there are none), then the earlier one
    // replaces it in one rename. Killed in between, each side is where the
    // notice says, and the record tells the dated copy as this one's, to go.
    const auto anota = [&](const QString& queda) {
        if (!AnotaVueltaAtras(vivo, copia, queda))
            falla(errno, RutaVueltaAtras(vivo));
    };
    anota(vivo);
    try {
        if (::link(QFile::encodeName(vivo).constData(), QFile::encodeName(copia).constData()) != 0) {
            const int error = errno;
            if (!SinEnlacesDuros(error))
                falla(error, copia);
            int bloqueo = -1;
            const QString trabajo = CreaCarpetaPrivada(carpeta, &bloqueo);
            try {
                CopiaAparte(sola.db, vivo, copia, trabajo, anota);
            } catch (...) {
                BorraCarpetaPrivada(trabajo, bloqueo);
                throw;
            }
            BorraCarpetaPrivada(trabajo, bloqueo);
        }
        // The dated copy and the record on disk before the earlier file
        // takes the live name.
        if (!SincronizaCarpeta(carpeta))
            falla(errno ? errno : EIO, copia);
        // As when the restore gave the name away: the restored file's hold
        // is closed before any program may write the earlier one under it.
        EscrituraDetenida detenida(antes);
        if (detenida.Rechazada())
            LanzaError(CodigoError::ArchivoYaAbierto, kEnUso, QStringLiteral("CopiaSeguridad"));
        if (::rename(QFile::encodeName(antes).constData(), QFile::encodeName(vivo).constData()) != 0)
            falla(errno, vivo);
        sqlite3_close_v2(std::exchange(sola.db, nullptr));
    } catch (...) {
        // Nothing moved: the dated copy made goes with its record, told
        // against the live file read as any program reads it.
        sqlite3_close_v2(std::exchange(sola.db, nullptr));
        SaldaVueltaAtras(vivo);
        throw;
    }
    // Not done until on disk: the record stays, for the next start to
    // settle whichever names a power cut leaves.
    if (!SincronizaCarpeta(carpeta))
        falla(errno ? errno : EIO, vivo);
    QuitaVueltaAtras(vivo);
}
