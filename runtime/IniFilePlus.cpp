#include "runtime/IniFilePlus.h"

#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/NucleoIni.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <algorithm>
#include <cerrno>

namespace {
NucleoIni& Ini()
{
    static NucleoIni ini;
    return ini;
}

// The file as it was when loaded or last saved: what tells this program's
// changes from the keys other programs changed meanwhile.
NucleoIni& Base()
{
    static NucleoIni base;
    return base;
}

// Why the last save failed, in Spanish; "" after one that succeeded.
QString& MotivoGuardado()
{
    static QString motivo;
    return motivo;
}

// The longest wait for one other program's save to end: far longer than any
// save takes, short enough not to seem hung.
constexpr int kEsperaCerrojoMs = 20000;

// Takes the lock, waiting while another program holds it, with short
// pauses: a lock held for a moment is never reported as a failure. Other
// programs taking turns with it are progress, not a hang: the wait starts
// again with each new holder, so a save on a busy or slow disk waits its
// turn however many saves come before it.
std::int16_t TomaCerrojo(QLockFile& cerrojo)
{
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
            MotivoGuardado() = MotivoSistema(EACCES);
            return CodigoError::PermisoDenegado;
        }
        if (cerrojo.error() != QLockFile::LockFailedError) {
            // The lock file could not be written (a full disk).
            MotivoGuardado() = sistema != 0 ? MotivoSistema(sistema) : DescripcionError(CodigoError::ErrorAccesoRuta);
            return sistema != 0 ? NumeroErrorArchivo(sistema) : CodigoError::ErrorAccesoRuta;
        }
        qint64 pid = 0;
        QString equipo, programa;
        if (cerrojo.getLockInfo(&pid, &equipo, &programa) && pid != dueño) {
            dueño = pid;
            plazo.setRemainingTime(kEsperaCerrojoMs);
        }
        if (plazo.hasExpired()) {
            MotivoGuardado() = QStringLiteral("otro programa lo está guardando y no lo ha soltado");
            return CodigoError::ArchivoYaAbierto;
        }
        QThread::msleep(pausa);
        pausa = std::min(pausa * 2, 50);
    }
}

// The reason of a failed read or write of the file.
void AnotaMotivo(const QString& ruta, std::int16_t error, int sistema)
{
    if (sistema == 0 && QFileInfo(ruta).isDir())
        sistema = EISDIR;
    MotivoGuardado() = sistema != 0 ? MotivoSistema(sistema) : DescripcionError(error);
}

void DiscardIniFile()
{
    Ini().Vacia();
    Base().Vacia();
}

// Several programs of the suite share the file: a save lays only the keys
// this program changed over the file as it is on disk now, so one program's
// save never undoes another's. The lock keeps two saves from interleaving.
std::int16_t GuardaFusionando()
{
    NucleoIni& ini = Ini();
    const QString ruta = ini.ruta;
    if (ruta.isEmpty())
        return 52;
    QLockFile cerrojo(ruta + QStringLiteral(".lock"));
    if (const std::int16_t r = TomaCerrojo(cerrojo); r != 0)
        return r;
    NucleoIni disco;
    const std::int16_t leido = disco.Carga(ruta, false);
    if (leido == CodigoError::ArchivoNoEncontrado) {
        disco = ini;
    } else if (leido != 0) {
        // What is there cannot be read, so it cannot be merged: it is kept.
        AnotaMotivo(ruta, leido, 0);
        return leido;
    } else {
        for (const NucleoIni::Clave& c : ini.Claves())
            if (!Base().Existe(c.seccion, c.clave) || Base().Lee(c.seccion, c.clave) != c.valor)
                disco.Pon(c.seccion, c.clave, c.valor);
    }
    // The file may hold a data source's user and password.
    int sistema = 0;
    const std::int16_t r = disco.Escribe(ruta, true, &sistema);
    if (r != 0) {
        AnotaMotivo(ruta, r, sistema);
        return r;
    }
    disco.ruta = ruta;
    disco.cambiado = false;
    ini = disco;
    Base() = disco;
    return 0;
}
}

std::int16_t IniFilePlus::LoadIniFile(const QString& ruta)
{
    CloseIniFile();
    const std::int16_t r = Ini().Carga(ruta);
    Base() = Ini();
    return r;
}

QString IniFilePlus::ReadIniValue(const QString& seccion, const QString& clave)
{
    return Ini().Lee(seccion, clave);
}

bool IniFilePlus::WriteIniValue(const QString& seccion, const QString& clave, const QString& valor)
{
    return Ini().Pon(seccion, clave, valor);
}

std::int16_t IniFilePlus::SaveIniFile()
{
    MotivoGuardado().clear();
    return Ini().cambiado ? GuardaFusionando() : 0;
}

std::int16_t IniFilePlus::CloseIniFile()
{
    MotivoGuardado().clear();
    if (Ini().cambiado) {
        const std::int16_t r = GuardaFusionando();
        if (r != 0)
            return r;
    }
    DiscardIniFile();
    return 0;
}

void IniFilePlus::GetIniFileInfo(QString& ruta, std::int16_t& numSecciones, std::int16_t& numLineas)
{
    ruta = Ini().ruta;
    numSecciones = Ini().NumSecciones();
    numLineas = Ini().NumLineasTotal();
}

QString IniFilePlus::ArchivoApartado()
{
    return Ini().ArchivoApartado();
}

QString IniFilePlus::MotivoFallo()
{
    return MotivoGuardado();
}

QString IniFilePlus::TextoFalloGuardado()
{
    return QStringLiteral("No se pudieron guardar las opciones en «%1»: %2.").arg(Ini().ruta, MotivoGuardado());
}
