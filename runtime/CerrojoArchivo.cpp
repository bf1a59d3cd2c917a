#include "runtime/CerrojoArchivo.h"

#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QDeadlineTimer>
#include <QLockFile>
#include <QThread>

#include <algorithm>
#include <cerrno>

std::int16_t TomaCerrojo(QLockFile& cerrojo, QString* motivo)
{
    QString descarte;
    QString& por = motivo ? *motivo : descarte;
    cerrojo.setStaleLockTime(30000);
    QDeadlineTimer plazo(kEsperaCerrojoMs);
    qint64 dueño = 0;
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
        if (cerrojo.getLockInfo(&pid, &equipo, &programa) && pid != dueño) {
            dueño = pid;
            plazo.setRemainingTime(kEsperaCerrojoMs);
        }
        if (plazo.hasExpired()) {
            por = QStringLiteral("otro programa lo está guardando y no lo ha soltado");
            return CodigoError::ArchivoYaAbierto;
        }
        QThread::msleep(pausa);
        pausa = std::min(pausa * 2, 50);
    }
}
