/*
 * Lists, queries, starts and stops services through one interface, served either by systemd over
 * D-Bus or by a scripted layer for tests. The systemd side turns a service name into a unit name
 * and object path, makes blocking calls, and maps unit states and D-Bus error names to numeric
 * codes. The scripted side installs itself when built and puts the earlier layer back when
 * destroyed, so such objects must end in reverse order of creation. Its pending states move on
 * only when Estado is called.
 */
#include "platform/Servicios.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

ServiciosSistema* g_actuales = nullptr;

const QString kServicio = QStringLiteral("org.freedesktop.systemd1");
const QString kRutaGestor = QStringLiteral("/org/freedesktop/systemd1");
const QString kGestor = QStringLiteral("org.freedesktop.systemd1.Manager");
const QString kUnidad = QStringLiteral("org.freedesktop.systemd1.Unit");
const QString kServicioIface = QStringLiteral("org.freedesktop.systemd1.Service");
const QString kPropiedades = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kSufijo = QStringLiteral(".service");

constexpr int kEsperaConsulta = 10000;
// Start and stop may wait for the user to authenticate.
constexpr int kEsperaOrden = 120000;

// Built on the first call that needs it, so nothing is made while another layer is installed.
ServiciosSystemd& Systemd()
{
    static ServiciosSystemd s;
    return s;
}

// Qt keeps connections by name. With the address in the name, repeated calls for one address share
// a connection and different addresses do not mix.
QDBusConnection Bus(const QString& direccion)
{
    if (direccion.isEmpty())
        return QDBusConnection::systemBus();
    return QDBusConnection::connectToBus(direccion, QStringLiteral("velmora-servicios ") + direccion);
}

// Blocks until a reply, an error or the end of the wait, in milliseconds. A missing bus comes back
// as an error message too, so callers treat it like any failed call and CodigoError turns its name
// into SinGestor.
QDBusMessage Llama(const QDBusConnection& bus, const QString& ruta, const QString& interfaz, const QString& metodo,
                   const QVariantList& argumentos, int espera = kEsperaConsulta, bool interactivo = false)
{
    if (!bus.isConnected())
        return QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                         QStringLiteral("Sin bus del sistema"));
    QDBusMessage m = QDBusMessage::createMethodCall(kServicio, ruta, interfaz, metodo);
    m.setArguments(argumentos);
    // Lets the system ask the user to authenticate. Only Inicia and Detiene turn this on, together
    // with the longer wait.
    m.setInteractiveAuthorizationAllowed(interactivo);
    return bus.call(m, QDBus::Block, espera);
}

// A reply without arguments counts as failed, because callers read argument 0 straight after this
// check. Inicia and Detiene look only at the message type, as they do not use the reply's content.
bool Correcta(const QDBusMessage& r)
{
    return r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty();
}

// A property's value out of a Properties.Get reply.
QVariant ValorPropiedad(const QDBusMessage& r)
{
    if (!Correcta(r))
        return {};
    QVariant v = r.arguments().at(0);
    // Properties.Get wraps the value in a D-Bus variant; it is unwrapped here so that callers can
    // convert it directly.
    if (v.canConvert<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

// Asks for the Unit interface only, so properties of the Service interface, such as ExecStart, are
// not in the map. A failed call gives an empty map, which CodigoEstado later reads as Desconocido
// through its empty LoadState.
QVariantMap Propiedades(const QDBusConnection& bus, const QString& unidad)
{
    const QDBusMessage r = Llama(bus, ServiciosSystemd::RutaObjeto(unidad), kPropiedades,
                                 QStringLiteral("GetAll"), {kUnidad});
    if (!Correcta(r))
        return {};
    const QVariant v = r.arguments().at(0);
    // Qt hands over a map of variants still in wire form, and toMap alone would not decode it.
    if (v.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    return v.toMap();
}

// Quotes a part that holds a space, so "/opt/mi app" stays one word in the joined command line.
QString Citada(const QString& s)
{
    return s.contains(u' ') ? u'"' + s + u'"' : s;
}

// The first command of ExecStart (a(sasbttttuii)): the program and its
// arguments, as one command line.
QString LineaDeOrden(const QVariant& v)
{
    if (!v.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument a = v.value<QDBusArgument>();
    if (a.currentType() != QDBusArgument::ArrayType)
        return {};
    QString linea;
    a.beginArray();
    // A unit without commands has an empty array and gives an empty line.
    if (!a.atEnd()) {
        QString programa;
        QStringList argv;
        bool ignora = false;
        qulonglong t1 = 0, t2 = 0, t3 = 0, t4 = 0;
        uint pid = 0;
        int codigo = 0, estado = 0;
        a.beginStructure();
        // Values come out in wire order, so the reads must follow the signature field by field.
        // The times, process id and codes are read only to reach the end of the structure.
        a >> programa >> argv >> ignora >> t1 >> t2 >> t3 >> t4 >> pid >> codigo >> estado;
        a.endStructure();
        QStringList partes{Citada(programa)};
        // Element 0 of argv is the program's own name, already added from programa. With programa
        // "/usr/sbin/x" and argv {"/usr/sbin/x", "--a"} the line is "/usr/sbin/x --a".
        for (qsizetype i = 1; i < argv.size(); ++i)
            partes << Citada(argv.at(i));
        linea = partes.join(u' ');
    }
    a.endArray();
    return linea;
}

QString NombreDeUnidad(const QString& unidad)
{
    return unidad.endsWith(kSufijo) ? unidad.chopped(kSufijo.size()) : unidad;
}

bool EsServicioListable(const QString& unidad)
{
    // Templates ("name@.service") cannot be started by themselves.
    return unidad.endsWith(kSufijo) && !unidad.endsWith(QStringLiteral("@") + kSufijo);
}

} // namespace

ServiciosSistema& ServiciosActuales()
{
    return g_actuales ? *g_actuales : Systemd();
}

// Keeps the pointer without owning it: the object must outlive its time as the current layer. Null
// brings systemd back.
void InstalaServicios(ServiciosSistema* servicios)
{
    g_actuales = servicios;
}

QString DescripcionErrorServicio(std::int32_t codigo)
{
    switch (codigo) {
    case ErrorServicio::Ninguno: return QStringLiteral("Operación completada");
    case ErrorServicio::AccesoDenegado: return QStringLiteral("Acceso denegado");
    case ErrorServicio::TiempoAgotado: return QStringLiteral("El servicio no respondió a tiempo");
    case ErrorServicio::YaEnMarcha: return QStringLiteral("El servicio ya está en marcha");
    case ErrorServicio::Deshabilitado: return QStringLiteral("El servicio está deshabilitado");
    case ErrorServicio::NoExiste: return QStringLiteral("El servicio no existe");
    case ErrorServicio::NoActivo: return QStringLiteral("El servicio no está en marcha");
    case ErrorServicio::SinGestor: return QStringLiteral("Imposible conectar con el Administrador de servicios");
    // Codes without a text of their own, Fallo among them, get this general one.
    default: return QStringLiteral("Error del servicio");
    }
}

// ---- systemd

QString ServiciosSystemd::Unidad(const QString& nombre)
{
    // Lets callers give "mariadb" or "mariadb.service" for the same unit. Any other ending is
    // taken as part of the name, so "a.timer" becomes "a.timer.service".
    return nombre.endsWith(kSufijo) ? nombre : nombre + kSufijo;
}

// Builds the object path by escaping the unit name byte by byte: "mariadb.service" ends in
// "mariadb_2eservice", and "7z.service" in "_37z_2eservice" because a leading digit is escaped
// too. A letter such as "ñ" is two bytes in UTF-8 and gives "_c3_b1". An empty name becomes a
// single "_".
QString ServiciosSystemd::RutaObjeto(const QString& unidad)
{
    // Every byte but letters (and digits after the first) becomes _xx.
    const QByteArray b = unidad.toUtf8();
    QString r = QStringLiteral("/org/freedesktop/systemd1/unit/");
    if (b.isEmpty())
        return r + u'_';
    static const char hex[] = "0123456789abcdef";
    for (qsizetype i = 0; i < b.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        const bool letra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digito = c >= '0' && c <= '9';
        if (letra || (i > 0 && digito)) {
            r += QChar(c);
        } else {
            r += u'_';
            // High half of the byte first, then the low half: "." is 0x2e and gives "2" and "e".
            r += QChar(hex[c >> 4]);
            r += QChar(hex[c & 15]);
        }
    }
    return r;
}

std::int32_t ServiciosSystemd::CodigoEstado(const QString& carga, const QString& actividad,
                                            const QString& congelacion)
{
    // Judged before the activity because systemd reports a unit it cannot find as inactive, which
    // would otherwise pass for Detenido. The load state is empty when the query itself failed.
    if (carga.isEmpty() || carga == u"not-found")
        return EstadoServicio::Desconocido;
    // The freezer state counts only for an active unit. When it is empty or has another value, the
    // unit is plainly EnMarcha.
    if (actividad == u"active" || actividad == u"reloading" || actividad == u"refreshing") {
        if (congelacion == u"frozen")
            return EstadoServicio::EnPausa;
        if (congelacion == u"freezing")
            return EstadoServicio::PausaPendiente;
        if (congelacion == u"thawing")
            return EstadoServicio::ReanudacionPendiente;
        return EstadoServicio::EnMarcha;
    }
    if (actividad == u"inactive" || actividad == u"failed" || actividad == u"maintenance")
        return EstadoServicio::Detenido;
    if (actividad == u"activating")
        return EstadoServicio::InicioPendiente;
    if (actividad == u"deactivating")
        return EstadoServicio::ParadaPendiente;
    return EstadoServicio::Desconocido;
}

// Sorts D-Bus error names by what the user can be told: no such unit, no permission, masked, no
// answer in time, or no manager to talk to. A name outside these groups becomes Fallo.
std::int32_t ServiciosSystemd::CodigoError(const QString& e)
{
    if (e == u"org.freedesktop.systemd1.NoSuchUnit" || e == u"org.freedesktop.DBus.Error.UnknownObject"
        || e == u"org.freedesktop.systemd1.LoadFailed")
        return ErrorServicio::NoExiste;
    if (e == u"org.freedesktop.DBus.Error.AccessDenied"
        || e == u"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired")
        return ErrorServicio::AccesoDenegado;
    if (e == u"org.freedesktop.systemd1.UnitMasked")
        return ErrorServicio::Deshabilitado;
    if (e == u"org.freedesktop.DBus.Error.NoReply" || e == u"org.freedesktop.DBus.Error.Timeout")
        return ErrorServicio::TiempoAgotado;
    if (e == u"org.freedesktop.DBus.Error.Disconnected" || e == u"org.freedesktop.DBus.Error.NoServer"
        || e == u"org.freedesktop.DBus.Error.ServiceUnknown" || e == u"org.freedesktop.DBus.Error.NameHasNoOwner")
        return ErrorServicio::SinGestor;
    return ErrorServicio::Fallo;
}

ServiciosSystemd::ServiciosSystemd(QString direccionBus) : direccion_(std::move(direccionBus)) {}

bool ServiciosSystemd::Conecta()
{
    QDBusConnection bus = Bus(direccion_);
    if (!bus.isConnected() || !bus.interface())
        return false;
    // A bus can be up without systemd on it, so the manager's name must be registered as well. A
    // failed query counts as no.
    const QDBusReply<bool> r = bus.interface()->isServiceRegistered(kServicio);
    return r.isValid() && r.value();
}

// Joins two calls: the units systemd has loaded, then the installed unit files. The set of names
// seen makes the loaded entry win, since it carries a real state and description. If the first
// call fails the list is empty; if only the second fails, the loaded units are still returned.
std::vector<DatosServicio> ServiciosSystemd::Lista()
{
    std::vector<DatosServicio> lista;
    QSet<QString> vistas;

    // Loaded units, with their state: a(ssssssouso).
    const QDBusMessage r = Llama(Bus(direccion_), kRutaGestor, kGestor, QStringLiteral("ListUnits"), {});
    if (!Correcta(r) || !r.arguments().at(0).canConvert<QDBusArgument>())
        return lista;
    {
        const QDBusArgument a = r.arguments().at(0).value<QDBusArgument>();
        a.beginArray();
        while (!a.atEnd()) {
            QString unidad, descripcion, carga, actividad, subestado, sigue, tipoTrabajo;
            QDBusObjectPath ruta, rutaTrabajo;
            uint trabajo = 0;
            a.beginStructure();
            // All ten fields are read in signature order, though only the first four are used.
            a >> unidad >> descripcion >> carga >> actividad >> subestado >> sigue >> ruta >> trabajo
              >> tipoTrabajo >> rutaTrabajo;
            a.endStructure();
            // A unit that is not found is skipped before its name is noted, so an installed file
            // of that name can still add it below.
            if (!EsServicioListable(unidad) || carga == u"not-found" || vistas.contains(unidad))
                continue;
            vistas.insert(unidad);
            DatosServicio d;
            d.nombre = NombreDeUnidad(unidad);
            d.nombreVisible = descripcion.isEmpty() ? d.nombre : descripcion;
            // ListUnits brings no freezer state, so an active unit is listed as EnMarcha; telling
            // a pause apart takes a call to Estado.
            d.estado = CodigoEstado(carga, actividad, {});
            d.controles = d.estado == EstadoServicio::EnMarcha ? AceptaParada : 0;
            lista.push_back(d);
        }
        a.endArray();
    }

    // Installed units that are not loaded are stopped: a(ss).
    const QDBusMessage f = Llama(Bus(direccion_), kRutaGestor, kGestor, QStringLiteral("ListUnitFiles"), {});
    if (Correcta(f) && f.arguments().at(0).canConvert<QDBusArgument>()) {
        const QDBusArgument a = f.arguments().at(0).value<QDBusArgument>();
        a.beginArray();
        while (!a.atEnd()) {
            QString ruta, habilitado;
            a.beginStructure();
            a >> ruta >> habilitado;
            a.endStructure();
            // The reply gives the path of the file, and its last part is the unit's name.
            const QString unidad = QFileInfo(ruta).fileName();
            // A masked unit cannot be started, and an alias is a second name for another unit,
            // which would then show twice.
            if (!EsServicioListable(unidad) || vistas.contains(unidad) || habilitado == u"masked"
                || habilitado == u"alias")
                continue;
            vistas.insert(unidad);
            DatosServicio d;
            d.nombre = NombreDeUnidad(unidad);
            // ListUnitFiles gives no description, so the plain name is shown.
            d.nombreVisible = d.nombre;
            d.estado = EstadoServicio::Detenido;
            lista.push_back(d);
        }
        a.endArray();
    }

    // Names that differ only in case compare equal, and the stable sort leaves them in the order
    // found, loaded units first.
    std::stable_sort(lista.begin(), lista.end(), [](const DatosServicio& x, const DatosServicio& y) {
        return x.nombre.compare(y.nombre, Qt::CaseInsensitive) < 0;
    });
    return lista;
}

std::int32_t ServiciosSystemd::Estado(const QString& nombre)
{
    if (nombre.isEmpty())
        return EstadoServicio::Desconocido;
    // One GetAll brings the three properties CodigoEstado needs, instead of three blocking calls.
    const QVariantMap p = Propiedades(Bus(direccion_), Unidad(nombre));
    return CodigoEstado(p.value(QStringLiteral("LoadState")).toString(),
                        p.value(QStringLiteral("ActiveState")).toString(),
                        p.value(QStringLiteral("FreezerState")).toString());
}

// Checks the state before asking, because systemd accepts a start for a unit already running,
// while callers here are to get YaEnMarcha. Bus, unit and state are checked in that order, so the
// first obstacle decides the code.
std::int32_t ServiciosSystemd::Inicia(const QString& nombre)
{
    if (!Bus(direccion_).isConnected())
        return ErrorServicio::SinGestor;
    const std::int32_t estado = Estado(nombre);
    // Desconocido may mean an absent unit or a systemd that gave no answer; Conecta tells the two
    // apart.
    if (estado == EstadoServicio::Desconocido)
        return Conecta() ? ErrorServicio::NoExiste : ErrorServicio::SinGestor;
    // A service that is still stopping may be started again: the "replace" mode below lets the new
    // job take the place of a conflicting one in the queue.
    if (estado != EstadoServicio::Detenido && estado != EstadoServicio::ParadaPendiente)
        return ErrorServicio::YaEnMarcha;
    const QDBusMessage r = Llama(Bus(direccion_), kRutaGestor, kGestor, QStringLiteral("StartUnit"),
                                 {Unidad(nombre), QStringLiteral("replace")}, kEsperaOrden, true);
    // The reply means that the job was queued, not that the service is up. Progress is seen
    // through Estado.
    if (r.type() == QDBusMessage::ReplyMessage)
        return ErrorServicio::Ninguno;
    return CodigoError(r.errorName());
}

// Mirrors Inicia, but only Detenido is refused: a service still starting, paused or already
// stopping gets the request as well.
std::int32_t ServiciosSystemd::Detiene(const QString& nombre)
{
    if (!Bus(direccion_).isConnected())
        return ErrorServicio::SinGestor;
    const std::int32_t estado = Estado(nombre);
    if (estado == EstadoServicio::Desconocido)
        return Conecta() ? ErrorServicio::NoExiste : ErrorServicio::SinGestor;
    if (estado == EstadoServicio::Detenido)
        return ErrorServicio::NoActivo;
    const QDBusMessage r = Llama(Bus(direccion_), kRutaGestor, kGestor, QStringLiteral("StopUnit"),
                                 {Unidad(nombre), QStringLiteral("replace")}, kEsperaOrden, true);
    if (r.type() == QDBusMessage::ReplyMessage)
        return ErrorServicio::Ninguno;
    return CodigoError(r.errorName());
}

// Gives the moment the unit last became active, in microseconds of the monotonic clock, not a
// date. It is -1 when there is no such moment or the unit is unknown.
qint64 ServiciosSystemd::EnMarchaDesde(const QString& nombre)
{
    if (nombre.isEmpty())
        return -1;
    const QVariantMap p = Propiedades(Bus(direccion_), Unidad(nombre));
    const QVariant v = p.value(QStringLiteral("ActiveEnterTimestampMonotonic"));
    const QString carga = p.value(QStringLiteral("LoadState")).toString();
    bool ok = false;
    const qulonglong momento = v.toULongLong(&ok);
    // Zero means the unit has not been active. Values above the signed range are refused, as the
    // cast below would make them negative and confuse them with -1.
    if (!ok || momento == 0 || momento > qulonglong(std::numeric_limits<qint64>::max()) || carga.isEmpty()
        || carga == u"not-found")
        return -1;
    return qint64(momento);
}

// Asks for the state first, so a known property costs at least two blocking calls. An empty name
// makes no call, and a property other than the two below gives an empty string.
QString ServiciosSystemd::Propiedad(const QString& nombre, const QString& valor)
{
    if (nombre.isEmpty() || Estado(nombre) == EstadoServicio::Desconocido)
        return {};
    const QString ruta = RutaObjeto(Unidad(nombre));
    if (valor.compare(u"Description", Qt::CaseInsensitive) == 0)
        return ValorPropiedad(Llama(Bus(direccion_), ruta, kPropiedades, QStringLiteral("Get"),
                                    {kUnidad, QStringLiteral("Description")}))
            .toString();
    // systemd has no ImagePath; the command line is put together from ExecStart, which belongs to
    // the Service interface and not to Unit.
    if (valor.compare(u"ImagePath", Qt::CaseInsensitive) == 0)
        return LineaDeOrden(ValorPropiedad(
            Llama(Bus(direccion_), ruta, kPropiedades, QStringLiteral("Get"), {kServicioIface, QStringLiteral("ExecStart")})));
    return {};
}

// ---- the scripted layer

ServiciosDePrueba::ServiciosDePrueba() : anterior_(g_actuales)
{
    // anterior_ took the current layer in the initialiser list, before this call replaces it. That
    // order is what lets one scripted layer be set up inside another.
    InstalaServicios(this);
}

ServiciosDePrueba::~ServiciosDePrueba()
{
    InstalaServicios(anterior_);
}

// Adds a service in a settled state, showing its name when no visible text is given. Repeated
// names are not refused, and Busca then finds the first.
ServiciosDePrueba::Servicio& ServiciosDePrueba::Añade(const QString& nombre, std::int32_t estado,
                                                     const QString& visible)
{
    Servicio s;
    s.datos.nombre = nombre;
    s.datos.nombreVisible = visible.isEmpty() ? nombre : visible;
    s.datos.estado = estado;
    s.datos.controles = estado == EstadoServicio::EnMarcha ? AceptaParada : 0;
    servicios.push_back(s);
    return servicios.back();
}

// Matches the name exactly, case included, and does not treat a ".service" ending as optional the
// way the systemd layer does.
ServiciosDePrueba::Servicio* ServiciosDePrueba::Busca(const QString& nombre)
{
    for (auto& s : servicios)
        if (s.datos.nombre == nombre)
            return &s;
    return nullptr;
}

std::vector<DatosServicio> ServiciosDePrueba::Lista()
{
    std::vector<DatosServicio> r;
    if (!conectado)
        return r;
    for (const auto& s : servicios)
        r.push_back(s.datos);
    return r;
}

// Each call counts as one step of the script. After a request with consultasPendientes at 2, the
// first two calls still report the pending state while quedan_ goes 2, 1, 0, and the third reports
// the final one. With 0 the first call already does.
std::int32_t ServiciosDePrueba::Estado(const QString& nombre)
{
    ++consultas;
    // Runs before the lookup, so a change the hook makes to the services or to the connection is
    // seen by this same query.
    if (alConsultar)
        alConsultar(nombre);
    Servicio* s = conectado ? Busca(nombre) : nullptr;
    if (!s)
        return EstadoServicio::Desconocido;
    const bool pendiente = s->datos.estado == EstadoServicio::InicioPendiente
        || s->datos.estado == EstadoServicio::ParadaPendiente;
    // Without a final state the service stays pending however often it is asked. A negative
    // quedan_ does the same, as neither branch below takes it.
    if (pendiente && s->estadoFinal_ != 0) {
        if (s->quedan_ == 0) {
            // Only a start that ends in EnMarcha renews the time, and only if the service had one:
            // -1 stays -1, so a test can keep the time unknown.
            if (s->datos.estado == EstadoServicio::InicioPendiente && s->estadoFinal_ == EstadoServicio::EnMarcha
                && s->enMarchaDesde >= 0) {
                timespec t{};
                ::clock_gettime(CLOCK_MONOTONIC, &t);
                // Microseconds, the unit the systemd layer reports: 5 s and 250000000 ns give
                // 5250000.
                s->enMarchaDesde = qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
            }
            s->datos.estado = s->estadoFinal_;
            // Cleared so that the change happens once; the next request sets it again.
            s->estadoFinal_ = 0;
        } else if (s->quedan_ > 0) {
            --s->quedan_;
        }
    }
    return s->datos.estado;
}

// The request is noted before any check, so refused ones appear in peticiones too. A scripted
// error comes before the state check and leaves the state as it was.
std::int32_t ServiciosDePrueba::Inicia(const QString& nombre)
{
    peticiones.push_back(QStringLiteral("Inicia ") + nombre);
    if (!conectado)
        return ErrorServicio::SinGestor;
    Servicio* s = Busca(nombre);
    if (!s)
        return ErrorServicio::NoExiste;
    if (s->errorAlPedir)
        return s->errorAlPedir;
    if (s->datos.estado != EstadoServicio::Detenido && s->datos.estado != EstadoServicio::ParadaPendiente)
        return ErrorServicio::YaEnMarcha;
    // Success only moves the service to pending, as a queued job would. The result set in
    // estadoTrasInicio arrives through later calls to Estado.
    s->datos.estado = EstadoServicio::InicioPendiente;
    s->estadoFinal_ = s->estadoTrasInicio;
    s->quedan_ = s->consultasPendientes;
    return ErrorServicio::Ninguno;
}

// Follows the same steps as Inicia, with Detenido as the one state refused and estadoTrasParada as
// the outcome.
std::int32_t ServiciosDePrueba::Detiene(const QString& nombre)
{
    peticiones.push_back(QStringLiteral("Detiene ") + nombre);
    if (!conectado)
        return ErrorServicio::SinGestor;
    Servicio* s = Busca(nombre);
    if (!s)
        return ErrorServicio::NoExiste;
    if (s->errorAlPedir)
        return s->errorAlPedir;
    if (s->datos.estado == EstadoServicio::Detenido)
        return ErrorServicio::NoActivo;
    s->datos.estado = EstadoServicio::ParadaPendiente;
    s->estadoFinal_ = s->estadoTrasParada;
    s->quedan_ = s->consultasPendientes;
    return ErrorServicio::Ninguno;
}

QString ServiciosDePrueba::Propiedad(const QString& nombre, const QString& valor)
{
    // Looks the service up directly rather than through Estado, so reading a property neither adds
    // to consultas nor moves a pending state on.
    Servicio* s = conectado ? Busca(nombre) : nullptr;
    if (!s)
        return {};
    if (valor.compare(u"Description", Qt::CaseInsensitive) == 0)
        return s->descripcion;
    if (valor.compare(u"ImagePath", Qt::CaseInsensitive) == 0)
        return s->rutaPrograma;
    return {};
}

qint64 ServiciosDePrueba::EnMarchaDesde(const QString& nombre)
{
    Servicio* s = conectado ? Busca(nombre) : nullptr;
    // Gives -1 for an unknown service or a closed connection, the same answer as the systemd
    // layer.
    return s ? s->enMarchaDesde : -1;
}
