#include "exchange/GuardiaPlugins.h"

#include "runtime/ArchivoSeguro.h"
#include "runtime/CerrojoArchivo.h"
#include "shell/Opciones.h"

#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <cstdio>
#include <signal.h>
#include <unistd.h>

namespace GuardiaPlugins {

namespace {

// A few lines per program running; anything bigger is not ours.
constexpr qint64 MaxBytes = 64 * 1024;

struct Linea {
    qint64 pid = 0;
    QString clase;
    qint64 arranque = 0; // when the process started; 0 on lines without it
};

// When the process started, in clock ticks since boot (the 22nd field of its
// stat); with the number it tells a process from a later one given the same
// number. 0 when it cannot be read. A process that is gone or a zombie
// (its program ended, its parent has not collected it) is not running.
struct Proceso {
    bool existe = false;
    bool zombi = false;
    qint64 arranque = 0;
};

Proceso LeeProceso(qint64 pid)
{
    Proceso p;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return p;
    const QByteArray stat = f.read(4096);
    // The program name, in parentheses, may hold anything: fields follow the last ')'.
    const qsizetype cierre = stat.lastIndexOf(')');
    if (cierre < 0)
        return p;
    const QList<QByteArray> campos = stat.mid(cierre + 2).split(' ');
    if (campos.size() < 20)
        return p;
    p.existe = true;
    p.zombi = campos[0] == "Z" || campos[0] == "X" || campos[0] == "x";
    p.arranque = campos[19].toLongLong();
    return p;
}

std::vector<Linea> Lee(const QString& ruta)
{
    std::vector<Linea> lineas;
    const QByteArray datos = LeeArchivoRegular(ruta, MaxBytes);
    for (const QByteArray& l : datos.split('\n')) {
        const QList<QByteArray> campos = l.split('\t');
        if (campos.size() < 2)
            continue;
        bool ok = false;
        const qint64 pid = campos[0].toLongLong(&ok);
        const QString clase = QString::fromUtf8(campos[1]).trimmed();
        const qint64 arranque = campos.size() > 2 ? campos[2].trimmed().toLongLong() : 0;
        if (ok && pid > 0 && !clase.isEmpty())
            lineas.push_back({pid, clase, arranque});
    }
    return lineas;
}

bool Escribe(const QString& ruta, const std::vector<Linea>& lineas)
{
    if (lineas.empty())
        return QFile::remove(ruta) || !QFile::exists(ruta);
    QByteArray datos;
    for (const Linea& l : lineas)
        datos += QByteArray::number(l.pid) + '\t' + l.clase.toUtf8() + '\t' + QByteArray::number(l.arranque) + '\n';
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

qint64 EsteProceso()
{
    return qint64(::getpid());
}

// A line of this very process found at a start is older than it: the number
// was free again.
bool Vive(const Linea& l)
{
    if (l.pid == EsteProceso())
        return false;
    const Proceso p = LeeProceso(l.pid);
    if (!p.existe)
        return ::kill(pid_t(l.pid), 0) == 0 || errno == EPERM;
    if (p.zombi)
        return false;
    return l.arranque == 0 || p.arranque == 0 || p.arranque == l.arranque;
}

// Each change of the record is made holding its lock: two programs loading
// plug-ins at once would otherwise each write back the lines it read, losing
// the other's. A lock of the system on a file beside it: it goes with its
// holder however that ends (a kill, a crash), and taking it syncs nothing to
// disk, so loads at a start stay quick. The empty file stays for the next.
class Cerrojo {
public:
    explicit Cerrojo(const QString& ruta)
    {
        fd_ = ::open(QFile::encodeName(ruta + QStringLiteral(".lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0)
            return;
        QDeadlineTimer plazo(kEsperaCerrojoMs);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || plazo.hasExpired()) {
                ::close(fd_);
                fd_ = -1;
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
    int fd_ = -1;
};

template <typename F>
bool Cambia(const QString& ruta, F&& cambio)
{
    const Cerrojo cerrojo(ruta);
    if (!cerrojo.Tomado())
        return false;
    std::vector<Linea> lineas = Lee(ruta);
    if (!cambio(lineas))
        return true;
    return Escribe(ruta, lineas);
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
    return Cambia(ruta, [&](std::vector<Linea>& lineas) {
        lineas.push_back({EsteProceso(), clase.simplified(), LeeProceso(EsteProceso()).arranque});
        return true;
    });
}

void Quita(const QString& ruta, const QString& clase)
{
    if (ruta.isEmpty())
        return;
    const QString buscada = clase.simplified();
    Cambia(ruta, [&](std::vector<Linea>& lineas) {
        for (auto i = lineas.begin(); i != lineas.end(); ++i)
            if (i->pid == EsteProceso() && i->clase == buscada) {
                lineas.erase(i);
                return true;
            }
        return false;
    });
}

QStringList Pendientes(const QString& ruta)
{
    QStringList clases;
    for (const Linea& l : Lee(ruta))
        if (!Vive(l) && !clases.contains(l.clase, Qt::CaseInsensitive))
            clases << l.clase;
    return clases;
}

void Olvida(const QString& ruta, const QStringList& clases)
{
    Cambia(ruta, [&](std::vector<Linea>& lineas) {
        const auto antes = lineas.size();
        std::erase_if(lineas, [&](const Linea& l) { return !Vive(l) && clases.contains(l.clase, Qt::CaseInsensitive); });
        return lineas.size() != antes;
    });
}

} // namespace GuardiaPlugins
