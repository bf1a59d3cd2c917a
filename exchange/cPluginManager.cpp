/*
 * Loads plug-in libraries, passes commands to the objects they create and unloads them again
 * without pulling code from under a running call. Loading takes a class through library search,
 * object creation, Init and GetName into a table; Execute finds its target there by name, and
 * unloading runs UnInit before the entry goes. Plug-in code may call back into the host at nearly
 * every step, so positions are looked up again after such calls and objects are held through
 * QPointer. Libraries to be released wait in a list until the outermost host call ends.
 */
#include "exchange/cPluginManager.h"

#include "exchange/BaseDatosPlugin.h"
#include "exchange/BibliotecasPlugins.h"
#include "exchange/GuardiaPlugins.h"
#include "exchange/LlamadaPlugin.h"
#include "exchange/Plugins.h"
#include "runtime/ErrorEjecucion.h"
#include "shell/AperturaBD.h"
#include "shell/frmMain.h"

#include <QPluginLoader>
#include <VersionVelmora.h>

// Put at the top of a host call that may run foreign code. If Execute runs a command that calls
// UnloadPlugin, the depth goes 1, 2, 1, 0, and the library queued at depth 2 is released only at
// 0. Being a destructor's work, the count also comes back down when the call throws.
class cPluginManager::Llamada {
public:
    explicit Llamada(cPluginManager& g) : g_(g) { ++g_.profundidad_; }
    ~Llamada()
    {
        if (--g_.profundidad_ == 0)
            g_.SueltaPendientes();
    }
    Llamada(const Llamada&) = delete;
    Llamada& operator=(const Llamada&) = delete;

private:
    cPluginManager& g_;
};

namespace {

// What a plug-in's command throws reaches the caller as this program's error.
constexpr int ErrorAutomatizacion = 440;

// Turns whatever a command throws into an ErrorEjecucion: a std::exception gives 440 with its own
// text, anything else 440 with a general one. An object without Command is answered with 438.
QVariant LlamaOrden(QObject* objeto, const QString& nombre, const QString& resto)
{
    QVariant r;
    try {
        if (!LlamadaPlugin::Llama(objeto, "Command", resto, &r))
            LanzaError(438, QStringLiteral("El plugin %1 no admite órdenes").arg(nombre));
    } catch (const ErrorEjecucion&) {
        // Without this clause an ErrorEjecucion would land in one of the two below and lose its
        // own number to 440.
        throw;
    } catch (const std::exception& e) {
        throw ErrorEjecucion(ErrorAutomatizacion, QString::fromLocal8Bit(e.what()), nombre);
    } catch (...) {
        throw ErrorEjecucion(ErrorAutomatizacion, QStringLiteral("Error en el plugin %1").arg(nombre), nombre);
    }
    return r;
}

} // namespace

cPluginManager::Entorno cPluginManager::EntornoPrograma()
{
    Entorno e;
    e.ComandoAnfitrion = [](const QString& c) { return ComandoPlugin(c, OrigenComando::Externo); };
    e.AñadeMenu = [](const QString& caption, const QString& comando) {
        // The window is asked for at each call, not kept, so a command that comes while there is
        // none is dropped.
        if (FrmMain* f = FrmMain::Instancia())
            f->AddMenuCommand(caption, comando);
    };
    e.QuitaMenu = [](const QString& caption) {
        if (FrmMain* f = FrmMain::Instancia())
            f->DelMenuCommand(caption);
    };
    e.Objeto = [](const QString& nombre) -> QObject* { return FormularioPorNombre(nombre); };
    e.BaseDatos = [] { return BaseDatos(); };
    e.Carpeta = [] { return CarpetaPlugins(); };
    e.Guardia = [] { return GuardiaPlugins::Ruta(); };
    return e;
}

cPluginManager::cPluginManager(Entorno entorno, QObject* padre) : QObject(padre), entorno_(std::move(entorno))
{
    setObjectName(QStringLiteral("PluginManager"));
}

cPluginManager::~cPluginManager()
{
    // Loaded plug-ins get no UnInit when the host goes; their libraries stay
    // mapped until the process ends, as their objects may still be in use.
    tabla_.clear();
    // Destroying a QPluginLoader does not unload its library; only unload() does, so clearing both
    // lists leaves the code mapped.
    pendientes_.clear();
}

void cPluginManager::SueltaAlTerminar()
{
    // Left to the end of the process, Qt would destroy them once the
    // application is gone, and their destructors may use it. Out of the
    // table first: a destructor may call the host.
    std::vector<QPointer<QObject>> objetos;
    for (const Entrada& e : tabla_)
        objetos.push_back(e.objeto);
    tabla_.clear();
    // If one plug-in's destructor has already deleted another's object, its QPointer is null by
    // now and the delete does nothing.
    for (QPointer<QObject>& o : objetos)
        delete o.data();
}

void cPluginManager::AddMenuCommand(const QString& Caption, const QString& CMD)
{
    if (entorno_.AñadeMenu)
        entorno_.AñadeMenu(Caption, CMD);
}

void cPluginManager::DelMenuCommand(const QString& Caption)
{
    if (entorno_.QuitaMenu)
        entorno_.QuitaMenu(Caption);
}

// A dot counts as the end of a plug-in name only when it comes before the first space. "Calc.Sum 1
// 2" gives "calc" and "Sum 1 2"; "sum 1.2" has its space first and goes whole to the host;
// ".gethostid" has an empty name, so the host gets "gethostid".
QVariant cPluginManager::Execute(const QString& CMD)
{
    Llamada llamada(*this);
    const qsizetype punto = CMD.indexOf(u'.');
    const qsizetype blanco = CMD.indexOf(u' ');
    QString nombre;
    QString resto = CMD;
    if (punto >= 0 && (blanco < 0 || punto < blanco)) {
        nombre = CMD.left(punto).toLower();
        resto = CMD.mid(punto + 1);
    }
    if (nombre.isEmpty())
        return entorno_.ComandoAnfitrion ? entorno_.ComandoAnfitrion(resto) : QVariant();
    const int n = FindPlugin(nombre);
    // A name that no entry bears yields an empty QVariant; the command is not offered to the host
    // instead.
    if (n == 0)
        return QVariant();
    // The entry may go while its command runs; the object stays until the
    // outermost call returns.
    QPointer<QObject> objeto = tabla_[n - 1].objeto;
    const QString suNombre = tabla_[n - 1].nombre;
    if (!objeto)
        return QVariant();
    return LlamaOrden(objeto, suNombre, resto);
}

// Compares without regard to case and returns the first match, numbered from 1, so 0 can mean
// none. An entry whose GetName gave nothing has an empty name.
qint32 cPluginManager::FindPlugin(const QString& Name) const
{
    const QString buscado = Name.toLower();
    for (size_t i = 0; i < tabla_.size(); ++i)
        if (tabla_[i].nombre.toLower() == buscado)
            return static_cast<qint32>(i + 1);
    return 0;
}

qint32 cPluginManager::FindPluginClass(const QString& Class) const
{
    const QString buscada = Class.toLower();
    for (size_t i = 0; i < tabla_.size(); ++i)
        if (tabla_[i].clase.toLower() == buscada)
            return static_cast<qint32>(i + 1);
    return 0;
}

QObject* cPluginManager::GetDatabase()
{
    if (!entorno_.BaseDatos)
        return nullptr;
    // Made once and owned by this manager as its parent, so callers must not delete it. It
    // receives the hook itself, not a database pointer taken now.
    if (!baseDatos_)
        baseDatos_ = new BaseDatosPlugin(entorno_.BaseDatos, this);
    return baseDatos_;
}

QString cPluginManager::GetHostID()
{
    if (!entorno_.ComandoAnfitrion)
        return {};
    Llamada llamada(*this);
    return entorno_.ComandoAnfitrion(QStringLiteral("gethostid")).toString();
}

QString cPluginManager::GetHostVersion() const
{
    return QString::fromLatin1(kVersionVelmora);
}

QObject* cPluginManager::GetObject(const QString& ObjectName) const
{
    return entorno_.Objeto ? entorno_.Objeto(ObjectName) : nullptr;
}

QObject* cPluginManager::GetPlugin(const QString& Class) const
{
    const int n = FindPluginClass(Class);
    // Null also when the entry is still there but its object has been destroyed.
    return n == 0 ? nullptr : tabla_[n - 1].objeto.data();
}

// Sets code and reason together, so that LastError and MotivoError speak of the same load.
qint32 cPluginManager::FallaCarga(qint32 codigo, const QString& motivo)
{
    lastError_ = codigo;
    motivo_ = motivo;
    return codigo;
}

qint32 cPluginManager::LoadPlugin(const QString& Class)
{
    Llamada llamada(*this);
    // A class already in the table counts as a successful load; Init does not run a second time.
    if (FindPluginClass(Class) != 0) {
        motivo_.clear();
        return lastError_ = 0;
    }
    QString motivo;
    const QString carpeta = entorno_.Carpeta ? entorno_.Carpeta() : QString();
    const QString ruta = carpeta.isEmpty() ? QString() : BibliotecasPlugins::BuscaBiblioteca(carpeta, Class, &motivo);
    if (ruta.isEmpty())
        return FallaCarga(1, motivo);
    // From here the plug-in's code runs: its static objects, its
    // constructor, Init and GetName. The record outlives a crash or a hang.
    class Registro {
    public:
        Registro(QString ruta, QString clase) : ruta_(std::move(ruta)), clase_(std::move(clase))
        {
            GuardiaPlugins::Anota(ruta_, clase_);
        }
        // Runs on every normal way out, by return or by exception. If the process dies in between,
        // the record stays. Being declared after llamada, it goes before that one releases waiting
        // libraries.
        ~Registro() { GuardiaPlugins::Quita(ruta_, clase_); }
        Registro(const Registro&) = delete;
        Registro& operator=(const Registro&) = delete;

    private:
        QString ruta_, clase_;
    } registro(entorno_.Guardia ? entorno_.Guardia() : QString(), Class);
    auto cargador = std::make_shared<QPluginLoader>(ruta);
    QPointer<QObject> objeto = cargador->instance();
    if (!objeto) {
        const QString error = cargador->errorString();
        Suelta(cargador);
        return FallaCarga(1, error);
    }
    try {
        // The host is handed over before Init, which may already need it. An error from the
        // property's setter does not stop the load.
        objeto->setProperty("PluginManager", QVariant::fromValue<QObject*>(this));
    } catch (...) { }
    // A missing Init accepts; one that throws refuses, as a failed creation.
    QVariant respuesta;
    try {
        if (objeto)
            LlamadaPlugin::Llama(objeto, "Init", &respuesta);
    } catch (const std::exception& e) {
        const QString texto = QStringLiteral("Init de %1: %2").arg(Class, QString::fromLocal8Bit(e.what()));
        EscribeLogPlugins(texto);
        Suelta(cargador);
        return FallaCarga(1, texto);
    } catch (...) {
        const QString texto = QStringLiteral("Init de %1 lanzó un error").arg(Class);
        EscribeLogPlugins(texto);
        Suelta(cargador);
        return FallaCarga(1, texto);
    }
    bool ok = false;
    // Only a number other than 0 refuses. An Init returning 3 makes LoadPlugin return 3, while an
    // empty answer or one that is no number leaves ok false and the plug-in is accepted.
    const qint32 codigo = respuesta.isNull() ? 0 : respuesta.toInt(&ok);
    if (ok && codigo != 0) {
        Suelta(cargador);
        return FallaCarga(codigo, QStringLiteral("Init de %1 devolvió %2").arg(Class).arg(codigo));
    }
    // The object may have gone while the property was set or Init ran; an entry for it would be
    // useless.
    if (!objeto) {
        Suelta(cargador);
        return FallaCarga(1, QStringLiteral("%1 se destruyó durante Init").arg(Class));
    }
    // Entered before GetName runs, so that during that call the plug-in can be found by class,
    // though its name is still empty.
    tabla_.push_back({cargador, objeto, {}, Class});
    QVariant nombre;
    try {
        LlamadaPlugin::Llama(objeto, "GetName", &nombre);
    } catch (...) {
        // A GetName that throws costs the plug-in its name, not the load: it can still be found by
        // class.
        nombre = QVariant();
    }
    // GetName may have unloaded the plug-in again.
    const int n = Posicion(cargador.get());
    if (n > 0)
        tabla_[n - 1].nombre = nombre.toString();
    motivo_.clear();
    return lastError_ = 0;
}

// Searches by loader rather than class, because a class unloaded and loaded again in the meantime
// has a new loader and must not be taken for the old one.
int cPluginManager::Posicion(const QPluginLoader* cargador) const
{
    for (size_t i = 0; i < tabla_.size(); ++i)
        if (tabla_[i].cargador.get() == cargador)
            return static_cast<int>(i + 1);
    return 0;
}

void cPluginManager::UnloadPlugin(const QString& Class)
{
    Llamada llamada(*this);
    const int n = FindPluginClass(Class);
    // An UnInit that unloads its own class, directly or through UnloadAllPlugins, ends here;
    // otherwise it would call itself without end.
    if (n == 0 || tabla_[n - 1].saliendo)
        return;
    tabla_[n - 1].saliendo = true;
    const std::shared_ptr<QPluginLoader> cargador = tabla_[n - 1].cargador;
    QPointer<QObject> objeto = tabla_[n - 1].objeto;
    // The entry goes whatever UnInit does; what it throws reaches the caller.
    auto quita = [this, &cargador] {
        // UnInit may have changed the table: if it unloaded entry 1, the plug-in that was number 3
        // is now 2.
        const int i = Posicion(cargador.get());
        if (i > 0) {
            tabla_.erase(tabla_.begin() + (i - 1));
            Suelta(cargador);
        }
    };
    try {
        if (objeto)
            LlamadaPlugin::Llama(objeto, "UnInit");
    } catch (...) {
        quita();
        throw;
    }
    quita();
}

void cPluginManager::UnloadAllPlugins()
{
    Llamada llamada(*this);
    // Works from a copy of the classes, since each unload shortens the table. One that another's
    // UnInit has already removed is simply not found.
    std::vector<QString> clases;
    for (const Entrada& e : tabla_)
        clases.push_back(e.clase);
    for (const QString& c : clases)
        UnloadPlugin(c);
}

bool cPluginManager::Configura(const QString& clase)
{
    Llamada llamada(*this);
    QObject* objeto = GetPlugin(clase);
    try {
        return objeto && LlamadaPlugin::Llama(objeto, "Configure");
    } catch (...) {
        return false;
    }
}

QString cPluginManager::Name(int n) const
{
    return n >= 1 && n <= Count() ? tabla_[n - 1].nombre : QString();
}

QString cPluginManager::Class(int n) const
{
    return n >= 1 && n <= Count() ? tabla_[n - 1].clase : QString();
}

QObject* cPluginManager::Plugin(int n) const
{
    return n >= 1 && n <= Count() ? tabla_[n - 1].objeto.data() : nullptr;
}

// LoadPlugin and UnloadPlugin hold a Llamada when they call this, so what they hand over waits at
// least until they return.
void cPluginManager::Suelta(std::shared_ptr<QPluginLoader> cargador)
{
    if (!cargador)
        return;
    pendientes_.push_back(std::move(cargador));
    if (profundidad_ == 0)
        SueltaPendientes();
}

void cPluginManager::SueltaPendientes()
{
    // Unloading deletes the plug-in's object, whose destructor is plug-in
    // code too: it may not call back into the table from there.
    std::vector<std::shared_ptr<QPluginLoader>> lista;
    // A destructor that calls the host may queue and release more libraries. The swap leaves it a
    // separate list, so the loop below is not disturbed.
    lista.swap(pendientes_);
    for (auto& c : lista)
        if (c->isLoaded())
            c->unload();
}
