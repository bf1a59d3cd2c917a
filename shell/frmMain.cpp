// The main window itself: its creation, its texts, the timer, dropped files and closing.
#include "shell/frmMain.h"
#include "shell/frmMainInterno.h"

#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "runtime/cLocalize.h"
#include "shell/Cierre.h"
#include "shell/FocoModal.h"
#include "shell/ImagenesShell.h"
#include "shell/InformeErrores.h"
#include "shell/TeclasHijas.h"
#include "shell/VentanaEntidad.h"
#include "ui/IconoVelmora.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaMethod>
#include <QMimeData>
#include <QSessionManager>
#include <QTimer>
#include <QVBoxLayout>

using namespace frmMainInterno;

namespace {

// The main window built last. The constructor sets it and Instancia returns it, null when there is
// none.
FrmMain* g_principal = nullptr;

} // namespace

namespace frmMainInterno {

// A null widget gives an empty string, so callers can pass one without checking.
QString Tag(const QWidget* w)
{
    return w ? w->property("Tag").toString() : QString();
}

// Form name → the name a person reads, for the "not available" message.
QString NombreConocido(const QString& nombre)
{
    static const std::map<QString, QString> tabla = {
        {QStringLiteral("frmPreguntas"), QStringLiteral("Preguntas")},
        {QStringLiteral("frmCategorías2"), QStringLiteral("Categorías")},
        {QStringLiteral("frmImagenes"), QStringLiteral("Imágenes")},
        {QStringLiteral("frmTextos"), QStringLiteral("Textos")},
        {QStringLiteral("frmVideos"), QStringLiteral("Vídeos")},
        {QStringLiteral("frmLibros"), QStringLiteral("Libros")},
        {QStringLiteral("frmTests2"), QStringLiteral("Tests")},
        {QStringLiteral("frmCorrectores"), QStringLiteral("Correctores")},
        {QStringLiteral("frmCarpetas"), QStringLiteral("Carpetas de tests")},
        {QStringLiteral("frmGrupos"), QStringLiteral("Grupos de alumnos")},
        {QStringLiteral("frmCursos"), QStringLiteral("Cursos")},
        {QStringLiteral("frmAlumnos2"), QStringLiteral("Alumnos")},
        {QStringLiteral("frmExportar"), QStringLiteral("Exportar elementos")},
        {QStringLiteral("frmUsuarios"), QStringLiteral("Usuarios")},
        {QStringLiteral("frmImportarPaquete2"), QStringLiteral("Importar paquete")},
        {QStringLiteral("frmOpciones2"), QStringLiteral("Opciones")},
        {QStringLiteral("frmCambiaPasswd"), QStringLiteral("Cambiar contraseña")},
        {QStringLiteral("frmVerUsuario"), QStringLiteral("Ver usuario")},
        {QStringLiteral("frmModoImport"), QStringLiteral("Modo de importación")},
        {QStringLiteral("frmTiposTest"), QStringLiteral("Tipos de test")},
        {QStringLiteral("CambiarUsuario"), QStringLiteral("Cambiar usuario")},
        {QStringLiteral("frmSelForm.MostrarGestiona"), QStringLiteral("Plantillas")},
        {QStringLiteral("frmEncabezados"), QStringLiteral("Encabezados y pies de página")},
    };
    // A name missing from the table is returned as it came, so the message still says something.
    const auto it = tabla.find(nombre);
    return it == tabla.end() ? nombre : it->second;
}

// A window that does not derive from VentanaEntidad is asked by name: its
// Q_INVOKABLE (or slot) of that name with as many parameters as arguments.
// Error 438 when it has none, as a late-bound call would give.
QVariant LlamaPorNombre(QObject* o, const QString& metodo, const QVariantList& argumentos)
{
    if (!o)
        LanzaError(CodigoError::ObjetoNoEstablecido);
    const QMetaObject* mo = o->metaObject();
    const QByteArray nombre = metodo.toUtf8();
    // Qt numbers inherited methods first, so going backwards tries those of the most derived class
    // before those of its bases.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        // The number of arguments must match exactly. Signals are passed over: only invokable
        // methods and slots answer.
        if (m.name() != nombre || m.parameterCount() != argumentos.size()
            || (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot))
            continue;
        // QMetaMethod::invoke takes ten arguments at most, the size of the arrays below.
        if (argumentos.size() > 10)
            continue;
        // A fresh copy for each candidate, because convert() changes the values in place and an
        // overload that does not fit must not spoil the arguments for the next one.
        QVariantList args = argumentos;
        // The arguments point into these names and values: they must outlive the call.
        QByteArray tipos[10];
        QGenericArgument g[10];
        bool encajan = true;
        for (int k = 0; k < args.size() && encajan; ++k) {
            const QMetaType tipo = m.parameterMetaType(k);
            // An argument of another type is converted when Qt can: the text "12" fits an int
            // parameter as 12, while "abc" does not and the search moves on to the next method.
            encajan = args[k].metaType() == tipo || args[k].convert(tipo);
            tipos[k] = m.parameterTypeName(k);
            g[k] = QGenericArgument(tipos[k].constData(), args[k].constData());
        }
        if (!encajan)
            continue;
        QVariant resultado;
        QGenericReturnArgument r;
        if (m.returnMetaType().isValid() && m.returnMetaType().id() != QMetaType::Void) {
            // Makes a default value of the return type for invoke to write into. For a void method
            // r stays empty and the caller gets an invalid QVariant.
            resultado = QVariant(m.returnMetaType());
            r = QGenericReturnArgument(m.typeName(), resultado.data());
        }
        // The direct connection runs the method before invoke returns, so the result is ready to
        // be handed back. A failed call ends the search and falls through to the error below.
        if (!m.invoke(o, Qt::DirectConnection, r, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9]))
            break;
        return resultado;
    }
    LanzaNoAdmitido(metodo);
}

// A file for the import window's list.
void AñadePaquete(QWidget* importar, const QString& archivo)
{
    // The typed interface is preferred; a window without it is asked by name with the same two
    // arguments, and an error is raised if it has no such method.
    if (auto* imp = dynamic_cast<VentanaImportar*>(importar))
        imp->AñadirPaqueteLista(archivo, QString());
    else
        LlamaPorNombre(importar, QStringLiteral("AñadirPaqueteLista"), {archivo, QString()});
}

// A generic verb on the window in front, whichever way it answers.
void LlamaVerbo(QWidget* w, int verbo)
{
    // The order is shared with the switch below: 0 adds, 1 deletes, 2 searches and 3 shows the
    // properties. The verb must lie between 0 and 3, since it indexes this array unchecked.
    static const char16_t* const nombres[4] = {u"Añadir", u"Borrar", u"Buscar", u"Propiedades"};
    if (!w)
        LanzaError(CodigoError::ObjetoNoEstablecido);
    auto* e = dynamic_cast<VentanaEntidad*>(w);
    if (!e) {
        LlamaPorNombre(w, QString::fromUtf16(nombres[verbo]), {});
        return;
    }
    switch (verbo) {
    case 0: e->Añadir(); break;
    case 1: e->Borrar(); break;
    case 2: e->Buscar(); break;
    default: e->Propiedades(); break;
    }
}

} // namespace frmMainInterno

// ------------------------------------------------------------- Main window

FrmMain* FrmMain::Instancia() { return g_principal; }

FrmMain::FrmMain(const OpcionesPrincipal& opciones, RegistroVentanas* registro, QWidget* padre)
    : QMainWindow(padre), opciones_(opciones), registro_(registro ? registro : &RegistroVentanas::Global())
{
    // Set first, so that code reached while the window is being built can already find it through
    // Instancia.
    g_principal = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(opciones_.Titulo);
    setAcceptDrops(true);
    PreparaImagenesShell();
    setWindowIcon(QIcon(QPixmap::fromImage(IconoVelmora(32))));
    // The builders below can then read their texts from Consts. The toolbar does not exist yet at
    // this point, so PonTipsBarra, called at the end of it, has to cope with that.
    LocalizeConstants({});

    auto* central = new QWidget(this);
    auto* capas = new QVBoxLayout(central);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    ConstruyeBarra();
    picBarra_->setParent(central);
    capas->addWidget(picBarra_);
    area_ = new QMdiArea(central);
    area_->setObjectName(QStringLiteral("MDIClient"));
    area_->setBackground(ColorQt(ColorSistema::EspacioTrabajo));
    // A work area smaller than the welcome menu scrolls rather than cut it.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->viewport()->installEventFilter(this);
    // The stretch of 1 gives the work area all the height that the toolbar does not use.
    capas->addWidget(area_, 1);
    setCentralWidget(central);
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* m) { AlActivarHija(m); });
    new TeclasHijas(area_);
    focoModal_ = new FocoModal(area_);

    ConstruyeMenus();
    ConstruyeMenusAcciones();

    // Load: debug-only entries, the courses entry, the toolbar.
    for (const char* nombre : {"cmdVentana640480", "cmdVentana800600", "cmdVentana1024", "cmdArchivoDebug",
                               "cmdArchivoModoImport", "cmdArchivoLineaCmds", "sepArchivoSalir"})
        if (QAction* a = Accion(QString::fromLatin1(nombre)))
            a->setVisible(opciones_.Debug);
    // These two entries must exist once the menus are built: unlike in the loop above, the result
    // of Accion is used without a check.
    Accion(QStringLiteral("cmdArchivoDebug"))->setChecked(opciones_.Debug);
    Accion(QStringLiteral("cmdHerramsCursos"))->setVisible(opciones_.ActivarCursos);

    if (qApp)
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { FinDeSesion(); });

    tmrMenu_ = new QTimer(this);
    tmrMenu_->setObjectName(QStringLiteral("tmrMenu"));
    // Tick runs about ten times a second; it brings the welcome menu back and attends to deferred
    // commands.
    tmrMenu_->setInterval(100);
    connect(tmrMenu_, &QTimer::timeout, this, [this] { Tick(); });

    // Comes after the toolbar and the menus are built, so that their texts are there to be
    // translated.
    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);
    ActualizaMenu();
    setWindowState(Qt::WindowMaximized);
    // Started last, so no Tick can find the window half built.
    tmrMenu_->start();
}

FrmMain::~FrmMain()
{
    // The work area outlives this body and announces its windows going away
    // while it is destroyed; nothing of this window may answer by then.
    if (area_)
        area_->disconnect(this);
    if (tmrMenu_)
        tmrMenu_->stop();
    if (cLocalize* loc = Localizador())
        loc->RemoveForm(this);
    // Another main window may have taken the place since; its pointer must not be cleared.
    if (g_principal == this)
        g_principal = nullptr;
}

void FrmMain::LocalizeConstants(const QString&)
{
    // Texts are used by position, counting from 1: Consts(23) is "Acceso denegado" and Consts(48)
    // the question asked on closing. Repeated texts such as 20, 24, 26 and 38 keep their own
    // numbers, so removing one, or adding one anywhere but at the end, would shift every number
    // after it.
    Consts.Define({
        QStringLiteral("Preguntas"), QStringLiteral("Imágenes"), QStringLiteral("Textos"), QStringLiteral("Tests"),
        QStringLiteral("Carpetas"), QStringLiteral("Correctores"), QStringLiteral("Alumnos"),
        QStringLiteral("Grupos de alumnos"), QStringLiteral("Exportar"), QStringLiteral("Importar"),
        QStringLiteral("Explorador de categorías"), QStringLiteral("Usuarios"), QStringLiteral("Nuevo"),
        QStringLiteral("Eliminar"), QStringLiteral("Buscar"), QStringLiteral("Propiedades"),
        QStringLiteral("Menú de acciones"), QStringLiteral("Opciones"), QStringLiteral("Cerrar"),
        QStringLiteral("La ventana mostrada actualmente no soporta esta acción."), // 20
        QStringLiteral("Añadir elemento"), QStringLiteral("No tiene permiso para gestionar alumnos."),
        QStringLiteral("Acceso denegado"), QStringLiteral("La ventana mostrada actualmente no soporta esta acción."),
        QStringLiteral("Borrar elemento"), QStringLiteral("La ventana mostrada actualmente no soporta esta acción."),
        QStringLiteral("Buscar elemento"), QStringLiteral("No tiene permiso para acceder a la ventana Carpetas."),
        QStringLiteral("No tiene permiso para acceder al Explorador de categorías."),
        QStringLiteral("No tiene permiso para acceder a la ventana Correctores."), // 30
        QStringLiteral("No tiene permiso para acceder a la ventana Cursos."),
        QStringLiteral("No tiene permiso para exportar elementos."),
        QStringLiteral("No tiene permiso para acceder a la ventana Grupos."),
        QStringLiteral("No tiene permiso para acceder a la ventana Imágenes."),
        QStringLiteral("No tiene permiso para importar paquetes."),
        QStringLiteral("No tiene permiso para cambiar la configuración del programa."),
        QStringLiteral("No tiene permiso para acceder a la ventana Preguntas."),
        QStringLiteral("La ventana mostrada actualmente no soporta esta acción."),
        QStringLiteral("Propiedades del elemento"),
        QStringLiteral("No tiene permiso para acceder a la ventana Tests."), // 40
        QStringLiteral("No tiene permiso para acceder a la ventana Textos."),
        QStringLiteral("No tiene permiso para ver o modificar la lista de usuarios."),
        QStringLiteral("No tiene permiso para acceder a la ventana Vídeos."), QStringLiteral("Comando no reconocido:"),
        QStringLiteral("Introduzca un comando."), QStringLiteral("Línea de comandos"),
        QStringLiteral("No tiene permiso para importar paquetes."), QStringLiteral("¿Realmente desea cerrar %1?"),
        QStringLiteral("Cerrar"),
        QStringLiteral("La ventana %1 no está disponible en esta versión del programa."), // 50
        QStringLiteral("La función %1 no está disponible en esta versión del programa."),
    });
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
    // The tips are set last, once Consts holds the translated texts.
    PonTipsBarra();
}

// ------------------------------------------------------------------ Events

void FrmMain::Tick()
{
    bool hayHijas = false;
    // Hidden windows do not count: with only those left, the work area looks empty and the menu is
    // due.
    for (QMdiSubWindow* m : area_->subWindowList())
        if (!m->isHidden())
            hayHijas = true;
    // While the main window is closing its children disappear too, and without cerrando_ the menu
    // would come back in the middle of it.
    if (!hayHijas && !cerrando_)
        MuestraMenu();
    // 2 stands for maximized and 0 for normal. Nothing is noted while minimized, so the state from
    // before is kept.
    if (!isMinimized())
        ultimoEstado_ = isMaximized() ? 2 : 0;
    if (!archivoAtendido_) {
        // Set before the command runs, so that a Tick arriving while the import is still open does
        // not start it again.
        archivoAtendido_ = true;
        QString archivo = opciones_.ArchivoLineaComandos;
        // With both separators made alike, "C:\datos\Tema.1.PKG" gives the name "Tema.1.PKG" and
        // the extension "pkg". The dot is looked for in the name alone, so one in a folder's name
        // does not count.
        archivo.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString nombre = archivo.mid(archivo.lastIndexOf(QLatin1Char('/')) + 1);
        const int punto = static_cast<int>(nombre.lastIndexOf(QLatin1Char('.')));
        const QString extension = punto < 0 ? QString() : nombre.mid(punto + 1).toLower();
        // A database is not a package to import. Any other file is, even one without an extension.
        if (!archivo.isEmpty() && extension != QLatin1String("mdb")) {
            MuestraMenu();
            // The path is passed as it was given; the copy with changed separators served only to
            // find the extension.
            ComandoDiferible(QStringLiteral("Importar"), opciones_.ArchivoLineaComandos);
        }
    }
    if (!pendientes_.empty())
        AtiendePendientes();
}

void FrmMain::SueltaArchivos(const QStringList& archivos)
{
    // A drop that held no local files ends here without a message.
    if (archivos.isEmpty())
        return;
    // The right is checked before the command, so a user without it gets the notice and no import
    // window.
    if (!derechos_.Importar) {
        Mensaje(Consts(47), Estilo::Informacion, Consts(23));
        return;
    }
    ComandoSeguro(QStringLiteral("Importar"));
    // The window is looked up by name after the command; if it did not open, the files are dropped
    // without further notice.
    QWidget* imp = Ventana(QStringLiteral("frmImportarPaquete2"));
    if (!imp)
        return;
    // The first failure is reported and the remaining files are skipped, while those already added
    // stay in the list. Exceptions must not get out of here, as Qt does not support them passing
    // through its event handling.
    try {
        for (const QString& a : archivos)
            AñadePaquete(imp, a);
    } catch (const std::exception& e) {
        InformaError(e, opciones_.Titulo);
    }
}

void FrmMain::dragEnterEvent(QDragEnterEvent* e)
{
    // Accepts anything with URLs; dropEvent sorts out which of them are local files.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void FrmMain::dropEvent(QDropEvent* e)
{
    QStringList archivos;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile())
            archivos << u.toLocalFile();
    // The drop is accepted before the files are handled, which may stop to show a message.
    e->acceptProposedAction();
    SueltaArchivos(archivos);
}

bool FrmMain::HijasAceptanCierre()
{
    // Stops at the first refusal, so later windows are not asked. The welcome menu and frames
    // without a form have no say.
    for (QMdiSubWindow* m : area_->subWindowList()) {
        QWidget* w = m->widget();
        if (!w || w == menu_)
            continue;
        if (auto* v = dynamic_cast<VentanaEntidad*>(w)) {
            if (!v->PreguntaCierre())
                return false;
            continue;
        }
        // A window that answers by name may have its own question.
        const QMetaObject* mo = w->metaObject();
        // Looks for a PreguntaCierre without parameters. As acepta starts out true, a call that
        // fails does not hold up closing, and a window with no such method counts as accepting.
        if (mo->indexOfMethod("PreguntaCierre()") >= 0) {
            bool acepta = true;
            QMetaObject::invokeMethod(w, "PreguntaCierre", Qt::DirectConnection, Q_RETURN_ARG(bool, acepta));
            if (!acepta)
                return false;
        }
    }
    return true;
}

void FrmMain::closeEvent(QCloseEvent* e)
{
    // The end of the session and FastExit skip only this question; the child windows are still
    // asked below.
    if (!finSesion_ && !opciones_.FastExit) {
        // The second button, No, is the default, so pressing Enter by reflex keeps the program
        // open. With the title "Velmora Tutor" the text reads "¿Realmente desea cerrar Velmora
        // Tutor?".
        const int r = Mensaje(cLocalize::FormatString(Consts(48), opciones_.Titulo),
                              Estilo::SiNo | Estilo::Pregunta | Estilo::SegundoBoton,
                              Consts(49) + QLatin1Char(' ') + opciones_.Titulo);
        if (r != RespuestaMsg::Si) {
            e->ignore();
            return;
        }
    }
    // Every child is asked before any closes, so a refusal leaves every
    // window as it was.
    if (!HijasAceptanCierre()) {
        e->ignore();
        return;
    }
    // Raised before the children close, to keep Tick from showing the menu, and lowered again if
    // one of them still refuses, so that the window goes on working as before.
    cerrando_ = true;
    // The menu's frame is handed over apart from the rest; CierraMenu deals with the menu once the
    // others have closed.
    if (!CierraVentanasHijas(area_, menu_ ? MarcoDe(menu_) : nullptr)) {
        cerrando_ = false;
        e->ignore();
        return;
    }
    CierraMenu();
    // No Tick may run once the close is accepted, or it could find an empty work area and act on
    // it.
    tmrMenu_->stop();
    e->accept();
    // Optional, and called only for a close that went through, after the event has been accepted.
    if (AlCerrar)
        AlCerrar();
}
