#include "exchange/Plugins.h"

#include "exchange/BibliotecasPlugins.h"
#include "exchange/GuardiaPlugins.h"
#include "exchange/TextosPlugins.h"
#include "exchange/cPluginManager.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/CIniFilePlus.h"
#include "runtime/Conversiones.h"
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/IniFilePlus.h"
#include "runtime/NucleoIni.h"
#include "runtime/cLista.h"
#include "shell/ArranqueTutor.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "shell/Usuarios.h"
#include "ui/ErrorFinal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

const QString kSeccion = QStringLiteral("PLUGINS");
const QString kPrefijoCola = QStringLiteral("Plugins/");

cPluginManager* g_gestor = nullptr;

QString Clave(int n, const char* campo)
{
    return QString::number(n) + QLatin1Char('.') + QLatin1String(campo);
}

// The message with "%1" to "%3" filled in one pass, so a value holding "%2"
// stays as it is.
QString Texto(int n, const QString& a = {}, const QString& b = {}, const QString& c = {})
{
    const QString plantilla = TextoPlugins(n);
    const QString* args[] = {&a, &b, &c};
    QString t;
    for (qsizetype i = 0; i < plantilla.size(); ++i) {
        if (plantilla[i] == u'%' && i + 1 < plantilla.size() && plantilla[i + 1] >= u'1' && plantilla[i + 1] <= u'3') {
            t += *args[plantilla[i + 1].unicode() - u'1'];
            ++i;
        } else {
            t += plantilla[i];
        }
    }
    return t;
}

void Anota(const QString& linea)
{
    ErroresPlugins().AddItem(linea, 0);
}

void AnotaError(int mensaje, int numero, const QString& archivo)
{
    Anota(Texto(mensaje, QString::number(numero), DescripcionError(numero), archivo));
}

// The number of a failed file operation, as the runtime numbers them.
int NumeroError(const std::error_code& e)
{
    if (e == std::errc::no_such_file_or_directory)
        return CodigoError::ArchivoNoEncontrado;
    if (e == std::errc::permission_denied || e == std::errc::operation_not_permitted)
        return CodigoError::PermisoDenegado;
    if (e == std::errc::no_space_on_device)
        return CodigoError::DiscoLleno;
    return CodigoError::ErrorAccesoRuta;
}

// Whether a deletion failed because something holds or guards the file, so
// that a later start may manage it.
bool EnUso(const std::error_code& e)
{
    return e == std::errc::device_or_resource_busy || e == std::errc::text_file_busy
           || e == std::errc::permission_denied || e == std::errc::operation_not_permitted;
}

std::filesystem::path Ruta(const QString& r)
{
    return std::filesystem::path(QFile::encodeName(r).toStdString());
}

// Deletes a file of the plug-ins folder (a link is deleted, never followed).
// 0, or the error number with its cause in causa.
int Borra(const QString& nombre, std::error_code* causa = nullptr)
{
    std::error_code e;
    const auto ruta = Ruta(QDir(CarpetaPlugins()).filePath(nombre));
    const auto estado = std::filesystem::symlink_status(ruta, e);
    if (e || !std::filesystem::exists(estado)) {
        if (causa)
            *causa = std::make_error_code(std::errc::no_such_file_or_directory);
        return CodigoError::ArchivoNoEncontrado;
    }
    if (std::filesystem::is_directory(estado)) {
        if (causa)
            *causa = std::make_error_code(std::errc::is_a_directory);
        return CodigoError::ErrorAccesoRuta;
    }
    if (!std::filesystem::remove(ruta, e)) {
        if (causa)
            *causa = e;
        return NumeroError(e);
    }
    return 0;
}

// Copies a regular file of the package folder into the plug-ins folder under
// the same bare name: written under a temporary name, renamed when whole, so
// a failure leaves the earlier file as it was. 0 or the error number.
int Copia(const QString& origen, const QString& nombre)
{
    const QFileInfo fi(origen);
    if (fi.isSymLink() || !fi.isFile())
        return CodigoError::ArchivoNoEncontrado;
    if (fi.size() > BibliotecasPlugins::MaxBytes)
        return CodigoError::SinMemoria;
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly))
        return CodigoError::PermisoDenegado;
    const QDir carpeta(CarpetaPlugins());
    QTemporaryFile temporal(carpeta.filePath(QStringLiteral(".instalando-XXXXXX")));
    if (!temporal.open())
        return CodigoError::PermisoDenegado;
    qint64 total = 0;
    while (!entrada.atEnd()) {
        const QByteArray bloque = entrada.read(1 << 16);
        if (bloque.isEmpty() && entrada.error() != QFile::NoError)
            return CodigoError::ErrorEntradaSalida;
        total += bloque.size();
        if (total > BibliotecasPlugins::MaxBytes)
            return CodigoError::SinMemoria;
        if (temporal.write(bloque) != bloque.size())
            return CodigoError::DiscoLleno;
    }
    if (!temporal.flush())
        return CodigoError::DiscoLleno;
    temporal.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                            | QFileDevice::ExeOther);
    temporal.close();
    // rename replaces a link of that name, never what it points to.
    std::error_code e;
    std::filesystem::rename(Ruta(temporal.fileName()), Ruta(carpeta.filePath(nombre)), e);
    if (e)
        return NumeroError(e);
    temporal.setAutoRemove(false);
    return 0;
}

// A value of a numbered series: "Del.1", "Del.2"… up to the first missing or
// empty one, at most MaxArchivosPlugin of them.
QStringList Serie(const CIniFilePlus& inf, const QString& seccion, const QString& prefijo)
{
    QStringList valores;
    for (int n = 1; n <= MaxArchivosPlugin; ++n) {
        const QString v = inf.GetINIData(seccion, prefijo + QString::number(n));
        if (v.isEmpty())
            break;
        valores << v;
    }
    return valores;
}

// The value without the suffix, when it ends in it (letter case ignored).
bool QuitaSufijo(QString& valor, const QString& sufijo)
{
    if (valor.size() >= sufijo.size() && valor.right(sufijo.size()).toLower() == sufijo) {
        valor.chop(sufijo.size());
        return true;
    }
    return false;
}

bool Admite(const QString& appCompat)
{
    if (appCompat.isEmpty() || appCompat.contains(u'*'))
        return true;
    return (u',' + appCompat + u',').contains(u',' + QString::fromLatin1(IdAplicacionHost) + u',');
}

int LeeNumero(const QString& texto)
{
    const double v = Val(texto);
    if (!(v > 0))
        return 0;
    return v >= MaxPlugins ? MaxPlugins : static_cast<int>(v);
}

constexpr const char* kCampos[] = {"Name", "Version", "Active", "DLL", "Class", "INISection"};

// What a change of the list found in the file at the moment of its save.
enum class CambioLista { SinGuardar, Hecho, YaEsta, Llena, NoCabe };

int CuentaEnDisco(const NucleoIni& disco)
{
    return LeeNumero(disco.Lee(kSeccion, QStringLiteral("NumPlugins")));
}

bool MismaClase(const NucleoIni& disco, int n, const QString& clase)
{
    return disco.Lee(kSeccion, Clave(n, "Class")).compare(clase, Qt::CaseInsensitive) == 0;
}

// Whether the list the file holds takes an entry of the class: Hecho, or
// why not.
CambioLista AdmiteEnDisco(const NucleoIni& disco, const QString& clase)
{
    const int cuenta = CuentaEnDisco(disco);
    for (int n = 1; n <= cuenta; ++n)
        if (MismaClase(disco, n, clase))
            return CambioLista::YaEsta;
    return cuenta >= MaxPlugins ? CambioLista::Llena : CambioLista::Hecho;
}

CambioLista AñadeEnDisco(NucleoIni& disco, const EntradaPlugin& e)
{
    if (const CambioLista admite = AdmiteEnDisco(disco, e.Class); admite != CambioLista::Hecho)
        return admite;
    const int n = CuentaEnDisco(disco) + 1;
    const QString valores[] = {e.Name, e.Version, TextoBooleano(e.Active), e.DLL, e.Class, e.INISection};
    bool todo = true;
    for (size_t i = 0; i < std::size(kCampos); ++i)
        todo &= disco.Pon(kSeccion, Clave(n, kCampos[i]), valores[i]);
    todo &= disco.Pon(kSeccion, QStringLiteral("NumPlugins"), QString::number(n));
    return todo ? CambioLista::Hecho : CambioLista::NoCabe;
}

// Takes the first entry of the class naming that file out of the list the
// file holds (one of the class naming another is another program's install
// made since, whose files are there) and moves each later one down with
// every key of its number, those this program does not know too; the
// number freed past the count keeps its keys, empty.
CambioLista QuitaEnDisco(NucleoIni& disco, const QString& clase, const QString& dll)
{
    const int cuenta = CuentaEnDisco(disco);
    std::vector<int> quedan;
    for (int n = 1; n <= cuenta; ++n)
        if (static_cast<int>(quedan.size()) < n - 1 || !MismaClase(disco, n, clase)
            || disco.Lee(kSeccion, Clave(n, "DLL")) != dll)
            quedan.push_back(n);
    if (static_cast<int>(quedan.size()) == cuenta)
        return CambioLista::Hecho;
    // The keys of each number, "n.campo" as the file spells them.
    std::vector<QStringList> campos(size_t(cuenta) + 1);
    for (const NucleoIni::Clave& c : disco.Claves()) {
        if (c.seccion != kSeccion)
            continue;
        const qsizetype punto = c.clave.indexOf(u'.');
        bool ok = false;
        const int n = punto > 0 ? c.clave.left(punto).toInt(&ok) : 0;
        if (ok && n >= 1 && n <= cuenta && c.clave.left(punto) == QString::number(n))
            campos[size_t(n)] << c.clave.mid(punto + 1);
    }
    const auto mismo = [](const QString& a, const QString& b) {
        return NucleoIni::Mayusculas(a) == NucleoIni::Mayusculas(b);
    };
    bool todo = true;
    for (int n = 1; n <= cuenta; ++n) {
        const size_t i = size_t(n - 1);
        const int de = i < quedan.size() ? quedan[i] : 0;
        if (de == n)
            continue;
        QStringList propios = de ? campos[size_t(de)] : QStringList();
        if (!de)
            for (const char* c : kCampos)
                propios << QString::fromLatin1(c);
        for (const QString& campo : campos[size_t(n)])
            if (std::none_of(propios.begin(), propios.end(), [&](const QString& p) { return mismo(p, campo); }))
                todo &= disco.Pon(kSeccion, QString::number(n) + u'.' + campo, QString());
        for (const QString& campo : propios)
            todo &= disco.Pon(kSeccion, QString::number(n) + u'.' + campo,
                              de ? disco.Lee(kSeccion, QString::number(de) + u'.' + campo) : QString());
    }
    todo &= disco.Pon(kSeccion, QStringLiteral("NumPlugins"), QString::number(quedan.size()));
    return todo ? CambioLista::Hecho : CambioLista::NoCabe;
}

// Saves the settings with the change made to the list as the file holds it
// at that moment, under its lock: the list another program saved since this
// one read it keeps its order, states and keys. The change goes in whole or
// not at all; the list in memory is then the one saved. Each failure adds
// its line.
CambioLista GuardaCambioLista(const std::function<CambioLista(NucleoIni&)>& cambio, int* error = nullptr)
{
    CambioLista hecho = CambioLista::SinGuardar;
    const std::int16_t r = IniFilePlus::SaveIniFile([&](NucleoIni& disco) {
        NucleoIni copia = disco;
        hecho = cambio(copia);
        if (hecho == CambioLista::Hecho)
            disco = std::move(copia);
    });
    LeeListaPlugins();
    switch (hecho) {
    case CambioLista::YaEsta: Anota(Texto(TextoPlug::YaInstalado)); break;
    case CambioLista::Llena: Anota(Texto(TextoPlug::Demasiados)); break;
    case CambioLista::NoCabe: Anota(Texto(TextoPlug::NoGuardada)); break;
    default: break;
    }
    if (error)
        *error = r;
    if (r != 0) {
        Anota(Texto(TextoPlug::NoGuardada) + QStringLiteral(": ") + IniFilePlus::MotivoFallo());
        return CambioLista::SinGuardar;
    }
    return hecho;
}

// The queue of [BOOT] "Del" with the item added at its end.
QString ConItem(const QString& cola, const QString& ruta)
{
    return cola.isEmpty() ? ruta : cola + u',' + ruta;
}

// The queue of [BOOT] "Del" without its first item equal to ruta (letter
// case counting), the others in their order; false when it is not there.
bool QuitaDeCola(QString& cola, const QString& ruta)
{
    const QString rodeada = u',' + cola + u',';
    const qsizetype i = rodeada.indexOf(u',' + ruta + u',');
    if (i < 0)
        return false;
    const QString resto = rodeada.left(i) + rodeada.mid(i + ruta.size() + 1);
    cola = resto.mid(1, resto.size() - 2);
    return true;
}

bool Existe(const QString& nombre)
{
    std::error_code e;
    return std::filesystem::exists(std::filesystem::symlink_status(Ruta(QDir(CarpetaPlugins()).filePath(nombre)), e));
}

// Copies as Copia, adding the name to creados when no file of that name was
// there before.
int CopiaNueva(const QString& origen, const QString& nombre, QStringList& creados)
{
    const bool habia = Existe(nombre);
    const int error = Copia(origen, nombre);
    if (error == 0 && !habia)
        creados << nombre;
    return error;
}

// The file steps of an install: [INSTALAR]'s deletions and copies and the
// uninstall file; each failure records its line and the work goes on. The
// deletion queue changes in disco, the settings about to be saved. Sets
// whether the entry is active; creados gets the files it made.
bool CopiaArchivos(const CIniFilePlus& inf, const QString& carpetaPaquete, NucleoIni& disco, EntradaPlugin& nueva,
                   QStringList& creados)
{
    bool sinSitio = false;
    QDir().mkpath(CarpetaPlugins());
    const QString instalar = QStringLiteral("INSTALAR");
    for (const QString& nombre : Serie(inf, instalar, QStringLiteral("Del."))) {
        if (!BibliotecasPlugins::NombreSimple(nombre)) {
            Anota(Texto(TextoPlug::NombreNoValido, nombre));
            continue;
        }
        const int error = Borra(nombre);
        if (error != 0 && error != CodigoError::ArchivoNoEncontrado)
            AnotaError(TextoPlug::AlEliminar, error, nombre);
        sinSitio = sinSitio || error == CodigoError::DiscoLleno;
    }
    const QStringList copias = Serie(inf, instalar, QStringLiteral("Copy."));
    int copiados = 0;
    for (QString nombre : copias) {
        // Registration has nothing to do here: the library declares its class.
        QuitaSufijo(nombre, QStringLiteral(",register"));
        if (!BibliotecasPlugins::NombreSimple(nombre)) {
            Anota(Texto(TextoPlug::NombreNoValido, nombre));
            continue;
        }
        const int error = CopiaNueva(QDir(carpetaPaquete).filePath(nombre), nombre, creados);
        if (error != 0)
            AnotaError(TextoPlug::AlCopiar, error, nombre);
        else
            ++copiados;
        sinSitio = sinSitio || error == CodigoError::DiscoLleno;
        // A shorter value of a key that is there always fits.
        QString cola = disco.Lee(QStringLiteral("BOOT"), QStringLiteral("Del"));
        if (QuitaDeCola(cola, kPrefijoCola + nombre))
            disco.Pon(QStringLiteral("BOOT"), QStringLiteral("Del"), cola);
    }
    // With none of its files in place there is nothing to load: it stays
    // listed, so that it can be uninstalled, but not active.
    nueva.Active = copias.isEmpty() || copiados > 0;
    const int errorInf = CopiaNueva(QDir(carpetaPaquete).filePath(QStringLiteral("Package.inf")),
                                    nueva.DLL + QStringLiteral(".inf"), creados);
    if (errorInf != 0)
        Anota(Texto(TextoPlug::AlCopiarInf, QString::number(errorInf), DescripcionError(errorInf)));
    return sinSitio || errorInf == CodigoError::DiscoLleno;
}

// The listed plug-ins whose load never answered in an earlier run stay out:
// each is marked inactive, in the file at once, and the user is told.
void ApartaLosQueDetuvieron()
{
    const QString ruta = GuardiaPlugins::Ruta();
    const QStringList clases = GuardiaPlugins::Pendientes(ruta);
    if (clases.isEmpty())
        return;
    auto& lista = ListaPlugins();
    QStringList nombres;
    bool cambiada = false;
    for (EntradaPlugin& e : lista) {
        if (!clases.contains(e.Class, Qt::CaseInsensitive))
            continue;
        nombres << (e.Name.isEmpty() ? e.Class : e.Name);
        cambiada |= e.Active;
        e.Active = false;
    }
    const bool guardada = !cambiada || GuardaActivoPlugins(clases, false) == 0;
    // While the file still says active, the record stays for the next start.
    if (guardada)
        GuardiaPlugins::Olvida(ruta, clases);
    for (const QString& nombre : nombres) {
        const QString texto = Texto(TextoPlug::DetuvoPrograma, nombre);
        EscribeLogPlugins(texto);
        Mensaje(texto, EstiloMsg::Exclamacion, TituloAplicacion());
    }
}

} // namespace

std::vector<EntradaPlugin>& ListaPlugins()
{
    static std::vector<EntradaPlugin> lista;
    return lista;
}

cLista& ErroresPlugins()
{
    static cLista lista;
    return lista;
}

bool& DebeReiniciar()
{
    static bool debe = false;
    return debe;
}

cPluginManager* GestorPluginsPrograma()
{
    return g_gestor;
}

void FijaGestorPluginsPrograma(cPluginManager* gestor)
{
    g_gestor = gestor;
    static bool alTerminar = false;
    if (gestor && !std::exchange(alTerminar, true))
        AplicacionVelmora::AlTerminar([] {
            if (g_gestor)
                g_gestor->SueltaAlTerminar();
        });
}

QString CarpetaPlugins()
{
    return QDir(CarpetaDatos()).filePath(QStringLiteral("Plugins"));
}

QString RutaLogPlugins()
{
    return QDir(CarpetaDatos()).filePath(QStringLiteral("Plugins.log"));
}

void LeeListaPlugins()
{
    auto& lista = ListaPlugins();
    lista.clear();
    const int cuenta = LeeNumero(IniFilePlus::ReadIniValue(kSeccion, QStringLiteral("NumPlugins")));
    for (int n = 1; n <= cuenta; ++n) {
        EntradaPlugin e;
        e.Name = IniFilePlus::ReadIniValue(kSeccion, Clave(n, "Name"));
        e.Version = IniFilePlus::ReadIniValue(kSeccion, Clave(n, "Version"));
        e.Active = LeeBooleano(IniFilePlus::ReadIniValue(kSeccion, Clave(n, "Active")));
        e.DLL = IniFilePlus::ReadIniValue(kSeccion, Clave(n, "DLL"));
        e.Class = IniFilePlus::ReadIniValue(kSeccion, Clave(n, "Class"));
        e.INISection = IniFilePlus::ReadIniValue(kSeccion, Clave(n, "INISection"));
        lista.push_back(e);
    }
}

void CargaPlugins(bool cargar)
{
    ErroresPlugins().Clear();
    LeeListaPlugins();
    ApartaLosQueDetuvieron();
    if (!cargar || !g_gestor)
        return;
    for (const EntradaPlugin& e : std::vector<EntradaPlugin>(ListaPlugins())) {
        if (!e.Active)
            continue;
        if (g_gestor->LoadPlugin(e.Class) != 0)
            EscribeLogPlugins(Texto(TextoPlug::NoSeCargo, e.Name, g_gestor->MotivoError()));
    }
}

std::int16_t GuardaActivoPlugins(const QStringList& clases, bool activo)
{
    return IniFilePlus::SaveIniFile([&](NucleoIni& disco) {
        const int cuenta = LeeNumero(disco.Lee(kSeccion, QStringLiteral("NumPlugins")));
        for (int n = 1; n <= cuenta; ++n)
            if (clases.contains(disco.Lee(kSeccion, Clave(n, "Class")), Qt::CaseInsensitive))
                disco.Pon(kSeccion, Clave(n, "Active"), TextoBooleano(activo));
    });
}

InstalacionPlugin InstalaPluginImportado(const QString& carpetaPaquete)
{
    InstalacionPlugin hecha;
    hecha.causa = InstalaPlugin(carpetaPaquete);
    for (std::int32_t i = 0; i < ErroresPlugins().ListCount(); ++i)
        hecha.lineas << ErroresPlugins().List(i);
    return hecha;
}

CausaErrores InstalaPlugin(const QString& carpetaPaquete)
{
    ErroresPlugins().Clear();
    // The package is to blame unless a refusal or a failure says otherwise.
    constexpr CausaErrores kPaquete = CausaErrores::PaqueteDañado;
    // A plug-in is code that runs with the teacher's rights.
    if (!UsuarioActual().Derechos.Admin) {
        Anota(Texto(TextoPlug::SinPermiso));
        return kPaquete;
    }
    // The list as the file holds it now, for the refusals: another program
    // of the suite may have installed or uninstalled one since this one
    // read it.
    if (ActualizaOpcionesDesdeDisco())
        LeeListaPlugins();
    auto& lista = ListaPlugins();
    if (static_cast<int>(lista.size()) >= MaxPlugins) {
        Anota(Texto(TextoPlug::Demasiados));
        return CausaErrores::DemasiadosPlugins;
    }
    CIniFilePlus inf;
    const QString rutaInf = QDir(carpetaPaquete).filePath(QStringLiteral("Package.inf"));
    const QFileInfo fiInf(rutaInf);
    if (fiInf.isSymLink() || !fiInf.isFile() || inf.OpenINI(rutaInf) != 0) {
        inf.CancelINI();
        Anota(Texto(TextoPlug::PaqueteDañado));
        return kPaquete;
    }
    const QString plugin = QStringLiteral("PLUGIN");
    if (!Admite(inf.GetINIData(plugin, QStringLiteral("AppCompat")))) {
        Anota(Texto(TextoPlug::NoCompatible, TituloAplicacion()));
        inf.CancelINI();
        return CausaErrores::PluginNoCompatible;
    }
    EntradaPlugin nueva;
    nueva.Name = inf.GetINIData(plugin, QStringLiteral("Name"));
    nueva.Version = inf.GetINIData(plugin, QStringLiteral("Version"));
    nueva.DLL = inf.GetINIData(plugin, QStringLiteral("DLL"));
    nueva.Class = inf.GetINIData(plugin, QStringLiteral("Class"));
    nueva.INISection = inf.GetINIData(plugin, QStringLiteral("INISection"));
    nueva.Active = true;
    for (const EntradaPlugin& e : lista)
        if (e.Class.compare(nueva.Class, Qt::CaseInsensitive) == 0) {
            Anota(Texto(TextoPlug::YaInstalado));
            inf.CancelINI();
            return CausaErrores::PluginYaInstalado;
        }
    // Its uninstall file goes beside it: the name must stay in the folder.
    if (!BibliotecasPlugins::NombreSimple(nueva.DLL)
        || !BibliotecasPlugins::NombreSimple(nueva.DLL + QStringLiteral(".inf"))) {
        Anota(Texto(TextoPlug::NombreNoValido, nueva.DLL));
        inf.CancelINI();
        return kPaquete;
    }
    Peticion p;
    p.tipo = TipoPeticion::Mensaje;
    p.mensaje = Texto(TextoPlug::Confirmar, nueva.Name, nueva.Version);
    p.titulo = Texto(TextoPlug::TituloInstalar);
    p.estilo = EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2;
    if (Pregunta(p).toInt() != RespuestaMsg::Si) {
        Anota(Texto(TextoPlug::Cancelada));
        inf.CancelINI();
        return CausaErrores::PluginRehusado;
    }

    // The files are put in place holding the settings file's lock, once the
    // list as the file holds it takes the entry: another program's install
    // waits for this one's save, and a refusal leaves no file behind.
    // The files it made where none was are taken back when the file does not
    // list it (a full settings file, a full disk, a file that cannot be
    // written): no entry names them. Files it wrote over stay.
    QStringList creados;
    const auto quitaCreados = [&creados] {
        for (const QString& nombre : std::exchange(creados, {}))
            Borra(nombre);
    };
    bool sinSitio = false;
    int errorGuardado = 0;
    const CambioLista guardada = GuardaCambioLista(
        [&](NucleoIni& disco) {
            if (const CambioLista admite = AdmiteEnDisco(disco, nueva.Class); admite != CambioLista::Hecho)
                return admite;
            sinSitio = CopiaArchivos(inf, carpetaPaquete, disco, nueva, creados);
            const CambioLista hecho = AñadeEnDisco(disco, nueva);
            if (hecho != CambioLista::Hecho)
                quitaCreados();
            return hecho;
        },
        &errorGuardado);
    // What the error question names first: a full disk stopped the files or
    // the list, or the list refused the entry or could not take it.
    CausaErrores causa = kPaquete;
    switch (guardada) {
    case CambioLista::YaEsta: causa = CausaErrores::PluginYaInstalado; break;
    case CambioLista::Llena: causa = CausaErrores::DemasiadosPlugins; break;
    case CambioLista::NoCabe: causa = CausaErrores::ListaPluginsNoGuardada; break;
    case CambioLista::SinGuardar: causa = CausaErrores::ListaPluginsNoGuardada; break;
    case CambioLista::Hecho: break;
    }
    if (sinSitio || errorGuardado == CodigoError::DiscoLleno)
        causa = CausaErrores::DiscoLleno;
    // An entry of its class another program listed meanwhile keeps its own
    // state; a plug-in not listed is not loaded.
    if (guardada != CambioLista::Hecho) {
        quitaCreados();
        inf.CancelINI();
        return causa;
    }
    if (nueva.Active && g_gestor && g_gestor->LoadPlugin(nueva.Class) != 0)
        Anota(Texto(TextoPlug::AlCargar, QString::number(g_gestor->LastError())));
    inf.CancelINI();
    return causa;
}

void DesinstalaPlugin(QString clase)
{
    ErroresPlugins().Clear();
    DebeReiniciar() = false;
    // The entry as the file holds it now: another program may have
    // uninstalled it, or installed it again with other files, since this
    // one read the list.
    if (ActualizaOpcionesDesdeDisco())
        LeeListaPlugins();
    auto& lista = ListaPlugins();
    size_t i = 0;
    while (i < lista.size() && lista[i].Class.compare(clase, Qt::CaseInsensitive) != 0)
        ++i;
    if (i == lista.size()) {
        Anota(Texto(TextoPlug::NoEncontrado));
        return;
    }
    const QString dll = lista[i].DLL;
    QStringList diferidos;
    // Loaded or not as the host has it: the state the list shows may be
    // another program's switch made since this one loaded the plug-in.
    // What its UnInit raises stops neither the uninstall nor the program: the
    // host lets it go all the same.
    if (g_gestor && g_gestor->FindPluginClass(clase) != 0) {
        try {
            g_gestor->UnloadPlugin(clase);
        } catch (...) { }
    }
    const QString nombreInf = dll + QStringLiteral(".inf");
    CIniFilePlus inf;
    const bool valido = BibliotecasPlugins::NombreSimple(dll) && BibliotecasPlugins::NombreSimple(nombreInf);
    const QString rutaInf = QDir(CarpetaPlugins()).filePath(nombreInf);
    const QFileInfo fiInf(rutaInf);
    // Another entry naming the same file (a class listed twice, a list
    // mended by hand) has the same files and uninstall file: they stay for
    // it, and only this entry goes.
    const bool compartido = valido && std::count_if(lista.begin(), lista.end(), [&](const EntradaPlugin& e) {
                                          return e.DLL == dll;
                                      }) > 1;
    if (compartido) {
        Anota(Texto(TextoPlug::ArchivosCompartidos, dll));
    } else if (!valido || fiInf.isSymLink() || !fiInf.isFile() || inf.OpenINI(rutaInf) != 0) {
        inf.CancelINI();
        Anota(Texto(TextoPlug::SinDesinstalacion));
        Anota(QStringLiteral("    ") + Texto(TextoPlug::PuedeQueNo));
    } else {
        for (QString nombre : Serie(inf, QStringLiteral("DESINSTALAR"), QStringLiteral("Del."))) {
            QuitaSufijo(nombre, QStringLiteral(",unregister"));
            if (!BibliotecasPlugins::NombreSimple(nombre)) {
                Anota(Texto(TextoPlug::NombreNoValido, nombre));
                continue;
            }
            std::error_code causa;
            const int error = Borra(nombre, &causa);
            if (error == 0)
                continue;
            if (error != CodigoError::ArchivoNoEncontrado && EnUso(causa)) {
                diferidos << kPrefijoCola + nombre;
                DebeReiniciar() = true;
            } else {
                AnotaError(TextoPlug::AlDesinstalar, error, nombre);
            }
        }
        inf.CancelINI();
        const int error = Borra(nombreInf);
        if (error != 0)
            AnotaError(TextoPlug::AlDesinstalarInf, error, dll);
    }
    // The queue as the file holds it: another program's uninstall may have
    // queued files of its own since.
    GuardaCambioLista([&](NucleoIni& disco) {
        for (const QString& ruta : diferidos)
            if (!disco.Pon(QStringLiteral("BOOT"), QStringLiteral("Del"),
                           ConItem(disco.Lee(QStringLiteral("BOOT"), QStringLiteral("Del")), ruta)))
                return CambioLista::NoCabe;
        return QuitaEnDisco(disco, clase, dll);
    });
}

void AgregaBorradoDiferido(const QString& ruta)
{
    IniFilePlus::WriteIniValue(QStringLiteral("BOOT"), QStringLiteral("Del"),
                               ConItem(IniFilePlus::ReadIniValue(QStringLiteral("BOOT"), QStringLiteral("Del")), ruta));
}

void QuitaBorradoDiferido(const QString& ruta)
{
    QString cola = IniFilePlus::ReadIniValue(QStringLiteral("BOOT"), QStringLiteral("Del"));
    if (QuitaDeCola(cola, ruta))
        IniFilePlus::WriteIniValue(QStringLiteral("BOOT"), QStringLiteral("Del"), cola);
}

void EjecutaBorradosDiferidos()
{
    const QString cola = IniFilePlus::ReadIniValue(QStringLiteral("BOOT"), QStringLiteral("Del"));
    if (cola.isEmpty())
        return;
    int vistos = 0;
    for (const QString& item : cola.split(u',')) {
        if (item.isEmpty() || ++vistos > MaxArchivosPlugin)
            continue;
        QString nombre;
        if (item.startsWith(kPrefijoCola) || item.startsWith(QStringLiteral("Plugins\\")))
            nombre = item.mid(kPrefijoCola.size());
        if (!BibliotecasPlugins::NombreSimple(nombre)) {
            EscribeLogPlugins(Texto(TextoPlug::BorradoNoValido, item));
            continue;
        }
        Borra(nombre);
    }
    IniFilePlus::WriteIniValue(QStringLiteral("BOOT"), QStringLiteral("Del"), QString());
}

void EscribeLogPlugins(const QString& linea)
{
    if (!Arranque::EstadoPrograma().Debug)
        return;
    // Readable by others at most, whatever the umask lets through.
    const int fd = ::open(QFile::encodeName(RutaLogPlugins()).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return;
    QFile log;
    if (log.open(fd, QIODevice::Append, QFileDevice::AutoCloseHandle))
        log.write(ACp1252(linea) + '\n');
    else
        ::close(fd);
}
