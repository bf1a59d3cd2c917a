// The systemd layer against a private bus on which this test plays the part
// of systemd, so that what goes over the wire is checked where no real
// system bus exists.
#include "platform/Servicios.h"

#include "testsupport/Prueba.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QSemaphore>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

// Stands up a private dbus-daemon with an imitation of systemd on it and drives ServiciosSystemd
// against the pair. BusPrivado starts the daemon, reads its address and hands a SystemdFalso to a
// HiloSystemd thread; a layer call made in the test's thread then crosses the bus and is answered
// in that thread from the units and unit files the test has set. The two threads share those
// tables and the request log under one mutex. The structs declared first give the D-Bus shape of
// the replies. The last test needs no daemon and checks an address where nothing listens.
struct UnidadListada {
    QString nombre, descripcion, carga, actividad, subestado, sigue;
    // ListUnits leaves both paths at this default; "/" is the shortest valid object path, and an
    // empty one could not be sent.
    QDBusObjectPath ruta{QStringLiteral("/")};
    uint trabajo = 0;
    QString tipoTrabajo;
    QDBusObjectPath rutaTrabajo{QStringLiteral("/")};
};
// Q_DECLARE_METATYPE has to stand at global scope, which keeps these wire structs out of the
// anonymous namespace below.
Q_DECLARE_METATYPE(UnidadListada)

struct ArchivoUnidad {
    QString ruta, estado;
};
Q_DECLARE_METATYPE(ArchivoUnidad)

struct OrdenExec {
    // Member types follow the wire types of one ExecStart entry: string, string array, boolean,
    // four 64-bit unsigned, one 32-bit unsigned, two 32-bit signed.
    QString programa;
    QStringList argv;
    bool ignora = false;
    qulonglong t1 = 0, t2 = 0, t3 = 0, t4 = 0;
    uint pid = 0;
    int codigo = 0, estado = 0;
};
Q_DECLARE_METATYPE(OrdenExec)

QDBusArgument& operator<<(QDBusArgument& a, const UnidadListada& u)
{
    // The order and C++ types streamed here make up the signature (ssssssouso). Swapping two
    // fields or changing a uint to an int changes what the receiver has to demarshal.
    a.beginStructure();
    a << u.nombre << u.descripcion << u.carga << u.actividad << u.subestado << u.sigue << u.ruta << u.trabajo
      << u.tipoTrabajo << u.rutaTrabajo;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, UnidadListada& u)
{
    // Has to read in exactly the order the writer uses; qDBusRegisterMetaType needs both operators
    // even though the fake just sends these types.
    a.beginStructure();
    a >> u.nombre >> u.descripcion >> u.carga >> u.actividad >> u.subestado >> u.sigue >> u.ruta >> u.trabajo
        >> u.tipoTrabajo >> u.rutaTrabajo;
    a.endStructure();
    return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const ArchivoUnidad& u)
{
    a.beginStructure();
    a << u.ruta << u.estado;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, ArchivoUnidad& u)
{
    a.beginStructure();
    a >> u.ruta >> u.estado;
    a.endStructure();
    return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const OrdenExec& o)
{
    a.beginStructure();
    // Gives (sasbttttuii); argv goes out as a nested string array, so an argument holding spaces
    // stays one element.
    a << o.programa << o.argv << o.ignora << o.t1 << o.t2 << o.t3 << o.t4 << o.pid << o.codigo << o.estado;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, OrdenExec& o)
{
    a.beginStructure();
    a >> o.programa >> o.argv >> o.ignora >> o.t1 >> o.t2 >> o.t3 >> o.t4 >> o.pid >> o.codigo >> o.estado;
    a.endStructure();
    return a;
}

namespace {

// Tests fill this by position, as in {"loaded", "inactive", "", true, {}, 0}, so new fields belong
// at the end and the order must stay.
struct Unidad {
    QString carga = "loaded", actividad = "inactive", descripcion;
    // When false the unit is left out of ListUnits, yet it still answers property reads and start
    // or stop requests, like a unit known just by its file.
    bool cargada = true;
    QList<OrdenExec> orden;
    // ActiveEnterTimestampMonotonic; none sent when negative.
    qint64 enMarchaDesde = -1;
};

// Answers for the manager object and for the unit objects below it, telling them apart by
// interface, method and path. Its fields are open to the tests, which must hold the mutex to touch
// them while the thread runs.
class SystemdFalso : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        // Held for the whole answer. A test must therefore release it before calling the layer:
        // the call would wait for a reply that this lock keeps from being written.
        QMutexLocker l(&mutex);
        const QString metodo = m.member();
        if (m.interface() == u"org.freedesktop.systemd1.Manager") {
            if (metodo == u"ListUnits") {
                QList<UnidadListada> lista;
                for (auto it = unidades.cbegin(); it != unidades.cend(); ++it) {
                    if (!it->cargada)
                        continue;
                    UnidadListada u;
                    u.nombre = it.key();
                    u.descripcion = it->descripcion;
                    u.carga = it->carga;
                    u.actividad = it->actividad;
                    lista << u;
                }
                return bus.send(m.createReply(QVariant::fromValue(lista)));
            }
            if (metodo == u"ListUnitFiles") {
                QList<ArchivoUnidad> lista;
                for (const auto& a : archivos)
                    lista << a;
                return bus.send(m.createReply(QVariant::fromValue(lista)));
            }
            if (metodo == u"StartUnit" || metodo == u"StopUnit") {
                const QString nombre = m.arguments().value(0).toString();
                // Logged before the refusals below, so a denied request still appears, as in
                // "StopUnit cups.service replace". The second argument is the job mode.
                peticiones << metodo + u' ' + nombre + u' ' + m.arguments().value(1).toString();
                if (denegadas.contains(nombre))
                    return bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                       QStringLiteral("no")));
                if (!unidades.contains(nombre))
                    return bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"),
                                                       QStringLiteral("no")));
                // The change is immediate, with no activating or deactivating phase, so the next
                // state query already sees the final state.
                unidades[nombre].actividad = metodo == u"StartUnit" ? "active" : "inactive";
                return bus.send(m.createReply(QVariant::fromValue(QDBusObjectPath("/org/freedesktop/systemd1/job/7"))));
            }
        }
        if (m.interface() == u"org.freedesktop.DBus.Properties") {
            const Unidad* u = nullptr;
            // A property call names its unit by object path alone, so the keys are escaped with
            // RutaObjeto until one matches. The literal escaped forms are checked in
            // Servicios_test.cpp.
            for (auto it = unidades.cbegin(); it != unidades.cend(); ++it)
                if (ServiciosSystemd::RutaObjeto(it.key()) == m.path())
                    u = &*it;
            // An unknown unit gets ordinary properties with LoadState "not-found" instead of an
            // error, which is how systemd reports one too.
            const Unidad ausente{"not-found", "inactive", {}, false, {}};
            if (!u)
                u = &ausente;
            if (metodo == u"GetAll") {
                QVariantMap p{{"LoadState", u->carga}, {"ActiveState", u->actividad}, {"Id", "x"}};
                // Zero is sent and a negative value is not, which lets the tests tell "recorded as
                // 0" from "property absent". The cast gives the unsigned 64-bit wire type.
                if (u->enMarchaDesde >= 0)
                    p.insert("ActiveEnterTimestampMonotonic", qulonglong(u->enMarchaDesde));
                return bus.send(m.createReply(QVariant::fromValue(p)));
            }
            if (metodo == u"Get") {
                // Get takes the interface first and the property second, hence index 1.
                const QString propiedad = m.arguments().value(1).toString();
                QVariant v;
                if (propiedad == u"Description")
                    v = u->descripcion;
                else if (propiedad == u"ExecStart")
                    v = QVariant::fromValue(u->orden);
                else
                    return bus.send(m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                                                       propiedad));
                // Get returns a variant, so the value is wrapped in QDBusVariant; without it the
                // bare string or array would go out with another signature.
                return bus.send(m.createReply(QVariant::fromValue(QDBusVariant(v))));
            }
        }
        // Returning false makes Qt answer the caller with a D-Bus error, so an unexpected call
        // does not wait for its timeout.
        return false;
    }

    QMutex mutex;
    QMap<QString, Unidad> unidades;
    QList<ArchivoUnidad> archivos;
    QStringList denegadas;
    QStringList peticiones;
};

// Owns the systemd name on the private bus from a thread of its own, since
// the layer's calls block the test's thread.
class HiloSystemd : public QThread {
public:
    // The fake is borrowed: the fixture deletes it once this thread has ended.
    HiloSystemd(QString direccion, SystemdFalso* falso) : direccion_(std::move(direccion)), falso_(falso) {}

    void run() override
    {
        {
            // The inner block destroys this handle before disconnectFromBus drops the named
            // connection.
            QDBusConnection bus = QDBusConnection::connectToBus(direccion_, QStringLiteral("systemd-falso"));
            // Short-circuits at the first failure. SubPath routes the unit paths under
            // /org/freedesktop/systemd1 to the same object, so units need no registration of their
            // own.
            listo_ = bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.systemd1"))
                && bus.registerVirtualObject(QStringLiteral("/org/freedesktop/systemd1"), falso_,
                                             QDBusConnection::SubPath);
            // Released after listo_ is written, on failure as well, so the waiting test sees the
            // final value and does not hang.
            arrancado_.release();
            if (listo_)
                exec();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("systemd-falso"));
    }

    // Call once per start: it takes the single permit run() releases, and a second call would
    // block.
    bool EsperaArranque()
    {
        arrancado_.acquire();
        return listo_;
    }

private:
    QString direccion_;
    SystemdFalso* falso_;
    QSemaphore arrancado_;
    bool listo_ = false;
};

class BusPrivado : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the element and its list need registering before a reply can carry them, since the
        // replies hold lists.
        qDBusRegisterMetaType<UnidadListada>();
        qDBusRegisterMetaType<QList<UnidadListada>>();
        qDBusRegisterMetaType<ArchivoUnidad>();
        qDBusRegisterMetaType<QList<ArchivoUnidad>>();
        qDBusRegisterMetaType<OrdenExec>();
        qDBusRegisterMetaType<QList<OrdenExec>>();

        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // Skipping in SetUp prevents the test body but TearDown still runs, which is why it checks
        // how far the setup got.
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon no está instalado";
        demonio_.setProgram(daemon);
        // --nofork keeps the daemon as the QProcess child, so terminate() reaches it;
        // --print-address=1 writes the address to the standard output read below.
        demonio_.setArguments({"--session", "--nofork", "--nopidfile", "--print-address=1",
                               "--address=unix:path=" + carpeta_.Ruta("bus")});
        demonio_.start();
        ASSERT_TRUE(demonio_.waitForStarted(5000));
        // Output may arrive in pieces, so this waits for a full line. It gives up when 5 seconds
        // pass without new data or the daemon exits, and an empty address then fails the
        // assertion.
        while (!demonio_.canReadLine() && demonio_.waitForReadyRead(5000)) {
        }
        direccion_ = QString::fromUtf8(demonio_.readLine()).trimmed();
        ASSERT_FALSE(direccion_.isEmpty());

        falso_ = new SystemdFalso;
        hilo_ = std::make_unique<HiloSystemd>(direccion_, falso_);
        // Qt runs the fake's message handling in the thread that owns the object. Left in the
        // test's thread, it could not answer while a layer call blocks there.
        falso_->moveToThread(hilo_.get());
        hilo_->start();
        ASSERT_TRUE(hilo_->EsperaArranque());
    }

    void TearDown() override
    {
        // The order matters: the thread ends first, then the fake it was using is deleted, then
        // the daemon is stopped.
        if (hilo_) {
            hilo_->quit();
            hilo_->wait();
        }
        delete falso_;
        // Qt keeps named connections until they are dropped by name, so the one for this address
        // goes before its daemon does.
        if (!direccion_.isEmpty())
            QDBusConnection::disconnectFromBus(QStringLiteral("velmora-servicios ") + direccion_);
        if (demonio_.state() != QProcess::NotRunning) {
            demonio_.terminate();
            demonio_.waitForFinished(5000);
        }
    }

    // Declared before the daemon so that it is destroyed after it: the bus socket lives in this
    // folder.
    CarpetaTemporal carpeta_;
    QProcess demonio_;
    QString direccion_;
    SystemdFalso* falso_ = nullptr;
    std::unique_ptr<HiloSystemd> hilo_;
};

} // namespace

TEST_F(BusPrivado, ListaEstadosYOrdenes)
{
    {
        QMutexLocker l(&falso_->mutex);
        falso_->unidades["mariadb.service"] = {"loaded", "active", "MariaDB database server", true,
                                                {OrdenExec{"/usr/sbin/mariadbd", {"/usr/sbin/mariadbd", "--datadir", "/srv/mis datos"}}}};
        falso_->unidades["cups.service"] = {"loaded", "activating", "CUPS", true, {}};
        // This socket and the not-found unit below are listed by the bus but must not reach
        // Lista().
        falso_->unidades["dbus.socket"] = {"loaded", "active", "socket", true, {}};
        falso_->unidades["perdida.service"] = {"not-found", "inactive", "", true, {}};
        falso_->unidades["apagado.service"] = {"loaded", "inactive", "", false, {}};
        // apagado is known through its file alone and must appear; mariadb is in both sources and
        // must appear once. The template, masked and alias entries must be dropped.
        falso_->archivos = {{"/lib/systemd/system/apagado.service", "disabled"},
                            {"/lib/systemd/system/mariadb.service", "enabled"},
                            {"/lib/systemd/system/getty@.service", "enabled"},
                            {"/lib/systemd/system/oculto.service", "masked"},
                            {"/lib/systemd/system/alias.service", "alias"}};
        falso_->denegadas = {"cups.service"};
    }
    ServiciosSystemd s(direccion_);
    ASSERT_TRUE(s.Conecta());

    const auto lista = s.Lista();
    // Five units and five unit files come down to three services. apagado comes first although
    // ListUnits does not send it, so file-only services are merged in name order.
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[0].nombre, "apagado");
    EXPECT_EQ(lista[0].estado, EstadoServicio::Detenido);
    EXPECT_EQ(lista[1].nombre, "cups");
    EXPECT_EQ(lista[1].nombreVisible, "CUPS");
    EXPECT_EQ(lista[1].estado, EstadoServicio::InicioPendiente);
    EXPECT_EQ(lista[2].nombre, "mariadb");
    EXPECT_EQ(lista[2].nombreVisible, "MariaDB database server");
    EXPECT_EQ(lista[2].estado, EstadoServicio::EnMarcha);
    EXPECT_EQ(lista[2].controles, AceptaParada);

    EXPECT_EQ(s.Estado("mariadb"), EstadoServicio::EnMarcha);
    EXPECT_EQ(s.Estado("apagado"), EstadoServicio::Detenido);
    EXPECT_EQ(s.Estado("no-existe"), EstadoServicio::Desconocido);
    EXPECT_EQ(s.Propiedad("mariadb", "Description"), "MariaDB database server");
    // The arguments are joined with spaces and the one containing a space is quoted; the program
    // path appears once because argv already starts with it.
    EXPECT_EQ(s.Propiedad("mariadb", "ImagePath"), "/usr/sbin/mariadbd --datadir \"/srv/mis datos\"");
    EXPECT_EQ(s.Propiedad("no-existe", "Description"), "");

    EXPECT_EQ(s.Inicia("mariadb"), ErrorServicio::YaEnMarcha);
    EXPECT_EQ(s.Detiene("mariadb"), ErrorServicio::Ninguno);
    EXPECT_EQ(s.Estado("mariadb"), EstadoServicio::Detenido);
    EXPECT_EQ(s.Detiene("mariadb"), ErrorServicio::NoActivo);
    EXPECT_EQ(s.Inicia("mariadb"), ErrorServicio::Ninguno);
    EXPECT_EQ(s.Estado("mariadb"), EstadoServicio::EnMarcha);
    EXPECT_EQ(s.Detiene("cups"), ErrorServicio::AccesoDenegado);
    EXPECT_EQ(s.Inicia("no-existe"), ErrorServicio::NoExiste);

    // Taken after the last layer call, for the log is written under this lock.
    QMutexLocker l(&falso_->mutex);
    // Six start or stop calls leave three requests: starting a running unit, stopping a stopped
    // one and starting an unknown one are answered without sending StartUnit or StopUnit.
    EXPECT_EQ(falso_->peticiones, (QStringList{"StopUnit mariadb.service replace", "StartUnit mariadb.service replace",
                                               "StopUnit cups.service replace"}));
}

// The record systemd keeps of a unit's last start, as the program asks for it:
// a unit never run since it was loaded, or one systemd does not know, tells
// nothing.
TEST_F(BusPrivado, MomentoDelUltimoInicio)
{
    {
        QMutexLocker l(&falso_->mutex);
        // The unit is inactive and still reports its time: the record outlives the run.
        falso_->unidades["mariadb.service"] = {"loaded", "inactive", "", true, {}, 123456789};
        falso_->unidades["nunca.service"] = {"loaded", "inactive", "", true, {}, 0};
        falso_->unidades["sin-registro.service"] = {"loaded", "inactive", "", true, {}, -1};
        // A time of 55 is sent here, but the not-found load state outweighs it and the answer is
        // -1.
        falso_->unidades["perdida.service"] = {"not-found", "inactive", "", true, {}, 55};
    }
    ServiciosSystemd s(direccion_);
    EXPECT_EQ(s.EnMarchaDesde("mariadb"), 123456789);
    EXPECT_EQ(s.EnMarchaDesde("nunca"), -1);
    EXPECT_EQ(s.EnMarchaDesde("sin-registro"), -1);
    EXPECT_EQ(s.EnMarchaDesde("perdida"), -1);
    EXPECT_EQ(s.EnMarchaDesde("no-existe"), -1);
}

TEST_F(BusPrivado, SinSystemdEnElBus)
{
    // The bus is there but nobody owns the systemd name.
    hilo_->quit();
    // Waiting matters because run() drops the connection, and with it the systemd name, on its way
    // out.
    hilo_->wait();
    // Leaves TearDown no thread to stop; it still deletes the fake.
    hilo_.reset();
    ServiciosSystemd s(direccion_);
    EXPECT_FALSE(s.Conecta());
    EXPECT_TRUE(s.Lista().empty());
    EXPECT_EQ(s.Estado("mariadb"), EstadoServicio::Desconocido);
    EXPECT_EQ(s.Inicia("mariadb"), ErrorServicio::SinGestor);
    EXPECT_EQ(s.Detiene("mariadb"), ErrorServicio::SinGestor);
}

// Uses no fixture, so it runs where dbus-daemon is not installed. The results match those of a bus
// without systemd: callers see SinGestor in both cases.
TEST(ServiciosSystemdSinBus, DireccionInalcanzable)
{
    CarpetaTemporal t;
    ServiciosSystemd s("unix:path=" + t.Ruta("no-hay-bus"));
    EXPECT_FALSE(s.Conecta());
    EXPECT_TRUE(s.Lista().empty());
    EXPECT_EQ(s.Estado("mariadb"), EstadoServicio::Desconocido);
    EXPECT_EQ(s.Inicia("mariadb"), ErrorServicio::SinGestor);
    EXPECT_EQ(s.Detiene("mariadb"), ErrorServicio::SinGestor);
    EXPECT_EQ(s.Propiedad("mariadb", "ImagePath"), "");
}
