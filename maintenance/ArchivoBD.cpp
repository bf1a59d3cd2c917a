#include "maintenance/ArchivoBD.h"

#include "data/ConexionesSQLite.h"
#include "data/DialectoSQLite.h"
#include "data/MotivoSQLite.h"
#include "maintenance/ArchivoRetenido.h"
#include "maintenance/CabeceraBD.h"
#include "maintenance/DiarioSinUso.h"
#include "maintenance/DiarioWal.h"
#include "maintenance/EsquemaPrograma.h"
#include "maintenance/LibroFilas.h"
#include "maintenance/MapaVigilado.h"
#include "maintenance/NombresMotor.h"
#include "maintenance/PaginasBD.h"
#include "package/CarpetaPrivada.h"
#include "platform/Reloj.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/Colisiones.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QtEndian>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArchivoBD {
namespace {

// Why the engine failed, in Spanish: the system's reasons as the data layer
// words them, the engine's own (damage, a file that is no database) here.
QString Motivo(sqlite3* db, const QString& archivo)
{
    const int rc = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
        return QStringLiteral("Hay páginas dañadas que el motor de la base de datos no puede leer.");
    case SQLITE_NOTADB:
        return QStringLiteral("El archivo no es una base de datos, o su cabecera está dañada.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("La base de datos está abierta en otro programa.");
    case SQLITE_NOMEM:
        return QStringLiteral("No hay memoria suficiente.");
    default:
        break;
    }
    const QString m = MotivoSQLite(db, rc, archivo);
    if (m != QString::fromUtf8(sqlite3_errstr(rc)) && (!db || m != QString::fromUtf8(sqlite3_errmsg(db))))
        return m;
    return QStringLiteral("El motor de la base de datos falló con el código %1.").arg(rc);
}

struct Conexion {
    sqlite3* db = nullptr;
    QString ruta;
    QString diarioCreado; // the empty log the hold made beside a file in write-ahead mode
    ~Conexion() { Cierra(); }
    void Cierra()
    {
        // Removed while still held: nobody else can have opened it.
        if (!diarioCreado.isEmpty() && QFileInfo(diarioCreado).size() == 0)
            QFile::remove(diarioCreado);
        diarioCreado.clear();
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }
    // Used by one thread only: the engine takes no lock on every call.
    bool Abre(const QString& archivo, int flags)
    {
        ruta = archivo;
        if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            return false;
        sqlite3_extended_result_codes(db, 1);
        RegistraFuncionesAccess(db);
        return true;
    }
    int Ejecuta(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    int Ejecuta(const QString& sql) { return Ejecuta(sql.toUtf8().constData()); }
    QString Error() const { return Motivo(db, ruta); }
};

// The first column of each row, as text.
bool Columna(sqlite3* db, const QString& sql, QStringList& filas)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        filas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// "ok", or what the engine finds wrong; motivo says it in Spanish.
QString Integridad(const Conexion& c, QString* motivo = nullptr, int errores = 100)
{
    QStringList filas;
    if (!Columna(c.db, QStringLiteral("pragma integrity_check(%1);").arg(errores), filas)) {
        if (motivo)
            *motivo = c.Error();
        return QString::fromUtf8(sqlite3_errmsg(c.db));
    }
    const QString r = filas.join(QStringLiteral("\n"));
    if (motivo && r != QLatin1String("ok"))
        *motivo = QStringLiteral("La comprobación del motor de la base de datos halló errores en sus páginas o en "
                                 "sus índices.");
    return r;
}

// A new empty file in the folder of ruta, for a result to be renamed over it.
QString Temporal(const QString& ruta)
{
    QTemporaryFile t(UneRuta(CarpetaPadre(ruta), QStringLiteral(".~") + QFileInfo(ruta).fileName() +
                                                      QStringLiteral(".XXXXXX")));
    t.setAutoRemove(false);
    if (!t.open())
        return {};
    return t.fileName();
}

// The new file takes the old one's mode and owner: a database shared by a
// group stays shared, one kept private stays private. The connection that
// held the old file is closed once the new one is in place. Holding its
// file alone, it only zeroes its rollback journal and removes it as it
// closes, by the database's name: a program writing the new file by then
// would lose its own journal, its write told failed though made, or with no
// way back if it stopped halfway. Until then no program may begin a write
// on the new file (its engine's reserved byte is locked, where the file
// system can: one that cannot is replaced as before).
bool Reemplaza(Conexion& retenida, const QString& temporal, const QString& destino, QString& motivo, bool& puesta)
{
    const int fd = ::open(QFile::encodeName(temporal).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    const auto suelta = qScopeGuard([fd] {
        if (fd >= 0)
            ::close(fd);
    });
    if (fd >= 0) {
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = 0x40000001; // the engine's reserved byte
        l.l_len = 1;
        ::fcntl(fd, F_OFD_SETLK, &l);
    }
    const bool puesto = ReemplazaArchivo(temporal, destino, &motivo, {}, &puesta);
    if (puesto || puesta)
        retenida.Cierra();
    return puesto;
}

// Holds the database alone: no other connection may have it open, and none
// may open it until this one closes. Nothing is written until DejaElDiario:
// the file and its log are copied as they were, and a failure leaves them
// so. Leaving write-ahead mode here would fold the log into the file and
// rewrite its first page; in exclusive locking mode a file in that mode (as
// the programs keep it) is read with its log's index in this process's
// memory, under an exclusive lock of the file itself. The transaction is
// rolled back, not committed: a write transaction sets the page count of a
// header that misstates it (a file cut short). hastaDondeLlegue reads a file
// shorter than its header says as far as it goes, where the engine would
// refuse it whole.
Resultado AbreExclusiva(Conexion& c, const QString& ruta, QString& motivo, bool hastaDondeLlegue = false)
{
    if (!QFileInfo(ruta).isFile())
        return Resultado::NoExiste;
    if (ConexionesEnMemoriaCompartida(ruta))
        return Resultado::EnUso;
    const QString diario = ruta + QStringLiteral("-wal");
    const bool habiaDiario = QFileInfo::exists(diario);
    if (!c.Abre(ruta, SQLITE_OPEN_READWRITE)) {
        motivo = c.Error();
        return Resultado::Fallo;
    }
    if (hastaDondeLlegue)
        c.Ejecuta("pragma writable_schema=1;");
    sqlite3_busy_timeout(c.db, 0);
    // A failed operation leaves the file and its log as they were.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    c.Ejecuta("pragma locking_mode=exclusive;");
    const int rc = c.Ejecuta("begin exclusive; rollback;");
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return Resultado::EnUso;
    if (!habiaDiario && QFileInfo::exists(diario))
        c.diarioCreado = diario;
    return Resultado::Correcto;
}

// Whether the write-ahead log holds anything past its header.
bool ConMarcos(const QString& diario)
{
    return QFileInfo(diario).size() > 32;
}

// Whether a rollback journal beside the file still holds pages to put back:
// one the engine is done with is gone, empty or begins with zeros.
bool DiarioPendiente(const QString& ruta)
{
    QFile f(ruta + QStringLiteral("-journal"));
    if (!f.open(QIODevice::ReadOnly))
        return QFileInfo::exists(f.fileName());
    const QByteArray cabecera = f.read(8);
    return cabecera.count('\0') != cabecera.size();
}

// Takes the held file out of write-ahead mode, its log folded into it and
// removed, before it is written or another file takes its place: a log left
// beside the new file would be applied to it. False, with motivo, when the
// log holds frames that could not be folded.
bool DejaElDiario(Conexion& c, QString& motivo)
{
    const QString diario = c.ruta + QStringLiteral("-wal");
    if (c.Ejecuta("pragma journal_mode=delete;") != SQLITE_OK && (ConMarcos(diario) || DiarioPendiente(c.ruta))) {
        // A change of mode that could be neither written nor undone leaves
        // its rollback journal, which the next opening would play over
        // whatever file then has the name.
        motivo = c.Error();
        return false;
    }
    if (QFileInfo::exists(diario) && !ConMarcos(diario))
        QFile::remove(diario);
    c.diarioCreado.clear();
    return true;
}

// How far a file of that size can reach once its log is folded in: the
// pages the log holds, and the one page the engine leaves out, past its end.
qint64 HastaDondeEscribeElDiario(const QString& ruta, qint64 tamaño, qint64 pagina)
{
    return (tamaño + QFileInfo(ruta + QStringLiteral("-wal")).size() + 65536 + pagina - 1) / pagina * pagina;
}

// Whether the log beside the held file writes only where the database can
// have reached: a page number in a frame is whatever the log's writer put
// there, and the fold would write that far into the file (the size a commit
// gives bounds it, and may be as false), the reader then walk every page up
// to it. A size past the pages written is a tail of zeros, taken no room
// for (SitioParaElDiario). False, with motivo, before anything is made or
// written for it.
bool DiarioALaMedida(Conexion& c, QString& motivo)
{
    const DiarioWal::Diario d = DiarioWal::Lee(c.ruta + QStringLiteral("-wal"));
    if (!d.legible)
        return true;
    const ArchivoRetenido bd(c.db);
    QByteArray cabecera(100, '\0');
    cabecera.truncate(std::max<qint64>(bd.Lee(0, cabecera.data(), cabecera.size()), 0));
    const std::uint64_t alcance = DiarioWal::Alcance(bd.Tamaño(), cabecera, d);
    bool cabe = true;
    for (std::uint32_t p : d.paginas)
        cabe = cabe && (p <= alcance || p > d.tamaño);
    if (!cabe)
        motivo = QStringLiteral("El diario de la base de datos está dañado: escribe páginas más allá de las que la "
                                "base de datos pudo tener.");
    return cabe;
}

// The room the held file grows into when its log is folded in, taken before
// the fold: a fold stopped by a full disk would leave the file's own pages
// part rewritten. False, with motivo, and the file as it was, when there is
// none. The log is of pagina-byte pages and leaves the file paginas long.
bool SitioParaElDiario(Conexion& c, sqlite3_int64 paginas, int pagina, QString& motivo)
{
    const qint64 antes = QFileInfo(c.ruta).size();
    const sqlite3_int64 dicho = paginas * pagina;
    if (dicho <= antes || pagina <= 0)
        return true;
    // The size is what the log says, which a damaged or hostile log may put
    // at terabytes; the fold writes no more than the pages the log holds
    // (and the one page the engine leaves out). Room is taken for those;
    // the rest a file cut short lacks becomes a tail of zeros that takes
    // none, and is not made at all where the disk could not hold it (a
    // file system that writes the zeros out).
    sqlite3_int64 hace = std::min<sqlite3_int64>(dicho, HastaDondeEscribeElDiario(c.ruta, antes, pagina));
    const qint64 libre = EspacioLibre()(CarpetaPadre(c.ruta));
    sqlite3_file* f = nullptr;
    bool hay = (libre < 0 || dicho - antes <= libre)
               && sqlite3_file_control(c.db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods;
    if (hay) {
        // Through the engine's own handle: a second one closed would drop
        // its locks on the file. Chunks of one page leave the sizes it sets
        // exact.
        sqlite3_file_control(c.db, "main", SQLITE_FCNTL_CHUNK_SIZE, &pagina);
        hay = sqlite3_file_control(c.db, "main", SQLITE_FCNTL_SIZE_HINT, &hace) == SQLITE_OK;
        // Before any size is set by hand: chunks would round it up.
        int sinTrozos = 0;
        sqlite3_file_control(c.db, "main", SQLITE_FCNTL_CHUNK_SIZE, &sinTrozos);
        if (hay && dicho > hace)
            hay = f->pMethods->xTruncate(f, dicho) == SQLITE_OK;
        // Back to its own length, byte for byte.
        if (!hay)
            f->pMethods->xTruncate(f, antes);
    }
    if (!hay) {
        const QString porQue = MotivoSQLite(c.db, SQLITE_FULL, c.ruta);
        motivo = (DiceTamañoMaximo(porQue)
                      ? QStringLiteral("La base de datos no puede crecer lo que hace falta para pasar a ella lo que "
                                       "guarda su diario. ")
                      : QStringLiteral("No hay sitio en el disco para pasar a la base de datos lo que guarda su "
                                       "diario. "))
                 + porQue;
    }
    return hay;
}

// The same for the log beside the held file, as the engine reads it.
bool SitioParaElDiario(Conexion& c, QString& motivo)
{
    if (!ConMarcos(c.ruta + QStringLiteral("-wal")))
        return true;
    if (!DiarioALaMedida(c, motivo))
        return false;
    QStringList paginas, tamaño;
    if (!Columna(c.db, QStringLiteral("pragma page_count;"), paginas) || paginas.isEmpty()
        || !Columna(c.db, QStringLiteral("pragma page_size;"), tamaño) || tamaño.isEmpty()) {
        motivo = c.Error();
        return false;
    }
    return SitioParaElDiario(c, paginas.front().toLongLong(), tamaño.front().toInt(), motivo);
}

// The name a copy of the database takes, "<name>.copia-<date>[-n]", free
// with the files made on its way there.
QString NombreCopia(const QString& ruta)
{
    const QString base = ruta + QStringLiteral(".copia-") + Reloj::Ahora().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString r = base;
    // Nor one beside a write-ahead file of its name, which the engine would
    // play over the copy.
    auto libre = [](const QString& c) {
        const QString oculto = UneRuta(CarpetaPadre(c), QStringLiteral(".~") + QFileInfo(c).fileName());
        for (const QString& n : {c, c + QStringLiteral("-wal"), oculto, oculto + QStringLiteral("-wal")})
            if (QFileInfo::exists(n))
                return false;
        return true;
    };
    for (int n = 2; !libre(r); ++n)
        r = base + QStringLiteral("-%1").arg(n);
    return r;
}

// The hidden name a copy is written under before it takes its own.
QString OcultoDe(const QString& copia)
{
    return UneRuta(CarpetaPadre(copia), QStringLiteral(".~") + QFileInfo(copia).fileName());
}

// Why a file could not be read or written, in Spanish: a file that is gone
// is not a folder that is gone.
QString MotivoArchivo(const QString& archivo, int error, bool lectura)
{
    if (error == ENOENT && QFileInfo(CarpetaPadre(archivo)).isDir())
        return (lectura ? QStringLiteral("No se puede leer %1: el archivo no existe.")
                        : QStringLiteral("No se puede escribir %1: el archivo no existe."))
            .arg(QDir::toNativeSeparators(archivo));
    return lectura ? QStringLiteral("No se puede leer %1: %2.").arg(QDir::toNativeSeparators(archivo), MotivoSistema(error))
                   : MotivoEscritura(archivo, error);
}

// Up to n bytes into a, fewer at the end; -1, with errno, when a read fails.
using Lectura = std::function<qint64(char* a, qint64 n)>;

// Writes what lee gives (the bytes of origen) into destino, a file already
// made and empty, and flushes them to disk; false, with the reason in
// Spanish and destino left to the caller, when any read or write fails.
bool EscribeCopia(const Lectura& lee, const QString& origen, const QString& destino, QString& motivo)
{
    const int a = ::open(QFile::encodeName(destino).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    int error = a < 0 ? errno : 0;
    bool lectura = false;
    std::vector<char> bloque(1 << 20);
    while (error == 0) {
        const qint64 n = lee(bloque.data(), qint64(bloque.size()));
        if (n <= 0) {
            error = n < 0 ? (errno ? errno : EIO) : 0;
            lectura = n < 0;
            break;
        }
        for (qint64 hecho = 0; hecho < n && error == 0;) {
            const ssize_t w = ::write(a, bloque.data() + hecho, size_t(n - hecho));
            if (w < 0 && errno != EINTR)
                error = errno;
            else if (w > 0)
                hecho += w;
        }
    }
    if (a >= 0 && error == 0 && ::fsync(a) != 0)
        error = errno;
    if (a >= 0 && ::close(a) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return true;
    motivo = MotivoArchivo(lectura ? origen : destino, error, lectura);
    return false;
}

// A file of the engine's that it holds no lock on (its log), or one of
// this repair's own, read by its name.
bool EscribeCopia(const QString& origen, const QString& destino, QString& motivo)
{
    const int de = ::open(QFile::encodeName(origen).constData(), O_RDONLY | O_CLOEXEC);
    if (de < 0) {
        motivo = MotivoArchivo(origen, errno, true);
        return false;
    }
    const bool bien = EscribeCopia(
        [de](char* a, qint64 n) {
            for (;;) {
                const ssize_t r = ::read(de, a, size_t(n));
                if (r >= 0 || errno != EINTR)
                    return qint64(r);
            }
        },
        origen, destino, motivo);
    ::close(de);
    return bien;
}

// The held database, read through the engine.
bool EscribeCopia(const Conexion& bd, const QString& destino, QString& motivo)
{
    const ArchivoRetenido archivo(bd.db);
    qint64 hecho = 0;
    return EscribeCopia(
        [&](char* a, qint64 n) {
            errno = EIO;
            const qint64 r = archivo.Lee(hecho, a, n);
            hecho += std::max<qint64>(r, 0);
            return r;
        },
        bd.ruta, destino, motivo);
}

// A new file in the folder of ruta with the bytes of the held file, flushed
// to disk; empty, with the reason, when it cannot be made.
QString CopiaTemporal(const QString& ruta, const Conexion& origen, QString* motivo = nullptr)
{
    QString porque;
    const QString temporal = Temporal(ruta);
    if (temporal.isEmpty())
        porque = QStringLiteral("No se puede escribir en la carpeta %1.")
                     .arg(QDir::toNativeSeparators(QFileInfo(ruta).absolutePath()));
    else if (!EscribeCopia(origen, temporal, porque))
        QFile::remove(temporal);
    if (motivo)
        *motivo = porque;
    return porque.isEmpty() ? temporal : QString();
}

// Whether two files hold the same bytes; not when either cannot be read.
bool MismosBytes(const QString& a, const QString& b)
{
    try {
        return ArchivosIguales(a, b);
    } catch (const ErrorEjecucion&) {
        return false;
    }
}

// Whether a is a file of its own, apart from original: not a link, nor
// another name of the same file, which the repair goes on to change or
// replace.
bool Aparte(const QString& a, const QString& original)
{
    struct stat x { };
    struct stat y { };
    return ::lstat(QFile::encodeName(a).constData(), &x) == 0 && S_ISREG(x.st_mode)
           && ::stat(QFile::encodeName(original).constData(), &y) == 0
           && (x.st_dev != y.st_dev || x.st_ino != y.st_ino);
}

// A copy whose last rename a killed repair did not reach: its log took its
// name, the copy itself is still under its hidden one, whole (both were
// flushed before the first rename). It is given its name. A hidden copy
// whose log never took its name was left before either rename: the
// database was not yet written, and it goes.
void AcabaCopias(const QString& ruta)
{
    const QFileInfo bd(ruta);
    const QDir carpeta = bd.absoluteDir();
    const QRegularExpression patron(QStringLiteral("^\\.~") + QRegularExpression::escape(bd.fileName())
                                    + QStringLiteral("\\.copia-\\d{8}-\\d{6}(?:-\\d+)?(-wal)?$"));
    for (const QString& n : carpeta.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = patron.match(n);
        if (!m.hasMatch())
            continue;
        const QString oculto = carpeta.filePath(n);
        const QString copia = carpeta.filePath(n.mid(2));
        if (m.captured(1).isEmpty() && QFileInfo::exists(copia + QStringLiteral("-wal")) && !QFileInfo::exists(copia)) {
            if (::rename(QFile::encodeName(oculto).constData(), QFile::encodeName(copia).constData()) == 0)
                SincronizaCarpeta(carpeta.absolutePath());
            continue;
        }
        const QString suLog = m.captured(1).isEmpty() ? copia + QStringLiteral("-wal") : copia;
        if (!QFileInfo::exists(suLog))
            QFile::remove(oculto);
    }
}

// A copy of the held database beside it, byte for byte as it was, with its
// write-ahead log beside the copy under the name the engine looks for: the
// committed frames in it are part of the database. Each takes the mode and
// owner of the file it copies: whoever may not read the database may not
// read its copy either. An earlier repair's copy of the same bytes (one
// killed before it ended) serves, and no new one is made: nueva tells.
bool Copia(const Conexion& c, const QStringList& anteriores, QString& copia, bool& nueva, QString& motivo)
{
    const QString& ruta = c.ruta;
    const QString diario = ruta + QStringLiteral("-wal");
    const bool conDiario = ConMarcos(diario);
    nueva = false;
    for (const QString& a : anteriores)
        if (Aparte(a, ruta) && QFileInfo(a).size() == QFileInfo(ruta).size() && ArchivoRetenido(c.db).Igual(a)
            && (conDiario
                    ? Aparte(a + QStringLiteral("-wal"), diario) && MismosBytes(a + QStringLiteral("-wal"), diario)
                    : !ConMarcos(a + QStringLiteral("-wal")))) {
            copia = a;
            return true;
        }
    const QString nombre = NombreCopia(ruta);
    const QString oculto = OcultoDe(nombre);
    // Both are made whole and flushed under hidden names first, then take
    // their names, the log first: a repair killed before the first rename
    // leaves hidden files the next one removes, one killed between them a
    // log whose copy the next one names (AcabaCopias). Never a log without
    // its copy, never a copy without its log.
    auto hecha = [&](const QString& origen, const QString& destino) {
        const int fd = ::open(QFile::encodeName(destino).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            motivo = MotivoEscritura(destino, errno);
            return false;
        }
        DaModoYDueño(fd, origen);
        ::close(fd);
        if (origen == ruta ? EscribeCopia(c, destino, motivo) : EscribeCopia(origen, destino, motivo))
            return true;
        QFile::remove(destino);
        return false;
    };
    bool bien = (!conDiario || hecha(diario, oculto + QStringLiteral("-wal"))) && hecha(ruta, oculto);
    if (bien && conDiario
        && ::rename(QFile::encodeName(oculto + QStringLiteral("-wal")).constData(),
                    QFile::encodeName(nombre + QStringLiteral("-wal")).constData())
               != 0) {
        motivo = MotivoEscritura(nombre, errno);
        bien = false;
    }
    if (bien && ::rename(QFile::encodeName(oculto).constData(), QFile::encodeName(nombre).constData()) != 0) {
        motivo = MotivoEscritura(nombre, errno);
        QFile::remove(nombre + QStringLiteral("-wal"));
        bien = false;
    }
    if (!bien) {
        for (const QString& t : {oculto, oculto + QStringLiteral("-wal")})
            QFile::remove(t);
        motivo = QStringLiteral("No se pudo hacer una copia de la base de datos en su carpeta. ") + motivo;
        return false;
    }
    if (!SincronizaCarpeta(CarpetaPadre(ruta))) {
        motivo = QStringLiteral("No se pudo hacer una copia de la base de datos en su carpeta. ")
                 + MotivoEscritura(nombre, errno);
        for (const QString& t : {nombre, nombre + QStringLiteral("-wal")})
            QFile::remove(t);
        return false;
    }
    copia = nombre;
    nueva = true;
    return true;
}

QString Citado(const QString& nombre)
{
    return u'"' + QString(nombre).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

struct Objeto {
    QString tipo, nombre, sql;
    std::uint32_t raiz = 0;
    QString tabla;
    bool sinRowid = false; // a table without row numbers: its tree is one of keys
    // Whether the engine reads it by the file's own description: not one
    // made again from the programs' schema, nor found off the list's tree.
    bool motor = true;
    // A description that cannot be read and that the programs' schema does
    // not give: a table's rows are kept apart, an index is no evidence.
    bool dañada = false;
};

QString TextoColumna(sqlite3_stmt* st, int i)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
}

// Column i of the row a statement reads, as the page reader gives it.
PaginasBD::Valor ValorDe(sqlite3_stmt* st, int i)
{
    PaginasBD::Valor v;
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: v.tipo = PaginasBD::Valor::Entero, v.entero = sqlite3_column_int64(st, i); break;
    case SQLITE_FLOAT: v.tipo = PaginasBD::Valor::Real, v.real = sqlite3_column_double(st, i); break;
    case SQLITE_TEXT:
        v.tipo = PaginasBD::Valor::Texto;
        v.bytes = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
        break;
    case SQLITE_BLOB:
        v.tipo = PaginasBD::Valor::Blob;
        v.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
        break;
    default: break;
    }
    return v;
}

// Whether the table's key has an index of its own: the engine builds one
// for every key but the one that aliases the row number.
bool IndiceDeClave(Conexion& c, const QString& tabla, const char* esquema)
{
    sqlite3_stmt* st = nullptr;
    bool hay = false;
    if (sqlite3_prepare_v2(c.db, "select 1 from pragma_index_list(?1, ?2) where origin = 'pk';", -1, &st, nullptr)
        == SQLITE_OK) {
        const QByteArray n = tabla.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, esquema, -1, SQLITE_STATIC);
        hay = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return hay;
}

// Each column a table's rows hold, in their order on the page: a column the
// engine computes and keeps ("GENERATED … STORED") is held there, one it
// computes when read is not. posiciones, when given: per column of the
// table's full description (as an index names it), its place in the row,
// -1 where the row does not hold it. esquema: the schema whose description
// is read.
PaginasBD::Tabla DescribeTabla(Conexion& c, const Objeto& o, QStringList& nombres,
                               std::vector<int>* posiciones = nullptr, const char* esquema = "main")
{
    PaginasBD::Tabla t;
    t.nombre = o.nombre;
    t.raiz = o.raiz;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db,
                           QStringLiteral("pragma %1.table_xinfo(%2);").arg(QLatin1String(esquema), Citado(o.nombre))
                               .toUtf8().constData(),
                           -1, &st, nullptr)
        != SQLITE_OK)
        return t;
    // A strict table's ANY keeps each value as it is given.
    bool estricta = false;
    {
        sqlite3_stmt* l = nullptr;
        if (sqlite3_prepare_v2(c.db,
                               QStringLiteral("pragma %1.table_list(%2);").arg(QLatin1String(esquema), Citado(o.nombre))
                                   .toUtf8().constData(),
                               -1, &l, nullptr)
                == SQLITE_OK
            && sqlite3_step(l) == SQLITE_ROW)
            estricta = sqlite3_column_int(l, 5) != 0;
        sqlite3_finalize(l);
    }
    int claves = 0, clave = -1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int oculta = sqlite3_column_int(st, 6);
        if (posiciones)
            posiciones->push_back(oculta == 2 ? -1 : int(nombres.size()));
        if (oculta == 2)
            continue;
        // The engine makes capitals of ASCII letters only: a ligature or a
        // dotless i is no letter of its words.
        const QString tipo = NombresMotor::Mayusculas(TextoColumna(st, 2));
        nombres << TextoColumna(st, 1);
        if (sqlite3_column_int(st, 5) > 0) {
            ++claves;
            if (tipo == QLatin1String("INTEGER"))
                clave = int(nombres.size()) - 1;
        }
        // The engine's rules for a column's affinity.
        const bool entero = tipo.contains(QLatin1String("INT"));
        const bool texto = !entero
                           && (tipo.contains(QLatin1String("CHAR")) || tipo.contains(QLatin1String("CLOB"))
                               || tipo.contains(QLatin1String("TEXT")));
        const bool ninguna = !entero && !texto
                             && (tipo.isEmpty() || tipo.contains(QLatin1String("BLOB"))
                                 || (estricta && tipo == QLatin1String("ANY")));
        const bool real = !entero && !texto && !ninguna
                          && (tipo.contains(QLatin1String("REAL")) || tipo.contains(QLatin1String("FLOA"))
                              || tipo.contains(QLatin1String("DOUB")));
        t.columnas.append(oculta == 3 ? 'G' : texto ? 'T' : ninguna ? '.' : real ? 'R' : 'N');
    }
    sqlite3_finalize(st);
    // The one key column of type INTEGER aliases the row number, unless an
    // index of its own stands behind it (so declared "INTEGER PRIMARY KEY
    // DESC", or in a table without row numbers): then it is a column like
    // any other.
    if (claves == 1 && clave >= 0 && !o.sinRowid && !IndiceDeClave(c, o.nombre, esquema))
        t.columnas[clave] = 'K';
    return t;
}

// The value each column reads as in a row stored before the column was
// added: its default, as the engine gives it to a row inserted without it
// (its column's affinity applied), through a table of the same columns in
// the connection's own temporary space.
void PonDefectos(Conexion& c, PaginasBD::Tabla& t, const char* esquema)
{
    QStringList definiciones;
    std::vector<int> conDefecto;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db,
                           QStringLiteral("pragma %1.table_xinfo(%2);").arg(QLatin1String(esquema), Citado(t.nombre))
                               .toUtf8().constData(),
                           -1, &st, nullptr)
        != SQLITE_OK)
        return;
    // By place in the row: a computed column not kept there has none.
    for (int i = 0; sqlite3_step(st) == SQLITE_ROW;) {
        if (sqlite3_column_int(st, 6) == 2)
            continue;
        if (sqlite3_column_type(st, 4) != SQLITE_NULL) {
            definiciones << QStringLiteral("c%1 %2 default %3").arg(i).arg(TextoColumna(st, 2), TextoColumna(st, 4));
            conDefecto.push_back(i);
        }
        ++i;
    }
    sqlite3_finalize(st);
    if (conDefecto.empty())
        return;
    const QString tabla = QStringLiteral("temp.velmora_defectos");
    c.Ejecuta(QStringLiteral("drop table if exists %1;").arg(tabla));
    if (c.Ejecuta(QStringLiteral("create table %1 (%2);").arg(tabla, definiciones.join(u','))) == SQLITE_OK
        && c.Ejecuta(QStringLiteral("insert into %1 default values;").arg(tabla)) == SQLITE_OK
        && sqlite3_prepare_v2(c.db, QStringLiteral("select * from %1;").arg(tabla).toUtf8().constData(), -1, &st,
                              nullptr)
               == SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW) {
            t.defectos.resize(size_t(conDefecto.back()) + 1);
            for (size_t i = 0; i < conDefecto.size(); ++i)
                t.defectos[size_t(conDefecto[i])] = ValorDe(st, int(i));
        }
        sqlite3_finalize(st);
    }
    c.Ejecuta(QStringLiteral("drop table if exists %1;").arg(tabla));
}

long long Escalar(Conexion& c, const QString& sql, long long siFalla = -1)
{
    sqlite3_stmt* st = nullptr;
    long long r = siFalla;
    if (sqlite3_prepare_v2(c.db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        r = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return r;
}

// Said of a file the engine reads without fault that ends inside a page.
const QString kCortada = QStringLiteral("Al archivo de la base de datos le falta el final de su última página: "
                                        "alguna fila de esa página puede leerse incompleta o cambiada.");

// The first page up to hasta that a file of tamaño bytes lacks, whole or in
// part, and that the log d (when not null) does not write whole: the engine
// reads it with zeros for what is missing. In write-ahead mode the engine
// reads the file's pages up to the log's count, those it lacks as zeros, so
// a copy cut short by whole pages reads so too (the last overflow page of a
// long text then reads without fault). The page the engine leaves out is
// none. 0 when there is none.
std::uint32_t PrimeraQueFalta(qint64 tamaño, long long pagina, std::uint32_t hasta, const DiarioWal::Diario* d)
{
    if (pagina <= 0 || tamaño / pagina >= hasta)
        return 0;
    std::vector<std::uint32_t> escritas;
    if (d)
        escritas.assign(d->paginas.begin(), d->paginas.end());
    std::sort(escritas.begin(), escritas.end());
    const long long excluida = 1073741824LL / pagina + 1;
    for (long long p = tamaño / pagina + 1; p <= hasta; ++p)
        if (p != excluida && !(d && p <= d->tamaño && std::binary_search(escritas.begin(), escritas.end(), p)))
            return std::uint32_t(p);
    return 0;
}

// Whether the file a connection holds ends inside a page, as a copy cut
// short does: the engine writes whole pages, and reads the bytes missing as
// zeros and finds no fault, though a row of that page may then read cut or
// changed; so too a file in write-ahead mode that lacks whole pages (see
// PrimeraQueFalta). Not where the log beside writes the pages missing whole,
// which the engine reads instead (a checkpoint stopped midway leaves a file
// so). The size is read through the engine's own handle, in a read transaction (no
// program writes a file in rollback mode meanwhile), before the log is read
// and after: another program's checkpoint writes whole pages of its log
// into a file in write-ahead mode, which a read may see half written.
bool Cortada(Conexion& c)
{
    const bool propia = sqlite3_get_autocommit(c.db) != 0;
    if (propia && c.Ejecuta("begin;") != SQLITE_OK)
        return false;
    const auto acaba = qScopeGuard([&] {
        if (propia)
            c.Ejecuta("commit;");
    });
    // The page size is the file's once the file is read.
    if (Escalar(c, QStringLiteral("select count(*) from sqlite_master;")) < 0)
        return false;
    const long long pagina = Escalar(c, QStringLiteral("pragma page_size;"), 0);
    // Bytes past the pages the header counts (where the same change wrote
    // it) are no page the engine reads: a tail left there cuts nothing.
    const long long cuenta = Escalar(c, QStringLiteral("pragma page_count;"), 0);
    const ArchivoRetenido archivo(c.db);
    const qint64 tamaño = archivo.Tamaño();
    if (pagina <= 0 || tamaño <= 0 || tamaño / pagina + 1 > cuenta || cuenta > std::numeric_limits<std::uint32_t>::max())
        return false;
    const QString diario = c.ruta + QStringLiteral("-wal");
    DiarioWal::Diario d;
    if (ConMarcos(diario))
        d = DiarioWal::Lee(diario);
    const bool leido = d.legible && d.pagina == pagina;
    return PrimeraQueFalta(tamaño, pagina, std::uint32_t(cuenta), leido ? &d : nullptr) != 0
           && archivo.Tamaño() == tamaño;
}

// A row of a table without row numbers kept apart: its key, read out of
// the order its tree keeps, may have changed.
struct DesordenadaSinRowid {
    QString tabla;
    std::vector<PaginasBD::Valor> valores;
    // Kept apart for another reason than its key's order: the engine did
    // not read it by its key as it stands, or its shape or texts did not fit.
    bool sinComprobar = false;
};

// The columns a table without row numbers is ordered by, each with its
// collation and direction, as its key's index gives them; pos: each one's
// place among cols (the columns a row is copied by).
struct ClaveSinRowid {
    QStringList orden, inverso;
    QStringList colaciones;
    std::vector<int> pos;
    std::vector<bool> desc;
};

ClaveSinRowid DescribeClaveSinRowid(Conexion& c, const Objeto& o, const QStringList& cols)
{
    ClaveSinRowid k;
    QStringList indice;
    sqlite3_stmt* st = nullptr;
    if (Columna(c.db,
                QStringLiteral("select name from pragma_index_list('%1', 'main') where origin = 'pk';")
                    .arg(QString(o.nombre).replace(u'\'', QStringLiteral("''"))),
                indice)
        && !indice.isEmpty()
        && sqlite3_prepare_v2(c.db,
                              QStringLiteral("select name, \"desc\", coll from pragma_index_xinfo('%1', 'main') "
                                             "where key = 1 order by seqno;")
                                  .arg(QString(indice.front()).replace(u'\'', QStringLiteral("''")))
                                  .toUtf8()
                                  .constData(),
                              -1, &st, nullptr)
               == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString nombre = Citado(TextoColumna(st, 0));
            const QString colacion = Citado(TextoColumna(st, 2));
            const QString columna = nombre + QStringLiteral(" collate ") + colacion;
            const bool desc = sqlite3_column_int(st, 1) != 0;
            k.orden << columna + (desc ? QStringLiteral(" desc") : QString());
            k.inverso << columna + (desc ? QString() : QStringLiteral(" desc"));
            k.colaciones << colacion;
            k.pos.push_back(int(cols.indexOf(nombre)));
            k.desc.push_back(desc);
        }
    sqlite3_finalize(st);
    // A key column the copy does not name cannot be compared.
    if (std::find(k.pos.begin(), k.pos.end(), -1) != k.pos.end())
        k.pos.clear();
    return k;
}

// A statement telling whether key a (?1 to ?k) comes before key b (?k+1 to
// ?2k) in the order of the key's tree, read forwards or backwards.
std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> ComparadorClaves(Conexion& c, const ClaveSinRowid& clave,
                                                                     bool adelante)
{
    const int k = int(clave.pos.size());
    QStringList izquierda, derecha;
    for (int j = 0; j < k; ++j) {
        const bool vuelta = clave.desc[size_t(j)] == adelante;
        izquierda << QStringLiteral("?%1 collate %2").arg(vuelta ? k + j + 1 : j + 1).arg(clave.colaciones[j]);
        derecha << QStringLiteral("?%1").arg(vuelta ? j + 1 : k + j + 1);
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c.db,
                       QStringLiteral("select (%1) < (%2);").arg(izquierda.join(u','), derecha.join(u','))
                           .toUtf8().constData(),
                       -1, &st, nullptr);
    return std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>(st, sqlite3_finalize);
}

// Of n keys read in a row, those that break the order with a neighbour: of
// two out of order, the one without which its neighbours keep it; both
// where that does not tell.
std::vector<bool> FueraDeOrden(long long n, const std::function<bool(long long, long long)>& enOrden)
{
    std::vector<bool> fuera(size_t(std::max(0LL, n)), false);
    for (long long i = 1; i < n; ++i)
        if (!enOrden(i - 1, i)) {
            const bool sinAnterior = i < 2 || enOrden(i - 2, i);
            const bool sinEsta = i + 1 >= n || enOrden(i - 1, i + 1);
            fuera[size_t(i - 1)] = fuera[size_t(i - 1)] || sinAnterior || !sinEsta;
            fuera[size_t(i)] = fuera[size_t(i)] || sinEsta || !sinAnterior;
        }
    return fuera;
}

// The rows of a table without row numbers that the engine can still read,
// in the order of its key's tree forwards and backwards up to the damage,
// each stretch by the place of its rows in that order; by halves where a
// record the scan passed over is damaged, down to the row; each statement's
// rows to the ledger. Its tree holds whole rows on its interior pages too,
// where bytes written over change a row that reads as sound: a row whose
// key breaks the order of its neighbours is kept apart (desordenadas), never
// copied under a key that may be another row's; a row holding a text no
// program writes is copied and counted in dudosas. perdida: how many its
// rows were and are neither copied nor kept apart, when the engine can
// still count them. tramo: where the copy forwards stopped, the keys of the
// rows it read last each way (its root left 0 when it did not stop).
long long CopiaSinRowid(Conexion& c, const Objeto& o, const QStringList& cols, LibroFilas& libro,
                        const QString& destino, Perdida& perdida, QList<DesordenadaSinRowid>& desordenadas,
                        long long& dudosas, PaginasBD::Tramo& tramo)
{
    using Paso = LibroFilas::Paso;
    long long copiadas = 0, apartadas = 0;
    const QString t = Citado(o.nombre);
    const QString lista = cols.join(u',');
    const ClaveSinRowid clave = DescribeClaveSinRowid(c, o, cols);
    const int k = int(clave.pos.size());
    // Whether the key of a row read before b comes before it in the order
    // the scan reads; a and b the keys' values.
    auto comparador = [&](bool adelante) { return ComparadorClaves(c, clave, adelante); };
    // The key of the row read last, in the order a record holds it.
    std::vector<PaginasBD::Valor> ultima;
    bool leyo = false;
    // The last row the copy forwards read before damage stopped it has no
    // neighbour after it there: it waits for the copy backwards, whose rows
    // come after it (its key and the one before it, last first).
    std::vector<std::vector<sqlite3_value*>> cola;
    long long retenida = -1;
    bool retenidaRara = false, retenidaFuera = false;
    auto recorre = [&](const QStringList& por, bool adelante) -> bool {
        const QString ord = por.join(u',');
        ultima.clear();
        sqlite3_stmt* scan = nullptr;
        sqlite3_stmt* tramo = nullptr;
        long long n = 0;
        int rc = SQLITE_ERROR;
        const auto compara = comparador(adelante);
        // Each row's key as read, and whether a text of it is one no program
        // writes.
        std::vector<std::vector<sqlite3_value*>> claves;
        std::vector<bool> textoRaro;
        if (sqlite3_prepare_v2(c.db,
                               QStringLiteral("select %3 from main.%1 order by %2;").arg(t, ord, lista).toUtf8().constData(),
                               -1, &scan, nullptr)
            == SQLITE_OK) {
            leyo = true;
            while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
                ++n;
                std::vector<PaginasBD::Valor> valores;
                for (int i = 0; i < int(cols.size()); ++i)
                    valores.push_back(ValorDe(scan, i));
                // A key of the table holds no NULL: the engine reads what a
                // damaged record lacks as NULL, a row no record on the pages
                // holds, where the stretch could not begin.
                if (std::none_of(clave.pos.cbegin(), clave.pos.cend(), [&](int p) {
                        return valores[size_t(p)].tipo == PaginasBD::Valor::Nulo;
                    })) {
                    ultima.clear();
                    for (const int p : clave.pos)
                        ultima.push_back(valores[size_t(p)]);
                }
                textoRaro.push_back(!PaginasBD::TextosSanos(valores));
                if (compara) {
                    claves.emplace_back();
                    for (int j = 0; j < k; ++j)
                        claves.back().push_back(sqlite3_value_dup(sqlite3_column_value(scan, clave.pos[size_t(j)])));
                }
            }
        }
        sqlite3_finalize(scan);
        const long long leidas = (long long)claves.size();
        if (adelante && rc != SQLITE_DONE && compara && n > 0 && leidas == n)
            retenida = n - 1;
        else if (!adelante && retenida >= 0 && rc != SQLITE_DONE)
            for (const auto& v : cola)
                claves.push_back(v);
        auto enOrden = [&](long long a, long long b) {
            if (!compara || size_t(b) >= claves.size())
                return true;
            for (int j = 0; j < k; ++j) {
                sqlite3_bind_value(compara.get(), j + 1, claves[size_t(a)][size_t(j)]);
                sqlite3_bind_value(compara.get(), k + j + 1, claves[size_t(b)][size_t(j)]);
            }
            const bool si = sqlite3_step(compara.get()) == SQLITE_ROW
                            && sqlite3_column_type(compara.get(), 0) != SQLITE_NULL
                            && sqlite3_column_int(compara.get(), 0) == 1;
            sqlite3_reset(compara.get());
            return si;
        };
        std::vector<bool> fuera = FueraDeOrden(compara ? (long long)claves.size() : 0, enOrden);
        if (!adelante && retenida >= 0 && rc != SQLITE_DONE) {
            retenidaFuera = compara && fuera.size() > size_t(leidas) && fuera[size_t(leidas)];
            claves.resize(size_t(leidas));
        }
        fuera.resize(size_t(n), false);
        if (adelante && retenida >= 0) {
            if (fuera[size_t(retenida)]) {
                retenida = -1;
            } else {
                retenidaRara = textoRaro[size_t(retenida)];
                for (long long x = retenida; x >= std::max(0LL, retenida - 1); --x) {
                    cola.push_back(std::move(claves[size_t(x)]));
                    claves[size_t(x)].clear();
                }
            }
        }
        for (auto& v : claves)
            for (sqlite3_value* x : v)
                sqlite3_value_free(x);
        if (libro.Escritura(c.db, rc, destino) == Paso::Fallo)
            return true;
        if (n > 0
            && sqlite3_prepare_v2(c.db,
                                  QStringLiteral("insert or ignore into nuevo.%1 (%2) select %2 from main.%1 "
                                                 "order by %3 limit ?1 offset ?2;")
                                      .arg(t, lista, ord)
                                      .toUtf8()
                                      .constData(),
                                  -1, &tramo, nullptr)
                   == SQLITE_OK) {
            auto copia = [&](auto&& self, long long i, long long j) -> void {
                sqlite3_bind_int64(tramo, 1, j - i);
                sqlite3_bind_int64(tramo, 2, i);
                const Paso p = libro.Escritura(c.db, sqlite3_step(tramo), destino);
                if (p == Paso::Hecho) {
                    const long long m = sqlite3_changes64(c.db);
                    libro.Leidas(o.nombre, m);
                    libro.Puestas(o.nombre, m);
                    copiadas += m;
                    for (long long x = i; x < j; ++x)
                        dudosas += textoRaro[size_t(x)];
                }
                sqlite3_reset(tramo);
                if (p != Paso::Daño || j - i == 1)
                    return;
                self(self, i, i + (j - i) / 2);
                self(self, i + (j - i) / 2, j);
            };
            // Each stretch between rows kept apart.
            const long long hasta = adelante && retenida >= 0 ? retenida : n;
            for (long long i = 0; i < hasta && !libro.Fallido();) {
                long long j = i;
                while (j < hasta && !fuera[size_t(j)])
                    ++j;
                if (j > i)
                    copia(copia, i, j);
                i = j;
                for (; i < hasta && fuera[size_t(i)] && !libro.Fallido(); ++i) {
                    sqlite3_stmt* una = nullptr;
                    if (sqlite3_prepare_v2(c.db,
                                           QStringLiteral("select %3 from main.%1 order by %2 limit 1 offset ?1;")
                                               .arg(t, ord, lista).toUtf8().constData(),
                                           -1, &una, nullptr)
                        == SQLITE_OK) {
                        sqlite3_bind_int64(una, 1, i);
                        if (sqlite3_step(una) == SQLITE_ROW) {
                            DesordenadaSinRowid d{o.nombre, {}};
                            for (int x = 0; x < int(cols.size()); ++x)
                                d.valores.push_back(ValorDe(una, x));
                            desordenadas << d;
                            libro.Leidas(o.nombre, 1);
                            ++apartadas;
                        }
                    }
                    sqlite3_finalize(una);
                }
            }
        }
        sqlite3_finalize(tramo);
        return rc == SQLITE_DONE;
    };
    tramo = {};
    if (!clave.orden.isEmpty() && !recorre(clave.orden, true) && !libro.Fallido()) {
        // What the two reads did not reach lies between their last rows.
        if (leyo && !clave.pos.empty()) {
            tramo.raiz = o.raiz;
            tramo.desde = ultima;
        }
        recorre(clave.inverso, false);
        tramo.hasta = ultima;
    }
    for (auto& v : cola)
        for (sqlite3_value* x : v)
            sqlite3_value_free(x);
    // The row held back: copied where it keeps the order of the rows read
    // from the other end too, else kept apart.
    if (retenida >= 0 && !libro.Fallido()) {
        const QString ord = clave.orden.join(u',');
        sqlite3_stmt* st = nullptr;
        if (!retenidaFuera) {
            if (sqlite3_prepare_v2(c.db,
                                   QStringLiteral("insert or ignore into nuevo.%1 (%2) select %2 from main.%1 "
                                                  "order by %3 limit 1 offset ?1;")
                                       .arg(t, lista, ord).toUtf8().constData(),
                                   -1, &st, nullptr)
                == SQLITE_OK) {
                sqlite3_bind_int64(st, 1, retenida);
                if (libro.Escritura(c.db, sqlite3_step(st), destino) == Paso::Hecho) {
                    const long long m = sqlite3_changes64(c.db);
                    libro.Leidas(o.nombre, m);
                    libro.Puestas(o.nombre, m);
                    copiadas += m;
                    dudosas += m > 0 && retenidaRara;
                }
            }
        } else if (sqlite3_prepare_v2(c.db,
                                      QStringLiteral("select %3 from main.%1 order by %2 limit 1 offset ?1;")
                                          .arg(t, ord, lista).toUtf8().constData(),
                                      -1, &st, nullptr)
                   == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, retenida);
            if (sqlite3_step(st) == SQLITE_ROW) {
                DesordenadaSinRowid d{o.nombre, {}};
                for (int x = 0; x < int(cols.size()); ++x)
                    d.valores.push_back(ValorDe(st, x));
                desordenadas << d;
                libro.Leidas(o.nombre, 1);
                ++apartadas;
            }
        }
        sqlite3_finalize(st);
    }
    const long long habia = Escalar(c, QStringLiteral("select count(*) from main.%1;").arg(t));
    perdida.tabla = o.nombre;
    perdida.sinCuenta = habia < 0;
    perdida.filas = std::max(0LL, habia - copiadas - apartadas);
    return copiadas;
}

// Whether the engine can read nothing of rowid table o: its root, as the
// engine reads it from the file (not from a log), is no table page, and
// every statement that reads the table stops there at its first step.
bool RaizSinTabla(Conexion& c, const Objeto& o)
{
    QStringList modo;
    if (o.raiz < 1 || o.sinRowid || !Columna(c.db, QStringLiteral("pragma main.journal_mode;"), modo) || modo.isEmpty()
        || modo.front().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return false;
    const long long pagina = Escalar(c, QStringLiteral("pragma main.page_size;"), 0);
    char tipo = 0;
    const ArchivoRetenido archivo(c.db);
    return pagina >= 512 && archivo.Lee((qint64(o.raiz) - 1) * pagina + (o.raiz == 1 ? 100 : 0), &tipo, 1) == 1
           && tipo != 5 && tipo != 13;
}

// Rows of one table that the engine can still read: all at once when it can,
// else forwards and backwards by row number up to the damage. Values are
// copied, never the stored records as they are: the engine moves a whole
// table's records unread when nothing names its columns, damaged ones with
// them, and the new file would fail its check. Each statement's rows go to
// the ledger; a write that fails stops the copy there (the ledger keeps why).
// perdida, desordenadas, dudosas: what is known lost of a table the page
// reader does not read (one without row numbers), its rows kept apart,
// those copied that hold a text no program writes, and the stretch of its
// tree its copy did not reach.
long long CopiaFilas(Conexion& c, const Objeto& o, LibroFilas& libro, const QString& destino, Perdida& perdida,
                     QList<DesordenadaSinRowid>& desordenadas, long long& dudosas, PaginasBD::Tramo& tramo)
{
    using Paso = LibroFilas::Paso;
    long long copiadas = 0;
    auto cuenta = [&] {
        const long long n = sqlite3_changes64(c.db);
        libro.Leidas(o.nombre, n);
        libro.Puestas(o.nombre, n);
        copiadas += n;
    };
    const QString t = Citado(o.nombre);
    QStringList nombres;
    const PaginasBD::Tabla tabla = DescribeTabla(c, o, nombres);
    QStringList cols;
    // The row number is kept where no column holds it, so that rows the
    // page reader finds again are known by it.
    if (!tabla.columnas.contains('K') && !o.sinRowid)
        cols << QStringLiteral("rowid");
    // A computed column is computed anew, never written.
    for (qsizetype i = 0; i < nombres.size(); ++i)
        if (tabla.columnas[i] != 'G')
            cols << Citado(nombres[i]);
    if (cols.isEmpty())
        return 0;
    if (o.sinRowid)
        return CopiaSinRowid(c, o, cols, libro, destino, perdida, desordenadas, dudosas, tramo);
    const QString lista = cols.join(u',');
    switch (libro.Escritura(
        c.db, c.Ejecuta(QStringLiteral("insert into nuevo.%1 (%2) select %2 from main.%1;").arg(t, lista)), destino)) {
    case Paso::Hecho: cuenta(); return copiadas;
    case Paso::Fallo: return 0;
    case Paso::Daño: break;
    }
    // Undone whole by the engine; emptied all the same, and the emptying
    // checked like any other write.
    if (libro.Escritura(c.db, c.Ejecuta(QStringLiteral("delete from nuevo.%1;").arg(t)), destino) != Paso::Hecho)
        return 0;
    // Keys an index gives would each be tried, by halves, and fail at the
    // root all the same: twice as many statements as rows, for none.
    if (RaizSinTabla(c, o))
        return copiadas;
    // Forwards and backwards up to the damage: the keys a scan reads, then
    // their rows by one statement bounded by their count (a bound by key
    // would step on into the damage before it is checked); by halves where
    // a record the scan passed over is damaged, down to the row.
    // Whether the scan read every key: then each was tried, and the other
    // direction has nothing more to give.
    auto recorre = [&](const QString& orden) -> bool {
        auto prepara = [&](const QString& sql) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(c.db, sql.toUtf8().constData(), -1, &st, nullptr);
            return std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>(st, sqlite3_finalize);
        };
        const bool asc = orden == QLatin1String("asc");
        const auto claves = prepara(QStringLiteral("select rowid from main.%1 order by rowid %2;").arg(t, orden));
        const auto tramo = prepara(QStringLiteral("insert or ignore into nuevo.%1 (%2) select %2 from main.%1 "
                                                  "where rowid %4 ? order by rowid %3 limit ?;")
                                       .arg(t, lista, orden, asc ? QStringLiteral(">=") : QStringLiteral("<=")));
        const auto una = prepara(QStringLiteral("insert or ignore into nuevo.%1 (%2) select %2 from main.%1 "
                                                "where rowid = ?;").arg(t, lista));
        // The rows tramo copies, read alone: where a damaged page or record
        // stops this read, it stops tramo there too, which then undoes what
        // it wrote; read first, such a copy is not tried at all.
        const auto lee = prepara(QStringLiteral("select %2 from main.%1 where rowid %4 ? order by rowid %3 limit ?;")
                                     .arg(t, lista, orden, asc ? QStringLiteral(">=") : QStringLiteral("<=")));
        if (!claves || !tramo || !una)
            return false;
        // The run ends where the keys stop following each other: a cell of
        // a page zeroed past the end of a file cut short. Past it, each key
        // is sought, which only a row in its place answers.
        std::vector<std::int64_t> run;
        bool desordenada = false;
        int rc;
        while (!libro.Fallido() && (rc = sqlite3_step(claves.get())) == SQLITE_ROW) {
            const std::int64_t k = sqlite3_column_int64(claves.get(), 0);
            if (!run.empty() && (asc ? k <= run.back() : k >= run.back())) {
                desordenada = true;
                break;
            }
            run.push_back(k);
        }
        if (libro.Escritura(c.db, rc, destino) == Paso::Fallo)
            return true;
        if (run.empty()) {
            sqlite3_reset(claves.get());
            return rc == SQLITE_DONE;
        }
        // How many rows a read of keys [i, j) of the run gets through
        // before damage stops it; j - i where nothing stops it, or it stops
        // for another reason (tramo then tells it as it would).
        auto leidas = [&](std::size_t i, std::size_t j) -> std::size_t {
            if (!lee)
                return j - i;
            sqlite3_bind_int64(lee.get(), 1, run[i]);
            sqlite3_bind_int64(lee.get(), 2, std::int64_t(j - i));
            std::size_t n = 0;
            int rc;
            while ((rc = sqlite3_step(lee.get())) == SQLITE_ROW)
                ++n;
            sqlite3_reset(lee.get());
            return (rc & 0xff) == SQLITE_CORRUPT ? n : j - i;
        };
        // A statement stopped by a damaged record is undone whole: its
        // halves are copied again, down to the row. legibles: how many rows
        // a read from run[i] gets through, where one was made (else npos);
        // the same read stops at the same place.
        constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();
        auto copia = [&](auto&& self, std::size_t i, std::size_t j, std::size_t legibles) -> void {
            if (legibles == npos)
                legibles = leidas(i, j);
            if (legibles < j - i) {
                if (j - i > 1) {
                    self(self, i, i + (j - i) / 2, legibles);
                    self(self, i + (j - i) / 2, j, npos);
                }
                return;
            }
            sqlite3_bind_int64(tramo.get(), 1, run[i]);
            sqlite3_bind_int64(tramo.get(), 2, std::int64_t(j - i));
            const Paso p = libro.Escritura(c.db, sqlite3_step(tramo.get()), destino);
            if (p == Paso::Hecho)
                cuenta();
            sqlite3_reset(tramo.get());
            if (p != Paso::Daño || j - i == 1)
                return;
            self(self, i, i + (j - i) / 2, npos);
            self(self, i + (j - i) / 2, j, npos);
        };
        if (!desordenada) {
            sqlite3_reset(claves.get());
            copia(copia, 0, run.size(), npos);
            return rc == SQLITE_DONE;
        }
        // The keys past the run are read on from where the scan stopped.
        std::vector<std::int64_t> resto{};
        do
            resto.push_back(sqlite3_column_int64(claves.get(), 0));
        while ((rc = sqlite3_step(claves.get())) == SQLITE_ROW);
        sqlite3_reset(claves.get());
        if (libro.Escritura(c.db, rc, destino) == Paso::Fallo)
            return true;
        copia(copia, 0, run.size(), npos);
        for (const std::int64_t k : resto) {
            if (libro.Fallido())
                return true;
            sqlite3_bind_int64(una.get(), 1, k);
            if (libro.Escritura(c.db, sqlite3_step(una.get()), destino) == Paso::Hecho)
                cuenta();
            sqlite3_reset(una.get());
        }
        // Keys out of order: the other direction reads its own run.
        return false;
    };
    if (!recorre(QStringLiteral("asc")) && !libro.Fallido())
        recorre(QStringLiteral("desc"));
    return copiadas;
}

// The trees of the file for the page reader: the schema's own, from the
// first page, then each table's; and the roots of the indexes.
struct Arboles {
    QList<PaginasBD::Tabla> tablas;
    QList<QStringList> nombres;
    QList<std::uint32_t> indices;
    int secuencia = -1;
    std::vector<bool> sinDescripcion; // per table: its rows go apart
};

// The table column behind each key column of an index; -1 for an
// expression.
PaginasBD::Indice DescribeIndice(Conexion& c, const Objeto& o, const std::vector<int>& posiciones, const char* esquema)
{
    PaginasBD::Indice ind;
    ind.raiz = o.raiz;
    static const QRegularExpression donde(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    ind.parcial = donde.match(o.sql).hasMatch();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, QStringLiteral("pragma %1.index_xinfo(%2);").arg(QLatin1String(esquema), Citado(o.nombre))
                                     .toUtf8().constData(),
                           -1, &st, nullptr) != SQLITE_OK)
        return ind;
    // By the column's place in the row; one the row does not hold counts
    // as an expression.
    while (sqlite3_step(st) == SQLITE_ROW)
        if (sqlite3_column_int(st, 5) != 0) {
            const int cid = sqlite3_column_int(st, 1);
            ind.columnas.push_back(cid >= 0 && size_t(cid) < posiciones.size() ? posiciones[size_t(cid)] : -1);
        }
    sqlite3_finalize(st);
    return ind;
}

// A virtual table: its rows are in tables of its own.
bool Virtual(const Objeto& o)
{
    return o.raiz == 0 && o.sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
}

// The trees of the tables and indexes, each described as the schema esquema
// holds it. A table whose root is not known (its row in the list lost) is
// walked as one whose root is lost: its leaves are weighed with the loose
// pages. One whose description is lost takes any row its tree holds, to be
// kept apart; an index whose description is lost is no evidence.
Arboles DescribeArboles(Conexion& c, const QList<Objeto>& objetos, const char* esquema = "main")
{
    Arboles a;
    QHash<QString, std::vector<int>> posiciones;
    a.tablas << PaginasBD::Tabla{QStringLiteral("sqlite_master"), 1, QByteArrayLiteral("TTT.T"), {}};
    a.tablas.back().minimo = 5;
    a.nombres << QStringList{QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("tbl_name"),
                             QStringLiteral("rootpage"), QStringLiteral("sql")};
    a.sinDescripcion.push_back(false);
    for (const Objeto& o : objetos) {
        // A table without row numbers is a tree of keys, as an index is: the
        // engine alone reads its rows.
        // One the engine does not read (its description found off the list's
        // tree) is neither: its tree is read as a loose one.
        if ((o.tipo == QLatin1String("index") || (o.sinRowid && o.motor)) && o.raiz) {
            a.indices << o.raiz;
        } else if (o.tipo == QLatin1String("table") && !o.sinRowid && (o.raiz || (!o.motor && !Virtual(o)))) {
            if (o.nombre == QLatin1String("sqlite_sequence"))
                a.secuencia = int(a.tablas.size());
            QStringList n;
            if (o.dañada) {
                // As many values as a row can hold, of any kind.
                a.tablas << PaginasBD::Tabla{o.nombre, o.raiz, QByteArray(32767, '.'), {}, {}};
            } else {
                a.tablas << DescribeTabla(c, o, n, &posiciones[o.nombre], esquema);
                PonDefectos(c, a.tablas.back(), esquema);
            }
            a.tablas.back().supuesta = o.raiz == 0;
            a.tablas.back().propia = EsquemaPrograma::Propio(o.nombre);
            // Described as the programs describe it at some version: its
            // rows are as they write them. A teacher's change to it (a
            // column dropped) shows in its description.
            if (!o.dañada && EsquemaPrograma::AlgunoPropio({{o.nombre, o.sql}}))
                a.tablas.back().minimo = size_t(EsquemaPrograma::MenosColumnas(o.nombre));
            a.tablas.back().sinForma = o.dañada;
            a.nombres << n;
            a.sinDescripcion.push_back(o.dañada);
        }
    }
    // Each table's indexes: what tells its rows from another table's.
    for (const Objeto& o : objetos)
        if (o.tipo == QLatin1String("index") && o.raiz && !o.dañada)
            for (qsizetype t = 0; t < a.tablas.size(); ++t)
                if (a.tablas[t].nombre == o.tabla && !a.tablas[t].columnas.isEmpty() && !a.sinDescripcion[size_t(t)])
                    a.tablas[t].indices.push_back(DescribeIndice(c, o, posiciones[o.tabla], esquema));
    return a;
}

const QString kTablaApartadas = QStringLiteral("FilasSinTabla");
// What a row kept apart may be of where the list of tables was read only in
// part: a table whose row of the list was lost.
const QString kTablaSinDescripcion = QStringLiteral("(tabla sin descripción)");

// A value read from the pages, bound as stored; it must outlive the step.
void EnlazaValor(sqlite3_stmt* st, int n, const PaginasBD::Valor& v)
{
    switch (v.tipo) {
    case PaginasBD::Valor::Nulo: sqlite3_bind_null(st, n); break;
    case PaginasBD::Valor::Entero: sqlite3_bind_int64(st, n, v.entero); break;
    case PaginasBD::Valor::Real: sqlite3_bind_double(st, n, v.real); break;
    case PaginasBD::Valor::Texto: sqlite3_bind_text(st, n, v.bytes.constData(), int(v.bytes.size()), SQLITE_STATIC); break;
    case PaginasBD::Valor::Blob: sqlite3_bind_blob(st, n, v.bytes.constData(), int(v.bytes.size()), SQLITE_STATIC); break;
    }
}

// Inserts the rows the page reader finds, each kept only when the engine
// had not already copied its key. A row its table does not take (a second
// row under a key already placed, more values than the table has columns)
// is kept apart, never dropped.
class Insercion {
public:
    Insercion(Conexion& c, const QList<PaginasBD::Tabla>& tablas, const QList<QStringList>& nombres, LibroFilas& libro,
              const QString& destino, std::vector<PaginasBD::Fila>& aparte)
        : c_(c), tablas_(tablas), nombres_(nombres), libro_(libro), destino_(destino), aparte_(aparte)
    {
    }
    ~Insercion()
    {
        for (sqlite3_stmt* st : std::as_const(sentencias_))
            sqlite3_finalize(st);
    }
    void operator()(int t, const PaginasBD::Fila& f)
    {
        if (libro_.Fallido())
            return;
        libro_.Leidas(tablas_[t].nombre, 1);
        const QByteArray& columnas = tablas_[t].columnas;
        if (f.valores.size() > size_t(columnas.size())) {
            Aparta(t, f);
            return;
        }
        const int m = int(f.valores.size());
        sqlite3_stmt*& st = sentencias_[qMakePair(t, m)];
        if (!st) {
            // The key column, or the row number, then the values stored.
            const int clave = int(columnas.indexOf('K'));
            QStringList cols{clave >= 0 ? Citado(nombres_[t][clave]) : QStringLiteral("rowid")};
            for (int i = 0; i < m; ++i)
                if (i != clave && columnas[i] != 'G')
                    cols << Citado(nombres_[t][i]);
            const QString sql = QStringLiteral("insert or ignore into nuevo.%1 (%2) values (%3);")
                                    .arg(Citado(tablas_[t].nombre), cols.join(u','),
                                         QStringList(cols.size(), QStringLiteral("?")).join(u','));
            if (sqlite3_prepare_v2(c_.db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
                Aparta(t, f);
                return;
            }
        }
        sqlite3_bind_int64(st, 1, f.rowid);
        int n = 2;
        for (int i = 0; i < m; ++i) {
            if (columnas[i] == 'K' || columnas[i] == 'G')
                continue;
            EnlazaValor(st, n, f.valores[size_t(i)]);
            ++n;
        }
        const LibroFilas::Paso p = libro_.Escritura(c_.db, sqlite3_step(st), destino_);
        const long long puestas = p == LibroFilas::Paso::Hecho ? sqlite3_changes64(c_.db) : 0;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (puestas > 0) {
            filas += puestas;
            libro_.Puestas(tablas_[t].nombre, puestas);
        } else if (p != LibroFilas::Paso::Fallo) {
            Aparta(t, f);
        }
    }
    long long filas = 0;

private:
    void Aparta(int t, const PaginasBD::Fila& f)
    {
        aparte_.push_back(f);
        PaginasBD::Fila& a = aparte_.back();
        PaginasBD::Propia(a);
        a.candidatas = {t};
        a.claveAjena = true;
    }
    Conexion& c_;
    const QList<PaginasBD::Tabla>& tablas_;
    const QList<QStringList>& nombres_;
    LibroFilas& libro_;
    const QString& destino_;
    std::vector<PaginasBD::Fila>& aparte_;
    QHash<QPair<int, int>, sqlite3_stmt*> sentencias_;
};

// The keys of a lost range that no recovered row holds: the rows lost there,
// or fewer when some had been deleted before the damage.
void CuentaPerdidas(Conexion& c, const QString& tabla, QList<PaginasBD::Hueco> huecos, long long tope,
                    std::vector<std::int64_t> aparte, Perdida& p)
{
    std::sort(aparte.begin(), aparte.end());
    aparte.erase(std::unique(aparte.begin(), aparte.end()), aparte.end());
    std::sort(huecos.begin(), huecos.end(),
              [](const PaginasBD::Hueco& a, const PaginasBD::Hueco& b) { return a.desde < b.desde; });
    const QString t = Citado(tabla);
    long long hasta = std::numeric_limits<long long>::min();
    for (const PaginasBD::Hueco& h : std::as_const(huecos)) {
        long long desde = std::max<long long>({h.desde, hasta, 0});
        // Past the last key handed out no row can have been lost, whatever
        // key written over bounds the range.
        long long fin = h.abierto || (tope >= 0 && h.hasta > tope) ? tope : h.hasta;
        if (h.abierto && tope < 0) {
            p.sinCuenta = true;
            continue;
        }
        if (fin <= desde)
            continue;
        if (fin - desde > (1LL << 31)) {
            p.sinCuenta = true;
            continue;
        }
        long long halladas = Escalar(c,
                                     QStringLiteral("select count(*) from nuevo.%1 where rowid > %2 and rowid <= %3;")
                                         .arg(t)
                                         .arg(desde)
                                         .arg(fin),
                                     0);
        // Keys of the range held by rows kept apart and not by the table.
        for (auto k = std::upper_bound(aparte.begin(), aparte.end(), desde); k != aparte.end() && *k <= fin; ++k)
            if (Escalar(c, QStringLiteral("select count(*) from nuevo.%1 where rowid = %2;").arg(t).arg(*k), 1) == 0)
                ++halladas;
        p.filas += (fin - desde) - halladas;
        hasta = fin;
    }
}

// How many of the keys the new table lacks: its keys read once, in order,
// against the keys sorted; one look-up a key where that read fails.
long long FaltanClaves(Conexion& c, const QString& tabla, std::vector<std::int64_t> claves)
{
    std::sort(claves.begin(), claves.end());
    claves.erase(std::unique(claves.begin(), claves.end()), claves.end());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, QStringLiteral("select rowid from nuevo.%1 order by rowid;").arg(Citado(tabla)).toUtf8()
                                     .constData(), -1, &st, nullptr) == SQLITE_OK) {
        long long halladas = 0;
        size_t i = 0;
        int rc = SQLITE_OK;
        while (i < claves.size() && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            const std::int64_t k = sqlite3_column_int64(st, 0);
            while (i < claves.size() && claves[i] < k)
                ++i;
            if (i < claves.size() && claves[i] == k) {
                ++halladas;
                ++i;
            }
        }
        sqlite3_finalize(st);
        if (i == claves.size() || rc == SQLITE_DONE)
            return (long long)claves.size() - halladas;
    }
    st = nullptr;
    if (sqlite3_prepare_v2(c.db, QStringLiteral("select 1 from nuevo.%1 where rowid = ?;").arg(Citado(tabla)).toUtf8()
                                     .constData(), -1, &st, nullptr) != SQLITE_OK)
        return 0;
    long long faltan = 0;
    for (std::int64_t k : claves) {
        sqlite3_bind_int64(st, 1, k);
        if (sqlite3_step(st) != SQLITE_ROW)
            ++faltan;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return faltan;
}

// Each table's highest counter, once: the file's own, the ones read from its
// pages, and the highest key recovered.
void FijaContadores(Conexion& c, QHash<QString, long long> contadores, LibroFilas& libro, const QString& destino)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, "select name, seq from main.sqlite_sequence;", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString n = TextoColumna(st, 0);
            contadores[n] = std::max(contadores.value(n, 0), sqlite3_column_int64(st, 1));
        }
    sqlite3_finalize(st);
    for (auto i = contadores.cbegin(); i != contadores.cend(); ++i) {
        if (Escalar(c, QStringLiteral("select count(*) from nuevo.sqlite_master where type = 'table' and name = '%1';")
                           .arg(QString(i.key()).replace(u'\'', QStringLiteral("''"))), 0) == 0)
            continue;
        sqlite3_stmt* del = nullptr;
        sqlite3_stmt* ins = nullptr;
        const QByteArray nombre = i.key().toUtf8();
        const long long maximo =
            std::max(i.value(), Escalar(c, QStringLiteral("select max(rowid) from nuevo.%1;").arg(Citado(i.key())), 0));
        sqlite3_prepare_v2(c.db, "delete from nuevo.sqlite_sequence where name = ?;", -1, &del, nullptr);
        sqlite3_prepare_v2(c.db, "insert into nuevo.sqlite_sequence (name, seq) values (?, ?);", -1, &ins, nullptr);
        sqlite3_bind_text(del, 1, nombre.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 1, nombre.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(ins, 2, maximo);
        if (libro.Escritura(c.db, sqlite3_step(del), destino) == LibroFilas::Paso::Hecho)
            libro.Escritura(c.db, sqlite3_step(ins), destino);
        sqlite3_finalize(del);
        sqlite3_finalize(ins);
        if (libro.Fallido())
            return;
    }
}

// The list of tables as far as the engine reads it; entera, when given,
// whether it read all of it.
bool Esquema(Conexion& c, QList<Objeto>& objetos, bool* entera = nullptr)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, "select type, name, sql, rootpage, tbl_name from sqlite_master;", -1, &st, nullptr)
        != SQLITE_OK) {
        if (entera)
            *entera = false;
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        objetos.append({TextoColumna(st, 0), TextoColumna(st, 1), TextoColumna(st, 2),
                        std::uint32_t(sqlite3_column_int64(st, 3)), TextoColumna(st, 4)});
    sqlite3_finalize(st);
    if (entera)
        *entera = rc == SQLITE_DONE;
    QStringList sinRowid;
    Columna(c.db, QStringLiteral("select name from pragma_table_list where schema = 'main' and wr = 1;"), sinRowid);
    for (Objeto& o : objetos)
        o.sinRowid = o.tipo == QLatin1String("table") && sinRowid.contains(o.nombre);
    return true;
}

// The table for the rows kept apart: one an earlier repair left, or a name
// no object of the file has. A teacher's own table of that name, with other
// columns, is never written into.
QString NombreApartadas(Conexion& c)
{
    static const QRegularExpression campo(QStringLiteral("^Campo\\d+$"), QRegularExpression::CaseInsensitiveOption);
    for (int n = 1;; ++n) {
        const QString nombre = n == 1 ? kTablaApartadas : kTablaApartadas + QString::number(n);
        const QString literal = QString(nombre).replace(u'\'', QStringLiteral("''"));
        if (Escalar(c, QStringLiteral("select count(*) from nuevo.sqlite_master where name = '%1' collate nocase;")
                           .arg(literal), 1) == 0)
            return nombre;
        QStringList columnas;
        Columna(c.db, QStringLiteral("select name from pragma_table_info('%1', 'nuevo');").arg(literal), columnas);
        bool nuestra = Escalar(c, QStringLiteral("select count(*) from nuevo.sqlite_master where type = 'table' and "
                                                 "name = '%1' collate nocase;").arg(literal), 0) == 1
                       && columnas.size() >= 3 && columnas[0] == QLatin1String("Tablas")
                       && columnas[1] == QLatin1String("Fila") && columnas[2] == QLatin1String("Pagina");
        for (qsizetype i = 3; nuestra && i < columnas.size(); ++i)
            nuestra = campo.match(columnas[i]).hasMatch();
        if (nuestra)
            return nombre;
    }
}

// Rows whose table cannot be told go into a table of their own in the
// repaired file, never into a live table: the tables each may belong to, its
// row number there, the page it was found on, then its values as stored.
// Two values read from the pages, as stored.
bool MismoValor(const PaginasBD::Valor& a, const PaginasBD::Valor& b)
{
    if (a.tipo != b.tipo)
        return false;
    switch (a.tipo) {
    case PaginasBD::Valor::Nulo: return true;
    case PaginasBD::Valor::Entero: return a.entero == b.entero;
    case PaginasBD::Valor::Real: return a.real == b.real;
    default: return a.bytes == b.bytes;
    }
}

// Whether the records of a tree of index pages are, for the most part, the
// entries of one index the rebuilt schema holds, for rows recovered (in the
// new file, or kept apart): each the values of its key columns as the row
// holds them, then the row's number. A tree of keys that is not (a table
// without row numbers) is never taken for one on its shape alone.
bool EntradasDeIndice(Conexion& c, const std::vector<std::vector<PaginasBD::Valor>>& registros,
                      const std::vector<PaginasBD::Fila>& apartadas)
{
    QMultiHash<std::int64_t, size_t> aparte;
    for (size_t i = 0; i < apartadas.size(); ++i)
        if (!apartadas[i].sinNumero)
            aparte.insert(apartadas[i].rowid, i);
    // Apart, a row's values are as stored: in the order of its table's columns.
    auto apartada = [&](const std::vector<PaginasBD::Valor>& v, const std::vector<int>& cids) {
        for (auto i = aparte.constFind(v.back().entero); i != aparte.cend() && i.key() == v.back().entero; ++i) {
            const std::vector<PaginasBD::Valor>& fila = apartadas[i.value()].valores;
            bool igual = true;
            for (size_t k = 0; igual && k < cids.size(); ++k)
                igual = size_t(cids[k]) < fila.size() && MismoValor(fila[size_t(cids[k])], v[k]);
            if (igual)
                return true;
        }
        return false;
    };
    auto literal = [](const QString& t) { return u'\'' + QString(t).replace(u'\'', QStringLiteral("''")) + u'\''; };
    QStringList tablas;
    Columna(c.db,
            QStringLiteral("select name from pragma_table_list where schema = 'esquema' and type = 'table' and wr = 0 "
                           "and name not like 'sqlite%';"),
            tablas);
    for (const QString& t : std::as_const(tablas)) {
        QStringList indices;
        Columna(c.db, QStringLiteral("select name from pragma_index_list(%1, 'esquema');").arg(literal(t)), indices);
        for (const QString& i : std::as_const(indices)) {
            QStringList columnas;
            std::vector<int> cids;
            sqlite3_stmt* st = nullptr;
            bool expresion = false;
            if (sqlite3_prepare_v2(c.db,
                                   QStringLiteral("select cid, name from pragma_index_xinfo(%1, 'esquema') where key = 1 "
                                                  "order by seqno;")
                                       .arg(literal(i)).toUtf8().constData(),
                                   -1, &st, nullptr)
                == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW) {
                    expresion = expresion || sqlite3_column_int(st, 0) < 0;
                    cids.push_back(sqlite3_column_int(st, 0));
                    columnas << QStringLiteral("%1 is ?%2 collate binary")
                                    .arg(Citado(TextoColumna(st, 1)))
                                    .arg(columnas.size() + 2);
                }
            sqlite3_finalize(st);
            if (expresion || columnas.isEmpty())
                continue;
            const size_t m = size_t(columnas.size()) + 1;
            if (sqlite3_prepare_v2(c.db,
                                   QStringLiteral("select 1 from nuevo.%1 where rowid = ?1 and %2;")
                                       .arg(Citado(t), columnas.join(QStringLiteral(" and ")))
                                       .toUtf8().constData(),
                                   -1, &st, nullptr)
                != SQLITE_OK) {
                sqlite3_finalize(st);
                continue;
            }
            size_t si = 0;
            for (size_t r = 0; r < registros.size() && (r < 64 || si > 0); ++r) {
                const std::vector<PaginasBD::Valor>& v = registros[r];
                if (v.size() != m || v.back().tipo != PaginasBD::Valor::Entero)
                    continue;
                sqlite3_bind_int64(st, 1, v.back().entero);
                for (size_t k = 0; k + 1 < m; ++k)
                    EnlazaValor(st, int(k) + 2, v[k]);
                si += sqlite3_step(st) == SQLITE_ROW || apartada(v, cids);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            if (2 * si > registros.size())
                return true;
        }
    }
    return false;
}

// The records of the tree of a table without row numbers whose description
// was found off the list's tree, which the engine does not read: each is a
// row of it, its values in the order its key's index holds them (its key's
// columns first). One the new table refuses (a key read twice, a value it
// does not take) is kept apart. False when a write fails.
bool PonRegistrosSinRowid(Conexion& c, const Objeto& o, const std::vector<std::vector<PaginasBD::Valor>>& registros,
                          LibroFilas& libro, const QString& destino, QList<DesordenadaSinRowid>& desordenadas,
                          long long& puestas)
{
    QStringList columnas;
    Columna(c.db,
            QStringLiteral("select x.name from pragma_index_list(%1, 'esquema') l, pragma_index_xinfo(l.name, 'esquema') x "
                           "where l.origin = 'pk' and x.cid >= 0 order by x.seqno;")
                .arg(u'\'' + QString(o.nombre).replace(u'\'', QStringLiteral("''")) + u'\''),
            columnas);
    for (const std::vector<PaginasBD::Valor>& r : registros) {
        bool puesta = false;
        if (!columnas.isEmpty() && r.size() <= size_t(columnas.size())) {
            QStringList nombres;
            for (size_t i = 0; i < r.size(); ++i)
                nombres << Citado(columnas[qsizetype(i)]);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(c.db,
                                   QStringLiteral("insert or ignore into nuevo.%1 (%2) values (%3);")
                                       .arg(Citado(o.nombre), nombres.join(u','),
                                            QStringList(nombres.size(), QStringLiteral("?")).join(u','))
                                       .toUtf8().constData(),
                                   -1, &st, nullptr)
                == SQLITE_OK) {
                for (size_t i = 0; i < r.size(); ++i)
                    EnlazaValor(st, int(i) + 1, r[i]);
                const LibroFilas::Paso p = libro.Escritura(c.db, sqlite3_step(st), destino);
                puesta = p == LibroFilas::Paso::Hecho && sqlite3_changes64(c.db) == 1;
            }
            sqlite3_finalize(st);
            if (libro.Fallido())
                return false;
        }
        libro.Leidas(o.nombre, 1);
        if (puesta) {
            libro.Puestas(o.nombre, 1);
            ++puestas;
        } else {
            desordenadas << DesordenadaSinRowid{o.nombre, r};
        }
    }
    return true;
}

// The records of a table without row numbers in the stretch of its tree
// (tramo) between the damage its copy in key order stopped at on both sides:
// the engine still reads such a row by its key. A record the copy left out
// goes in only where the engine reads it by its key as exactly this row, its
// key keeps the order of its neighbours in the stretch (the rows the copy
// read last at either end included) and its texts are valid (told as
// recovered from a damaged page: puestas); any other is kept apart
// (apartadas), never put under a key that may be another row's. One the copy
// put in is left. The engine's read follows the same pointers as the page
// reader did: a pointer written over to lead to an old copy of a leaf on a
// free page, or to another tree's leaf, passes that read. So a record goes
// in only where the free list was read whole (listaEntera) and no page of
// keys off every tree (sueltos: the live leaf it may have been cut off from)
// holds a key in the range of the record's page. False when a write fails.
bool PonHojasSinRowid(Conexion& c, const Objeto& o, const PaginasBD::Tramo& tramo,
                      const std::vector<PaginasBD::Informe::RegistroHoja>& registros, bool listaEntera,
                      const std::vector<PaginasBD::Informe::ArbolSuelto>& sueltos, LibroFilas& libro,
                      const QString& destino, QList<DesordenadaSinRowid>& desordenadas, long long& puestas,
                      long long& apartadas)
{
    using Valor = PaginasBD::Valor;
    const QString t = Citado(o.nombre);
    QStringList nombres;
    const PaginasBD::Tabla tabla = DescribeTabla(c, o, nombres);
    QStringList cols;
    QByteArray afinidad;
    for (qsizetype i = 0; i < nombres.size(); ++i)
        if (tabla.columnas[i] != 'G') {
            cols << Citado(nombres[i]);
            afinidad += tabla.columnas[i];
        }
    const ClaveSinRowid clave = DescribeClaveSinRowid(c, o, cols);
    const int k = int(clave.pos.size());
    // A record holds its key's columns first, then the rest.
    QStringList enRegistro;
    Columna(c.db,
            QStringLiteral("select x.name from pragma_index_list(%1, 'main') l, pragma_index_xinfo(l.name, 'main') x "
                           "where l.origin = 'pk' and x.cid >= 0 order by x.seqno;")
                .arg(u'\'' + QString(o.nombre).replace(u'\'', QStringLiteral("''")) + u'\''),
            enRegistro);
    for (QString& n : enRegistro)
        n = Citado(n);
    bool descrita = k > 0 && enRegistro.size() >= k;
    for (int j = 0; descrita && j < k; ++j)
        descrita = enRegistro[j] == cols[clave.pos[size_t(j)]];
    // Without its key's description no record can be told from a row
    // copied: what is lost stays told as lost.
    if (!descrita)
        return true;
    std::vector<int> donde; // per column copied, its place in a record (-1: none)
    for (const QString& n : std::as_const(cols))
        donde.push_back(int(enRegistro.indexOf(n)));
    QStringList condicion;
    for (int j = 0; j < k; ++j)
        condicion << QStringLiteral("%1 = ?%2 collate %3").arg(enRegistro[j]).arg(j + 1).arg(clave.colaciones[j]);
    const QString lista = cols.join(u',');
    const QString por = condicion.join(QStringLiteral(" and "));
    using Sentencia = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;
    auto prepara = [&](const QString& sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(c.db, sql.toUtf8().constData(), -1, &st, nullptr);
        return Sentencia(st, sqlite3_finalize);
    };
    const Sentencia enNuevo = prepara(QStringLiteral("select %2 from nuevo.%1 where %3;").arg(t, lista, por));
    const Sentencia enMotor = prepara(QStringLiteral("select %2 from main.%1 where %3;").arg(t, lista, por));
    const Sentencia copia = prepara(
        QStringLiteral("insert or ignore into nuevo.%1 (%2) select %2 from main.%1 where %3;").arg(t, lista, por));
    const Sentencia compara = ComparadorClaves(c, clave, true);
    if (!enNuevo || !enMotor || !copia || !compara)
        return true;
    auto liga = [&](sqlite3_stmt* st, const std::vector<Valor>& r, int desde) {
        for (int j = 0; j < k; ++j)
            EnlazaValor(st, desde + j + 1, r[size_t(j)]);
    };
    // The row a statement reads by a record's key is the record: a whole
    // number a column of real affinity holds is stored as an integer.
    auto esEste = [&](sqlite3_stmt* st, const std::vector<Valor>& r) {
        for (qsizetype i = 0; i < cols.size(); ++i) {
            const int p = donde[size_t(i)];
            if (p < 0 || size_t(p) >= r.size())
                continue;
            const Valor v = ValorDe(st, int(i));
            const Valor& w = r[size_t(p)];
            if (!MismoValor(v, w)
                && !(afinidad[i] == 'R' && v.tipo == Valor::Real && w.tipo == Valor::Entero && v.real == double(w.entero)))
                return false;
        }
        return true;
    };
    auto enOrden = [&](const std::vector<Valor>& a, const std::vector<Valor>& b) {
        liga(compara.get(), a, 0);
        liga(compara.get(), b, k);
        const bool si = sqlite3_step(compara.get()) == SQLITE_ROW && sqlite3_column_type(compara.get(), 0) != SQLITE_NULL
                        && sqlite3_column_int(compara.get(), 0) == 1;
        sqlite3_reset(compara.get());
        return si;
    };
    // The row as the table lists its columns, to be kept apart.
    // The copy in key order already kept apart the rows it read out of
    // order: such a row is kept, and counted, once.
    const qsizetype yaApartadas = desordenadas.size();
    auto aparte = [&](const std::vector<Valor>& r, bool desordenada) {
        DesordenadaSinRowid d{o.nombre, {}, !desordenada};
        for (const int p : donde)
            d.valores.push_back(p >= 0 && size_t(p) < r.size() ? r[size_t(p)] : Valor{});
        for (qsizetype x = 0; x < yaApartadas; ++x) {
            const DesordenadaSinRowid& y = desordenadas[x];
            if (y.tabla == d.tabla && y.valores.size() == d.valores.size()
                && std::equal(y.valores.cbegin(), y.valores.cend(), d.valores.cbegin(), MismoValor))
                return;
        }
        desordenadas << d;
        libro.Leidas(o.nombre, 1);
        ++apartadas;
    };
    // Whether a loose page of keys holds one between the lowest and highest
    // of those on page p: asked once a page, and only of one with a record
    // to put in.
    QHash<std::uint32_t, bool> disputadas;
    auto enDisputa = [&](std::uint32_t p) {
        if (!listaEntera)
            return true;
        if (const auto d = disputadas.constFind(p); d != disputadas.cend())
            return *d;
        const std::vector<Valor>* menor = nullptr;
        const std::vector<Valor>* mayor = nullptr;
        for (const PaginasBD::Informe::RegistroHoja& x : registros) {
            const std::vector<Valor>& r = x.valores;
            if (x.pagina != p || r.size() < size_t(k) || r.size() > size_t(enRegistro.size()))
                continue;
            if (!menor || enOrden(r, *menor))
                menor = &r;
            if (!mayor || enOrden(*mayor, r))
                mayor = &r;
        }
        // A key of the table holds no NULL.
        auto dentro = [&](const std::vector<Valor>& r) {
            return r.size() >= size_t(k)
                   && std::none_of(r.cbegin(), r.cbegin() + k, [](const Valor& v) { return v.tipo == Valor::Nulo; })
                   && !enOrden(r, *menor) && !enOrden(*mayor, r);
        };
        const bool disputada = menor && std::any_of(sueltos.cbegin(), sueltos.cend(), [&](const auto& s) {
            return std::any_of(s.registros.cbegin(), s.registros.cend(), dentro);
        });
        disputadas.insert(p, disputada);
        return disputada;
    };
    // The records that can be rows of the table, by their order over the
    // whole stretch: an interior page's record has its neighbours on other
    // pages.
    std::vector<const std::vector<Valor>*> serie;
    std::vector<size_t> enSerie(registros.size(), SIZE_MAX);
    if (tramo.desde.size() == size_t(k))
        serie.push_back(&tramo.desde);
    for (size_t x = 0; x < registros.size(); ++x)
        if (registros[x].valores.size() >= size_t(k) && registros[x].valores.size() <= size_t(enRegistro.size())) {
            enSerie[x] = serie.size();
            serie.push_back(&registros[x].valores);
        }
    if (tramo.hasta.size() == size_t(k))
        serie.push_back(&tramo.hasta);
    const std::vector<bool> fuera = FueraDeOrden(
        (long long)serie.size(), [&](long long a, long long b) { return enOrden(*serie[size_t(a)], *serie[size_t(b)]); });
    for (size_t x = 0; x < registros.size() && !libro.Fallido(); ++x) {
        const std::vector<Valor>& r = registros[x].valores;
        const bool forma = enSerie[x] != SIZE_MAX;
        const bool ordenada = forma && !fuera[enSerie[x]];
        if (!forma) {
            aparte(r, false);
            continue;
        }
        liga(enNuevo.get(), r, 0);
        const int ya = sqlite3_step(enNuevo.get());
        const bool copiada = ya == SQLITE_ROW && esEste(enNuevo.get(), r);
        sqlite3_reset(enNuevo.get());
        if (copiada)
            continue;
        bool lee = false;
        if (ya == SQLITE_DONE && ordenada && PaginasBD::TextosSanos(r) && !enDisputa(registros[x].pagina)) {
            liga(enMotor.get(), r, 0);
            lee = sqlite3_step(enMotor.get()) == SQLITE_ROW && esEste(enMotor.get(), r)
                  && sqlite3_step(enMotor.get()) == SQLITE_DONE;
            sqlite3_reset(enMotor.get());
        }
        bool puesta = false;
        if (lee) {
            liga(copia.get(), r, 0);
            puesta = libro.Escritura(c.db, sqlite3_step(copia.get()), destino) == LibroFilas::Paso::Hecho
                     && sqlite3_changes64(c.db) == 1;
            sqlite3_reset(copia.get());
            if (libro.Fallido())
                return false;
        }
        if (puesta) {
            libro.Leidas(o.nombre, 1);
            libro.Puestas(o.nombre, 1);
            ++puestas;
        } else {
            aparte(r, !ordenada);
        }
    }
    return !libro.Fallido();
}

bool GuardaApartadas(Conexion& c, const QList<PaginasBD::Tabla>& tablas, const std::vector<PaginasBD::Fila>& filas,
                     const QList<DesordenadaSinRowid>& desordenadas, Informe& inf, LibroFilas& libro,
                     const QString& destino)
{
    if (filas.empty() && desordenadas.isEmpty())
        return true;
    const QString nombre = NombreApartadas(c);
    const QString t = Citado(nombre);
    size_t campos = 0;
    for (const PaginasBD::Fila& f : filas)
        campos = std::max(campos, f.valores.size());
    for (const DesordenadaSinRowid& d : desordenadas)
        campos = std::max(campos, d.valores.size());
    libro.TablaApartadas(nombre);
    if (libro.Escritura(c.db,
                        c.Ejecuta(QStringLiteral("create table if not exists nuevo.%1 (\"Tablas\" TEXT, "
                                                 "\"Fila\" INTEGER, \"Pagina\" INTEGER);")
                                      .arg(t)),
                        destino)
        != LibroFilas::Paso::Hecho) {
        inf.motivo = libro.Fallido() ? libro.Motivo() : c.Error();
        return false;
    }
    // One kept by an earlier repair may have fewer value columns.
    QStringList columnas;
    Columna(c.db, QStringLiteral("select name from pragma_table_info('%1', 'nuevo');").arg(nombre), columnas);
    QStringList nombres{QStringLiteral("\"Tablas\""), QStringLiteral("\"Fila\""), QStringLiteral("\"Pagina\"")};
    for (size_t i = 1; i <= campos; ++i) {
        const QString campo = QStringLiteral("Campo%1").arg(i);
        if (!NombresMotor::Contiene(columnas, campo)
            && libro.Escritura(c.db,
                               c.Ejecuta(QStringLiteral("alter table nuevo.%1 add column %2;").arg(t, Citado(campo))),
                               destino)
                   != LibroFilas::Paso::Hecho) {
            inf.motivo = libro.Fallido() ? libro.Motivo() : c.Error();
            return false;
        }
        nombres << Citado(campo);
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, QStringLiteral("insert into nuevo.%1 (%2) values (%3);")
                                     .arg(t, nombres.join(u','), QStringList(nombres.size(), QStringLiteral("?")).join(u','))
                                     .toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        inf.motivo = c.Error();
        return false;
    }
    QMap<QStringList, long long> porTablas;
    bool bien = true;
    for (const PaginasBD::Fila& f : filas) {
        QStringList candidatas;
        for (int i : f.candidatas)
            candidatas << tablas[i].nombre;
        const QByteArray texto = candidatas.join(QStringLiteral(", ")).toUtf8();
        sqlite3_bind_text(st, 1, texto.constData(), int(texto.size()), SQLITE_STATIC);
        if (!f.sinNumero)
            sqlite3_bind_int64(st, 2, f.rowid);
        sqlite3_bind_int64(st, 3, f.pagina);
        for (size_t i = 0; i < f.valores.size(); ++i)
            EnlazaValor(st, int(i) + 4, f.valores[i]);
        bien = bien && libro.Escritura(c.db, sqlite3_step(st), destino) == LibroFilas::Paso::Hecho;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (bien)
            libro.Apartadas(candidatas.join(QStringLiteral(", ")), 1);
        ++porTablas[candidatas];
    }
    // A row without a row number has none to keep.
    QMap<QString, long long> porTabla, sinComprobar;
    for (const DesordenadaSinRowid& d : desordenadas) {
        const QByteArray texto = d.tabla.toUtf8();
        sqlite3_bind_text(st, 1, texto.constData(), int(texto.size()), SQLITE_STATIC);
        for (size_t i = 0; i < d.valores.size(); ++i)
            EnlazaValor(st, int(i) + 4, d.valores[i]);
        bien = bien && libro.Escritura(c.db, sqlite3_step(st), destino) == LibroFilas::Paso::Hecho;
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (bien)
            libro.Apartadas(d.tabla, 1);
        ++(d.sinComprobar ? sinComprobar : porTabla)[d.tabla];
    }
    if (!bien)
        inf.motivo = libro.Fallido() ? libro.Motivo() : c.Error();
    sqlite3_finalize(st);
    for (auto i = porTablas.cbegin(); i != porTablas.cend(); ++i)
        inf.apartadas.append({i.key(), i.value()});
    for (auto i = porTabla.cbegin(); i != porTabla.cend(); ++i)
        inf.fueraDeOrden.append({i.key(), i.value()});
    for (auto i = sinComprobar.cbegin(); i != sinComprobar.cend(); ++i)
        inf.sinComprobar.append({i.key(), i.value()});
    inf.tablaApartadas = nombre;
    return bien;
}

bool EnHueco(const QList<PaginasBD::Hueco>& huecos, std::int64_t k)
{
    for (const PaginasBD::Hueco& h : huecos)
        if (k > h.desde && (h.abierto || k <= h.hasta))
            return true;
    return false;
}

// The values of a row a statement reads, from column 1 on, as the page
// reader gives them.
std::vector<PaginasBD::Valor> Valores(sqlite3_stmt* st)
{
    std::vector<PaginasBD::Valor> r;
    for (int i = 1; i < sqlite3_column_count(st); ++i)
        r.push_back(ValorDe(st, i));
    return r;
}

// The fingerprint of the first n values of the row a statement reads, from
// column 1 on, without copying them; columnas: those of the table it reads.
std::uint64_t Huella(sqlite3_stmt* st, std::uint32_t n, const QByteArray& columnas)
{
    PaginasBD::Huellero h(columnas);
    for (int i = 1; i <= int(n) && i < sqlite3_column_count(st); ++i)
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: h.Entero(sqlite3_column_int64(st, i)); break;
        case SQLITE_FLOAT: h.Real(sqlite3_column_double(st, i)); break;
        case SQLITE_TEXT:
            h.Bytes(PaginasBD::Valor::Texto, reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                    sqlite3_column_bytes(st, i));
            break;
        case SQLITE_BLOB:
            h.Bytes(PaginasBD::Valor::Blob, static_cast<const char*>(sqlite3_column_blob(st, i)),
                    sqlite3_column_bytes(st, i));
            break;
        default: h.Nulo(); break;
        }
    return h.Huella();
}

// Whether the row a statement reads (its key in column 0) is one of hs: its
// key with the same first values.
bool Entre(const std::vector<PaginasBD::Huella>& hs, sqlite3_stmt* st, const QByteArray& columnas,
           bool* conClave = nullptr)
{
    const std::int64_t k = sqlite3_column_int64(st, 0);
    auto i = std::lower_bound(hs.begin(), hs.end(), k,
                              [](const PaginasBD::Huella& h, std::int64_t x) { return h.rowid < x; });
    if (conClave)
        *conClave = i != hs.end() && i->rowid == k;
    for (; i != hs.end() && i->rowid == k; ++i)
        if (Huella(st, i->valores, columnas) == i->huella)
            return true;
    return false;
}

// What the engine copied into a damaged table, against what the page reader
// found where each key belongs. The engine reads a leaf as it is: a key
// written over, a cell of zeros past the end of a file cut short, come out as
// rows. A row is kept where the reader found it there, or where its key lies
// in a part of the tree the reader could not read (told as doubtful) and is
// not above the last key the table gave out; any other is taken out, kept
// apart unless it holds nothing, and, where the reader found the key's own
// row, that row is given back (devolver). A row the reader found on a page
// of the free list that a pointer of the table's tree leads to is not kept
// in the table, whatever its key.
long long RevisaCopiadas(Conexion& c, const Arboles& a, const PaginasBD::Informe& paginas,
                         std::vector<PaginasBD::Fila>& apartadas, std::vector<QSet<std::int64_t>>& devolver,
                         std::vector<long long>& dudosas, LibroFilas& libro, const QString& destino)
{
    long long quitadas = 0;
    devolver.assign(size_t(a.tablas.size()), {});
    dudosas.assign(size_t(a.tablas.size()), 0);
    // The last key each table gave out, where the file still tells it and
    // no row the reader found lies above it.
    QHash<QString, std::int64_t> ultimas;
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c.db, "select name, seq from main.sqlite_sequence;", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                if (sqlite3_column_type(st, 1) == SQLITE_INTEGER)
                    ultimas.insert(TextoColumna(st, 0), sqlite3_column_int64(st, 1));
        sqlite3_finalize(st);
    }
    auto porClave = [](std::vector<PaginasBD::Huella> v) {
        std::stable_sort(v.begin(), v.end(),
                         [](const PaginasBD::Huella& x, const PaginasBD::Huella& y) { return x.rowid < y.rowid; });
        return v;
    };
    for (qsizetype t = 0; t < a.tablas.size(); ++t) {
        const PaginasBD::Tabla& tabla = a.tablas[t];
        if (!paginas.dañada[size_t(t)] || NombresMotor::DelMotor(tabla.nombre)
            || a.sinDescripcion[size_t(t)])
            continue;
        QStringList cols;
        for (qsizetype i = 0; i < tabla.columnas.size(); ++i)
            cols << (tabla.columnas[i] == 'K' ? QStringLiteral("NULL") : Citado(a.nombres[t][i]));
        sqlite3_stmt* st = nullptr;
        // A table without row numbers has no tree the reader walks.
        if (cols.isEmpty()
            || sqlite3_prepare_v2(c.db, QStringLiteral("select rowid, %1 from nuevo.%2;").arg(cols.join(u','),
                                                                                            Citado(tabla.nombre))
                                            .toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            continue;
        }
        const std::vector<PaginasBD::Huella> leidas = porClave(paginas.leidas[size_t(t)]);
        const std::vector<PaginasBD::Huella> rechazadas = porClave(paginas.rechazadas[size_t(t)]);
        const std::vector<PaginasBD::Huella> enLista = porClave(paginas.enLista[size_t(t)]);
        std::int64_t tope = std::numeric_limits<std::int64_t>::max();
        if (const auto u = ultimas.constFind(tabla.nombre);
            u != ultimas.cend() && (leidas.empty() || leidas.back().rowid <= *u))
            tope = *u;
        // Each key taken out, and whether its row goes apart (else it was
        // nothing, or the reader keeps the same cell apart itself).
        std::vector<std::pair<std::int64_t, bool>> fuera;
        while (sqlite3_step(st) == SQLITE_ROW) {
            bool conClave = false;
            if (Entre(leidas, st, tabla.columnas, &conClave))
                continue;
            const std::int64_t k = sqlite3_column_int64(st, 0);
            bool vacia = true;
            for (int i = 1; vacia && i < sqlite3_column_count(st); ++i)
                vacia = sqlite3_column_type(st, i) == SQLITE_NULL;
            // The reader handed the cell it came from elsewhere (apart, or
            // to the table that owns its page): not this table's, wherever
            // its key lies.
            const bool deOtra = Entre(rechazadas, st, tabla.columnas);
            // On a page of the free list its tree leads to: deleted, an old
            // copy, or live where the list is what was written over. Which
            // cannot be told: kept apart, its key kept free.
            const bool deLaLista = !deOtra && !conClave && Entre(enLista, st, tabla.columnas);
            // A row of nothing but NULLs is what a cell of zeros reads as.
            if (!deOtra && !deLaLista && !conClave && !vacia && k <= tope && EnHueco(paginas.huecos[size_t(t)], k)) {
                ++dudosas[size_t(t)];
                continue;
            }
            if (conClave)
                devolver[size_t(t)].insert(k);
            // The reader kept apart the cell it came from, or it is nothing:
            // a cell of zeros reads as row 0 of NULLs. A row of NULLs under
            // a real key may be a row of its own, and is kept apart.
            const bool nada = (vacia && k == 0) || deOtra;
            fuera.emplace_back(k, !nada);
            if (nada)
                continue;
            PaginasBD::Fila f;
            f.rowid = k;
            f.valores = Valores(st);
            f.dañada = true;
            f.claveAjena = !deLaLista;
            f.candidatas = {int(t)};
            apartadas.push_back(std::move(f));
        }
        sqlite3_finalize(st);
        sqlite3_stmt* del = nullptr;
        sqlite3_prepare_v2(c.db, QStringLiteral("delete from nuevo.%1 where rowid = ?;").arg(Citado(tabla.nombre))
                                     .toUtf8().constData(), -1, &del, nullptr);
        for (const auto& [k, aparte] : fuera) {
            sqlite3_bind_int64(del, 1, k);
            if (libro.Escritura(c.db, sqlite3_step(del), destino) == LibroFilas::Paso::Hecho
                && sqlite3_changes64(c.db) == 1) {
                ++quitadas;
                libro.Puestas(tabla.nombre, -1);
                if (!aparte)
                    libro.Dejadas(tabla.nombre, 1);
            }
            sqlite3_reset(del);
            if (libro.Fallido())
                break;
        }
        sqlite3_finalize(del);
    }
    return quitadas;
}

// The description of a virtual table written into the new file as the
// engine keeps it, nothing made for it; false when the write failed.
bool DescribeVirtual(Conexion& c, const Objeto& o, LibroFilas& libro, const QString& destino)
{
    using Paso = LibroFilas::Paso;
    // The file read may be read with its schema open to writing already.
    const bool abierta = Escalar(c, QStringLiteral("pragma writable_schema;"), 0) != 0;
    if (!abierta && libro.Escritura(c.db, c.Ejecuta("pragma writable_schema=1;"), destino) != Paso::Hecho)
        return false;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(c.db,
                                "insert into nuevo.sqlite_master (type, name, tbl_name, rootpage, sql) "
                                "values ('table', ?, ?, 0, ?);",
                                -1, &st, nullptr);
    const QByteArray nombre = o.nombre.toUtf8(), tabla = o.tabla.toUtf8(), sql = o.sql.toUtf8();
    sqlite3_bind_text(st, 1, nombre.constData(), int(nombre.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, tabla.constData(), int(tabla.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 3, sql.constData(), int(sql.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st);
    sqlite3_finalize(st);
    const bool bien = libro.Escritura(c.db, rc, destino) == Paso::Hecho;
    return (abierta || libro.Escritura(c.db, c.Ejecuta("pragma writable_schema=0;"), destino) == Paso::Hecho) && bien;
}

// The list of tables made whole again where it is damaged, each description
// tried on a schema of its own (attached as "esquema", which the trees are
// then described from). The rows of the list found on any leaf of the file
// give what the engine could not read of it; the programs' own tables and
// indexes missing from it, and those whose description does not parse, are
// made as the programs make them at the file's version, told. A teacher's
// own description that does not parse is marked dañada, told.
bool CompletaEsquema(Conexion& c, QList<Objeto>& objetos, bool entera, Informe& inf)
{
    if (c.Ejecuta("attach database ':memory:' as esquema;") != SQLITE_OK)
        return false;
    // Triggers keep their names apart from tables', views' and indexes': a
    // teacher's trigger may bear a program's table's name.
    auto clave = [](const QString& tipo, const QString& n) {
        return (tipo == QLatin1String("trigger") ? QStringLiteral("trigger ") : QStringLiteral("objeto "))
               + NombresMotor::Mayusculas(n);
    };
    QSet<QString> nombres;
    QSet<std::uint32_t> raices;
    for (const Objeto& o : std::as_const(objetos)) {
        nombres.insert(clave(o.tipo, o.nombre));
        if (o.raiz)
            raices.insert(o.raiz);
    }
    // The version the file's own table of versions holds, where the engine
    // reads it: two versions whose other descriptions are alike tell apart
    // no better than this which of them a damaged one is to be made as.
    int mayor = 0, menor = 0;
    bool numerada = false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, "select \"Mayor\", \"Menor\" from main.\"Versiones\" where \"Key\" = 'BD';", -1,
                           &st, nullptr)
        == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW && !numerada) {
            numerada = sqlite3_column_type(st, 0) == SQLITE_INTEGER && sqlite3_column_type(st, 1) == SQLITE_INTEGER;
            mayor = sqlite3_column_int(st, 0);
            menor = sqlite3_column_int(st, 1);
        }
    sqlite3_finalize(st);
    // Off the list's tree: an old copy on a free page only where nothing
    // else names the object, and never with a root another one has.
    ArchivoRetenido archivo(c.db);
    std::vector<PaginasBD::Descripcion> sueltas = PaginasBD::Descripciones(archivo.Todo(), [&] { archivo.Alivia(); });
    // Where a page of the list was its only one (page 1, the whole list of a
    // file of large pages), the rows left on sound leaves are the trace.
    const bool conFilas = objetos.isEmpty() && sueltas.empty() && PaginasBD::HayFilas(archivo.Todo(), [&] { archivo.Alivia(); });
    // Else the table's row off every tree.
    numerada = numerada || PaginasBD::VersionSuelta(archivo.Todo(), mayor, menor, [&] { archivo.Alivia(); });
    archivo.Suelta();
    std::stable_sort(sueltas.begin(), sueltas.end(),
                     [](const PaginasBD::Descripcion& a, const PaginasBD::Descripcion& b) { return !a.enLista && b.enLista; });
    for (const PaginasBD::Descripcion& d : sueltas) {
        if (nombres.contains(clave(d.tipo, d.nombre)) || (d.raiz && raices.contains(d.raiz)))
            continue;
        objetos.append({d.tipo, d.nombre, d.sql, d.raiz, d.tabla});
        objetos.back().motor = false;
        nombres.insert(clave(d.tipo, d.nombre));
        if (d.raiz)
            raices.insert(d.raiz);
    }
    // Not a trace of a list of tables nor a row: nothing shows the file to
    // be a database of the programs'.
    if (objetos.isEmpty() && !conFilas)
        return true;
    QList<QPair<QString, QString>> leidos;
    for (const Objeto& o : std::as_const(objetos))
        leidos.append({o.nombre, o.sql});
    // A file none of whose descriptions is the programs' is theirs only where
    // their table of versions says so; another program's file gains none of
    // their tables. With nothing of its list left, it is taken for theirs.
    int desde = 0, hasta = EsquemaPrograma::kNumVersiones - 1;
    numerada = numerada && EsquemaPrograma::VersionesDeNumero(mayor, menor, desde, hasta);
    const bool delPrograma = numerada || EsquemaPrograma::AlgunoPropio(leidos) || objetos.isEmpty();
    const int version = EsquemaPrograma::VersionDe(leidos, desde, hasta);
    for (const EsquemaPrograma::Objeto& p : delPrograma ? EsquemaPrograma::DeLaVersion(version) : QList<EsquemaPrograma::Objeto>{}) {
        const QString nombre = QString::fromUtf8(p.nombre);
        if (nombres.contains(clave(QString::fromUtf8(p.tipo), nombre)))
            continue;
        objetos.append({QString::fromUtf8(p.tipo), nombre, QString::fromUtf8(p.sql), 0, QString::fromUtf8(p.tabla)});
        objetos.back().motor = false;
        inf.rehechas << nombre;
    }
    // The engine's table of counters, which a table with AUTOINCREMENT has.
    if (!nombres.contains(clave(QStringLiteral("table"), QStringLiteral("sqlite_sequence")))
        && std::any_of(objetos.cbegin(), objetos.cend(), [](const Objeto& o) {
               return o.tipo == QLatin1String("table") && o.sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
           })) {
        objetos.append({QStringLiteral("table"), QStringLiteral("sqlite_sequence"),
                        QStringLiteral("CREATE TABLE sqlite_sequence(name,seq)"), 0, QStringLiteral("sqlite_sequence")});
        objetos.back().motor = false;
    }
    // A list read only in part may have lost a teacher's own table with
    // the rest: a loose page no table in it takes may be one of that table,
    // and its rows are kept apart as such, never told deleted.
    if (!entera) {
        objetos.append({QStringLiteral("table"), kTablaSinDescripcion, {}, 0, kTablaSinDescripcion});
        objetos.back().motor = false;
        objetos.back().dañada = true;
    }
    QStringList conocidas;
    Columna(c.db, QStringLiteral("select name from pragma_table_list where schema = 'main';"), conocidas);
    auto crea = [&](const Objeto& o) {
        QString sql = o.sql;
        const QLatin1String tipo(o.tipo == QLatin1String("index") ? "INDEX" : "TABLE");
        const qsizetype p = sql.indexOf(tipo, 0, Qt::CaseInsensitive);
        if (p < 0)
            return false;
        sql.insert(p + tipo.size(), QStringLiteral(" esquema."));
        return c.Ejecuta(sql) == SQLITE_OK;
    };
    // The tables first, then what is built on them; an index the engine
    // makes for a key has no description.
    for (const QLatin1String tipo : {QLatin1String("table"), QLatin1String("index")})
        for (Objeto& o : objetos) {
            if (o.tipo != tipo || NombresMotor::DelMotor(o.nombre) || Virtual(o)
                || (tipo == QLatin1String("index") && o.sql.isEmpty()) || o.dañada)
                continue;
            if (!crea(o)) {
                const QString suya = delPrograma ? EsquemaPrograma::Descripcion(o.nombre, version) : QString();
                if (!suya.isEmpty() && suya != o.sql) {
                    o.sql = suya;
                    o.motor = false;
                    if (!inf.rehechas.contains(o.nombre))
                        inf.rehechas << o.nombre;
                }
                if (suya.isEmpty() || !crea(o)) {
                    o.dañada = true;
                    (tipo == QLatin1String("table") ? inf.sinDescripcion : inf.sinRehacer) << o.nombre;
                }
            }
            o.motor = o.motor && !o.dañada && (tipo != QLatin1String("table") || conocidas.contains(o.nombre));
        }
    // One found off the list's tree may be a table without row numbers too.
    QStringList sinRowid;
    Columna(c.db, QStringLiteral("select name from pragma_table_list where schema = 'esquema' and wr = 1;"), sinRowid);
    for (Objeto& o : objetos)
        o.sinRowid = o.sinRowid || (o.tipo == QLatin1String("table") && !o.dañada && sinRowid.contains(o.nombre));
    return true;
}

// Whether sql is prepared on db, never run: with estricto, with no fault at
// all; else with none but a name the file lacks (a function or collation
// this connection lacks is the teacher's still).
bool Preparable(sqlite3* db, const QString& sql, bool estricto)
{
    sqlite3_stmt* st = nullptr;
    const bool bien = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK;
    const QString error = bien ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return bien
           || (!estricto
               && !(error.startsWith(QLatin1String("no such table")) || error.startsWith(QLatin1String("no such column"))));
}

// Whether the insert, update and delete that fire the triggers of table
// tabla of schema esquema are prepared (see Preparable), never run.
bool Disparables(sqlite3* db, const char* esquema, const QString& tabla, bool estricto)
{
    const QString t = QLatin1String(esquema) + u'.' + Citado(tabla);
    QStringList asignaciones;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select name from pragma_table_xinfo(?1, ?2) where hidden < 2;", -1, &st, nullptr)
        == SQLITE_OK) {
        const QByteArray nombre = tabla.toUtf8();
        sqlite3_bind_text(st, 1, nombre.constData(), int(nombre.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, esquema, -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString col = Citado(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
            asignaciones << col + QStringLiteral(" = ") + col;
        }
    }
    sqlite3_finalize(st);
    return Preparable(db, QStringLiteral("insert into %1 default values;").arg(t), estricto)
           && Preparable(db, QStringLiteral("delete from %1;").arg(t), estricto)
           && (asignaciones.isEmpty()
               || Preparable(db, QStringLiteral("update %1 set %2;").arg(t, asignaciones.join(u',')), estricto));
}

// enSuArchivo: the teacher's views and triggers that name the file itself
// ("main."), which one made in another file attached beside it cannot, and
// the triggers on such views; they are made once the new file stands alone
// (HazEnSuArchivo).
bool Recupera(Conexion& c, const QString& destino, Informe& inf, LibroFilas& libro, std::uint32_t cortada,
              const QString& diario, QList<Objeto>& enSuArchivo)
{
    using Paso = LibroFilas::Paso;
    QList<Objeto> objetos;
    // As far as the engine reads it: the rest is made whole from the pages
    // and the programs' schema.
    bool entera = false;
    Esquema(c, objetos, &entera);
    if (!CompletaEsquema(c, objetos, entera, inf)) {
        inf.motivo = c.Error();
        return false;
    }
    if (objetos.isEmpty()) {
        inf.motivo = QStringLiteral("No se puede leer la lista de tablas de la base de datos.");
        return false;
    }
    sqlite3_stmt* at = nullptr;
    sqlite3_prepare_v2(c.db, "attach database ? as nuevo;", -1, &at, nullptr);
    const QByteArray d = QFile::encodeName(destino);
    sqlite3_bind_text(at, 1, d.constData(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(at);
    sqlite3_finalize(at);
    if (rc != SQLITE_DONE) {
        inf.motivo = c.Error();
        return false;
    }
    // Every write into the new file is checked: the first that fails ends
    // the repair, with the new file detached and left to the caller.
    auto escribe = [&](const QString& sql) { return libro.Escritura(c.db, c.Ejecuta(sql), destino) == Paso::Hecho; };
    auto falla = [&](const QString& motivo = {}) {
        inf.motivo = libro.Fallido() ? libro.Motivo() : !motivo.isEmpty() ? motivo : c.Error();
        c.Ejecuta("rollback;");
        c.Ejecuta("detach database nuevo;");
        return false;
    };
    // A damaged page read inside a transaction would spoil its commit: the
    // new file is written unsynced, a statement at a time, and flushed once
    // whole. A statement stopped by a damaged record is undone from a journal
    // in memory: without one, the pages it had already written out of a full
    // cache would stay, and the new file would be damaged in turn.
    if (!escribe(QStringLiteral("pragma nuevo.journal_mode=memory;"))
        || !escribe(QStringLiteral("pragma nuevo.synchronous=off;")))
        return falla();
    auto propia = [](const Objeto& o) {
        return o.tipo == QLatin1String("table") && !NombresMotor::DelMotor(o.nombre);
    };
    // A virtual table (a text index, say) keeps its rows in tables of its
    // own, copied as any other: only its description goes in, as the engine
    // keeps it, for creating it would make and fill those tables anew.
    auto virtual_ = [](const Objeto& o) { return Virtual(o); };
    // The tables first, their rows, then what is built on them.
    for (const Objeto& o : objetos)
        if (propia(o) && virtual_(o)) {
            if (!DescribeVirtual(c, o, libro, destino))
                return falla();
        } else if (propia(o) && !o.sql.isEmpty() && !o.dañada) {
            QString sql = o.sql;
            const qsizetype p = sql.indexOf(QLatin1String("TABLE"), 0, Qt::CaseInsensitive);
            sql.insert(p + 5, QStringLiteral(" nuevo."));
            if (!escribe(sql))
                return falla(QStringLiteral("La descripción de la tabla %1 en la base de datos está dañada: no se puede "
                                            "crear en la base de datos recuperada.").arg(o.nombre));
        }
    // What the engine reads by itself, then what is on the pages: rows
    // under a broken page, and rows on pages no tree reaches any more.
    QList<Perdida> perdidasSinRowid;
    QList<DesordenadaSinRowid> desordenadas;
    QList<Dudosas> dudosasSinRowid;
    QHash<std::uint32_t, long long> copiadasSinRowid; // by root
    // Of those tables without row numbers whose copy stopped at damage, the
    // stretch of the tree it did not reach: the page reader keeps its records.
    std::vector<PaginasBD::Tramo> tramosSinRowid;
    for (const Objeto& o : objetos)
        if (propia(o) && !virtual_(o) && !o.sql.isEmpty() && o.motor && !libro.Fallido()) {
            Perdida p;
            long long raras = 0;
            PaginasBD::Tramo tramo;
            const long long n = CopiaFilas(c, o, libro, destino, p, desordenadas, raras, tramo);
            inf.filasRecuperadas += n;
            if (o.sinRowid && o.raiz)
                copiadasSinRowid.insert(o.raiz, n);
            if (o.sinRowid && o.raiz && tramo.raiz == o.raiz && (p.filas > 0 || p.sinCuenta))
                tramosSinRowid.push_back(std::move(tramo));
            if (p.filas > 0 || p.sinCuenta)
                perdidasSinRowid << p;
            if (raras > 0)
                dudosasSinRowid.append({o.nombre, raras});
        }
    if (libro.Fallido())
        return falla();
    const Arboles arboles = DescribeArboles(c, objetos, "esquema");
    const QList<PaginasBD::Tabla>& tablas = arboles.tablas;
    // The keys the engine copied, in order: a row the reader finds under one
    // of them would be ignored, so it is not handed over at all.
    std::vector<std::vector<std::int64_t>> copiadas(size_t(tablas.size()));
    for (qsizetype t = 0; t < tablas.size(); ++t) {
        if (tablas[t].columnas.isEmpty() || NombresMotor::DelMotor(tablas[t].nombre))
            continue;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c.db, QStringLiteral("select rowid from nuevo.%1 order by rowid;")
                                         .arg(Citado(tablas[t].nombre)).toUtf8().constData(), -1, &st, nullptr)
            == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                copiadas[size_t(t)].push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
    QHash<QString, long long> contadores;
    std::vector<PaginasBD::Fila> apartadas;
    Insercion inserta(c, tablas, arboles.nombres, libro, destino, apartadas);
    // One transaction for the rows from the pages, not one each: nothing in
    // it reads the damaged file through the engine.
    if (!escribe(QStringLiteral("begin;")))
        return falla();
    // Nothing writes the file read until the end: its bytes are read once.
    ArchivoRetenido archivo(c.db);
    const PaginasBD::Informe paginas = PaginasBD::Lee(
        archivo.Todo(), tablas, arboles.indices,
        [&](int t, const PaginasBD::Fila& f) {
            if (t < 0) {
                apartadas.push_back(f);
                PaginasBD::Propia(apartadas.back());
                QStringList candidatas;
                for (int i : f.candidatas)
                    candidatas << tablas[i].nombre;
                libro.Leidas(candidatas.join(QStringLiteral(", ")), 1);
                return;
            }
            if (arboles.sinDescripcion[size_t(t)]) {
                apartadas.push_back(f);
                PaginasBD::Propia(apartadas.back());
                apartadas.back().candidatas = {t};
                libro.Leidas(tablas[t].nombre, 1);
                return;
            }
            if (t == arboles.secuencia) {
                if (f.valores.size() == 2 && f.valores[0].tipo == PaginasBD::Valor::Texto
                    && f.valores[1].tipo == PaginasBD::Valor::Entero) {
                    const QString n = QString::fromUtf8(f.valores[0].bytes);
                    contadores[n] = std::max(contadores.value(n, 0), qint64(f.valores[1].entero));
                }
                return;
            }
            if (!NombresMotor::DelMotor(tablas[t].nombre)
                && !std::binary_search(copiadas[size_t(t)].begin(), copiadas[size_t(t)].end(), f.rowid))
                inserta(t, f);
        },
        cortada, [&] { archivo.Alivia(); }, diario, tramosSinRowid);
    if (libro.Fallido() || !escribe(QStringLiteral("commit;")))
        return falla();
    // The engine copied the records of the page a file cut short ends in as
    // sound, with zeros for what was cut: their values may have changed.
    if (const long long n = std::min<long long>(paginas.registrosCortados,
                                                copiadasSinRowid.value(paginas.indiceCortado, 0));
        n > 0)
        for (const Objeto& o : objetos)
            if (o.sinRowid && o.raiz == paginas.indiceCortado) {
                auto d = std::find_if(dudosasSinRowid.begin(), dudosasSinRowid.end(),
                                      [&](const Dudosas& x) { return x.tabla == o.nombre; });
                if (d == dudosasSinRowid.end())
                    dudosasSinRowid.append({o.nombre, n});
                else
                    d->filas = std::min(d->filas + n, copiadasSinRowid.value(o.raiz));
                break;
            }
    // Outside a transaction: it reads the damaged file through the engine.
    for (const PaginasBD::Informe::Hojas& h : paginas.hojas) {
        const auto o = std::find_if(objetos.cbegin(), objetos.cend(),
                                    [&](const Objeto& x) { return x.sinRowid && x.motor && x.raiz == h.raiz; });
        const auto tramo = std::find_if(tramosSinRowid.cbegin(), tramosSinRowid.cend(),
                                        [&](const PaginasBD::Tramo& x) { return x.raiz == h.raiz; });
        if (o == objetos.cend() || tramo == tramosSinRowid.cend())
            continue;
        long long puestas = 0, aparte = 0;
        if (!PonHojasSinRowid(c, *o, *tramo, h.registros, paginas.listaEntera, paginas.arbolesSueltos, libro, destino,
                              desordenadas, puestas, aparte))
            return falla();
        inf.filasRecuperadas += puestas;
        if (puestas > 0) {
            auto d = std::find_if(dudosasSinRowid.begin(), dudosasSinRowid.end(),
                                  [&](const Dudosas& x) { return x.tabla == o->nombre; });
            if (d == dudosasSinRowid.end())
                dudosasSinRowid.append({o->nombre, puestas});
            else
                d->filas += puestas;
        }
        // Only the cells nobody could read are still told lost.
        for (qsizetype i = 0; i < perdidasSinRowid.size(); ++i)
            if (perdidasSinRowid[i].tabla == o->nombre && !perdidasSinRowid[i].sinCuenta) {
                perdidasSinRowid[i].filas = std::max(0LL, perdidasSinRowid[i].filas - puestas - aparte);
                if (perdidasSinRowid[i].filas == 0)
                    perdidasSinRowid.removeAt(i);
                break;
            }
    }
    // Outside the transaction: it reads the damaged file's counters through
    // the engine.
    std::vector<QSet<std::int64_t>> devolver;
    std::vector<long long> dudosas;
    if (paginas.legible)
        inf.filasRecuperadas -= RevisaCopiadas(c, arboles, paginas, apartadas, devolver, dudosas, libro, destino);
    if (libro.Fallido())
        return falla();
    // The rows the reader found in the place of those taken out: read again,
    // which happens only when the engine copied one in their stead.
    if (std::any_of(devolver.begin(), devolver.end(), [](const QSet<std::int64_t>& d) { return !d.isEmpty(); })) {
        if (!escribe(QStringLiteral("begin;")))
            return falla();
        PaginasBD::Lee(
            archivo.Todo(), tablas, arboles.indices,
            [&](int t, const PaginasBD::Fila& f) {
                if (t >= 0 && devolver[size_t(t)].contains(f.rowid))
                    inserta(t, f);
            },
            cortada, [&] { archivo.Alivia(); });
        if (libro.Fallido() || !escribe(QStringLiteral("commit;")))
            return falla();
    }
    inf.filasRecuperadas += inserta.filas;
    // A tree of index pages no tree reaches: that of a table without row
    // numbers whose description was found off the list's tree, which the
    // engine does not read, or, where the list of tables was read only in
    // part, a lost index's (made again from its table) or such a table's
    // whose description went with the list, which nothing else would keep.
    // A tree whose records are not, for the most part, a known index's
    // entries for rows recovered cannot be told from such a table: its
    // records are kept apart, as the rows of a table missing from the list.
    const auto sinLista = std::find_if(tablas.cbegin(), tablas.cend(), [](const PaginasBD::Tabla& t) {
        return t.nombre == kTablaSinDescripcion;
    });
    // Each such table whose tree was not read whole from its root.
    QSet<QString> sinRowidIncompletas;
    for (const Objeto& o : std::as_const(objetos))
        if (o.sinRowid && !o.motor && !o.dañada && !o.sql.isEmpty())
            sinRowidIncompletas.insert(o.nombre);
    if (!escribe(QStringLiteral("begin;")))
        return falla();
    for (qsizetype a = 0; paginas.legible && a < qsizetype(paginas.arbolesSueltos.size()); ++a) {
        const PaginasBD::Informe::ArbolSuelto& arbol = paginas.arbolesSueltos[size_t(a)];
        const auto suya = std::find_if(objetos.cbegin(), objetos.cend(), [&](const Objeto& o) {
            return o.sinRowid && !o.motor && !o.dañada && !o.sql.isEmpty() && o.raiz == arbol.raiz;
        });
        if (suya != objetos.cend()) {
            if (!PonRegistrosSinRowid(c, *suya, arbol.registros, libro, destino, desordenadas, inf.filasRecuperadas))
                return falla();
            if (arbol.entero)
                sinRowidIncompletas.remove(suya->nombre);
            continue;
        }
        if (sinLista == tablas.cend() || arbol.registros.empty() || EntradasDeIndice(c, arbol.registros, apartadas))
            continue;
        for (const std::vector<PaginasBD::Valor>& r : arbol.registros) {
            PaginasBD::Fila f;
            f.valores = r;
            f.sinNumero = true;
            f.candidatas = {int(sinLista - tablas.cbegin())};
            libro.Leidas(kTablaSinDescripcion, 1);
            apartadas.push_back(std::move(f));
        }
    }
    if (!escribe(QStringLiteral("commit;")))
        return falla();
    for (const QString& t : std::as_const(sinRowidIncompletas))
        perdidasSinRowid.append({t, 0, true});
    if (!GuardaApartadas(c, tablas, apartadas, desordenadas, inf, libro, destino))
        return falla();
    QSet<QString> conContador;
    for (const Objeto& o : std::as_const(objetos))
        if (o.tipo == QLatin1String("table") && o.sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
            conContador.insert(o.nombre);
    const QHash<QString, long long> leidos = contadores;
    // A row kept apart keeps its key free in each table it may go back to;
    // not one apart for its key, which may be any number damage wrote.
    for (const PaginasBD::Fila& f : apartadas)
        for (int t : f.claveAjena ? std::vector<int>{} : f.candidatas)
            if (conContador.contains(tablas[t].nombre))
                contadores[tablas[t].nombre] = std::max(contadores.value(tablas[t].nombre, 0), qint64(f.rowid));
    // With the counters' table damaged (a page lost, or read from a page
    // written over: a table's name may have changed), a counter read back
    // may be an old one, or missing: each is rebuilt no lower than the
    // highest key of its table seen anywhere in the file (deleted rows on
    // free pages, old copies, its indexes), and told, for keys above it may
    // have been handed out before and gone with their rows.
    const bool contadoresFiables =
        !paginas.legible
        || (arboles.secuencia >= 0 && !paginas.dañada[size_t(arboles.secuencia)]
            && paginas.dudosas[size_t(arboles.secuencia)] == 0);
    // The engine raises a counter past every key it stores: one read below
    // a key its table holds (or none, where it holds rows) was written
    // over, on a page that still reads soundly, or by another program, and
    // is rebuilt and told as where the counters' table is damaged.
    QSet<QString> menores;
    if (contadoresFiables && paginas.legible)
        for (const PaginasBD::Tabla& t : std::as_const(tablas)) {
            if (!conContador.contains(t.nombre) || NombresMotor::DelMotor(t.nombre))
                continue;
            const long long leido = std::max(
                leidos.value(t.nombre, -1),
                Escalar(c, QStringLiteral("select seq from main.sqlite_sequence where name = '%1';")
                               .arg(QString(t.nombre).replace(u'\'', QStringLiteral("''")))));
            const long long mayor =
                Escalar(c, QStringLiteral("select max(rowid) from nuevo.%1;").arg(Citado(t.nombre)), 0);
            if (mayor > 0 && leido < mayor)
                menores.insert(t.nombre);
        }
    for (qsizetype t = 0; t < tablas.size(); ++t)
        if (conContador.contains(tablas[t].nombre) && (!contadoresFiables || menores.contains(tablas[t].nombre)))
            contadores[tablas[t].nombre] =
                std::max(contadores.value(tablas[t].nombre, 0), qint64(paginas.claveMayor[size_t(t)]));
    FijaContadores(c, contadores, libro, destino);
    if (libro.Fallido())
        return falla();
    auto contador = [&](const QString& tabla, const char* base = "nuevo") {
        return Escalar(c, QStringLiteral("select seq from %1.sqlite_sequence where name = '%2';")
                              .arg(QLatin1String(base), QString(tabla).replace(u'\'', QStringLiteral("''"))));
    };
    // The last key handed out: the highest one a lost range may hold, where
    // the file still tells it (else -1). The counter as the file held it, not
    // as raised for the rows kept apart: a key past a sound counter was never
    // this table's, and the keys up to it do not tell rows it lost.
    auto ultimaClave = [&](const QString& tabla) {
        if (!contadoresFiables || menores.contains(tabla))
            return -1LL;
        const long long leido = std::max(leidos.value(tabla, -1), contador(tabla, "main"));
        return leido < 0
                   ? -1LL
                   : std::max(leido,
                              Escalar(c, QStringLiteral("select max(rowid) from nuevo.%1;").arg(Citado(tabla)), 0));
    };
    for (qsizetype t = 0; t < tablas.size(); ++t) {
        const QString& nombre = tablas[t].nombre;
        if (!conContador.contains(nombre) || (contadoresFiables && !menores.contains(nombre)))
            continue;
        const long long valor = std::max(contador(nombre), 0LL);
        // No key of it anywhere in the file, no counter of it read, its tree
        // read whole and empty: it never gave a key that could be given
        // again, and a line saying its counter was rebuilt at 0 tells
        // nothing. One that lost rows is told.
        if (valor == 0 && paginas.claveMayor[size_t(t)] == 0 && !paginas.dañada[size_t(t)]
            && leidos.value(nombre, -1) < 0 && contador(nombre, "main") < 0)
            continue;
        inf.contadores.append({nombre, valor});
    }
    // The keys of the rows kept apart, by each table they may be of: a row
    // kept apart is not also told as lost.
    std::vector<std::vector<std::int64_t>> aparte(size_t(tablas.size()));
    for (const PaginasBD::Fila& f : apartadas)
        for (size_t i = 0; i + f.tambien < f.candidatas.size(); ++i)
            aparte[size_t(f.candidatas[i])].push_back(f.rowid);
    if (!paginas.legible) {
        // Only what the engine read: how much is missing cannot be told.
        for (const PaginasBD::Tabla& t : std::as_const(tablas))
            if (!NombresMotor::DelMotor(t.nombre))
                inf.perdidas.append({t.nombre, 0, true});
    } else {
        for (qsizetype t = 0; t < tablas.size(); ++t) {
            const QString& nombre = tablas[t].nombre;
            if (!paginas.dañada[size_t(t)] || NombresMotor::DelMotor(nombre)
                || arboles.sinDescripcion[size_t(t)])
                continue;
            Perdida p;
            p.tabla = nombre;
            p.filas = paginas.celdasIlegibles[size_t(t)];
            if (paginas.vivasConocidas[size_t(t)]) {
                // An index read whole lists every live row: those missing
                // are lost, but for those kept apart.
                std::vector<std::int64_t> vivas = paginas.vivas[size_t(t)];
                std::vector<std::int64_t>& fuera = aparte[size_t(t)];
                std::sort(fuera.begin(), fuera.end());
                std::erase_if(vivas, [&](std::int64_t k) { return std::binary_search(fuera.begin(), fuera.end(), k); });
                p.filas = FaltanClaves(c, nombre, std::move(vivas));
                if (p.filas > 0)
                    inf.perdidas.append(p);
                continue;
            }
            CuentaPerdidas(c, nombre, paginas.huecos[size_t(t)], ultimaClave(nombre), aparte[size_t(t)], p);
            if (p.filas > 0 || p.sinCuenta)
                inf.perdidas.append(p);
        }
        inf.paginasIlegibles = paginas.paginasIlegibles;
        inf.filasIlegibles = paginas.celdasSueltasIlegibles;
        inf.filasBorradas = paginas.filasBorradas;
        for (qsizetype t = 0; t < tablas.size(); ++t)
            if (const long long n = paginas.dudosas[size_t(t)] + dudosas[size_t(t)];
                n > 0 && !NombresMotor::DelMotor(tablas[t].nombre))
                inf.dudosas.append({tablas[t].nombre, n});
    }
    inf.perdidas += perdidasSinRowid;
    inf.dudosas += dudosasSinRowid;
    auto legible = [&](const QString& sql, bool estricto = false) { return Preparable(c.db, sql, estricto); };
    // Its description, made in the new file; empty where it names no kind.
    auto enNuevo = [](const Objeto& o) {
        QString sql = o.sql;
        const qsizetype p = sql.indexOf(o.tipo == QLatin1String("index") ? QStringLiteral("INDEX") : o.tipo.toUpper(),
                                        0, Qt::CaseInsensitive);
        if (p < 0)
            return QString();
        return sql.insert(p + o.tipo.size(), QStringLiteral(" nuevo."));
    };
    // Triggers keep their names apart from tables', views' and indexes': a
    // trigger may bear the name of a view made later or left out, and is
    // judged all the same.
    auto luego = [&](const QString& tipo, const QString& nombre) {
        return std::any_of(enSuArchivo.cbegin(), enSuArchivo.cend(), [&](const Objeto& v) {
            return (v.tipo == QLatin1String("trigger")) == (tipo == QLatin1String("trigger"))
                   && NombresMotor::Mismo(v.nombre, nombre);
        });
    };
    QList<Objeto> fuera;
    auto dejaFuera = [&](const Objeto& o) {
        inf.sinRehacer << o.nombre;
        fuera << o;
    };
    auto dejado = [&](const Objeto& o) {
        return std::any_of(fuera.cbegin(), fuera.cend(), [&](const Objeto& f) {
            return (f.tipo == QLatin1String("trigger")) == (o.tipo == QLatin1String("trigger"))
                   && NombresMotor::Mismo(f.nombre, o.nombre);
        });
    };
    for (const Objeto& o : objetos)
        if (o.tipo != QLatin1String("table") && !o.sql.isEmpty() && !o.dañada) {
            const QString sql = enNuevo(o);
            if (sql.isEmpty())
                continue;
            if (o.tipo == QLatin1String("trigger") && luego(QStringLiteral("view"), o.tabla)) {
                enSuArchivo << o;
                continue;
            }
            // An index that the recovered rows break is left out, told; a
            // write that fails is not.
            if (!escribe(sql) && !libro.Fallido()) {
                if (o.tipo != QLatin1String("index")
                    && QString::fromUtf8(sqlite3_errmsg(c.db)).contains(QLatin1String("cannot reference objects in database")))
                    enSuArchivo << o;
                else
                    dejaFuera(o);
            }
            if (libro.Fallido())
                return falla();
        }
    // The engine makes a view over a name that is not there, and fails where
    // it is read: a view over a table whose description was lost is left out,
    // told, with the triggers on it; one over a view the list holds after it
    // is judged once that is made, and one that may read a view made only
    // once the new file stands alone is judged there.
    QStringList sinLeer;
    for (const Objeto& o : objetos)
        if (o.tipo == QLatin1String("view") && !o.sql.isEmpty() && !o.dañada && !dejado(o)
            && !luego(o.tipo, o.nombre) && !legible(QStringLiteral("select * from nuevo.%1 limit 0;").arg(Citado(o.nombre))))
            sinLeer << o.nombre;
    const bool vistasLuego = std::any_of(enSuArchivo.cbegin(), enSuArchivo.cend(),
                                         [](const Objeto& v) { return v.tipo == QLatin1String("view"); });
    for (const QString& v : std::as_const(sinLeer))
        if (!escribe(QStringLiteral("drop view nuevo.%1;").arg(Citado(v))))
            return falla();
    for (const Objeto& o : objetos)
        if ((o.tipo == QLatin1String("view") && sinLeer.contains(o.nombre))
            || (o.tipo == QLatin1String("trigger") && NombresMotor::Contiene(sinLeer, o.tabla)
                && !dejado(o) && !luego(o.tipo, o.nombre))) {
            if (vistasLuego)
                enSuArchivo << o;
            else
                dejaFuera(o);
        }
    // A trigger is made whatever its steps name, and then fails every write
    // to its table where one names a table whose description was lost or a
    // view left out: the programs could write there no more. The statements
    // that fire a table's triggers are prepared, never run; where they are
    // not prepared soundly, each trigger of the table is tried alone (a
    // fault of one hides another's), and one that spoils them stays out,
    // told; but where its steps may read a view made only once the new file
    // stands alone, it is judged there.
    auto disparables = [&](const QString& tabla, bool estricto) { return Disparables(c.db, "nuevo", tabla, estricto); };
    QStringList conDisparadores;
    for (const Objeto& o : objetos)
        if (o.tipo == QLatin1String("trigger") && !o.sql.isEmpty() && !o.dañada && !dejado(o)
            && !luego(o.tipo, o.nombre) && !NombresMotor::Contiene(conDisparadores, o.tabla))
            conDisparadores << o.tabla;
    for (const QString& tabla : std::as_const(conDisparadores)) {
        if (disparables(tabla, true))
            continue;
        QList<const Objeto*> suyos;
        for (const Objeto& o : objetos)
            if (o.tipo == QLatin1String("trigger") && !o.sql.isEmpty() && !o.dañada && !dejado(o)
                && !luego(o.tipo, o.nombre) && NombresMotor::Mismo(o.tabla, tabla))
                suyos << &o;
        auto quita = [&](const Objeto* o) { return escribe(QStringLiteral("drop trigger nuevo.%1;").arg(Citado(o->nombre))); };
        for (const Objeto* o : std::as_const(suyos))
            if (!quita(o))
                return falla();
        QList<const Objeto*> sanos;
        for (const Objeto* o : std::as_const(suyos)) {
            if (!escribe(enNuevo(*o)))
                return falla();
            if (disparables(tabla, false))
                sanos << o;
            else if (vistasLuego)
                enSuArchivo << *o;
            else
                dejaFuera(*o);
            if (!quita(o))
                return falla();
        }
        for (const Objeto* o : std::as_const(sanos))
            if (!escribe(enNuevo(*o)))
                return falla();
    }
    if (!escribe(QStringLiteral("detach database nuevo;"))) {
        inf.motivo = libro.Fallido() ? libro.Motivo() : c.Error();
        return false;
    }
    return true;
}

// The copies earlier repairs left beside the database ("<name>.copia-<date>
// [-n]"), newest first. Each was made of a damaged file and may hold the only
// readable rows it had; whether a file of that name is one, the side a way
// out of an unfinished restore kept, or the teacher's own, cannot be told:
// none is ever removed here.
QStringList CopiasAnteriores(const QString& ruta)
{
    const QFileInfo fi(ruta);
    const QRegularExpression patron(QStringLiteral("^") + QRegularExpression::escape(fi.fileName())
                                    + QStringLiteral("\\.copia-(\\d{8}-\\d{6})(?:-(\\d+))?$"));
    struct Copia {
        QString ruta, fecha;
        int numero = 1;
    };
    QList<Copia> copias;
    const QDir carpeta(fi.absolutePath());
    for (const QString& n : carpeta.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = patron.match(n);
        if (m.hasMatch())
            copias.append({carpeta.filePath(n), m.captured(1), m.captured(2).isEmpty() ? 1 : m.captured(2).toInt()});
    }
    std::sort(copias.begin(), copias.end(), [](const Copia& a, const Copia& b) {
        return a.fecha != b.fecha ? a.fecha > b.fecha : a.numero > b.numero;
    });
    QStringList r;
    for (const Copia& c : std::as_const(copias))
        r << c.ruta;
    return r;
}
} // namespace

void BorraTemporalesAbandonados(const QString& ruta)
{
    QuitaDiarioSinUso(ruta);
    const QFileInfo bd(ruta);
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // A repair or compaction holds the engine's exclusive lock, a write lock
    // on the range where readers take their shared locks, for all its run.
    // A read lock there, held to the end, tells none does and lets none
    // start meanwhile (it finds the file in use), while readers go on.
    struct flock l {};
    l.l_type = F_RDLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0x40000002; // the engine's shared byte range
    l.l_len = 510;
    if (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
        ::close(fd);
        return;
    }
    const auto suelta = qScopeGuard([fd] { ::close(fd); });
    AcabaCopias(ruta);
    // With each, the rollback journal a compaction killed or stopped by a
    // full disk leaves beside it, also once the file itself has gone; and
    // the log (and its index) beside the working copy a repair of a file in
    // write-ahead mode reads from, a copy of the database's own log, with
    // that copy only.
    const QString patron = QStringLiteral(".~") + bd.fileName() + QStringLiteral(".??????");
    const QDir carpeta = bd.absoluteDir();
    for (const QString& nombre : carpeta.entryList({patron, patron + QStringLiteral("-journal")},
                                                   QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!nombre.endsWith(QLatin1String("-journal")))
            for (const char* resto : {"-wal", "-shm"})
                if (const QFileInfo i(carpeta.filePath(nombre + QLatin1String(resto))); i.isFile() && !i.isSymLink())
                    QFile::remove(i.filePath());
        QFile::remove(carpeta.filePath(nombre));
    }
}

EnPalabras DelMotorEnPalabras(const QString& tabla)
{
    if (NombresMotor::Mismo(tabla, u"sqlite_master") || NombresMotor::Mismo(tabla, u"sqlite_schema"))
        return {QStringLiteral("la lista de tablas de la base de datos")};
    if (NombresMotor::Mismo(tabla, u"sqlite_sequence"))
        return {QStringLiteral("los contadores de claves de las tablas"), true};
    if (NombresMotor::EmpiezaPor(tabla, u"sqlite_stat"))
        return {QStringLiteral("las estadísticas que el motor de la base de datos guarda para sus búsquedas"), true};
    return {QStringLiteral("una tabla propia del motor de la base de datos")};
}

// Rows kept apart, in the table of such rows (apartadas), told in one of
// two texts: una names the table they are of (de) and apartadas; varias
// first their count.
static QString GuardadasAparte(long long filas, const QString& de, const QString& apartadas, const QString& una,
                               const QString& varias)
{
    return filas == 1 ? una.arg(de, apartadas) : varias.arg(filas).arg(de, apartadas);
}

QStringList Registro(const Informe& inf)
{
    QStringList l;
    for (const Perdida& p : inf.perdidas)
        l << (p.sinCuenta ? QStringLiteral("Tabla %1: se perdieron filas, y no se puede saber cuántas.").arg(p.tabla)
              : p.filas == 1 ? QStringLiteral("Tabla %1: se perdió hasta 1 fila.").arg(p.tabla)
                             : QStringLiteral("Tabla %1: se perdieron hasta %2 filas.").arg(p.tabla).arg(p.filas));
    // Rows of a teacher's table whose description is lost are told as its.
    QMap<QString, long long> deSinDescripcion;
    for (const Apartadas& a : inf.apartadas)
        if (a.tablas.size() == 1 && inf.sinDescripcion.contains(a.tablas.front()))
            deSinDescripcion[a.tablas.front()] += a.filas;
    for (const Apartadas& a : inf.apartadas) {
        if (a.tablas.size() == 1 && inf.sinDescripcion.contains(a.tablas.front()))
            continue;
        // A table whose row of the list was lost has no name to give.
        QStringList nombres = a.tablas;
        const bool sinNombre = nombres.removeAll(kTablaSinDescripcion) > 0;
        QStringList delMotor;
        for (const QString& n : std::as_const(nombres))
            if (const QString d = DelMotorEnPalabras(n).frase; NombresMotor::DelMotor(n) && !delMotor.contains(d))
                delMotor << d;
        nombres.removeIf([](const QString& n) { return NombresMotor::DelMotor(n); });
        QString tablas = nombres.value(0);
        if (nombres.size() > 1)
            tablas = nombres.mid(0, nombres.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" o ")
                     + nombres.last();
        if (!nombres.isEmpty())
            tablas = (nombres.size() > 1 ? QStringLiteral("las tablas ") : QStringLiteral("la tabla ")) + tablas;
        for (const QString& d : std::as_const(delMotor))
            tablas += (tablas.isEmpty() ? QString() : QStringLiteral(" o ")) + d;
        if (sinNombre)
            tablas += (tablas.isEmpty() ? QString() : QStringLiteral(" o ")) + QStringLiteral("una tabla que falta en "
                                                                                            "la lista de tablas");
        l << GuardadasAparte(
            a.filas, tablas, inf.tablaApartadas,
            QStringLiteral("1 fila hallada en páginas sueltas, que podría ser de %1, no se pudo asignar "
                           "con certeza: se guardó aparte, en la tabla «%2» de la base de datos "
                           "reparada."),
            QStringLiteral("%1 filas halladas en páginas sueltas, que podrían ser de %2, no se pudieron "
                           "asignar con certeza: se guardaron aparte, en la tabla «%3» de la base de "
                           "datos reparada."));
    }
    for (const Dudosas& d : inf.fueraDeOrden)
        l << GuardadasAparte(
            d.filas, d.tabla, inf.tablaApartadas,
            QStringLiteral("1 fila hallada fuera del orden de la clave de la tabla %1, que puede haber "
                           "cambiado, se guardó aparte, en la tabla «%2» de la base de datos reparada."),
            QStringLiteral("%1 filas halladas fuera del orden de la clave de la tabla %2, que puede "
                           "haber cambiado, se guardaron aparte, en la tabla «%3» de la base de datos "
                           "reparada."));
    for (const Dudosas& d : inf.sinComprobar)
        l << GuardadasAparte(
            d.filas, d.tabla, inf.tablaApartadas,
            QStringLiteral("1 fila hallada en una página dañada de la tabla %1, que no se pudo "
                           "comprobar, se guardó aparte, en la tabla «%2» de la base de datos reparada."),
            QStringLiteral("%1 filas halladas en páginas dañadas de la tabla %2, que no se pudieron "
                           "comprobar, se guardaron aparte, en la tabla «%3» de la base de datos "
                           "reparada."));
    for (const QString& n : inf.rehechas)
        l << QStringLiteral("«%1» faltaba en la lista de tablas de la base de datos o su descripción estaba dañada: "
                            "se hizo de nuevo como la hacen los programas.").arg(n);
    for (const QString& n : inf.sinDescripcion) {
        const long long filas = deSinDescripcion.value(n);
        l << (filas == 0 ? QStringLiteral("La descripción de la tabla «%1» está dañada y no se puede rehacer; no se "
                                          "halló ninguna fila suya.")
                               .arg(n)
                         : GuardadasAparte(filas, n, inf.tablaApartadas,
                                           QStringLiteral("1 fila hallada de la tabla «%1», cuya descripción está "
                                                          "dañada y no se puede rehacer, se guardó aparte, en la tabla "
                                                          "«%2» de la base de datos reparada."),
                                           QStringLiteral("%1 filas halladas de la tabla «%2», cuya descripción está "
                                                          "dañada y no se puede rehacer, se guardaron aparte, en la "
                                                          "tabla «%3» de la base de datos reparada.")));
    }
    for (const QString& n : inf.textosRehechos)
        l << QStringLiteral("El índice de texto «%1» no correspondía a sus filas recuperadas: se hizo de nuevo.").arg(n);
    for (const QString& n : inf.textosPorRehacer)
        l << QStringLiteral("El índice de texto «%1» no corresponde a sus filas recuperadas y no se pudo hacer de "
                            "nuevo: hay que volver a crearlo.").arg(n);
    for (const QString& n : inf.sinRehacer)
        l << QStringLiteral("«%1» no se pudo hacer de nuevo en la base de datos reparada: su descripción está dañada "
                            "o no vale para las filas recuperadas.").arg(n);
    // On a sound file nothing was recovered: what was found, left as it is.
    const bool sana = inf.resultado == Resultado::Correcto;
    for (const Dudosas& d : inf.dudosas)
        l << (sana ? (d.filas == 1 ? QStringLiteral("Tabla %1: 1 fila guarda un texto que no es válido; no se ha "
                                                    "cambiado. Revísela.")
                                         .arg(d.tabla)
                                   : QStringLiteral("Tabla %1: %2 filas guardan textos que no son válidos; no se han "
                                                    "cambiado. Revíselas.")
                                         .arg(d.tabla)
                                         .arg(d.filas))
              : d.filas == 1 ? QStringLiteral("Tabla %1: 1 fila se recuperó de una página dañada; puede que alguno de "
                                              "sus datos haya cambiado. Revísela.")
                                   .arg(d.tabla)
                             : QStringLiteral("Tabla %1: %2 filas se recuperaron de páginas dañadas; puede que alguno "
                                              "de sus datos haya cambiado. Revíselas.")
                                   .arg(d.tabla)
                                   .arg(d.filas));
    for (const Contador& c : inf.contadores)
        l << QStringLiteral("Tabla %1: su contador de claves estaba dañado; se ha rehecho en %2, la clave más alta "
                            "hallada en el archivo. Puede que antes se dieran claves más altas.")
                 .arg(c.tabla)
                 .arg(c.valor);
    if (inf.filasBorradas > 0)
        l << (inf.filasBorradas == 1
                  ? QStringLiteral("1 fila borrada antes de la reparación, hallada en páginas sueltas, no se restauró.")
                  : QStringLiteral("%1 filas borradas antes de la reparación, halladas en páginas sueltas, no se "
                                   "restauraron.").arg(inf.filasBorradas));
    if (inf.filasIlegibles > 0)
        l << (inf.filasIlegibles == 1
                  ? QStringLiteral("No se pudo leer 1 fila de una página suelta dañada.")
                  : QStringLiteral("No se pudieron leer hasta %1 filas de páginas sueltas dañadas.")
                        .arg(inf.filasIlegibles));
    if (inf.paginasIlegibles > 0)
        l << (inf.paginasIlegibles == 1
                  ? QStringLiteral("1 página de la base de datos no se pudo leer: puede que contuviera más filas.")
                  : QStringLiteral("%1 páginas de la base de datos no se pudieron leer: puede que contuvieran más "
                                   "filas.").arg(inf.paginasIlegibles));
    if (!inf.copia.isEmpty())
        l << QStringLiteral("La base de datos tal como estaba antes de la reparación se guardó en «%1».")
                 .arg(QDir::toNativeSeparators(inf.copia));
    // A name of that form may also be the side a way out of an unfinished
    // restore kept, or the teacher's own: said as no more than a copy.
    for (const QString& c : inf.copiasAnteriores)
        l << QStringLiteral("Se conserva una copia anterior de la base de datos en «%1».")
                 .arg(QDir::toNativeSeparators(c));
    if (!inf.copia.isEmpty() || !inf.copiasAnteriores.isEmpty())
        l << QStringLiteral("Las copias de la base de datos no se borran solas: bórrelas cuando ya no las necesite.");
    return l;
}

QString CompruebaIntegridad(const QString& ruta, QString* motivo)
{
    Conexion c;
    if (!c.Abre(ruta, SQLITE_OPEN_READONLY)) {
        if (motivo)
            *motivo = c.Error();
        return QString::fromUtf8(sqlite3_errmsg(c.db));
    }
    const QString r = Integridad(c, motivo);
    if (r != QLatin1String("ok") || !Cortada(c))
        return r;
    if (motivo)
        *motivo = kCortada;
    return kCortada;
}

QString Corte(const QString& ruta)
{
    Conexion c;
    return c.Abre(ruta, SQLITE_OPEN_READONLY) && Cortada(c) ? kCortada : QString();
}

QList<Dudosas> TextosNoValidos(const QString& ruta)
{
    QList<Dudosas> r;
    Conexion c;
    QStringList codificacion;
    QList<Objeto> objetos;
    // Texts of another encoding are another program's, not the programs'.
    if (!c.Abre(ruta, SQLITE_OPEN_READONLY) || !Columna(c.db, QStringLiteral("pragma encoding;"), codificacion)
        || codificacion.value(0) != QLatin1String("UTF-8") || c.Ejecuta("begin;") != SQLITE_OK || !Esquema(c, objetos))
        return r;
    std::vector<PaginasBD::Valor> valor(1);
    valor[0].tipo = PaginasBD::Valor::Texto;
    for (const Objeto& o : std::as_const(objetos)) {
        if (o.tipo != QLatin1String("table") || Virtual(o) || NombresMotor::DelMotor(o.nombre))
            continue;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(c.db,
                               QStringLiteral("select * from main.%1;").arg(Citado(o.nombre)).toUtf8().constData(), -1,
                               &st, nullptr)
            != SQLITE_OK)
            continue;
        long long n = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0, m = sqlite3_column_count(st); i < m; ++i) {
                if (sqlite3_column_type(st, i) != SQLITE_TEXT)
                    continue;
                // The bytes as stored: a text is read as one, unchanged.
                const auto* d = static_cast<const char*>(sqlite3_column_blob(st, i));
                valor[0].bytes = QByteArray::fromRawData(d, sqlite3_column_bytes(st, i));
                if (!PaginasBD::TextosSanos(valor)) {
                    ++n;
                    break;
                }
            }
        sqlite3_finalize(st);
        if (n > 0)
            r.append({o.nombre, n});
    }
    return r;
}

std::function<void()>& TrasLeerElEsquema()
{
    static std::function<void()> f;
    return f;
}

// The file at a path by its device, inode and length; none where it is
// not there.
static std::optional<std::tuple<dev_t, ino_t, qint64>> SelloDe(const QString& ruta)
{
    struct stat st { };
    if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
        return std::nullopt;
    return std::tuple{st.st_dev, st.st_ino, qint64(st.st_size)};
}

QStringList TablasDañadas(const QString& ruta, const QString& integridad, QString* aviso)
{
    Conexion c;
    QList<Objeto> objetos;
    if (!c.Abre(ruta, SQLITE_OPEN_READONLY))
        return {};
    // A program that takes no notice of locks may cut the file while it is
    // read, or put another in its place: what is said of it then is said of
    // a file no longer there as it was.
    const auto sello = SelloDe(ruta);
    const unsigned long cortes = MapaVigilado::Cortes();
    const auto vigila = qScopeGuard([&] {
        if (!aviso)
            return;
        const auto ahora = SelloDe(ruta);
        if (ahora && sello && (std::get<0>(*ahora) != std::get<0>(*sello) || std::get<1>(*ahora) != std::get<1>(*sello)))
            *aviso = QStringLiteral("Otro programa cambió la base de datos mientras se comprobaba: puso otro archivo en "
                                    "su lugar. Vuelva a comprobarla cuando ningún otro programa la tenga abierta.");
        else if ((ahora && sello && std::get<2>(*ahora) < std::get<2>(*sello)) || MapaVigilado::Cortes() != cortes)
            *aviso = QStringLiteral("Otro programa cambió la base de datos mientras se comprobaba: la acortó. Vuelva "
                                    "a comprobarla cuando ningún otro programa la tenga abierta.");
    });
    // The schema of a file cut short is read all the same.
    c.Ejecuta("pragma writable_schema=1;");
    // Every read in one read transaction, held to the last: another
    // program's write in between would have the schema of one version
    // walked over the pages of another. It ends when the connection closes.
    if (c.Ejecuta("begin;") != SQLITE_OK || !Esquema(c, objetos))
        return {};
    const Arboles arboles = DescribeArboles(c, objetos);
    if (TrasLeerElEsquema())
        TrasLeerElEsquema()();
    const QList<PaginasBD::Tabla>& tablas = arboles.tablas;
    ArchivoRetenido archivo(c.db);
    const PaginasBD::Informe paginas =
        PaginasBD::Lee(archivo.Todo(), tablas, arboles.indices, [](int, const PaginasBD::Fila&) {}, 0,
                       [&] { archivo.Alivia(); });
    QStringList r;
    for (qsizetype t = 0; t < tablas.size(); ++t)
        if (paginas.legible && paginas.dañada[size_t(t)])
            r << tablas[t].nombre;
    // A table without row numbers, which the page reader does not walk,
    // where the engine cannot read it whole.
    for (const Objeto& o : std::as_const(objetos))
        if (o.sinRowid && !r.contains(o.nombre)
            && Escalar(c, QStringLiteral("select count(*) from main.%1;").arg(Citado(o.nombre))) < 0)
            r << o.nombre;
    // An index the engine finds wrong names its table.
    static const QRegularExpression indice(QStringLiteral("index (\\S+)"));
    for (auto m = indice.globalMatch(integridad); m.hasNext();) {
        const QString nombre = m.next().captured(1);
        for (const Objeto& o : std::as_const(objetos))
            if (o.tipo == QLatin1String("index") && o.nombre == nombre && !r.contains(o.tabla))
                r << o.tabla;
    }
    // The tables the engine keeps a full-text table in are told as that
    // table, the teacher's: the engine makes their names.
    QStringList sombras;
    Columna(c.db, QStringLiteral("select name from pragma_table_list where schema = 'main' and type = 'shadow';"),
            sombras);
    QStringList dichas;
    for (const QString& t : std::as_const(r)) {
        QString de = t;
        qsizetype largo = 0; // of the longest name it begins with
        if (NombresMotor::Contiene(sombras, t))
            for (const Objeto& o : std::as_const(objetos))
                if (Virtual(o) && o.nombre.size() > largo && NombresMotor::EmpiezaPor(t, QString(o.nombre + u'_')))
                    de = o.nombre, largo = o.nombre.size();
        if (!dichas.contains(de))
            dichas << de;
    }
    return dichas;
}

namespace {
// Where the bytes written into a file end: past it lies only a tail of
// zeros that takes no room. -1 when the system cannot tell.
qint64 FinDeLosDatos(const QString& ruta)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    off_t fin = 0;
    for (off_t d; (d = ::lseek(fd, fin, SEEK_DATA)) >= 0;) {
        const off_t h = ::lseek(fd, d, SEEK_HOLE);
        if (h <= d) {
            fin = -1;
            break;
        }
        fin = h;
    }
    // Past the last data: the only way the loop ends well.
    const bool sabe = fin >= 0 && errno == ENXIO;
    ::close(fd);
    return sabe ? qint64(fin) : -1;
}

// The page a file cut short ends in, where its log is folded into a copy:
// the fold makes up the rest of it with zeros, and the rows on it come out
// whole to the engine and the reader alike, their last bytes changed. So
// too the first page the file lacks whole (see PrimeraQueFalta). None where
// the log writes every page the file lacks whole.
std::uint32_t PaginaCortada(const QString& ruta)
{
    const DiarioWal::Diario d = DiarioWal::Lee(ruta + QStringLiteral("-wal"));
    const qint64 tamaño = QFileInfo(ruta).size();
    if (!d.legible)
        return 0;
    return PrimeraQueFalta(tamaño, d.pagina, d.tamaño, &d);
}

// A work folder of the user's, held while the object lives: one a killed
// repair left is told from a running one's, and removed at the next start.
struct CarpetaAparte {
    QString ruta;
    int bloqueo = -1;
    ~CarpetaAparte()
    {
        if (!ruta.isEmpty())
            BorraCarpetaPrivada(ruta, bloqueo);
    }
};

// A private copy of the held database with its log folded in, read by the
// page reader (which reads a file, not its log) where the database itself is
// left as it is. Made in the database's folder, or, where nothing may be
// made there, in a work folder of the user's; removed with the object.
struct CopiaDeTrabajo {
    QString ruta;
    bool cabeceraFalsa = false; // its header was read with the programs' fields
    std::unique_ptr<CarpetaAparte> aparte;
    Conexion conexion;
    ~CopiaDeTrabajo()
    {
        if (conexion.db) {
            sqlite3_close_v2(conexion.db);
            conexion.db = nullptr;
        }
        if (!ruta.isEmpty())
            for (const char* resto : {"", "-wal", "-journal", "-shm"})
                QFile::remove(ruta + QLatin1String(resto));
    }
    // False, with motivo, when it cannot be made or the log not folded in.
    bool Haz(const Conexion& retenida, QString& motivo, bool enOtraCarpeta, int codificacion)
    {
        const QString& bd = retenida.ruta;
        QString base = bd;
        if (enOtraCarpeta) {
            aparte = std::make_unique<CarpetaAparte>();
            try {
                aparte->ruta = CreaCarpetaPrivada({}, &aparte->bloqueo);
            } catch (const ErrorEjecucion&) {
                motivo = QStringLiteral("No se puede escribir en la carpeta de la base de datos.");
                return false;
            }
            base = QDir(aparte->ruta).filePath(QFileInfo(bd).fileName());
        }
        ruta = CopiaTemporal(base, retenida, &motivo);
        if (ruta.isEmpty())
            return false;
        const QString diario = ruta + QStringLiteral("-wal");
        const int fd = ::open(QFile::encodeName(diario).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            motivo = MotivoEscritura(diario, errno);
            return false;
        }
        ::close(fd);
        if (!EscribeCopia(bd + QStringLiteral("-wal"), diario, motivo))
            return false;
        // A header whose fields the programs always write the same way says
        // otherwise (in the file or its log): the copy is read with theirs,
        // which the engine refuses to fold a log into otherwise.
        errno = 0;
        if (!CabeceraBD::CorrigeCopia(ruta, codificacion, cabeceraFalsa)) {
            motivo = QStringLiteral("No se pudo hacer una copia de la base de datos en su carpeta. ")
                     + MotivoEscritura(ruta, errno ? errno : EIO);
            return false;
        }
        // The room taken first also brings a file cut short up to the size
        // its log gives it, the pages it lacks zeros that read as lost: the
        // engine refuses to fold a log into a file much shorter than that.
        if (AbreExclusiva(conexion, ruta, motivo, true) != Resultado::Correcto || !SitioParaElDiario(conexion, motivo)
            || !DejaElDiario(conexion, motivo))
            return false;
        // Past the last page the fold wrote, that size is only the log's
        // word: cut off again, the copy is read as a file cut short is, not
        // as a run of empty pages as long as the log claims.
        const long long pagina = Escalar(conexion, QStringLiteral("pragma page_size;"), 0);
        sqlite3_close_v2(conexion.db);
        conexion.db = nullptr;
        const qint64 fin = FinDeLosDatos(ruta);
        if (pagina > 0 && fin >= 0) {
            // Nor short of where the fold could reach by itself.
            const qint64 corte = std::max(HastaDondeEscribeElDiario(bd, QFileInfo(bd).size(), pagina),
                                          (fin + pagina - 1) / pagina * pagina);
            if (corte < QFileInfo(ruta).size() && ::truncate(QFile::encodeName(ruta).constData(), corte) != 0) {
                motivo = MotivoEscritura(ruta, errno);
                return false;
            }
        }
        return AbreExclusiva(conexion, ruta, motivo, true) == Resultado::Correcto;
    }
};
} // namespace

// Bytes changed inside a text leave every page sound to the engine: the
// rows on a page with a text no program writes are told, the file left as
// it is (its log too: the pages are read from a copy with the log folded
// in). False, with motivo, when they cannot be read.
static bool DudosasDeUnArchivoSano(Conexion& c, const QString& ruta, Informe& inf, int codificacion)
{
    QList<Objeto> objetos;
    if (!Esquema(c, objetos))
        return true;
    const Arboles arboles = DescribeArboles(c, objetos);
    QString leida = ruta;
    CopiaDeTrabajo trabajo;
    if (ConMarcos(ruta + QStringLiteral("-wal"))) {
        QString motivo;
        if (!trabajo.Haz(c, motivo, false, codificacion)) {
            // A folder nothing may be made in: a private one of the system's.
            CopiaDeTrabajo otra;
            QString otroMotivo;
            if (!QFileInfo(CarpetaPadre(ruta)).isWritable() && otra.Haz(c, otroMotivo, true, codificacion)) {
                std::swap(trabajo.ruta, otra.ruta);
                std::swap(trabajo.aparte, otra.aparte);
                std::swap(trabajo.conexion.db, otra.conexion.db);
            } else {
                inf.motivo = motivo;
                return false;
            }
        }
        leida = trabajo.ruta;
    }
    // The reader tells the rows of a page that shows such a text; told here
    // are the rows that hold one, the others of the page being sound.
    std::vector<long long> propias(size_t(arboles.tablas.size()), 0);
    ArchivoRetenido archivo(leida == ruta ? c.db : trabajo.conexion.db);
    const PaginasBD::Informe paginas = PaginasBD::Lee(archivo.Todo(), arboles.tablas, arboles.indices,
                                                      [&](int t, const PaginasBD::Fila& f) {
                                                          if (t >= 0 && !PaginasBD::TextosSanos(f.valores))
                                                              ++propias[size_t(t)];
                                                      },
                                                      0, [&] { archivo.Alivia(); });
    for (qsizetype t = 0; paginas.legible && t < arboles.tablas.size(); ++t)
        if (const long long n = std::min<long long>(paginas.dudosas[size_t(t)], propias[size_t(t)]);
            n > 0 && !NombresMotor::DelMotor(arboles.tablas[t].nombre))
            inf.dudosas.append({arboles.tablas[t].nombre, n});
    // A table without row numbers holds whole rows on its interior pages
    // too, which the reader does not walk: the engine reads them.
    for (const Objeto& o : std::as_const(objetos)) {
        if (!o.sinRowid || NombresMotor::DelMotor(o.nombre))
            continue;
        sqlite3_stmt* st = nullptr;
        long long n = 0;
        if (sqlite3_prepare_v2(c.db, QStringLiteral("select * from main.%1;").arg(Citado(o.nombre)).toUtf8().constData(),
                               -1, &st, nullptr)
            == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<PaginasBD::Valor> valores;
                for (int i = 0, m = sqlite3_column_count(st); i < m; ++i)
                    valores.push_back(ValorDe(st, i));
                n += !PaginasBD::TextosSanos(valores);
            }
        sqlite3_finalize(st);
        if (n > 0)
            inf.dudosas.append({o.nombre, n});
    }
    return true;
}

// The first 100 bytes of the file a connection holds, read through the
// engine's own handle; empty when they cannot be.
static QByteArray Cabecera(Conexion& c)
{
    QByteArray r(100, '\0');
    return ArchivoRetenido(c.db).Lee(0, r.data(), r.size()) == r.size() ? r : QByteArray();
}

// The text encoding the file's texts are in: the programs' own (1, UTF-8)
// unless its header says UTF-16 (2, 3) and most descriptions the engine
// reads under that are descriptions: another program's file, whose texts a
// header set to UTF-8 would turn all into others. One changed bit in a file
// of the programs' leaves its descriptions unreadable under UTF-16.
static int CodificacionDeLosTextos(Conexion& c)
{
    const QByteArray cabecera = Cabecera(c);
    const int dicha = cabecera.size() == 100 ? int(qFromBigEndian<quint32>(cabecera.constData() + 56)) : 1;
    if (dicha != 2 && dicha != 3)
        return 1;
    long long si = 0, no = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, "select sql from sqlite_master where sql is not null;", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            ++(TextoColumna(st, 0).startsWith(QLatin1String("CREATE "), Qt::CaseInsensitive) ? si : no);
    sqlite3_finalize(st);
    return si > no ? dicha : 1;
}

// The held file and its log as they stand, told without a descriptor of
// the file of this program's own: what changes when a program that takes no
// notice of the engine's locks writes into the file or puts another file in
// its place, which the swap would otherwise drop.
static QByteArray EstadoDe(Conexion& c)
{
    auto sello = [](const QString& ruta) {
        struct stat st { };
        if (::stat(QFile::encodeName(ruta).constData(), &st) != 0)
            return QByteArray("-");
        return QByteArray::number(qulonglong(st.st_dev)) + ' ' + QByteArray::number(qulonglong(st.st_ino)) + ' '
               + QByteArray::number(qlonglong(st.st_size)) + ' ' + QByteArray::number(qlonglong(st.st_mtim.tv_sec))
               + '.' + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ' '
               + QByteArray::number(qlonglong(st.st_ctim.tv_sec)) + '.'
               + QByteArray::number(qlonglong(st.st_ctim.tv_nsec)) + ' ';
    };
    // The header counts each change the engine commits to the file itself;
    // the log's, each time it starts over.
    const QString diario = c.ruta + QStringLiteral("-wal");
    QFile log(diario);
    return sello(c.ruta) + Cabecera(c) + sello(diario) + (log.open(QIODevice::ReadOnly) ? log.read(32) : QByteArray());
}

// Why what was read of the held file cannot be trusted, if it cannot: a
// program that takes no notice of locks changed it since its state was
// taken (estado), or a page of its mapping could not be read after the
// count of such pages was taken (cortes). Empty when neither.
static QString Cambiada(Conexion& c, const QByteArray& estado, unsigned long cortes)
{
    if (EstadoDe(c) != estado)
        return QStringLiteral("Otro programa cambió la base de datos mientras se reparaba: no se ha sustituido por la "
                              "reparada. Vuelva a repararla cuando ningún otro programa la tenga abierta.");
    if (MapaVigilado::Cortes() != cortes)
        return QStringLiteral("Error de lectura o escritura en %1: %2.")
            .arg(QDir::toNativeSeparators(c.ruta), MotivoSistema(EIO));
    return {};
}

// The new file opened to be written as Recupera writes it: unsynced, since
// it is flushed once whole before it takes the database's name, and the
// engine keeps no reason for a flush of its own that fails. False, the
// ledger holding why, when it cannot be.
static bool AbreNueva(Conexion& c, const QString& archivo, LibroFilas& libro)
{
    if (!c.Abre(archivo, SQLITE_OPEN_READWRITE)) {
        libro.Escritura(c.db, SQLITE_CANTOPEN, archivo);
        return false;
    }
    return libro.Escritura(c.db, c.Ejecuta("pragma synchronous=off;"), archivo) == LibroFilas::Paso::Hecho;
}

// The views and triggers Recupera could not make beside the file, made in
// it now alone: the views first, then each one that cannot be read is left
// out, told, until all left read (one may read another); then each trigger,
// one that spoils the writes to its table (see Disparables) left out, told.
// False when a write failed.
static bool HazEnSuArchivo(const QString& archivo, const QList<Objeto>& objetos, Informe& inf, LibroFilas& libro)
{
    if (objetos.isEmpty())
        return true;
    Conexion c;
    if (!AbreNueva(c, archivo, libro))
        return false;
    using Paso = LibroFilas::Paso;
    auto quita = [&](const Objeto& o) {
        inf.sinRehacer << o.nombre;
        const QString orden = QStringLiteral("drop %1 %2;").arg(o.tipo == QLatin1String("view") ? "view" : "trigger",
                                                               Citado(o.nombre));
        return libro.Escritura(c.db, c.Ejecuta(orden), archivo) == Paso::Hecho;
    };
    QList<const Objeto*> vistas;
    for (const Objeto& o : objetos)
        if (o.tipo == QLatin1String("view")) {
            const Paso p = libro.Escritura(c.db, c.Ejecuta(o.sql), archivo);
            if (p == Paso::Fallo)
                return false;
            if (p == Paso::Hecho)
                vistas << &o;
            else
                inf.sinRehacer << o.nombre;
        }
    for (bool otra = true; otra;) {
        otra = false;
        for (qsizetype i = 0; i < vistas.size(); ++i)
            if (!Preparable(c.db, QStringLiteral("select * from %1 limit 0;").arg(Citado(vistas[i]->nombre)), false)) {
                if (!quita(*vistas.takeAt(i--)))
                    return false;
                otra = true;
            }
    }
    for (const Objeto& o : objetos)
        if (o.tipo == QLatin1String("trigger")) {
            const Paso p = libro.Escritura(c.db, c.Ejecuta(o.sql), archivo);
            if (p == Paso::Fallo)
                return false;
            if (p != Paso::Hecho)
                inf.sinRehacer << o.nombre;
            else if (!Disparables(c.db, "main", o.tabla, false) && !quita(o))
                return false;
        }
    return true;
}

// The tables the engine would make for a virtual table of that description
// ("CREATE VIRTUAL TABLE", as the list of tables keeps it), made in a
// database in memory; none where it cannot be made (a module this engine
// lacks).
static QStringList TablasQueHaria(const QString& sql)
{
    QStringList r;
    sqlite3* db = nullptr;
    if (!sql.startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive)
        || sqlite3_open(":memory:", &db) != SQLITE_OK) {
        sqlite3_close(db);
        return r;
    }
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* resto = nullptr;
    // One statement alone, which its first words make the creation of a
    // virtual table and nothing else.
    if (sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &st, &resto) == SQLITE_OK && st
        && QByteArray(resto).trimmed().isEmpty() && sqlite3_step(st) == SQLITE_DONE)
        Columna(db, QStringLiteral("select name from pragma_table_list where schema = 'main' and type = 'shadow';"), r);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

// The tables the engine keeps a text index or a spatial one in (sombras, as
// it tells them) named in the report by the virtual table, as the check
// names them: the teacher made the one, the engine the others. Only a text
// index's content table holds the teacher's rows: what the others lost or
// read from damaged pages is its index's, which the lines of the index made
// again (or to be) tell, and is not told as rows of it. A spatial index
// keeps its rows in the nodes of its tree, many to a row of its tables:
// what they lost is told with no count. One of those tables whose own
// description was damaged is named so too, where the virtual table's is
// whole and the engine makes a table of that name for it, and none other
// does. virtuales: every virtual table and its description; deTexto: the
// text indexes; espaciales: the spatial ones.
static void NombraPorSuTablaVirtual(Informe& inf, const QList<std::pair<QString, QString>>& virtuales,
                                    const QStringList& deTexto, const QStringList& espaciales,
                                    const QStringList& sombras)
{
    QMap<QString, QString> sinDescripcion;
    for (const QString& t : std::as_const(inf.sinDescripcion)) {
        QStringList de;
        for (const auto& [v, sql] : virtuales)
            if (NombresMotor::EmpiezaPor(t, QString(v + u'_')) && NombresMotor::Contiene(TablasQueHaria(sql), t))
                de << v;
        if (de.size() == 1)
            sinDescripcion.insert(t, de.front());
    }
    // The virtual table a table is kept for, by the longest name it begins
    // with; empty for any other.
    auto suya = [&](const QString& t) {
        QString de;
        if (NombresMotor::Contiene(sombras, t))
            for (const auto& [v, sql] : virtuales)
                if (v.size() > de.size() && NombresMotor::EmpiezaPor(t, QString(v + u'_')))
                    de = v;
        if (NombresMotor::Contiene(deTexto, de) || NombresMotor::Contiene(espaciales, de))
            return de;
        return sinDescripcion.value(t);
    };
    auto delIndice = [&](const QString& t, const QString& de) {
        return NombresMotor::Contiene(deTexto, de) && !NombresMotor::Mismo(t, QString(de + QStringLiteral("_content")))
               && (NombresMotor::Contiene(inf.textosRehechos, de) || NombresMotor::Contiene(inf.textosPorRehacer, de));
    };
    // Each told once under its virtual table: the counts added.
    auto nombra = [&](auto& lista, bool sinIndice) {
        std::remove_reference_t<decltype(lista)> r;
        for (auto x : lista) {
            const QString de = suya(x.tabla);
            if (de.isEmpty()) {
                r << x;
                continue;
            }
            if (sinIndice && delIndice(x.tabla, de))
                continue;
            x.tabla = de;
            if constexpr (std::is_same_v<decltype(x), Perdida>)
                x.sinCuenta = x.sinCuenta || NombresMotor::Contiene(espaciales, de);
            const auto igual = std::find_if(r.begin(), r.end(), [&](const auto& y) { return y.tabla == de; });
            if (igual == r.end()) {
                r << x;
                continue;
            }
            igual->filas += x.filas;
            if constexpr (std::is_same_v<decltype(x), Perdida>)
                igual->sinCuenta = igual->sinCuenta || x.sinCuenta;
        }
        lista = r;
    };
    nombra(inf.perdidas, true);
    nombra(inf.dudosas, true);
    // Kept apart, in the table of rows kept apart: told, whichever table.
    nombra(inf.fueraDeOrden, false);
    nombra(inf.sinComprobar, false);
    for (Apartadas& a : inf.apartadas) {
        QStringList tablas;
        for (const QString& t : std::as_const(a.tablas))
            if (const QString de = suya(t); !tablas.contains(de.isEmpty() ? t : de))
                tablas << (de.isEmpty() ? t : de);
        a.tablas = tablas;
    }
    QStringList tablas;
    for (const QString& t : std::as_const(inf.sinDescripcion))
        if (const QString de = sinDescripcion.value(t, t); !tablas.contains(de))
            tablas << de;
    inf.sinDescripcion = tablas;
}

// A text index (a virtual table of the engine's full-text modules) keeps
// its rows and its index of them in tables of its own, copied as any
// other: a lost page of one leaves the index listing rows that are gone, or
// missing rows that are there. In the new file each that its own check
// finds wrong is made again from its rows, and told; one that cannot be (it
// keeps no rows of its own) is told to be made again. The rows of its
// index's tables that this adds or takes go to the ledger. False when a
// write failed: the ledger keeps why.
static bool RehaceIndicesDeTexto(const QString& archivo, Informe& inf, LibroFilas& libro)
{
    Conexion c;
    if (!AbreNueva(c, archivo, libro))
        return false;
    static const QRegularExpression modulo(QStringLiteral("^\\s*CREATE\\s+VIRTUAL\\s+TABLE\\b.*\\bUSING\\s+fts[345]\\b"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression espacial(
        QStringLiteral("^\\s*CREATE\\s+VIRTUAL\\s+TABLE\\b.*\\bUSING\\s+rtree(_i32)?\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QStringList tablas, sombras, espaciales;
    QList<std::pair<QString, QString>> virtuales;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(c.db, "select name, sql from sqlite_master where type = 'table' and rootpage = 0;", -1, &st,
                           nullptr)
        == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            virtuales.append({TextoColumna(st, 0), TextoColumna(st, 1)});
            if (modulo.match(TextoColumna(st, 1)).hasMatch())
                tablas << TextoColumna(st, 0);
            if (espacial.match(TextoColumna(st, 1)).hasMatch())
                espaciales << TextoColumna(st, 0);
        }
    sqlite3_finalize(st);
    Columna(c.db, QStringLiteral("select name from pragma_table_list where schema = 'main' and type = 'shadow';"),
            sombras);
    for (const QString& t : std::as_const(tablas)) {
        const QString orden = QStringLiteral("insert into %1 (%1) values ('%2');").arg(Citado(t));
        if (c.Ejecuta(orden.arg(QStringLiteral("integrity-check"))) == SQLITE_OK)
            continue;
        QMap<QString, long long> antes;
        for (const QString& s : std::as_const(sombras))
            if (NombresMotor::EmpiezaPor(s, QString(t + u'_')))
                antes.insert(s, Escalar(c, QStringLiteral("select count(*) from %1;").arg(Citado(s)), 0));
        const LibroFilas::Paso p = libro.Escritura(c.db, c.Ejecuta(orden.arg(QStringLiteral("rebuild"))), archivo);
        if (p == LibroFilas::Paso::Fallo)
            return false;
        if (p != LibroFilas::Paso::Hecho || c.Ejecuta(orden.arg(QStringLiteral("integrity-check"))) != SQLITE_OK) {
            inf.textosPorRehacer << t;
            continue;
        }
        inf.textosRehechos << t;
        for (auto i = antes.cbegin(); i != antes.cend(); ++i) {
            const long long cambio = Escalar(c, QStringLiteral("select count(*) from %1;").arg(Citado(i.key())), 0)
                                     - i.value();
            libro.Puestas(i.key(), cambio);
            if (cambio > 0)
                libro.Leidas(i.key(), cambio);
            else
                libro.Dejadas(i.key(), -cambio);
        }
    }
    NombraPorSuTablaVirtual(inf, virtuales, tablas, espaciales, sombras);
    return true;
}

// The held file's header set to say it keeps a rollback journal, through
// the engine's own handle, once its log is gone: a program whose engine
// opened the file before the swap reads it when the hold ends, and the
// engine refuses to write a file another took the name of; told it keeps a
// log, it would write a new one under the database's name, which the new
// file would then be read with (pages of the old one over its own).
static bool SinDiarioEnLaCabecera(Conexion& c)
{
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(c.db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return false;
    const char rollback[2] = {1, 1};
    char hay[2] = {};
    if (f->pMethods->xRead(f, hay, 2, 18) == SQLITE_OK && hay[0] == rollback[0] && hay[1] == rollback[1])
        return true;
    return f->pMethods->xWrite(f, rollback, 2, 18) == SQLITE_OK;
}

// The log beside the held file folded into it by hand, through the engine's
// own handle, where the engine would not fold it: the file holds the log's
// rows by itself before the log goes, and a repair killed before the swap
// leaves them in the database, not only in the copy aside. Killed
// meanwhile, the log is still there and writes the same pages again. The
// file's pages are pagina bytes each; false, with motivo, where the log's
// are not, or it cannot be folded in; intacta tells whether the file was
// written.
static bool PasaElDiarioAMano(Conexion& c, int pagina, bool& intacta, QString& motivo)
{
    const QString diario = c.ruta + QStringLiteral("-wal");
    const DiarioWal::Diario d = DiarioWal::Lee(diario);
    // Nothing the engine would read from it.
    if (!d.legible || d.paginas.empty())
        return true;
    if (d.pagina != pagina) {
        motivo = QStringLiteral("El diario de la base de datos está dañado: sus páginas no son del tamaño de las de la "
                                "base de datos.");
        return false;
    }
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(c.db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods) {
        motivo = QStringLiteral("Error de lectura o escritura en %1: %2.")
                     .arg(QDir::toNativeSeparators(c.ruta), MotivoSistema(EIO));
        return false;
    }
    if (!SitioParaElDiario(c, d.tamaño, pagina, motivo))
        return false;
    intacta = false;
    // Frame by frame, in order: a page's last frame is the one it keeps.
    // Past the size of the last commit, none is written, as the engine
    // writes none.
    size_t i = 0;
    bool bien = true;
    DiarioWal::Marcos(diario, [&](std::uint32_t p, QByteArrayView imagen) {
        if (!bien || i == d.paginas.size())
            return;
        bien = p == d.paginas[i++] && imagen.size() == pagina
               && (p > d.tamaño
                   || f->pMethods->xWrite(f, imagen.data(), pagina, sqlite3_int64(p - 1) * pagina) == SQLITE_OK);
    });
    bien = bien && i == d.paginas.size() && f->pMethods->xTruncate(f, sqlite3_int64(d.tamaño) * pagina) == SQLITE_OK
           && f->pMethods->xSync(f, SQLITE_SYNC_NORMAL) == SQLITE_OK;
    if (!bien)
        motivo = QStringLiteral("Error de lectura o escritura en %1: %2.")
                     .arg(QDir::toNativeSeparators(c.ruta), MotivoSistema(EIO));
    return bien;
}

// A private working copy closed and gone, with the files the engine keeps
// beside it.
static void CierraYBorra(Conexion& c, const QString& ruta)
{
    sqlite3_close_v2(c.db);
    c.db = nullptr;
    for (const char* resto : {"", "-wal", "-shm"})
        QFile::remove(ruta + QLatin1String(resto));
}

Informe Repara(const QString& ruta)
{
    Informe inf;
    Conexion c;
    inf.resultado = AbreExclusiva(c, ruta, inf.motivo, true);
    if (inf.resultado != Resultado::Correcto)
        return inf;
    const QByteArray estado = EstadoDe(c);
    const unsigned long cortes = MapaVigilado::Cortes();
    // A log that would write past where the database can have reached ends
    // the repair before its first check, which walks every page it gives.
    if (ConMarcos(ruta + QStringLiteral("-wal")) && !DiarioALaMedida(c, inf.motivo)) {
        inf.resultado = Resultado::Fallo;
        return inf;
    }
    // Held alone: a copy a killed repair left half named is finished first.
    AcabaCopias(ruta);
    inf.copiasAnteriores = CopiasAnteriores(ruta);
    // A sound file gets no copy: copies are kept until the teacher removes
    // them, and routine repairs would fill the folder. It is left as it is,
    // in its mode and with its log; only its indexes are built anew.
    // Whether it is sound is all that is asked: the first fault tells. It
    // is judged as the programs open it, not with its list of tables open
    // to writing, which passes over a description the engine cannot read
    // (a view's, say) and so a file no program opens.
    c.Ejecuta("pragma writable_schema=reset;");
    const bool sana = Integridad(c, nullptr, 1) == QLatin1String("ok") && !Cortada(c);
    c.Ejecuta("pragma writable_schema=1;");
    const int codificacion = CodificacionDeLosTextos(c);
    if (sana) {
        // Read first: one that cannot be leaves the file byte for byte, and
        // so does one another program changed meanwhile.
        const bool leida = DudosasDeUnArchivoSano(c, ruta, inf, codificacion);
        if (const QString cambio = Cambiada(c, estado, cortes); !cambio.isEmpty()) {
            inf.dudosas.clear();
            inf.motivo = cambio;
            inf.resultado = Resultado::Fallo;
        } else if (!leida) {
            inf.resultado = Resultado::Fallo;
        } else {
            c.Ejecuta("reindex;");
        }
        return inf;
    }
    bool copiaNueva = false;
    if (!Copia(c, inf.copiasAnteriores, inf.copia, copiaNueva, inf.motivo)) {
        inf.copia.clear();
        inf.resultado = Resultado::Fallo;
        return inf;
    }
    inf.copiasAnteriores.removeAll(inf.copia);
    // Until the log is folded into the database right before the swap, a
    // failure leaves the database and its log byte for byte as they were:
    // the copy this attempt made holds the same bytes, and goes with it.
    bool intacta = true;
    QString temporal;
    auto falla = [&](const QString& motivo) {
        if (!temporal.isEmpty())
            for (const char* resto : {"", "-journal"})
                QFile::remove(temporal + QLatin1String(resto));
        if (!motivo.isEmpty())
            inf.motivo = motivo;
        if (inf.motivo.isEmpty())
            inf.motivo = QStringLiteral("No se puede escribir en la carpeta %1.")
                             .arg(QDir::toNativeSeparators(QFileInfo(ruta).absolutePath()));
        if (!intacta) {
            inf.motivo += QStringLiteral(" La base de datos tal como estaba antes de la reparación se guardó en «%1».")
                              .arg(QDir::toNativeSeparators(inf.copia));
        } else {
            if (copiaNueva)
                for (const QString& f : {inf.copia + QStringLiteral("-wal"), inf.copia})
                    QFile::remove(f);
            inf.copia.clear();
            inf.copiasAnteriores = CopiasAnteriores(ruta);
        }
        inf.resultado = Resultado::Fallo;
        return inf;
    };
    // Up to the swap, a failure in a file that another program changed
    // meanwhile has that for its reason, and keeps the copy of the file as
    // the repair found it: what failed may be that program's doing.
    auto fallaLeida = [&](const QString& motivo) {
        const QString cambio = Cambiada(c, estado, cortes);
        intacta = intacta && cambio.isEmpty();
        return falla(cambio.isEmpty() ? motivo : cambio);
    };
    // The page reader reads the file itself, not its log: with frames in
    // the log, the rows come from a copy with the log folded in, and the
    // file stays as it was until it is replaced.
    CopiaDeTrabajo trabajo;
    Conexion* origen = &c;
    QString leida = ruta;
    // A header that misstates the page size keeps the engine from folding
    // the log in: the size is corrected on a private copy first, the log
    // folded into that.
    const int tamañoFalso = CabeceraBD::TamañoReal(ArchivoRetenido(c.db).Todo());
    const bool conDiario = ConMarcos(ruta + QStringLiteral("-wal"));
    if (conDiario && tamañoFalso == 0) {
        QString motivo;
        if (!trabajo.Haz(c, motivo, false, codificacion))
            return fallaLeida(motivo);
        origen = &trabajo.conexion;
        leida = trabajo.ruta;
    }
    temporal = Temporal(ruta);
    if (temporal.isEmpty())
        return fallaLeida({});
    // A header that misstates the page size: the rows are read from a
    // private copy that states the size the pages have, the file itself
    // left as it is until the swap.
    QString corregida;
    Conexion fuente;
    // The file read is the database itself unless its log was folded into a
    // copy: its size was told above.
    ArchivoRetenido archivoLeido(origen->db);
    const int tamaño =
        tamañoFalso != 0 || leida == ruta ? tamañoFalso : CabeceraBD::TamañoReal(archivoLeido.Todo());
    // So too a header whose fields the programs always write the same way
    // say otherwise: read through the engine's own handle.
    if (tamaño || CabeceraBD::CamposFalsos(Cabecera(*origen), codificacion)) {
        corregida = Temporal(ruta);
        QString motivo;
        const bool diarioAparte = conDiario && tamañoFalso != 0;
        if ((diarioAparte && !DiarioALaMedida(c, motivo)) || corregida.isEmpty()
            || !CabeceraBD::CopiaCorregida(archivoLeido.Todo(), corregida, tamaño, codificacion, motivo)
            || (diarioAparte && !QFile::copy(ruta + QStringLiteral("-wal"), corregida + QStringLiteral("-wal")))
            || !fuente.Abre(corregida, SQLITE_OPEN_READWRITE)
            || (diarioAparte && fuente.Ejecuta("pragma journal_mode=delete;") != SQLITE_OK)) {
            if (!corregida.isEmpty())
                CierraYBorra(fuente, corregida);
            return fallaLeida(motivo);
        }
        fuente.Ejecuta("pragma writable_schema=1;");
    }
    archivoLeido.Suelta();
    // A log the engine would not fold into a header it refuses.
    const bool cabeceraFalsa = trabajo.cabeceraFalsa || CabeceraBD::CamposFalsos(Cabecera(c), codificacion);
    LibroFilas libro;
    const std::uint32_t cortada = conDiario ? PaginaCortada(ruta) : 0;
    // The log as it stands, older copies of pages and all: no engine writes
    // it while the file is held, and the engine keeps no locks on it.
    const QString diario = conDiario ? ruta + QStringLiteral("-wal") : QString();
    QList<Objeto> enSuArchivo;
    const bool recuperada = corregida.isEmpty() ? Recupera(*origen, temporal, inf, libro, cortada, diario, enSuArchivo)
                                                : Recupera(fuente, temporal, inf, libro, cortada, diario, enSuArchivo);
    if (!corregida.isEmpty())
        CierraYBorra(fuente, corregida);
    // Rows read from a file another program changed may be wrong or
    // missing, whatever the repair made of them.
    if (!recuperada || !Cambiada(c, estado, cortes).isEmpty())
        return fallaLeida({});
    QString motivo;
    if (!HazEnSuArchivo(temporal, enSuArchivo, inf, libro) || !RehaceIndicesDeTexto(temporal, inf, libro))
        return fallaLeida(libro.Motivo());
    if (CompruebaIntegridad(temporal, &motivo) != QLatin1String("ok"))
        return fallaLeida(QStringLiteral("La base de datos recuperada no superó la comprobación final. ") + motivo);
    // The new file, read afresh, holds every row the repair placed in it.
    if (!libro.Cuadra(temporal, motivo))
        return fallaLeida(motivo);
    // Held all along; yet a program that takes no notice of locks may have
    // changed it, and what it wrote is not in the new file: it stays, with
    // the copy of the file as the repair found it.
    if (!Cambiada(c, estado, cortes).isEmpty())
        return fallaLeida({});
    // Still held: nobody opens the old file between the check and the swap.
    // The log is folded into the old file before the swap, or it would be
    // played over the new file; in the room taken for it first. One the
    // engine cannot fold in (the header misstates the page size or another
    // field) is folded in by hand, with the pages of the size read.
    if ((tamañoFalso != 0 || cabeceraFalsa) && conDiario) {
        const QByteArray cabecera = Cabecera(c);
        const int dicho = cabecera.size() == 100 ? qFromBigEndian<quint16>(cabecera.constData() + 16) : 0;
        if (!PasaElDiarioAMano(c, tamañoFalso != 0 ? tamañoFalso : dicho == 1 ? 65536 : dicho, intacta, motivo))
            return falla(motivo);
        intacta = false;
        if (!QFile::remove(ruta + QStringLiteral("-wal")))
            return falla({});
        if (!SinDiarioEnLaCabecera(c))
            return falla(QStringLiteral("Error de lectura o escritura en %1: %2.")
                             .arg(QDir::toNativeSeparators(ruta), MotivoSistema(EIO)));
    } else if (conDiario) {
        if (!SitioParaElDiario(c, motivo))
            return falla(motivo);
        intacta = false;
        if (!DejaElDiario(c, motivo))
            return falla(motivo);
    } else if (!DejaElDiario(c, motivo)) {
        return falla(motivo);
    }
    if (!Reemplaza(c, temporal, ruta, motivo, inf.puesta)) {
        // Renamed already: the copy aside is the only one of the file as it
        // was, and the temporary name is gone.
        intacta = intacta && !conDiario && !inf.puesta;
        if (inf.puesta)
            temporal.clear();
        return falla(motivo);
    }
    inf.resultado = Resultado::Reparado;
    return inf;
}

Informe Compacta(const QString& ruta)
{
    Informe inf;
    Conexion c;
    inf.resultado = AbreExclusiva(c, ruta, inf.motivo);
    if (inf.resultado != Resultado::Correcto)
        return inf;
    const QByteArray estado = EstadoDe(c);
    // Its log is folded into the file before the swap.
    if (ConMarcos(ruta + QStringLiteral("-wal")) && !DiarioALaMedida(c, inf.motivo)) {
        inf.resultado = Resultado::Fallo;
        return inf;
    }
    const QString temporal = Temporal(ruta);
    if (temporal.isEmpty()) {
        inf.resultado = Resultado::Fallo;
        inf.motivo = QStringLiteral("No se puede escribir en la carpeta de la base de datos.");
        return inf;
    }
    // VACUUM INTO wants a name that does not exist yet.
    QFile::remove(temporal);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(c.db, "vacuum into ?;", -1, &st, nullptr);
    const QByteArray t = QFile::encodeName(temporal);
    sqlite3_bind_text(st, 1, t.constData(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        inf.motivo = Motivo(c.db, temporal);
        QFile::remove(temporal);
        QFile::remove(temporal + QStringLiteral("-journal"));
        inf.resultado = Resultado::Fallo;
        return inf;
    }
    // As the repair: what a program that takes no notice of locks wrote
    // meanwhile stays.
    if (EstadoDe(c) != estado) {
        QFile::remove(temporal);
        inf.resultado = Resultado::Fallo;
        inf.motivo = QStringLiteral("Otro programa cambió la base de datos mientras se compactaba: no se ha sustituido "
                                    "por la compactada. Vuelva a compactarla cuando ningún otro programa la tenga "
                                    "abierta.");
        return inf;
    }
    if (!DejaElDiario(c, inf.motivo) || !Reemplaza(c, temporal, ruta, inf.motivo, inf.puesta)) {
        if (!inf.puesta)
            QFile::remove(temporal);
        inf.resultado = Resultado::Fallo;
    }
    return inf;
}
} // namespace ArchivoBD
