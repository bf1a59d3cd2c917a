#include "package/CarpetaPrivada.h"

#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const kMarcaCarpetaPrivada = ".velmora-carpeta-de-trabajo";

namespace {
// A real folder of ours, closed to others.
bool Nuestra(const struct stat& st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// A folder of ours: a real folder (not a link), owned by us, that nobody
// else can enter.
bool EsNuestra(const QByteArray& ruta)
{
    struct stat st {};
    return ::lstat(ruta.constData(), &st) == 0 && Nuestra(st);
}

QString Raiz()
{
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty()) {
        struct stat st {};
        if (::lstat(xdg.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
            return QFile::decodeName(xdg);
    }
    // Somebody else may have made this name first in a shared folder: it is
    // only used when it is ours and closed to others.
    const QString r = QDir::tempPath() + QStringLiteral("/velmora-%1").arg(::geteuid());
    const QByteArray c = QFile::encodeName(r);
    if (::mkdir(c.constData(), 0700) != 0 && errno != EEXIST)
        LanzaError(NumeroErrorArchivo(errno), {}, QStringLiteral("CreaCarpetaPrivada"));
    if (!EsNuestra(c))
        LanzaError(CodigoError::PermisoDenegado, {}, QStringLiteral("CreaCarpetaPrivada"));
    return r;
}

// The name every work folder starts with, and its length with the six
// characters mkdtemp fills in.
const QString kPrefijo = QStringLiteral("paquete-");
constexpr qsizetype kLargoNombre = 8 + 6;

// A lock on the folder (flock: it goes with the last descriptor, however the
// process ends). Taken by the operation that made the folder, and by a clean-up
// while it removes one.
int AbreCarpeta(const QByteArray& ruta)
{
    return ::open(ruta.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int Sujeta(const QByteArray& ruta, bool espera)
{
    const int fd = AbreCarpeta(ruta);
    if (fd < 0)
        return -1;
    int r;
    while ((r = ::flock(fd, LOCK_EX | (espera ? 0 : LOCK_NB))) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray Id(const struct stat& st)
{
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

const QByteArray kInicioMarca = QByteArrayLiteral("Carpeta de trabajo de Velmora ");

// What the mark's first line holds: the identity of the folder it was
// written into, with its name and the folder it was made in, so that a mark
// copied along with a folder, a file of that name a teacher keeps, or a work
// folder the teacher renamed or moved to keep it, does not make another
// folder ours. A second line names, by its path, the folder it was made in,
// so that a copy can be told from the folder it copies (marks written before
// have none).
QByteArray TextoMarca(const struct stat& carpeta, const struct stat& padre, const QByteArray& nombre)
{
    return kInicioMarca + Id(carpeta) + ' ' + nombre + " en " + Id(padre) + '\n';
}

QByteArray LineaRuta(const QString& padre)
{
    return QFile::encodeName(padre).toPercentEncoding("/") + '\n';
}

// A mark is a few hundred bytes; a path cannot make it longer than this.
constexpr qint64 kMaxMarca = 16 * 1024;

// The folder that holds the one open as carpeta now, wherever it was moved.
bool Padre(int carpeta, struct stat& st)
{
    const int fd = ::openat(carpeta, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bien = ::fstat(fd, &st) == 0;
    ::close(fd);
    return bien;
}

// Written before the folder is used: synced, so that a folder left by a
// power cut still shows whose it is.
bool EscribeMarca(int carpeta, const QByteArray& nombre, const QString& rutaPadre)
{
    struct stat st {}, padre {};
    if (::fstat(carpeta, &st) != 0 || !Padre(carpeta, padre))
        return false;
    const QByteArray texto = TextoMarca(st, padre, nombre) + LineaRuta(rutaPadre);
    const int fd = ::openat(carpeta, kMarcaCarpetaPrivada, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool bien = ::write(fd, texto.constData(), size_t(texto.size())) == texto.size() && ::fsync(fd) == 0;
    ::close(fd);
    return bien && ::fsync(carpeta) == 0;
}

// The mark in the folder, when it is a plain file of ours of a mark's size;
// its first line, and the folder it was made in when the mark names one.
bool LeeMarca(int carpeta, QByteArray& primera, QString& padre)
{
    // Not blocking: a pipe of that name is refused below, never waited on.
    const int fd = ::openat(carpeta, kMarcaCarpetaPrivada, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat m {};
    QByteArray texto;
    bool bien = ::fstat(fd, &m) == 0 && S_ISREG(m.st_mode) && m.st_uid == ::geteuid() && m.st_size <= kMaxMarca;
    if (bien) {
        texto.resize(m.st_size + 1);
        const ssize_t leidos = ::read(fd, texto.data(), size_t(texto.size()));
        bien = leidos == m.st_size;
        texto.truncate(bien ? leidos : 0);
    }
    ::close(fd);
    const qsizetype fin = texto.indexOf('\n');
    if (!bien || fin < 0)
        return false;
    primera = texto.left(fin + 1);
    const QByteArray resto = texto.mid(fin + 1);
    padre.clear();
    if (resto.isEmpty())
        return true;
    if (resto.indexOf('\n') != resto.size() - 1)
        return false;
    padre = QFile::decodeName(QByteArray::fromPercentEncoding(resto.chopped(1)));
    return QDir::isAbsolutePath(padre);
}

// carpeta: opened without following links, found under nombre. A real
// folder of ours, closed to others, holding its own mark as a plain file of
// ours.
bool Marcada(int carpeta, const QByteArray& nombre)
{
    struct stat st { };
    struct stat padre { };
    QByteArray primera;
    QString rutaPadre;
    return ::fstat(carpeta, &st) == 0 && Nuestra(st) && Padre(carpeta, padre) && LeeMarca(carpeta, primera, rutaPadre)
           && primera == TextoMarca(st, padre, nombre);
}

// Whether the copy holds nothing the original does not, as a copy keeping
// times makes it: the same names, kinds, sizes, times and link targets.
bool NadaQueNoTengaElOriginal(const QString& copia, const QString& original)
{
    QDirIterator it(copia, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(copia);
    while (it.hasNext()) {
        const QString ruta = it.next();
        const QString relativa = base.relativeFilePath(ruta);
        if (relativa == QLatin1String(kMarcaCarpetaPrivada))
            continue;
        struct stat c { };
        struct stat o { };
        if (::lstat(QFile::encodeName(ruta).constData(), &c) != 0
            || ::lstat(QFile::encodeName(QDir(original).filePath(relativa)).constData(), &o) != 0
            || (c.st_mode & S_IFMT) != (o.st_mode & S_IFMT))
            return false;
        if (S_ISDIR(c.st_mode))
            continue;
        if (S_ISLNK(c.st_mode)) {
            if (QFile::symLinkTarget(ruta) != QFile::symLinkTarget(QDir(original).filePath(relativa)))
                return false;
            continue;
        }
        if (!S_ISREG(c.st_mode) || c.st_size != o.st_size || c.st_mtim.tv_sec != o.st_mtim.tv_sec
            || c.st_mtim.tv_nsec != o.st_mtim.tv_nsec)
            return false;
    }
    return true;
}

// carpeta: opened without following links, found under nombre at ruta. A
// work folder copied whole with its mark (a data folder copied with the
// times kept): a real folder of ours, closed to others, under the name its
// mark gives, that is not the folder the mark was written in, while that one
// is still where it was made, ours as well, and holding nothing that one
// does not. The original holds it all, so nothing is lost; a folder renamed
// or moved to keep it is not a copy, nor is one whose original is gone,
// another user's (a teacher's whose data this user copied) or that holds
// anything more.
bool CopiaDeOtraQueSigue(int carpeta, const QByteArray& nombre, const QString& ruta)
{
    struct stat st { };
    QByteArray primera;
    QString padre;
    if (::fstat(carpeta, &st) != 0 || !Nuestra(st) || !LeeMarca(carpeta, primera, padre) || padre.isEmpty()
        || !primera.startsWith(kInicioMarca))
        return false;
    // "<id> <nombre> en <id del padre>\n"
    const QList<QByteArray> partes = primera.mid(kInicioMarca.size()).chopped(1).split(' ');
    if (partes.size() != 4 || partes[1] != nombre || partes[2] != "en" || partes[0] == Id(st))
        return false;
    const QString original = QDir(padre).filePath(QFile::decodeName(nombre));
    struct stat p { };
    struct stat o { };
    return ::stat(QFile::encodeName(padre).constData(), &p) == 0 && S_ISDIR(p.st_mode) && Id(p) == partes[3]
           && ::lstat(QFile::encodeName(original).constData(), &o) == 0 && Nuestra(o) && Id(o) == partes[0]
           && NadaQueNoTengaElOriginal(ruta, original);
}

// The mode every work folder is made with: closed to others, and with the
// sticky bit, which nobody gives a folder of their own by chance (mkdir,
// file managers and copies of ordinary folders never set it).
constexpr mode_t kModoCarpeta = S_ISVTX | 0700;

QByteArray NombreAlAzar()
{
    static const char kLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray n(kLargoNombre - kPrefijo.size(), Qt::Uninitialized);
    for (char& c : n)
        c = kLetras[QRandomGenerator::system()->bounded(int(sizeof kLetras - 1))];
    return n;
}

// What a work folder whose making was cut short before its mark, or whose
// removal was cut short after it, is: a real folder of ours with the mode
// work folders are made with (the removal gives it that mode before the
// mark goes), holding nothing, with no mark. The check of "nothing" is the
// removal's own: rmdir takes an empty folder only.
bool Inacabada(int carpeta)
{
    struct stat st { };
    // A folder made where the group is handed on (a data folder a group of
    // teachers shares) gets the set-group-ID bit from it as well.
    return ::fstat(carpeta, &st) == 0 && Nuestra(st) && (st.st_mode & 07777 & ~S_ISGID) == kModoCarpeta
           && ::faccessat(carpeta, kMarcaCarpetaPrivada, F_OK, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

// Whether the folder holds nothing but its mark, if that.
bool SoloLaMarca(const QString& carpeta)
{
    QStringList resto = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    resto.removeAll(QLatin1String(kMarcaCarpetaPrivada));
    return resto.isEmpty();
}

// Removes a work folder with its mark last: a removal cut short leaves
// either a marked folder or an empty one made recognisable first, never an
// unmarked one holding anything. One that could not be emptied (a file the
// system refused to remove) keeps its mark, for the next start to remove.
void QuitaCarpeta(const QString& carpeta)
{
    const QByteArray c = QFile::encodeName(carpeta);
    VaciaCarpeta(carpeta);
    if (!SoloLaMarca(carpeta))
        return;
    ::chmod(c.constData(), kModoCarpeta);
    ::unlink(QFile::encodeName(QDir(carpeta).filePath(QLatin1String(kMarcaCarpetaPrivada))).constData());
    ::rmdir(c.constData());
}
} // namespace

QString CreaCarpetaPrivada(const QString& padre, int* bloqueo)
{
    const QString base = padre.isEmpty() ? Raiz() : padre;
    if (!padre.isEmpty() && CreaCarpetas(padre) != 0)
        LanzaError(CodigoError::RutaNoEncontrada, {}, QStringLiteral("CreaCarpetaPrivada"));
    for (;;) {
        const QByteArray plantilla = QFile::encodeName(base + u'/' + kPrefijo) + NombreAlAzar();
        // Made with its own mode in one call, closed to others: killed before
        // its mark, it is told from anything else by that mode and by being
        // empty (see Inacabada).
        if (::mkdir(plantilla.constData(), kModoCarpeta) != 0) {
            if (errno == EEXIST)
                continue;
            LanzaError(NumeroErrorArchivo(errno), {}, QStringLiteral("CreaCarpetaPrivada"));
        }
        // Held until it is marked: no start-up elsewhere takes it for
        // abandoned meanwhile. One that removed it first leaves no link to it.
        const int fd = Sujeta(plantilla, true);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            if (!EscribeMarca(fd, QFileInfo(QFile::decodeName(plantilla)).fileName().toUtf8(),
                              QFileInfo(base).absoluteFilePath())) {
                const int e = errno ? errno : EIO;
                QuitaCarpeta(QFile::decodeName(plantilla));
                ::close(fd);
                LanzaError(NumeroErrorArchivo(e), {}, QStringLiteral("CreaCarpetaPrivada"));
            }
            if (bloqueo)
                *bloqueo = fd;
            else
                ::close(fd);
            return QFile::decodeName(plantilla);
        }
        if (fd >= 0)
            ::close(fd);
        else if (errno != ENOENT)
            LanzaError(NumeroErrorArchivo(errno), {}, QStringLiteral("CreaCarpetaPrivada"));
    }
}

QString RaizCarpetasPrivadas()
{
    try {
        return Raiz();
    } catch (const ErrorEjecucion&) {
        return {};
    }
}

void BorraCarpetasAbandonadas(const QString& raiz)
{
    if (raiz.isEmpty())
        return;
    const QStringList nombres =
        QDir(raiz).entryList({kPrefijo + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& nombre : nombres) {
        if (nombre.size() != kLargoNombre)
            continue;
        const QString carpeta = QDir(raiz).filePath(nombre);
        const QByteArray c = QFile::encodeName(carpeta);
        const int fd = AbreCarpeta(c);
        if (fd < 0)
            continue;
        // Only a folder this program marked, and none a running operation
        // holds, or a copy of such a folder that holds nothing of its own;
        // held here while it goes, so that nobody takes it up meanwhile.
        // Still the same folder under that name.
        struct stat abierta {}, nombrada {};
        const bool marcada = Marcada(fd, nombre.toUtf8()) || CopiaDeOtraQueSigue(fd, nombre.toUtf8(), carpeta);
        if ((marcada || Inacabada(fd)) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &abierta) == 0
            && ::lstat(c.constData(), &nombrada) == 0 && abierta.st_dev == nombrada.st_dev
            && abierta.st_ino == nombrada.st_ino) {
            if (marcada)
                QuitaCarpeta(carpeta);
            else if (Inacabada(fd))
                ::rmdir(c.constData());
        }
        ::close(fd);
    }
}

bool CarpetaMarcada(const QString& carpeta)
{
    const int fd = AbreCarpeta(QFile::encodeName(carpeta));
    if (fd < 0)
        return false;
    const bool marcada = Marcada(fd, QFileInfo(QDir::cleanPath(carpeta)).fileName().toUtf8());
    ::close(fd);
    return marcada;
}

void VaciaCarpeta(const QString& carpeta)
{
    if (carpeta.isEmpty())
        return;
    const QDir d(carpeta);
    const QFileInfoList entradas =
        d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entradas) {
        if (e.fileName() == QLatin1String(kMarcaCarpetaPrivada) && e.isFile() && !e.isSymLink())
            continue;
        const QByteArray r = QFile::encodeName(e.absoluteFilePath());
        if (e.isDir() && !e.isSymLink())
            QDir(e.absoluteFilePath()).removeRecursively();
        else
            ::unlink(r.constData());
    }
}

void BorraCarpetaPrivada(const QString& carpeta, int bloqueo)
{
    if (!carpeta.isEmpty() && !QFileInfo(carpeta).isSymLink()) {
        if (CarpetaMarcada(carpeta))
            QuitaCarpeta(carpeta);
        else
            QDir(carpeta).removeRecursively();
    }
    if (bloqueo >= 0)
        ::close(bloqueo);
}
