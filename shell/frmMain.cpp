#include "shell/frmMain.h"
#include "shell/FocoVentana.h"
#include "shell/InformeErrores.h"

#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "runtime/cLocalize.h"
#include "shell/Cierre.h"
#include "shell/HostPlugins.h"
#include "shell/ImagenesShell.h"
#include "shell/Register.h"
#include "shell/VentanaEntidad.h"
#include "shell/frmAcercaDe.h"
#include "shell/frmListaVentanas.h"
#include "shell/frmMenu2.h"
#include "ui/frmStatus.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <functional>
#include <QMetaMethod>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <QVBoxLayout>

namespace {

frmMain* g_principal = nullptr;

namespace Estilo {
constexpr int SiNo = 4, Critico = 16, Pregunta = 32, Informacion = 64, SegundoBoton = 256;
}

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
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.name() != nombre || m.parameterCount() != argumentos.size()
            || (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot))
            continue;
        if (argumentos.size() > 10)
            continue;
        QVariantList args = argumentos;
        // The arguments point into these names and values: they must outlive the call.
        QByteArray tipos[10];
        QGenericArgument g[10];
        bool encajan = true;
        for (int k = 0; k < args.size() && encajan; ++k) {
            const QMetaType tipo = m.parameterMetaType(k);
            encajan = args[k].metaType() == tipo || args[k].convert(tipo);
            tipos[k] = m.parameterTypeName(k);
            g[k] = QGenericArgument(tipos[k].constData(), args[k].constData());
        }
        if (!encajan)
            continue;
        QVariant resultado;
        QGenericReturnArgument r;
        if (m.returnMetaType().isValid() && m.returnMetaType().id() != QMetaType::Void) {
            resultado = QVariant(m.returnMetaType());
            r = QGenericReturnArgument(m.typeName(), resultado.data());
        }
        if (!m.invoke(o, Qt::DirectConnection, r, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9]))
            break;
        return resultado;
    }
    LanzaNoAdmitido(metodo);
}

// A file for the import window's list.
void AñadePaquete(QWidget* importar, const QString& archivo)
{
    if (auto* imp = dynamic_cast<VentanaImportar*>(importar))
        imp->AñadirPaqueteLista(archivo, QString());
    else
        LlamaPorNombre(importar, QStringLiteral("AñadirPaqueteLista"), {archivo, QString()});
}

// A generic verb on the window in front, whichever way it answers.
void LlamaVerbo(QWidget* w, int verbo)
{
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

} // namespace

// ------------------------------------------------------------ Toolbar image

ImagenBarra::ImagenBarra(QWidget* padre, int indice) : QWidget(padre), indice_(indice)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void ImagenBarra::PonImagen(const QImage& imagen)
{
    imagen_ = imagen;
    resize(imagen.size().expandedTo(QSize(1, 1)));
    update();
}

void ImagenBarra::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, imagen_);
}

void ImagenBarra::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && CambiaEstado)
        CambiaEstado(this, 1);
}

void ImagenBarra::mouseMoveEvent(QMouseEvent* e)
{
    if (!(e->buttons() & Qt::LeftButton) || !CambiaEstado)
        return;
    const QPoint p = e->position().toPoint();
    const bool dentro = p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() < height();
    CambiaEstado(this, dentro ? 1 : 0);
}

void ImagenBarra::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || Estado != 1)
        return;
    if (CambiaEstado)
        CambiaEstado(this, 0);
    repaint();
    if (AlSoltarDentro)
        AlSoltarDentro(this);
}

// ------------------------------------------------------------- Main window

frmMain* frmMain::Instancia() { return g_principal; }

frmMain::frmMain(const OpcionesPrincipal& opciones, RegistroVentanas* registro, QWidget* padre)
    : QMainWindow(padre), opciones_(opciones), registro_(registro ? registro : &RegistroVentanas::Global())
{
    g_principal = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(opciones_.Titulo);
    setAcceptDrops(true);
    PreparaImagenesShell();
    setWindowIcon(QIcon(QPixmap::fromImage(IconoPrograma(32))));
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
    capas->addWidget(area_, 1);
    setCentralWidget(central);
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* m) { AlActivarHija(m); });

    ConstruyeMenus();
    ConstruyeMenusAcciones();

    // Load: debug-only entries, the courses entry, the toolbar.
    for (const char* nombre : {"cmdVentana640480", "cmdVentana800600", "cmdVentana1024", "cmdArchivoDebug",
                               "cmdArchivoModoImport", "cmdArchivoLineaCmds", "sepArchivoSalir"})
        if (QAction* a = Accion(QString::fromLatin1(nombre)))
            a->setVisible(opciones_.Debug);
    Accion(QStringLiteral("cmdArchivoDebug"))->setChecked(opciones_.Debug);
    Accion(QStringLiteral("cmdHerramsCursos"))->setVisible(opciones_.ActivarCursos);

    if (qApp)
        connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { FinDeSesion(); });

    tmrMenu_ = new QTimer(this);
    tmrMenu_->setObjectName(QStringLiteral("tmrMenu"));
    tmrMenu_->setInterval(100);
    connect(tmrMenu_, &QTimer::timeout, this, [this] { Tick(); });

    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);
    ActualizaMenu();
    setWindowState(Qt::WindowMaximized);
    tmrMenu_->start();
}

frmMain::~frmMain()
{
    // The work area outlives this body and announces its windows going away
    // while it is destroyed; nothing of this window may answer by then.
    if (area_)
        area_->disconnect(this);
    if (tmrMenu_)
        tmrMenu_->stop();
    if (cLocalize* loc = Localizador())
        loc->RemoveForm(this);
    if (g_principal == this)
        g_principal = nullptr;
}

void frmMain::LocalizeConstants(const QString&)
{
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
    PonTipsBarra();
}

// ------------------------------------------------------------------- Menus

QMenu* frmMain::NuevoMenu(const QString& nombre, const QString& titulo, QMenu* padre)
{
    auto* m = new QMenu(titulo, padre ? static_cast<QWidget*>(padre) : this);
    m->setObjectName(nombre);
    m->menuAction()->setObjectName(nombre + QStringLiteral("_accion"));
    // A menu opened from the keyboard leaves the pointer where it was, over
    // the welcome menu, where no move will come to end the hover.
    connect(m, &QMenu::aboutToShow, this, [this] {
        if (menu_)
            menu_->AcabaHover();
    });
    return m;
}

QAction* frmMain::Entrada(QMenu* menu, const QString& nombre, const QString& texto, std::function<void()> accion)
{
    auto* a = new QAction(texto, menu);
    a->setObjectName(nombre);
    menu->addAction(a);
    connect(a, &QAction::triggered, this, [this, accion = std::move(accion)] {
        try {
            accion();
        } catch (const std::exception& e) {
            InformaError(e, opciones_.Titulo);
        }
    });
    return a;
}

QAction* frmMain::EntradaOperacion(QMenu* menu, const QString& nombre, const QString& texto, const QString& ventana,
                                   const QString& operacion, const QVariantList& argumentos)
{
    return Entrada(menu, nombre, texto,
                   [this, ventana, operacion, argumentos] { InvocaOperacion(ventana, operacion, argumentos); });
}

void frmMain::Separador(QMenu* menu, const QString& nombre)
{
    QAction* s = menu->addSeparator();
    if (!nombre.isEmpty())
        s->setObjectName(nombre);
}

QMenu* frmMain::Menu(const QString& nombre) const
{
    return findChild<QMenu*>(nombre);
}

QAction* frmMain::Accion(const QString& nombre) const
{
    return findChild<QAction*>(nombre);
}

void frmMain::ConstruyeMenus()
{
    QMenuBar* barra = menuBar();
    barra->setObjectName(QStringLiteral("MenuBar"));

    // Archivo
    QMenu* archivo = NuevoMenu(QStringLiteral("mnuArchivo"), QStringLiteral("&Archivo"));
    barra->addMenu(archivo);
    Entrada(archivo, QStringLiteral("cmdArchivoOpciones"), QStringLiteral("&Opciones"),
            [this] { AbreConDerecho(QStringLiteral("frmOpciones2"), derechos_.Admin, 0); });
    Separador(archivo);
    Entrada(archivo, QStringLiteral("cmdArchivoChgUsuario"), QStringLiteral("Cambiar &usuario..."),
            [this] { EjecutaAccion(QStringLiteral("CambiarUsuario")); });
    Entrada(archivo, QStringLiteral("cmdArchivoChgPasswd"), QStringLiteral("Cambiar &contraseña..."),
            [this] { AbreVentana(QStringLiteral("frmCambiaPasswd")); });
    Entrada(archivo, QStringLiteral("cmdArchivoVerUsuario"), QStringLiteral("&Ver usuario..."),
            [this] { AbreVentana(QStringLiteral("frmVerUsuario")); });
    QAction* debug = Entrada(archivo, QStringLiteral("cmdArchivoDebug"), QStringLiteral("Modo &Debug"),
                             [this] { ModoDebug(!opciones_.Debug); });
    debug->setCheckable(true);
    Entrada(archivo, QStringLiteral("cmdArchivoModoImport"), QStringLiteral("Modo de &importación..."),
            [this] { AbreVentana(QStringLiteral("frmModoImport")); });
    Entrada(archivo, QStringLiteral("cmdArchivoLineaCmds"), QStringLiteral("&Línea de comandos..."),
            [this] { PideLineaComandos(); });
    Separador(archivo, QStringLiteral("sepArchivoSalir"));
    Entrada(archivo, QStringLiteral("cmdArchivoSalir"), QStringLiteral("&Salir"), [this] { close(); });
    connect(archivo, &QMenu::aboutToShow, this, [this] { AlAbrirArchivo(); });

    // Herramientas: opened directly, enabled by rights.
    QMenu* herr = NuevoMenu(QStringLiteral("mnuHerrams"), QStringLiteral("&Herramientas"));
    barra->addMenu(herr);
    struct Herramienta {
        const char16_t* nombre;
        const char16_t* texto;
        const char16_t* ventana;
        bool (*permitido)(const DerechosUsuario&);
    };
    static const Herramienta herramientas[] = {
        {u"cmdHerramsPreguntas", u"&Preguntas", u"frmPreguntas", [](const DerechosUsuario& d) { return d.Pregs; }},
        {u"cmdHerramsImágenes", u"&Imágenes", u"frmImagenes", [](const DerechosUsuario& d) { return d.Imgs; }},
        {u"cmdHerramsVideos", u"&Vídeos", u"frmVideos", [](const DerechosUsuario& d) { return d.Vids; }},
        {u"cmdHerramsTextos", u"Texto&s", u"frmTextos", [](const DerechosUsuario& d) { return d.Textos; }},
        {u"cmdHerramsLibros", u"&Libros", u"frmLibros", [](const DerechosUsuario& d) { return d.Textos; }},
        {u"cmdHerramsTests", u"&Tests", u"frmTests2", [](const DerechosUsuario& d) { return d.Tests; }},
        {u"cmdHerramsCarpetas", u"&Carpetas de tests", u"frmCarpetas",
         [](const DerechosUsuario& d) { return d.Tests; }},
        {u"cmdHerramsCorrectores", u"Co&rrectores", u"frmCorrectores",
         [](const DerechosUsuario& d) { return d.Tests; }},
        {u"cmdHerramsCategs", u"Cat&egorías", u"frmCategorías2",
         [](const DerechosUsuario& d) { return d.Pregs || d.Tests; }},
        {u"cmdHerramsAlumnos", u"&Alumnos", u"frmAlumnos2", [](const DerechosUsuario& d) { return d.Alumnos; }},
        {u"cmdHerramsGrupos", u"&Grupos de alumnos", u"frmGrupos",
         [](const DerechosUsuario& d) { return d.Alumnos; }},
        {u"cmdHerramsCursos", u"Cursos", u"frmCursos", [](const DerechosUsuario& d) { return d.Alumnos; }},
        {u"cmdHerramsExportar", u"E&xportar", u"frmExportar", [](const DerechosUsuario& d) { return d.Exportar; }},
        {u"cmdHerramsImportar", u"I&mportar", u"frmImportarPaquete2",
         [](const DerechosUsuario& d) { return d.Importar; }},
        {u"cmdHerramsFormularios", u"Pla&ntillas", u"frmSelForm.MostrarGestiona",
         [](const DerechosUsuario& d) { return d.Imprimir; }},
        {u"cmdHerramsEncabezados", u"&Encabezados y pies de página...", u"frmEncabezados",
         [](const DerechosUsuario& d) { return d.Imprimir; }},
        {u"cmdHerramsTiposTest", u"Tipos de test", u"frmTiposTest", [](const DerechosUsuario& d) { return d.Admin; }},
        {u"cmdHerramsOpciones", u"&Opciones", u"frmOpciones2", [](const DerechosUsuario& d) { return d.Admin; }},
        {u"cmdHerramsUsuarios", u"&Usuarios", u"frmUsuarios", [](const DerechosUsuario& d) { return d.Admin; }},
    };
    for (const Herramienta& h : herramientas) {
        const QString ventana = QString::fromUtf16(h.ventana);
        auto permitido = h.permitido;
        if (ventana == QLatin1String("frmTests2"))
            Separador(herr);
        if (ventana == QLatin1String("frmAlumnos2") || ventana == QLatin1String("frmExportar")
            || ventana == QLatin1String("frmSelForm.MostrarGestiona") || ventana == QLatin1String("frmOpciones2"))
            Separador(herr);
        QAction* a = Entrada(herr, QString::fromUtf16(h.nombre), QString::fromUtf16(h.texto), [this, ventana, permitido] {
            // The entry is enabled by rights when the menu opens; a stale
            // entry still opens nothing without the right.
            if (!permitido(derechos_))
                return;
            if (ventana.contains(QLatin1Char('.')))
                EjecutaAccion(ventana);
            else
                AbreVentana(ventana);
        });
        a->setData(QVariant::fromValue(reinterpret_cast<quintptr>(permitido)));
    }
    connect(herr, &QMenu::aboutToShow, this, [this] { AlAbrirHerramientas(); });

    // Plugins: hidden while empty.
    QMenu* plugins = NuevoMenu(QStringLiteral("mnuPlugins"), QStringLiteral("&Plugins"));
    barra->addMenu(plugins);
    plugins->menuAction()->setVisible(false);

    // Ventana
    QMenu* ventana = NuevoMenu(QStringLiteral("mnuVentana"), QStringLiteral("Ve&ntana"));
    barra->addMenu(ventana);
    Entrada(ventana, QStringLiteral("cmdVentana640480"), QStringLiteral("&640x480"), [this] { TamañoVentana(640, 450); });
    Entrada(ventana, QStringLiteral("cmdVentana800600"), QStringLiteral("&800x600"), [this] { TamañoVentana(800, 570); });
    Entrada(ventana, QStringLiteral("cmdVentana1024"), QStringLiteral("&1024x768"), [this] { TamañoVentana(1024, 738); });
    Entrada(ventana, QStringLiteral("cmdVentanaCerrar"), QStringLiteral("&Cerrar ventana"),
            [this] { ComandoSeguro(QStringLiteral("Salir")); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    Entrada(ventana, QStringLiteral("cmdVentanaCerrarTodo"), QStringLiteral("Cerrar &todo"), [this] { CierraTodo(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4));
    Entrada(ventana, QStringLiteral("cmdVentanaListaVentanas"), QStringLiteral("&Lista de ventanas"),
            [this] { ListaVentanas(); })
        ->setShortcut(QKeySequence(Qt::Key_F11));
    connect(ventana, &QMenu::aboutToShow, this, [this] { AlAbrirVentana(); });

    // Ayuda
    QMenu* ayuda = NuevoMenu(QStringLiteral("mnuAyuda"), QStringLiteral("Ay&uda"));
    barra->addMenu(ayuda);
    Entrada(ayuda, QStringLiteral("cmdAyudaAcercaDe"), QStringLiteral("&Acerca de..."), [this] {
        Ocupado o(*this);
        const QString version =
            opciones_.Version.isEmpty() ? VersionPrograma() : opciones_.Version;
        frmAcercaDe acerca(this, opciones_.Titulo, version);
        acerca.exec();
    });
}

void frmMain::ConstruyeMenusAcciones()
{
    QMenu* g = NuevoMenu(QStringLiteral("mnuAccGenerico"), QStringLiteral("Acciones"));
    Entrada(g, QStringLiteral("cmdAccGenericoNuevo"), QStringLiteral("&Nuevo..."),
            [this] { ComandoSeguro(QStringLiteral("Añadir")); });
    Entrada(g, QStringLiteral("cmdAccGenericoEliminar"), QStringLiteral("&Eliminar..."),
            [this] { ComandoSeguro(QStringLiteral("Borrar")); });
    Entrada(g, QStringLiteral("cmdAccGenericoBuscar"), QStringLiteral("&Buscar..."),
            [this] { ComandoSeguro(QStringLiteral("Buscar")); });
    Entrada(g, QStringLiteral("cmdAccGenericoPropiedades"), QStringLiteral("&Propiedades..."),
            [this] { ComandoSeguro(QStringLiteral("Propiedades")); });

    struct Op {
        const char16_t* texto;
        const char16_t* operacion;
        int argumento = -1;
    };
    auto llena = [this](const QString& menu, const QString& clave, const QString& ventana,
                        std::initializer_list<Op> ops) {
        QMenu* m = NuevoMenu(menu, QStringLiteral("Acciones"));
        for (const Op& o : ops) {
            const QString op = QString::fromUtf16(o.operacion);
            QVariantList args;
            QString nombre = QStringLiteral("cmd%1%2").arg(clave, op);
            if (o.argumento >= 0) {
                args << o.argumento;
                nombre += QString::number(o.argumento);
            }
            EntradaOperacion(m, nombre, QString::fromUtf16(o.texto), ventana, op, args);
        }
        return m;
    };
    llena(QStringLiteral("mnuAccPreguntas"), QStringLiteral("AccPreguntas"), QStringLiteral("frmPreguntas"),
          {{u"&Duplicar pregunta...", u"Duplicar"}, {u"&Asignar niveles de dificultad...", u"AsignarNiveles"}});
    llena(QStringLiteral("mnuAccTests"), QStringLiteral("AccTests"), QStringLiteral("frmTests2"),
          {{u"&Añadir pregunta...", u"AñadirPregunta"},
           {u"&Eliminar pregunta...", u"BorrarPregunta"},
           {u"&Número de preguntas...", u"NumPregs"},
           {u"&Barajar", u"Barajar"},
           {u"Bara&jar desordenando respuestas", u"BarajarEx"},
           {u"Barajar &respuestas", u"BarajarRespuestas"},
           {u"Reestablecer orden de respuestas", u"ReestablecerRespuestas"},
           {u"E&ditar una copia de la pregunta...", u"CopiarYModificarPregunta"},
           {u"D&uplicar el test...", u"DuplicarTest"},
           {u"Ajustar a &corrector...", u"AjustarCorrector"},
           {u"Ajustar a &test...", u"AjustarTest"},
           {u"Ajustar a corrector sin barajar respuestas...", u"AjustarCorrector2"},
           {u"Ajustar a test sin barajar respuestas...", u"AjustarTest2"},
           {u"&Imprimir test...", u"ImprimirTest"},
           {u"I&mprimir correctores...", u"ImprimirCorrectores"}});
    llena(QStringLiteral("mnuAccCarpetas"), QStringLiteral("AccCarpetas"), QStringLiteral("frmCarpetas"),
          {{u"Añadir &tests...", u"AñadirTests"},
           {u"&Modificar el test...", u"Modificar"},
           {u"&Quitar tests...", u"Quitar"},
           {u"Asignar carpeta a &alumnos...", u"AsignarAlumnos"},
           {u"Asignar carpeta a un &grupo...", u"AsignarGrupo"}});
    llena(QStringLiteral("mnuAccCorrectores"), QStringLiteral("AccCorrectores"), QStringLiteral("frmCorrectores"),
          {{u"&Crear corrector a partir de un test...", u"Importar"},
           {u"&Añadir respuestas...", u"AñadirRespuestas"},
           {u"&Número de respuestas...", u"NumRespuestas"}});
    llena(QStringLiteral("mnuAccCursos"), QStringLiteral("AccCursos"), QStringLiteral("frmCursos"),
          {{u"&Añadir grupo...", u"AñadirGrupo"},
           {u"&Quitar grupo", u"QuitarGrupo"},
           {u"&Terminar curso escolar...", u"TerminarCursoEscolar"}});
    llena(QStringLiteral("mnuAccExportar"), QStringLiteral("AccExportar"), QStringLiteral("frmExportar"),
          {{u"&Mostrar...", u"VistaPrevia"},
           {u"&Añadir a la lista de exportación...", u"Añadir"},
           {u"&Quitar...", u"Quitar"},
           {u"Quitar &todo...", u"QuitarTodo"},
           {u"&Exportar...", u"Exportar"}});
    llena(QStringLiteral("mnuAccGrupos"), QStringLiteral("AccGrupos"), QStringLiteral("frmGrupos"),
          {{u"&Añadir alumnos...", u"AñadirElems"},
           {u"&Propiedades del alumno...", u"PropiedadesAlumno"},
           {u"&Quitar alumnos...", u"Quitar"},
           {u"Aña&dir carpetas...", u"AñadirCarpetas"},
           {u"Q&uitar carpeta...", u"QuitarCarpeta"},
           {u"&Barajar programa", u"BarajarPrograma"},
           {u"Asignar &tests al grupo...", u"AsignarTest"},
           {u"Asignar test de &examen al grupo...", u"AsignarTestExamen"},
           {u"Asignar &carpetas de tests al grupo...", u"AsignarCarpetas"},
           {u"&Finalizar tests de examen del grupo", u"FinalizarTests"},
           {u"Ver/cambiar &modos de test...", u"ModosTest"},
           {u"&Generar tests de repaso...", u"GenerarTests"}});
    // Separators after "&Quitar alumnos...", "&Barajar programa" and
    // "&Finalizar tests de examen del grupo"; before "&Terminar curso escolar...".
    auto separaAntes = [this](const QString& menu, std::initializer_list<const char16_t*> entradas) {
        QMenu* m = Menu(menu);
        for (const char16_t* e : entradas)
            if (QAction* a = Accion(QString::fromUtf16(e)))
                m->insertSeparator(a);
    };
    separaAntes(QStringLiteral("mnuAccGrupos"),
                {u"cmdAccGruposAñadirCarpetas", u"cmdAccGruposAsignarTest", u"cmdAccGruposModosTest"});
    separaAntes(QStringLiteral("mnuAccCursos"), {u"cmdAccCursosTerminarCursoEscolar"});
    QMenu* libros = llena(QStringLiteral("mnuAccLibros"), QStringLiteral("AccLibros"), QStringLiteral("frmLibros"),
                          {{u"&Nuevo capítulo...", u"AñadirCap"},
                           {u"&Propiedades del capítulo...", u"PropsCap"},
                           {u"&Quitar capítulo...", u"QuitarCap"},
                           {u"N&ueva página...", u"AñadirPag"},
                           {u"P&ropiedades de la página...", u"PropsPag"},
                           {u"Q&uitar página...", u"QuitarPag"},
                           {u"Exportar &capítulo...", u"ExportarCapitulo"},
                           {u"Exportar &libro...", u"ExportarLibro"}});
    connect(libros, &QMenu::aboutToShow, this, [this] { AlAbrirLibros(); });
    llena(QStringLiteral("mnuAccCategs"), QStringLiteral("AccCategs"), QStringLiteral("frmCategorías2"),
          {{u"Nueva categoría...", u"Añadir"},
           {u"Cambiar nombre de categoría", u"CambiarNombre"},
           {u"Copiar elementos", u"Copiar"},
           {u"Cortar elementos", u"Cortar"},
           {u"Pegar elementos", u"Pegar"},
           {u"Mover elementos a categoría...", u"MoverA"},
           {u"Iconos", u"Ver", 0},
           {u"Lista", u"Ver", 2},
           {u"Detalles", u"Ver", 3}});
    for (int v : {0, 2, 3})
        if (QAction* a = Accion(QStringLiteral("cmdAccCategsVer%1").arg(v))) {
            a->setCheckable(true);
            a->setChecked(v == 2);
        }
    QMenu* alumnos =
        llena(QStringLiteral("mnuAccAlumnos2"), QStringLiteral("AccAlumnos2"), QStringLiteral("frmAlumnos2"),
              {{u"Añadir &tests...", u"AñadirTest"},
               {u"Añadir test de e&xamen...", u"AñadirTestExamen"},
               {u"Añadir &marca de fin de carpeta...", u"AñadirMarcaFinCarpeta"},
               {u"Añadir &carpeta de tests...", u"AñadirCarpeta"},
               {u"&Quitar...", u"Quitar"},
               {u"Imprimir listado de tests...", u"ListadoTests"},
               {u"&Finalizar test", u"FinalizarTest"},
               {u"&Grupos del alumno...", u"GruposAlumno"},
               {u"Matricular en cu&rso...", u"MatricularEnCurso"},
               {u"&Mostrar pregunta...", u"MostrarPregunta"},
               {u"Quitar d&uda...", u"QuitarDuda"},
               {u"Alumnos c&onectados...", u"Sesiones"},
               {u"Crear &disquete de alumno...", u"CrearDisquete"},
               {u"&Importar disquete de alumno...", u"ImportarDisquete"},
               {u"&Abrir Velmora Aula", u"VelmoraAula"}});
    // Separators of the students' menu, which the window shows and hides.
    for (auto [antes, nombre] : {std::pair{u"cmdAccAlumnos2ListadoTests", u"nullAccAlumnos21"},
                                 std::pair{u"cmdAccAlumnos2FinalizarTest", u"nullAccAlumnos22"},
                                 std::pair{u"cmdAccAlumnos2GruposAlumno", u"nullAccAlumnos23"},
                                 std::pair{u"cmdAccAlumnos2MostrarPregunta", u"nullAccAlumnos24"},
                                 std::pair{u"cmdAccAlumnos2Sesiones", u"nullAccAlumnos25"},
                                 std::pair{u"cmdAccAlumnos2CrearDisquete", u"nullAccAlumnos26"}}) {
        auto* s = new QAction(alumnos);
        s->setSeparator(true);
        s->setObjectName(QString::fromUtf16(nombre));
        alumnos->insertAction(Accion(QString::fromUtf16(antes)), s);
    }
    if (QAction* a = Accion(QStringLiteral("cmdAccAlumnos2MatricularEnCurso")))
        a->setVisible(false);

    // Menus popped up by the buttons of other windows.
    llena(QStringLiteral("mnuCarpetasAsignar"), QStringLiteral("CarpetasAsignar"), QStringLiteral("frmCarpetas"),
          {{u"A &alumnos...", u"AsignarAlumnos"}, {u"A un &grupo...", u"AsignarGrupo"}});
    llena(QStringLiteral("mnuGruposAsignar"), QStringLiteral("GruposAsignar"), QStringLiteral("frmGrupos"),
          {{u"&Tests...", u"AsignarTest"}, {u"&Carpeta de tests...", u"AsignarCarpeta"}});
    llena(QStringLiteral("mnuGruposComandos"), QStringLiteral("GruposComandos"), QStringLiteral("frmGrupos"),
          {{u"&Modos de test...", u"ModosTest"}, {u"&Generar tests de repaso...", u"GenerarTests"}});
}

void frmMain::AlAbrirArchivo()
{
    Accion(QStringLiteral("cmdArchivoOpciones"))->setEnabled(derechos_.Admin);
}

void frmMain::AlAbrirHerramientas()
{
    for (QAction* a : Menu(QStringLiteral("mnuHerrams"))->actions()) {
        if (a->isSeparator() || !a->data().isValid())
            continue;
        auto permitido = reinterpret_cast<bool (*)(const DerechosUsuario&)>(a->data().value<quintptr>());
        a->setEnabled(permitido && permitido(derechos_));
    }
}

void frmMain::AlAbrirVentana()
{
    QMenu* m = Menu(QStringLiteral("mnuVentana"));
    for (QAction* a : entradasVentanas_) {
        m->removeAction(a);
        a->deleteLater();
    }
    entradasVentanas_.clear();
    const QList<QMdiSubWindow*> marcos = area_->subWindowList(QMdiArea::CreationOrder);
    QMdiSubWindow* actual = area_->currentSubWindow();
    int n = 0;
    for (QMdiSubWindow* marco : marcos) {
        if (marco->isHidden() || !marco->widget())
            continue;
        if (n == 0)
            entradasVentanas_ << m->addSeparator();
        ++n;
        QAction* a = m->addAction(QStringLiteral("&%1 %2").arg(n).arg(marco->widget()->windowTitle()));
        a->setCheckable(true);
        a->setChecked(marco == actual);
        QPointer<QMdiSubWindow> destino(marco);
        connect(a, &QAction::triggered, this, [this, destino] {
            if (destino)
                area_->setActiveSubWindow(destino);
        });
        entradasVentanas_ << a;
    }
}

void frmMain::AlAbrirLibros()
{
    QWidget* libros = Ventana(QStringLiteral("frmLibros"));
    auto habilitado = [libros](const char* control) {
        if (!libros)
            return false;
        QWidget* w = libros->findChild<QWidget*>(QString::fromLatin1(control));
        return w && w->isEnabled();
    };
    const bool lib = habilitado("cmbLibros"), cap = habilitado("lstCaps"), pag = habilitado("lstPags");
    const std::pair<const char16_t*, bool> estados[] = {
        {u"cmdAccLibrosAñadirCap", lib},         {u"cmdAccLibrosExportarLibro", lib},
        {u"cmdAccLibrosPropsCap", cap},          {u"cmdAccLibrosQuitarCap", cap},
        {u"cmdAccLibrosAñadirPag", cap},         {u"cmdAccLibrosExportarCapitulo", cap},
        {u"cmdAccLibrosPropsPag", pag},          {u"cmdAccLibrosQuitarPag", pag},
    };
    for (const auto& [nombre, estado] : estados)
        if (QAction* a = Accion(QString::fromUtf16(nombre)))
            a->setEnabled(estado);
}

void frmMain::AddMenuCommand(const QString& caption, const QString& comando)
{
    QMenu* m = Menu(QStringLiteral("mnuPlugins"));
    const int n = static_cast<int>(entradasPlugins_.size());
    auto* a = new QAction(caption, m);
    a->setObjectName(QStringLiteral("cmdPlugin(%1)").arg(n));
    a->setData(comando);
    m->addAction(a);
    connect(a, &QAction::triggered, this, [this, a] {
        const QString texto = a->data().toString();
        try {
            // The manager's routing: "Nombre.orden" to that plug-in, any
            // other text to the host's own commands.
            if (EjecutaComandoPlugin)
                EjecutaComandoPlugin(texto);
            else
                ComandoPlugin(texto, OrigenComando::Usuario);
        } catch (const std::exception& e) {
            InformaError(e, opciones_.Titulo);
        }
    });
    entradasPlugins_ << a;
    m->menuAction()->setVisible(true);
}

void frmMain::DelMenuCommand(const QString& caption)
{
    for (int i = 0; i < entradasPlugins_.size(); ++i)
        if (entradasPlugins_[i]->text() == caption) {
            QAction* a = entradasPlugins_.takeAt(i);
            Menu(QStringLiteral("mnuPlugins"))->removeAction(a);
            a->deleteLater();
            for (int j = i; j < entradasPlugins_.size(); ++j)
                entradasPlugins_[j]->setObjectName(QStringLiteral("cmdPlugin(%1)").arg(j));
            break;
        }
    if (entradasPlugins_.isEmpty())
        Menu(QStringLiteral("mnuPlugins"))->menuAction()->setVisible(false);
}

void frmMain::ModoDebug(bool d)
{
    opciones_.Debug = d;
    if (QAction* a = Accion(QStringLiteral("cmdArchivoDebug")))
        a->setChecked(d);
}

void frmMain::TamañoVentana(int ancho, int alto)
{
    setWindowState(Qt::WindowNoState);
    resize(ancho, alto);
    if (QScreen* s = screen()) {
        const QRect r = s->availableGeometry();
        move(r.x() + (r.width() - frameGeometry().width()) / 2, r.y() + 40);
    }
}

void frmMain::PideLineaComandos()
{
    Peticion p;
    p.tipo = TipoPeticion::Entrada;
    p.mensaje = Consts(45);
    p.titulo = Consts(46);
    p.dueño = this;
    const QVariant r = Pregunta(p);
    if (!r.isNull() && !r.toString().isEmpty())
        ComandoPlugin(r.toString(), OrigenComando::Usuario);
}

// ----------------------------------------------------------------- Toolbar

void frmMain::ConstruyeBarra()
{
    picBarra_ = new PictureBox(this, QStringLiteral("picBarra"));
    picBarra_->setFixedHeight(38);
    picBarra_->setFocusPolicy(Qt::NoFocus);
    picBarra_->ScaleMode(EscalaModo::Pixeles);
    picBarra_->BackColor(RGB(141, 129, 253));
    picBarra_->AlPintar = [this] { picBarra_->Cls(); };
    shadeRect_ = new QWidget(picBarra_);
    shadeRect_->setObjectName(QStringLiteral("ShadeRect"));
    shadeRect_->setAutoFillBackground(true);
    QPalette p = shadeRect_->palette();
    p.setColor(QPalette::Window, QColor(206, 203, 236));
    shadeRect_->setPalette(p);
    shadeRect_->hide();
    auto* plantilla = new ImagenBarra(picBarra_, 0);
    plantilla->setObjectName(QStringLiteral("imgBarra(0)"));
    plantilla->hide();
}

ImagenBarra* frmMain::Boton(int indice) const
{
    return indice >= 1 && indice <= NumBotones() ? barra_[indice - 1] : nullptr;
}

ImagenBarra* frmMain::BotonDeComando(const QString& tag) const
{
    for (ImagenBarra* b : barra_)
        if (b->Imagen >= 0 && b->Tag == tag)
            return b;
    return nullptr;
}

void frmMain::VaciaBarra()
{
    shadeRect_->hide();
    for (ImagenBarra* b : barra_) {
        b->hide();
        b->AlSoltarDentro = nullptr;
        b->CambiaEstado = nullptr;
        b->deleteLater();
    }
    barra_.clear();
    indiceAcciones_ = 0;
}

void frmMain::AñadeBotonBarra(int imagen, const QString& tip, const QString& tag, bool anchoExtra)
{
    const int n = NumBotones() + 1;
    auto* b = new ImagenBarra(picBarra_, n);
    b->setObjectName(QStringLiteral("imgBarra(%1)").arg(n));
    b->Imagen = imagen;
    b->Estado = 0;
    b->Tag = tag;
    b->setToolTip(tip);
    if (BotonesBarra().Tiene(imagen))
        b->PonImagen(BotonesBarra().Imagen(imagen));
    const ImagenBarra* previa = barra_.empty() ? nullptr : barra_.back();
    const int x = previa ? previa->x() + previa->width() + (anchoExtra ? 13 : 3) : 8;
    const int y = (picBarra_->contentsRect().height() - b->height()) / 2;
    b->move(x, y);
    b->raise();
    b->show();
    b->CambiaEstado = [this](ImagenBarra* boton, int estado) { CambiaEstadoBoton(boton->Indice(), estado); };
    b->AlSoltarDentro = [this](ImagenBarra* boton) {
        const QString comando = boton->Tag;
        ComandoSeguro(comando);
    };
    if (tag == QLatin1String("Acciones"))
        indiceAcciones_ = n;
    barra_.push_back(b);
}

void frmMain::AñadeSeparadorBarra(int tipo)
{
    const int n = NumBotones() + 1;
    auto* b = new ImagenBarra(picBarra_, n);
    b->setObjectName(QStringLiteral("imgBarra(%1)").arg(n));
    b->Imagen = -1;
    const AlmacenImagenes& res = AlmacenImagenes::Recursos();
    if (res.Tiene(43 + tipo))
        b->PonImagen(res.Imagen(43 + tipo));
    b->setEnabled(false);
    const ImagenBarra* previa = barra_.empty() ? nullptr : barra_.back();
    const int x = previa ? previa->x() + previa->width() + 3 : 8;
    b->move(x, 0);
    b->raise();
    b->show();
    barra_.push_back(b);
    if (tipo == 0) {
        inicioSombreado_ = x + b->width();
    } else {
        const int inicio = static_cast<int>(inicioSombreado_);
        shadeRect_->setGeometry(inicio, 0, x - inicio + 1, picBarra_->contentsRect().height() + 1);
        shadeRect_->show();
        shadeRect_->lower();
    }
}

void frmMain::CambiaEstadoBoton(int indice, int estado)
{
    ImagenBarra* b = Boton(indice);
    if (!b || b->Imagen < 0 || b->Estado == estado)
        return;
    const AlmacenImagenes& looks = estado == 0 ? BotonesBarra() : BotonesBarraPulsados();
    if (looks.Tiene(b->Imagen))
        b->PonImagen(looks.Imagen(b->Imagen));
    b->Estado = estado;
}

void frmMain::ActualizaMenu()
{
    VaciaBarra();
    const DerechosUsuario& d = derechos_;
    struct Boton {
        bool condicion;
        const char16_t* tag;
        int imagen;
        int tip;
    };
    const Boton antes[] = {
        {d.Pregs, u"Preguntas", 6, 1},     {d.Imgs, u"Imágenes", 4, 2},      {d.Textos, u"Textos", 9, 3},
        {d.Tests, u"Tests", 8, 4},         {d.Tests, u"Carpetas", 1, 5},     {d.Tests, u"Correctores", 19, 6},
        {d.Alumnos, u"Alumnos", 0, 7},     {d.Alumnos, u"Grupos", 12, 8},    {d.Exportar, u"Exportar", 3, 9},
        {d.Importar, u"Importar", 5, 10},  {d.Pregs || d.Tests, u"Categorías", 2, 11},
        {d.Admin, u"Usuarios", 10, 12},
    };
    for (const Boton& b : antes)
        if (b.condicion)
            AñadeBotonBarra(b.imagen, Consts(b.tip), QString::fromUtf16(b.tag));
    AñadeSeparadorBarra(0);
    const Boton grupo[] = {
        {true, u"Añadir", 14, 13}, {true, u"Borrar", 15, 14},      {true, u"Buscar", 16, 15},
        {true, u"Propiedades", 17, 16}, {true, u"Acciones", 18, 17},
    };
    for (const Boton& b : grupo)
        AñadeBotonBarra(b.imagen, Consts(b.tip), QString::fromUtf16(b.tag));
    AñadeSeparadorBarra(1);
    if (d.Admin)
        AñadeBotonBarra(13, Consts(18), QStringLiteral("Opciones"));
    AñadeBotonBarra(7, Consts(19), QStringLiteral("Salir"));
    if (menu_)
        menu_->ActivaDesactivaBotones();
}

void frmMain::PonTipsBarra()
{
    static const std::pair<const char16_t*, int> tips[] = {
        {u"Preguntas", 1}, {u"Imágenes", 2},  {u"Textos", 3},       {u"Tests", 4},      {u"Carpetas", 5},
        {u"Correctores", 6}, {u"Alumnos", 7}, {u"Grupos", 8},       {u"Exportar", 9},   {u"Importar", 10},
        {u"Categorías", 11}, {u"Usuarios", 12}, {u"Añadir", 13},    {u"Borrar", 14},    {u"Buscar", 15},
        {u"Propiedades", 16}, {u"Acciones", 17}, {u"Opciones", 18}, {u"Salir", 19},
    };
    for (const auto& [tag, n] : tips)
        if (ImagenBarra* b = BotonDeComando(QString::fromUtf16(tag)))
            b->setToolTip(Consts(n));
}

// -------------------------------------------------------------- Dispatcher

bool frmMain::EstaOcupado() const
{
    if (ocupado_ > 0 || profundidad_ > 0)
        return true;
    // Long operations of every subsystem show the progress window while they
    // yield to the message loop.
    if (frmStatus::Cargado() && frmStatus::Global().isVisible())
        return true;
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->windowModality() == Qt::ApplicationModal;
}

frmMain::Ocupado::Ocupado(frmMain& f) : f_(&f) { ++f.ocupado_; }

frmMain::Ocupado::~Ocupado()
{
    if (!f_)
        return;
    if (--f_->ocupado_ == 0 && !f_->pendientes_.empty())
        QTimer::singleShot(0, f_.data(), [f = f_] {
            if (f)
                f->AtiendePendientes();
        });
}

void frmMain::AtiendePendientes()
{
    while (!pendientes_.empty() && !EstaOcupado()) {
        const Orden o = pendientes_.front();
        pendientes_.pop_front();
        ComandoSeguro(o.comando, o.parametros);
    }
}

bool frmMain::ComandoDiferible(const QString& comando, const QString& parametros)
{
    if (EstaOcupado() && comando != QLatin1String("Activar")) {
        pendientes_.push_back({comando, parametros});
        return false;
    }
    ComandoSeguro(comando, parametros);
    return false;
}

void frmMain::ComandoSeguro(const QString& comando, const QString& parametros)
{
    try {
        Comando(comando, parametros);
    } catch (const std::exception& e) {
        InformaError(e, opciones_.Titulo);
    }
}

bool frmMain::Comando(const QString& c, const QString& parametros)
{
    struct Profundidad {
        frmMain& f;
        explicit Profundidad(frmMain& x) : f(x) { ++f.profundidad_; }
        ~Profundidad()
        {
            if (--f.profundidad_ == 0 && f.ocupado_ == 0 && !f.pendientes_.empty())
                QTimer::singleShot(0, &f, [p = QPointer<frmMain>(&f)] {
                    if (p)
                        p->AtiendePendientes();
                });
        }
    } guarda(*this);
    if (AlComando)
        AlComando(c, parametros);

    const DerechosUsuario& d = derechos_;
    if (c == QLatin1String("Acciones")) {
        QPoint punto(0, 0);
        if (ImagenBarra* b = Boton(indiceAcciones_))
            punto = b->mapTo(this, QPoint(0, b->height()));
        MenuAcciones(punto.x() * TwipsPorPixelX(), punto.y() * TwipsPorPixelY());
    } else if (c == QLatin1String("Activar")) {
        Activar();
    } else if (c == QStringLiteral("Añadir")) {
        Verbo(0);
    } else if (c == QLatin1String("Alumnos")) {
        AbreConDerecho(QStringLiteral("frmAlumnos2"), d.Alumnos, 22);
    } else if (c == QLatin1String("Borrar")) {
        Verbo(1);
    } else if (c == QLatin1String("Buscar")) {
        Verbo(2);
    } else if (c == QLatin1String("Carpetas")) {
        AbreConDerecho(QStringLiteral("frmCarpetas"), d.Tests, 28);
    } else if (c == QStringLiteral("Categorías")) {
        AbreConDerecho(QStringLiteral("frmCategorías2"), d.Pregs || d.Tests, 29);
    } else if (c == QLatin1String("Correctores")) {
        AbreConDerecho(QStringLiteral("frmCorrectores"), d.Tests, 30);
    } else if (c == QLatin1String("Cursos")) {
        AbreConDerecho(QStringLiteral("frmCursos"), d.Alumnos, 31);
    } else if (c == QLatin1String("Exportar")) {
        AbreConDerecho(QStringLiteral("frmExportar"), d.Exportar, 32);
    } else if (c == QLatin1String("Grupos")) {
        AbreConDerecho(QStringLiteral("frmGrupos"), d.Alumnos, 33);
    } else if (c == QStringLiteral("Imágenes")) {
        AbreConDerecho(QStringLiteral("frmImagenes"), d.Imgs, 34);
    } else if (c == QLatin1String("Importar")) {
        if (!d.Importar)
            Mensaje(Consts(35), Estilo::Informacion, Consts(23));
        else
            Importar(parametros);
    } else if (c == QLatin1String("Menu")) {
        MuestraMenu();
    } else if (c == QLatin1String("Opciones")) {
        AbreConDerecho(QStringLiteral("frmOpciones2"), d.Admin, 36);
    } else if (c == QLatin1String("Preguntas")) {
        AbreConDerecho(QStringLiteral("frmPreguntas"), d.Pregs, 37);
    } else if (c == QLatin1String("Propiedades")) {
        Verbo(3);
    } else if (c == QLatin1String("Salir")) {
        Salir();
    } else if (c == QLatin1String("Tests")) {
        AbreConDerecho(QStringLiteral("frmTests2"), d.Tests, 40);
    } else if (c == QLatin1String("Textos")) {
        AbreConDerecho(QStringLiteral("frmTextos"), d.Textos, 41);
    } else if (c == QLatin1String("Usuarios")) {
        AbreConDerecho(QStringLiteral("frmUsuarios"), d.Admin, 42);
    } else if (c == QStringLiteral("Vídeos")) {
        AbreConDerecho(QStringLiteral("frmVideos"), d.Vids, 43);
    } else if (c.isEmpty() || c == QLatin1String("Nop")) {
        // nothing
    } else if (const ComandoRegistrado* r = registro_->Comando(c)) {
        if (r->permitido && !r->permitido(d))
            Mensaje(r->negativa, Estilo::Informacion, Consts(23));
        else
            AbreVentana(r->ventana);
    } else {
        Mensaje(Consts(44) + QLatin1Char(' ') + c + QLatin1Char('.'), Estilo::Informacion, opciones_.Titulo);
    }
    return false;
}

void frmMain::AbreConDerecho(const QString& ventana, bool permitido, int negativa)
{
    if (!permitido) {
        if (negativa > 0)
            Mensaje(Consts(negativa), Estilo::Informacion, Consts(23));
        return;
    }
    AbreVentana(ventana);
}

void frmMain::Verbo(int verbo)
{
    auto llama = [this, verbo] { LlamaVerbo(VentanaActiva(), verbo); };
    if (opciones_.Debug) {
        llama();
        return;
    }
    try {
        llama();
    } catch (...) {
        static const int mensajes[4][2] = {{20, 21}, {24, 25}, {26, 27}, {38, 39}};
        Mensaje(Consts(mensajes[verbo][0]), Estilo::Informacion, Consts(mensajes[verbo][1]));
    }
}

void frmMain::MenuAcciones(double x, double y)
{
    QWidget* w = VentanaActiva();
    if (!w)
        return;
    QMenu* m = nullptr;
    auto obtiene = [&] {
        if (auto* e = dynamic_cast<VentanaEntidad*>(w))
            m = e->ObtieneMenuAcciones(*this);
        else if (w->metaObject()->indexOfMethod("ObtieneMenuAcciones()") >= 0)
            m = qobject_cast<QMenu*>(LlamaPorNombre(w, QStringLiteral("ObtieneMenuAcciones"), {}).value<QObject*>());
    };
    if (opciones_.Debug) {
        obtiene();
    } else {
        try {
            obtiene();
        } catch (...) {
            m = nullptr;
        }
    }
    if (!m)
        m = Menu(QStringLiteral("mnuAccGenerico"));
    ultimoMenu_ = m;
    if (menu_)
        menu_->AcabaHover();
    const QPoint punto(static_cast<int>(std::lround(x / TwipsPorPixelX())),
                       static_cast<int>(std::lround(y / TwipsPorPixelY())));
    m->popup(mapToGlobal(punto));
}

void frmMain::Activar()
{
    try {
        if (isMinimized())
            setWindowState(ultimoEstado_ == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
        raise();
        activateWindow();
    } catch (...) {
    }
}

void frmMain::CedeAtajos(QMdiSubWindow* marco)
{
    // The frame's own menu claims Ctrl+W for its close as the menus do, and
    // a key claimed twice runs nothing: the main window's keys win.
    QMenu* sistema = marco->systemMenu();
    if (!sistema)
        return;
    QSet<QKeySequence> propias;
    std::function<void(const QList<QAction*>&)> recoge = [&](const QList<QAction*>& acciones) {
        for (QAction* a : acciones) {
            for (const QKeySequence& k : a->shortcuts())
                propias.insert(k);
            if (a->menu())
                recoge(a->menu()->actions());
        }
    };
    recoge(menuBar()->actions());
    for (QAction* a : sistema->actions()) {
        QList<QKeySequence> libres;
        for (const QKeySequence& k : a->shortcuts())
            if (!propias.contains(k))
                libres << k;
        a->setShortcuts(libres);
    }
}

void frmMain::Salir()
{
    try {
        QWidget* w = VentanaActiva();
        if (!w || Tag(w) == QLatin1String("Menu")) {
            close();
            return;
        }
        if (QMdiSubWindow* m = MarcoDe(w))
            m->close();
    } catch (...) {
    }
}

void frmMain::Importar(const QString& archivo)
{
    QWidget* ventana = Ventana(QStringLiteral("frmImportarPaquete2"));
    if (!ventana)
        ventana = AbreVentana(QStringLiteral("frmImportarPaquete2"));
    if (!ventana || archivo.isEmpty())
        return;
    AñadePaquete(ventana, archivo);
}

// ----------------------------------------------------------------- Windows

QString frmMain::NombreVisible(const QString& ventana) const { return NombreConocido(ventana); }

void frmMain::NoDisponible(const QString& nombre)
{
    const bool esAccion = registro_->Accion(nombre) || nombre.contains(QLatin1Char('.'))
                          || !nombre.startsWith(QLatin1String("frm"));
    Mensaje(cLocalize::FormatString(Consts(esAccion ? 51 : 50), NombreVisible(nombre)), Estilo::Informacion,
            opciones_.Titulo);
}

QMdiSubWindow* frmMain::MarcoDe(const QWidget* form) const
{
    for (QWidget* w = form ? form->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* m = qobject_cast<QMdiSubWindow*>(w))
            return m;
    return nullptr;
}

QWidget* frmMain::Ventana(const QString& nombre) const
{
    const auto it = abiertas_.find(nombre);
    if (it == abiertas_.end() || !it->second)
        return nullptr;
    QWidget* w = it->second;
    if (QMdiSubWindow* m = MarcoDe(w))
        return m->isHidden() ? nullptr : w;
    return w->isHidden() ? nullptr : w;
}

QWidget* frmMain::VentanaActiva() const
{
    QMdiSubWindow* m = area_->currentSubWindow();
    if (!m || m->isHidden())
        m = area_->activeSubWindow();
    return m && !m->isHidden() ? m->widget() : nullptr;
}

QWidget* frmMain::CreaVentana(const QString& nombre, const DefinicionVentana& def)
{
    QWidget* w = def.crea(*this);
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(nombre);
    return w;
}

QWidget* frmMain::AbreVentana(const QString& nombre)
{
    if (QWidget* abierta = Ventana(nombre)) {
        if (QMdiSubWindow* m = MarcoDe(abierta)) {
            if (m->isMinimized())
                m->showNormal();
            area_->setActiveSubWindow(m);
        } else {
            abierta->raise();
            abierta->activateWindow();
        }
        return abierta;
    }
    const DefinicionVentana* def = registro_->Ventana(nombre);
    if (!def) {
        NoDisponible(nombre);
        return nullptr;
    }
    QWidget* w = CreaVentana(nombre, *def);
    if (!w) {
        NoDisponible(nombre);
        return nullptr;
    }
    switch (def->modo) {
    case ModoVentana::HijaMdi: {
        QMdiSubWindow* marco = area_->addSubWindow(w);
        marco->setAttribute(Qt::WA_DeleteOnClose);
        CedeAtajos(marco);
        abiertas_[nombre] = w;
        w->show();
        marco->show();
        area_->setActiveSubWindow(marco);
        return w;
    }
    case ModoVentana::Propia: {
        w->setParent(this, Qt::Window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The main window takes no input while this one is open.
        w->setWindowModality(Qt::WindowModal);
        abiertas_[nombre] = w;
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }
    case ModoVentana::Modal: {
        Ocupado ocupado(*this);
        QPointer<QWidget> guardia(w);
        if (auto* dlg = qobject_cast<QDialog*>(w)) {
            if (!dlg->parentWidget())
                dlg->setParent(this, dlg->windowFlags() | Qt::Dialog);
            dlg->exec();
        }
        delete guardia.data();
        return nullptr;
    }
    }
    return nullptr;
}

void frmMain::EjecutaAccion(const QString& nombre)
{
    const std::function<void(frmMain&)>* accion = registro_->Accion(nombre);
    if (!accion) {
        NoDisponible(nombre);
        return;
    }
    Ocupado ocupado(*this);
    (*accion)(*this);
}

void frmMain::InvocaOperacion(const QString& ventana, const QString& operacion, const QVariantList& argumentos)
{
    QWidget* w = Ventana(ventana);
    if (!w)
        return;
    if (auto* e = dynamic_cast<VentanaEntidad*>(w))
        e->Operacion(operacion, argumentos);
    else
        LlamaPorNombre(w, operacion, argumentos);
}

// ------------------------------------------------------------ Welcome menu

void frmMain::MuestraMenu()
{
    if (menu_ && MarcoDe(menu_) && !MarcoDe(menu_)->isHidden()) {
        area_->setActiveSubWindow(MarcoDe(menu_));
        return;
    }
    auto* menu = new frmMenu2(*this);
    menu_ = menu;
    QMdiSubWindow* marco = area_->addSubWindow(
        menu, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    marco->setAttribute(Qt::WA_DeleteOnClose);
    // No control box: only the program closes it.
    marco->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    marco->setSystemMenu(nullptr);
    marco->setWindowIcon(windowIcon());
    marco->setObjectName(QStringLiteral("marcoMenu"));
    marco->setProperty("Tag", QStringLiteral("Menu"));
    menu->show();
    marco->adjustSize();
    marco->setFixedSize(marco->sizeHint());
    CentraMenu();
    marco->show();
    area_->setActiveSubWindow(marco);
    if (AlCargarMenu)
        AlCargarMenu();
    raise();
}

void frmMain::CentraMenu()
{
    QMdiSubWindow* marco = menu_ ? MarcoDe(menu_) : nullptr;
    if (!marco)
        return;
    const QRect r = area_->viewport()->rect();
    marco->move(std::max(0, (r.width() - marco->width()) / 2), std::max(0, (r.height() - marco->height()) / 2));
}

bool frmMain::eventFilter(QObject* o, QEvent* e)
{
    // The menu follows every change of the work area's size (maximise,
    // restore, a drag of the border).
    if (area_ && o == area_->viewport() && e->type() == QEvent::Resize)
        CentraMenu();
    return QMainWindow::eventFilter(o, e);
}

void frmMain::CierraMenu()
{
    if (!menu_)
        return;
    menu_->PermiteCierre();
    if (QMdiSubWindow* m = MarcoDe(menu_))
        m->close();
    else
        menu_->close();
}

void frmMain::AlActivarHija(QMdiSubWindow* marco)
{
    if (!marco)
        return;
    // The keys go with the window that came to the front, once the welcome
    // menu (which may have had them) is gone.
    QTimer::singleShot(0, this, [this, otro = QPointer<QMdiSubWindow>(marco)] {
        if (otro && area_->currentSubWindow() == otro)
            EnfocaDentro(otro->widget());
    });
    if (!menu_ || marco == MarcoDe(menu_))
        return;
    // Another window came to the front: the welcome menu goes away.
    QTimer::singleShot(0, this, [this, otro = QPointer<QMdiSubWindow>(marco)] {
        if (otro && menu_ && area_->currentSubWindow() != MarcoDe(menu_))
            CierraMenu();
    });
}

// ------------------------------------------------------------- Window menu

void frmMain::ListaVentanas()
{
    QPointer<QWidget> elegida;
    {
        Ocupado ocupado(*this);
        frmListaVentanas lista(*this);
        elegida = lista.Mostrar();
    }
    if (!elegida)
        return;
    if (QMdiSubWindow* m = MarcoDe(elegida)) {
        area_->setActiveSubWindow(m);
        if (m->isMinimized())
            m->showMaximized();
    }
    elegida->setFocus();
}

void frmMain::CierraTodo()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        for (QMdiSubWindow* m : area_->subWindowList()) {
            if (menu_ && m == MarcoDe(menu_))
                continue;
            // A window that keeps its work (its user cancelled) stays open.
            m->close();
        }
    } catch (...) {
    }
    QApplication::restoreOverrideCursor();
}

// ------------------------------------------------------------------ Events

void frmMain::Tick()
{
    bool hayHijas = false;
    for (QMdiSubWindow* m : area_->subWindowList())
        if (!m->isHidden())
            hayHijas = true;
    if (!hayHijas && !cerrando_)
        MuestraMenu();
    if (!isMinimized())
        ultimoEstado_ = isMaximized() ? 2 : 0;
    if (!archivoAtendido_) {
        archivoAtendido_ = true;
        QString archivo = opciones_.ArchivoLineaComandos;
        archivo.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString nombre = archivo.mid(archivo.lastIndexOf(QLatin1Char('/')) + 1);
        const int punto = static_cast<int>(nombre.lastIndexOf(QLatin1Char('.')));
        const QString extension = punto < 0 ? QString() : nombre.mid(punto + 1).toLower();
        if (!archivo.isEmpty() && extension != QLatin1String("mdb")) {
            MuestraMenu();
            ComandoDiferible(QStringLiteral("Importar"), opciones_.ArchivoLineaComandos);
        }
    }
    if (!pendientes_.empty())
        AtiendePendientes();
}

void frmMain::SueltaArchivos(const QStringList& archivos)
{
    if (archivos.isEmpty())
        return;
    if (!derechos_.Importar) {
        Mensaje(Consts(47), Estilo::Informacion, Consts(23));
        return;
    }
    ComandoSeguro(QStringLiteral("Importar"));
    QWidget* imp = Ventana(QStringLiteral("frmImportarPaquete2"));
    if (!imp)
        return;
    try {
        for (const QString& a : archivos)
            AñadePaquete(imp, a);
    } catch (const std::exception& e) {
        InformaError(e, opciones_.Titulo);
    }
}

void frmMain::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* e)
{
    QStringList archivos;
    for (const QUrl& u : e->mimeData()->urls())
        if (u.isLocalFile())
            archivos << u.toLocalFile();
    e->acceptProposedAction();
    SueltaArchivos(archivos);
}

bool frmMain::HijasAceptanCierre()
{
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
        if (mo->indexOfMethod("PreguntaCierre()") >= 0) {
            bool acepta = true;
            QMetaObject::invokeMethod(w, "PreguntaCierre", Qt::DirectConnection, Q_RETURN_ARG(bool, acepta));
            if (!acepta)
                return false;
        }
    }
    return true;
}

void frmMain::closeEvent(QCloseEvent* e)
{
    if (!finSesion_ && !opciones_.FastExit) {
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
    cerrando_ = true;
    if (!CierraVentanasHijas(area_, menu_ ? MarcoDe(menu_) : nullptr)) {
        cerrando_ = false;
        e->ignore();
        return;
    }
    CierraMenu();
    tmrMenu_->stop();
    e->accept();
    if (AlCerrar)
        AlCerrar();
}
