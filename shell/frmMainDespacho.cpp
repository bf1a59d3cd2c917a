// The main window's dispatcher of command words and generic verbs.
#include "shell/frmMain.h"
#include "shell/frmMainInterno.h"

#include "platform/Avisos.h"
#include "platform/SuperficieDibujo.h"
#include "shell/InformeErrores.h"
#include "shell/VentanaEntidad.h"
#include "ui/frmStatus.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTimer>

#include <functional>

using namespace frmMainInterno;

// -------------------------------------------------------------- Dispatcher

bool FrmMain::EstaOcupado() const
{
    // Two counters hold commands back: ocupado_ counts live Ocupado guards and profundidad_ counts
    // Comando calls still on the stack. Either one above zero makes outside commands wait.
    if (ocupado_ > 0 || profundidad_ > 0)
        return true;
    // Long operations of every subsystem show the progress window while they
    // yield to the message loop.
    if (FrmStatus::Cargado() && FrmStatus::Global().isVisible())
        return true;
    // Only an application-modal window counts as busy. A dialog that is merely window-modal leaves
    // commands free to run.
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->windowModality() == Qt::ApplicationModal;
}

// Guards may nest: each adds one, and the window stays busy until the last of them is destroyed.
FrmMain::Ocupado::Ocupado(FrmMain& f) : f_(&f) { ++f.ocupado_; }

FrmMain::Ocupado::~Ocupado()
{
    // The main window can be destroyed while a guard is still alive; then there is no count left
    // to lower.
    if (!f_)
        return;
    // Only the guard that brings the count to zero asks for the queue. The zero timer runs it from
    // the message loop, after the caller's stack has unwound, and checks again that the window
    // still exists.
    if (--f_->ocupado_ == 0 && !f_->pendientes_.empty())
        QTimer::singleShot(0, f_.data(), [f = f_] {
            if (f)
                f->AtiendePendientes();
        });
}

// Runs the waiting commands in order of arrival. The busy test is repeated before each one,
// because a command may itself leave a dialog or the progress window open; the rest then stay
// queued for a later call.
void FrmMain::AtiendePendientes()
{
    while (!pendientes_.empty() && !EstaOcupado()) {
        // Copied and removed before it runs: the command can add to the queue, or drain it through
        // a nested loop, which would leave a reference to the front dangling.
        const Orden o = pendientes_.front();
        pendientes_.pop_front();
        ComandoSeguro(o.comando, o.parametros);
    }
}

// Entry for commands from outside. The result is false whether the command ran or was queued, so
// it does not tell the caller which happened.
bool FrmMain::ComandoDiferible(const QString& comando, const QString& parametros)
{
    if (EstaOcupado() && comando != QLatin1String("Activar")) {
        pendientes_.push_back({comando, parametros});
        return false;
    }
    ComandoSeguro(comando, parametros);
    return false;
}

// Errors become a message here, since the callers include timer callbacks with nobody above them
// to catch. In the queue this also lets the commands behind a failed one still run.
void FrmMain::ComandoSeguro(const QString& comando, const QString& parametros)
{
    try {
        Comando(comando, parametros);
    } catch (const std::exception& e) {
        InformaError(e, opciones_.Titulo);
    }
}

// Words are compared exactly, accents and case included. The built-in ones are tried before the
// registry, so registering a word already listed here has no effect.
bool FrmMain::Comando(const QString& c, const QString& parametros)
{
    // Counts nesting, also when an exception leaves the function. A command started inside another
    // goes from 2 back to 1 and schedules nothing; the outer one reaches 0 and, with no Ocupado
    // alive, schedules the queue.
    struct Profundidad {
        FrmMain& f;
        explicit Profundidad(FrmMain& x) : f(x) { ++f.profundidad_; }
        ~Profundidad()
        {
            if (--f.profundidad_ == 0 && f.ocupado_ == 0 && !f.pendientes_.empty())
                QTimer::singleShot(0, &f, [p = QPointer<FrmMain>(&f)] {
                    if (p)
                        p->AtiendePendientes();
                });
        }
    } guarda(*this);
    // The observer is told before rights are checked, so it also sees refused, empty and unknown
    // words.
    if (AlComando)
        AlComando(c, parametros);

    const DerechosUsuario& d = derechos_;
    if (c == QLatin1String("Acciones")) {
        // The menu drops from the lower left corner of the Actions button, or from the window's
        // own corner if there is no such button. MenuAcciones takes twips, hence the conversion.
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
        // Handled apart from AbreConDerecho because the file name has to travel on to the import
        // window.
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
        // A registered command without a permitido function is open to every user.
        if (r->permitido && !r->permitido(d))
            Mensaje(r->negativa, Estilo::Informacion, Consts(23));
        else
            AbreVentana(r->ventana);
    } else {
        Mensaje(Consts(44) + QLatin1Char(' ') + c + QLatin1Char('.'), Estilo::Informacion, opciones_.Titulo);
    }
    return false;
}

// The number selects the refusal text in Consts; zero or less refuses without a message.
void FrmMain::AbreConDerecho(const QString& ventana, bool permitido, int negativa)
{
    if (!permitido) {
        if (negativa > 0)
            Mensaje(Consts(negativa), Estilo::Informacion, Consts(23));
        return;
    }
    AbreVentana(ventana);
}

// The number is 0 Añadir, 1 Borrar, 2 Buscar, 3 Propiedades. In Debug mode the error leaves the
// function; otherwise no window, a missing verb and a failing verb all end in the same kind of
// message.
void FrmMain::Verbo(int verbo)
{
    auto llama = [this, verbo] { LlamaVerbo(VentanaActiva(), verbo); };
    if (opciones_.Debug) {
        llama();
        return;
    }
    try {
        llama();
    } catch (...) {
        // One row per verb, text first and title second: Buscar is 2, so it shows text 26 under
        // title 27.
        static const int mensajes[4][2] = {{20, 21}, {24, 25}, {26, 27}, {38, 39}};
        Mensaje(Consts(mensajes[verbo][0]), Estilo::Informacion, Consts(mensajes[verbo][1]));
    }
}

void FrmMain::MenuAcciones(double x, double y)
{
    QWidget* w = VentanaActiva();
    if (!w)
        return;
    QMenu* m = nullptr;
    auto obtiene = [&] {
        // A window outside VentanaEntidad is asked by name only if it declares the method. Without
        // that test the call would raise an error, which in Debug mode nothing here catches.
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
    // No menu, or a failure while asking for one, falls back to the generic menu.
    if (!m)
        m = Menu(QStringLiteral("mnuAccGenerico"));
    ultimoMenu_ = m;
    if (menu_)
        menu_->AcabaHover();
    const QPoint punto(static_cast<int>(std::lround(x / TwipsPorPixelX())),
                       static_cast<int>(std::lround(y / TwipsPorPixelY())));
    m->popup(mapToGlobal(punto));
}

void FrmMain::Activar()
{
    try {
        // A minimized window returns to the state it had: 2 in ultimoEstado_ means maximized.
        if (isMinimized())
            setWindowState(ultimoEstado_ == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
        raise();
        // A window that blocks this one (a dialog, a window of its own) is
        // where the keys can go: it comes to the front over it.
        QWidget* bloquea = QApplication::activeModalWidget();
        // An application-modal window blocks everything; any other modal one matters only if this
        // window is among its parents.
        bool nuestra = bloquea && bloquea->windowModality() == Qt::ApplicationModal;
        for (QWidget* p = bloquea; p && !nuestra; p = p->parentWidget())
            nuestra = p == this;
        if (nuestra && bloquea->isVisible()) {
            bloquea->raise();
            bloquea->activateWindow();
        } else
            activateWindow();
    } catch (...) {
    }
}

void FrmMain::CedeAtajos(QMdiSubWindow* marco)
{
    // The frame's own menu claims Ctrl+W for its close as the menus do, and
    // a key claimed twice runs nothing: the main window's keys win.
    QMenu* sistema = marco->systemMenu();
    if (!sistema)
        return;
    QSet<QKeySequence> propias;
    // A std::function because it calls itself for each submenu.
    std::function<void(const QList<QAction*>&)> recoge = [&](const QList<QAction*>& acciones) {
        for (QAction* a : acciones) {
            for (const QKeySequence& k : a->shortcuts())
                propias.insert(k);
            if (a->menu())
                recoge(a->menu()->actions());
        }
    };
    recoge(menuBar()->actions());
    // The frame's entries lose only the clashing keys; they still work from the menu and keep
    // their other shortcuts. The main keys are gathered at this moment, so later changes to the
    // menu bar are not seen.
    for (QAction* a : sistema->actions()) {
        QList<QKeySequence> libres;
        for (const QKeySequence& k : a->shortcuts())
            if (!propias.contains(k))
                libres << k;
        a->setShortcuts(libres);
    }
}

void FrmMain::Salir()
{
    try {
        QWidget* w = VentanaActiva();
        // With nothing in front, or only the welcome menu, the whole program window closes;
        // otherwise just the front window does.
        if (!w || Tag(w) == QLatin1String("Menu")) {
            close();
            return;
        }
        if (QMdiSubWindow* m = MarcoDe(w))
            m->close();
    } catch (...) {
    }
}

void FrmMain::Importar(const QString& archivo)
{
    // An import window already open is reused, so packages sent one after another gather in the
    // same list.
    QWidget* ventana = Ventana(QStringLiteral("frmImportarPaquete2"));
    if (!ventana)
        ventana = AbreVentana(QStringLiteral("frmImportarPaquete2"));
    // Without a file name the command has done its work once the window exists.
    if (!ventana || archivo.isEmpty())
        return;
    AñadePaquete(ventana, archivo);
}
