/*
 * Checks what the main window's toolbar and menus show for given rights and options, and by which
 * route a click or an entry reaches its target. The Principal fixture supplies the window f, made
 * by Crea, and RegistraTodas makes the child windows available to it. Commands that pass through
 * the dispatcher are gathered in comandos as "Preguntas|", while each child window notes in
 * llamadas the operations it receives, so the two lists tell the routes apart. Answers to
 * questions are given to avisos before the action that asks them.
 */
#include "shell/frmMainPrueba.h"

#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "shell/PruebaShell.h"

#include <QKeySequence>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

// --- Toolbar

QStringList Tags(const FrmMain& f)
{
    // Lists the bar from left to right, with "|" for a separator, which is a button with a
    // negative Imagen. Buttons are numbered from 1, so the loop includes NumBotones().
    QStringList l;
    for (int i = 1; i <= f.NumBotones(); ++i)
        l << (f.Boton(i)->Imagen < 0 ? QStringLiteral("|") : f.Boton(i)->Tag);
    return l;
}

// Fixes the bar's contents and geometry at both ends: 8 items, two of them separators, with no
// rights, and 21 with all of them.
TEST_F(Principal, BarraSegunDerechos)
{
    Crea(DerechosUsuario::Ninguno());
    EXPECT_EQ(Tags(*f), QStringList({"|", "Añadir", "Borrar", "Buscar", "Propiedades", "Acciones", "|", "Salir"}));
    // With no rights the separators are items 1 and 7, and the shaded rectangle has to span the
    // buttons between them.
    ImagenBarra* inicio = f->Boton(1);
    ImagenBarra* fin = f->Boton(7);
    const QRect sombra = f->RectanguloSombreado()->geometry();
    EXPECT_TRUE(f->RectanguloSombreado()->isVisible());
    EXPECT_EQ(sombra.left(), inicio->x() + inicio->width());
    // QRect::right() is the last column inside, so the +1 gives the edge. The shading must reach
    // one pixel into the closing separator.
    EXPECT_EQ(sombra.right() + 1, fin->x() + 1);
    EXPECT_EQ(sombra.height(), f->Barra()->contentsRect().height() + 1);
    EXPECT_EQ(f->Boton(1)->x(), 8);
    EXPECT_EQ(f->Boton(2)->x(), inicio->x() + inicio->width() + 3);
    EXPECT_EQ(f->Barra()->height(), 38);
    EXPECT_EQ(f->IndiceBotonAcciones(), 6);

    // The same window gets other rights, so this also covers filling the bar again, not just its
    // first layout.
    f->PonDerechos(DerechosUsuario::Todos());
    f->ActualizaMenu();
    EXPECT_EQ(Tags(*f), QStringList({"Preguntas", "Imágenes", "Textos", "Tests", "Carpetas", "Correctores", "Alumnos",
                                     "Grupos", "Exportar", "Importar", "Categorías", "Usuarios", "|", "Añadir",
                                     "Borrar", "Buscar", "Propiedades", "Acciones", "|", "Opciones", "Salir"}));
    // Tips and Tags are different texts: the button with the Tag "Salir" says "Cerrar". Commands
    // follow the Tag.
    EXPECT_EQ(f->BotonDeComando(QStringLiteral("Grupos"))->toolTip(), QStringLiteral("Grupos de alumnos"));
    EXPECT_EQ(f->BotonDeComando(QStringLiteral("Salir"))->toolTip(), QStringLiteral("Cerrar"));
    EXPECT_EQ(f->BotonDeComando(QStringLiteral("Categorías"))->toolTip(), QStringLiteral("Explorador de categorías"));
    // The Actions button takes no focus: its tip tells the key that opens
    // its menu from the lists.
    const QString tecla = QKeySequence(Qt::SHIFT | Qt::Key_F10).toString(QKeySequence::NativeText);
    EXPECT_TRUE(f->BotonDeComando(QStringLiteral("Acciones"))->toolTip().endsWith(QStringLiteral(" (") + tecla + u')'))
        << f->BotonDeComando(QStringLiteral("Acciones"))->toolTip().toStdString();
    EXPECT_FALSE(f->BotonDeComando(QStringLiteral("Buscar"))->toolTip().contains(tecla));
}

// Clicks the whole bar from left to right and expects one command per button, in that order. A
// button that ran nothing, ran twice or sent another name would make the lists differ.
TEST_F(Principal, CadaBotonLlegaAlDespachador)
{
    RegistraTodas();
    Crea();
    QStringList esperados;
    for (int i = 1; i <= f->NumBotones(); ++i) {
        ImagenBarra* b = f->Boton(i);
        if (b->Imagen < 0) {
            // Separators sit in the same numbering but must not accept clicks, so they add nothing
            // to the expected list.
            EXPECT_FALSE(b->isEnabled());
            continue;
        }
        esperados << b->Tag + QLatin1Char('|');
        Clic(b);
        Procesa();
        // The Actions button leaves a popup open, which would take the mouse from the next button.
        if (QMenu* m = f->UltimoMenuAcciones())
            m->hide();
    }
    EXPECT_EQ(comandos, esperados);
}

// Follows a press through leaving, coming back and releasing. Estado is 1 while the button looks
// pressed and 0 otherwise, and the command depends on where the left button is released.
TEST_F(Principal, BotonPulsadoFueraYDentro)
{
    RegistraTodas();
    Crea();
    ImagenBarra* b = f->BotonDeComando(QStringLiteral("Preguntas"));
    ASSERT_NE(b, nullptr);
    // Pressed, moved off, released: nothing runs.
    Pulsa(b, {3, 3});
    EXPECT_EQ(b->Estado, 1);
    Mueve(b, {b->width() + 5, 3});
    EXPECT_EQ(b->Estado, 0);
    Suelta(b, {b->width() + 5, 3});
    EXPECT_TRUE(comandos.isEmpty());
    // Back on before the release: it runs.
    Pulsa(b, {3, 3});
    Mueve(b, {-1, 3});
    EXPECT_EQ(b->Estado, 0);
    // The last pixel inside, at width - 1 and height - 1, must still count as on the button; -1 in
    // the step before is the first one outside.
    Mueve(b, {b->width() - 1, b->height() - 1});
    EXPECT_EQ(b->Estado, 1);
    Suelta(b, {b->width() - 1, b->height() - 1});
    EXPECT_EQ(comandos, QStringList({"Preguntas|"}));
    // The right button does nothing and leaves the look.
    Pulsa(b, {3, 3}, Qt::RightButton);
    EXPECT_EQ(b->Estado, 0);
    Suelta(b, {3, 3}, Qt::RightButton);
    EXPECT_EQ(comandos.size(), 1);
    // Moving without a button held changes nothing.
    Mueve(b, {3, 3}, Qt::NoButton);
    EXPECT_EQ(b->Estado, 0);
}

// --- Menus

TEST_F(Principal, EntradasDeMenuQuePasanPorElDespachador)
{
    RegistraTodas();
    Crea();
    // Opens a window that the commands can act on and that "Salir" can close. Its own "Usuarios|"
    // is then cleared from the list.
    f->Comando(QStringLiteral("Usuarios"), QString());
    comandos.clear();
    for (const char* nombre : {"cmdAccGenericoNuevo", "cmdAccGenericoEliminar", "cmdAccGenericoBuscar",
                               "cmdAccGenericoPropiedades", "cmdVentanaCerrar"}) {
        QAction* a = f->Accion(QString::fromLatin1(nombre));
        ASSERT_NE(a, nullptr) << nombre;
        a->trigger();
    }
    EXPECT_EQ(comandos, QStringList({"Añadir|", "Borrar|", "Buscar|", "Propiedades|", "Salir|"}));
    // Lets pending events run, so that the closed window is really gone before it is looked up.
    Procesa();
    EXPECT_EQ(f->Ventana(QStringLiteral("frmUsuarios")), nullptr); // "Salir" closed it
    // shortcut() gives just the first key of the entry, here Ctrl+W; Ctrl+F4 is checked in the
    // next test.
    EXPECT_EQ(f->Accion(QStringLiteral("cmdVentanaCerrar"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    EXPECT_EQ(f->Accion(QStringLiteral("cmdVentanaListaVentanas"))->shortcut(), QKeySequence(Qt::Key_F11));
}

// A child's frame claims none of the main window's keys: a key claimed twice
// runs nothing, and Ctrl+W would no longer close the window in front.
TEST_F(Principal, ElMarcoDeUnaVentanaNoLeQuitaSusTeclasALaPrincipal)
{
    RegistraTodas();
    Crea();
    f->Comando(QStringLiteral("Usuarios"), QString());
    QWidget* w = f->Ventana(QStringLiteral("frmUsuarios"));
    ASSERT_NE(w, nullptr);
    auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(marco, nullptr);
    ASSERT_NE(marco->systemMenu(), nullptr);
    // Gathers the four keys of the Ventana menu: Ctrl+W, Ctrl+F4, Ctrl+Shift+F4 and F11.
    // shortcuts() is needed for the first entry because it has two.
    QList<QKeySequence> principales = f->Accion(QStringLiteral("cmdVentanaCerrar"))->shortcuts();
    principales << f->Accion(QStringLiteral("cmdVentanaCerrarTodo"))->shortcut()
                << f->Accion(QStringLiteral("cmdVentanaListaVentanas"))->shortcut();
    for (QAction* a : marco->systemMenu()->actions())
        for (const QKeySequence& k : a->shortcuts())
            EXPECT_FALSE(principales.contains(k)) << a->text().toStdString() << " " << k.toString().toStdString();
    // Ctrl+F4 closes the window in front through the main window's menu: the
    // frame's hidden menu never ran it.
    EXPECT_TRUE(principales.contains(QKeySequence(Qt::CTRL | Qt::Key_F4)));
}

// Gives the Tests right alone and checks which Tools entries follow it. Categories are enabled as
// well because their test accepts either Pregs or Tests.
TEST_F(Principal, HerramientasAbrenPorDerechos)
{
    RegistraTodas();
    OpcionesPrincipal o;
    o.ActivarCursos = false;
    DerechosUsuario d;
    d.Tests = true;
    Crea(d, o);
    QMenu* herr = f->Menu(QStringLiteral("mnuHerrams"));
    // The enabled states are worked out when the menu is about to open, so the signal is sent by
    // hand instead of showing the menu.
    emit herr->aboutToShow();
    const std::map<QString, bool> esperado = {
        {"cmdHerramsPreguntas", false}, {"cmdHerramsTests", true},    {"cmdHerramsCarpetas", true},
        {"cmdHerramsCorrectores", true}, {"cmdHerramsCategs", true},  {"cmdHerramsAlumnos", false},
        {"cmdHerramsUsuarios", false},  {"cmdHerramsLibros", false},  {"cmdHerramsOpciones", false},
    };
    for (const auto& [nombre, habilitada] : esperado)
        EXPECT_EQ(f->Accion(nombre)->isEnabled(), habilitada) << nombre.toStdString();
    // Hidden by the ActivarCursos option, a separate matter from rights, which enable or disable
    // an entry.
    EXPECT_FALSE(f->Accion(QStringLiteral("cmdHerramsCursos"))->isVisible());

    f->Accion(QStringLiteral("cmdHerramsCorrectores"))->trigger();
    EXPECT_NE(f->Ventana(QStringLiteral("frmCorrectores")), nullptr);
    // A stale entry opens nothing without the right, and asks nothing.
    f->Accion(QStringLiteral("cmdHerramsPreguntas"))->trigger();
    EXPECT_EQ(f->Ventana(QStringLiteral("frmPreguntas")), nullptr);
    EXPECT_TRUE(avisos.pedidas.empty());
    // The Tools entries do not go through the dispatcher.
    EXPECT_TRUE(comandos.isEmpty());

    // Courses: hidden entry, but the command still opens the window.
    DerechosUsuario a;
    a.Alumnos = true;
    f->PonDerechos(a);
    f->Comando(QStringLiteral("Cursos"), QString());
    EXPECT_NE(f->Ventana(QStringLiteral("frmCursos")), nullptr);
}

// Compares a window with default options and one in debug mode, since the four entries are shown
// or hidden by that option.
TEST_F(Principal, EntradasDeDepuracionSoloEnModoDepuracion)
{
    Crea();
    for (const char* n : {"cmdVentana640480", "cmdArchivoDebug", "cmdArchivoLineaCmds", "cmdArchivoModoImport"})
        EXPECT_FALSE(f->Accion(QString::fromLatin1(n))->isVisible()) << n;
    OpcionesPrincipal o;
    o.Debug = true;
    o.ActivarCursos = true;
    Crea(DerechosUsuario::Todos(), o);
    for (const char* n : {"cmdVentana640480", "cmdArchivoDebug", "cmdArchivoLineaCmds", "cmdArchivoModoImport"})
        EXPECT_TRUE(f->Accion(QString::fromLatin1(n))->isVisible()) << n;
    EXPECT_TRUE(f->Accion(QStringLiteral("cmdHerramsCursos"))->isVisible());
    // The window started with Debug on, so one trigger asks for the opposite and turns it off.
    f->Accion(QStringLiteral("cmdArchivoDebug"))->trigger();
    EXPECT_FALSE(f->ModoDebug());

    // The command line hands its text to the host.
    avisos.Responde(QStringLiteral("Nop"));
    // The answer was given beforehand because the question is asked and answered inside this
    // trigger.
    f->Accion(QStringLiteral("cmdArchivoLineaCmds"))->trigger();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Introduzca un comando."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Línea de comandos"));
    EXPECT_EQ(comandos, QStringList({"Nop|"}));
}

// Opens the Actions menu with different windows in front. The choice runs from no menu at all,
// through the Tools menu and a window's own menu, to the generic one for windows that name none.
TEST_F(Principal, MenuAccionesSigueALaVentanaDelante)
{
    RegistraTodas();
    // Registered again after RegistraTodas so that this window names mnuAccPreguntas as its
    // actions menu, the last argument.
    registro.RegistraVentana(QStringLiteral("frmPreguntas"), ModoVentana::HijaMdi, [](FrmMain&) {
        return new VentanaDePrueba(QStringLiteral("frmPreguntas"), QStringLiteral("Preguntas"), {},
                                   QStringLiteral("mnuAccPreguntas"));
    });
    Crea();
    f->MenuAcciones(0, 0);
    EXPECT_EQ(f->UltimoMenuAcciones(), nullptr); // nothing in front: nothing pops up

    // Tick brings up the welcome menu, and with it in front the Actions command gives the Tools
    // menu.
    f->Tick();
    f->Comando(QStringLiteral("Acciones"), QString());
    ASSERT_NE(f->UltimoMenuAcciones(), nullptr);
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuHerrams"));
    f->UltimoMenuAcciones()->hide();

    f->Comando(QStringLiteral("Preguntas"), QString());
    f->Comando(QStringLiteral("Acciones"), QString());
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccPreguntas"));
    f->UltimoMenuAcciones()->hide();

    f->Comando(QStringLiteral("Imágenes"), QString());
    f->Comando(QStringLiteral("Acciones"), QString());
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccGenerico"));
    f->UltimoMenuAcciones()->hide();
    // "&Eliminar..." of the generic menu reaches the images window.
    f->Accion(QStringLiteral("cmdAccGenericoEliminar"))->trigger();
    // The generic entry sends "Borrar" to whatever is in front, so it must arrive at the images
    // window, the last one opened.
    EXPECT_EQ(Abierta(QStringLiteral("frmImagenes"))->llamadas, QStringList({"Borrar"}));

    // Back to the questions window: its menu again; its entries reach it.
    f->AbreVentana(QStringLiteral("frmPreguntas"));
    f->Comando(QStringLiteral("Acciones"), QString());
    EXPECT_EQ(f->UltimoMenuAcciones()->objectName(), QStringLiteral("mnuAccPreguntas"));
    f->UltimoMenuAcciones()->hide();
    f->Accion(QStringLiteral("cmdAccPreguntasDuplicar"))->trigger();
    // "Duplicar" is the only call noted, so the "Borrar" sent earlier did not reach this window
    // while it was behind.
    EXPECT_EQ(Abierta(QStringLiteral("frmPreguntas"))->llamadas, QStringList({"Duplicar"}));
}

// Triggers the entries of each window's menus and compares the number of calls received with the
// number of entries. An entry whose operation did not arrive, or arrived twice, makes the two
// differ.
TEST_F(Principal, EntradasDeLosMenusDeAccionesLleganASuVentana)
{
    RegistraTodas();
    Crea();
    struct Caso {
        const char* menu;
        const char16_t* ventana;
    } casos[] = {{"mnuAccTests", u"frmTests2"},       {"mnuAccCarpetas", u"frmCarpetas"},
                 {"mnuAccCorrectores", u"frmCorrectores"}, {"mnuAccCursos", u"frmCursos"},
                 {"mnuAccExportar", u"frmExportar"},   {"mnuAccGrupos", u"frmGrupos"},
                 {"mnuAccLibros", u"frmLibros"},       {"mnuAccCategs", u"frmCategorías2"},
                 {"mnuAccAlumnos2", u"frmAlumnos2"},   {"mnuCarpetasAsignar", u"frmCarpetas"},
                 {"mnuGruposAsignar", u"frmGrupos"},   {"mnuGruposComandos", u"frmGrupos"}};
    for (const Caso& c : casos) {
        const QString ventana = QString::fromUtf16(c.ventana);
        f->AbreVentana(ventana);
        auto* w = Abierta(ventana);
        ASSERT_NE(w, nullptr);
        // Some windows serve several menus, such as frmGrupos with three, so the calls of the
        // earlier rows must not be counted again.
        w->llamadas.clear();
        QMenu* m = f->Menu(QString::fromLatin1(c.menu));
        ASSERT_NE(m, nullptr) << c.menu;
        int n = 0;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) {
                // trigger() is called on hidden entries as well, so the students' enrolment entry,
                // which starts hidden, counts in n like the others.
                a->trigger();
                ++n;
            }
        EXPECT_EQ(w->llamadas.size(), n) << c.menu;
    }
    // The argument is noted after a colon: "Ver:2" shows that the number given in the menu's table
    // reached the window.
    EXPECT_TRUE(Abierta(QStringLiteral("frmCategorías2"))->llamadas.contains(QStringLiteral("Ver:2")));
    EXPECT_TRUE(Abierta(QStringLiteral("frmAlumnos2"))->llamadas.contains(QStringLiteral("VelmoraAula")));
    EXPECT_NE(f->Accion(QStringLiteral("cmdAccAlumnos2VelmoraAula")), nullptr);
}

TEST_F(Principal, MenuDeLibrosSigueALosControlesDeLaVentana)
{
    // The window has the three controls under the names that AlAbrirLibros searches for. With only
    // the pages' list disabled, the chapter entries must be enabled and the page entries disabled.
    registro.RegistraVentana(QStringLiteral("frmLibros"), ModoVentana::HijaMdi, [](FrmMain&) {
        auto* w = new VentanaDePrueba(QStringLiteral("frmLibros"), QStringLiteral("Libros"));
        for (const char* n : {"cmbLibros", "lstCaps", "lstPags"}) {
            auto* c = new QWidget(w);
            c->setObjectName(QString::fromLatin1(n));
        }
        w->findChild<QWidget*>(QStringLiteral("lstPags"))->setEnabled(false);
        return w;
    });
    Crea();
    f->AbreVentana(QStringLiteral("frmLibros"));
    // No menu is shown; the signal alone makes the entries copy the state of the controls.
    emit f->Menu(QStringLiteral("mnuAccLibros"))->aboutToShow();
    EXPECT_TRUE(f->Accion(QStringLiteral("cmdAccLibrosAñadirCap"))->isEnabled());
    EXPECT_TRUE(f->Accion(QStringLiteral("cmdAccLibrosExportarCapitulo"))->isEnabled());
    EXPECT_FALSE(f->Accion(QStringLiteral("cmdAccLibrosPropsPag"))->isEnabled());
    EXPECT_FALSE(f->Accion(QStringLiteral("cmdAccLibrosQuitarPag"))->isEnabled());
}

// Follows the Plugins menu from empty to two entries and back, and checks that it is on the bar
// only while it has something in it.
TEST_F(Principal, MenuDePlugins)
{
    Crea();
    QMenu* m = f->Menu(QStringLiteral("mnuPlugins"));
    EXPECT_FALSE(m->menuAction()->isVisible());
    QStringList ejecutados;
    // Takes the place of the plug-ins' routing, so the test sees the exact text an entry sends.
    // Commands caught here do not go on to the host.
    f->EjecutaComandoPlugin = [&](const QString& c) { ejecutados << c; };
    f->AddMenuCommand(QStringLiteral("Uno"), QStringLiteral("P.uno"));
    f->AddMenuCommand(QStringLiteral("Dos"), QStringLiteral("P.dos"));
    EXPECT_TRUE(m->menuAction()->isVisible());
    f->DelMenuCommand(QStringLiteral("Uno"));
    ASSERT_EQ(m->actions().size(), 1);
    // "Dos" was added as cmdPlugin(1) and must take number 0 once "Uno" is gone.
    EXPECT_EQ(m->actions()[0]->objectName(), QStringLiteral("cmdPlugin(0)"));
    m->actions()[0]->trigger();
    EXPECT_EQ(ejecutados, QStringList({"P.dos"}));
    f->DelMenuCommand(QStringLiteral("Dos"));
    EXPECT_FALSE(m->menuAction()->isVisible());
}

TEST_F(Principal, PluginEntriesKeepTheirCommandsWhenOneGoes)
{
    // Each row gives the entries added, the caption removed and what must be left. Removing "X"
    // from two alike takes the first and leaves P.2, and "a" must not match "A".
    struct Caso {
        const char* nombre;
        QStringList añadidas; // "caption|command"
        const char* quitada;
        QStringList quedan;
    } casos[] = {
        {"the only one", {"Hola|P.hola"}, "Hola", {}},
        {"the middle one", {"A|P.a", "B|P.b", "C|P.c"}, "B", {"A|P.a", "C|P.c"}},
        {"the first of two alike", {"X|P.1", "X|P.2"}, "X", {"X|P.2"}},
        {"a caption nobody has", {"A|P.a"}, "a", {"A|P.a"}},
    };
    for (const Caso& c : casos) {
        // A new window for each case, because the entries of the previous one would still be in
        // its menu.
        Crea();
        QMenu* m = f->Menu(QStringLiteral("mnuPlugins"));
        QStringList ejecutados;
        f->EjecutaComandoPlugin = [&](const QString& t) { ejecutados << t; };
        // Splits at the first bar: "X|P.1" adds the caption "X" with the command "P.1".
        for (const QString& a : c.añadidas)
            f->AddMenuCommand(a.section(u'|', 0, 0), a.section(u'|', 1));
        f->DelMenuCommand(QString::fromUtf8(c.quitada));
        EXPECT_EQ(m->menuAction()->isVisible(), !c.quedan.isEmpty()) << c.nombre;
        QStringList quedan;
        for (QAction* a : m->actions()) {
            // Emptied before each trigger so that the text built below pairs a caption with the
            // command of that entry alone. An entry that sent the command of its removed neighbour
            // would show up here.
            ejecutados.clear();
            a->trigger();
            quedan << a->text() + u'|' + ejecutados.join(u',');
        }
        EXPECT_EQ(quedan, c.quedan) << c.nombre;
        // Hidden, the menu shows again with the next command.
        f->AddMenuCommand(QStringLiteral("Otra"), QStringLiteral("P.otra"));
        EXPECT_TRUE(m->menuAction()->isVisible()) << c.nombre;
    }
}

} // namespace

// Checks where the lines fall by the text of the entry just before each one, so adding or moving
// an entry in these menus means adjusting the indexes here.
TEST_F(Principal, SeparadoresDeLosMenusDeGruposYCursos)
{
    Crea();
    // Writes a menu as a list with "-" for each separator, so its order can be compared directly.
    auto textos = [&](const char* menu) {
        QStringList r;
        for (QAction* a : f->Menu(QString::fromLatin1(menu))->actions())
            r << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return r;
    };
    const QStringList grupos = textos("mnuAccGrupos");
    // The 12 entries plus three separators; the check stops the test before the indexes below
    // could run past the end.
    ASSERT_EQ(grupos.size(), 15);
    EXPECT_EQ(grupos[3], QStringLiteral("-"));
    EXPECT_EQ(grupos[2], QStringLiteral("&Quitar alumnos..."));
    EXPECT_EQ(grupos[7], QStringLiteral("-"));
    EXPECT_EQ(grupos[6], QStringLiteral("&Barajar programa"));
    EXPECT_EQ(grupos[12], QStringLiteral("-"));
    EXPECT_EQ(grupos[11], QStringLiteral("&Finalizar tests de examen del grupo"));
    EXPECT_EQ(textos("mnuAccCursos"), (QStringList{QStringLiteral("&Añadir grupo..."), QStringLiteral("&Quitar grupo"),
                                                   QStringLiteral("-"), QStringLiteral("&Terminar curso escolar...")}));
}
