#include "data/MotivoSQLite.h"

#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {
// The engine's failed writes in this thread since the last statement began,
// each taken as it failed: the file and the system's error, the first one
// of each file. The engine keeps no such record of a write cut short (a
// full disk, the limit on the size of files), and its own record of an
// error may be an earlier call's. A write cut short is only a guess until
// the engine's next write of the rest: it fails and tells why (the largest
// file the disk holds), or it completes and nothing failed.
struct FalloEscritura {
    QString ruta;
    int numero = 0;
    int fd = -1;
    bool corta = false;
};
thread_local std::vector<FalloEscritura> tFallos;

// The file fd names ("" when that cannot be told); errno as it was.
QString RutaDe(int fd)
{
    const int antes = errno;
    char enlace[64];
    char ruta[4096];
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(enlace, ruta, sizeof ruta);
    errno = antes;
    return n > 0 ? QFile::decodeName(QByteArray(ruta, int(n))) : QString();
}

void AnotaFallo(int fd, int numero, bool corta)
{
    const QString r = RutaDe(fd);
    if (r.isEmpty())
        return;
    auto it = tFallos.begin();
    while (it != tFallos.end() && it->ruta != r)
        ++it;
    if (it == tFallos.end()) {
        if (tFallos.size() >= 8)
            tFallos.erase(tFallos.begin());
        tFallos.push_back({r, numero, fd, corta});
    } else if (it->corta && !corta) {
        *it = {r, numero, fd, false};
    }
}

// A write of fd that went through whole: the rest of one cut short, which
// therefore failed in nothing (unless the number now names another file).
void Completa(int fd)
{
    for (auto it = tFallos.begin(); it != tFallos.end(); ++it)
        if (it->corta && it->fd == fd) {
            if (RutaDe(fd) == it->ruta)
                tFallos.erase(it);
            return;
        }
}

// A write of n bytes from desde that wrote r: a failure kept as it
// happened. Cut short, the limit on the size of files stopped it when it
// reached that limit, else the disk had no more room, until the next write
// says otherwise.
ssize_t TrasEscribir(int fd, ssize_t r, size_t n, off_t desde)
{
    if (r < 0 && errno != EINTR && errno != EAGAIN) {
        // Refused whole: where it began is where a limit refused it (its end
        // may lie past the program's limit though the disk's stopped it).
        AnotaFallo(fd, ErrorDeEscritura(errno, desde < 0 ? -1 : qint64(desde)), false);
    } else if (r >= 0 && size_t(r) < n) {
        struct rlimit l { };
        const bool limite = desde >= 0 && ::getrlimit(RLIMIT_FSIZE, &l) == 0 && l.rlim_cur != RLIM_INFINITY
                            && quint64(desde) + quint64(r) >= quint64(l.rlim_cur);
        AnotaFallo(fd, limite ? kTamañoMaximoPrograma : ENOSPC, true);
    } else if (r >= 0 && !tFallos.empty()) {
        Completa(fd);
    }
    return r;
}

using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
using Pwrite64 = ssize_t (*)(int, const void*, size_t, off64_t);
using Write = ssize_t (*)(int, const void*, size_t);
using Ftruncate = int (*)(int, off_t);
Pwrite gPwrite = nullptr;
Pwrite64 gPwrite64 = nullptr;
Write gWrite = nullptr;
Ftruncate gFtruncate = nullptr;
using Fallocate = int (*)(int, off_t, off_t);
Fallocate gFallocate = nullptr;

ssize_t PwriteAnotado(int fd, const void* b, size_t n, off_t o)
{
    return TrasEscribir(fd, gPwrite(fd, b, n, o), n, o);
}
ssize_t Pwrite64Anotado(int fd, const void* b, size_t n, off64_t o)
{
    return TrasEscribir(fd, gPwrite64(fd, b, n, o), n, off_t(o));
}
ssize_t WriteAnotado(int fd, const void* b, size_t n)
{
    const ssize_t r = gWrite(fd, b, n);
    if (r >= 0 && size_t(r) == n) {
        if (!tFallos.empty())
            Completa(fd);
        return r;
    }
    // Where it began, looked up only when it failed.
    const int error = errno;
    const off_t ahora = ::lseek(fd, 0, SEEK_CUR);
    errno = error;
    return TrasEscribir(fd, r, n, ahora < 0 ? -1 : ahora - (r > 0 ? r : 0));
}
int FtruncateAnotado(int fd, off_t largo)
{
    const int r = gFtruncate(fd, largo);
    if (r != 0 && errno != EINTR)
        AnotaFallo(fd, ErrorDeEscritura(errno, qint64(largo)), false);
    return r;
}
// posix_fallocate gives its error back instead of setting errno.
int FallocateAnotado(int fd, off_t desde, off_t largo)
{
    const int r = gFallocate(fd, desde, largo);
    if (r != 0 && r != EINTR && r != EINVAL && r != EOPNOTSUPP)
        AnotaFallo(fd, ErrorDeEscritura(r, qint64(desde) + qint64(largo)), false);
    return r;
}

// The engine's first hold of a database file, the shared range of its
// lock bytes: a connection that waited while a repair, a compaction or a
// restore put another file under the name would otherwise go on with the
// old file and open the new file's log and journal by their names, writing
// the old file's pages into them. A file the name it was opened by no longer
// leads to is refused: removed, or kept under another name only (a restore
// keeps the earlier file so).
using Fcntl = int (*)(int, int, ...);
Fcntl gFcntl = nullptr;
using Open = int (*)(const char*, int, int);
Open gOpen = nullptr;
using Close = int (*)(int);
Close gClose = nullptr;
// The name each descriptor the engine holds was opened by.
std::mutex gNombresMutex;
std::unordered_map<int, QByteArray> gNombres;

int OpenAnotado(const char* nombre, int flags, int modo)
{
    const int fd = gOpen(nombre, flags, modo);
    if (fd >= 0 && nombre) {
        const std::lock_guard<std::mutex> l(gNombresMutex);
        gNombres[fd] = QByteArray(nombre);
    }
    return fd;
}
int CloseAnotado(int fd)
{
    {
        const std::lock_guard<std::mutex> l(gNombresMutex);
        gNombres.erase(fd);
    }
    return gClose(fd);
}

// Whether the file fd holds is one its name no longer leads to.
bool SinSuNombre(int fd)
{
    const int antes = errno;
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        errno = antes;
        return false;
    }
    if (st.st_nlink == 0)
        return true;
    QByteArray nombre;
    {
        const std::lock_guard<std::mutex> l(gNombresMutex);
        const auto i = gNombres.find(fd);
        if (i == gNombres.end())
            return false;
        nombre = i->second;
    }
    struct stat n { };
    const bool otro = ::stat(nombre.constData(), &n) != 0 ? errno == ENOENT || errno == ENOTDIR
                                                           : n.st_dev != st.st_dev || n.st_ino != st.st_ino;
    errno = antes;
    return otro;
}
constexpr off_t kPrimerCompartido = off_t(0x40000000) + 2;
constexpr off_t kCompartidos = 510;

int FcntlAnotado(int fd, int orden, ...)
{
    va_list args;
    va_start(args, orden);
    void* arg = va_arg(args, void*);
    va_end(args);
    const int r = gFcntl(fd, orden, arg);
    if (r != 0 || orden != F_SETLK)
        return r;
    auto* cerrojo = static_cast<struct flock*>(arg);
    if (cerrojo->l_type != F_RDLCK || cerrojo->l_start != kPrimerCompartido || cerrojo->l_len != kCompartidos)
        return r;
    if (!SinSuNombre(fd))
        return r;
    struct flock suelta = *cerrojo;
    suelta.l_type = F_UNLCK;
    gFcntl(fd, F_SETLK, &suelta);
    errno = ESTALE;
    return -1;
}

// The engine's writes go through these from the first connection on.
template <typename F>
void Pon(sqlite3_vfs* vfs, const char* nombre, F& real, F anotado)
{
    if (const auto actual = reinterpret_cast<F>(vfs->xGetSystemCall(vfs, nombre)); actual && actual != anotado) {
        real = actual;
        vfs->xSetSystemCall(vfs, nombre, reinterpret_cast<sqlite3_syscall_ptr>(anotado));
    }
}

const bool kEscriturasAnotadas = [] {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
        return false;
    Pon<Pwrite>(vfs, "pwrite", gPwrite, &PwriteAnotado);
    Pon<Pwrite64>(vfs, "pwrite64", gPwrite64, &Pwrite64Anotado);
    Pon<Write>(vfs, "write", gWrite, &WriteAnotado);
    Pon<Ftruncate>(vfs, "ftruncate", gFtruncate, &FtruncateAnotado);
    Pon<Fallocate>(vfs, "fallocate", gFallocate, &FallocateAnotado);
    Pon<Open>(vfs, "open", gOpen, &OpenAnotado);
    Pon<Close>(vfs, "close", gClose, &CloseAnotado);
    Pon<Fcntl>(vfs, "fcntl", gFcntl, &FcntlAnotado);
    return true;
}();

// The error of the first failed write of the database db has open (its
// file, or a log or journal beside it) on record; 0 when none is there.
int FalloDeSusArchivos(sqlite3* db)
{
    const char* nombre = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!nombre || !*nombre || tFallos.empty())
        return 0;
    const QFileInfo principal(QFile::decodeName(nombre));
    const QString carpeta = QDir(principal.absolutePath()).canonicalPath();
    for (const FalloEscritura& f : tFallos)
        if (const QFileInfo i(f.ruta); i.absolutePath() == carpeta && i.fileName().startsWith(principal.fileName()))
            return f.numero;
    return 0;
}
} // namespace

void OlvidaFallosEscritura()
{
    tFallos.clear();
}

int ErrorSistemaSQLite(sqlite3* db, int rc)
{
    const int primario = rc & 0xff;
    if (db && (primario == SQLITE_IOERR || primario == SQLITE_FULL))
        if (const int numero = FalloDeSusArchivos(db))
            return numero;
    // No write of this call failed: a full database is no system error, and
    // any other is the engine's record of this call.
    if (!db || primario == SQLITE_FULL)
        return 0;
    return sqlite3_system_errno(db);
}

QString MotivoSQLite(sqlite3* db, int rc, const QString& archivo)
{
    const int sistema = ErrorSistemaSQLite(db, rc);
    const auto escribir = [&](int numero) { return MotivoEscritura(archivo, numero); };
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return escribir(EsTamañoMaximo(sistema) ? sistema : ENOSPC);
    case SQLITE_IOERR:
        if (sistema == ENOSPC || sistema == EDQUOT || EsTamañoMaximo(sistema))
            return escribir(sistema);
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return escribir(sistema ? sistema : EACCES);
    case SQLITE_CANTOPEN:
        if (sistema == ENOENT || sistema == ENOTDIR || sistema == EACCES || sistema == EPERM || sistema == EROFS)
            return QStringLiteral("No se puede abrir %1: %2.").arg(archivo, MotivoSistema(sistema));
        break;
    default:
        break;
    }
    if (sistema == ESTALE && (rc & 0xff) == SQLITE_IOERR)
        return QStringLiteral("%1 ha sido sustituido por otro archivo mientras se esperaba para usarlo (al repararlo o "
                              "compactarlo, por ejemplo); cierre el programa y vuelva a abrirlo.")
            .arg(archivo);
    if (sistema != 0 && (rc & 0xff) == SQLITE_IOERR)
        return QStringLiteral("Error de lectura o escritura en %1: %2.").arg(archivo, MotivoSistema(sistema));
    const char* texto = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return QString::fromUtf8(texto ? texto : sqlite3_errstr(rc));
}

int NumeroErrorSQLite(sqlite3* db, int rc)
{
    if ((rc & 0xff) == SQLITE_FULL)
        return CodigoError::DiscoLleno;
    const int sistema = ErrorSistemaSQLite(db, rc);
    const int n = sistema ? NumeroErrorArchivo(sistema) : 0;
    return n && n != CodigoError::ErrorAccesoRuta ? n : CodigoError::ErrorEntradaSalida;
}
