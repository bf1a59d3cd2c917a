/*
 * Drives the plug-ins page through a real FrmOpciones2 with test plug-ins and a settings file
 * written for each case. The fixture records every prompt in avisos and answers it, so a test can
 * compare both the wording and the order of messages. Effects are checked on several sides: the
 * rows and buttons, ListaPlugins, the plug-in manager, the settings and the file on disk. Most
 * tests follow the same path: Instala, then Abre, Elige and a button click. Manager, lists and
 * restart flags are global, so TearDown puts them back.
 */
#include "exchange/Plugins.h"
#include "exchange/cPluginManager.h"
#include "options/DialogoOpcionesPrueba.h"
#include "options/HojaPlugins.h"
#include "platform/EstiloMsg.h"
#include "runtime/NucleoIni.h"
#include "runtime/cLista.h"
#include "shell/Cierre.h"
#include "shell/Globales.h"
#include "testsupport/ProcesoHijo.h"
#include "ui/TeclasAcceso.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmMuestraLista.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QLabel>
#include <QTreeWidget>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The captions include the key mark, because the tests compare the raw text of the button.
const QString kActivar = QStringLiteral("Ac&tivar...");
const QString kDesactivar = QStringLiteral("Desac&tivar...");
const QString kNoNecesita = QStringLiteral("El plugin seleccionado no necesita configuración.");
const QString kTituloDesinstalar = QStringLiteral("Desinstalar plugin");

// The test plug-ins' calls are read from a property of the application object, as lines such as
// "Init Calc.Plugin". A shared library and the test see the same application, so no symbol has to
// be exported.
QStringList Eventos()
{
    return qApp->property("eventosPlugins").toStringList();
}

// The plug-in list of the settings: name, class, active; each with its
// uninstall file in the data folder's "Plugins", naming one file of its own.
QString Lista(std::initializer_list<std::tuple<const char*, const char*, bool>> entradas)
{
    // One entry {"Mudo", "Mudo.Plugin", false} gives NumPlugins=1, 1.Name=Mudo, 1.Active=0 and
    // 1.Class=Mudo.Plugin.
    QString t = QStringLiteral("[GENERAL]\nIdioma=es\n\n[PLUGINS]\nNumPlugins=%1\n").arg(entradas.size());
    int n = 0;
    for (const auto& [nombre, clase, activo] : entradas) {
        ++n;
        // The number fills every %1 first; the call with three texts then fills %2 to %4 in one
        // pass, so a percent sign in a name is not taken for a marker. Active is written as -1 or
        // 0.
        t += QStringLiteral("%1.Name=%2\n%1.Version=1.0\n%1.Active=%3\n%1.DLL=p%1.so\n%1.Class=%4\n%1.INISection=S\n")
                 .arg(n)
                 .arg(QString::fromUtf8(nombre), activo ? QStringLiteral("-1") : QStringLiteral("0"),
                      QString::fromUtf8(clase));
    }
    return t;
}

// Adds a plug-in manager, the page's registration and files to uninstall to the dialog fixture.
// Tests reach the page through Abre and describe its state with short strings from Botones and
// Estado.
class HojaPluginsPrueba : public DialogoOpcionesPrueba {
protected:
    void SetUp() override
    {
        DialogoOpcionesPrueba::SetUp();
        // The application object outlives each test, so events left by an earlier one must be
        // cleared before counting.
        qApp->setProperty("eventosPlugins", QStringList());
        cPluginManager::Entorno e;
        // Points the manager at the folder with the test plug-ins, not at the data folder where
        // Instala puts its dummy files.
        e.Carpeta = [] { return QStringLiteral(CARPETA_PLUGINS_PRUEBA); };
        gestor = std::make_unique<cPluginManager>(e);
        FijaGestorPluginsPrograma(gestor.get());
        FijaTituloAplicacion(QStringLiteral("Velmora Tutor"));
        // Unless a test sets another reply, each prompt is answered Yes, so an uninstall goes
        // ahead without further setup.
        avisos.responder = [](const Peticion&) { return QVariant(RespuestaMsg::Si); };
    }
    // The program's pointer to the manager is cleared before the manager is destroyed, and the
    // plug-ins are unloaded while it still exists. The base fixture is taken down last, after
    // everything that was built on it.
    void TearDown() override
    {
        FijaGestorPluginsPrograma(nullptr);
        FijaVentanaPrincipal(nullptr);
        gestor->UnloadAllPlugins();
        gestor.reset();
        // These are program globals: entries, errors or a pending restart left here would show up
        // in the next test.
        ListaPlugins().clear();
        ErroresPlugins().Clear();
        DebeReiniciar() = false;
        AnulaReinicio();
        DialogoOpcionesPrueba::TearDown();
    }
    // The settings with the list, read as the program reads it at start,
    // without loading anything; the uninstall files in place.
    void Instala(const QString& ini)
    {
        Carga(ini);
        QDir().mkpath(CarpetaPlugins());
        // Nine pairs of files are written whatever the length of the list, so any entry up to 9
        // has something to uninstall. The library is plain text; loading goes through the
        // manager's own folder.
        for (size_t i = 0; i < 9; ++i) {
            const QString n = QString::number(i + 1);
            tmp_.Escribe(QStringLiteral("datos/Plugins/p%1.so").arg(n), "biblioteca");
            tmp_.Escribe(QStringLiteral("datos/Plugins/p%1.so.inf").arg(n),
                         "[DESINSTALAR]\r\nDel.1=p" + n.toUtf8() + ".so\r\n");
        }
        // False reads the entries without loading plug-ins; a test that needs one running loads it
        // itself.
        CargaPlugins(false);
    }
    // Showing page 7 is what creates and loads it. The result is null if the dialog put another
    // kind of page there, which the tests that assert on it would catch.
    HojaPlugins* Abre(FrmOpciones2& d)
    {
        d.MuestraHoja(7);
        return dynamic_cast<HojaPlugins*>(d.Hoja(7));
    }
    // A negative row clears the selection. This goes through currentItemChanged and not
    // itemClicked, so choosing the row that is already current refreshes nothing.
    static void Elige(HojaPlugins* h, int fila)
    {
        h->odgPlugs->setCurrentItem(fila < 0 ? nullptr : h->odgPlugs->topLevelItem(fila));
    }
    // Three digits for configure, activate and uninstall, 1 when enabled, then the caption: "011
    // Ac&tivar..." means that only configuring is disabled.
    static QString Botones(const HojaPlugins* h)
    {
        return QStringLiteral("%1%2%3 %4")
            .arg(int(h->cmdPlugConfigurar->isEnabled()))
            .arg(int(h->cmdPlugDesactivar->isEnabled()))
            .arg(int(h->cmdPlugDesinstalar->isEnabled()))
            .arg(h->cmdPlugDesactivar->text());
    }
    static QString Estado(const HojaPlugins* h, int fila) { return h->odgPlugs->topLevelItem(fila)->text(2); }
    QString Activa(int n) const
    {
        // Entry 2 is read from the key "2.Active".
        return Clave(QStringLiteral("PLUGINS"), QString::number(n) + QStringLiteral(".Active"));
    }
    // A key of [PLUGINS] as the file on disk holds it now.
    QString EnDisco(const QString& clave) const
    {
        // A separate reader goes to the disk, so a value still held in the program's memory cannot
        // pass for a written one.
        NucleoIni disco;
        // The text for a failed read differs from the empty string a missing key is expected to
        // give, so an unreadable file does not look like a removed entry.
        if (disco.Carga(Ruta(), false) != 0)
            return QStringLiteral("(no se lee)");
        return disco.Lee(QStringLiteral("PLUGINS"), clave);
    }
    // One "title|message" per prompt in the order shown. The extended text is left out, so tests
    // that care about it look at the request itself.
    QStringList Pedidas() const
    {
        QStringList l;
        for (const Peticion& p : avisos.pedidas)
            l << p.titulo + u'|' + p.mensaje;
        return l;
    }

    std::unique_ptr<cPluginManager> gestor;
    // Registers the page for the life of one test. The destructor registers an empty creator,
    // which HojaRegistrada treats as no page at all.
    struct Registro {
        Registro() { RegistraHojaPlugins(); }
        ~Registro() { RegistraHojaOpciones(7, {}); }
    } registro;
};

TEST_F(HojaPluginsPrueba, SinPluginsLaListaEstaVaciaYLosBotonesApagados)
{
    // These settings have no [PLUGINS] section, so the page must cope with a list that was never
    // written.
    Instala(QStringLiteral("[GENERAL]\nIdioma=es\n"));
    // Both programs share the page, and an empty list must look the same in each.
    for (ProgramaOpciones programa : {ProgramaOpciones::Tutor, ProgramaOpciones::Configurar}) {
        FrmOpciones2 d(programa);
        HojaPlugins* h = Abre(d);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->odgPlugs->topLevelItemCount(), 0);
        EXPECT_EQ(Botones(h), QStringLiteral("000 ") + kActivar);
        EXPECT_EQ(h->odgPlugs->headerItem()->text(1), QStringLiteral("Plugin"));
        EXPECT_EQ(h->odgPlugs->headerItem()->text(2), QStringLiteral("Estado"));
        // Nothing to check or apply: OK saves and closes.
        EXPECT_TRUE(d.Aceptar());
    }
    // Covers both rounds: neither opening the page nor pressing OK asked anything.
    EXPECT_TRUE(avisos.pedidas.empty());
}

TEST_F(HojaPluginsPrueba, LosBotonesSiguenALaFilaElegida)
{
    Instala(Lista({{"Calculadora", "Calc.Plugin", true}, {"Mudo", "Mudo.Plugin", false}}));
    FrmOpciones2 d;
    HojaPlugins* h = Abre(d);
    ASSERT_EQ(h->odgPlugs->topLevelItemCount(), 2);
    EXPECT_EQ(h->odgPlugs->topLevelItem(0)->text(1), QStringLiteral("Calculadora"));
    EXPECT_EQ(Estado(h, 0), QStringLiteral("Activo"));
    EXPECT_EQ(Estado(h, 1), QStringLiteral("Desactivado"));
    // Opening selects no row, so all three buttons start disabled even though there are plug-ins.
    EXPECT_EQ(Botones(h), QStringLiteral("000 ") + kActivar);
    Elige(h, 0);
    // An active entry allows all three actions and offers to deactivate; the inactive one below
    // can be activated or uninstalled but not configured.
    EXPECT_EQ(Botones(h), QStringLiteral("111 ") + kDesactivar);
    Elige(h, 1);
    EXPECT_EQ(Botones(h), QStringLiteral("011 ") + kActivar);
    Elige(h, -1);
    EXPECT_EQ(Botones(h), QStringLiteral("000 ") + kActivar);
    // Every key of the page and the frame's buttons is its own.
    d.show();
    // The dialog is shown and its events are processed first, because the column widths are set by
    // a resize event and mean nothing before layout.
    d.MuestraHoja(7);
    QCoreApplication::processEvents();
    // Name and state share the width 2 : 1.
    const int nombre = h->odgPlugs->header()->sectionSize(1), estado = h->odgPlugs->header()->sectionSize(2);
    EXPECT_GT(estado, 0);
    // The tolerance of 2 covers the whole-number division: a width of 100 splits into 66 and 34,
    // and twice 34 is 68.
    EXPECT_NEAR(nombre, 2 * estado, 2);
    EXPECT_TRUE(ConflictosTeclas(&d).isEmpty()) << ConflictosTeclas(&d).join(u'\n').toStdString();
    // The key belongs to the label above the list, and its buddy receives the focus.
    ASSERT_TRUE(ActivaTecla(&d, u'p'));
    EXPECT_EQ(d.focusWidget(), h->odgPlugs);
}

// A plug-in that cannot be created, one that says it does not suit this
// program, one that wants a newer one and one that refuses for its own
// reasons: one message each, and the entry stays as it was.
TEST_F(HojaPluginsPrueba, UnaActivacionQueFallaLoExplicaYNoEscribeNada)
{
    // The opening sentence shared by all the failures; each case adds its reason, and the last one
    // has none to add.
    const QString error = QStringLiteral("Ocurrió un error al activar el plugin.");
    struct Caso {
        const char* clase;
        QString mensaje;
    } casos[] = {
        {"No.Existe", error
                          + QStringLiteral(" No se pudo crear el objeto plugin. Probablemente la biblioteca del "
                                           "plugin haya sido borrada o no pueda cargarse.")},
        {"Lanza.Plugin", error
                             + QStringLiteral(" No se pudo crear el objeto plugin. Probablemente la biblioteca del "
                                              "plugin haya sido borrada o no pueda cargarse.")},
        {"Ajeno.Plugin", error + QStringLiteral(" El plugin no es compatible con Velmora Tutor.")},
        {"Viejo.Plugin", error + QStringLiteral(" El plugin requiere una versión más reciente de Velmora Tutor.")},
        {"Cinco.Plugin", error},
    };
    // Every case starts from a fresh list with one inactive entry, so a failure in one cannot
    // colour the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        Instala(Lista({{"Uno", c.clase, false}}));
        avisos.pedidas.clear();
        FrmOpciones2 d;
        HojaPlugins* h = Abre(d);
        Elige(h, 0);
        // A click goes through the connected signal, so the wiring is tested along with
        // CambiaActivo.
        h->cmdPlugDesactivar->click();
        EXPECT_EQ(Pedidas(), QStringList{QStringLiteral("Opciones|") + c.mensaje});
        // Stops here if no prompt was recorded, since the next line reads the first one.
        ASSERT_FALSE(avisos.pedidas.empty());
        EXPECT_EQ(avisos.pedidas[0].estilo, EstiloMsg::Informacion);
        EXPECT_EQ(Estado(h, 0), QStringLiteral("Desactivado"));
        EXPECT_EQ(h->cmdPlugDesactivar->text(), kActivar);
        // The settings, the list in memory and the manager must all agree that nothing happened.
        EXPECT_EQ(Activa(1), QStringLiteral("0"));
        EXPECT_FALSE(ListaPlugins()[0].Active);
        EXPECT_EQ(gestor->Count(), 0);
        // Closes this round's settings before the next round installs its own.
        IniFilePlus::CloseIniFile();
    }
}

TEST_F(HojaPluginsPrueba, ActivarYDesactivarSeEscribenAlMomento)
{
    Instala(Lista({{"Calculadora", "Calc.Plugin", false}}));
    {
        FrmOpciones2 d;
        HojaPlugins* h = Abre(d);
        Elige(h, 0);
        h->cmdPlugDesactivar->click();
        EXPECT_TRUE(avisos.pedidas.empty()) << Pedidas().join(u'\n').toStdString();
        EXPECT_EQ(Activa(1), QStringLiteral("-1"));
        EXPECT_TRUE(ListaPlugins()[0].Active);
        // The manager finds the class at position 1: activating loaded the plug-in as well as
        // writing the setting.
        EXPECT_EQ(gestor->FindPluginClass(QStringLiteral("Calc.Plugin")), 1);
        EXPECT_EQ(Estado(h, 0), QStringLiteral("Activo"));
        // "Configurar..." waits for the next click on a row.
        EXPECT_EQ(Botones(h), QStringLiteral("011 ") + kDesactivar);
        // Clearing first makes the second selection a change; selecting the current row again
        // would emit no signal and the buttons would stay as they were.
        Elige(h, -1);
        Elige(h, 0);
        EXPECT_EQ(Botones(h), QStringLiteral("111 ") + kDesactivar);
        h->cmdPlugConfigurar->click();
        EXPECT_EQ(Eventos().count(QStringLiteral("Configure Calc.Plugin")), 1);
        EXPECT_TRUE(avisos.pedidas.empty());

        // Deactivating must both write the setting and unload: UnInit is seen once and the manager
        // ends up empty.
        h->cmdPlugDesactivar->click();
        EXPECT_EQ(Activa(1), QStringLiteral("0"));
        EXPECT_FALSE(ListaPlugins()[0].Active);
        EXPECT_EQ(Eventos().count(QStringLiteral("UnInit Calc.Plugin")), 1);
        EXPECT_EQ(gestor->Count(), 0);
        EXPECT_EQ(Estado(h, 0), QStringLiteral("Desactivado"));
        // CambiaActivo updates the caption but not the enabled state, so the configure button
        // keeps its 1 until a row is chosen again.
        EXPECT_EQ(Botones(h), QStringLiteral("111 ") + kActivar);
        // Still enabled, but the plug-in is gone.
        h->cmdPlugConfigurar->click();
        // Configuring a plug-in that is no longer loaded gives the same message as one without
        // configuration.
        EXPECT_EQ(Pedidas(), QStringList{QStringLiteral("Opciones|") + kNoNecesita});
        d.reject();
    }
    // Cancel undoes nothing.
    EXPECT_EQ(Activa(1), QStringLiteral("0"));
    // The dialog was rejected, yet the value on disk is the one from the last click.
    EXPECT_EQ(EnDisco(QStringLiteral("1.Active")), QStringLiteral("0"));
    EXPECT_EQ(gestor->Count(), 0);
}

// A class listed twice is one plug-in loaded once: a change of either entry
// is the state of both, in the file, the list and the rows.
TEST_F(HojaPluginsPrueba, UnaClaseListadaDosVecesCambiaEnAmbas)
{
    // The two class names differ only in case and must still count as the same class.
    Instala(Lista({{"Calculadora", "Calc.Plugin", false}, {"Calculadora 2", "calc.plugin", false}}));
    FrmOpciones2 d;
    HojaPlugins* h = Abre(d);
    Elige(h, 0);
    h->cmdPlugDesactivar->click();
    for (const QString& clave : {QStringLiteral("1.Active"), QStringLiteral("2.Active")})
        EXPECT_EQ(EnDisco(clave), QStringLiteral("-1")) << clave.toStdString();
    // Only the first row was clicked; the second entry changes with it in the list and in its row.
    EXPECT_TRUE(ListaPlugins()[1].Active);
    EXPECT_EQ(Estado(h, 1), QStringLiteral("Activo"));
    // Deactivating from the other entry checks that the link works in both directions.
    Elige(h, 1);
    EXPECT_EQ(Botones(h), QStringLiteral("111 ") + kDesactivar);
    h->cmdPlugDesactivar->click();
    for (const QString& clave : {QStringLiteral("1.Active"), QStringLiteral("2.Active")})
        EXPECT_EQ(EnDisco(clave), QStringLiteral("0")) << clave.toStdString();
    EXPECT_FALSE(ListaPlugins()[0].Active);
    EXPECT_EQ(Estado(h, 0), QStringLiteral("Desactivado"));
    // One unload is enough, because the class was loaded once for both entries.
    EXPECT_EQ(gestor->Count(), 0);
    d.reject();
}

// Each state change is in the file the moment it is made: another program
// that starts then, or a crash, finds it there; an uninstalled plug-in leaves
// the list in the file too.
TEST_F(HojaPluginsPrueba, CadaCambioEstaEnElArchivoAlMomento)
{
    Instala(Lista({{"Calculadora", "Calc.Plugin", false}, {"Mudo", "Mudo.Plugin", true}}));
    FrmOpciones2 d;
    HojaPlugins* h = Abre(d);
    // The uninstall question carries an extended text and gets Yes; the report of the outcome has
    // none and gets OK.
    avisos.responder = [](const Peticion& p) {
        return QVariant(p.extendido.isEmpty() ? RespuestaMsg::Aceptar : RespuestaMsg::Si);
    };
    // Each step builds on the state the one before it left. A pointer to member names the button,
    // so one loop can click different ones. An empty expected value means that the key is gone.
    const struct {
        const char* accion;
        int fila;
        QPushButton* HojaPlugins::*boton;
        std::vector<std::pair<const char*, const char*>> enDisco;
    } pasos[] = {
        {"activar", 0, &HojaPlugins::cmdPlugDesactivar, {{"1.Active", "-1"}, {"2.Active", "-1"}}},
        {"desactivar", 0, &HojaPlugins::cmdPlugDesactivar, {{"1.Active", "0"}, {"NumPlugins", "2"}}},
        {"desinstalar", 1, &HojaPlugins::cmdPlugDesinstalar,
         {{"NumPlugins", "1"}, {"1.Class", "Calc.Plugin"}, {"2.Class", ""}, {"2.Active", ""}}},
        {"desinstalar el último", 0, &HojaPlugins::cmdPlugDesinstalar,
         {{"NumPlugins", "0"}, {"1.Class", ""}, {"1.Active", ""}}},
    };
    // The third step removes row 1, after which entry 1 is still Calc.Plugin and nothing of entry
    // 2 is left. The fourth then empties the list, and NumPlugins stays in the file as 0.
    for (const auto& paso : pasos) {
        SCOPED_TRACE(paso.accion);
        Elige(h, paso.fila);
        (h->*paso.boton)->click();
        for (const auto& [clave, valor] : paso.enDisco)
            EXPECT_EQ(EnDisco(QString::fromUtf8(clave)), QString::fromUtf8(valor)) << clave;
    }
    d.reject();
}

// Configurar Velmora changes the list while the tutor runs: the tutor's
// dialog, opened again, shows the file's list, reading it without loading or
// running anything, and names what takes effect at the tutor's next start.
TEST_F(HojaPluginsPrueba, LaListaQueOtroProgramaCambioSeVeAlAbrirDeNuevo)
{
    Instala(Lista({{"Calculadora", "Calc.Plugin", true}, {"Mudo", "Mudo.Plugin", false}, {"Auto", "Auto.Plugin", true}}));
    // Loads the active entries as the running tutor would: Calculadora and Auto, but not Mudo,
    // hence a count of 2.
    CargaPlugins();
    ASSERT_EQ(gestor->Count(), 2);
    const auto filas = [this](HojaPlugins* h) {
        QStringList l;
        for (int i = 0; i < h->odgPlugs->topLevelItemCount(); ++i)
            l << h->odgPlugs->topLevelItem(i)->text(1) + u'|' + Estado(h, i);
        return l;
    };
    // Returns an empty text for a hidden notice. isVisibleTo is used because this dialog is never
    // shown, so isVisible would be false in any case.
    const auto aviso = [](HojaPlugins* h) {
        const auto* l = h->findChild<QLabel*>(QStringLiteral("lblAvisoReinicioPlugins"));
        return l && l->isVisibleTo(h) ? l->text() : QString();
    };
    {
        FrmOpciones2 d;
        HojaPlugins* h = Abre(d);
        EXPECT_EQ(filas(h), (QStringList{"Calculadora|Activo", "Mudo|Desactivado", "Auto|Activo"}));
        // What is loaded matches what the file says, so there is nothing to announce yet.
        EXPECT_EQ(aviso(h), QString());
        d.reject();
    }

    // Its plug-ins page deactivates one, activates another and uninstalls
    // the third.
    const int configurar = EnProcesoHijo([] {
        // The child process opens the settings and creates a manager of its own, so its changes
        // can reach this process only through the file.
        AbreArchivoOpciones();
        LeeOpciones();
        FijaTituloAplicacion(QStringLiteral("Configurar Velmora"));
        cPluginManager::Entorno e;
        e.Carpeta = [] { return QStringLiteral(CARPETA_PLUGINS_PRUEBA); };
        cPluginManager suyo(e);
        FijaGestorPluginsPrograma(&suyo);
        CargaPlugins(false);
        FrmOpciones2 d(ProgramaOpciones::Configurar);
        d.MuestraHoja(7);
        auto* h = dynamic_cast<HojaPlugins*>(d.Hoja(7));
        // The exit code tells where it failed: 1 for a missing page or a wrong number of rows, 2
        // for a settings file that did not close or a list of the wrong length. _exit leaves
        // without running the parent's exit handlers or the test framework's ending.
        if (!h || h->odgPlugs->topLevelItemCount() != 3)
            ::_exit(1);
        // Row 0 is deactivated, row 1 activated and row 2 uninstalled. The uninstall comes last,
        // since it rebuilds the list and clears the selection.
        for (const auto& [fila, boton] : {std::pair{0, h->cmdPlugDesactivar}, std::pair{1, h->cmdPlugDesactivar},
                                          std::pair{2, h->cmdPlugDesinstalar}}) {
            h->odgPlugs->setCurrentItem(h->odgPlugs->topLevelItem(fila));
            boton->click();
        }
        ::_exit(IniFilePlus::CloseIniFile() == 0 && h->odgPlugs->topLevelItemCount() == 2 ? 0 : 2);
    });
    // A child killed by a signal fails too, because WIFEXITED is checked before the exit code; the
    // raw status is printed to tell the two apart.
    ASSERT_TRUE(WIFEXITED(configurar) && WEXITSTATUS(configurar) == 0) << configurar;
    ASSERT_EQ(EnDisco(QStringLiteral("NumPlugins")), QStringLiteral("2"));

    // Copied before the dialog opens, to show further down that reading the changed list called no
    // plug-in.
    const QStringList eventos = Eventos();
    FrmOpciones2 d;
    HojaPlugins* h = Abre(d);
    EXPECT_EQ(filas(h), (QStringList{"Calculadora|Desactivado", "Mudo|Activo"}));
    // Both named plug-ins differ from what is running: Calculadora is loaded but now inactive,
    // Mudo is active but not loaded.
    EXPECT_EQ(aviso(h), QStringLiteral("Para que los cambios de los plugins «Calculadora» y «Mudo» surtan efecto "
                                       "deberá reiniciar Velmora Tutor."));
    EXPECT_EQ(Eventos(), eventos);
    // What this process has loaded is untouched by the other program's changes.
    EXPECT_EQ(gestor->Count(), 2);
    // The buttons act on the entries as the file numbers them now.
    Elige(h, 0);
    EXPECT_EQ(Botones(h), QStringLiteral("011 ") + kActivar);
    h->cmdPlugDesactivar->click();
    // Calculadora was still loaded, so activating it again brings entry and running state
    // together, and the notice drops to Mudo alone in the singular.
    EXPECT_EQ(Estado(h, 0), QStringLiteral("Activo"));
    EXPECT_EQ(aviso(h), QStringLiteral("Para que el cambio del plugin «Mudo» surta efecto deberá reiniciar Velmora "
                                       "Tutor."));
    EXPECT_EQ(EnDisco(QStringLiteral("1.Active")), QStringLiteral("-1"));
    // Entry 2 and the count must survive: writing entry 1 may not bring back the older list with
    // three entries.
    EXPECT_EQ(EnDisco(QStringLiteral("2.Class")), QStringLiteral("Mudo.Plugin"));
    EXPECT_EQ(EnDisco(QStringLiteral("2.Active")), QStringLiteral("-1"));
    EXPECT_EQ(EnDisco(QStringLiteral("NumPlugins")), QStringLiteral("2"));
    EXPECT_TRUE(avisos.pedidas.empty()) << Pedidas().join(u'\n').toStdString();
    d.reject();
}

TEST_F(HojaPluginsPrueba, SinConfigureNoNecesitaConfiguracion)
{
    // Mudo has no Configure; Auto raises in it.
    Instala(Lista({{"Mudo", "Mudo.Plugin", true}, {"Auto", "Auto.Plugin", true}}));
    // Instala loads nothing, so both are loaded by hand; otherwise the test would measure a
    // missing plug-in and not a missing Configure.
    ASSERT_EQ(gestor->LoadPlugin(QStringLiteral("Mudo.Plugin")), 0);
    ASSERT_EQ(gestor->LoadPlugin(QStringLiteral("Auto.Plugin")), 0);
    FrmOpciones2 d;
    HojaPlugins* h = Abre(d);
    for (int fila : {0, 1}) {
        Elige(h, fila);
        h->cmdPlugConfigurar->click();
    }
    // A missing Configure and one that raises give the same message, once per click.
    EXPECT_EQ(Pedidas(), QStringList(2, QStringLiteral("Opciones|") + kNoNecesita));
    // Shows that the second message came from a call that was really made and failed, not from
    // skipping it.
    EXPECT_EQ(Eventos().count(QStringLiteral("Configure Auto.Plugin")), 1);
}

// Velmora Tutor loads the active plug-ins at its start; the configuration
// program loads none, so it loads one when asked for its configuration.
TEST_F(HojaPluginsPrueba, EnConfigurarSeCargaAlConfigurarlo)
{
    // Both entries are active in the settings, yet neither is loaded at this point.
    Instala(Lista({{"Calculadora", "Calc.Plugin", true}, {"Viejo", "Viejo.Plugin", true}}));
    FijaTituloAplicacion(QStringLiteral("Configurar Velmora"));
    FrmOpciones2 d(ProgramaOpciones::Configurar);
    HojaPlugins* h = Abre(d);
    // The program names the dialog once it is made.
    d.setWindowTitle(QStringLiteral("Configurar Velmora"));
    Elige(h, 0);
    h->cmdPlugConfigurar->click();
    EXPECT_TRUE(avisos.pedidas.empty()) << Pedidas().join(u'\n').toStdString();
    // The first click loads the plug-in and then configures it, in that order and without a
    // prompt.
    EXPECT_EQ(Eventos(), (QStringList{"Init Calc.Plugin", "Configure Calc.Plugin"}));
    Elige(h, 1);
    h->cmdPlugConfigurar->click();
    // The load fails here, so the activation message appears even though the user asked to
    // configure. Its title is the caption set after the page was made, which works because the
    // page passes the title as a function.
    EXPECT_EQ(Pedidas(),
              QStringList{QStringLiteral("Configurar Velmora|Ocurrió un error al activar el plugin. El "
                                         "plugin requiere una versión más reciente de Configurar Velmora.")});
    // Deactivating one that was never loaded only writes its setting.
    h->cmdPlugDesactivar->click();
    // Deactivation succeeds although the load just failed, so a plug-in that cannot run can still
    // be switched off.
    EXPECT_EQ(Activa(2), QStringLiteral("0"));
    EXPECT_EQ(Estado(h, 1), QStringLiteral("Desactivado"));
}

TEST_F(HojaPluginsPrueba, DesinstalarPreguntaAntesConNoPorDefecto)
{
    Instala(Lista({{"Calculadora", "Calc.Plugin", false}}));
    // Replaces the fixture's Yes, so the uninstall must stop at the question.
    avisos.responder = [](const Peticion&) { return QVariant(RespuestaMsg::No); };
    FrmOpciones2 d;
    HojaPlugins* h = Abre(d);
    Elige(h, 0);
    h->cmdPlugDesinstalar->click();
    // The size is asserted because a reference to the first request is taken next.
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    const Peticion& p = avisos.pedidas[0];
    EXPECT_EQ(p.titulo, kTituloDesinstalar);
    EXPECT_EQ(p.mensaje, QStringLiteral("¿Desea desinstalar el plugin «Calculadora»?"));
    EXPECT_EQ(p.extendido, QStringLiteral("Esta acción no puede deshacerse."));
    // Boton2 makes the second button the default, which in a Yes/No prompt is No, so pressing
    // Enter does not uninstall.
    EXPECT_EQ(p.estilo, EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2);
    EXPECT_TRUE(p.extra.value(QString::fromLatin1(kPeticionMsgBoxPlus)).toBool());
    // The entry, its row and its file are all still there after the refusal.
    EXPECT_EQ(ListaPlugins().size(), 1u);
    EXPECT_EQ(h->odgPlugs->topLevelItemCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(CarpetaPlugins() + QStringLiteral("/p1.so")));
}

TEST_F(HojaPluginsPrueba, DesinstalarElUltimoVaciaLaListaAntesDelAviso)
{
    Instala(Lista({{"Calculadora", "Calc.Plugin", true}, {"Mudo", "Mudo.Plugin", false}}));
    // Loading it first makes the uninstall unload a running plug-in, which the UnInit event below
    // confirms.
    ASSERT_EQ(gestor->LoadPlugin(QStringLiteral("Calc.Plugin")), 0);
    FrmOpciones2 d;
    HojaPlugins* h = Abre(d);
    // Takes a picture of the page at the moment of each prompt, since the order of rebuilding and
    // reporting cannot be seen afterwards. With two uninstalls the places are 0 question, 1
    // outcome, 2 question, 3 outcome.
    QStringList alAvisar;
    avisos.responder = [&](const Peticion& p) {
        alAvisar << QStringLiteral("%1 %2").arg(h->odgPlugs->topLevelItemCount()).arg(Botones(h));
        return QVariant(p.extendido.isEmpty() ? RespuestaMsg::Aceptar : RespuestaMsg::Si);
    };
    Elige(h, 0);
    h->cmdPlugDesinstalar->click();
    EXPECT_EQ(Eventos().count(QStringLiteral("UnInit Calc.Plugin")), 1);
    // Row 0 is Mudo now: the list was rebuilt and its entry moved up.
    Elige(h, 0);
    h->cmdPlugDesinstalar->click();
    // All files went: the outcome alone, no error list, no restart.
    EXPECT_EQ(Pedidas(),
              (QStringList{kTituloDesinstalar + u'|' + QStringLiteral("¿Desea desinstalar el plugin «Calculadora»?"),
                           kTituloDesinstalar + u'|' + QStringLiteral("El plugin se desinstaló correctamente."),
                           kTituloDesinstalar + u'|' + QStringLiteral("¿Desea desinstalar el plugin «Mudo»?"),
                           kTituloDesinstalar + u'|' + QStringLiteral("El plugin se desinstaló correctamente.")}));
    // By the time the last outcome is announced the list is empty and the buttons are disabled.
    EXPECT_EQ(alAvisar[3], QStringLiteral("0 000 ") + kActivar);
    // After the first uninstall one row remains, but it is not selected, so the buttons are
    // disabled here as well.
    EXPECT_EQ(alAvisar[1], QStringLiteral("1 000 ") + kActivar);
    EXPECT_TRUE(ListaPlugins().empty());
    EXPECT_EQ(Clave(QStringLiteral("PLUGINS"), QStringLiteral("NumPlugins")), QStringLiteral("0"));
    EXPECT_FALSE(QFileInfo::exists(CarpetaPlugins() + QStringLiteral("/p1.so")));
    EXPECT_FALSE(ReinicioSolicitado());
}

// A file that cannot go now is queued for the next start: the error list is
// offered first, then (in Velmora Tutor only) the restart.
TEST_F(HojaPluginsPrueba, UnArchivoEnColaPreguntaLaListaYLuegoElReinicio)
{
    // Both programs go through the same uninstall and differ only in what follows the error list.
    for (ProgramaOpciones programa : {ProgramaOpciones::Tutor, ProgramaOpciones::Configurar}) {
        SCOPED_TRACE(int(programa));
        Instala(Lista({{"Calculadora", "Calc.Plugin", false}}));
        avisos.pedidas.clear();
        QWidget principal;
        // Stands in for the main window, so that the close sent by Reinicia can be observed.
        FijaVentanaPrincipal(&principal);
        principal.show();
        FrmOpciones2 d(programa);
        d.show();
        HojaPlugins* h = Abre(d);
        Elige(h, 0);
        {
            // A file cannot be deleted from a folder without write permission. The block ends
            // right after the click, which limits the read-only state to the uninstall.
            SoloLecturaPrueba fijo(CarpetaPlugins());
            // Some accounts, such as root, can write in spite of the permissions; the test is then
            // skipped, because the deletion would succeed.
            if (!fijo.Activo())
                GTEST_SKIP() << "the folder cannot be made read-only here";
            h->cmdPlugDesinstalar->click();
        }
        // The third prompt has no message text: it is the error list itself, which is checked by
        // its type further down.
        QStringList esperadas{
            kTituloDesinstalar + u'|' + QStringLiteral("¿Desea desinstalar el plugin «Calculadora»?"),
            kTituloDesinstalar + u'|'
                + QStringLiteral("Se produjeron errores durante la desinstalación. ¿Desea mostrarlos?"),
            kTituloDesinstalar + u'|',
        };
        if (programa == ProgramaOpciones::Tutor)
            esperadas << kTituloDesinstalar + u'|'
                             + QStringLiteral("Debe reiniciar Velmora Tutor para completar la desinstalación. "
                                              "¿Desea hacerlo ahora?");
        EXPECT_EQ(Pedidas(), esperadas);
        ASSERT_GE(avisos.pedidas.size(), 3u);
        EXPECT_EQ(avisos.pedidas[2].tipo, TipoPeticion::MuestraLista);
        // The queued path is relative to the data folder and uses a forward slash.
        EXPECT_EQ(Clave(QStringLiteral("BOOT"), QStringLiteral("Del")), QStringLiteral("Plugins/p1.so"));
        EXPECT_FALSE(DebeReiniciar());
        // The entry leaves the list even though its file is still on disk.
        EXPECT_TRUE(ListaPlugins().empty());
        // Yes: the dialog closes and the program will start again for the user.
        EXPECT_EQ(ReinicioSolicitado(), programa == ProgramaOpciones::Tutor);
        // In the tutor the Yes to the restart closes the dialog within the click; in the
        // configuration program it stays open.
        EXPECT_EQ(d.isVisible(), programa != ProgramaOpciones::Tutor);
        // The main window closes once the page's handler has returned.
        EXPECT_TRUE(principal.isVisible());
        // Delivers the queued close, which is why the window was still visible just before and is
        // gone just after.
        QCoreApplication::processEvents();
        EXPECT_EQ(principal.isVisible(), programa != ProgramaOpciones::Tutor);
        // The window is local to this round, so the program's pointer to it must be cleared before
        // it is destroyed.
        FijaVentanaPrincipal(nullptr);
        AnulaReinicio();
        IniFilePlus::CloseIniFile();
        // The queued file was never deleted; it is removed so that the next round starts without
        // leftovers.
        QFile::remove(CarpetaPlugins() + QStringLiteral("/p1.so"));
    }
}

// The same blocked deletion as in the test before, but with the restart refused: the uninstall
// stands and nothing closes.
TEST_F(HojaPluginsPrueba, NoAlReinicioNoCierraNada)
{
    Instala(Lista({{"Calculadora", "Calc.Plugin", false}}));
    FrmOpciones2 d;
    d.show();
    HojaPlugins* h = Abre(d);
    Elige(h, 0);
    // The replies are given in the order in which the prompts appear, so a prompt more or less
    // would shift the answers; the count of 3 below guards against that.
    avisos.Responde(RespuestaMsg::Si); // uninstall
    avisos.Responde(RespuestaMsg::No); // the error list
    avisos.Responde(RespuestaMsg::No); // the restart
    {
        SoloLecturaPrueba fijo(CarpetaPlugins());
        if (!fijo.Activo())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        h->cmdPlugDesinstalar->click();
    }
    EXPECT_EQ(avisos.pedidas.size(), 3u);
    EXPECT_FALSE(ReinicioSolicitado());
    EXPECT_TRUE(d.isVisible());
    // Refusing the restart does not cancel the deletion, which stays queued in the settings.
    EXPECT_EQ(Clave(QStringLiteral("BOOT"), QStringLiteral("Del")), QStringLiteral("Plugins/p1.so"));
}

} // namespace
