#include "runtime/IniFilePlus.h"

#include "runtime/ErrorEjecucion.h"
#include "runtime/NucleoIni.h"

#include <QLockFile>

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
    cerrojo.setStaleLockTime(30000);
    if (!cerrojo.tryLock(10000))
        return cerrojo.error() == QLockFile::LockFailedError ? CodigoError::PermisoDenegado
                                                             : CodigoError::ErrorAccesoRuta;
    NucleoIni disco;
    const std::int16_t leido = disco.Carga(ruta, false);
    if (leido == CodigoError::ArchivoNoEncontrado) {
        disco = ini;
    } else if (leido != 0) {
        // What is there cannot be read, so it cannot be merged: it is kept.
        return leido;
    } else {
        for (const NucleoIni::Clave& c : ini.Claves())
            if (!Base().Existe(c.seccion, c.clave) || Base().Lee(c.seccion, c.clave) != c.valor)
                disco.Pon(c.seccion, c.clave, c.valor);
    }
    // The file may hold a data source's user and password.
    const std::int16_t r = disco.Escribe(ruta, true);
    if (r != 0)
        return r;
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
    return Ini().cambiado ? GuardaFusionando() : 0;
}

std::int16_t IniFilePlus::CloseIniFile()
{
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
