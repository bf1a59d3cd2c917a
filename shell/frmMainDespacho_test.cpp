/*
 * Drives the main window's dispatcher through the Principal fixture, which records the messages
 * asked for, the windows built and the commands seen. A typical test registers window makers,
 * creates the main window with a set of rights, sends command words and checks which window opened
 * or which refusal appeared. Later tests cover generic verbs on the front window, windows that
 * answer by method name, commands that wait while the program is busy, and the plug-in host.
 * Queued work runs only after the message loop or a Tick gets its turn, so those tests call
 * Procesa or Tick before looking at the result.
 */
#include "shell/frmMainPrueba.h"

#include "platform/Avisos.h"
#include "shell/HostPlugins.h"
#include "shell/PruebaShell.h"
#include "ui/frmStatus.h"

#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// --- Dispatcher: rights

struct CasoDerecho {
    const char16_t* comando;
    const char16_t* ventana;
    // A pointer to member lets one row both take the right away from a full set and grant it alone
    // in an empty one.
    bool DerechosUsuario::*derecho;
    const char16_t* negativa;
};

// One row per word that depends on a single right. Categorías accepts either of two rights, which
// a row cannot express, and is tested on its own below.
const CasoDerecho kDerechos[] = {
    {u"Alumnos", u"frmAlumnos2", &DerechosUsuario::Alumnos, u"No tiene permiso para gestionar alumnos."},
    {u"Carpetas", u"frmCarpetas", &DerechosUsuario::Tests, u"No tiene permiso para acceder a la ventana Carpetas."},
    {u"Correctores", u"frmCorrectores", &DerechosUsuario::Tests,
     u"No tiene permiso para acceder a la ventana Correctores."},
    {u"Cursos", u"frmCursos", &DerechosUsuario::Alumnos, u"No tiene permiso para acceder a la ventana Cursos."},
    {u"Exportar", u"frmExportar", &DerechosUsuario::Exportar, u"No tiene permiso para exportar elementos."},
    {u"Grupos", u"frmGrupos", &DerechosUsuario::Alumnos, u"No tiene permiso para acceder a la ventana Grupos."},
    {u"Imágenes", u"frmImagenes", &DerechosUsuario::Imgs, u"No tiene permiso para acceder a la ventana Imágenes."},
    {u"Preguntas", u"frmPreguntas", &DerechosUsuario::Pregs,
     u"No tiene permiso para acceder a la ventana Preguntas."},
    {u"Tests", u"frmTests2", &DerechosUsuario::Tests, u"No tiene permiso para acceder a la ventana Tests."},
    {u"Textos", u"frmTextos", &DerechosUsuario::Textos, u"No tiene permiso para acceder a la ventana Textos."},
    {u"Usuarios", u"frmUsuarios", &DerechosUsuario::Admin,
     u"No tiene permiso para ver o modificar la lista de usuarios."},
    {u"Vídeos", u"frmVideos", &DerechosUsuario::Vids, u"No tiene permiso para acceder a la ventana Vídeos."},
    {u"Opciones", u"frmOpciones2", &DerechosUsuario::Admin,
     u"No tiene permiso para cambiar la configuración del programa."},
    {u"Importar", u"frmImportarPaquete2", &DerechosUsuario::Importar, u"No tiene permiso para importar paquetes."},
};

TEST_F(Principal, CadaVentanaSeAbreConSuDerechoYSeNiegaSinEl)
{
    RegistraTodas();
    for (const CasoDerecho& c : kDerechos) {
        // The table holds UTF-16 text so that accented words such as Imágenes reach the
        // dispatcher's exact comparison intact.
        const QString comando = QString::fromUtf16(c.comando), ventana = QString::fromUtf16(c.ventana);
        SCOPED_TRACE(comando.toStdString());

        // Every right but this one: refused, nothing opened.
        DerechosUsuario sin = DerechosUsuario::Todos();
        sin.*(c.derecho) = false;
        if (comando == QStringLiteral("Categorías"))
            sin.Pregs = sin.Tests = false;
        Crea(sin);
        // Emptied after the window is created, so that what is counted next comes from the command
        // alone.
        avisos.pedidas.clear();
        creadas.clear();
        // The package path matters for Importar: a refusal must come before the file is looked at,
        // so no import window may appear.
        EXPECT_FALSE(f->Comando(comando, QStringLiteral("/tmp/x.pkg")));
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].mensaje, QString::fromUtf16(c.negativa));
        EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Acceso denegado"));
        // 64 is the value of Estilo::Informacion, the style the dispatcher passes with every
        // refusal.
        EXPECT_EQ(avisos.pedidas[0].estilo, 64);
        EXPECT_EQ(creadas[ventana], 0);
        EXPECT_EQ(f->Ventana(ventana), nullptr);

        // Only this right: the window opens, once, and again only activates.
        DerechosUsuario con;
        con.*(c.derecho) = true;
        Crea(con);
        avisos.pedidas.clear();
        // Sent twice on purpose. The second call must find the window already there, so the
        // maker's count below stays at 1.
        EXPECT_FALSE(f->Comando(comando, QString()));
        EXPECT_FALSE(f->Comando(comando, QString()));
        EXPECT_TRUE(avisos.pedidas.empty());
        EXPECT_NE(f->Ventana(ventana), nullptr);
        EXPECT_EQ(creadas[ventana], 1);
    }
}

TEST_F(Principal, CategoriasConTestsSinPreguntas)
{
    RegistraTodas();
    DerechosUsuario d;
    // Tests alone must do, because the dispatcher joins Pregs and Tests with an or. The other half
    // of the test takes both away.
    d.Tests = true;
    Crea(d);
    f->Comando(QStringLiteral("Categorías"), QString());
    EXPECT_TRUE(avisos.pedidas.empty());
    EXPECT_NE(f->Ventana(QStringLiteral("frmCategorías2")), nullptr);

    // A new main window with no rights. The first half left no messages, so the single one
    // expected below is this refusal.
    Crea(DerechosUsuario::Ninguno());
    f->Comando(QStringLiteral("Categorías"), QString());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("No tiene permiso para acceder al Explorador de categorías."));
}

TEST_F(Principal, PalabrasDesconocidasYVacias)
{
    Crea();
    // Both words do nothing, and their parameter is ignored.
    for (const char* c : {"", "Nop"})
        EXPECT_FALSE(f->Comando(QString::fromLatin1(c), QStringLiteral("algo")));
    EXPECT_TRUE(avisos.pedidas.empty());

    // The real word is Preguntas. Lower case does not match, neither among the built-in words nor
    // in the registry, and the message repeats the word as it was typed.
    f->Comando(QStringLiteral("preguntas"), QString());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Comando no reconocido: preguntas."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Velmora Tutor"));
    EXPECT_EQ(avisos.pedidas[0].estilo, 64);
}

TEST_F(Principal, VentanaNoConstruidaLoDiceYNoAbreNada)
{
    // RegistraTodas is left out here: the right is granted and the dispatcher knows the word, but
    // no maker exists for the window.
    Crea();
    f->Comando(QStringLiteral("Preguntas"), QString());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("La ventana Preguntas no está disponible en esta versión del programa."));
    EXPECT_TRUE(Abiertas().isEmpty());

    avisos.pedidas.clear();
    // The same holds for a menu action that leads to an unregistered form; its message speaks of a
    // function instead of a window.
    f->EjecutaAccion(QStringLiteral("frmSelForm.MostrarGestiona"));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("La función Plantillas no está disponible en esta versión del programa."));
}

TEST_F(Principal, ComandosRegistradosPorOtrosSubsistemas)
{
    // The word is not built into the dispatcher, so it must be found through the registry, with
    // its own test of rights and its own refusal text.
    registro.RegistraVentana(QStringLiteral("frmLibros"), ModoVentana::HijaMdi,
                             [](FrmMain&) { return new VentanaDePrueba(QStringLiteral("frmLibros"), "Libros"); });
    registro.RegistraComando(QStringLiteral("Libros"),
                             {QStringLiteral("frmLibros"), [](const DerechosUsuario& d) { return d.Textos; },
                              QStringLiteral("Sin permiso para libros.")});
    Crea(DerechosUsuario::Ninguno());
    f->Comando(QStringLiteral("Libros"), QString());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Sin permiso para libros."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Acceso denegado"));
    DerechosUsuario d;
    d.Textos = true;
    // Rights changed on a live window count from the next command on, since Comando reads them
    // each time instead of keeping a copy.
    f->PonDerechos(d);
    f->Comando(QStringLiteral("Libros"), QString());
    EXPECT_NE(f->Ventana(QStringLiteral("frmLibros")), nullptr);
}

// --- Generic verbs

TEST_F(Principal, VerbosSobreLaVentanaDelante)
{
    RegistraTodas();
    Crea();
    struct Caso {
        const char* verbo;
        const char* titulo;
        // Whether the frmUsuarios test window answers the verb. It takes Añadir and Borrar and
        // lacks the other two.
        bool admitido;
    } casos[] = {{"Añadir", "Añadir elemento", true},
                 {"Borrar", "Borrar elemento", true},
                 {"Buscar", "Buscar elemento", false},
                 {"Propiedades", "Propiedades del elemento", false}};

    // No window in front.
    for (const Caso& c : casos) {
        // With nothing in front even the admitted verbs fail. The text is common to all four and
        // only the title tells which verb was asked for.
        avisos.pedidas.clear();
        f->Comando(QString::fromUtf8(c.verbo), QString());
        ASSERT_EQ(avisos.pedidas.size(), 1u) << c.verbo;
        EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La ventana mostrada actualmente no soporta esta acción."));
        EXPECT_EQ(avisos.pedidas[0].titulo, QString::fromUtf8(c.titulo));
    }

    f->Comando(QStringLiteral("Usuarios"), QString());
    auto* usuarios = Abierta(QStringLiteral("frmUsuarios"));
    ASSERT_NE(usuarios, nullptr);
    for (const Caso& c : casos) {
        avisos.pedidas.clear();
        EXPECT_FALSE(f->Comando(QString::fromUtf8(c.verbo), QString()));
        // A message must appear exactly when the verb is not admitted: none for Añadir, one for
        // Buscar.
        EXPECT_EQ(avisos.pedidas.empty(), c.admitido) << c.verbo;
        if (!c.admitido) {
            EXPECT_EQ(avisos.pedidas[0].titulo, QString::fromUtf8(c.titulo));
        }
    }
    // The verbs that failed must leave no trace in the window, and the others must arrive once
    // each, in order.
    EXPECT_EQ(usuarios->llamadas, QStringList({QStringLiteral("Añadir"), QStringLiteral("Borrar")}));
}

TEST_F(Principal, VerbosConElMenuDeBienvenidaDelante)
{
    Crea();
    // The welcome menu is expected after a Tick, so one is given before looking for it.
    f->Tick();
    ASSERT_NE(f->MenuBienvenida(), nullptr);
    // The menu counts as the active window, so the verbs do reach it; they must fail as on any
    // window without them.
    EXPECT_EQ(f->VentanaActiva(), f->MenuBienvenida());
    for (const char* v : {"Añadir", "Borrar", "Buscar", "Propiedades"}) {
        avisos.pedidas.clear();
        f->Comando(QString::fromUtf8(v), QString());
        ASSERT_EQ(avisos.pedidas.size(), 1u);
        EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La ventana mostrada actualmente no soporta esta acción."));
    }
}

TEST_F(Principal, EnModoDepuracionUnaVentanaSinMenuPropioDaElGenerico)
{
    // A bare QWidget: it is no VentanaEntidad and declares no ObtieneMenuAcciones, so both ways of
    // asking for a menu are closed.
    registro.RegistraVentana(QStringLiteral("frmImagenes"), ModoVentana::HijaMdi, [](FrmMain&) {
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("Imágenes"));
        return w;
    });
    OpcionesPrincipal o;
    // In Debug mode MenuAcciones catches nothing. Only its check that the method exists keeps this
    // command from throwing.
    o.Debug = true;
    Crea(DerechosUsuario::Todos(), o);
    f->Comando(QStringLiteral("Imágenes"), QString());
    EXPECT_NO_THROW(f->Comando(QStringLiteral("Acciones"), QString()));
    ASSERT_NE(f->UltimoMenuAcciones(), nullptr);
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccGenerico"));
    // The menu was shown with popup, which does not wait. It is hidden so that it does not stay
    // open over what follows.
    f->UltimoMenuAcciones()->hide();
}

// Debug mode lets the verb's error through Verbo and Comando alike. Outside it, the same call ends
// in a message.
TEST_F(Principal, EnModoDepuracionElErrorDelVerboSale)
{
    RegistraTodas();
    OpcionesPrincipal o;
    o.Debug = true;
    Crea(DerechosUsuario::Todos(), o);
    f->Comando(QStringLiteral("Usuarios"), QString());
    // Caught by hand because the number is checked too: 438 is what a window gives for a verb it
    // does not have.
    try {
        f->Comando(QStringLiteral("Buscar"), QString());
        FAIL() << "sin error";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 438);
    }
    EXPECT_TRUE(avisos.pedidas.empty());
}

// A window that answers by name, through its invokable methods, rather than
// through VentanaEntidad.
class VentanaPorNombre : public QWidget {
    Q_OBJECT
public:
    // The menu name decides what ObtieneMenuAcciones gives; left empty, the window has no menu of
    // its own. Being a Q_OBJECT class defined in a source file, it needs the moc include at the
    // end.
    explicit VentanaPorNombre(QString menu = {}) : menu_(std::move(menu))
    {
        setObjectName(QStringLiteral("frmUsuarios"));
        setWindowTitle(QStringLiteral("Usuarios"));
    }
    Q_INVOKABLE void Añadir() { llamadas << QStringLiteral("Añadir"); }
    // Exists but fails, to tell a verb that breaks from one that is missing.
    Q_INVOKABLE void Borrar() { LanzaError(3021, QStringLiteral("Sin fila"), QStringLiteral("Borrar")); }
    Q_INVOKABLE void Propiedades() { llamadas << QStringLiteral("Propiedades"); }
    Q_INVOKABLE QMenu* ObtieneMenuAcciones()
    {
        llamadas << QStringLiteral("ObtieneMenuAcciones");
        // The menus belong to the main window, so a named one is fetched from the running
        // instance, which must exist by then.
        return menu_.isEmpty() ? nullptr : FrmMain::Instancia()->Menu(menu_);
    }
    // The argument is recorded with the name: a call with 3 leaves "Ver:3".
    Q_INVOKABLE void Ver(int modo) { llamadas << QStringLiteral("Ver:%1").arg(modo); }
    Q_INVOKABLE void CambiarNombre() { llamadas << QStringLiteral("CambiarNombre"); }
    QStringList llamadas;

private:
    QString menu_;
};

TEST_F(Principal, VentanaQueRespondePorNombre)
{
    // Filled in by the maker when the window is built, so it stays null until the command has
    // opened it.
    VentanaPorNombre* w = nullptr;
    registro.RegistraVentana(QStringLiteral("frmUsuarios"), ModoVentana::HijaMdi, [&](FrmMain&) {
        w = new VentanaPorNombre;
        return w;
    });
    Crea();
    f->Comando(QStringLiteral("Usuarios"), QString());
    ASSERT_NE(w, nullptr);
    f->Comando(QStringLiteral("Añadir"), QString());
    f->Comando(QStringLiteral("Propiedades"), QString());
    EXPECT_TRUE(avisos.pedidas.empty());
    // Both calls arrived through the meta-object alone, since this class does not derive from
    // VentanaEntidad.
    EXPECT_EQ(w->llamadas, QStringList({"Añadir", "Propiedades"}));

    // A verb it lacks, and one that fails: the verb's message.
    f->Comando(QStringLiteral("Buscar"), QString());
    // The window raises 3021 with a text of its own, but the user gets the verb's general message
    // and never sees that text.
    f->Comando(QStringLiteral("Borrar"), QString());
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("La ventana mostrada actualmente no soporta esta acción."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Buscar elemento"));
    EXPECT_EQ(avisos.pedidas[1].titulo, QStringLiteral("Borrar elemento"));

    // Its Actions menu is asked for by name; none of its own: the generic one.
    w->llamadas.clear();
    f->Comando(QStringLiteral("Acciones"), QString());
    // The method was called and returned null, which differs from not having it; both lead to the
    // generic menu.
    EXPECT_EQ(w->llamadas, QStringList({"ObtieneMenuAcciones"}));
    ASSERT_NE(f->UltimoMenuAcciones(), nullptr);
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccGenerico"));
    f->UltimoMenuAcciones()->hide();
}

class ImportarPorNombre : public QWidget {
    Q_OBJECT
public:
    ImportarPorNombre() { setWindowTitle(QStringLiteral("Importar paquete")); }
    // Takes two values and joins them with a bar, so the test can see that the second one arrives
    // empty: "/datos/a.pkg" is kept as "/datos/a.pkg|".
    Q_INVOKABLE void AñadirPaqueteLista(const QString& archivo, const QString& texto)
    {
        lista << archivo + QLatin1Char('|') + texto;
    }
    QStringList lista;
};

TEST_F(Principal, VentanaDeImportarQueRespondePorNombre)
{
    ImportarPorNombre* imp = nullptr;
    registro.RegistraVentana(QStringLiteral("frmImportarPaquete2"), ModoVentana::Propia, [&](FrmMain&) {
        imp = new ImportarPorNombre;
        return imp;
    });
    Crea();
    // The window does not exist yet, so this one command must both open it and hand over the file.
    f->Comando(QStringLiteral("Importar"), QStringLiteral("/datos/a.pkg"));
    ASSERT_NE(imp, nullptr);
    // Dropped files join the list of the window already open, after the earlier package and in the
    // order given.
    f->SueltaArchivos({QStringLiteral("/b.pkg"), QStringLiteral("/c.pkg")});
    EXPECT_EQ(imp->lista, QStringList({"/datos/a.pkg|", "/b.pkg|", "/c.pkg|"}));
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(Principal, MenuYOperacionesDeUnaVentanaPorNombre)
{
    VentanaPorNombre* w = nullptr;
    registro.RegistraVentana(QStringLiteral("frmCategorías2"), ModoVentana::HijaMdi, [&](FrmMain&) {
        w = new VentanaPorNombre(QStringLiteral("mnuAccCategs"));
        // The constructor sets frmUsuarios as the object name; this window stands in for another
        // one.
        w->setObjectName(QStringLiteral("frmCategorías2"));
        return w;
    });
    Crea();
    f->Comando(QStringLiteral("Categorías"), QString());
    ASSERT_NE(w, nullptr);
    f->Comando(QStringLiteral("Acciones"), QString());
    ASSERT_NE(f->UltimoMenuAcciones(), nullptr);
    // The window's own menu wins over the generic one when it returns one.
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccCategs"));
    f->UltimoMenuAcciones()->hide();
    w->llamadas.clear();
    // The entry passes its number on as an argument, so Ver3 becomes a call to Ver with 3.
    f->Accion(QStringLiteral("cmdAccCategsVer3"))->trigger();
    f->Accion(QStringLiteral("cmdAccCategsCambiarNombre"))->trigger();
    EXPECT_EQ(w->llamadas, QStringList({"Ver:3", "CambiarNombre"}));
    // An entry whose operation the window lacks says so.
    f->Accion(QStringLiteral("cmdAccCategsPegar"))->trigger();
    // Debug mode is off, so the error turns into a message. Unlike the generic verbs, a menu entry
    // shows the error itself, number 438 included.
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.contains(QStringLiteral("438"))) << avisos.pedidas[0].mensaje.toStdString();
}

// --- Re-entry

TEST_F(Principal, ComandosDeFueraEsperanMientrasHayOperacionLarga)
{
    RegistraTodas();
    Crea();
    // Minimized first, so that the effect of Activar inside the block can be seen.
    f->showMinimized();
    {
        // The guard's scope is the long operation: everything sent before the closing brace must
        // wait, except Activar.
        FrmMain::Ocupado ocupado(*f);
        f->ComandoDiferible(QStringLiteral("Preguntas"), QString());
        f->ComandoDiferible(QStringLiteral("Importar"), QStringLiteral("/p.pkg"));
        EXPECT_EQ(f->ComandosPendientes(), 2);
        // Waiting means not started at all: the window must not exist yet.
        EXPECT_EQ(f->Ventana(QStringLiteral("frmPreguntas")), nullptr);
        f->Tick(); // a tick does not run them while busy
        EXPECT_EQ(f->ComandosPendientes(), 2);
        // "Activar" does not wait.
        f->ComandoDiferible(QStringLiteral("Activar"), QString());
        EXPECT_FALSE(f->isMinimized());
    }
    // The guard's end only sets a zero timer. Nothing has run until the message loop turns here.
    Procesa();
    EXPECT_EQ(f->ComandosPendientes(), 0);
    EXPECT_NE(f->Ventana(QStringLiteral("frmPreguntas")), nullptr);
    auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
    ASSERT_NE(imp, nullptr);
    // The parameter waited in the queue together with its command.
    EXPECT_EQ(imp->lista, QStringList({"/p.pkg"}));
}

// A second start sends "Activar": while a window that blocks the main one is
// open (a modal dialog, a window of its own), that window comes to the front
// and takes the keys, not the main window, which cannot use them.
TEST_F(Principal, ActivarConUnaVentanaQueBloqueaLaPrincipalLaActivaAElla)
{
    RegistraTodas();
    Crea();
    // The two values take different paths in Activar: the first blocks by its modality alone, the
    // second only because the main window is found among its parents.
    for (const Qt::WindowModality m : {Qt::ApplicationModal, Qt::WindowModal}) {
        SCOPED_TRACE(m == Qt::ApplicationModal ? "modal" : "propia");
        // The main window is its parent, which the search through parents needs for the
        // window-modal case.
        QDialog d(f.get());
        d.setWindowModality(m);
        d.show();
        d.activateWindow();
        Procesa();
        // A precondition: if the dialog never became active, the check after Activar would prove
        // nothing.
        ASSERT_EQ(QApplication::activeWindow(), &d);
        f->ComandoDiferible(QStringLiteral("Activar"), QString());
        Procesa();
        EXPECT_EQ(QApplication::activeWindow(), &d);
        // Hidden so that the next round, and the last check, start without a blocking window.
        d.hide();
        Procesa();
    }
    // With no dialog left, the same command must give the keys to the main window.
    f->ComandoDiferible(QStringLiteral("Activar"), QString());
    Procesa();
    EXPECT_EQ(QApplication::activeWindow(), f.get());
}

TEST_F(Principal, ComandosDeFueraEsperanMientrasSeVeLaVentanaDeProgreso)
{
    RegistraTodas();
    Crea();
    // No Ocupado is used here: the visible progress window alone makes EstaOcupado true.
    FrmStatus::Global().Mostrar(QStringLiteral("Exportar"), QStringLiteral("Exportando..."), 10, true);
    f->ComandoDiferible(QStringLiteral("Tests"), QString());
    // The Tick comes while the progress window still shows, so the command has to stay in the
    // queue.
    f->Tick();
    EXPECT_EQ(f->ComandosPendientes(), 1);
    EXPECT_EQ(f->Ventana(QStringLiteral("frmTests2")), nullptr);
    FrmStatus::Unload();
    // Closing the progress window sets no timer for the queue, as a guard would; the next Tick
    // picks up what is waiting.
    f->Tick();
    EXPECT_EQ(f->ComandosPendientes(), 0);
    EXPECT_NE(f->Ventana(QStringLiteral("frmTests2")), nullptr);
}

TEST_F(Principal, ComandosDeFueraEsperanAQueSeCierreUnDialogoModal)
{
    RegistraTodas();
    Crea();
    QDialog dialogo(f.get());
    bool esperaba = false;
    // exec blocks until the dialog closes, so the command is sent from a timer that fires inside
    // the dialog's own loop.
    QTimer::singleShot(0, &dialogo, [&] {
        f->ComandoDiferible(QStringLiteral("Tests"), QString());
        // Noted now and checked after exec returns, when the queue may already have changed.
        esperaba = f->ComandosPendientes() == 1 && f->Ventana(QStringLiteral("frmTests2")) == nullptr;
        // Ends exec; without it the test would never go on.
        dialogo.reject();
    });
    dialogo.exec();
    EXPECT_TRUE(esperaba);
    // The dialog's end does not announce itself to the queue either, so the loop and a Tick are
    // given a turn before looking.
    Procesa();
    f->Tick();
    EXPECT_NE(f->Ventana(QStringLiteral("frmTests2")), nullptr);
}

TEST_F(Principal, ComandoDeFueraDuranteOtroComandoEsperaASuFin)
{
    RegistraTodas();
    QStringList orden;
    // The maker runs inside Comando, with the depth at 1, so the call it makes must be queued and
    // not run in the middle of the building.
    registro.RegistraVentana(QStringLiteral("frmTests2"), ModoVentana::HijaMdi, [&](FrmMain& p) {
        // While this window builds, something from outside asks for another.
        p.ComandoDiferible(QStringLiteral("Preguntas"), QString());
        orden << QStringLiteral("Tests construida");
        return new VentanaDePrueba(QStringLiteral("frmTests2"), QStringLiteral("Tests"));
    });
    Crea();
    // The observer writes each word as its command starts, into the same list as the maker, which
    // shows how the two interleave.
    f->AlComando = [&](const QString& c, const QString&) { orden << c; };
    f->Comando(QStringLiteral("Tests"), QString());
    // Comando has returned, yet Preguntas is missing: its timer needs the message loop.
    EXPECT_EQ(orden, QStringList({"Tests", "Tests construida"}));
    Procesa();
    EXPECT_EQ(orden, QStringList({"Tests", "Tests construida", "Preguntas"}));
}

TEST_F(Principal, VentanasPorIdentidadNoPorTitulo)
{
    RegistraTodas();
    Crea();
    f->Comando(QStringLiteral("Importar"), QString());
    auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
    ASSERT_NE(imp, nullptr);
    // The title changes while the window is open. The next Importar has to find it by its
    // registered name, or a second one would be built.
    imp->setWindowTitle(QStringLiteral("Import package")); // a locale renamed it
    f->Comando(QStringLiteral("Importar"), QStringLiteral("/p.pkg"));
    // Still one window built, and the package went into it.
    EXPECT_EQ(creadas[QStringLiteral("frmImportarPaquete2")], 1);
    EXPECT_EQ(imp->lista, QStringList({"/p.pkg"}));
}

// --- Plug-in host

class GestorDePrueba : public GestorPlugins {
public:
    QVariant Execute(const QString& c) override
    {
        ejecutados << c;
        // Echoes what follows "Eco.", which is 4 characters long: "Eco.hola mundo" gives "hola
        // mundo". Other commands give a null value.
        return c.startsWith(QLatin1String("Eco.")) ? QVariant(c.mid(4)) : QVariant();
    }
    std::int32_t LoadPlugin(const QString& clase) override
    {
        // Three outcomes to tell apart: 0 for the good class, 7 for the odd one and 1 for unknown
        // names.
        if (clase == QLatin1String("Bueno.Plugin")) {
            ++cargas[clase];
            return 0;
        }
        return clase == QLatin1String("Raro.Plugin") ? 7 : 1;
    }
    QStringList ejecutados;
    std::map<QString, int> cargas;
};

TEST_F(Principal, ComandosDelAnfitrion)
{
    RegistraTodas();
    Crea();
    GestorDePrueba gestor;
    // The host keeps a pointer to this local object, so it has to be taken out again before the
    // test ends.
    InstalaGestorPlugins(&gestor);
    EXPECT_EQ(ComandoPlugin(QStringLiteral("gethostid")).toString(), QStringLiteral("VelmoraPrf"));
    // Blanks around the word and its case do not matter to the host, unlike in the dispatcher.
    EXPECT_EQ(ComandoPlugin(QStringLiteral("  GETHOSTID ")).toString(), QStringLiteral("VelmoraPrf"));
    EXPECT_EQ(ComandoPlugin(QStringLiteral("loadplugin Bueno.Plugin")).toInt(), 0);
    // The manager's own result must come back unchanged, not reduced to success or failure.
    EXPECT_EQ(ComandoPlugin(QStringLiteral("loadplugin Raro.Plugin")).toInt(), 7);
    EXPECT_EQ(ComandoPlugin(QStringLiteral("LoadPlugin Nada.Plugin")).toInt(), 1);
    // A plug-in command: "." before the first blank, or no blank.
    EXPECT_EQ(ComandoPlugin(QStringLiteral("Eco.hola mundo")).toString(), QStringLiteral("hola mundo"));
    EXPECT_TRUE(ComandoPlugin(QStringLiteral("Nadie.haz")).isNull());
    // Only the dotted commands reached Execute; gethostid and loadplugin are answered without it.
    EXPECT_EQ(gestor.ejecutados, QStringList({"Eco.hola mundo", "Nadie.haz"}));
    // Nothing so far may have gone to the main window's dispatcher.
    EXPECT_TRUE(comandos.isEmpty());
    // A host word whose parameter has a "." after the blank.
    const QVariant r = ComandoPlugin(QStringLiteral("Importar /tmp/alumno.pkg"));
    // This is the false that Comando returns. It is not null, so the word was handled by the main
    // window and not dropped.
    EXPECT_EQ(r, QVariant(false));
    // Split at the first blank: the word before it, the whole path after it. The dot in the path
    // must not make it a plug-in command.
    EXPECT_EQ(comandos, QStringList({"Importar|/tmp/alumno.pkg"}));
    auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
    ASSERT_NE(imp, nullptr);
    EXPECT_EQ(imp->lista, QStringList({"/tmp/alumno.pkg"}));
    InstalaGestorPlugins(nullptr);
    // Without a manager, plug-in commands give null and loading gives 1, the same as an unknown
    // class.
    EXPECT_TRUE(ComandoPlugin(QStringLiteral("Eco.x")).isNull());
    EXPECT_EQ(ComandoPlugin(QStringLiteral("loadplugin Bueno.Plugin")).toInt(), 1);

    // The form name is matched without regard to case, and a window that has not been opened gives
    // null.
    EXPECT_EQ(FormularioPorNombre(QStringLiteral("FrmMAIN")), f.get());
    EXPECT_EQ(FormularioPorNombre(QStringLiteral("frmPreguntas")), nullptr);
}

TEST_F(Principal, EntradasDelMenuDePluginsVanAlAnfitrion)
{
    RegistraTodas();
    Crea();
    GestorDePrueba gestor;
    InstalaGestorPlugins(&gestor);
    // The two entries look alike in the menu and differ only in their command: one has a dot and
    // goes to the plug-in manager, the other is a word of the dispatcher.
    f->AddMenuCommand(QStringLiteral("Eco"), QStringLiteral("Eco.hola"));
    f->AddMenuCommand(QStringLiteral("Abrir tests"), QStringLiteral("Tests"));
    QMenu* m = f->Menu(QStringLiteral("mnuPlugins"));
    for (QAction* a : m->actions())
        a->trigger();
    // Taken out before the checks, because a failed ASSERT would leave the test early while the
    // host still pointed at the local object.
    InstalaGestorPlugins(nullptr);
    // Each command must arrive at one side only. "Tests|" shows that the dispatcher got the word
    // with an empty parameter.
    EXPECT_EQ(gestor.ejecutados, QStringList({"Eco.hola"}));
    EXPECT_EQ(comandos, QStringList({"Tests|"}));
    EXPECT_NE(f->Ventana(QStringLiteral("frmTests2")), nullptr);
}

} // namespace

#include "frmMainDespacho_test.moc"
