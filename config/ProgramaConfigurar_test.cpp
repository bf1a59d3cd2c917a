/*
 * Checks the stand-alone options program by starting it in-process on a scratch installation,
 * acting on its dialog and comparing what ends up in the settings file, in the recorded message
 * requests and in restored databases. The fixture's Inicia makes a program and counts its end;
 * SetUp and TearDown keep global hooks from leaking into the next test. ContextoDatos and the
 * settings behind IniFilePlus are shared by the whole process, so tests that start more than once
 * must reset the program between starts. A derived fixture adds old databases for the backup
 * tests, and two plain tests check lookup functions without any program.
 */
#include "config/AsistentePrueba.h"
#include "config/ProgramaConfigurar.h"
#include "data/ControlVersiones.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "exchange/Plugins.h"
#include "exchange/cPluginManager.h"
#include "options/HojaOpciones.h"
#include "options/HojaPlugins.h"
#include "options/frmOpciones2.h"
#include "package/ControladoresPaquete.h"
#include "package/EntornoPrograma.h"
#include "package/InfPaquete.h"
#include "package/PaquetePrueba.h"
#include "package/cPackage.h"
#include "runtime/CIniFilePlus.h"
#include "runtime/Claves.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "runtime/cFichero.h"
#include "runtime/cLocalize.h"
#include "shell/Globales.h"
#include "testsupport/ArchivoNoEscribible.h"
#include "tests/calificacion/Calificacion.h"
#include "testsupport/ProcesoHijo.h"
#include "ui/frmStatus.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLockFile>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <csignal>
#include <sys/wait.h>

namespace {

using namespace Qt::StringLiterals;

const QString kOrigenDatos =
    u"La configuración de origen de datos ODBC debe ser realizada desde el diálogo Opciones de Velmora Tutor."_s;

// The program started on a scratch installation, as main() starts it.
class ProgramaConfigurar : public AsistentePrueba {
protected:
    // Keeps copies of two process-wide objects, the dialog's hooks and the package controllers,
    // before any program starts. The base set-up runs first, so the copies hold whatever it left
    // there.
    void SetUp() override
    {
        AsistentePrueba::SetUp();
        entornoOpciones_ = EntornoDialogoOpciones();
        controladores_ = Controladores();
    }
    void TearDown() override
    {
        // The program goes first, while the hooks and controllers it was started with are still in
        // place. The backup database and the progress window are closed next, then the saved
        // globals return, and the base class is taken down last, mirroring SetUp.
        programa.reset();
        Configurar::CierraBaseCopias();
        if (FrmStatus::Cargado())
            FrmStatus::Unload();
        EntornoDialogoOpciones() = entornoOpciones_;
        Controladores() = controladores_;
        FijaEntornoDelPrograma({});
        AsistentePrueba::TearDown();
    }

    void Inicia(const QStringList& argumentos = {})
    {
        // Assigning over a live program builds the new one before the old one is destroyed, so a
        // test that starts several times calls programa.reset() first. AlTerminar is set before
        // Inicia, so an end during the start would be counted too.
        programa = std::make_unique<Configurar::Programa>();
        programa->AlTerminar = [this] { ++terminado; };
        programa->Inicia(argumentos);
    }

    // The settings file as it stands on disk.
    QString EnDisco(const QString& seccion, const QString& clave)
    {
        // Reads through an object of its own instead of the shared IniFilePlus, so a value still
        // waiting in memory does not pass for a saved one. When the file cannot be opened the
        // marker text comes back, which equals no value a test expects.
        CIniFilePlus f;
        if (f.OpenINI(RutaOpcionesFijada()) != 0)
            return u"(no se lee)"_s;
        const QString v = f.GetINIData(seccion, clave);
        f.CancelINI();
        return v;
    }

    std::unique_ptr<Configurar::Programa> programa;
    // Number of times the program has announced its end. Inicia does not clear it, so a test with
    // several starts sets it to 0 itself.
    int terminado = 0;

private:
    // Copies taken in SetUp and put back in TearDown; nothing else writes them.
    EntornoOpciones entornoOpciones_;
    ControladoresPaquete controladores_;
};

TEST_F(ProgramaConfigurar, ArrancaEnGeneralSinBaseNiVentanaPrincipalVisible)
{
    Inicia();
    FrmOpciones2* d = programa->Dialogo();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), u"Configurar Velmora"_s);
    EXPECT_EQ(d->Programa(), ProgramaOpciones::Configurar);
    EXPECT_EQ(d->HojaActual(), 8);
    EXPECT_EQ(d->tvHojas->currentItem()->text(0), u"General"_s);
    // The iterator walks nested items as well as top-level ones, so 11 is the size of the whole
    // tree. Page 2 has no node in this program, which the null pointer below confirms.
    int nodos = 0;
    for (QTreeWidgetItemIterator it(d->tvHojas); *it; ++it)
        ++nodos;
    EXPECT_EQ(nodos, 11);
    EXPECT_EQ(d->Nodo(2), nullptr);
    EXPECT_TRUE(d->cmdAcercaDe->isVisibleTo(d));
    // The progress window is gone once the dialog is ready; no database is
    // opened, and the main form stands hidden with its plug-ins menu.
    EXPECT_FALSE(FrmStatus::Cargado());
    EXPECT_EQ(ContextoDatos().bd, nullptr);
    QMainWindow* f = programa->FormularioPrincipal();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"frmMain"_s);
    EXPECT_FALSE(f->isVisible());
    // Menu and action are looked up by object name, not by their visible text. The entry with
    // index 0 must exist even though no plug-in is loaded.
    QMenu* plugins = f->menuBar()->findChild<QMenu*>(u"mnuPlugins"_s);
    ASSERT_NE(plugins, nullptr);
    EXPECT_NE(plugins->findChild<QAction*>(u"cmdPlugin(0)"_s), nullptr);
    // The settings are the main program's, read into the option values.
    EXPECT_TRUE(RutaOpcionesFijada().startsWith(datos));
    EXPECT_TRUE(QFileInfo::exists(RutaOpcionesFijada()));
    EXPECT_FALSE(Opciones().BDFile.isEmpty());
    // A database the upgrade cannot take fails the restore; the process
    // goes on.
    ASSERT_TRUE(ContextoDatos().terminaPrograma);
    EXPECT_THROW(ContextoDatos().terminaPrograma(), ErrorEjecucion);
    EXPECT_EQ(ContextoDatos().tituloPrograma, u"Configurar Velmora"_s);
}

// The plug-ins page works through a host of its own here: nothing loaded at
// start, no host commands, no objects and no database for plug-ins.
TEST_F(ProgramaConfigurar, ElAnfitrionDePluginsNoCargaNadaNiDaOrdenes)
{
    Inicia();
    cPluginManager* g = GestorPluginsPrograma();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Count(), 0);
    EXPECT_TRUE(g->GetHostID().isEmpty());
    EXPECT_FALSE(g->Execute(u"gethostid"_s).isValid());
    EXPECT_EQ(g->GetObject(u"frmmain"_s), nullptr);
    EXPECT_EQ(g->GetDatabase(), nullptr);
    // A class that is not installed gives the return code 1 and no exception.
    EXPECT_EQ(g->LoadPlugin(u"No.Existe"_s), 1);
}

// A plug-in loaded here to be configured that ends the program is left
// inactive at the next start of the program, in the file too, with a message.
TEST_F(ProgramaConfigurar, UnPluginQueTerminaElProgramaAlConfigurarloQuedaDesactivado)
{
    // Registers the plug-ins page for this test only. The destructor puts an empty registration
    // back at index 7, and being a destructor it also runs when an ASSERT leaves the test early.
    struct Registro {
        Registro() { RegistraHojaPlugins(); }
        ~Registro() { RegistraHojaOpciones(7, {}); }
    } registro;
    QDir().mkpath(datos + u"/Plugins"_s);
    // ABORTA_INIT is a string macro supplied by the build, the path of a ready-made plug-in
    // library. The copy must be called roto.so, because that is the name the DLL key gives below.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ABORTA_INIT), datos + u"/Plugins/roto.so"_s));
    QFile plantilla(prog + u"/Plantillas/Velmora.ini"_s);
    ASSERT_TRUE(plantilla.open(QIODevice::ReadOnly));
    QByteArray ini = plantilla.readAll();
    // Guards the replacement that follows: if the template no longer held this exact text, replace
    // would change nothing and the page would list no plug-in.
    ASSERT_TRUE(ini.contains("NumPlugins=0"));
    ini.replace("NumPlugins=0", "NumPlugins=1\r\n1.Name=Roto\r\n1.Version=1.0\r\n1.Active=-1\r\n1.DLL=roto.so\r\n"
                                "1.Class=Aborta.Plugin\r\n1.INISection=Roto");
    ASSERT_TRUE(tmp.Escribe(u"datos/Velmora.ini"_s, ini));
    // Runs in the child process, where a failed assertion would not reach this one. If the page is
    // missing or does not list exactly one plug-in it just returns; the abort then never happens
    // and the signal check below fails.
    const auto configura = [this] {
        Inicia();
        FrmOpciones2* d = programa->Dialogo();
        d->MuestraHoja(7);
        auto* h = dynamic_cast<HojaPlugins*>(d->Hoja(7));
        if (!h || h->odgPlugs->topLevelItemCount() != 1)
            return;
        h->odgPlugs->setCurrentItem(h->odgPlugs->topLevelItem(0));
        h->cmdPlugConfigurar->click();
    };
    // The result is a raw wait status, hence the W macros. The child dies in the middle of
    // loading, so its marker file Plugins.cargando stays on disk, and that is what the next start
    // has to work from.
    const int estado = EnProcesoHijo(configura);
    ASSERT_TRUE(WIFSIGNALED(estado)) << estado;
    EXPECT_EQ(WTERMSIG(estado), SIGABRT);
    EXPECT_TRUE(QFileInfo::exists(datos + u"/Plugins.cargando"_s));

    const QString aviso = u"El plugin Roto detuvo el programa la última vez que se cargó, por lo que ha quedado "
                          u"desactivado. Puede volver a activarlo en la página Plug-ins de las opciones."_s;
    // Counts only requests with both this text and this program's title, so other messages do not
    // disturb the result.
    auto avisados = [this, &aviso] {
        int n = 0;
        for (const Peticion& p : avisos.pedidas)
            if (p.mensaje == aviso && p.titulo == u"Configurar Velmora"_s)
                ++n;
        return n;
    };
    // The first start finds the marker, writes 0 over the -1 in 1.Active, gives the message and
    // removes the marker. The second finds no marker, so it must stay silent while the plug-in
    // remains inactive.
    for (int inicio = 1; inicio <= 2; ++inicio) {
        SCOPED_TRACE(inicio);
        avisos.pedidas.clear();
        Inicia();
        EXPECT_EQ(avisados(), inicio == 1 ? 1 : 0);
        EXPECT_EQ(EnDisco(u"PLUGINS"_s, u"1.Active"_s), u"0"_s);
        EXPECT_FALSE(QFileInfo::exists(datos + u"/Plugins.cargando"_s));
        FrmOpciones2* d = programa->Dialogo();
        d->MuestraHoja(7);
        auto* h = dynamic_cast<HojaPlugins*>(d->Hoja(7));
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(h->odgPlugs->topLevelItemCount(), 1);
        EXPECT_EQ(h->odgPlugs->topLevelItem(0)->text(2), u"Desactivado"_s);
        // Ends this start completely, program first and shared settings file after it, before the
        // loop starts the program again.
        programa.reset();
        IniFilePlus::CloseIniFile();
    }
}

// Whatever closes the dialog, what was written into the settings while it
// was open reaches the file, and the end runs once.
TEST_F(ProgramaConfigurar, LasOpcionesSeEscribenPorCualquierSalida)
{
    // Every way out has the same signature so that one loop can run them all. Four act on the
    // dialog; the last leaves the dialog alone and calls Fin directly, as happens when the session
    // ends.
    const std::vector<std::pair<const char*, std::function<void(FrmOpciones2&, Configurar::Programa&)>>> salidas = {
        {"Aceptar", [](FrmOpciones2& d, Configurar::Programa&) { d.cmdAceptar->click(); }},
        {"Cancelar", [](FrmOpciones2& d, Configurar::Programa&) { d.cmdCancelar->click(); }},
        {"Esc",
         [](FrmOpciones2& d, Configurar::Programa&) {
             // sendEvent delivers the key before it returns and does not take ownership, so the
             // event can live on the stack and the dialog has already reacted when the checks run.
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d, &esc);
         }},
        {"cierre", [](FrmOpciones2& d, Configurar::Programa&) { d.close(); }},
        {"fin de la sesión", [](FrmOpciones2&, Configurar::Programa& p) { p.Fin(); }},
    };
    int vuelta = 0;
    for (const auto& [nombre, sal] : salidas) {
        SCOPED_TRACE(nombre);
        terminado = 0;
        Inicia();
        // Each round writes a different value, ending in 01 on the first and 05 on the fifth. What
        // an earlier round left in the file therefore cannot satisfy the check of a later one.
        const QString fecha = u"2026-12-0%1"_s.arg(++vuelta);
        IniFilePlus::WriteIniValue(u"GENERAL"_s, u"UltimoBackup"_s, fecha);
        FrmOpciones2* d = programa->Dialogo();
        d->show();
        sal(*d, *programa);
        EXPECT_TRUE(programa->Terminado());
        EXPECT_EQ(terminado, 1);
        // A second Fin must not announce the end again, so the counter stays at 1. The file is
        // read while the program object still exists, which shows that the end saved it and not
        // the destructor.
        programa->Fin();
        EXPECT_EQ(terminado, 1);
        EXPECT_EQ(EnDisco(u"GENERAL"_s, u"UltimoBackup"_s), fecha);
        programa.reset();
    }
}

// A settings file that cannot be written at the end is said so, with the
// reason, not passed over.
TEST_F(ProgramaConfigurar, UnArchivoDeOpcionesQueNoSePuedeEscribirAlFinalSeDice)
{
    // Two buttons by three ways of blocking the file make six rounds, and the counter gives each
    // its own value to save.
    int vuelta = 0;
    for (const bool aceptar : {false, true})
        for (const NoEscribible modo :
             {NoEscribible::CarpetaEnSuLugar, NoEscribible::CarpetaSoloLectura, NoEscribible::TamañoLimitado}) {
            SCOPED_TRACE(NombreNoEscribible(modo));
            SCOPED_TRACE(aceptar ? "Aceptar" : "Cancelar");
            Inicia();
            const QString ruta = RutaOpcionesFijada();
            // Drops requests made during the start, so the size checked later counts only what
            // closing the dialog produced.
            avisos.pedidas.clear();
            FrmOpciones2* d = programa->Dialogo();
            // What a page's button writes at once, kept whatever closes the dialog.
            IniFilePlus::WriteIniValue(u"GENERAL"_s, u"UltimoBackup"_s, u"2026-12-%1"_s.arg(++vuelta));
            d->show();
            {
                // The file is blocked only now, after the start and the write, so the failure
                // falls on the save at the end. The inner block destroys this object before the
                // program is reset and the shared file closed.
                ArchivoNoEscribible no(ruta, modo);
                // A blocking mode that could not be set up here skips its round, with the same
                // clean-up as a finished one so that the next start is not affected.
                if (!no.Hecho()) {
                    programa.reset();
                    IniFilePlus::CloseIniFile();
                    continue;
                }
                (aceptar ? d->cmdAceptar : d->cmdCancelar)->click();
                EXPECT_TRUE(programa->Terminado());
                // Said once, with the file and the reason.
                ASSERT_EQ(avisos.pedidas.size(), 1u);
                // Looks for the sentence inside the message, so other text around it is allowed,
                // but the path and the reason have to be exact.
                EXPECT_TRUE(avisos.pedidas[0].mensaje.contains(
                    u"No se pudieron guardar las opciones en «%1»: %2"_s.arg(ruta, no.Motivo())))
                    << avisos.pedidas[0].mensaje.toStdString();
            }
            programa.reset();
            IniFilePlus::CloseIniFile();
        }
}

// Another program stopped while it holds the settings' lock: OK saves,
// fails after the wait and says so once; the program's end saves again and
// does not wait for the same holder a second time. Nothing is lost: the
// values are saved once the holder is gone.
TEST_F(ProgramaConfigurar, UnProgramaDetenidoConElCerrojoSeEsperaUnaVez)
{
    Inicia();
    const QString ruta = RutaOpcionesFijada();
    // The lock is taken in the other process. The QLockFile is never deleted there, because its
    // destructor would release the lock, and tryLock(0) gives up at once instead of waiting. A
    // failure leaves with _exit, which skips the exit handlers inherited from this process.
    ProcesoDetenido otro([&] {
        if (!(new QLockFile(ruta + u".lock"_s))->tryLock(0))
            ::_exit(1);
    });
    ASSERT_TRUE(otro.Detenido());
    avisos.pedidas.clear();
    IniFilePlus::WriteIniValue(u"GENERAL"_s, u"UltimoBackup"_s, u"2026-12-16"_s);
    FrmOpciones2* d = programa->Dialogo();
    d->show();
    // Times the click alone, which covers both the OK and the program's end. The limit of 30 s
    // lies between one wait of 20 s and two, which would take 40 s.
    QElapsedTimer reloj;
    reloj.start();
    d->cmdAceptar->click();
    EXPECT_TRUE(programa->Terminado());
    // One wait of 20 s, not one for OK and another for the end.
    EXPECT_LT(reloj.elapsed(), 30000);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.contains(
        u"No se pudieron guardar las opciones en «%1»: otro programa lo está guardando y no lo ha soltado"_s.arg(
            ruta)))
        << avisos.pedidas[0].mensaje.toStdString();
    EXPECT_NE(EnDisco(u"GENERAL"_s, u"UltimoBackup"_s), u"2026-12-16"_s);
    // The order matters: the program is destroyed while the lock is still held, then the holder is
    // killed, and only then is the shared file closed. The pending value thus outlives the program
    // object, and a result of 0 means it was saved.
    programa.reset();
    otro.Mata();
    EXPECT_EQ(IniFilePlus::CloseIniFile(), 0) << IniFilePlus::MotivoFallo().toStdString();
    EXPECT_EQ(EnDisco(u"GENERAL"_s, u"UltimoBackup"_s), u"2026-12-16"_s);
}

TEST_F(ProgramaConfigurar, ElOrigenDeDatosSeEligeEnElProgramaPrincipal)
{
    Inicia();
    const EntornoOpciones& e = EntornoDialogoOpciones();
    ASSERT_TRUE(e.EligeDSN);
    // Calls the hook directly, as the dialog would. The empty string says that no data source was
    // chosen.
    EXPECT_EQ(e.EligeDSN(programa->Dialogo()), QString());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticion::Mensaje);
    EXPECT_EQ(avisos.pedidas[0].mensaje, kOrigenDatos);
    // The mask keeps bits 4 to 6 of the style and ignores the rest: a style of 65 would pass here
    // as well as 64.
    EXPECT_EQ(avisos.pedidas[0].estilo & 0x70, 64);
    EXPECT_EQ(avisos.pedidas[0].titulo, TituloAplicacion());
}

// The option "lang" picks a locale of the main program's files: the
// dialog's texts follow it, its caption stays this program's.
TEST_F(ProgramaConfigurar, ElIdiomaEsElDeLosArchivosDelProgramaPrincipal)
{
    // Builds a locale file with one form and its captions, one per line. Within this test the name
    // hides the fixture's datos, which is the data folder.
    const QByteArray datos = cFichero::Compone(
        u"Català"_s, {{u"frmOpciones2"_s, u"cmdCancelar.Caption: &Cancel·la\r\ncmdAceptar.Caption: &D'acord\r\n"_s}});
    // The file name carries both things checked below: the AppID VelmoraTutor and the locale code
    // ca that the start option asks for.
    ASSERT_TRUE(tmp.Escribe(u"prog/Locals/VelmoraTutor.ca.fc"_s, datos));
    Inicia({u"/lang:ca"_s});
    ASSERT_NE(Localizador(), nullptr);
    EXPECT_EQ(Localizador()->AppID, u"VelmoraTutor"_s);
    EXPECT_EQ(Localizador()->GetCurrentLocal(), u"ca"_s);
    EXPECT_EQ(programa->Dialogo()->cmdCancelar->text(), u"&Cancel·la"_s);
    EXPECT_EQ(programa->Dialogo()->cmdAceptar->text(), u"&D'acord"_s);
    EXPECT_EQ(programa->Dialogo()->windowTitle(), u"Configurar Velmora"_s);
    // The localizer is global, so the default locale is selected again; otherwise later tests
    // could find the dialog in Catalan.
    Localizador()->SelectDefaultLocal();
}

TEST(ProgIDControlConfigurar, SoloLosTiposQueConoce)
{
    QWidget raiz;
    auto* arbol = new QTreeWidget(&raiz);
    auto* lista = new QTreeWidget(&raiz);
    // Trees and lists are the same Qt class here, and the missing root decoration is what makes
    // this one a ListView.
    lista->setRootIsDecorated(false);
    auto* estado = new QStatusBar(&raiz);
    auto* horizontal = new QScrollBar(Qt::Horizontal, &raiz);
    auto* vertical = new QScrollBar(Qt::Vertical, &raiz);
    auto* carpetas = new QWidget(&raiz);
    // A bare QWidget has no type to go by, so it carries a ProgID property. This value gives
    // "ignore", while the one on the next widget is not recognised and gives "(unknown)".
    carpetas->setProperty("ProgID", u"MPBFF.MBFF"_s);
    auto* fecha = new QWidget(&raiz);
    fecha->setProperty("ProgID", u"MSComCtl2.DTPicker"_s);
    auto* tabla = new QTableWidget(&raiz);
    auto* deslizador = new QSlider(&raiz);
    const std::pair<QObject*, const char*> casos[] = {
        {arbol, "MSComctlLib.TreeView"},
        {lista, "MSComctlLib.ListView"},
        {estado, "MSComctlLib.StatusBar"},
        {horizontal, "HScrollBar"},
        {vertical, "VScrollBar"},
        {carpetas, "ignore"},
        {fecha, "(unknown)"},
        {tabla, "(unknown)"},
        {deslizador, "(unknown)"},
        {&raiz, "(unknown)"},
    };
    // The slider must stay unknown although it shares its base class with the two scroll bars,
    // which are told apart by orientation.
    for (const auto& [control, tipo] : casos)
        EXPECT_EQ(Configurar::ProgIDControlConfigurar(control), QString::fromUtf8(tipo)) << tipo;
}

// The comparison is case-sensitive, so velmoralector is not the reader. An unrecognised id comes
// back in parentheses, and an empty one as a bare pair of them.
TEST(NombreAplicacionConfigurar, NombresFijosYElLector)
{
    const std::pair<const char*, const char*> casos[] = {
        {"VelmoraPrf", "Velmora Tutor"},
        {"VelmoraAula", "Velmora Aula"},
        {"VelmoraAlumnos", "Velmora Alumnos"},
        {"VelmoraLector", "Velmora Lector"},
        {"velmoralector", "(velmoralector)"},
        {"", "()"},
        {"Otra", "(Otra)"},
    };
    for (const auto& [id, nombre] : casos)
        EXPECT_EQ(Configurar::NombreAplicacion(QString::fromUtf8(id)), QString::fromUtf8(nombre)) << id;
    // The main program does not know the reader.
    EXPECT_EQ(NombreAplicacion(u"VelmoraLector"_s), u"(VelmoraLector)"_s);
}

TEST_F(ProgramaConfigurar, LasActualizacionesUsanSusPropiosNombres)
{
    Inicia();
    // The dialog gets its names through this hook, which the start must have pointed at this
    // program's own function: the main program's would return the reader's id in parentheses.
    ASSERT_TRUE(EntornoDialogoOpciones().NombreAplicacion);
    EXPECT_EQ(EntornoDialogoOpciones().NombreAplicacion(u"VelmoraLector"_s), u"Velmora Lector"_s);
}

// What a question and its answers hold, one text per row.
QStringList Preguntas(cDatabase& bd)
{
    // Questions come first and answers after them with an R in front. Both queries are sorted, so
    // two databases with equal contents give equal lists and can be compared directly.
    QStringList r;
    auto rs = bd.OpenRecordset(u"select Cod, Correcta, MultiResp, Vid from Preguntas order by Cod;"_s);
    for (; !rs->Eof(); rs->MoveNext())
        r << u"%1|%2|%3|%4"_s.arg(VarToStr(rs->Fields(0)->Value()), VarToStr(rs->Fields(1)->Value()),
                                  VarToStr(rs->Fields(2)->Value()), VarToStr(rs->Fields(3)->Value()));
    rs->CloseEx();
    auto re = bd.OpenRecordset(u"select Pregunta, Resp from Respuestas order by Pregunta;"_s);
    for (; !re->Eof(); re->MoveNext())
        r << u"R%1|%2"_s.arg(VarToStr(re->Fields(0)->Value()), VarToStr(re->Fields(1)->Value()));
    re->CloseEx();
    return r;
}

// Adds two helpers that work on a database through the global ContextoDatos. Each points bd at a
// local object for a while and puts the earlier pointer back before that object goes away.
class RestauracionConfigurar : public ProgramaConfigurar {
protected:
    // A database made from the template and brought to 2.5, with questions
    // whose answers the upgrade renumbers, as an older installation left it.
    void BaseAntigua(const QString& ruta)
    {
        EscribePlantillaSQLite(ruta);
        cDatabase otra;
        otra.DatasourceType(0);
        otra.OpenMDB(ruta);
        cDatabase* const antes = ContextoDatos().bd;
        ContextoDatos().bd = &otra;
        // The flag is raised only while the new file is upgraded. LeeVersionBD has to run on this
        // database before the upgrade, which starts from the version read.
        ContextoDatos().baseRecienCreada = true;
        LeeVersionBD();
        ActualizaBDHasta({2, 5, 0});
        ContextoDatos().baseRecienCreada = false;
        // Gives codes 71 to 77 the answers 1 to 7: for cod 3, the first arg makes the code 73 and
        // the second the answer 3. With the two rows of Respuestas that makes nine in all.
        for (int cod : {1, 2, 3, 4, 5, 6, 7})
            otra.Execute(
                u"insert into Preguntas (Cod, Creador, Correcta) values (%1, 5, %2);"_s.arg(cod + 70).arg(cod));
        otra.Execute(u"insert into Respuestas (Pregunta, Resp) values (1, 3);"_s);
        otra.Execute(u"insert into Respuestas (Pregunta, Resp) values (2, 6);"_s);
        ContextoDatos().bd = antes;
        otra.CloseEx();
    }
    // The same database upgraded as the main program upgrades it at start.
    QStringList ActualizadaComoElPrincipal(const QString& ruta)
    {
        // Saves the whole context and works on a blank one, so nothing this program has set can
        // influence the reference. The hooks the blank context lacks, the password hash and the
        // grading, are supplied before the upgrade runs.
        const Contexto guardado = ContextoDatos();
        cDatabase bd;
        bd.DatasourceType(0);
        bd.OpenMDB(ruta);
        Contexto& c = ContextoDatos();
        c = Contexto{};
        c.bd = &bd;
        c.hashContraseña = [](QString& t) { return HashContraseña(t); };
        InstalaCalificacion();
        LeeVersionBD();
        ActualizaBD();
        const QStringList r = Preguntas(bd);
        bd.CloseEx();
        ContextoDatos() = guardado;
        return r;
    }
};

// The expected rows are not written by hand: a copy of the old database is upgraded the main
// program's way, and the restored one must match it row by row.
TEST_F(RestauracionConfigurar, UnaCopiaAntiguaSeActualizaComoEnElProgramaPrincipal)
{
    Inicia();
    // The live database the settings name, at the programs' schema.
    const QString vivo = Opciones().BDFile;
    QDir().mkpath(QFileInfo(vivo).absolutePath());
    EscribePlantillaSQLite(vivo);
    {
        cDatabase bd;
        bd.DatasourceType(0);
        bd.OpenMDB(vivo);
        cDatabase* const antes = ContextoDatos().bd;
        ContextoDatos().bd = &bd;
        ContextoDatos().baseRecienCreada = true;
        LeeVersionBD();
        ActualizaBD();
        ContextoDatos().baseRecienCreada = false;
        ContextoDatos().bd = antes;
        bd.CloseEx();
    }
    // The backup database is opened on demand: a start alone leaves bd null, and this call opens
    // the live file and sets bd to it.
    ASSERT_NE(Configurar::BaseCopias(), nullptr);
    EXPECT_EQ(ContextoDatos().bd, Configurar::BaseCopias());

    // A backup of this program, its database then swapped for a 2.5 one.
    EntornoPaquete entorno = EntornoDelPrograma();
    EXPECT_EQ(entorno.archivoBD, vivo);
    // Work and document folders are moved under the scratch folder, so neither export nor import
    // touches the places the settings name.
    entorno.carpetaTrabajo = tmp.Ruta(u"trabajo"_s);
    entorno.carpetaDocumentos = tmp.Ruta(u"docs"_s);
    QDir().mkpath(entorno.carpetaDocumentos);
    const QString carpeta = tmp.Ruta(u"copia"_s);
    QDir().mkpath(carpeta);
    OyenteGuion oyente;
    {
        // The package is closed and destroyed at the end of this block, before its database file
        // is removed and replaced.
        cPackage p(entorno, &oyente);
        p.Nuevo(TipoPaq::Copia, 2.0, u"Backup 2026-12-15"_s, carpeta);
        p.Exportar();
        ASSERT_EQ(p.Errores.ListCount(), 0) << p.Errores.List(0).toStdString();
        p.Cerrar();
    }
    const QString copia = carpeta + u"/Exportar.mdb"_s;
    QFile::remove(copia);
    BaseAntigua(copia);
    {
        // The package's description must name the same version as the database that was just
        // swapped in.
        InfPaquete inf;
        ASSERT_EQ(inf.Abre(carpeta + u"/Package.inf"_s), 0);
        inf.Escribe(u"GENERAL"_s, u"VersionDB"_s, u"2.5.0"_s);
        ASSERT_EQ(inf.Cierra(), 0);
    }
    const QString referencia = tmp.Ruta(u"referencia.mdb"_s);
    // The upgrade changes the file in place, so it is run on a copy; the one inside the package
    // has to stay at 2.5 for the import.
    ASSERT_TRUE(QFile::copy(copia, referencia));
    const QStringList esperadas = ActualizadaComoElPrincipal(referencia);
    ASSERT_EQ(esperadas.size(), 9);
    // Answers 3 to 6 became masks.
    EXPECT_EQ(esperadas[2].section(u'|', 1, 1), u"4"_s);
    // Answer n becomes 2 to the power n-1. Row 2 is code 73, where 3 turns into 4, and row 5 is
    // code 76, where 6 turns into 32. Answers 1 and 2 look the same in both forms and would prove
    // nothing.
    EXPECT_EQ(esperadas[5].section(u'|', 1, 1), u"32"_s);

    {
        cPackage p(entorno, &oyente);
        p.Abrir(carpeta);
        p.Importar();
        // Comparing with an empty list, rather than its size with 0, prints the error lines when
        // the import fails.
        EXPECT_EQ(LineasDeError(p), QStringList{});
        p.Cerrar();
    }
    // The restored database stays open to the end of the program.
    cDatabase* bd = Configurar::BaseCopias();
    ASSERT_NE(bd, nullptr);
    ASSERT_TRUE(bd->IsOpen());
    EXPECT_EQ(Preguntas(*bd), esperadas);
    EXPECT_EQ(ComparaVersiones(VersionActualBD(), kVersionEsperada), 0);
    // Fin closes the restored database and clears the global pointer, so bd must not be used after
    // the end.
    programa->Fin();
    EXPECT_EQ(ContextoDatos().bd, nullptr);
}

// A settings' database that is not there is reported, and nothing is made.
TEST_F(ProgramaConfigurar, SinBaseDeDatosNoHayCopia)
{
    Inicia();
    QFile::remove(Opciones().BDFile);
    EXPECT_EQ(Configurar::BaseCopias(), nullptr);
    // Opening a missing SQLite file can create an empty one, so the check is made after the call,
    // to see that the file is still absent.
    EXPECT_FALSE(QFileInfo::exists(Opciones().BDFile));
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].estilo & 0x70, 48);
    EXPECT_EQ(ContextoDatos().bd, nullptr);
}

} // namespace
