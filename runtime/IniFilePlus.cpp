#include "runtime/IniFilePlus.h"

#include "runtime/NucleoIni.h"

namespace {
NucleoIni& Ini()
{
    static NucleoIni ini;
    return ini;
}

void DiscardIniFile()
{
    Ini().Vacia();
}
}

std::int16_t IniFilePlus::LoadIniFile(const QString& ruta)
{
    CloseIniFile();
    return Ini().Carga(ruta);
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
    return Ini().cambiado ? Ini().Escribe(Ini().ruta) : 0;
}

std::int16_t IniFilePlus::CloseIniFile()
{
    if (Ini().cambiado) {
        const std::int16_t r = Ini().Escribe(Ini().ruta);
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
