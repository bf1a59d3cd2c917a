#include "package/backup/AntesDeRestaurar.h"

#include "package/backup/SalidaRestauracion.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/Procesos.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kSinTerminar = QStringLiteral(
    "Una restauración anterior no terminó y dejó en «%1» la base de datos que había antes de ella, y en «%2» los "
    "datos restaurados; %3");
const QString kSegundoNombre = QStringLiteral(
    "«%1» es otro nombre de la base de datos, y no se puede saber si otro programa lo está usando para restaurar "
    "una copia: si no hay ninguna restauración en curso, bórrelo y vuelva a intentarlo");
const QString kAjena = QStringLiteral(
    "«%1» ya existe y no lo dejó ninguna restauración: quítelo o cámbiele el nombre antes de restaurar otra copia");
const QString kSobrantesSinQuitar = QStringLiteral(
    "No se ha podido quitar la base de datos que había antes de la última restauración, que sigue en «%1»: "
    "quítela antes de restaurar otra copia");
const QString kCopiaConservada = QStringLiteral(
    "Una vuelta a la base de datos anterior que no terminó dejó en «%1» una copia de la base de datos restaurada, "
    "que se conserva porque ya no coincide con ella: bórrela si no la necesita");
const QString kAnterioresSinQuitar = QStringLiteral(
    "La base de datos que había antes de la última restauración sigue en «%1», y no se ha podido quitar: puede "
    "borrarla");

// What a mark starts with; the rest names the file on disk.
const QByteArray kMarca = QByteArrayLiteral("Restauracion de Velmora terminada: ");
constexpr qint64 kLargoMarca = 256;
// What the record of a way back starts with: then the dated name, the
// earlier file, the live file and what goes under the dated name.
const QByteArray kRegistroVuelta = QByteArrayLiteral("Vuelta atras de Velmora: ");
constexpr qint64 kLargoRegistroVuelta = 1024;
// What the mark of a service the program stopped starts with; then its name,
// the boot of the system it was stopped in and the moment of that boot
// (MomentoDelArranque) just before it was asked to stop, a line each.
const QByteArray kServicioDetenido = QByteArrayLiteral("Servicio detenido por Velmora: ");
constexpr qint64 kLargoServicioDetenido = 1024;
// A write-ahead log of its header alone holds no pages.
constexpr qint64 kDiarioSinPaginas = 32;

bool Lee(const QString& ruta, struct stat& st)
{
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0;
}

// The text of a mark or record, never read through a link: what a link
// leads to is someone else's, whatever it holds. Empty for anything but a
// regular file of at most largo bytes.
QByteArray LeeSinEnlace(const QString& ruta, qint64 largo)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QFile f;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    const QByteArray texto = f.read(largo + 1);
    return texto.size() <= largo && f.error() == QFileDevice::NoError ? texto : QByteArray();
}

QByteArray Instante(const struct timespec& t)
{
    return QByteArray::number(qint64(t.tv_sec)) + '.' + QByteArray::number(qint64(t.tv_nsec));
}

// The file as it lies on disk: a copy, or a file put under the name since,
// is another. The earlier database is not written once set aside. A file
// made later on the number a removed one freed, with its size and its times
// copied (cp -p), is told by its status time, which nobody can set.
QByteArray Identidad(const struct stat& st)
{
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ' '
           + QByteArray::number(qint64(st.st_size)) + ' ' + Instante(st.st_mtim) + ' ' + Instante(st.st_ctim) + '\n';
}

QByteArray Numero(const struct stat& st)
{
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

// A file as it lies but for its status time, which the rename to the dated
// name moves.
QByteArray IdentidadMovible(const struct stat& st)
{
    return Numero(st) + ' ' + QByteArray::number(qint64(st.st_size)) + ' ' + Instante(st.st_mtim);
}

bool MismoArchivo(const struct stat& antes, const QString& archivoBD)
{
    struct stat v { };
    return ::stat(QFile::encodeName(archivoBD).constData(), &v) == 0 && v.st_dev == antes.st_dev
           && v.st_ino == antes.st_ino;
}

// The mark's text when the file is a mark of ours; empty otherwise (a
// teacher's file of that name stays).
QByteArray Marca(const QString& archivoBD)
{
    const QByteArray texto = LeeSinEnlace(RutaRestauracionTerminada(archivoBD), kLargoMarca);
    return texto.startsWith(kMarca) ? texto : QByteArray();
}

// Whether a mark may be written: nothing has the name, or a mark of ours
// that is no link.
bool MarcaLibre(const QString& archivoBD)
{
    struct stat m { };
    if (!Lee(RutaRestauracionTerminada(archivoBD), m))
        return errno == ENOENT;
    return S_ISREG(m.st_mode) && !Marca(archivoBD).isEmpty();
}

// Gone, and gone on disk: a removal a power cut could undo is not done
// (errno says why).
bool Quita(const QString& ruta)
{
    if (::unlink(QFile::encodeName(ruta).constData()) != 0)
        return errno == ENOENT;
    return SincronizaCarpeta(QFileInfo(ruta).absolutePath());
}

// The temporary file of a mark or record whose writer was killed: a file of
// its own under the writer's hidden name, holding some or all of such a
// text, or a second name of the mark itself (killed between the link that
// gave the mark its name and the removal of the hidden one). Anything else
// of that name stays.
void QuitaAMedias(const QString& destino, const QByteArray& comienzo, qint64 largo)
{
    const QFileInfo marca(destino);
    const QDir carpeta = marca.absoluteDir();
    const QString patron = u'.' + marca.fileName() + QStringLiteral(".??????");
    struct stat m { };
    const bool hayMarca = Lee(destino, m) && S_ISREG(m.st_mode) && m.st_nlink == 2;
    for (const QString& n : carpeta.entryList({patron}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString ruta = carpeta.filePath(n);
        struct stat st { };
        if (!Lee(ruta, st) || !S_ISREG(st.st_mode) || st.st_size > largo)
            continue;
        if (st.st_nlink != 1 && !(hayMarca && st.st_dev == m.st_dev && st.st_ino == m.st_ino))
            continue;
        const QByteArray texto = LeeSinEnlace(ruta, largo);
        if (texto.startsWith(comienzo) || comienzo.startsWith(texto))
            Quita(ruta);
    }
}

void QuitaMarcasAMedias(const QString& archivoBD)
{
    QuitaAMedias(RutaRestauracionTerminada(archivoBD), kMarca, kLargoMarca);
}

// A mark whose file is gone holds nothing.
bool QuitaMarcaSuelta(const QString& archivoBD)
{
    return Marca(archivoBD).isEmpty() || Quita(RutaRestauracionTerminada(archivoBD));
}

QDateTime CambiadoEl(const QString& ruta)
{
    return QFileInfo(ruta).lastModified();
}

// The notice of an earlier database that no finished restore names.
QString SinTerminar(const QString& antes, const QString& archivoBD)
{
    // What the engine last wrote may still be in the live file's logs.
    QDateTime viva = CambiadoEl(archivoBD);
    for (const char* resto : {"-wal", "-journal"})
        if (const QString diario = archivoBD + QLatin1StringView(resto); QFileInfo::exists(diario))
            viva = std::max(viva, CambiadoEl(diario));
    return kSinTerminar.arg(antes, archivoBD, TextoMasReciente(CambiadoEl(antes), viva, false)) + TextoEligeSalida();
}

// Whether the earlier file holds, page for page, what the live one holds:
// the copy a restore makes where no second name can be made, killed before
// the backup took the live name. The engine's counters of changes (bytes
// 24-27 and 92-95) and of the schema (40-43), which the copy moves, are no
// data. The live file is read
// through a connection of the engine in a read transaction, never through a
// descriptor of its own that would drop this process's locks on it.
bool MismosDatos(const QString& antes, const QString& archivoBD)
{
    const qint64 largo = QFileInfo(antes).size();
    if (largo != QFileInfo(archivoBD).size() || largo < 100)
        return false;
    QFile a(antes);
    if (!a.open(QIODevice::ReadOnly))
        return false;
    sqlite3* db = nullptr;
    bool iguales = false;
    if (sqlite3_open_v2(QFile::encodeName(archivoBD).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_file* f = nullptr;
        // Pages in the log are read past here: with any there, the file
        // alone is not what the live database holds. With none when this
        // read began, no checkpoint writes into the file until it ends.
        if (sqlite3_exec(db, "begin; select count(*) from sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK
            && QFileInfo(archivoBD + QStringLiteral("-wal")).size() <= kDiarioSinPaginas
            && sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) == SQLITE_OK && f && f->pMethods) {
            iguales = true;
            QByteArray bloque(1 << 20, Qt::Uninitialized);
            for (qint64 hecho = 0; iguales && hecho < largo; hecho += bloque.size()) {
                const int n = int(std::min<qint64>(bloque.size(), largo - hecho));
                QByteArray otro = a.read(n);
                iguales = otro.size() == n && f->pMethods->xRead(f, bloque.data(), n, hecho) == SQLITE_OK;
                if (iguales && hecho == 0)
                    for (const int i : {24, 25, 26, 27, 40, 41, 42, 43, 92, 93, 94, 95})
                        otro[i] = bloque[i];
                iguales = iguales && std::memcmp(otro.constData(), bloque.constData(), size_t(n)) == 0;
            }
        }
        sqlite3_exec(db, "rollback;", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    return iguales;
}

// An earlier file that holds nothing of its own, seen under the lock: a
// second name of the live file, the file a finished restore's mark names,
// or a copy of the live file's data.
bool SinNadaPropio(const struct stat& a, const QString& archivoBD)
{
    return MismoArchivo(a, archivoBD) || Marca(archivoBD) == kMarca + Identidad(a)
           || MismosDatos(RutaAntesDeRestaurar(archivoBD), archivoBD);
}
} // namespace

QString RutaAntesDeRestaurar(const QString& archivoBD)
{
    return archivoBD + QStringLiteral(".antes-de-restaurar");
}

QString RutaRestauracionTerminada(const QString& archivoBD)
{
    return archivoBD + QStringLiteral(".restauracion-terminada");
}

CerrojoRestauracion::CerrojoRestauracion(const QString& archivoBD, int esperaMs)
{
    fd_ = ::open(QFile::encodeName(QFileInfo(archivoBD).absolutePath()).constData(),
                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    // A clean-up holds it a moment only.
    const QDeadlineTimer limite(esperaMs);
    int r;
    while ((r = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0
           && (errno == EINTR || (errno == EWOULDBLOCK && !limite.hasExpired()))) {
        if (errno == EWOULDBLOCK)
            QThread::msleep(20);
    }
    if (r == 0) {
        estado_ = Estado::Tomado;
        return;
    }
    estado_ = errno == EWOULDBLOCK ? Estado::Ocupado : Estado::NoDisponible;
    ::close(fd_);
    fd_ = -1;
}

CerrojoRestauracion::~CerrojoRestauracion()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString PreparaAntesDeRestaurar(const QString& archivoBD, bool conCerrojo)
{
    const QString antes = RutaAntesDeRestaurar(archivoBD);
    if (conCerrojo) {
        QuitaMarcasAMedias(archivoBD);
        SaldaVueltaAtras(archivoBD);
    }
    struct stat a { };
    if (!Lee(antes, a)) {
        if (errno != ENOENT)
            return kAjena.arg(antes);
        // Left by a restore killed after it removed the file it names.
        if (conCerrojo && !QuitaMarcaSuelta(archivoBD))
            return kAjena.arg(RutaRestauracionTerminada(archivoBD));
        return {};
    }
    if (!S_ISREG(a.st_mode))
        return kAjena.arg(antes);
    const bool segundoNombre = MismoArchivo(a, archivoBD);
    // Without the lock another restore may be between its renames.
    if (!conCerrojo)
        return segundoNombre ? kSegundoNombre.arg(antes) : SinTerminar(antes, archivoBD);
    // A restore that died before replacing the live file: no data of its own.
    if (SinNadaPropio(a, archivoBD)) {
        if (!Quita(antes))
            return kSobrantesSinQuitar.arg(antes);
        QuitaMarcaSuelta(archivoBD);
        return {};
    }
    return SinTerminar(antes, archivoBD);
}

QString RutaVueltaAtras(const QString& archivoBD)
{
    return archivoBD + QStringLiteral(".vuelta-atras");
}

bool AnotaVueltaAtras(const QString& archivoBD, const QString& copia, const QString& queda)
{
    struct stat a { }, v { }, q { };
    if (!Lee(RutaAntesDeRestaurar(archivoBD), a) || ::stat(QFile::encodeName(archivoBD).constData(), &v) != 0
        || !Lee(queda, q))
        return false;
    return EscribeVueltaAtras(archivoBD, QFile::encodeName(QFileInfo(copia).fileName()) + '\n' + Identidad(a)
                                             + Numero(v) + '\n' + IdentidadMovible(q) + '\n');
}

QByteArray LeeVueltaAtras(const QString& viva)
{
    const QByteArray texto = LeeSinEnlace(RutaVueltaAtras(viva), kLargoRegistroVuelta);
    return texto.startsWith(kRegistroVuelta) ? texto.mid(kRegistroVuelta.size()) : QByteArray();
}

bool EscribeVueltaAtras(const QString& viva, const QByteArray& texto)
{
    errno = 0;
    // Over a record of ours only: a file another program saved under the
    // name since the caller looked stays.
    const QString ruta = RutaVueltaAtras(viva);
    if (LeeVueltaAtras(viva).isEmpty() ? CreaArchivoEntero(ruta, kRegistroVuelta + texto)
                                       : EscribeArchivoEntero(ruta, kRegistroVuelta + texto))
        return true;
    errno = errno ? errno : EIO;
    return false;
}

bool QuitaVueltaAtras(const QString& viva)
{
    QuitaAMedias(RutaVueltaAtras(viva), kRegistroVuelta, kLargoRegistroVuelta);
    return LeeVueltaAtras(viva).isEmpty() || Quita(RutaVueltaAtras(viva));
}

bool SaldaVueltaAtras(const QString& archivoBD, QString* conservada)
{
    const QByteArray texto = LeeVueltaAtras(archivoBD);
    if (texto.isEmpty())
        return QuitaVueltaAtras(archivoBD);
    const QList<QByteArray> l = texto.split('\n');
    const QFileInfo vivo(archivoBD);
    const QString nombre = QFile::decodeName(l.value(0));
    struct stat a { }, v { }, c { };
    // The dated name never leaves the database's folder.
    if (l.size() >= 4 && nombre.startsWith(vivo.fileName() + QStringLiteral(".copia-")) && !nombre.contains(u'/')
        && Lee(RutaAntesDeRestaurar(archivoBD), a) && Identidad(a) == l[1] + '\n'
        && ::stat(QFile::encodeName(archivoBD).constData(), &v) == 0 && Numero(v) == l[2]) {
        const QString copia = vivo.absoluteDir().filePath(nombre);
        // The engine's logs beside the dated name hold what was written
        // through it, which no other name reads.
        const auto sinDiarios = [&] {
            struct stat d { };
            for (const char* resto : {"-wal", "-journal"})
                if (Lee(copia + QLatin1StringView(resto), d) || errno != ENOENT)
                    return false;
            return true;
        };
        // The earlier file and the restored one lie as the way back found
        // them: under the dated name, only what it made holds nothing the
        // live file does not. A copy made apart is a snapshot: the live
        // file written since leaves it the only copy of what was overwritten.
        if (Lee(copia, c) && S_ISREG(c.st_mode) && Numero(c) == l[3].left(l[3].indexOf(' '))) {
            if (sinDiarios()
                && (Numero(c) == Numero(v) || (IdentidadMovible(c) == l[3] && MismosDatos(copia, archivoBD)))) {
                if (!Quita(copia))
                    return false;
            } else if (conservada && (Numero(c) == Numero(v) || IdentidadMovible(c) == l[3])) {
                // Kept, and provably the one it made (a number alone may
                // have been given again to a file put under the name): the
                // record that names it goes below.
                *conservada = copia;
            }
        }
    }
    return QuitaVueltaAtras(archivoBD);
}

QString RutaServicioDetenido(const QString& datos)
{
    return QDir::cleanPath(datos) + QStringLiteral(".servicio-detenido");
}

bool AnotaServicioDetenido(const QString& datos, const QString& servicio)
{
    // Never over a file of someone else's of that name, nor over one
    // another program saves there once it has been looked at.
    struct stat m { };
    const bool nuestra = Lee(RutaServicioDetenido(datos), m);
    if (nuestra ? LeeServicioDetenido(datos).isEmpty() : errno != ENOENT) {
        errno = EEXIST;
        return false;
    }
    errno = 0;
    const QByteArray texto = kServicioDetenido + servicio.toUtf8() + '\n' + ArranqueSistema() + '\n'
                             + QByteArray::number(MomentoDelArranque()) + '\n';
    if (nuestra ? EscribeArchivoEntero(RutaServicioDetenido(datos), texto)
                : CreaArchivoEntero(RutaServicioDetenido(datos), texto))
        return true;
    const int error = errno ? errno : EIO;
    // Only this boot takes it for proof: in place is enough, on disk or not.
    if (LeeServicioDetenido(datos) == servicio && !ServicioDetenidoEnOtroArranque(datos))
        return true;
    errno = error;
    return false;
}

namespace {
// The service, the boot and the moment a mark of ours names; none when it
// is no mark of ours. A mark an earlier version wrote names no moment.
QList<QByteArray> LineasServicioDetenido(const QString& datos)
{
    const QByteArray texto = LeeSinEnlace(RutaServicioDetenido(datos), kLargoServicioDetenido);
    if (!texto.startsWith(kServicioDetenido) || !texto.endsWith('\n'))
        return {};
    QList<QByteArray> l = texto.mid(kServicioDetenido.size()).chopped(1).split('\n');
    return (l.size() == 2 || l.size() == 3) && !l[0].isEmpty() ? l : QList<QByteArray>();
}
} // namespace

QString LeeServicioDetenido(const QString& datos)
{
    return QString::fromUtf8(LineasServicioDetenido(datos).value(0));
}

bool ServicioDetenidoEnOtroArranque(const QString& datos)
{
    const QList<QByteArray> l = LineasServicioDetenido(datos);
    const QByteArray ahora = ArranqueSistema();
    return l.size() >= 2 && !l[1].isEmpty() && !ahora.isEmpty() && l[1] != ahora;
}

bool ServicioDetenidoEnEsteArranque(const QString& datos)
{
    const QList<QByteArray> l = LineasServicioDetenido(datos);
    const QByteArray ahora = ArranqueSistema();
    return l.size() >= 2 && !l[1].isEmpty() && !ahora.isEmpty() && l[1] == ahora;
}

qint64 MomentoServicioDetenido(const QString& datos)
{
    bool ok = false;
    const qint64 momento = LineasServicioDetenido(datos).value(2).toLongLong(&ok);
    return ok && momento >= 0 ? momento : -1;
}

void QuitaServicioDetenidoAMedias(const QString& datos)
{
    QuitaAMedias(RutaServicioDetenido(datos), kServicioDetenido, kLargoServicioDetenido);
}

bool QuitaServicioDetenido(const QString& datos)
{
    QuitaServicioDetenidoAMedias(datos);
    // Gone from the folder is enough, on disk or not: back after a power
    // cut, it is of an earlier boot.
    if (!LeeServicioDetenido(datos).isEmpty())
        Quita(RutaServicioDetenido(datos));
    return LeeServicioDetenido(datos).isEmpty();
}

bool MarcaRestauracionTerminada(const QString& archivoBD)
{
    struct stat a { };
    return Lee(RutaAntesDeRestaurar(archivoBD), a) && MarcaLibre(archivoBD)
           && EscribeArchivoEntero(RutaRestauracionTerminada(archivoBD), kMarca + Identidad(a));
}

bool QuitaAntesDeRestaurarTerminada(const QString& archivoBD)
{
    const QString antes = RutaAntesDeRestaurar(archivoBD);
    struct stat a { };
    if (!Lee(antes, a))
        return errno == ENOENT;
    // Should the removal not happen, the mark tells the next start or restore
    // that this file may go.
    const bool marcada = MarcaRestauracionTerminada(archivoBD);
    if (!Quita(antes))
        return false;
    if (marcada)
        Quita(RutaRestauracionTerminada(archivoBD));
    return true;
}

namespace {
// What the start says of the earlier file, once a way back killed half
// done is settled.
QStringList AvisosAntesDeRestaurar(const QString& archivoBD, const QString& antes, bool existe, const struct stat& a,
                                   bool conCerrojo)
{
    if (!existe) {
        if (conCerrojo)
            QuitaMarcaSuelta(archivoBD);
        return {};
    }
    // A second name of the live file leaves nothing to tell.
    if (MismoArchivo(a, archivoBD)) {
        if (conCerrojo)
            Quita(antes);
        return {};
    }
    if (conCerrojo && SinNadaPropio(a, archivoBD)) {
        // Gone but not flushed: a power cut that brings it back leaves it
        // to the next start, as it is now.
        if (struct stat sigue { }; !Quita(antes) && Lee(antes, sigue))
            return {kAnterioresSinQuitar.arg(antes)};
        QuitaMarcaSuelta(archivoBD);
        return {};
    }
    return {SinTerminar(antes, archivoBD)};
}
} // namespace

QStringList BorraAntesDeRestaurarAbandonado(const QString& archivoBD)
{
    const QString antes = RutaAntesDeRestaurar(archivoBD);
    struct stat a { };
    const bool existe = Lee(antes, a);
    // Not a file a restore leaves: the restore says so when one is tried.
    if (existe && !S_ISREG(a.st_mode))
        return {};
    const CerrojoRestauracion cerrojo(archivoBD);
    // A restore running now: the name is its own.
    if (cerrojo.estado() == CerrojoRestauracion::Estado::Ocupado)
        return {};
    const bool conCerrojo = cerrojo.estado() == CerrojoRestauracion::Estado::Tomado;
    QString conservada;
    if (conCerrojo) {
        QuitaMarcasAMedias(archivoBD);
        SaldaVueltaAtras(archivoBD, &conservada);
    }
    QStringList avisos = AvisosAntesDeRestaurar(archivoBD, antes, existe, a, conCerrojo);
    if (!conservada.isEmpty())
        avisos << kCopiaConservada.arg(conservada);
    return avisos;
}

bool AntesDeRestaurarSinTerminar(const QString& archivoBD)
{
    struct stat a { };
    return Lee(RutaAntesDeRestaurar(archivoBD), a) && S_ISREG(a.st_mode) && !SinNadaPropio(a, archivoBD);
}

QString TextoAntesDeRestaurarSinTerminar(const QString& archivoBD)
{
    return AntesDeRestaurarSinTerminar(archivoBD) ? SinTerminar(RutaAntesDeRestaurar(archivoBD), archivoBD) : QString();
}
