/*
 * Runs the service list, the start and stop requests and the registry reads against the fake
 * service layer f. The fixture points the registry store at a temporary file and then registers
 * its services. A test first arranges f, then builds a cServiceManager, which takes its list at
 * that moment, and then acts through the cService elements it hands out. Counters and hooks in f
 * show how often a wait asked for the state.
 */
#include "runtime/cServiceManager.h"

#include "platform/Registro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/WindowsRegistry.h"
#include "testsupport/Prueba.h"

#include <gtest/gtest.h>

namespace {

// The order of registration fixes the indexes the tests use: mariadb 0, MariaDB 1, cups 2. The
// first two names differ only in case, and the display name of the first equals the name of the
// second, so a loose lookup would find the wrong one.
struct ConServicios : ::testing::Test {
    ConServicios()
    {
        FijaArchivoRegistro(t.Ruta("registro.ini"));
        f.Añade("mariadb", EstadoServicio::EnMarcha, "MariaDB").descripcion = "Servidor de datos";
        f.Añade("MariaDB", EstadoServicio::Detenido);
        f.Añade("cups", EstadoServicio::Detenido, "Impresión").rutaPrograma = "/usr/sbin/cupsd -l";
    }
    // The body runs before the members are destroyed, so the store is detached while its folder
    // still exists.
    ~ConServicios() override { FijaArchivoRegistro({}); }

    CarpetaTemporal t;
    ServiciosDePrueba f;
};

} // namespace

TEST_F(ConServicios, ListaYEnumeracion)
{
    cServiceManager m;
    ASSERT_TRUE(m.IsOpened());
    EXPECT_NE(m.hSCM(), 0);
    ASSERT_EQ(m.ServiceCount(), 3);
    QStringList nombres;
    // One call more than there are services: with three, i runs from 0 to 3 and the fourth call
    // gives the "" that ends the round.
    for (int i = 0; i <= m.ServiceCount(); ++i)
        nombres << m.Enumerate();
    EXPECT_EQ(nombres, (QStringList{"mariadb", "MariaDB", "cups", ""}));
    // The "" also rewinds the walk, so the next call starts again at the first service.
    EXPECT_EQ(m.Enumerate(), "mariadb");

    EXPECT_EQ(m.Services(0).DisplayName(), "MariaDB");
    EXPECT_EQ(m.Services(0).CurrentState(), EstadoServicio::EnMarcha);
    EXPECT_EQ(m.Services(0).ControlsAccepted(), AceptaParada);
    EXPECT_EQ(m.Services(2).ServiceType(), TipoServicioPropio);
}

TEST_F(ConServicios, NombresVisiblesDeHasta250Caracteres)
{
    // 249 + 3 = 252 characters, so the cut at 250 falls inside "xyz" and keeps only its x.
    const QString largo = QString(249, u'd') + QStringLiteral("xyz");
    const QString nombre = QString(300, u'n');
    f.Añade(nombre, EstadoServicio::Detenido, largo);
    cServiceManager m;
    ASSERT_EQ(m.ServiceCount(), 4);
    EXPECT_EQ(m.Services(3).DisplayName(), largo.left(250));
    // The name is what start and stop address: it stays whole.
    EXPECT_EQ(m.Services(3).ServiceName(), nombre);
    EXPECT_EQ(m.FindService(nombre), 3);
}

TEST_F(ConServicios, BusquedaExacta)
{
    cServiceManager m;
    EXPECT_EQ(m.FindService("mariadb"), 0);
    EXPECT_EQ(m.FindService("MariaDB"), 1);
    EXPECT_EQ(m.FindService("MARIADB"), -1);
    // Looked up by name, the element comes back as a pointer into the same list, null when there
    // is no such name; looked up by index, a bad value raises an error instead.
    EXPECT_EQ(m.Services("cups"), &m.Services(2));
    EXPECT_EQ(m.Services("Cups"), nullptr);
    // With three services the valid indexes are 0 to 2: -1 and 3 lie just outside them, 1000 far
    // away.
    for (int malo : {-1, 3, 1000}) {
        try {
            m.Services(malo);
            ADD_FAILURE() << malo;
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), CodigoError::FueraDeIntervalo);
        }
    }
}

TEST_F(ConServicios, SinGestorNoHayLista)
{
    f.conectado = false;
    cServiceManager m;
    EXPECT_FALSE(m.IsOpened());
    EXPECT_EQ(m.hSCM(), 0);
    EXPECT_EQ(m.ServiceCount(), 0);
    EXPECT_EQ(m.Enumerate(), "");
    EXPECT_EQ(m.FindService("mariadb"), -1);
}

TEST_F(ConServicios, ListaDeAquelMomento)
{
    cServiceManager m;
    // s refers to an element inside m, so m has to outlive it.
    cService& s = m.Services(1);
    f.servicios[1].datos.estado = EstadoServicio::EnMarcha;
    EXPECT_EQ(s.CurrentState(), EstadoServicio::Detenido);
    // CurrentState keeps what the list held when it was taken, while Status asks again, and gives
    // 0 once the manager cannot be reached.
    EXPECT_EQ(s.Status(), EstadoServicio::EnMarcha);
    f.conectado = false;
    EXPECT_EQ(s.Status(), 0);
}

TEST_F(ConServicios, ArranqueConEspera)
{
    // Five answers still pending and one that shows the service running make the six queries
    // expected at the end.
    f.servicios[1].consultasPendientes = 5;
    cServiceManager m;
    cService& s = *m.Services("MariaDB");
    // Before any request there is nothing to wait for, which counts as complete and successful.
    EXPECT_TRUE(s.OperationIsComplete());
    EXPECT_TRUE(s.OperationSucceed());
    EXPECT_TRUE(s.DoStart(true));
    EXPECT_EQ(s.OperationError(), 0);
    EXPECT_EQ(s.Status(), EstadoServicio::EnMarcha);
    EXPECT_GE(f.consultas, 6);
}

TEST_F(ConServicios, ArranqueSinEsperaYFalloPosterior)
{
    // The system accepts the start, then the service fails to start.
    f.servicios[1].estadoTrasInicio = EstadoServicio::Detenido;
    cServiceManager m;
    cService& s = m.Services(1);
    // Without waiting, true means only that the request was accepted, so no query has been made
    // yet.
    EXPECT_TRUE(s.DoStart(false));
    EXPECT_EQ(f.consultas, 0);
    // Back in the stopped state the operation is over, but it did not reach the state that was
    // asked for.
    EXPECT_TRUE(s.OperationIsComplete());
    EXPECT_FALSE(s.OperationSucceed());
}

TEST_F(ConServicios, ParadaDeUnServicioParadoFallaSinEsperar)
{
    cServiceManager m;
    cService& s = *m.Services("cups");
    // The request itself is refused, so there is nothing to wait for even though waiting was
    // asked.
    EXPECT_FALSE(s.DoStop(true));
    EXPECT_EQ(s.OperationError(), ErrorServicio::NoActivo);
    EXPECT_EQ(f.consultas, 0);

    // A later successful request clears the error.
    EXPECT_TRUE(s.DoStart(true));
    EXPECT_EQ(s.OperationError(), 0);
    EXPECT_TRUE(s.DoStop(true));
    EXPECT_EQ(s.Status(), EstadoServicio::Detenido);
}

TEST_F(ConServicios, RechazoConCodigo)
{
    f.servicios[0].errorAlPedir = ErrorServicio::AccesoDenegado;
    cServiceManager m;
    EXPECT_FALSE(m.Services(0).DoStop(true));
    EXPECT_EQ(m.Services(0).OperationError(), ErrorServicio::AccesoDenegado);
}

TEST_F(ConServicios, CancelarTerminaLaEsperaParaSiempre)
{
    // The stop stays pending, so it is the cancellation that ends the wait.
    f.servicios[0].consultasPendientes = -1;
    cServiceManager m;
    cService& s = m.Services(0);
    int vistas = 0;
    // The hook runs inside the wait's own query and cancels at the tenth, which needs no second
    // thread.
    f.alConsultar = [&](const QString&) {
        if (++vistas == 10)
            s.CancelOperation();
    };
    EXPECT_FALSE(s.DoStop(true));
    EXPECT_EQ(s.Status(), EstadoServicio::ParadaPendiente);
    // The mark stays: a later wait ends at once.
    f.alConsultar = nullptr;
    f.servicios[0].datos.estado = EstadoServicio::EnMarcha;
    const int antes = f.consultas;
    EXPECT_FALSE(s.DoStop(true));
    EXPECT_LE(f.consultas - antes, 2);
}

TEST_F(ConServicios, DescripcionYRutaDelPrograma)
{
    cServiceManager m;
    EXPECT_EQ(m.Services(0).Description(), "Servidor de datos");
    EXPECT_EQ(m.Services(0).ImagePath(), "");
    EXPECT_EQ(m.Services(2).ImagePath(), "/usr/sbin/cupsd -l");
    EXPECT_EQ(m.Services(2).Description(), "");

    // Our store answers first.
    ASSERT_TRUE(EscribeValorRegistro("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Services\\cups",
                                     "Description", "Cola de impresión"));
    // The same call gave "" a moment ago; a value in the registry store now takes precedence over
    // the service layer.
    EXPECT_EQ(m.Services(2).Description(), "Cola de impresión");
}

TEST_F(ConServicios, LecturaDelRegistro)
{
    ASSERT_TRUE(EscribeValorRegistro("HKEY_CURRENT_USER\\Software\\Corvane", "Ruta", "/srv/datos"));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Corvane", "Ruta"), "/srv/datos");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\Corvane", "Ruta"), "");
    EXPECT_EQ(ReadRegistryString(12345, "Software\\Corvane", "Ruta"), "");
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Corvane", "Falta"), "");
    // Only the two service values are asked of the service layer.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\mariadb", "Otro"), "");
    // Key names are matched without regard to case, here for a value that the service layer
    // supplies.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "system\\currentcontrolset\\services\\mariadb", "Description"),
              "Servidor de datos");
    // The service layer answers only under HKEY_LOCAL_MACHINE; the same path under another root
    // finds nothing.
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "SYSTEM\\CurrentControlSet\\Services\\mariadb", "Description"),
              "");
    // A value that would not fit the read buffer gives "".
    ASSERT_TRUE(EscribeValorRegistro("HKEY_USERS\\Largo", "V", QString(32766, u'x')));
    EXPECT_EQ(ReadRegistryString(HKEY_USERS, "Largo", "V").size(), 32766);
    // 32766 characters is the longest text that is returned; one more gives "" and not a shortened
    // text.
    ASSERT_TRUE(EscribeValorRegistro("HKEY_USERS\\Largo", "V", QString(32767, u'x')));
    EXPECT_EQ(ReadRegistryString(HKEY_USERS, "Largo", "V"), "");
}
