#include "runtime/CerrojoArchivo.h"

#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/Procesos.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLockFile>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <sys/stat.h>

namespace {

QMutex& CerrojoEsperados()
{
    static QMutex m;
    return m;
}

std::deque<TitularCerrojo>& Esperados()
{
    static std::deque<TitularCerrojo> lista;
    return lista;
}

// The lock file as it is now, with the process its content names: by its
// start too, since a lock file left by a killed holder names a number the
// system may give to another program.
TitularCerrojo TitularDe(const QString& archivo, qint64 pid)
{
    TitularCerrojo t;
    t.archivo = archivo;
    t.pid = pid;
    t.arranque = LeeProceso(pid).arranque;
    struct stat st {};
    if (::lstat(QFile::encodeName(archivo).constData(), &st) == 0) {
        t.dispositivo = quint64(st.st_dev);
        t.nodo = quint64(st.st_ino);
        t.modificado = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return t;
}

} // namespace

bool SeDejaDeEsperar(const TitularCerrojo& titular)
{
    {
        const QMutexLocker bloqueo(&CerrojoEsperados());
        if (std::find(Esperados().begin(), Esperados().end(), titular) == Esperados().end())
            return false;
    }
    return LeeProceso(titular.pid).detenido;
}

void AnotaEsperado(const TitularCerrojo& titular)
{
    const QMutexLocker bloqueo(&CerrojoEsperados());
    auto& lista = Esperados();
    if (std::find(lista.begin(), lista.end(), titular) != lista.end())
        return;
    // A few locks each with a holder stopped at most: older ones go first.
    if (lista.size() >= 16)
        lista.pop_front();
    lista.push_back(titular);
}

std::int16_t TomaCerrojo(QLockFile& cerrojo, QString* motivo)
{
    QString descarte;
    QString& por = motivo ? *motivo : descarte;
    // A lock file older than this whose holder still runs is taken for
    // abandoned only where the system lock Qt also holds on it is free: a
    // holder that is stopped keeps it.
    cerrojo.setStaleLockTime(30000);
    QDeadlineTimer plazo(kEsperaCerrojoMs);
    TitularCerrojo dueño;
    int pausa = 2;
    for (;;) {
        errno = 0;
        if (cerrojo.tryLock(0))
            return 0;
        const int sistema = errno;
        if (cerrojo.error() == QLockFile::PermissionError) {
            por = MotivoSistema(EACCES);
            return CodigoError::PermisoDenegado;
        }
        if (cerrojo.error() != QLockFile::LockFailedError) {
            // The lock file could not be written (a full disk).
            por = sistema != 0 ? MotivoSistema(sistema) : DescripcionError(CodigoError::ErrorAccesoRuta);
            return sistema != 0 ? NumeroErrorArchivo(sistema) : CodigoError::ErrorAccesoRuta;
        }
        qint64 pid = 0;
        QString equipo, programa;
        if (cerrojo.getLockInfo(&pid, &equipo, &programa)) {
            const TitularCerrojo titular = TitularDe(cerrojo.fileName(), pid);
            if (titular.nodo != 0 && !(titular == dueño)) {
                dueño = titular;
                plazo.setRemainingTime(SeDejaDeEsperar(dueño) ? 0 : kEsperaCerrojoMs);
            }
        }
        if (plazo.hasExpired()) {
            if (dueño.nodo != 0)
                AnotaEsperado(dueño);
            por = QStringLiteral("otro programa lo está guardando y no lo ha soltado");
            return CodigoError::ArchivoYaAbierto;
        }
        QThread::msleep(pausa);
        pausa = std::min(pausa * 2, 50);
    }
}
