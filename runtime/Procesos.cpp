#include "runtime/Procesos.h"

#include <QFile>
#include <QList>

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
