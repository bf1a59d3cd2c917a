/*
 * Runs the options dialog as a separate program. Inicia sets up the locale, a hidden main window,
 * the settings and the replacement routines, then builds the dialog, whose closing calls Fin to
 * save and clean up. The replacements must be installed after the settings are read and before the
 * dialog exists. Backups share one database connection, opened on demand by BaseCopias and closed
 * by CierraBaseCopias.
 */
#include "config/ProgramaConfigurar.h"

#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/cDatabase.h"
#include "exchange/GuardiaPlugins.h"
#include "exchange/Plugins.h"
#include "exchange/cPluginManager.h"
#include "options/frmOpciones2.h"
#include "package/EntornoPrograma.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/ventanas/EntornoPaqueteOpciones.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/Claves.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/IniFilePlus.h"
#include "runtime/Localizacion.h"
#include "runtime/cLocalize.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "shell/cmdLine.h"
#include "tests/calificacion/Calificacion.h"
#include "ui/ContextoUI.h"
#include "ui/ProgresoActualizacionBD.h"
#include "ui/frmStatus.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>

QString Configurar::ProgIDControlConfigurar(QObject* control)
{
    // Scroll bars are recognised by their Qt class and named by orientation, before any ProgID is
    // looked at.
    if (auto* barra = qobject_cast<QScrollBar*>(control))
        return barra->orientation() == Qt::Horizontal ? QStringLiteral("HScrollBar") : QStringLiteral("VScrollBar");
    // Tested before the list below, where this control would end up as "(unknown)".
    if (control && control->property("ProgID").toString() == QStringLiteral("MPBFF.MBFF"))
        return QStringLiteral("ignore");
    const QString id = ProgIDControl(control);
    static const QStringList conocidos = {
        QStringLiteral("MSComctlLib.ImageList"), QStringLiteral("MSComctlLib.ListView"),
        QStringLiteral("MSComctlLib.StatusBar"), QStringLiteral("MSComctlLib.TreeView"),
        QStringLiteral("MSComDlg.CommonDialog"),
    };
    if (conocidos.contains(id))
        return id;
    return QStringLiteral("(unknown)");
}

namespace {

// Packages written here (backups) carry this program's title and the
// settings' database; the creator's name is not looked up.
EntornoPaquete EntornoPaqueteConfigurar()
{
    // Starts from the options dialog's environment and changes only the creator.
    EntornoPaquete e = EntornoPaqueteOpciones();
    e.creadorPropio = Opciones().Cod;
    return e;
}

// The single connection for backups, empty until first use. Returning a reference lets the
// functions below replace or release it.
std::unique_ptr<cDatabase>& Base()
{
    static std::unique_ptr<cDatabase> bd;
    return bd;
}
} // namespace

// The caller borrows the pointer, which is valid until CierraBaseCopias. A connection that was
// closed meanwhile is replaced by a new one.
cDatabase* Configurar::BaseCopias()
{
    if (Base() && Base()->IsOpen())
        return Base().get();
    const ValoresOpciones& o = Opciones();
    // Opened in a local object, so a failure leaves the stored connection and the data context as
    // they were.
    auto bd = std::make_unique<cDatabase>();
    try {
        if (o.UseODBC) {
            bd->DatasourceType(o.BDDSNType);
            bd->OpenDSN(o.BDDSN, o.BDParams);
        } else {
            // Only an existing database is backed up or replaced.
            if (!ExisteArchivo(o.BDFile))
                LanzaError(CodigoError::ArchivoNoEncontrado, o.BDFile, Titulo());
            bd->DatasourceType(0);
            bd->OpenMDB(o.BDFile);
        }
    } catch (const ErrorEjecucion& e) {
        Mensaje(QStringLiteral("No se pudo abrir la base de datos: ") + e.Texto(), EstiloMsg::Exclamacion,
                TituloAplicacion());
        return nullptr;
    }
    // This destroys any earlier connection, so the context is pointed at the new one straight
    // afterwards.
    Base() = std::move(bd);
    ContextoDatos().bd = Base().get();
    return Base().get();
}

void Configurar::CierraBaseCopias()
{
    if (!Base())
        return;
    // The context is cleared only if it points here; a database set by other code is left in
    // place.
    if (ContextoDatos().bd == Base().get())
        ContextoDatos().bd = nullptr;
    // An error while closing is dropped so that the connection is still released and the program
    // can end.
    try {
        Base()->CloseEx();
    } catch (const ErrorEjecucion&) { }
    Base().reset();
}

QString Configurar::Titulo()
{
    return QStringLiteral("Configurar Velmora");
}

QString Configurar::NombreAplicacion(const QString& idApp)
{
    if (idApp == QStringLiteral("VelmoraPrf"))
        return QStringLiteral("Velmora Tutor");
    if (idApp == QStringLiteral("VelmoraAula"))
        return QStringLiteral("Velmora Aula");
    if (idApp == QStringLiteral("VelmoraAlumnos"))
        return QStringLiteral("Velmora Alumnos");
    if (idApp == QStringLiteral("VelmoraLector"))
        return QStringLiteral("Velmora Lector");
    // An unknown id is shown in parentheses: "Otro" becomes "(Otro)".
    return u'(' + idApp + u')';
}

QString Configurar::MensajeOrigenDatos()
{
    return QStringLiteral("La configuración de origen de datos ODBC debe ser realizada desde el diálogo Opciones de "
                          "Velmora Tutor.");
}

QString Configurar::EligeDSN(QWidget*)
{
    Mensaje(MensajeOrigenDatos(), EstiloMsg::Informacion, TituloAplicacion());
    // The empty text tells the caller that no source was chosen.
    return {};
}

void Configurar::InstalaSustitutos()
{
    EntornoOpciones& o = EntornoDialogoOpciones();
    // No template or picture picker here: their buttons are not offered.
    o.SeleccionaFormulario = {};
    o.SeleccionaImagen = {};
    o.EligeDSN = &Configurar::EligeDSN;
    o.NombreAplicacion = &Configurar::NombreAplicacion;
    o.BaseCopias = &Configurar::BaseCopias;

    // The function itself is handed over, so the creator's code is read when an environment is
    // asked for and not at this moment.
    FijaEntornoDelPrograma(&EntornoPaqueteConfigurar);
    InstalaControladoresCopia();

    Contexto& c = ContextoDatos();
    c.tituloPrograma = Titulo();
    c.hashContraseña = [](QString& t) { return HashContraseña(t); };
    c.estadoSplash = {};
    // Throws, so the operation under way unwinds to whoever called it.
    c.terminaPrograma = [] {
        LanzaError(CodigoError::FormatoNoValido, QString::fromUtf16(kTituloVersionIncorrecta), Titulo());
    };
    InstalaCalificacion();
    InstalaProgresoActualizacion();
}

void Configurar::LeePluginsConfigurar()
{
    // The host the plug-ins page activates and configures through: no host
    // commands, no objects, no database, and a Plugins menu nobody sees. It
    // lasts the whole run, as plug-ins may hold it.
    if (!GestorPluginsPrograma()) {
        // The static keeps ownership, while the registered pointer only refers to it. A second
        // call finds the manager registered and keeps it.
        static std::unique_ptr<cPluginManager> gestor;
        cPluginManager::Entorno e;
        // The folder and the guard path are worked out when the manager asks for them.
        e.Carpeta = [] { return CarpetaPlugins(); };
        // A plug-in loaded here to be configured is recorded as at the main
        // program's start: one that ends this program stays out next time.
        e.Guardia = [] { return GuardiaPlugins::Ruta(); };
        gestor = std::make_unique<cPluginManager>(e);
        FijaGestorPluginsPrograma(gestor.get());
    }
    // The list is read for the plug-ins page, leaving out any plug-in that
    // stopped a program last time; no plug-in is loaded here.
    CargaPlugins(false);
}

Configurar::Programa::Programa() = default;

Configurar::Programa::~Programa()
{
    // The pointers turn null if Qt has already deleted the objects, and deleting null does
    // nothing. The dialog goes before the main window.
    delete dialogo_.data();
    delete principal_.data();
    // The previous localizer returns only if this one is still installed. It happens here because
    // the members are destroyed after this body, which would leave the installed pointer dangling.
    if (localizador_ && Localizador() == localizador_.get())
        InstalaLocalizador(localizadorAnterior_);
}

void Configurar::Programa::Inicia(const QStringList& argumentos)
{
    // Parsed first, because the "lang" option is needed to choose the language below.
    AnalizaLineaComandos(LineaDeArgumentos(argumentos));
    FijaTituloAplicacion(Titulo());
    // Remembered so that the destructor can put it back.
    localizadorAnterior_ = Localizador();
    localizador_ = std::make_unique<cLocalize>();
    cLocalize& loc = *localizador_;
    loc.AppID = QStringLiteral("VelmoraTutor");
    loc.CarpetaPrograma = CarpetaPrograma();
    loc.ProgIDControl = &Configurar::ProgIDControlConfigurar;
    InstalaLocalizador(&loc);
    ConectaLocalizador(loc);
    loc.SeleccionaAlArrancar(ValorOpcion(QStringLiteral("lang")));
    ContextoUI::PonMsgBoxLocalizado(true);

    FrmStatus& estado = FrmStatus::Global();
    estado.Mostrar(TituloAplicacion(), QStringLiteral("Inicializando..."), 100, false);
    FrmStatus::Cede();

    principal_ = new QMainWindow;
    principal_->setObjectName(QStringLiteral("frmMain"));
    principal_->setWindowTitle(QStringLiteral("frmMain"));
    principal_->setWindowIcon(QApplication::windowIcon());
    QMenu* plugins = principal_->menuBar()->addMenu(QStringLiteral("&Plugins"));
    plugins->setObjectName(QStringLiteral("mnuPlugins"));
    QAction* primero = plugins->addAction(QString());
    primero->setObjectName(QStringLiteral("cmdPlugin(0)"));
    // Hidden, so the menu starts with no visible entry.
    primero->setVisible(false);

    // The settings are opened and read before the replacements and the plug-in list, and the
    // dialog comes last because it relies on all of them.
    AbreArchivoOpciones();
    LeeOpciones();
    InstalaSustitutos();
    LeePluginsConfigurar();

    dialogo_ = new FrmOpciones2(ProgramaOpciones::Configurar);
    loc.LocalizeForm(dialogo_);
    FrmStatus::Unload();
    // Set after the form is localised, so that the locale file's text cannot replace the title.
    dialogo_->setWindowTitle(Titulo());
    // QDialog emits finished on OK, Cancel and closing alike, so each of them reaches Fin. With
    // the dialog as context, the connection ends when it is deleted.
    QObject::connect(dialogo_.data(), &QDialog::finished, dialogo_.data(), [this] { Fin(); });
}

// Safe to call more than once, as only the first call acts. Closing the settings file stands first
// in its condition, so it happens even when the dialog has already reported a failure; only the
// message is then left out.
void Configurar::Programa::Fin()
{
    if (terminado_)
        return;
    // Set before the work, so a call arriving while the message is open, or from AlTerminar,
    // returns at once.
    terminado_ = true;
    // What the pages' buttons wrote at once (the last backup's date, the
    // plug-in table) is kept after Cancel too.
    // A failure OK already reported is not said twice.
    if (IniFilePlus::CloseIniFile() != 0 && !(dialogo_ && dialogo_->FalloAlGuardar()))
        Mensaje(IniFilePlus::TextoFalloGuardado(), EstiloMsg::Error, Titulo());
    CierraBaseCopias();
    // Deletion is put off to the event loop, since this can run inside the dialog's own signal.
    if (principal_)
        principal_->deleteLater();
    // Runs last, when the settings are written and the database is closed.
    if (AlTerminar)
        AlTerminar();
}
