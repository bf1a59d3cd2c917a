/*
 * Follows the main window through its life: the welcome menu that comes and goes with the ticks,
 * the ways of closing, importing packages, and keys pressed in the menu. Most tests send commands
 * by name, as the menus do, and then compare the windows that are open with the message boxes
 * recorded in avisos. Tick() is called by hand, so a test decides when the periodic work happens.
 * Procesa() lets events and deferred deletions run before the windows are counted.
 */
#include "shell/frmMainPrueba.h"

#include "platform/Avisos.h"
#include "shell/PruebaShell.h"
#include "shell/frmMenu2.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// --- Welcome menu, timer, closing

TEST_F(Principal, MenuDeBienvenidaCuandoNoHayVentanas)
{
    RegistraTodas();
    Crea();
    // Crea() shows the window but runs no tick, and only the tick makes the menu.
    EXPECT_EQ(f->MenuBienvenida(), nullptr);
    f->Tick();
    ASSERT_NE(f->MenuBienvenida(), nullptr);
    EXPECT_EQ(f->MenuBienvenida()->windowTitle(), QStringLiteral("Bienvenido a Velmora Tutor"));
    EXPECT_EQ(f->MenuBienvenida()->property("Tag").toString(), QStringLiteral("Menu"));

    // Another window: the menu goes away.
    f->Comando(QStringLiteral("Tests"), QString());
    Procesa();
    EXPECT_EQ(Abiertas(), QStringList({"frmTests2"}));
    // A tick with a window open must not bring the menu back beside it.
    f->Tick();
    EXPECT_EQ(Abiertas(), QStringList({"frmTests2"}));

    // The last window closes: the menu is back at the next tick.
    f->Comando(QStringLiteral("Salir"), QString());
    Procesa();
    f->Tick();
    EXPECT_EQ(Abiertas(), QStringList({"frmMenu2"}));
    // "Menu" brings it to the front while other windows are open.
    f->Comando(QStringLiteral("Tests"), QString());
    Procesa();
    f->Comando(QStringLiteral("Menu"), QString());
    EXPECT_EQ(f->VentanaActiva(), f->MenuBienvenida());
    f->Comando(QStringLiteral("Salir"), QString()); // the menu in front: asks to close the program
    EXPECT_TRUE(f->isVisible());
    // frmTests2 is still open behind the menu, so this only brings it to the front. The next
    // "Salir" then closes that window instead of asking about the program.
    f->AbreVentana(QStringLiteral("frmTests2"));
    f->Comando(QStringLiteral("Salir"), QString());
    Procesa();
    f->Tick();
    // Only one menu, however many ticks.
    f->Tick();
    f->Tick();
    EXPECT_EQ(Abiertas().size(), 1);
    // The user cannot close it; the program can.
    EXPECT_FALSE(f->MenuBienvenida()->close());
}

TEST_F(Principal, SalirConElMenuDelantePreguntaYCierraElPrograma)
{
    RegistraTodas();
    Crea();
    f->Tick();
    // The answer has to be set before the command, because the box is answered while the command
    // runs.
    avisos.Responde(RespuestaMsg::No);
    f->Comando(QStringLiteral("Salir"), QString());
    // An ASSERT, since the lines below index the first box and would read past the end if none was
    // shown.
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("¿Realmente desea cerrar Velmora Tutor?"));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Cerrar Velmora Tutor"));
    EXPECT_EQ(avisos.pedidas[0].estilo, 4 + 32 + 256);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Abiertas(), QStringList({"frmMenu2"}));

    // The same command with the other answer: now the program closes.
    avisos.Responde(RespuestaMsg::Si);
    f->Comando(QStringLiteral("Salir"), QString());
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Principal, UnaVentanaQueRehusaMantieneElPrograma)
{
    RegistraTodas();
    OpcionesPrincipal o;
    // Without the question, the result of close() depends on the child windows alone.
    o.FastExit = true;
    Crea(DerechosUsuario::Todos(), o);
    f->Comando(QStringLiteral("Preguntas"), QString());
    // Refuses the close itself. The next test uses rehusaPregunta, which refuses earlier, when the
    // windows are merely asked whether they could close.
    Abierta(QStringLiteral("frmPreguntas"))->rehusaCerrar = true;
    EXPECT_FALSE(f->close());
    EXPECT_TRUE(avisos.pedidas.empty()); // "fastexit" asks nothing
    EXPECT_TRUE(f->isVisible());
    Abierta(QStringLiteral("frmPreguntas"))->rehusaCerrar = false;
    EXPECT_TRUE(f->close());
}

// The program's close asks every child first: one that refuses keeps every
// window as it was, even the ones before it.
TEST_F(Principal, UnaVentanaQueRehusaAlPreguntarNoDejaCerrarANinguna)
{
    RegistraTodas();
    OpcionesPrincipal o;
    o.FastExit = true;
    Crea(DerechosUsuario::Todos(), o);
    f->Comando(QStringLiteral("Preguntas"), QString());
    f->Comando(QStringLiteral("Textos"), QString());
    // Opened last so that the two before it have already agreed when it refuses.
    f->Comando(QStringLiteral("Tests"), QString());
    auto* ultima = Abierta(QStringLiteral("frmTests2"));
    ASSERT_NE(ultima, nullptr);
    ultima->rehusaPregunta = true;
    EXPECT_FALSE(f->close());
    // Runs the pending deletions, so that a window closed by mistake would be really gone before
    // it is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* n : {"frmPreguntas", "frmTextos", "frmTests2"}) {
        auto* v = Abierta(QString::fromLatin1(n));
        ASSERT_NE(v, nullptr) << n;
        // One question each: the round reached all three windows, and the refusal did not start it
        // again.
        EXPECT_EQ(v->vecesPreguntaCierre, 1) << n;
        EXPECT_EQ(v->vecesPreguntada, 0) << n; // not one was asked to close
    }
    ultima->rehusaPregunta = false;
    EXPECT_TRUE(f->close());
}

TEST_F(Principal, AlAcabarLaSesionSeCierraSinPreguntar)
{
    Crea();
    int cierres = 0;
    f->AlCerrar = [&] { ++cierres; };
    avisos.Responde(RespuestaMsg::No);
    EXPECT_FALSE(f->close());
    // AlCerrar belongs to a close that goes through, so a refused one must not call it.
    EXPECT_EQ(cierres, 0);
    f->FinDeSesion();
    EXPECT_TRUE(f->close());
    // Still the single box of the first close: after FinDeSesion() nothing more was asked.
    EXPECT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(cierres, 1);
}

TEST_F(Principal, CerrarTodoDejaElMenuYNoInsisteConQuienRehusa)
{
    RegistraTodas();
    Crea();
    f->Tick();
    f->Comando(QStringLiteral("Preguntas"), QString());
    f->Comando(QStringLiteral("Tests"), QString());
    f->Comando(QStringLiteral("Alumnos"), QString());
    Procesa();
    Abierta(QStringLiteral("frmTests2"))->rehusaCerrar = true;
    // The pointer stays valid past the first round because this window refuses to close and so is
    // not deleted.
    auto* tests = Abierta(QStringLiteral("frmTests2"));
    f->Accion(QStringLiteral("cmdVentanaCerrarTodo"))->trigger();
    Procesa();
    EXPECT_EQ(Abiertas(), QStringList({"frmTests2"}));
    // Asked once in the round; a loop that ran until no window was left would never end here.
    EXPECT_EQ(tests->vecesPreguntada, 1);
    tests->rehusaCerrar = false;
    f->CierraTodo();
    Procesa();
    f->Tick();
    EXPECT_EQ(Abiertas(), QStringList({"frmMenu2"}));
    // With the menu as the only window, closing everything leaves it alone.
    f->CierraTodo();
    EXPECT_EQ(Abiertas(), QStringList({"frmMenu2"}));
}

TEST_F(Principal, ActivarDevuelveElEstadoAnterior)
{
    Crea();
    f->showMaximized();
    f->Tick();
    // The tick notes the state; 2 is what it gives for a maximised window.
    EXPECT_EQ(f->UltimoEstadoVentana(), 2);
    f->showMinimized();
    f->Tick();
    // Being minimised is not noted, so the earlier 2 survives and "Activar" knows to maximise
    // again instead of restoring a normal size.
    EXPECT_EQ(f->UltimoEstadoVentana(), 2);
    f->ComandoDiferible(QStringLiteral("Activar"), QString());
    EXPECT_TRUE(f->isMaximized());
    EXPECT_FALSE(f->isMinimized());
}

// --- Import, drops, command line

TEST_F(Principal, ImportarAbreUnaVezYAñadeALaLista)
{
    RegistraTodas();
    Crea();
    f->Comando(QStringLiteral("Importar"), QString());
    auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
    ASSERT_NE(imp, nullptr);
    // Without a file the command just opens the window; the list starts empty.
    EXPECT_TRUE(imp->lista.isEmpty());
    // A window of its own, outside the MDI area, yet owned by the main window.
    EXPECT_TRUE(imp->isWindow());
    EXPECT_EQ(imp->parentWidget(), f.get());
    f->Comando(QStringLiteral("Importar"), QStringLiteral("/datos/a.pkg"));
    f->Comando(QStringLiteral("Importar"), QStringLiteral("/datos/b.pkg"));
    EXPECT_EQ(imp->lista, QStringList({"/datos/a.pkg", "/datos/b.pkg"}));
    // The later two commands added to the window already open; its creator ran once.
    EXPECT_EQ(creadas[QStringLiteral("frmImportarPaquete2")], 1);
}

TEST_F(Principal, ArchivosSoltados)
{
    RegistraTodas();
    DerechosUsuario sin = DerechosUsuario::Todos();
    sin.Importar = false;
    Crea(sin);
    f->SueltaArchivos({QStringLiteral("/a.pkg"), QStringLiteral("/b.txt"), QStringLiteral("/c.pkg")});
    // One refusal for the whole drop of three files, not one for each.
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("No tiene permiso para importar paquetes."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Acceso denegado"));
    EXPECT_EQ(f->Ventana(QStringLiteral("frmImportarPaquete2")), nullptr);

    // A new main window with every right takes the place of the first; the registry is the same.
    Crea();
    f->SueltaArchivos({});
    EXPECT_EQ(f->Ventana(QStringLiteral("frmImportarPaquete2")), nullptr);
    f->SueltaArchivos({QStringLiteral("/a.pkg"), QStringLiteral("/b.txt"), QStringLiteral("/c.pkg")});
    auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
    ASSERT_NE(imp, nullptr);
    // The drop is passed on whole and in order, without looking at extensions: "/b.txt" goes along
    // too.
    EXPECT_EQ(imp->lista, QStringList({"/a.pkg", "/b.txt", "/c.pkg"}));
}

TEST_F(Principal, PaqueteDeLaLineaDeComandosEnElPrimerTick)
{
    RegistraTodas();
    // The database file and the empty name are not imported. A name without an extension is, and
    // the dot in "/x.y/paquete" belongs to the folder.
    struct Caso {
        const char* archivo;
        bool importa;
    } casos[] = {{"/home/p/alumno.pkg", true}, {"/home/p/BD.MDB", false}, {"", false}, {"/x.y/paquete", true}};
    for (const Caso& c : casos) {
        OpcionesPrincipal o;
        o.ArchivoLineaComandos = QString::fromLatin1(c.archivo);
        Crea(DerechosUsuario::Todos(), o);
        f->Tick();
        // The second tick must not import the file again: the list is expected to hold it once.
        f->Tick();
        auto* imp = dynamic_cast<ImportarDePrueba*>(f->Ventana(QStringLiteral("frmImportarPaquete2")));
        EXPECT_EQ(imp != nullptr, c.importa) << c.archivo;
        if (imp) {
            EXPECT_EQ(imp->lista, QStringList({o.ArchivoLineaComandos}));
        }
        // The menu appears in all four cases, because the import window is not an MDI child and
        // does not count as an open one.
        EXPECT_NE(f->MenuBienvenida(), nullptr);
    }
}

TEST_F(Principal, TeclasDelMenuDeBienvenida)
{
    Crea(DerechosUsuario::Ninguno());
    f->Tick();
    FrmMenu2* menu = f->MenuBienvenida();
    ASSERT_NE(menu, nullptr);
    // Seven keys for six commands: Z belongs to none and must pass without effect.
    for (int tecla : {'A', 'C', 'I', 'P', 'T', 'X', 'Z'})
        menu->Tecla(tecla);
    Procesa();
    EXPECT_EQ(comandos, QStringList({"Alumnos|", "Carpetas|", "Imágenes|", "Preguntas|", "Tests|", "Textos|"}));
    // Without rights, each was refused by the dispatcher.
    EXPECT_EQ(avisos.pedidas.size(), 6u);
    // Emptied so that the check after Esc sees only boxes that Esc itself might raise.
    avisos.pedidas.clear();
    menu->Tecla(27); // Esc without "fastexit"
    Procesa();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(avisos.pedidas.empty());

    OpcionesPrincipal o;
    o.FastExit = true;
    Crea(DerechosUsuario::Todos(), o);
    f->Tick();
    f->MenuBienvenida()->Tecla(27);
    Procesa();
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Principal, UnaTeclaLlegaAlMenuDeBienvenidaConElFoco)
{
    Crea(DerechosUsuario::Ninguno());
    // The window has to be active before the menu appears, or there would be no focus widget to
    // send the key to.
    f->activateWindow();
    Procesa();
    f->Tick();
    Procesa();
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    ASSERT_NE(f->MenuBienvenida(), nullptr);
    // The focus is on a control inside the menu, not on the menu itself, so the key has to find
    // its way up from there.
    EXPECT_TRUE(f->MenuBienvenida()->isAncestorOf(foco));
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // Sent to the focused control, whereas the test above calls Tecla() directly and skips this
    // path.
    QApplication::sendEvent(foco, &a);
    Procesa();
    EXPECT_EQ(comandos, QStringList({"Alumnos|"}));
}

TEST_F(Principal, MensajesSeLocalizanPorNumero)
{
    Crea();
    EXPECT_EQ(f->Consts.Cuenta(), 51);
    EXPECT_EQ(f->Consts(44), QStringLiteral("Comando no reconocido:"));
    // The %1 takes the program's title, which gives the question checked in the exit test.
    EXPECT_EQ(f->Consts(48), QStringLiteral("¿Realmente desea cerrar %1?"));
    // Two numbers may carry the same text. Changing the wording of one means changing its twin.
    EXPECT_EQ(f->Consts(24), f->Consts(20));
    EXPECT_EQ(f->Consts(47), f->Consts(35));
}

} // namespace
