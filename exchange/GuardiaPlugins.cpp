#include "exchange/GuardiaPlugins.h"

#include "runtime/ArchivoSeguro.h"
#include "runtime/CerrojoArchivo.h"
#include "runtime/Procesos.h"
#include "shell/Opciones.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace GuardiaPlugins {

namespace {

// A few lines per program running; anything bigger is not ours.
constexpr qint64 MaxBytes = 64 * 1024;

struct Linea {
    qint64 pid = 0;
    QString clase;
    qint64 arranque = 0; // when the process started; 0 on lines without it
    QByteArray ambito; // where it ran (AmbitoProcesos); empty on lines without it
    bool operator==(const Linea&) const = default;
};

// leido: whether what the file holds is known (it is missing or was read).
std::vector<Linea> Lee(const QString& ruta, bool* leido = nullptr)
{
    std::vector<Linea> lineas;
    AperturaArchivo apertura;
    const QByteArray datos = LeeArchivoRegular(ruta, MaxBytes, &apertura);
    if (leido)
        *leido = apertura == AperturaArchivo::Abierto || apertura == AperturaArchivo::NoExiste;
    for (const QByteArray& l : datos.split('\n')) {
        const QList<QByteArray> campos = l.split('\t');
        if (campos.size() < 2)
            continue;
        bool ok = false;
        const qint64 pid = campos[0].toLongLong(&ok);
        const QString clase = QString::fromUtf8(campos[1]).trimmed();
        const qint64 arranque = campos.size() > 2 ? campos[2].trimmed().toLongLong() : 0;
        const QByteArray ambito = campos.size() > 3 ? campos[3].trimmed() : QByteArray();
        if (ok && pid > 0 && !clase.isEmpty())
            lineas.push_back({pid, clase, arranque, ambito});
    }
    return lineas;
}

QByteArray Texto(const Linea& l)
{
    return QByteArray::number(l.pid) + '\t' + l.clase.toUtf8() + '\t' + QByteArray::number(l.arranque)
           + (l.ambito.isEmpty() ? QByteArray() : '\t' + l.ambito) + '\n';
}

bool Escribe(const QString& ruta, const std::vector<Linea>& lineas)
{
    if (lineas.empty())
        return QFile::remove(ruta) || !QFile::exists(ruta);
    QByteArray datos;
    for (const Linea& l : lineas)
        datos += Texto(l);
    // Whole under a temporary name, but not flushed to disk: the lines mean
    // something only while the programs that wrote them run, and a power
    // cut ends those.
    QTemporaryFile temporal(ruta + QStringLiteral(".XXXXXX"));
    if (!temporal.open() || temporal.write(datos) != datos.size() || !temporal.flush())
        return false;
    temporal.close();
    if (::rename(QFile::encodeName(temporal.fileName()).constData(), QFile::encodeName(ruta).constData()) != 0)
        return false;
    temporal.setAutoRemove(false);
    return true;
}

// The line struck where it stands, for a record that cannot be written anew
// (a full disk): its first character overwritten with one that no reader
// takes for a process's number. One byte in place takes no new space; the
// next rewrite leaves the line out. Called holding the lock.
bool Tacha(const QString& ruta, const Linea& linea)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st { };
    QByteArray datos;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MaxBytes) {
        datos.resize(st.st_size);
        if (::pread(fd, datos.data(), size_t(datos.size()), 0) != datos.size())
            datos.clear();
    }
    const QByteArray texto = Texto(linea);
    qsizetype donde = datos.startsWith(texto) ? 0 : datos.indexOf('\n' + texto);
    if (donde > 0)
        ++donde;
    const bool tachada = donde >= 0 && !datos.isEmpty() && ::pwrite(fd, "#", 1, donde) == 1;
    ::close(fd);
    return tachada;
}

qint64 EsteProceso()
{
    return qint64(::getpid());
}

// Read once per process and thread: a child forked from this one may run
// elsewhere (a sandbox of its own).
QByteArray AmbitoEsteProceso()
{
    thread_local qint64 leidoPor = 0;
    thread_local QByteArray ambito;
    if (leidoPor != EsteProceso()) {
        ambito = AmbitoProcesos();
        leidoPor = EsteProceso();
    }
    return ambito;
}

// A line written where this process's numbers mean nothing (a sandbox with
// numbers of its own) counts as a process running unless it can be told to
// have ended: it is never taken for a load that stopped its program, nor
// taken away, on a guess. A line of this very process found at a start is
// older than it: the number was free again.
bool Vive(const Linea& l)
{
    const QByteArray aqui = AmbitoEsteProceso();
    if (!l.ambito.isEmpty() && !aqui.isEmpty() && l.ambito != aqui)
        return EstadoEnOtroAmbito(l.ambito, l.pid, l.arranque) != EstadoProceso::Terminado;
    if (l.pid == EsteProceso())
        return false;
    const DatosProceso p = LeeProceso(l.pid);
    if (!p.existe)
        return ::kill(pid_t(l.pid), 0) == 0 || errno == EPERM;
    if (p.zombi)
        return false;
    return l.arranque == 0 || p.arranque == 0 || p.arranque == l.arranque;
}

// The process holding the system lock on the open file, as the system lists
// it; 0 when it cannot be told.
qint64 TitularDelBloqueo(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return 0;
    QFile f(QStringLiteral("/proc/locks"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // As the system prints the file: major and minor in hex, the node in decimal.
    const QByteArray archivo = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
                               + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':'
                               + QByteArray::number(quint64(st.st_ino));
    for (const QByteArray& l : f.read(1024 * 1024).split('\n')) {
        const QList<QByteArray> campos = l.simplified().split(' ');
        if (campos.size() > 5 && campos[1] == "FLOCK" && campos[5] == archivo)
            return std::max<qint64>(campos[4].toLongLong(), 0);
    }
    return 0;
}

// Each change of the record is made holding its lock: two programs loading
// plug-ins at once would otherwise each write back the lines it read, losing
// the other's. A lock of the system on a file beside it: it goes with its
// holder however that ends (a kill, a crash), and taking it syncs nothing to
// disk, so loads at a start stay quick. The empty file stays for the next.
// A holder already waited for in vain (a program stopped while it held it)
// is not waited for again while it is still stopped: each load of a start
// would wait once more. Once it runs again (or its number is another
// program's) its holds are short ones like anyone's.
class Cerrojo {
public:
    explicit Cerrojo(const QString& ruta)
    {
        const QString archivo = ruta + QStringLiteral(".lock");
        fd_ = ::open(QFile::encodeName(archivo).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0)
            return;
        QDeadlineTimer plazo(kEsperaCerrojoMs);
        TitularCerrojo titular;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                Suelta();
                return;
            }
            if (titular.archivo.isEmpty()) {
                titular.archivo = archivo;
                titular.pid = TitularDelBloqueo(fd_);
                titular.arranque = titular.pid != 0 ? LeeProceso(titular.pid).arranque : 0;
                struct stat st {};
                if (titular.pid != 0 && ::fstat(fd_, &st) == 0) {
                    titular.dispositivo = quint64(st.st_dev);
                    titular.nodo = quint64(st.st_ino);
                    if (SeDejaDeEsperar(titular)) {
                        Suelta();
                        return;
                    }
                }
            }
            if (plazo.hasExpired()) {
                // Told apart by its process: the file stays, whoever holds it.
                if (titular.nodo != 0 && TitularDelBloqueo(fd_) == titular.pid)
                    AnotaEsperado(titular);
                Suelta();
                return;
            }
            ::usleep(500);
        }
    }
    ~Cerrojo()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Cerrojo(const Cerrojo&) = delete;
    Cerrojo& operator=(const Cerrojo&) = delete;
    bool Tomado() const { return fd_ >= 0; }

private:
    void Suelta()
    {
        ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

// The loads of this process whose lines are in the record, and those of
// them that have finished but whose lines could not be taken away (the lock
// was held too long elsewhere). Loads run one at a time, but guarded all the
// same.
struct Estado {
    QMutex mutex;
    QStringList anotadas;
    QStringList hechas;
};

Estado& EstadoProceso()
{
    static Estado e;
    return e;
}

// Read once per process: a child forked from this one is another process,
// started at another moment.
qint64 ArranqueEsteProceso()
{
    static std::atomic<qint64> leidoPor{0};
    static std::atomic<qint64> arranque{0};
    const qint64 pid = EsteProceso();
    if (leidoPor.load() != pid) {
        arranque.store(LeeProceso(pid).arranque);
        leidoPor.store(pid);
    }
    return arranque.load();
}

// Beside the record, one small file per process whose finished loads left
// their lines behind: the same lines, which no longer mean a load in
// progress. Only that process writes it, so it needs no lock; it is named by
// the process and its start, which no later process shares.
QString RutaHechas(const QString& ruta, qint64 pid, qint64 arranque)
{
    return ruta + QStringLiteral(".%1-%2").arg(pid).arg(arranque);
}

// The lines of the record less those of finished loads that processes no
// longer running (or this one) left behind, each taken back once; with the
// files that said so.
std::vector<Linea> SinLasHechas(const QString& ruta, std::vector<Linea> lineas, QStringList* archivos = nullptr)
{
    std::vector<std::pair<qint64, qint64>> procesos;
    for (const Linea& l : lineas)
        if (l.arranque != 0 && !Vive(l)
            && std::find(procesos.begin(), procesos.end(), std::pair{l.pid, l.arranque}) == procesos.end())
            procesos.emplace_back(l.pid, l.arranque);
    for (const auto& [pid, arranque] : procesos) {
        const QString archivo = RutaHechas(ruta, pid, arranque);
        const std::vector<Linea> hechas = Lee(archivo);
        if (hechas.empty())
            continue;
        if (archivos)
            *archivos << archivo;
        for (const Linea& h : hechas)
            if (h.pid == pid && h.arranque == arranque)
                if (const auto i = std::find(lineas.begin(), lineas.end(), h); i != lineas.end())
                    lineas.erase(i);
    }
    return lineas;
}

// Called with the process's state held. Whoever takes the lock also clears
// the lines of finished loads left behind, and then the files that listed
// them. This process's name has nothing left to list after it: a file of
// that name it did not write is an earlier namesake's (after a restart of
// the system), whose lines it took back just now. A record that cannot be
// read is left as it is. When it cannot be written anew, sinEspacio (while
// the lock is still held) may make the change another way; the lines of
// finished loads and their files then stay as they were.
template <typename F> bool Cambia(const QString& ruta, F&& cambio, const std::function<bool()>& sinEspacio = {})
{
    const Cerrojo cerrojo(ruta);
    if (!cerrojo.Tomado())
        return false;
    bool leido = false;
    const std::vector<Linea> leidas = Lee(ruta, &leido);
    if (!leido)
        return false;
    QStringList archivosHechas;
    std::vector<Linea> lineas = SinLasHechas(ruta, leidas, &archivosHechas);
    const bool cambiada = cambio(lineas);
    if ((cambiada || lineas.size() != leidas.size()) && !Escribe(ruta, lineas))
        return cambiada && sinEspacio && sinEspacio();
    for (const QString& archivo : archivosHechas)
        QFile::remove(archivo);
    // This process's own has no lines left to take back now, if it had any.
    QFile::remove(RutaHechas(ruta, EsteProceso(), ArranqueEsteProceso()));
    EstadoProceso().hechas.clear();
    return true;
}

Linea DeEsteProceso(const QString& clase)
{
    return {EsteProceso(), clase.simplified(), ArranqueEsteProceso(), AmbitoEsteProceso()};
}

// Whether the file is a regular file of this user holding nothing but
// lines as this program writes them (of that process, when one is given):
// what a teacher keeps under a name like these is anything else.
bool SoloLineasNuestras(const QString& archivo, bool vacio, qint64 pid = 0, qint64 arranque = 0)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(archivo).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    AperturaArchivo apertura;
    const QByteArray datos = LeeArchivoRegular(archivo, MaxBytes, &apertura);
    if (apertura != AperturaArchivo::Abierto)
        return false;
    if (datos.isEmpty())
        return vacio;
    if (!datos.endsWith('\n'))
        return false;
    for (const QByteArray& l : datos.chopped(1).split('\n')) {
        const QList<QByteArray> campos = l.split('\t');
        bool pidOk = false, arranqueOk = false;
        const bool forma = campos.size() == 3 || (campos.size() == 4 && !campos[3].isEmpty());
        const qint64 p = forma ? campos[0].toLongLong(&pidOk) : 0;
        const qint64 a = forma ? campos[2].toLongLong(&arranqueOk) : 0;
        if (!pidOk || !arranqueOk || p <= 0 || a < 0 || campos[1].trimmed().isEmpty()
            || (pid != 0 && (p != pid || a != arranque)))
            return false;
    }
    return true;
}

// What writers that died left beside the record; called holding the lock,
// with the record's lines.
// - A temporary of the record ("Plugins.cargando.XXXXXX"): the record is
//   only written holding the lock, so one found by the holder is what a
//   writer killed before its rename left.
// - A file of finished loads, or a temporary of one, of a process that no
//   longer runs and has no line left in the record: only that process writes
//   it, and there is nothing left for it to speak for.
// Only files of this user holding nothing but such lines (or nothing, a
// temporary killed before its first write) go: anything else of those names
// stays, and so do the files of a process still running.
void BorraRestos(const QString& ruta, const std::vector<Linea>& lineas)
{
    static const QRegularExpression temporal(QStringLiteral("^[A-Za-z0-9]{6}$"));
    static const QRegularExpression hechas(QStringLiteral("^([0-9]{1,18})-([0-9]{1,18})(\\.[A-Za-z0-9]{6})?$"));
    const QFileInfo registro(ruta);
    const QString prefijo = registro.fileName() + u'.';
    const QDir carpeta = registro.absoluteDir();
    for (const QString& nombre : carpeta.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!nombre.startsWith(prefijo))
            continue;
        const QString resto = nombre.mid(prefijo.size());
        const QString archivo = carpeta.filePath(nombre);
        if (temporal.match(resto).hasMatch()) {
            if (SoloLineasNuestras(archivo, true))
                QFile::remove(archivo);
            continue;
        }
        const QRegularExpressionMatch m = hechas.match(resto);
        if (!m.hasMatch())
            continue;
        // Named by number and start alone: looked up among this program's
        // processes (a file of a sandboxed one that has no line left speaks
        // for nothing either way).
        const Linea proceso{m.captured(1).toLongLong(), QString(), m.captured(2).toLongLong(), QByteArray()};
        const bool propio = proceso.pid == EsteProceso() && proceso.arranque == ArranqueEsteProceso();
        if (propio || proceso.arranque == 0 || Vive(proceso))
            continue;
        if (std::any_of(lineas.begin(), lineas.end(),
                        [&](const Linea& l) { return l.pid == proceso.pid && l.arranque == proceso.arranque; }))
            continue;
        if (SoloLineasNuestras(archivo, m.hasCaptured(3), proceso.pid, proceso.arranque))
            QFile::remove(archivo);
    }
}

} // namespace

QString Ruta()
{
    return QDir(CarpetaOpciones()).filePath(QStringLiteral("Plugins.cargando"));
}

bool Anota(const QString& ruta, const QString& clase)
{
    if (ruta.isEmpty())
        return false;
    Estado& estado = EstadoProceso();
    const QMutexLocker bloqueo(&estado.mutex);
    const Linea linea = DeEsteProceso(clase);
    if (!Cambia(ruta, [&](std::vector<Linea>& lineas) {
            lineas.push_back(linea);
            return true;
        }))
        return false;
    estado.anotadas << linea.clase;
    return true;
}

void Quita(const QString& ruta, const QString& clase)
{
    if (ruta.isEmpty())
        return;
    Estado& estado = EstadoProceso();
    const QMutexLocker bloqueo(&estado.mutex);
    const Linea linea = DeEsteProceso(clase);
    const bool quitada = Cambia(
        ruta,
        [&](std::vector<Linea>& lineas) {
            const auto i = std::find(lineas.begin(), lineas.end(), linea);
            if (i == lineas.end())
                return false;
            lineas.erase(i);
            return true;
        },
        [&] { return Tacha(ruta, linea); });
    const qsizetype n = estado.anotadas.indexOf(linea.clase);
    if (n < 0)
        return;
    estado.anotadas.removeAt(n);
    // Lines without their process's start (it could not be read) name no file.
    if (quitada || ArranqueEsteProceso() == 0)
        return;
    // The line stays until the lock comes free: the file beside it says
    // the load finished, so that it is never taken for one that stopped the
    // program. Lost too, the line would be read as a crash.
    estado.hechas << linea.clase;
    std::vector<Linea> hechas;
    for (const QString& c : std::as_const(estado.hechas))
        hechas.push_back(DeEsteProceso(c));
    if (!Escribe(RutaHechas(ruta, EsteProceso(), ArranqueEsteProceso()), hechas))
        estado.hechas.removeLast();
}

QStringList Pendientes(const QString& ruta)
{
    // The record and the files of finished loads are read under the lock:
    // another program clearing both between the two reads would make a
    // finished load look like one that stopped its program. Without the lock
    // nothing can be told: the lines stay for a later start.
    const Cerrojo cerrojo(ruta);
    if (!cerrojo.Tomado())
        return {};
    bool leido = false;
    const std::vector<Linea> lineas = Lee(ruta, &leido);
    if (leido)
        BorraRestos(ruta, lineas);
    QStringList clases;
    for (const Linea& l : SinLasHechas(ruta, lineas))
        if (!Vive(l) && !clases.contains(l.clase, Qt::CaseInsensitive))
            clases << l.clase;
    return clases;
}

void Olvida(const QString& ruta, const QStringList& clases)
{
    Estado& estado = EstadoProceso();
    const QMutexLocker bloqueo(&estado.mutex);
    Cambia(ruta, [&](std::vector<Linea>& lineas) {
        const auto antes = lineas.size();
        std::erase_if(lineas, [&](const Linea& l) { return !Vive(l) && clases.contains(l.clase, Qt::CaseInsensitive); });
        return lineas.size() != antes;
    });
}

} // namespace GuardiaPlugins
