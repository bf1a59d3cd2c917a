#pragma once
// The program's frame: the MDI main window, its dispatcher of command words,
// the toolbar, the menus (with the hidden Actions menus of each kind of
// window), the welcome menu timer and the drop of package files.
#include "runtime/Localizacion.h"
#include "shell/Derechos.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMenu2.h"

#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <deque>
#include <functional>
#include <map>

class FocoModal;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class PictureBox;

// Settings and command-line values the main window reads.
struct OpcionesPrincipal {
    QString Titulo = QStringLiteral("Velmora Tutor");
    bool Debug = false;          // option "debug"
    bool FastExit = false;       // option "fastexit"
    bool ActivarCursos = false;  // setting ActivarCursos of [CURSOS]
    QString ArchivoLineaComandos; // the file named on the command line
    QString Version;             // "2.1.37"; empty: the program's version
};

// One image of the toolbar: a button or a separator.
class ImagenBarra : public QWidget {
public:
    ImagenBarra(QWidget* padre, int indice);
    int Indice() const { return indice_; }
    int Imagen = 0;  // picture number; -1 for a separator
    int Estado = 0;  // 0 normal, 1 pressed
    QString Tag;     // command word
    void PonImagen(const QImage& imagen);
    std::function<void(ImagenBarra*)> AlSoltarDentro;
    std::function<void(ImagenBarra*, int estado)> CambiaEstado;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int indice_;
    QImage imagen_;
};

class FrmMain : public QMainWindow, public Localizable {
public:
    explicit FrmMain(const OpcionesPrincipal& opciones = {}, RegistroVentanas* registro = nullptr,
                     QWidget* padre = nullptr);
    ~FrmMain() override;

    // The one main window of the process, or null.
    static FrmMain* Instancia();

    // --- The user's rights. A change of user hands in the new ones and
    // rebuilds the toolbar with ActualizaMenu.
    void PonDerechos(const DerechosUsuario& d) { derechos_ = d; }
    const DerechosUsuario& Derechos() const { return derechos_; }

    // --- Public operations
    void ActualizaMenu();
    // Carries out one command word; always false.
    bool Comando(const QString& comando, const QString& parametros);
    // The same for commands from outside (the single-instance link, plug-ins,
    // timers): while a long operation or a modal dialog runs they wait and
    // run afterwards, except "Activar", which runs at once.
    bool ComandoDiferible(const QString& comando, const QString& parametros);
    // Told of every command the dispatcher receives, before it runs.
    std::function<void(const QString& comando, const QString& parametros)> AlComando;
    void LocalizeConstants(const QString& local) override;
    void ShowTip(const QString&, double, double) {}
    void ShowTipDelay(const QString&) {}
    // Pops up the Actions menu of the window in front at (x, y), twips of the
    // main window.
    void MenuAcciones(double x, double y);

    // --- Long operations: while one of these lives, a modal dialog is open or
    // the progress window is shown, outside commands wait.
    class Ocupado {
    public:
        explicit Ocupado(FrmMain& f);
        ~Ocupado();
        Ocupado(const Ocupado&) = delete;
        Ocupado& operator=(const Ocupado&) = delete;

    private:
        QPointer<FrmMain> f_;
    };
    bool EstaOcupado() const;
    int ComandosPendientes() const { return static_cast<int>(pendientes_.size()); }
    // Runs the waiting commands when nothing is busy.
    void AtiendePendientes();

    // --- Windows
    // The open instance of a form, or null.
    QWidget* Ventana(const QString& nombre) const;
    // Shows a registered window (building it on first use) and brings it to
    // the front; null, after a message, when the window is not available.
    QWidget* AbreVentana(const QString& nombre);
    // The form of the MDI child in front, or null.
    QWidget* VentanaActiva() const;
    QMdiArea* Area() const { return area_; }
    QMdiSubWindow* MarcoDe(const QWidget* form) const;
    // Runs an operation of an open window by name (Actions entries).
    void InvocaOperacion(const QString& ventana, const QString& operacion, const QVariantList& argumentos = {});
    // Runs a registered action, or says it is not available.
    void EjecutaAccion(const QString& nombre);

    // --- Welcome menu
    FrmMenu2* MenuBienvenida() const { return menu_; }
    void MuestraMenu();
    void CierraMenu();
    // Puts the welcome menu in the middle of the work area.
    void CentraMenu();
    // Run when the welcome menu loads (closes the splash).
    std::function<void()> AlCargarMenu;

    // --- Menus
    QMenu* Menu(const QString& nombre) const;
    QAction* Accion(const QString& nombre) const;
    // The menu last popped up by MenuAcciones, for checks.
    QMenu* UltimoMenuAcciones() const { return ultimoMenu_; }
    // Plug-in entries: caption and command text.
    void AddMenuCommand(const QString& caption, const QString& comando);
    void DelMenuCommand(const QString& caption);
    // What a Plugins entry hands its command text to; unset, the plug-in
    // host's command interface.
    std::function<void(const QString&)> EjecutaComandoPlugin;

    // --- Window menu
    void ListaVentanas();
    void CierraTodo();

    // --- Toolbar
    int NumBotones() const { return static_cast<int>(barra_.size()); }
    ImagenBarra* Boton(int indice) const; // 1 .. NumBotones
    ImagenBarra* BotonDeComando(const QString& tag) const;
    int IndiceBotonAcciones() const { return indiceAcciones_; }
    QWidget* RectanguloSombreado() const { return shadeRect_; }
    PictureBox* Barra() const { return picBarra_; }

    // --- Events
    void SueltaArchivos(const QStringList& archivos);
    void Tick();
    int UltimoEstadoVentana() const { return ultimoEstado_; }
    bool ModoDebug() const { return opciones_.Debug; }
    void ModoDebug(bool d);
    const OpcionesPrincipal& Opciones() const { return opciones_; }
    // Run once the main window has agreed to close and its children are
    // closed: the program's shutdown.
    std::function<void()> AlCerrar;
    // Set when the desktop session ends: closing asks nothing.
    void FinDeSesion() { finSesion_ = true; }

    TablaConsts Consts;

protected:
    void closeEvent(QCloseEvent* e) override;
    // Every child window's answer to the program's close, asked before any closes.
    bool HijasAceptanCierre();
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Orden {
        QString comando, parametros;
    };
    void ConstruyeMenus();
    void ConstruyeMenusAcciones();
    void ConstruyeBarra();
    QMenu* NuevoMenu(const QString& nombre, const QString& titulo, QMenu* padre = nullptr);
    QAction* Entrada(QMenu* menu, const QString& nombre, const QString& texto, std::function<void()> accion);
    QAction* EntradaOperacion(QMenu* menu, const QString& nombre, const QString& texto, const QString& ventana,
                              const QString& operacion, const QVariantList& argumentos = {});
    void Separador(QMenu* menu, const QString& nombre = {});
    void AlAbrirArchivo();
    void AlAbrirHerramientas();
    void AlAbrirVentana();
    void AlAbrirLibros();
    void AlActivarHija(QMdiSubWindow* marco);
    void TamañoVentana(int ancho, int alto);
    void PideLineaComandos();

    void VaciaBarra();
    void AñadeBotonBarra(int imagen, const QString& tip, const QString& tag, bool anchoExtra = false);
    static QString TipBarra(const QString& tag, const QString& tip);
    void AñadeSeparadorBarra(int tipo);
    void CambiaEstadoBoton(int indice, int estado);
    void PonTipsBarra();

    // Runs a command from a menu, toolbar or button: reports what escapes.
    void ComandoSeguro(const QString& comando, const QString& parametros = {});
    void Verbo(int verbo);
    void AbreConDerecho(const QString& ventana, bool permitido, int negativa);
    void Importar(const QString& archivo);
    void Salir();
    void CedeAtajos(QMdiSubWindow* marco);
    void Activar();
    QString NombreVisible(const QString& ventana) const;
    void NoDisponible(const QString& nombre);
    QWidget* CreaVentana(const QString& nombre, const DefinicionVentana& def);

    OpcionesPrincipal opciones_;
    RegistroVentanas* registro_;
    DerechosUsuario derechos_;
    QMdiArea* area_ = nullptr;
    FocoModal* focoModal_ = nullptr;
    PictureBox* picBarra_ = nullptr;
    QWidget* shadeRect_ = nullptr;
    std::vector<ImagenBarra*> barra_;
    int indiceAcciones_ = 0;
    double inicioSombreado_ = 0;
    QTimer* tmrMenu_ = nullptr;
    QPointer<FrmMenu2> menu_;
    QPointer<QMenu> ultimoMenu_;
    std::map<QString, QPointer<QWidget>> abiertas_;
    std::deque<Orden> pendientes_;
    int ocupado_ = 0;
    int profundidad_ = 0;
    int ultimoEstado_ = 0;
    bool archivoAtendido_ = false;
    bool finSesion_ = false;
    bool cerrando_ = false;
    QList<QAction*> entradasVentanas_;
    QList<QAction*> entradasPlugins_;
};
