#include "platform/Servicios.h"

#include <gtest/gtest.h>

TEST(ServiciosSystemd, CodigoEstado)
{
    struct Caso {
        const char* carga;
        const char* actividad;
        const char* congelacion;
        std::int32_t estado;
    };
    // The freezer state refines an active unit: "active" with "frozen" gives EnPausa, while
    // "running" or an empty value leaves EnMarcha. A masked unit counts as stopped, not unknown,
    // and an unfamiliar activity gives Desconocido instead of a guess.
    const Caso casos[] = {
        {"loaded", "active", "running", EstadoServicio::EnMarcha},
        {"loaded", "active", "", EstadoServicio::EnMarcha},
        {"loaded", "reloading", "", EstadoServicio::EnMarcha},
        {"loaded", "inactive", "", EstadoServicio::Detenido},
        {"loaded", "failed", "", EstadoServicio::Detenido},
        {"masked", "inactive", "", EstadoServicio::Detenido},
        {"loaded", "activating", "", EstadoServicio::InicioPendiente},
        {"loaded", "deactivating", "", EstadoServicio::ParadaPendiente},
        {"loaded", "active", "frozen", EstadoServicio::EnPausa},
        {"loaded", "active", "freezing", EstadoServicio::PausaPendiente},
        {"loaded", "active", "thawing", EstadoServicio::ReanudacionPendiente},
        {"not-found", "inactive", "", EstadoServicio::Desconocido},
        {"", "", "", EstadoServicio::Desconocido},
        {"loaded", "something-new", "", EstadoServicio::Desconocido},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ServiciosSystemd::CodigoEstado(c.carga, c.actividad, c.congelacion), c.estado)
            << c.carga << " " << c.actividad << " " << c.congelacion;
}

TEST(ServiciosSystemd, CodigoError)
{
    struct Caso {
        const char* error;
        std::int32_t codigo;
    };
    // ServiceUnknown means nobody owns the systemd name on the bus, so it maps to SinGestor like a
    // lost connection, not to NoExiste. Unlisted names fall back to Fallo.
    const Caso casos[] = {
        {"org.freedesktop.systemd1.NoSuchUnit", ErrorServicio::NoExiste},
        {"org.freedesktop.DBus.Error.AccessDenied", ErrorServicio::AccesoDenegado},
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", ErrorServicio::AccesoDenegado},
        {"org.freedesktop.systemd1.UnitMasked", ErrorServicio::Deshabilitado},
        {"org.freedesktop.DBus.Error.NoReply", ErrorServicio::TiempoAgotado},
        {"org.freedesktop.DBus.Error.Disconnected", ErrorServicio::SinGestor},
        {"org.freedesktop.DBus.Error.ServiceUnknown", ErrorServicio::SinGestor},
        {"org.example.Whatever", ErrorServicio::Fallo},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ServiciosSystemd::CodigoError(c.error), c.codigo) << c.error;
}

TEST(ServiciosSystemd, NombresDeUnidadYRutas)
{
    EXPECT_EQ(ServiciosSystemd::Unidad("mariadb"), "mariadb.service");
    // A name that already has the suffix must not get it twice.
    EXPECT_EQ(ServiciosSystemd::Unidad("mariadb.service"), "mariadb.service");
    EXPECT_EQ(ServiciosSystemd::RutaObjeto("mariadb.service"), "/org/freedesktop/systemd1/unit/mariadb_2eservice");
    // Characters other than letters and digits become an underscore and two hex digits: "-" is 2d,
    // "@" is 40 and "." is 2e. In "_401_2e" the 1 is the original digit.
    EXPECT_EQ(ServiciosSystemd::RutaObjeto("foo-bar@1.service"),
              "/org/freedesktop/systemd1/unit/foo_2dbar_401_2eservice");
    // A digit is escaped in first position only, so "1x" gives "_31x".
    EXPECT_EQ(ServiciosSystemd::RutaObjeto("1x.service"), "/org/freedesktop/systemd1/unit/_31x_2eservice");
    // A path element cannot be empty, so an empty name becomes a lone underscore.
    EXPECT_EQ(ServiciosSystemd::RutaObjeto(""), "/org/freedesktop/systemd1/unit/_");
    // Whatever a name holds, the path stays a valid object path.
    EXPECT_EQ(ServiciosSystemd::RutaObjeto("a/../b c"), "/org/freedesktop/systemd1/unit/a_2f_2e_2e_2fb_20c");
}

TEST(ServiciosSystemd, SinBusFallaSinRomperse)
{
    // On machines with a system bus this only checks that an unknown
    // service is answered cleanly.
    ServiciosSystemd s;
    const QString nombre = "velmora-servicio-que-no-existe";
    EXPECT_EQ(s.Estado(nombre), EstadoServicio::Desconocido);
    EXPECT_EQ(s.Propiedad(nombre, "Description"), "");
    EXPECT_EQ(s.Estado(""), EstadoServicio::Desconocido);
    // The outcome depends on the machine: without a manager the failure is SinGestor, with one it
    // is NoExiste, and nothing is started or stopped because the name matches no unit.
    if (!s.Conecta()) {
        EXPECT_TRUE(s.Lista().empty());
        EXPECT_EQ(s.Inicia(nombre), ErrorServicio::SinGestor);
        EXPECT_EQ(s.Detiene(nombre), ErrorServicio::SinGestor);
    } else {
        EXPECT_EQ(s.Inicia(nombre), ErrorServicio::NoExiste);
        EXPECT_EQ(s.Detiene(nombre), ErrorServicio::NoExiste);
    }
}

TEST(ServiciosDePrueba, SeInstalaYSeRetira)
{
    ServiciosSistema* antes = &ServiciosActuales();
    {
        ServiciosDePrueba f;
        EXPECT_EQ(&ServiciosActuales(), &f);
        {
            ServiciosDePrueba g;
            EXPECT_EQ(&ServiciosActuales(), &g);
        }
        EXPECT_EQ(&ServiciosActuales(), &f);
    }
    EXPECT_EQ(&ServiciosActuales(), antes);
}

TEST(ServiciosDePrueba, InicioYParadaPendientes)
{
    ServiciosDePrueba f;
    // The reference reaches the stored service, so later changes through it alter how f answers.
    auto& s = f.Añade("mariadb", EstadoServicio::Detenido);
    // With 2, the two state queries after a request answer the pending state and the third gives
    // the final one, as the three Estado calls below trace.
    s.consultasPendientes = 2;
    EXPECT_EQ(f.Detiene("mariadb"), ErrorServicio::NoActivo);
    EXPECT_EQ(f.Inicia("mariadb"), ErrorServicio::Ninguno);
    // A start still pending already refuses a second one.
    EXPECT_EQ(f.Inicia("mariadb"), ErrorServicio::YaEnMarcha);
    EXPECT_EQ(f.Estado("mariadb"), EstadoServicio::InicioPendiente);
    EXPECT_EQ(f.Estado("mariadb"), EstadoServicio::InicioPendiente);
    EXPECT_EQ(f.Estado("mariadb"), EstadoServicio::EnMarcha);
    EXPECT_EQ(f.Detiene("mariadb"), ErrorServicio::Ninguno);
    EXPECT_EQ(f.Estado("mariadb"), EstadoServicio::ParadaPendiente);
    EXPECT_EQ(f.Estado("otro"), EstadoServicio::Desconocido);
    EXPECT_EQ(f.Inicia("otro"), ErrorServicio::NoExiste);
    // Losing the manager takes precedence over the service's own state: the service is still
    // stored, yet it cannot be started or listed.
    f.conectado = false;
    EXPECT_EQ(f.Inicia("mariadb"), ErrorServicio::SinGestor);
    EXPECT_TRUE(f.Lista().empty());
    EXPECT_EQ((std::vector<QString>{"Detiene mariadb", "Inicia mariadb", "Inicia mariadb", "Detiene mariadb",
                                    "Inicia otro", "Inicia mariadb"}),
              f.peticiones);
}

TEST(DescripcionErrorServicio, TextoDelGestorAusente)
{
    EXPECT_EQ(DescripcionErrorServicio(ErrorServicio::SinGestor),
              "Imposible conectar con el Administrador de servicios");
    // A code with no text of its own must still give the user something to read.
    EXPECT_FALSE(DescripcionErrorServicio(12345).isEmpty());
}
