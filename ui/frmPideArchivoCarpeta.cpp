/*
 * Asks for a file or a folder in a window built around cDirFileBox, the browser drawn in a picture
 * box. The static calls settle title, filter and owner and send a Peticion through Pregunta; the
 * window itself is filled by Carga, which makes a new browser each time. From there, each change
 * of selection runs AlCambiarSeleccion, which switches the accept button. That button is the
 * single gate: Enter and a chosen file both go through its click, which stores the path in
 * resultado_. An empty filter means a folder prompt throughout.
 */
#include "ui/frmPideArchivoCarpeta.h"

#include "platform/Avisos.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/cLocalize.h"
#include "ui/ContextoUI.h"
#include "platform/PictureBox.h"
#include "ui/cDirFileBox.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QStyle>
#include <QLabel>
#include <QPushButton>

namespace {
// One image shared by every window of this kind. It stays null until SetFileIcon is called, and a
// null image means the standard file icon is kept.
QImage& IconoArchivos()
{
    static QImage icono;
    return icono;
}

// Index 0 is the title for files and index 1 the title for folders. The static calls use it
// without a window, and the constructor uses it to fill Consts.
QStringList ConstsPorDefecto()
{
    // The titles may be needed before any window of this kind has loaded:
    // the window's card is then read as a module's.
    if (cLocalize* loc = Localizador())
        loc->LocalizeModule(QStringLiteral("frmPideArchivoCarpeta"));
    QStringList t{QStringLiteral("Seleccionar archivo"), QStringLiteral("Seleccionar carpeta")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmPideArchivoCarpeta"), t);
    return t;
}

QString Pide(const QString& inicio, const QString& instrucciones, const QString& titulo, const QString& filtro,
             const ValidadorRuta& validador, bool iniciando, QWidget* dueño)
{
    Peticion p;
    // The filter alone decides the kind of request: empty asks for a folder, anything else for a
    // file.
    p.tipo = filtro.isEmpty() ? TipoPeticion::Carpeta : TipoPeticion::Archivo;
    p.titulo = titulo;
    p.mensaje = instrucciones;
    p.valor = inicio;
    p.opciones = QStringList{filtro};
    // Without a validator the key is left out, so whoever answers must cope with its absence.
    if (validador)
        p.extra.insert(QString::fromLatin1(kPeticionValidador), QVariant::fromValue(validador));
    p.extra.insert(QString::fromLatin1(kPeticionIniciando), iniciando);
    p.dueño = iniciando ? nullptr : dueño;
    return Pregunta(p).toString();
}
} // namespace

// Returns whether the path is acceptable. The reason is cleared first, so nothing stays from an
// earlier file, and it can still be empty after a refusal if the validator wrote no text.
bool ValidaRutaSinFallos(const ValidadorRuta& v, const QString& ruta, QString& motivo)
{
    motivo.clear();
    if (!v)
        return true;
    try {
        QString texto;
        const bool ok = v.ValidarRuta(ruta, texto);
        if (!ok)
            motivo = texto;
        return ok;
    } catch (const ErrorEjecucion& e) {
        motivo = e.Texto();
    } catch (const std::exception& e) {
        motivo = QString::fromLocal8Bit(e.what());
    } catch (...) {
        motivo = DescripcionError(CodigoError::FormatoNoValido);
    }
    return false;
}

// A star anywhere marks a finished filter, so "*.mdb;*.bak" passes unchanged. An empty pattern
// must stay empty: turned into "*." it would change a folder prompt into a file prompt.
QString FrmPideArchivoCarpeta::Filtro(const QString& patron)
{
    if (patron.isEmpty() || patron.contains(QLatin1Char('*')))
        return patron;
    return QStringLiteral("*.") + patron;
}

QString FrmPideArchivoCarpeta::Mostrar(const QString& inicio, const QString& instrucciones, QString& titulo,
                                       const QString& patron, const ValidadorRuta& validador)
{
    return Mostrar(inicio, instrucciones, titulo, patron, validador, ContextoUI::Iniciando(),
                   ContextoUI::VentanaPrincipal());
}

QString FrmPideArchivoCarpeta::Mostrar(const QString& inicio, const QString& instrucciones, QString& titulo,
                                       const QString& patron, const ValidadorRuta& validador, bool iniciando,
                                       QWidget* dueño)
{
    // The title is a reference, so the caller sees the default that was filled in.
    if (titulo.isEmpty())
        titulo = ConstsPorDefecto().value(0);
    return Pide(inicio, instrucciones, titulo, Filtro(patron), validador, iniciando, dueño);
}

QString FrmPideArchivoCarpeta::Mostrar(const QString& inicio, const QString& instrucciones, const QString& titulo,
                                       const QString& patron, const ValidadorRuta& validador)
{
    // The copy gives the other overload something to write to; a default title is not passed back
    // here.
    QString t = titulo;
    return Mostrar(inicio, instrucciones, t, patron, validador);
}

QString FrmPideArchivoCarpeta::MostrarDir(const QString& inicio, const QString& instrucciones, const QString& titulo,
                                          const ValidadorRuta& validador)
{
    return Pide(inicio, instrucciones, titulo.isEmpty() ? ConstsPorDefecto().value(1) : titulo, QString(),
                validador, ContextoUI::Iniciando(), ContextoUI::VentanaPrincipal());
}

// A window already loaded keeps its icon: the new one is picked up by the next Carga.
void FrmPideArchivoCarpeta::SetFileIcon(const QImage& icono)
{
    IconoArchivos() = icono;
}

FrmPideArchivoCarpeta::FrmPideArchivoCarpeta(QWidget* dueño)
    : DialogoAviso(dueño, QStringLiteral("frmPideArchivoCarpeta"))
{
    LocalizeConstants(QStringLiteral("es"));
    lblInstrs_ = new QLabel(this);
    lblInstrs_->setObjectName(QStringLiteral("lblInstrs"));
    lblInstrs_->setWordWrap(true);
    lblInstrs_->setTextFormat(Qt::PlainText);
    lblInstrs_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblInstrs_->setGeometry(Px(120), Px(120), Px(4455), Px(615));

    picBox_ = new PictureBox(this, QStringLiteral("picBox"));
    picBox_->setGeometry(Px(120), Px(840), Px(4455), Px(3015));
    picBox_->BackColor(ColorSistema::Ventana);
    picBox_->ForeColor(ColorSistema::TextoVentana);
    picBox_->setFocusPolicy(Qt::StrongFocus);
    scroll_ = new QScrollBar(Qt::Vertical, picBox_);
    scroll_->setObjectName(QStringLiteral("Scroll"));
    scroll_->setFixedWidth(17);

    // Why the file selected cannot be accepted, when a validator says so.
    lblMotivo_ = new QLabel(this);
    lblMotivo_->setObjectName(QStringLiteral("lblMotivo"));
    lblMotivo_->setTextFormat(Qt::PlainText);
    lblMotivo_->setGeometry(Px(120), Px(3870), Px(4455), Px(360));
    lblMotivo_->setWordWrap(true);
    lblMotivo_->setStyleSheet(QStringLiteral("color: #a00000;"));

    cmdRed_ = new QPushButton(QStringLiteral("&Red..."), this);
    cmdRed_->setObjectName(QStringLiteral("cmdRed"));
    cmdRed_->setGeometry(Px(120), Px(4320), Px(1215), Px(375));
    // An auto-default button becomes the default when it has the focus and would take Enter away
    // from cmdAceptar_.
    cmdRed_->setAutoDefault(false);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar_->setGeometry(Px(2040), Px(4320), Px(1215), Px(375));
    cmdCancelar_->setAutoDefault(false);
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setGeometry(Px(3360), Px(4320), Px(1215), Px(375));
    cmdAceptar_->setDefault(true);
    cmdAceptar_->setEnabled(false);
    PonBotonCancelar(cmdCancelar_);
    setTabOrder(picBox_, cmdAceptar_);
    setTabOrder(cmdAceptar_, cmdCancelar_);
    setTabOrder(cmdCancelar_, cmdRed_);

    // The limit is inclusive, so picImgs_ must have at least NumPics + 1 places.
    for (int i = 0; i <= cDirFileBox::NumPics; ++i)
        picImgs_[std::size_t(i)] = IconoEntrada(i);

    connect(cmdCancelar_, &QPushButton::clicked, this, [this] {
        resultado_.clear();
        done(QDialog::Rejected);
    });
    connect(cmdAceptar_, &QPushButton::clicked, this, [this] {
        // There is no browser before the first Carga, hence the test for dfb_ here and in the
        // picture box callbacks below.
        if (!cmdAceptar_->isEnabled() || !dfb_)
            return;
        int clase = 0;
        QString ruta;
        dfb_->GetInfo(dfb_->ODL.ListIndex(), clase, ruta);
        resultado_ = ruta;
        done(QDialog::Accepted);
    });
    picBox_->AlPintar = [this] {
        if (dfb_)
            dfb_->Paint();
    };
    picBox_->AlPulsar = [this](int boton, int, double x, double y) {
        if (boton == 1 && dfb_)
            dfb_->MouseDown(x, y);
    };
    picBox_->AlDobleClic = [this] {
        if (dfb_)
            dfb_->DblClick();
    };
    picBox_->AlTeclaAbajo = [this](int& tecla, int) {
        if (!dfb_)
            return;
        // The list and the folders get the key first; Enter and Esc reach the buttons only if
        // neither used it. A key that has been used is set to 0.
        if (dfb_->ODL.Navega(tecla) || dfb_->NavegaCarpetas(tecla)) {
            tecla = 0;
        } else if (tecla == 13) {
            // Enter and Esc belong to the window's buttons, as anywhere else.
            if (cmdAceptar_->isEnabled())
                cmdAceptar_->click();
            tecla = 0;
        } else if (tecla == 27) {
            cmdCancelar_->click();
            tecla = 0;
        }
    };
    picBox_->AlTeclaPulsada = [this](int& tecla) {
        if (dfb_ && dfb_->ODL.SaltaAInicial(QChar(char16_t(tecla))))
            tecla = 0;
    };
    connect(scroll_, &QScrollBar::valueChanged, this, [this] {
        if (dfb_)
            dfb_->ScrollChange();
    });
    // The height is the buttons' top, their height and a margin: 4320 + 375 + 120 = 4815. The
    // width is 120 + 4455 + 120 = 4695.
    FijaTamaño(Px(4695), Px(4320 + 375 + 120));
    ContextoUI::LocalizaFormulario(this);
}

// Defined here because the header only declares cDirFileBox, and unique_ptr needs the complete
// type to delete it.
FrmPideArchivoCarpeta::~FrmPideArchivoCarpeta() = default;

// Gives a 16 by 16 image from the application's style, so a QApplication must exist. A code
// outside 0 to 8 gives a null image.
QImage FrmPideArchivoCarpeta::IconoEntrada(int codigo)
{
    QStyle::StandardPixmap sp;
    switch (codigo) {
    case 0: sp = QStyle::SP_DirIcon; break;
    case 1: sp = QStyle::SP_DirOpenIcon; break;
    case 2: sp = QStyle::SP_FileIcon; break;
    case 3: sp = QStyle::SP_ComputerIcon; break;
    case 4: sp = QStyle::SP_DriveFDIcon; break;
    case 5: sp = QStyle::SP_DriveHDIcon; break;
    case 6: sp = QStyle::SP_DriveNetIcon; break;
    case 7: sp = QStyle::SP_DriveCDIcon; break;
    case 8: sp = QStyle::SP_DriveFDIcon; break;
    default: return {};
    }
    return QApplication::style()->standardIcon(sp).pixmap(16, 16).toImage();
}

void FrmPideArchivoCarpeta::LocalizeConstants(const QString&)
{
    Consts = ConstsPorDefecto();
}

// Can be called again on the same window. Each call replaces the browser, so a pointer got earlier
// from DFB() is no longer valid afterwards.
void FrmPideArchivoCarpeta::Carga(const QString& inicio, const QString& instrucciones, const QString& titulo,
                                  const QString& filtro, const ValidadorRuta& validador, bool iniciando)
{
    filtro_ = filtro;
    validador_ = validador;
    resultado_.clear();
    iniciando_ = iniciando;
    cmdAceptar_->setEnabled(false);
    lblMotivo_->clear();
    // Place 2 is the file icon, as in IconoEntrada; it must be changed before the images are
    // handed to the browser below.
    if (!IconoArchivos().isNull())
        picImgs_[2] = IconoArchivos();

    dfb_ = std::make_unique<cDirFileBox>();
    // Copied into the new browser here, so PonUnidades has to be called before Carga to have
    // effect.
    if (unidades_)
        dfb_->Unidades = unidades_;
    dfb_->Output(picBox_);
    dfb_->Scroll(scroll_);
    for (int i = 0; i <= cDirFileBox::NumPics; ++i)
        dfb_->Pics(i, picImgs_[std::size_t(i)]);
    dfb_->Eventos.Click = [this] { AlCambiarSeleccion(); };
    // Goes through the button, so a file the validator refused leaves the window open.
    dfb_->Eventos.SelectedFile = [this](const QString&) {
        if (cmdAceptar_->isEnabled())
            cmdAceptar_->click();
    };

    // With no usable start the teacher's own folder, never the program's.
    QString carpeta = QDir::homePath();
    // Tries the start itself, then its parent. A start of "/x/Copias/BD.mdb" is no folder, so
    // "/x/Copias" opens; if that is missing too, the home folder stays.
    if (inicio.isEmpty())
        ;
    else if (ExisteCarpeta(inicio))
        carpeta = inicio;
    else if (ExisteCarpeta(CarpetaPadre(inicio)))
        carpeta = CarpetaPadre(inicio);
    dfb_->Path(carpeta);
    dfb_->Filter(filtro_);
    lblInstrs_->setText(instrucciones);
    setWindowTitle(titulo);
    // Sets the button for the entry selected on opening: a folder prompt can be accepted at once,
    // a file prompt cannot while a folder is selected.
    AlCambiarSeleccion();
}

// Works out from the kind of the highlighted entry whether it can be accepted. With nothing
// highlighted, the button and the reason stay as they were.
void FrmPideArchivoCarpeta::AlCambiarSeleccion()
{
    if (!dfb_)
        return;
    int clase = 0;
    QString ruta;
    if (!dfb_->InfoResaltada(clase, ruta))
        return;
    QString motivo;
    switch (clase) {
    case 1: // folder
    case 4: // volume
        cmdAceptar_->setEnabled(filtro_.isEmpty());
        break;
    case 2: // file
        if (filtro_.isEmpty())
            cmdAceptar_->setEnabled(false);
        else
            cmdAceptar_->setEnabled(ValidaRutaSinFallos(validador_, ruta, motivo));
        break;
    case 3: // "Este equipo"
        cmdAceptar_->setEnabled(false);
        break;
    default:
        return;
    }
    // Empty unless the validator gave a reason, so moving to another entry removes the old one.
    lblMotivo_->setText(motivo);
}

void FrmPideArchivoCarpeta::showEvent(QShowEvent* e)
{
    DialogoAviso::showEvent(e);
    // While starting there is no owner to centre over.
    CentraSobre(iniciando_ ? nullptr : parentWidget());
    // Gives the browser the keyboard from the start, so arrows and letters work without a click.
    picBox_->setFocus();
}
