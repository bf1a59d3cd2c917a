#include "runtime/IniFilePlus.h"

#include "runtime/ArchivoSeguro.h"
#include "runtime/CerrojoArchivo.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/NucleoIni.h"

#include <QFileInfo>
#include <QLockFile>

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

// The keys this program changed since it loaded or last saved the file.
// Looked up by hash, put in one pass: a save of thousands of keys takes time
// in proportion.
std::vector<NucleoIni::Clave> CambiosPropios()
{
    const QHash<QString, QString> base = Base().Valores();
    std::vector<NucleoIni::Clave> cambios;
    for (NucleoIni::Clave& c : Ini().Claves()) {
        const auto b = base.constFind(NucleoIni::Indice(c.seccion, c.clave));
        if (b == base.constEnd() || *b != c.valor)
            cambios.push_back(std::move(c));
    }
    return cambios;
}

// Several programs of the suite share the file: a save lays only the keys
// this program changed over the file as it is on disk now, so one program's
// save never undoes another's. The lock keeps two saves from interleaving.
std::int16_t GuardaFusionando(const std::function<void(NucleoIni&)>& cambioEnDisco = {})
{
    NucleoIni& ini = Ini();
    const QString ruta = ini.ruta;
    if (ruta.isEmpty())
        return 52;
    QLockFile cerrojo(ruta + QStringLiteral(".lock"));
    if (const std::int16_t r = TomaCerrojo(cerrojo, &MotivoGuardado()); r != 0)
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
        disco.PonVarias(CambiosPropios());
    }
    if (cambioEnDisco)
        cambioEnDisco(disco);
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

std::int16_t IniFilePlus::ActualizaDesdeDisco()
{
    NucleoIni& ini = Ini();
    if (ini.ruta.isEmpty())
        return 52;
    NucleoIni disco;
    // Saves replace the file whole (a new file renamed over it): what is
    // read is one save or the next, never half of one.
    if (const std::int16_t r = disco.Carga(ini.ruta, false); r != 0)
        return r;
    disco.ruta = ini.ruta;
    std::vector<NucleoIni::Clave> propios = CambiosPropios();
    Base() = disco;
    disco.PonVarias(propios);
    disco.cambiado = ini.cambiado || !propios.empty();
    ini = std::move(disco);
    return 0;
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

std::int16_t IniFilePlus::SaveIniFile(const std::function<void(NucleoIni&)>& cambioEnDisco)
{
    MotivoGuardado().clear();
    return GuardaFusionando(cambioEnDisco);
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
