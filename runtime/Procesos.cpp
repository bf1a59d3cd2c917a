#include "runtime/Procesos.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <ctime>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

DatosProceso LeeProceso(qint64 pid)
{
    DatosProceso p;
    if (pid <= 0)
        return p;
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
    p.detenido = campos[0] == "T" || campos[0] == "t";
    p.arranque = campos[19].toLongLong();
    return p;
}

namespace {
// The system's own set of process numbers: the one every other is made
// below, whose processes see all others.
constexpr quint64 kEspacioInicial = 0xEFFFFFFCu;

quint64 EspacioDe(const QString& proceso)
{
    struct stat st { };
    return ::stat(QFile::encodeName(proceso + QStringLiteral("/ns/pid")).constData(), &st) == 0 ? quint64(st.st_ino)
                                                                                                : 0;
}

// Its number in its own set: the last one the system lists for it.
qint64 NumeroPropio(const QString& proceso)
{
    QFile f(proceso + QStringLiteral("/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.read(16384).split('\n'))
        if (l.startsWith("NSpid:"))
            return l.mid(6).simplified().split(' ').constLast().toLongLong();
    return 0;
}
} // namespace

QByteArray ArranqueSistema()
{
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return f.open(QIODevice::ReadOnly) ? f.read(64).trimmed() : QByteArray();
}

qint64 MomentoDelArranque()
{
    // Asked of the kernel itself: a faked time moves the library's clocks,
    // never the stamps of the service manager this is weighed against.
    timespec t{};
    if (::syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &t) != 0 && ::clock_gettime(CLOCK_MONOTONIC, &t) != 0)
        return -1;
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

QByteArray AmbitoProcesos()
{
    const QByteArray sistema = ArranqueSistema();
    const quint64 espacio = EspacioDe(QStringLiteral("/proc/self"));
    if (sistema.isEmpty() || espacio == 0)
        return {};
    return sistema + '/' + QByteArray::number(espacio);
}

EstadoProceso EstadoEnOtroAmbito(const QByteArray& ambito, qint64 pid, qint64 arranque)
{
    const QList<QByteArray> partes = ambito.split('/');
    const QByteArray sistema = ArranqueSistema();
    bool ok = false;
    const quint64 espacio = partes.size() == 2 ? partes[1].toULongLong(&ok) : 0;
    if (!ok || sistema.isEmpty())
        return EstadoProceso::Desconocido;
    if (partes[0] != sistema)
        return EstadoProceso::Terminado;
    if (EspacioDe(QStringLiteral("/proc/self")) != kEspacioInicial)
        return EstadoProceso::Desconocido;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& nombre : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numero = false;
        const qint64 aqui = nombre.toLongLong(&numero);
        const QString proceso = proc.filePath(nombre);
        if (!numero || EspacioDe(proceso) != espacio || NumeroPropio(proceso) != pid)
            continue;
        const DatosProceso p = LeeProceso(aqui);
        if (p.existe && !p.zombi && (arranque == 0 || p.arranque == arranque))
            return EstadoProceso::Vive;
    }
    return EstadoProceso::Terminado;
}
