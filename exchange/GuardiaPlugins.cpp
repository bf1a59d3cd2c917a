#include "exchange/GuardiaPlugins.h"

#include "runtime/ArchivoSeguro.h"
#include "shell/Opciones.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace GuardiaPlugins {

namespace {

// A few lines per program running; anything bigger is not ours.
constexpr qint64 MaxBytes = 64 * 1024;

struct Linea {
    qint64 pid = 0;
    QString clase;
};

std::vector<Linea> Lee(const QString& ruta)
{
    std::vector<Linea> lineas;
    const QByteArray datos = LeeArchivoRegular(ruta, MaxBytes);
    for (const QByteArray& l : datos.split('\n')) {
        const qsizetype tab = l.indexOf('\t');
        if (tab <= 0)
            continue;
        bool ok = false;
        const qint64 pid = l.left(tab).toLongLong(&ok);
        const QString clase = QString::fromUtf8(l.mid(tab + 1)).trimmed();
        if (ok && pid > 0 && !clase.isEmpty())
            lineas.push_back({pid, clase});
    }
    return lineas;
}

bool Escribe(const QString& ruta, const std::vector<Linea>& lineas)
{
    if (lineas.empty())
        return QFile::remove(ruta) || !QFile::exists(ruta);
    QByteArray datos;
    for (const Linea& l : lineas)
        datos += QByteArray::number(l.pid) + '\t' + l.clase.toUtf8() + '\n';
    return EscribeArchivoEntero(ruta, datos);
}

qint64 EsteProceso()
{
    return qint64(::getpid());
}

// A line of this very process found at a start is older than it: the number
// was free again.
bool Vive(qint64 pid)
{
    if (pid == EsteProceso())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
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
    std::vector<Linea> lineas = Lee(ruta);
    lineas.push_back({EsteProceso(), clase.simplified()});
    return Escribe(ruta, lineas);
}

void Quita(const QString& ruta, const QString& clase)
{
    if (ruta.isEmpty())
        return;
    std::vector<Linea> lineas = Lee(ruta);
    const QString buscada = clase.simplified();
    for (auto i = lineas.begin(); i != lineas.end(); ++i)
        if (i->pid == EsteProceso() && i->clase == buscada) {
            lineas.erase(i);
            Escribe(ruta, lineas);
            return;
        }
}

QStringList Pendientes(const QString& ruta)
{
    QStringList clases;
    for (const Linea& l : Lee(ruta))
        if (!Vive(l.pid) && !clases.contains(l.clase, Qt::CaseInsensitive))
            clases << l.clase;
    return clases;
}

void Olvida(const QString& ruta, const QStringList& clases)
{
    std::vector<Linea> lineas = Lee(ruta);
    const auto antes = lineas.size();
    std::erase_if(lineas, [&](const Linea& l) { return !Vive(l.pid) && clases.contains(l.clase, Qt::CaseInsensitive); });
    if (lineas.size() != antes)
        Escribe(ruta, lineas);
}

} // namespace GuardiaPlugins
