/*
 * Reads, creates, copies and replaces files through POSIX calls, and words errno values as reasons
 * in Spanish. New contents go to a temporary file beside the target, are flushed, take the
 * target's name by a rename, and then the folder is flushed. EscrituraArchivo goes through these
 * steps in the order Abre, write, Confirma; ReemplazaArchivo does the last ones for a file already
 * written. The first error is kept as a number, from errno or ErrorDeEscritura, until
 * MotivoSistema words it. A false result can come after the rename, so puesto tells whether the
 * target already has the new contents.
 */
#include "runtime/ArchivoSeguro.h"

#include "platform/ReemplazoArchivo.h"
#include "runtime/ErrorEjecucion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

// A name beside the target, unique, made with the mode asked for.
int CreaTemporalJunto(const QString& destino, mode_t modo, QString& temporal)
{
    const QFileInfo fi(destino);
    // For /d/foto.jpg this gives /d/.foto.jpg.XXXXXX: the same folder, so the later rename stays
    // on one file system. The dot and the suffix add 8 bytes, which the longest name allowed must
    // have room for.
    QByteArray plantilla = QFile::encodeName(fi.absolutePath() + QStringLiteral("/.") + fi.fileName()
                                             + QStringLiteral(".XXXXXX"));
    // mkostemp writes the chosen name over the X's, so plantilla is decoded only afterwards. It
    // makes the file with 0600; fchmod then gives modo exactly, as the umask does not touch it.
    const int fd = ::mkostemp(plantilla.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    ::fchmod(fd, modo);
    temporal = QFile::decodeName(plantilla);
    return fd;
}

// A short write only moves datos forward. With a limit of 1000 bytes and 5000 to write, the first
// call takes 1000 and the next, with 4000 left, is refused with EFBIG at offset 1000. On success
// error is not touched.
bool EscribeTodo(int fd, const char* datos, qint64 largo, int& error)
{
    while (largo > 0) {
        const ssize_t n = ::write(fd, datos, size_t(largo));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Where it was refused tells this program's limit from the disk's.
            const int numero = errno;
            // lseek moves nothing here, it only tells the offset; errno was copied first because
            // this call may change it.
            const off_t donde = numero == EFBIG ? ::lseek(fd, 0, SEEK_CUR) : -1;
            error = ErrorDeEscritura(numero, donde);
            return false;
        }
        // Taken as a full disk: with no progress and no error the loop would never end.
        if (n == 0) {
            error = ENOSPC;
            return false;
        }
        datos += n;
        largo -= n;
    }
    return true;
}

// Flushes, closes and renames (over the target, or only where nothing has
// its name); error gets the first failure, puesto whether it was renamed.
bool Termina(int& fd, const QString& temporal, const QString& destino, bool reemplaza, int& error, bool& puesto)
{
    puesto = false;
    // error may come in holding a failed write's number. Then the flush and the rename are
    // skipped, but the close and the removal of the temporary file still happen.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Cleared whatever close answered, so that Descarta does not close a number that may by then
    // belong to another file.
    fd = -1;
    if (error == 0 && !reemplaza)
        error = RenombraSinReemplazar(temporal, destino, true);
    else if (error == 0
             && ::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(QFile::encodeName(temporal).constData());
        return false;
    }
    puesto = true;
    // Not on disk, not done: after a power cut the name may be the old one's.
    if (!::SincronizaCarpeta(QFileInfo(destino).absolutePath())) {
        // A failure must not carry 0, which MotivoSistema words as an empty reason.
        error = errno ? errno : EIO;
        return false;
    }
    return true;
}

// A link refused with EEXIST that is there all the same, to the same file:
// a network call sent twice, the first made it. errno as it was.
bool EsEnlaceHecho(const QByteArray& de, const QByteArray& a)
{
    const int error = errno;
    struct stat origen { }, destino { };
    // A temporary file has one name, so a count above 1 means that some link was made. lstat keeps
    // a symbolic link to the same file from passing for that second name.
    const bool hecho = error == EEXIST && ::lstat(de.constData(), &origen) == 0 && origen.st_nlink > 1
                       && ::lstat(a.constData(), &destino) == 0 && destino.st_dev == origen.st_dev
                       && destino.st_ino == origen.st_ino;
    // RenombraSinReemplazar still has to read link's error after this call.
    errno = error;
    return hecho;
}
} // namespace

bool EsArchivoRegular(const QString& ruta)
{
    struct stat st {};
    return !ruta.isEmpty() && ::stat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

AperturaArchivo AbreArchivoRegular(QFile& archivo, const QString& ruta, qint64 maximo)
{
    // The system call would stop at a null character: "a.txt", a null and "b" would open a.txt.
    if (ruta.isEmpty() || ruta.contains(QChar(0)))
        return AperturaArchivo::NoExiste;
    // The flags act before fstat can tell what was opened: O_NONBLOCK returns at once from a FIFO
    // without a writer, and O_NOCTTY keeps a terminal from becoming the process's own.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return AperturaArchivo::NoExiste;
        if (errno == EACCES || errno == EPERM)
            return AperturaArchivo::SinPermiso;
        return AperturaArchivo::NoRegular; // a socket, a device without a driver
    }
    struct stat st {};
    // A folder can be opened with O_RDONLY, so it is refused here and not by open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return AperturaArchivo::NoRegular;
    }
    if (st.st_size > maximo) {
        ::close(fd);
        return AperturaArchivo::Grande;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    archivo.setFileName(ruta);
    // AutoCloseHandle passes fd to archivo, which closes it from then on; only when this open
    // fails must it be closed here.
    if (!archivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return AperturaArchivo::SinPermiso;
    }
    return AperturaArchivo::Abierto;
}

QByteArray LeeArchivoRegular(const QString& ruta, qint64 maximo, AperturaArchivo* estado)
{
    QFile f;
    AperturaArchivo e = AbreArchivoRegular(f, ruta, maximo);
    QByteArray datos;
    if (e == AperturaArchivo::Abierto) {
        // The file may have grown since it was looked at.
        datos = f.read(maximo + 1);
        // One byte more than maximo was asked for: with maximo 10, getting 11 shows that the file
        // grew past the limit, while 10 is accepted.
        if (datos.size() > maximo) {
            datos.clear();
            e = AperturaArchivo::Grande;
        } else if (f.error() != QFileDevice::NoError) {
            datos.clear();
            e = AperturaArchivo::SinPermiso;
        }
    }
    // An empty result is also what an empty file gives; only the state tells the two apart.
    if (estado)
        *estado = e;
    return datos;
}

int NumeroErrorApertura(AperturaArchivo estado)
{
    switch (estado) {
    case AperturaArchivo::Abierto: return 0;
    case AperturaArchivo::NoExiste: return CodigoError::ArchivoNoEncontrado;
    case AperturaArchivo::SinPermiso: return CodigoError::PermisoDenegado;
    case AperturaArchivo::NoRegular: return CodigoError::ErrorAccesoRuta;
    case AperturaArchivo::Grande: return CodigoError::FormatoNoValido;
    }
    // Reached only by a value outside the enumeration.
    return CodigoError::ErrorAccesoRuta;
}

bool CreaCarpetasPrivadas(const QString& ruta)
{
    if (ruta.isEmpty())
        return false;
    // Without a trailing slash or "..", path() below gives the real parent; for "a/b/" it would
    // give "a/b" again.
    const QString limpia = QDir::cleanPath(ruta);
    if (QFileInfo(limpia).isDir())
        return true;
    const QString padre = QFileInfo(limpia).path();
    // With only /x there, /x/a/b first calls itself for /x/a, so folders are made from the top
    // down. The root is its own parent, which ends the climb.
    if (padre != limpia && !QFileInfo(padre).isDir() && !CreaCarpetasPrivadas(padre))
        return false;
    // EEXIST may mean that another process has just made the folder, or that a file has the name;
    // the last isDir decides.
    if (::mkdir(QFile::encodeName(limpia).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return QFileInfo(limpia).isDir();
}

std::function<qint64(const QString&)>& EspacioLibre()
{
    static std::function<qint64(const QString&)> f = [](const QString& carpeta) {
        struct statvfs s;
        if (carpeta.isEmpty() || ::statvfs(QFile::encodeName(carpeta).constData(), &s) != 0)
            return qint64(-1);
        // f_bavail counts blocks of f_frsize bytes: 1000 blocks of 4096 are 4096000 bytes. Both
        // are widened before multiplying.
        return qint64(s.f_bavail) * qint64(s.f_frsize);
    };
    return f;
}

namespace {
// Shared by MotivoSistema and DiceTamañoMaximo, which looks for this very text inside a reason; a
// reworded copy in either would break the match.
const QString kTamañoMaximo = QStringLiteral("el archivo ha llegado al tamaño máximo");
}

QString MotivoSistema(int numeroSistema)
{
    switch (numeroSistema) {
    case 0: return {};
    case ENOSPC: case EDQUOT: return QStringLiteral("el disco está lleno");
    // ErrorDeEscritura must turn EFBIG into another number, or this call would repeat without end.
    case EFBIG: return MotivoSistema(ErrorDeEscritura(EFBIG));
    case kTamañoMaximoPrograma: return kTamañoMaximo + QStringLiteral(" que se le permite a este programa");
    case kTamañoMaximoDisco: return kTamañoMaximo + QStringLiteral(" que admite ese disco");
    case EACCES: case EPERM: return QStringLiteral("no hay permiso para escribir allí");
    case EROFS: return QStringLiteral("el disco es de sólo lectura");
    case ENOENT: case ENOTDIR: return QStringLiteral("la carpeta no existe");
    case EIO: return QStringLiteral("error de lectura o escritura en el disco");
    case ENAMETOOLONG: return QStringLiteral("el nombre es demasiado largo");
    case EISDIR: return QStringLiteral("hay una carpeta con ese nombre");
    case EEXIST: return QStringLiteral("ya hay un archivo o una carpeta con ese nombre");
    case ETXTBSY: case EBUSY: return QStringLiteral("el archivo está en uso");
    case EMLINK: return QStringLiteral("el archivo ya tiene demasiados nombres");
    default: return QStringLiteral("error del sistema número %1").arg(numeroSistema);
    }
}

bool DiceTamañoMaximo(const QString& motivo)
{
    return motivo.contains(kTamañoMaximo);
}

QString MotivoEscritura(const QString& archivo, int numeroSistema)
{
    // Both values go in a single arg call, so a "%2" in a folder's name is not taken for the place
    // of the reason.
    return QStringLiteral("No se puede escribir en la carpeta %1: %2.")
        .arg(QDir::toNativeSeparators(QFileInfo(archivo).absolutePath()), MotivoSistema(numeroSistema));
}

// An ignored signal holds for the whole process and stays ignored in programs it starts with exec.
// The refused write then reaches EscribeTodo as EFBIG.
void EscrituraSinSenalDeTamaño()
{
    ::signal(SIGXFSZ, SIG_IGN);
}

std::function<bool(const QString&)>& SincronizaSistemaArchivos()
{
    static std::function<bool(const QString&)> f = [](const QString& carpeta) {
        const int fd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool bien = ::syncfs(fd) == 0;
        // close may change errno, and callers read syncfs's error from it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return bien;
    };
    return f;
}

void DaModoYDueño(int fd, const QString& modelo)
{
    struct stat antes {};
    if (::stat(QFile::encodeName(modelo).constData(), &antes) != 0)
        return;
    // The owner first: changing it clears the set-id bits the mode gives.
    // Where the group cannot be kept, its rights go to no other group (the
    // user's own, which may not read the model).
    mode_t modo = antes.st_mode & 07777;
    // A model with mode 0664 whose group cannot be given leaves 0604.
    if (!DaDueño(fd, antes))
        modo &= ~mode_t(S_ISGID | S_IRWXG);
    ::fchmod(fd, modo);
}

bool ReemplazaArchivo(const QString& temporal, const QString& destino, QString* motivo, const QString& modelo,
                      bool* puesto, const std::function<void()>& alPonerlo)
{
    if (puesto)
        *puesto = false;
    const auto falla = [&](int numero) {
        if (motivo)
            *motivo = MotivoEscritura(destino, numero);
        // Set last, since building the message may change errno.
        errno = numero;
        return false;
    };
    const QByteArray t = QFile::encodeName(temporal);
    const int fd = ::open(t.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return falla(errno);
    // Done before the rename, while destino still names the old file whose mode and owner are
    // wanted, and before fsync, so that they are flushed with the data.
    DaModoYDueño(fd, modelo.isEmpty() ? destino : modelo);
    int error = 0;
    if (::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Only a file flushed and closed without error gets the name, so destino does not come to name
    // contents that failed to reach the disk.
    if (error == 0 && ::rename(t.constData(), QFile::encodeName(destino).constData()) != 0)
        error = errno;
    if (error != 0)
        return falla(error);
    // Set before alPonerlo and the folder's flush: from here temporal names nothing, and the
    // caller must not try to remove it.
    if (puesto)
        *puesto = true;
    if (alPonerlo)
        alPonerlo();
    if (!SincronizaCarpeta(QFileInfo(destino).absolutePath())) {
        const int numero = errno;
        if (motivo)
            *motivo = QStringLiteral("El archivo nuevo ya ocupa el lugar de «%1», pero no se pudo asegurar que haya "
                                     "quedado guardado en el disco: %2.")
                          .arg(QDir::toNativeSeparators(destino), MotivoSistema(numero));
        errno = numero;
        return false;
    }
    return true;
}

mode_t MascaraCreacion()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (estado.open(QIODevice::ReadOnly))
        for (const QByteArray& l : estado.read(1 << 16).split('\n'))
            if (l.startsWith("Umask:")) {
                bool ok = false;
                // The 6 characters of "Umask:" are dropped and the rest read as octal: "0022"
                // gives 18, which is 022.
                const uint m = l.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(m & 0777);
            }
    // Kernels too old to tell: the strictest answer.
    return 077;
}

bool EscribeArchivoEntero(const QString& archivo, const QByteArray& datos, QString* motivo, mode_t modo)
{
    EscrituraArchivo f(archivo, modo);
    // The steps stop at the first failure. If write fails, Confirma is not reached and f's
    // destructor removes the temporary file.
    if (f.Abre() && f.write(datos) == datos.size() && f.Confirma())
        return true;
    if (motivo)
        *motivo = f.Motivo();
    return false;
}

bool CreaArchivoEntero(const QString& archivo, const QByteArray& datos, mode_t modo)
{
    // With false, Confirma goes through RenombraSinReemplazar and gives EEXIST if the name is
    // taken.
    EscrituraArchivo f(archivo, modo, false);
    if (f.Abre() && f.write(datos) == datos.size() && f.Confirma())
        return true;
    errno = f.ErrorSistema() ? f.ErrorSistema() : EIO;
    return false;
}

bool CopiaArchivoEntero(const QString& origen, const QString& destino, QString* motivo, mode_t modo)
{
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly)) {
        if (motivo)
            *motivo = entrada.errorString();
        return false;
    }
    QString temporal;
    int fd = CreaTemporalJunto(destino, modo, temporal);
    int error = fd < 0 ? errno : 0;
    std::vector<char> bloque(1 << 16);
    // When the temporary file could not be made, error is already set and the loop is skipped.
    // EscribeTodo's result needs no check below, because its error ends the loop here.
    while (error == 0) {
        const qint64 n = entrada.read(bloque.data(), qint64(bloque.size()));
        // A failed read is the source's fault, so the reason comes from entrada and not from
        // MotivoEscritura, which would blame the target's folder.
        if (n < 0) {
            if (motivo)
                *motivo = entrada.errorString();
            ::close(fd);
            ::unlink(QFile::encodeName(temporal).constData());
            return false;
        }
        if (n == 0)
            break;
        EscribeTodo(fd, bloque.data(), n, error);
    }
    // No fsync is needed before this close: ReemplazaArchivo opens the temporary file again and
    // flushes it.
    if (fd >= 0 && ::close(fd) != 0 && error == 0)
        error = errno;
    bool puesto = false;
    QString porQue;
    if (error == 0 && ReemplazaArchivo(temporal, destino, &porQue, {}, &puesto))
        return true;
    // Once renamed, the temporary name is gone, even if flushing the folder failed.
    if (!puesto && fd >= 0)
        ::unlink(QFile::encodeName(temporal).constData());
    if (motivo)
        *motivo = error ? MotivoEscritura(destino, error) : porQue;
    return false;
}

int RenombraSinReemplazar(const QString& de, const QString& a, bool temporal)
{
    const QByteArray d = QFile::encodeName(de), n = QFile::encodeName(a);
    if (::renameat2(AT_FDCWD, d.constData(), AT_FDCWD, n.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    // These three mean that the exclusive rename is not supported; any other error, EEXIST among
    // them, is the answer itself.
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
        return error;
    // A file system that cannot promise it (a network one): a second name,
    // which a link never takes from anything, then the first one dropped.
    if (temporal) {
        if (::link(d.constData(), n.constData()) == 0 || EsEnlaceHecho(d, n)) {
            ::unlink(d.constData());
            return 0;
        }
        // These errors are final. Others, such as EPERM from a disk without hard links, go on to
        // the plain rename below.
        switch (errno) {
        case EEXIST: case EACCES: case ENOENT: case ENOTDIR: case ENAMETOOLONG: case EROFS: case EXDEV:
            return errno;
        default:
            break;
        }
    }
    // Else, or with no hard links there: the name looked at first.
    if (struct stat st { }; ::lstat(n.constData(), &st) == 0 || errno != ENOENT)
        return EEXIST;
    // Reached only when lstat said ENOENT. A dangling link counts as a name taken, and so does a
    // path that could not be looked at.
    return ::rename(d.constData(), n.constData()) == 0 ? 0 : errno;
}

EscrituraArchivo::EscrituraArchivo(const QString& destino, mode_t modo, bool reemplaza)
    : destino_(destino), modo_(modo), reemplaza_(reemplaza)
{
}

// After Confirma there is no descriptor and no temporary name left, so this does not touch the
// file put in place.
EscrituraArchivo::~EscrituraArchivo() { Descarta(); }

bool EscrituraArchivo::Abre()
{
    // Lets the same object be opened again: an unconfirmed earlier attempt is dropped and its
    // error forgotten.
    Descarta();
    errno_ = 0;
    puesto_ = false;
    fd_ = CreaTemporalJunto(destino_, modo_, temporal_);
    if (fd_ < 0) {
        errno_ = errno;
        return false;
    }
    // Unbuffered, so no bytes are still waiting in QIODevice when Confirma flushes the descriptor.
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 EscrituraArchivo::writeData(const char* datos, qint64 largo)
{
    // After one failed write the later ones are refused, which keeps the first error and avoids a
    // file with a piece missing in the middle.
    if (fd_ < 0 || errno_ != 0)
        return -1;
    return EscribeTodo(fd_, datos, largo, errno_) ? largo : -1;
}

bool EscrituraArchivo::Confirma()
{
    // Also the case of a second Confirma, which gives false with EBADF even if the first went
    // well; an error left by Abre is kept.
    if (fd_ < 0) {
        if (errno_ == 0)
            errno_ = EBADF;
        return false;
    }
    // errno_ goes in by reference: an error kept from an earlier write makes Termina remove the
    // temporary file instead of renaming it.
    const bool bien = Termina(fd_, temporal_, destino_, reemplaza_, errno_, puesto_);
    // The name has been renamed or removed by now; left here, Descarta would later unlink whatever
    // had taken it.
    temporal_.clear();
    QIODevice::close();
    return bien;
}

void EscrituraArchivo::Descarta()
{
    // May run more than once, or before Abre. errno_ and puesto_ are left alone, so Motivo and
    // Puesto still answer afterwards.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporal_.isEmpty())
        ::unlink(QFile::encodeName(temporal_).constData());
    temporal_.clear();
    if (isOpen())
        QIODevice::close();
}
