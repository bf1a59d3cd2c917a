/*
 * Builds the dialog that gathers a picture file, a category and a description, and hands them back
 * to callers through the request registry. Mostrar packs a request, the function registered by
 * RegistraNuevaImg runs the dialog, and the answer returns as a map whose keys both ends must
 * spell alike. Inside, browsing, network paths, acquiring and importing meet in ClickArchivo,
 * which sets the chosen file and decides whether it still has to be imported. Aceptar relies on
 * that decision: the enabled state of cmdImportar_ is shared state, not just looks. carpetaVista_
 * remembers the last folder seen, so that a change of folder can be told from a click on a file.
 */
#include "media/frmNuevaImg.h"

#include "data/Consultas.h"
#include "media/Medidas.h"
#include "media/frmAdquirir.h"
#include "media/frmImportarImagen.h"
#include "media/frmMostrarImagen.h"
#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "questions/PanelCategorias.h"
#include "runtime/FileFunction.h"
#include "shell/AvisosSesion.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"
#include "ui/cDirFileBox.h"
#include "ui/frmInputBoxPlus.h"
#include "ui/frmPideArchivoCarpeta.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

using Medios::Px;

// One string with the patterns parted by semicolons, handed whole to the browser's Filter. The
// extern declaration in the header gives this const external linkage; without it the name would be
// local to this unit.
const QString kFiltroImagenes = QStringLiteral("*.bmp;*.dib;*.ico;*.gif;*.jpg;*.jpeg;*.png");

// The three arguments are written only when the dialog was accepted; on cancel they keep the
// caller's values. Only categ travels into the dialog, so what archivo and descripcion hold
// beforehand has no effect.
bool frmNuevaImg::Mostrar(std::int32_t& categ, QString& archivo, QString& descripcion)
{
    Peticion p;
    p.tipo = TipoPeticion::NuevaImagen;
    p.titulo = QStringLiteral("Nueva imagen");
    p.extra.insert(QStringLiteral("categ"), categ);
    const QVariant r = Pregunta(p);
    if (r.isNull() || !r.isValid())
        return true;
    const QVariantMap m = r.toMap();
    categ = m.value(QStringLiteral("categ")).toInt();
    archivo = m.value(QStringLiteral("archivo")).toString();
    descripcion = m.value(QStringLiteral("desc")).toString();
    return false;
}

// A number outside the list gives an empty string instead of failing, because QStringList::value
// checks the range.
QString FrmNuevaImg::Const(int n) const
{
    return consts_.value(n);
}

FrmNuevaImg::FrmNuevaImg(std::int32_t categ, QWidget* dueño) : QDialog(dueño), categ_(categ)
{
    setObjectName(QStringLiteral("frmNuevaImg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setWindowTitle(QStringLiteral("Nueva imagen"));
    setFixedSize(Px(9630) - 8, Px(6015) + 10);
    // Position 0 is a filler so that the messages count from 1, as the calls to Const do. A new
    // message belongs at the end: inserting one earlier would shift the numbers used by Red and
    // Aceptar.
    consts_ = {QString(),
               QStringLiteral("Debe elegir una imagen."),
               QStringLiteral("Debe seleccionar una categoría."),
               QStringLiteral("Debe introducir una descripción para la imagen."),
               QStringLiteral("Introduzca la ruta de un recurso de red."),
               QStringLiteral("Conectar a recurso"),
               QStringLiteral("No se pudo realizar la conexión al recurso de red %1. Compruebe que tanto el nombre de "
                              "la máquina como el del recurso son correctos, y que la máquina remota está en "
                              "funcionamiento y conectada a la red."),
               QStringLiteral("No se pudo cambiar a la carpeta seleccionada. Compruebe que tiene permisos para "
                              "acceder a la carpeta, y que el disco no ha sido retirado de la unidad."),
               QStringLiteral("No se pudo cambiar a la unidad seleccionada. Compruebe que hay un disco insertado, "
                              "que la unidad esté recibiendo corriente, y que los cables estén correctamente "
                              "conectados."),
               QStringLiteral("No se pudo cargar la imagen seleccionada. Compruebe que el disco no ha sido retirado "
                              "de la unidad, y que tiene permisos para acceder a la imagen. Compruebe también que el "
                              "archivo no está dañado.")};
    ContextoUI::LocalizaConsts(objectName(), consts_);

    auto* l3 = new QLabel(QStringLiteral("A&rchivo:"), this);
    l3->setObjectName(QStringLiteral("Label3"));
    l3->move(Px(120), Px(120));
    picBox_ = new PictureBox(this, QStringLiteral("File1"));
    picBox_->setGeometry(Px(960), Px(120), Px(2535), Px(3720));
    picBox_->BackColor(ColorSistema::Ventana);
    picBox_->ForeColor(ColorSistema::TextoVentana);
    picBox_->setFocusPolicy(Qt::StrongFocus);
    l3->setBuddy(picBox_);
    scroll_ = new QScrollBar(Qt::Vertical, picBox_);
    scroll_->setFixedWidth(17);
    scroll_->setGeometry(picBox_->width() - 19, 0, 17, picBox_->height() - 2);
    picFrame_ = new QWidget(this);
    picFrame_->setObjectName(QStringLiteral("picFrame"));
    picFrame_->setGeometry(Px(3720), Px(120), Px(3852), Px(3720));
    picFrame_->setStyleSheet(QStringLiteral("#picFrame { border: 1px solid gray; }"));
    imgImg_ = new QLabel(picFrame_);
    imgImg_->setObjectName(QStringLiteral("imgImg"));
    imgImg_->setToolTip(QStringLiteral("Haga doble clic para mostrar a pantalla completa"));
    // Disabled means no picture has been chosen yet. ClickArchivo enables it, and
    // VerPantallaCompleta tests it before opening the viewer.
    imgImg_->setEnabled(false);
    imgImg_->installEventFilter(this);

    auto* l2 = new QLabel(QStringLiteral("Ca&tegoría:"), this);
    l2->setObjectName(QStringLiteral("Label2"));
    l2->move(Px(120), Px(4080));
    panel_ = new PanelCategorias(this);
    panel_->setGeometry(Px(960), Px(4080), Px(2535), Px(1815));
    l2->setBuddy(panel_);
    auto* l1 = new QLabel(QStringLiteral("&Descripción:"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    l1->move(Px(3720), Px(4080));
    txtDesc_ = new QPlainTextEdit(this);
    txtDesc_->setObjectName(QStringLiteral("txtDesc"));
    // Tab leaves the box instead of typing a tab, which keeps keyboard travel through the dialog
    // working.
    txtDesc_->setTabChangesFocus(true);
    txtDesc_->installEventFilter(this);
    txtDesc_->setGeometry(Px(4680), Px(4080), Px(2895), Px(1815));
    l1->setBuddy(txtDesc_);

    // Buttons in a QDialog are auto-default unless told otherwise, and one with the focus would
    // then take Enter. Turning that off leaves cmdAceptar_ as the only default button. The
    // captions go through fromUtf8 because some hold accented letters.
    auto boton = [this](const char* texto, const char* nombre, int y) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromUtf8(nombre));
        b->setGeometry(Px(7800), Px(y), Px(1695), Px(375));
        b->setAutoDefault(false);
        return b;
    };
    cmdAceptar_ = boton("&Aceptar", "cmdAceptar", 120);
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = boton("&Cancelar", "cmdCancelar", 600);
    cmdRed_ = boton("R&ed...", "cmdRed", 1200);
    cmdAdquirir_ = boton("Ad&quirir...", "cmdAdquirir", 1800);
    cmdNuevaCateg_ = boton("&Nueva categoría...", "cmdNuevaCateg", 4080);
    cmdImportar_ = boton("&Importar...", "cmdImportar", 5520);
    // Nothing is chosen yet, so there is nothing to import; ClickArchivo turns it on for a file
    // outside the images folder.
    cmdImportar_->setEnabled(false);
    connect(cmdAceptar_, &QPushButton::clicked, this, &FrmNuevaImg::Aceptar);
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdRed_, &QPushButton::clicked, this, &FrmNuevaImg::Red);
    connect(cmdAdquirir_, &QPushButton::clicked, this, &FrmNuevaImg::Adquirir);
    connect(cmdNuevaCateg_, &QPushButton::clicked, this, &FrmNuevaImg::NuevaCategoria);
    connect(cmdImportar_, &QPushButton::clicked, this, &FrmNuevaImg::Importar);

    dfb_ = std::make_unique<cDirFileBox>();
    dfb_->Output(picBox_);
    dfb_->Scroll(scroll_);
    // The bound is inclusive: icons 0 to NumPics are set, which makes NumPics + 1 of them.
    for (int i = 0; i <= cDirFileBox::NumPics; ++i)
        dfb_->Pics(i, FrmPideArchivoCarpeta::IconoEntrada(i));
    dfb_->Eventos.Click = [this] { AlClicNavegador(); };
    picBox_->AlPintar = [this] { dfb_->Paint(); };
    picBox_->AlPulsar = [this](int b, int, double x, double y) {
        if (b == 1)
            dfb_->MouseDown(x, y);
    };
    // A double click can open a folder or pick a file, so AlClicNavegador runs afterwards to
    // compare the folder and read the highlighted entry.
    picBox_->AlDobleClic = [this] {
        dfb_->DblClick();
        AlClicNavegador();
    };
    // The key arrives by reference, and each branch that uses it sets it to 0; a key nobody wants
    // keeps its value. The list is asked first, then folder navigation, and only then does 13
    // (Enter) act as a double click. After the last two the folder may have changed, hence the
    // call to AlClicNavegador.
    picBox_->AlTeclaAbajo = [this](int& tecla, int) {
        if (dfb_->ODL.Navega(tecla)) {
            tecla = 0;
        } else if (dfb_->NavegaCarpetas(tecla)) {
            AlClicNavegador();
            tecla = 0;
        } else if (tecla == 13) {
            dfb_->DblClick();
            AlClicNavegador();
            tecla = 0;
        }
    };
    picBox_->AlTeclaPulsada = [this](int& tecla) {
        if (dfb_->ODL.SaltaAInicial(QChar(char16_t(tecla))))
            tecla = 0;
    };
    connect(scroll_, &QScrollBar::valueChanged, this, [this] { dfb_->ScrollChange(); });
    ContextoUI::LocalizaFormulario(this);

    // The remembered folder starts equal to the one given to the browser, so that AlClicNavegador
    // has something to compare with from the first click.
    carpetaVista_ = Opciones().ImagesPath;
    dfb_->Path(carpetaVista_);
    dfb_->Filter(kFiltroImagenes);
    // Category 0 means the caller has no preference, and the panel opens at the root of the
    // images.
    panel_->Path(categ_ ? RutaCategoria(categ_) : QStringLiteral("/Imágenes"));
    setTabOrder(picBox_, panel_);
    setTabOrder(panel_, txtDesc_);
}

// Defined here, where cDirFileBox is a complete type; the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
FrmNuevaImg::~FrmNuevaImg() = default;

// Brings the dialog up to date after anything that may have moved the browser. The folder is
// compared first: that step turns the import button off, and ClickArchivo then sets it afresh if a
// file is highlighted. In the opposite order a newly picked file would lose its button.
void FrmNuevaImg::AlClicNavegador()
{
    if (dfb_->Path() != carpetaVista_) {
        // Another folder: the chosen file stays, but it is no longer the one
        // shown in the list.
        carpetaVista_ = dfb_->Path();
        cmdImportar_->setEnabled(false);
    }
    // An empty answer means no file is highlighted, and archivo_ keeps the earlier choice.
    if (const QString archivo = dfb_->ArchivoResaltado(); !archivo.isEmpty())
        ClickArchivo(archivo);
}

// Every way of choosing a file ends here, so archivo_, the preview and the import button change
// together. With an images folder /datos/Img, the file /datos/Img/a.png leaves the button off,
// while /datos/img/a.png counts as outside and turns it on.
void FrmNuevaImg::ClickArchivo(const QString& ruta)
{
    archivo_ = ruta;
    CargaImagenAjustada(imgImg_, picFrame_, ruta);
    imgImg_->setEnabled(true);
    // Folders that differ only in letter case are different folders here.
    cmdImportar_->setEnabled(!RutaDentroDeCarpeta(ruta, Opciones().ImagesPath, Qt::CaseSensitive));
}

void FrmNuevaImg::Red()
{
    const std::optional<QString> r = InputBoxPlusOpcional(Const(4), {}, Const(5), {}, false, this);
    if (!r || r->isEmpty())
        return;
    // Shares are mounted folders here; the path is taken as typed.
    if (!ExisteCarpeta(*r)) {
        Mensaje(QString(Const(6)).replace(QStringLiteral("%1"), *r), EstiloMsg::Error, windowTitle());
        return;
    }
    // The folder is set from code, so AlClicNavegador is called by hand to record it in
    // carpetaVista_ and drop the import state of the previous folder.
    dfb_->Path(*r);
    AlClicNavegador();
}

void FrmNuevaImg::Adquirir()
{
    QString dest;
    // A false return means that dest holds a file; it is then shown and chosen like one picked in
    // the list.
    if (!frmAdquirir::Mostrar(dest))
        LocalizaArchivo(dest);
}

// On success dest replaces the original as the chosen file, through LocalizaArchivo and
// ClickArchivo. If dest lies in the images folder the import button goes off, which is how Aceptar
// learns that the import was done. A cancelled import changes nothing.
void FrmNuevaImg::Importar()
{
    if (archivo_.isEmpty())
        return;
    QString dest;
    if (!frmImportarImagen::Mostrar(archivo_, Opciones().ImagesPath, dest))
        LocalizaArchivo(dest);
}

void FrmNuevaImg::LocalizaArchivo(const QString& ruta)
{
    const QString carpeta = CarpetaPadre(ruta);
    // When the browser is already in that folder, it is reread so that a file just written there
    // can appear in the list.
    if (dfb_->Path() != carpeta)
        dfb_->Path(carpeta);
    else
        dfb_->Refresh();
    // Recorded before the selection moves, so that the next AlClicNavegador does not take this for
    // a change of folder and turn the import button off.
    carpetaVista_ = dfb_->Path();
    for (int i = 0; i < dfb_->ODL.ListCount(); ++i)
        if (dfb_->IsFile(i) && dfb_->GetPath(i) == ruta) {
            dfb_->ODL.ListIndex(i);
            break;
        }
    // Runs even if no entry matched, for instance when the filter hides the file: the choice does
    // not depend on the list showing it.
    ClickArchivo(ruta);
}

void FrmNuevaImg::NuevaCategoria()
{
    const QString madre = panel_->Path();
    const QString nombre = CreaCategoria(madre);
    if (nombre.isEmpty())
        return;
    QString ruta = madre;
    // Avoids a doubled slash: "/" plus "Mapas" gives "/Mapas", and "/Imágenes" plus "Mapas" gives
    // "/Imágenes/Mapas".
    if (!ruta.endsWith(u'/'))
        ruta += u'/';
    panel_->Path(ruta + nombre);
}

void FrmNuevaImg::VerPantallaCompleta()
{
    if (!archivo_.isEmpty() && imgImg_->isEnabled())
        frmMostrarImagen::Mostrar(archivo_);
}

bool FrmNuevaImg::eventFilter(QObject* o, QEvent* e)
{
    // Ctrl+Enter in the description accepts, as Enter does elsewhere.
    if (o == txtDesc_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Only the Ctrl bit is tested, so Ctrl+Shift+Enter accepts too. Returning true keeps the
        // key from the editor, which would otherwise handle it after Aceptar.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
            Aceptar();
            return true;
        }
    }
    if (o == imgImg_ && e->type() == QEvent::MouseButtonDblClick) {
        VerPantallaCompleta();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Checks file, category and description in that order, stopping at the first gap with the focus on
// the control to fill. The result fields are written only once everything has passed.
void FrmNuevaImg::Aceptar()
{
    if (archivo_.isEmpty()) {
        Mensaje(Const(1), EstiloMsg::Informacion, windowTitle());
        picBox_->setFocus();
        return;
    }
    // The root holds the categories but is not accepted as one itself.
    if (panel_->Path() == QLatin1String("/")) {
        Mensaje(Const(2), EstiloMsg::Informacion, windowTitle());
        panel_->setFocus();
        return;
    }
    if (txtDesc_->toPlainText().isEmpty()) {
        Mensaje(Const(3), EstiloMsg::Informacion, windowTitle());
        txtDesc_->setFocus();
        return;
    }
    // An enabled button means the chosen file lies outside the images folder, so it is imported
    // first. If the button is still enabled afterwards, no imported file took its place, and the
    // dialog stays open.
    if (cmdImportar_->isEnabled()) {
        Importar();
        if (cmdImportar_->isEnabled())
            return;
    }
    // categ_ held the starting category until now and becomes the answer. cancelado_ begins as
    // true, so closing the dialog any other way counts as a cancel.
    categ_ = IndiceCategoria(panel_->Path());
    cancelado_ = false;
    descripcion_ = txtDesc_->toPlainText();
    accept();
}

// The dialog lives on the stack for one request, and its values are copied into the map before it
// is destroyed. An invalid QVariant stands for cancel, which is what Mostrar tests.
void RegistraNuevaImg()
{
    RegistraDialogo(TipoPeticion::NuevaImagen, [](const Peticion& p) -> QVariant {
        FrmNuevaImg f(p.extra.value(QStringLiteral("categ")).toInt(), DueñoDeAviso(p));
        f.exec();
        if (f.Cancelado())
            return {};
        return QVariantMap{{QStringLiteral("categ"), f.Categoria()},
                           {QStringLiteral("archivo"), f.Archivo()},
                           {QStringLiteral("desc"), f.Descripcion()}};
    });
}
