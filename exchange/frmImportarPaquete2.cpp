/*
 * Builds a fixed-size dialog that browses folders for .pkg packages, describes the highlighted one
 * and imports it, alone or as part of a queue. The cDirFileBox in dfb_ draws on picDirFile_ and
 * gets its mouse and key input from it; its events lead to MostrarInfoPaquete, which asks imp_ for
 * a description and enables the active button with the answer. The queue lives in imp_.Cola, and
 * lstMultiple_ mirrors it through SincronizaCola. Both import buttons go through Importa, which
 * afterwards shows a package that was added while the import ran.
 */
#include "exchange/frmImportarPaquete2.h"

#include "exchange/frmModoImport.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "platform/PictureBox.h"
#include "runtime/FileFunction.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "ui/ContextoUI.h"
#include "ui/cDirFileBox.h"
#include "ui/frmPideArchivoCarpeta.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

namespace {
// A fixed dialog: no minimise or maximise box, whatever its owner made of it.
constexpr Qt::WindowFlags kMarco =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Coordinates are given before Px scaling, and every button gets the same size. Auto-default is
// switched off because a QDialog would otherwise let the focused button take Enter from the one
// chosen with setDefault.
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, int x, int y)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setGeometry(DialogoAviso::Px(x), DialogoAviso::Px(y), DialogoAviso::Px(1215), DialogoAviso::Px(375));
    b->setAutoDefault(false);
    return b;
}
} // namespace

FrmImportarPaquete2::FrmImportarPaquete2(InterfazImportar interfaz, QWidget* dueño, const QString& inicio,
                                         std::function<std::vector<UnidadDisco>()> unidades)
    : DialogoAviso(dueño, QStringLiteral("frmImportarPaquete2")), imp_([&] {
          // The caller's hooks, such as esAdmin, are kept, but habilita, colaCambiada and ventana
          // are replaced with this window's own. They are set before imp_ is built from the
          // result. The widgets do not exist yet at this point, so nothing may fire colaCambiada
          // until the constructor has created lstMultiple_ and its buttons.
          InterfazImportar i = std::move(interfaz);
          i.habilita = [this](bool si) { setEnabled(si); };
          i.colaCambiada = [this] { SincronizaCola(); };
          i.ventana = this;
          return i;
      }())
{
    setWindowFlags(kMarco);
    setWindowTitle(QStringLiteral("Importar paquete"));
    Label1_ = new QLabel(QStringLiteral("Seleccione el paquete a importar y presione Importar."), this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setGeometry(Px(120), Px(120), Px(6855), Px(255));

    picDirFile_ = new PictureBox(this, QStringLiteral("picDirFile"));
    picDirFile_->setGeometry(Px(120), Px(480), Px(2895), Px(4095));
    picDirFile_->BackColor(ColorSistema::Ventana);
    picDirFile_->ForeColor(ColorSistema::TextoVentana);
    picDirFile_->setFocusPolicy(Qt::StrongFocus);
    Scroll_ = new QScrollBar(Qt::Vertical, picDirFile_);
    Scroll_->setObjectName(QStringLiteral("Scroll"));
    Scroll_->setFixedWidth(17);

    Frame1_ = new QGroupBox(QStringLiteral("Información del paquete"), this);
    Frame1_->setObjectName(QStringLiteral("Frame1"));
    Frame1_->setGeometry(Px(3120), Px(480), Px(3135), Px(4095));
    txtInfo_ = new QPlainTextEdit(Frame1_);
    txtInfo_->setObjectName(QStringLiteral("txtInfo"));
    txtInfo_->setGeometry(Px(120), Px(240), Px(2895), Px(3735));
    txtInfo_->setReadOnly(true);
    txtInfo_->setTabChangesFocus(true);
    // The base colour is taken from the button colour, so the read-only text blends with the panel
    // instead of looking editable.
    QPalette paleta = txtInfo_->palette();
    paleta.setColor(QPalette::Base, paleta.color(QPalette::Button));
    txtInfo_->setPalette(paleta);

    cmdImportar_ = Boton(this, "cmdImportar", QStringLiteral("&Importar..."), 6480, 480);
    cmdCancelar_ = Boton(this, "cmdCancelar", QStringLiteral("&Cerrar"), 6480, 960);
    cmdRed_ = Boton(this, "cmdRed", QStringLiteral("&Red..."), 6480, 1560);
    cmdMasMenos_ = Boton(this, "cmdMasMenos", imp_.Const(45), 6480, 4200);
    cmdAñadir_ = Boton(this, "cmdAñadir", QStringLiteral("&Añadir"), 6480, 4800);
    cmdQuitar_ = Boton(this, "cmdQuitar", QStringLiteral("&Quitar"), 6480, 5280);
    cmdImportarTodo_ = Boton(this, "cmdImportarTodo", QStringLiteral("Importar &todo"), 6480, 5880);
    // The queue is empty and nothing has been described yet, so these four start disabled.
    // Importar and Añadir are later enabled through ActivaBoton, the other two by the state of the
    // list.
    cmdQuitar_->setEnabled(false);
    cmdImportarTodo_->setEnabled(false);
    cmdAñadir_->setEnabled(false);
    cmdImportar_->setEnabled(false);
    cmdImportar_->setDefault(true);
    PonBotonCancelar(cmdCancelar_);

    Frame2_ = new QGroupBox(QStringLiteral("Im&portación múltiple"), this);
    Frame2_->setObjectName(QStringLiteral("Frame2"));
    Frame2_->setGeometry(Px(120), Px(4680), Px(6135), Px(1575));
    lstMultiple_ = new QListWidget(Frame2_);
    lstMultiple_->setObjectName(QStringLiteral("lstMultiple"));
    lstMultiple_->setGeometry(Px(120), Px(240), Px(5895), Px(1215));
    // The frame's access key reaches the list.
    Frame2_->setFocusProxy(lstMultiple_);

    setTabOrder(picDirFile_, txtInfo_);
    setTabOrder(txtInfo_, cmdImportar_);
    setTabOrder(cmdImportar_, cmdCancelar_);
    setTabOrder(cmdCancelar_, cmdRed_);
    setTabOrder(cmdRed_, cmdMasMenos_);
    setTabOrder(cmdMasMenos_, lstMultiple_);
    setTabOrder(lstMultiple_, cmdAñadir_);
    setTabOrder(cmdAñadir_, cmdQuitar_);
    setTabOrder(cmdQuitar_, cmdImportarTodo_);

    connect(cmdCancelar_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(cmdImportar_, &QPushButton::clicked, this, [this] {
        if (cmdImportar_->isEnabled())
            Importa([this] { imp_.ImportarDescrito(); });
    });
    connect(cmdImportarTodo_, &QPushButton::clicked, this, [this] {
        if (cmdImportarTodo_->isEnabled())
            Importa([this] { imp_.ImportarTodo(); });
    });
    connect(cmdMasMenos_, &QPushButton::clicked, this, [this] { Desplegado(!desplegado_); });
    connect(cmdAñadir_, &QPushButton::clicked, this, [this] {
        if (!cmdAñadir_->isEnabled() || !dfb_)
            return;
        // clase starts at 0, and an entry that leaves it at 0 is not queued.
        int clase = 0;
        QString ruta;
        dfb_->GetInfo(dfb_->ODL.ListIndex(), clase, ruta);
        if (clase != 0)
            imp_.AñadeSiFalta(ruta);
    });
    connect(cmdQuitar_, &QPushButton::clicked, this, [this] { imp_.QuitaSeleccion(); });
    connect(cmdRed_, &QPushButton::clicked, this, [this] { Red(); });
    // Runs for the user's own selection changes; SincronizaCola blocks this signal for its
    // updates. Qt passes -1 when no row is current, which disables Quitar.
    connect(lstMultiple_, &QListWidget::currentRowChanged, this, [this](int fila) {
        imp_.Selecciona(fila);
        cmdQuitar_->setEnabled(fila >= 0);
        cmdImportarTodo_->setEnabled(lstMultiple_->count() > 0);
    });

    // The bound is inclusive: indexes 0 to NumPics are used, so picImgs_ needs NumPics + 1 slots.
    for (int i = 0; i <= cDirFileBox::NumPics; ++i)
        picImgs_[std::size_t(i)] = FrmPideArchivoCarpeta::IconoEntrada(i);
    dfb_ = std::make_unique<cDirFileBox>();
    // Without a caller-supplied function, the drive list source that cDirFileBox already has stays
    // in place.
    if (unidades)
        dfb_->Unidades = std::move(unidades);
    dfb_->Output(picDirFile_);
    dfb_->Scroll(Scroll_);
    for (int i = 0; i <= cDirFileBox::NumPics; ++i)
        dfb_->Pics(i, picImgs_[std::size_t(i)]);
    dfb_->Eventos.Click = [this] { MostrarInfoPaquete(); };
    // At most one of the two buttons is enabled, since Desplegado moves the enabled state from one
    // to the other. Choosing a file therefore imports it when collapsed and queues it when
    // expanded, and does nothing if the package was described as not importable.
    dfb_->Eventos.SelectedFile = [this](const QString&) {
        if (cmdImportar_->isEnabled())
            cmdImportar_->click();
        else if (cmdAñadir_->isEnabled())
            cmdAñadir_->click();
    };
    picDirFile_->AlPintar = [this] { dfb_->Paint(); };
    picDirFile_->AlPulsar = [this](int boton, int, double x, double y) {
        if (boton == 1)
            dfb_->MouseDown(x, y);
    };
    picDirFile_->AlDobleClic = [this] { dfb_->DblClick(); };
    // List movement is tried first, then folder navigation, and only keys neither of them takes
    // reach Enter (13) and Escape (27). A key that was used is set to 0 through the reference;
    // others pass on unchanged.
    picDirFile_->AlTeclaAbajo = [this](int& tecla, int) {
        if (dfb_->ODL.Navega(tecla) || dfb_->NavegaCarpetas(tecla)) {
            tecla = 0;
        } else if (tecla == 13) {
            // Enter opens a folder as a double click does; on a package it
            // presses the active button.
            int clase = 0;
            QString ruta;
            dfb_->GetInfo(dfb_->ODL.ListIndex(), clase, ruta);
            if (clase == 2) {
                if (BotonActivo()->isEnabled())
                    BotonActivo()->click();
            } else {
                dfb_->DblClick();
            }
            tecla = 0;
        } else if (tecla == 27) {
            cmdCancelar_->click();
            tecla = 0;
        }
    };
    picDirFile_->AlTeclaPulsada = [this](int& tecla) {
        if (dfb_->ODL.SaltaAInicial(QChar(char16_t(tecla))))
            tecla = 0;
    };
    connect(Scroll_, &QScrollBar::valueChanged, this, [this] { dfb_->ScrollChange(); });

    Dimensiona();
    ContextoUI::LocalizaFormulario(this);
    // Packages are looked for among the user's own files first.
    const QString carpeta = !inicio.isEmpty() && ExisteCarpeta(inicio) ? inicio : QDir::homePath();
    // A package copied into the folder shown while the window is open shows
    // up in it, as it would when the window is opened again.
    vigia_ = new QFileSystemWatcher(this);
    // One folder is watched at a time, so the previous one is dropped first. The two emptiness
    // tests matter because QFileSystemWatcher warns when given an empty list or an empty path.
    dfb_->Eventos.CambioCarpeta = [this](const QString& ruta) {
        if (!vigia_->directories().isEmpty())
            vigia_->removePaths(vigia_->directories());
        if (!ruta.isEmpty())
            vigia_->addPath(ruta);
    };
    // A notice for a folder that is no longer shown is ignored. After rereading, the highlighted
    // entry may be a different one, so its description and the button state are refreshed too.
    connect(vigia_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& ruta) {
        if (ruta != dfb_->Path())
            return;
        dfb_->Relee();
        MostrarInfoPaquete();
    });
    // The filter and first folder are set last, once the pictures, handlers and watcher they may
    // need are in place.
    dfb_->Filter(QStringLiteral("*.pkg"));
    dfb_->Path(carpeta);
    MostrarInfoPaquete();
}

// Defined here, where cDirFileBox is a complete type, as the unique_ptr in dfb_ needs in order to
// delete it.
FrmImportarPaquete2::~FrmImportarPaquete2() = default;

// The button caption depends on the state, so it is picked again: text 46 while expanded, 45 while
// collapsed. imp_ reloads first because Const reads from it.
void FrmImportarPaquete2::LocalizeConstants(const QString&)
{
    imp_.LocalizeConstants();
    cmdMasMenos_->setText(imp_.Const(desplegado_ ? 46 : 45));
}

// Reparenting can reset the window flags, so the frame is applied again. A visible window is left
// alone because setWindowFlags would hide it, and the kMarco test stops the ParentChange raised by
// that very call from looping.
void FrmImportarPaquete2::changeEvent(QEvent* e)
{
    DialogoAviso::changeEvent(e);
    if (e->type() == QEvent::ParentChange && !isVisible() && (windowFlags() & kMarco) != kMarco)
        setWindowFlags(kMarco);
}

void FrmImportarPaquete2::showEvent(QShowEvent* e)
{
    DialogoAviso::showEvent(e);
    CentraSobre(parentWidget());
}

QPushButton* FrmImportarPaquete2::BotonActivo() const
{
    return desplegado_ ? cmdAñadir_ : cmdImportar_;
}

void FrmImportarPaquete2::ActivaBoton(bool activo)
{
    BotonActivo()->setEnabled(activo);
}

// The lower part is cut off by the height, not hidden: expanded gives 4680 + 1575 + 120 = 6375 and
// collapsed 480 + 4095 + 120 = 4695, which leaves Añadir, at 4800, and the buttons under it
// outside. Moving a widget in the constructor means revising these sums.
void FrmImportarPaquete2::Dimensiona()
{
    FijaTamaño(Px(7815), desplegado_ ? Px(4680 + 1575 + 120) : Px(480 + 4095 + 120));
    if (isVisible())
        CentraSobre(parentWidget());
}

void FrmImportarPaquete2::Desplegado(bool v)
{
    // More than a shortcut: AñadirPaqueteLista asks for the expanded state every time, and a
    // second pass would copy the already disabled Importar state into Añadir and switch it off.
    if (v == desplegado_)
        return;
    desplegado_ = v;
    if (v) {
        cmdMasMenos_->setText(imp_.Const(46));
        // The enabled state is handed over before the source is disabled; in the opposite order it
        // would always arrive as false. With an importable package highlighted, Importar goes from
        // true to false and Añadir from false to true. Collapsing does the reverse.
        cmdAñadir_->setEnabled(cmdImportar_->isEnabled());
        cmdImportar_->setEnabled(false);
        cmdImportar_->setDefault(false);
        cmdImportarTodo_->setDefault(true);
    } else {
        cmdMasMenos_->setText(imp_.Const(45));
        cmdImportar_->setEnabled(cmdAñadir_->isEnabled());
        cmdImportarTodo_->setDefault(false);
        cmdImportar_->setDefault(true);
        cmdAñadir_->setEnabled(false);
        // Focus left behind on a part now hidden comes back to the browser.
        if (!focusWidget() || !focusWidget()->isVisibleTo(this) || Frame2_->isAncestorOf(focusWidget())
            || focusWidget() == cmdAñadir_ || focusWidget() == cmdQuitar_ || focusWidget() == cmdImportarTodo_)
            picDirFile_->setFocus();
    }
    Dimensiona();
}

// When nothing is highlighted or imp_ gives no description, the method returns early and the
// previous text and button state remain.
void FrmImportarPaquete2::MostrarInfoPaquete()
{
    if (!dfb_)
        return;
    int clase = 0;
    QString ruta;
    if (!dfb_->InfoResaltada(clase, ruta))
        return;
    ImportadorPaquetes::Descripcion d;
    if (!imp_.Describe(clase, ruta, d))
        return;
    txtInfo_->setPlainText(d.texto);
    ActivaBoton(d.importable);
}

void FrmImportarPaquete2::SincronizaCola()
{
    // Clearing and refilling would emit currentRowChanged and send passing rows such as -1 back to
    // imp_.Selecciona, while imp_.Seleccion is still to be read below. With the handler silenced,
    // the two buttons have to be updated by hand at the end.
    QSignalBlocker silencio(lstMultiple_);
    // Equal counts are established before the texts are compared, so item(i) exists for every
    // index. A list that already matches is not rebuilt.
    if (lstMultiple_->count() != imp_.Cola.size() || [&] {
            for (int i = 0; i < imp_.Cola.size(); ++i)
                if (lstMultiple_->item(i)->text() != imp_.Cola[i])
                    return true;
            return false;
        }()) {
        lstMultiple_->clear();
        lstMultiple_->addItems(imp_.Cola);
    }
    lstMultiple_->setCurrentRow(imp_.Seleccion);
    cmdQuitar_->setEnabled(imp_.Seleccion >= 0);
    cmdImportarTodo_->setEnabled(lstMultiple_->count() > 0);
}

void FrmImportarPaquete2::ApuntaA(const QString& ruta)
{
    dfb_->Path(ruta);
    MostrarInfoPaquete();
}

// Expanding comes first, so that the description in ApuntaA enables Añadir rather than Importar.
// pendiente_ holds a single path: if two packages arrive during an import, both are handed to the
// queue but the later one is shown.
void FrmImportarPaquete2::AñadirPaqueteLista(const QString& archivo, const QString&)
{
    Desplegado(true);
    imp_.AñadeACola(archivo);
    // The running import still uses the package object a description
    // would replace: the new path is described once it ends.
    if (imp_.Importando() || imp_.Ocupado())
        pendiente_ = archivo;
    else
        ApuntaA(archivo);
}

void FrmImportarPaquete2::Importa(const std::function<void()>& importar)
{
    // The window may be destroyed while importar() runs. The QPointer then becomes null, and no
    // member may be touched after that.
    QPointer<FrmImportarPaquete2> vivo(this);
    importar();
    if (!vivo)
        return;
    if (!pendiente_.isEmpty()) {
        // Copied and cleared before use, so the same path is not shown again after the next
        // import.
        const QString ruta = pendiente_;
        pendiente_.clear();
        ApuntaA(ruta);
    }
}

// Asks for a path by hand and accepts a folder or a file. A null answer and one of blanks alone
// both end as an empty string and change nothing; a path that is neither a file nor a folder gives
// an error naming it, and the browser stays where it was.
void FrmImportarPaquete2::Red()
{
    Peticion p;
    p.tipo = TipoPeticion::Entrada;
    p.mensaje = imp_.Const(39);
    p.titulo = imp_.Const(40);
    p.dueño = this;
    const QVariant r = Pregunta(p);
    // Paths keep their case: the file system tells letters apart.
    const QString ruta = r.isNull() ? QString() : r.toString().trimmed();
    if (ruta.isEmpty())
        return;
    const QFileInfo fi(ruta);
    if (!fi.isDir() && !fi.isFile()) {
        Mensaje(QString(imp_.Const(41)).replace(QStringLiteral("%1"), ruta), EstiloMsg::Error, windowTitle());
        return;
    }
    ApuntaA(ruta);
}

void RegistraVentanasImportar()
{
    RegistroVentanas::Global().RegistraVentana(QStringLiteral("frmImportarPaquete2"), ModoVentana::Propia,
                                               [](FrmMain& principal) -> QWidget* {
                                                   InterfazImportar i;
                                                   QPointer<FrmMain> p(&principal);
                                                   // The right is read at each call, not when the
                                                   // window is created. The QPointer makes the answer
                                                   // false once the main window is gone.
                                                   i.esAdmin = [p] { return p && p->Derechos().Admin; };
                                                   return new FrmImportarPaquete2(std::move(i), &principal);
                                               });
    RegistraDialogoModoImport();
}
