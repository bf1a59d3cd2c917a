/*
 * Lets the user edit parts of a print template in three modal dialogs: the colour of a line or
 * rectangle, the file of an image, and the size of the template. In each, Mostrar builds the
 * dialog, fills it through Carga and runs it. The colour and the file are copied back to the
 * caller only when the dialog does not report itself cancelled, while the template's size is
 * written directly by Acepta. Acepta runs before the dialog closes, so the outcome is settled by
 * the time exec returns.
 */
#include "printing/PropiedadesElementos.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "printing/ComunPlantillas.h"
#include "printing/cFormEdit.h"
#include "printing/frmPropsEtiq.h"
#include "runtime/FileFunction.h"
#include "ui/ContextoUI.h"

#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace {
// Builds the button row the three dialogs share and hands both buttons back through the reference
// parameters. Only Cancelar is connected here; each form connects Aceptar itself, because what
// must happen before closing differs.
QHBoxLayout* Botones(QDialog* d, QPushButton*& aceptar, QPushButton*& cancelar)
{
    aceptar = new QPushButton(QStringLiteral("&Aceptar"), d);
    cancelar = new QPushButton(QStringLiteral("&Cancelar"), d);
    aceptar->setDefault(true);
    // Keeps Cancelar from becoming the default button when it gets the focus, so Enter still means
    // Aceptar.
    cancelar->setAutoDefault(false);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(aceptar);
    b->addWidget(cancelar);
    QObject::connect(cancelar, &QPushButton::clicked, d, &QDialog::reject);
    return b;
}
} // namespace

// --- Line, rectangle and filled rectangle

FrmPropsLinea::FrmPropsLinea(QWidget* padre) : QDialog(padre ? padre : ContextoUI::VentanaPrincipal())
{
    setObjectName(QStringLiteral("frmPropsLinea"));
    setWindowTitle(QStringLiteral("Propiedades de la línea"));
    // Entry 0 is a filler so that the messages count from 1. LocalizaConsts comes after the list
    // is filled, as it works on these texts.
    Consts = {QString(), QStringLiteral("Propiedades del rectángulo"),
              QStringLiteral("Propiedades del rectángulo relleno")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmPropsLinea"), Consts);
    auto* g = new QGridLayout(this);
    auto* l = new QLabel(QStringLiteral("C&olor:"), this);
    picColor = new Muestrario(this);
    l->setBuddy(picColor);
    g->addWidget(l, 0, 0);
    g->addWidget(picColor, 0, 1);
    g->addLayout(Botones(this, cmdAceptar, cmdCancelar), 1, 0, 1, 3);
    connect(picColor, &Muestrario::DobleClic, this, &FrmPropsLinea::CambiaColor);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] {
        Acepta();
        accept();
    });
    ContextoUI::LocalizaFormulario(this);
}

void FrmPropsLinea::Carga(const cFEItem& item)
{
    color_ = item.Color;
    picColor->Color(color_);
    // A plain line matches neither case and keeps the title set by the constructor.
    if (item.ItemType == TipoElemento::Rectangulo)
        setWindowTitle(Consts.value(1));
    else if (item.ItemType == TipoElemento::RectanguloRelleno)
        setWindowTitle(Consts.value(2));
    cambiado_ = false;
    // Cancelled until Acepta says otherwise, so closing the window or pressing Cancelar needs no
    // code of its own.
    cancelado_ = true;
}

void FrmPropsLinea::CambiaColor()
{
    // A cancelled choice changes nothing.
    const auto c = PideColor(color_, windowTitle(), this);
    // Picking the same colour again is not a change either, so cambiado_ stays as it was.
    if (!c || *c == color_)
        return;
    color_ = *c;
    picColor->Color(color_);
    cambiado_ = true;
}

void FrmPropsLinea::Acepta()
{
    // Accepting without having changed the colour counts as cancelled, so the caller sees no edit
    // and the item is not written.
    cancelado_ = !cambiado_;
}

void FrmPropsLinea::Mostrar(cFEItem& item, bool& cancelado)
{
    FrmPropsLinea f;
    f.Carga(item);
    f.exec();
    cancelado = f.Cancelado();
    if (!cancelado)
        item.Color = f.Color();
}

// --- Image

FrmPropsImg::FrmPropsImg(QWidget* padre) : QDialog(padre ? padre : ContextoUI::VentanaPrincipal())
{
    setObjectName(QStringLiteral("frmPropsImg"));
    setWindowTitle(QStringLiteral("Propiedades de la imagen"));
    Consts = {QString(), QStringLiteral("Debe seleccionar un archivo de imagen.")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmPropsImg"), Consts);
    auto* g = new QGridLayout(this);
    auto* l = new QLabel(QStringLiteral("A&rchivo:"), this);
    txtArchivo = new QLineEdit(this);
    l->setBuddy(txtArchivo);
    cmdSelArchivo = new QPushButton(QStringLiteral("…"), this);
    cmdSelArchivo->setAutoDefault(false);
    cmdSelArchivo->setMaximumWidth(32);
    cmdSelImg = new QPushButton(QStringLiteral("&Elegir imagen..."), this);
    cmdSelImg->setAutoDefault(false);
    imgMuestra = new QLabel(this);
    imgMuestra->setAlignment(Qt::AlignCenter);
    imgMuestra->setFixedSize(240, 160);
    // The fixed size gives ActualizaMuestra a known box of 240 by 160 even before the dialog is
    // shown, and stops a picture from stretching the layout.
    imgMuestra->setFrameShape(QFrame::StyledPanel);
    // A label takes no focus by default; without this the space key would never reach the event
    // filter.
    imgMuestra->setFocusPolicy(Qt::StrongFocus);
    imgMuestra->installEventFilter(this);
    g->addWidget(l, 0, 0);
    g->addWidget(txtArchivo, 0, 1);
    g->addWidget(cmdSelArchivo, 0, 2);
    g->addWidget(cmdSelImg, 1, 1, Qt::AlignLeft);
    g->addWidget(imgMuestra, 2, 1);
    g->addLayout(Botones(this, cmdAceptar, cmdCancelar), 3, 0, 1, 3);
    // Typing, browsing and choosing an image all end in a change of this text, so this one
    // connection keeps the sample up to date.
    connect(txtArchivo, &QLineEdit::textChanged, this, [this] { ActualizaMuestra(); });
    connect(cmdSelArchivo, &QPushButton::clicked, this, &FrmPropsImg::Examina);
    connect(cmdSelImg, &QPushButton::clicked, this, &FrmPropsImg::EligeImagen);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] {
        if (Acepta())
            accept();
    });
    ContextoUI::LocalizaFormulario(this);
}

void FrmPropsImg::Carga(const QString& archivo)
{
    txtArchivo->setText(archivo);
    // Setting an empty text on an already empty box emits no textChanged, so the sample has to be
    // refreshed by hand.
    if (archivo.isEmpty())
        ActualizaMuestra();
    cancelado_ = true;
}

QString FrmPropsImg::Archivo() const
{
    return txtArchivo->text();
}

void FrmPropsImg::ActualizaMuestra()
{
    // Keeps the picture at full size for AmpliaMuestra; only the copy shown in the label is
    // reduced.
    muestra_ = ImagenDeElemento(txtArchivo->text());
    const QSize caja = imgMuestra->size();
    QImage ajustada = muestra_;
    // Only shrinks: 480 by 200 becomes 240 by 100, while 60 by 40 is shown as it is.
    if (ajustada.width() > caja.width() || ajustada.height() > caja.height())
        ajustada = ajustada.scaled(caja, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    imgMuestra->setPixmap(QPixmap::fromImage(ajustada));
}

void FrmPropsImg::Examina()
{
    const QString carpeta = ContextoDatos().imagesPath;
    Peticion p;
    p.tipo = TipoPeticion::Archivo;
    p.titulo = windowTitle();
    // The box holds a path relative to the images folder; it is made absolute for the file dialog
    // and relative again when the choice is stored.
    p.valor = RutaAbsoluta(txtArchivo->text(), carpeta);
    p.opciones = {QStringLiteral("Todas las imágenes (*.bmp *.dib *.jpg *.jpeg *.jpe *.gif *.png *.wmf);;"
                                 "Mapas de bits (*.bmp *.dib);;Imágenes JPEG (*.jpg *.jpeg *.jpe);;"
                                 "Imágenes GIF (*.gif);;Metafiles (*.wmf);;Todos los archivos (*)")};
    p.dueño = this;
    const QString elegido = Pregunta(p).toString();
    // A cancelled browse leaves the box as it was.
    if (elegido.isEmpty())
        return;
    txtArchivo->setText(RutaRelativa(elegido, carpeta));
}

void FrmPropsImg::EligeImagen()
{
    if (!Entradas().SeleccionaImagen)
        return NoDisponible(QStringLiteral("Elegir imagen"), windowTitle());
    const std::int32_t i = Entradas().SeleccionaImagen();
    // An index of 0 means that no image was chosen, and the box keeps its text.
    if (i != 0)
        txtArchivo->setText(CampoTexto(QStringLiteral("Imagenes"), QStringLiteral("Arch"), i));
}

void FrmPropsImg::AmpliaMuestra()
{
    if (!Entradas().MostrarPicture)
        return NoDisponible(QStringLiteral("Mostrar imagen"), windowTitle());
    Entradas().MostrarPicture(muestra_);
}

bool FrmPropsImg::Acepta()
{
    // Only an empty name is refused; whether the file exists or can be read as an image is not
    // checked here. Returning false keeps the dialog open.
    if (txtArchivo->text().isEmpty()) {
        Mensaje(Consts.value(1), 64, windowTitle());
        txtArchivo->setFocus();
        return false;
    }
    cancelado_ = false;
    return true;
}

bool FrmPropsImg::eventFilter(QObject* o, QEvent* e)
{
    // A double click or the space bar enlarges the sample. Returning true ends the handling of the
    // event there.
    if (o == imgMuestra && (e->type() == QEvent::MouseButtonDblClick
                            || (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space))) {
        AmpliaMuestra();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void FrmPropsImg::Mostrar(QString& archivo, bool& cancelado)
{
    FrmPropsImg f;
    f.Carga(archivo);
    f.exec();
    cancelado = f.Cancelado();
    if (!cancelado)
        archivo = f.Archivo();
}

// --- Page

FrmPropsForm::FrmPropsForm(QWidget* padre) : QDialog(padre ? padre : ContextoUI::VentanaPrincipal())
{
    setObjectName(QStringLiteral("frmPropsForm"));
    setWindowTitle(QStringLiteral("Propiedades de la plantilla"));
    Consts = {QString(),
              QStringLiteral("Debe introducir la anchura del formulario."),
              QStringLiteral("La anchura introducida no es correcta."),
              QStringLiteral("La anchura del formulario debe estar entre 25,4 mm y 203,2 mm. ¿Desea corregirla?"),
              QStringLiteral("No se recomienda emplear formularios con una anchura de más de 177,8 mm, "
                             "puesto que serían más anchos que el cuerpo de los impresos. ¿Desea corregirlo?"),
              QStringLiteral("Debe introducir la altura del formulario."),
              QStringLiteral("La altura introducida no es correcta."),
              QStringLiteral("La altura del formulario debe estar entre 5 mm y 254 mm. ¿Desea corregirla?"),
              QStringLiteral("No se recomienda emplear formularios con una altura de más de 25,4 mm, "
                             "puesto que desajustaría el contenido de la página. ¿Desea corregirlo?")};
    ContextoUI::LocalizaConsts(QStringLiteral("frmPropsForm"), Consts);
    auto* g = new QGridLayout(this);
    // Builds one row, label, box, two arrows and unit, and stores the new widgets in the members
    // passed by reference, so width and height behave alike.
    auto fila = [&](int f, const QString& texto, QLineEdit*& caja, QToolButton*& arriba, QToolButton*& abajo) {
        auto* l = new QLabel(texto, this);
        caja = new QLineEdit(this);
        l->setBuddy(caja);
        caja->installEventFilter(this);
        arriba = new QToolButton(this);
        arriba->setArrowType(Qt::UpArrow);
        abajo = new QToolButton(this);
        abajo->setArrowType(Qt::DownArrow);
        // The arrows never take the focus, which stays with the boxes as they are clicked.
        arriba->setFocusPolicy(Qt::NoFocus);
        abajo->setFocusPolicy(Qt::NoFocus);
        g->addWidget(l, f, 0);
        g->addWidget(caja, f, 1);
        g->addWidget(abajo, f, 2);
        g->addWidget(arriba, f, 3);
        g->addWidget(new QLabel(QStringLiteral("mm."), this), f, 4);
        connect(caja, &QLineEdit::textChanged, this, [this] { cambiado_ = true; });
    };
    fila(0, QStringLiteral("A&nchura:"), txtAncho, udAnchoArriba, udAnchoAbajo);
    fila(1, QStringLiteral("A&ltura:"), txtAlto, udAltoArriba, udAltoAbajo);
    g->addLayout(Botones(this, cmdAceptar, cmdCancelar), 2, 0, 1, 5);
    connect(udAnchoArriba, &QToolButton::clicked, this, [this] { PasoAncho(1); });
    connect(udAnchoAbajo, &QToolButton::clicked, this, [this] { PasoAncho(-1); });
    connect(udAltoArriba, &QToolButton::clicked, this, [this] { PasoAlto(1); });
    connect(udAltoAbajo, &QToolButton::clicked, this, [this] { PasoAlto(-1); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] {
        if (Acepta())
            accept();
    });
    ContextoUI::LocalizaFormulario(this);
}

void FrmPropsForm::Carga(cFormEdit& plantilla)
{
    plantilla_ = &plantilla;
    txtAncho->setText(TwipsAMilimetros(plantilla.Width()));
    txtAlto->setText(TwipsAMilimetros(plantilla.Height()));
    // Must come last: filling the boxes above fires textChanged, which sets the flag as if the
    // user had typed.
    cambiado_ = false;
}

namespace {
void Paso(QLineEdit* caja, int sentido, double paso, int minimo, int maximo)
{
    const double valor = LeeNumeroUsuario(caja->text()).value_or(0);
    // Rounds to the nearest whole step before moving, so a typed value snaps to the grid. With a
    // step of 12.7, 100 gives 7.87, rounded to 8; up leads to 9, or 114.3, and down to 7, or 88.9.
    // Text that is not a number counts as 0.
    int n = int(std::floor(valor / paso + 0.5));
    n = sentido < 0 ? (n <= minimo ? minimo : n - 1) : (n >= maximo ? maximo : n + 1);
    caja->setText(NumeroConComa(n * paso));
    caja->setFocus();
    caja->selectAll();
}
} // namespace

void FrmPropsForm::PasoAncho(int sentido)
{
    // Half-inch steps: down stops at 2 x 12.7 = 25.4 mm and up at 16 x 12.7 = 203.2 mm, the same
    // limits Acepta checks.
    Paso(txtAncho, sentido, 12.7, 2, 16);
}

void FrmPropsForm::PasoAlto(int sentido)
{
    // Quarter-inch steps, with down stopping at 6.35 mm and up at 20 x 6.35 = 127 mm. Acepta takes
    // a wider range, 5 to 254 mm, for typed heights.
    Paso(txtAlto, sentido, 6.35, 1, 20);
}

// Checks one box in order: empty, not a number, out of range, larger than recommended. The four
// integers are positions in Consts. True means valor holds a usable measure; false keeps the
// dialog open.
bool FrmPropsForm::CompruebaMedida(QLineEdit* caja, int vacio, int incorrecto, int fueraDeRango, int noRecomendado,
                                   double minimo, double maximo, double recomendado, const QString& corregidoBajo,
                                   const QString& corregidoAlto, double& valor)
{
    if (caja->text().trimmed().isEmpty()) {
        Mensaje(Consts.value(vacio), 64, windowTitle());
        caja->setFocus();
        return false;
    }
    const auto v = LeeNumeroUsuario(caja->text());
    if (!v) {
        Mensaje(Consts.value(incorrecto), 64, windowTitle());
        caja->setFocus();
        return false;
    }
    valor = *v;
    if (valor >= minimo && valor <= maximo) {
        // Advice only: a width of 190 is within range but over 177.8, so Sí replaces it with 177.8
        // and any other answer keeps 190.
        if (valor > recomendado && Mensaje(Consts.value(noRecomendado), EstiloMsg::SiNo + EstiloMsg::Pregunta, windowTitle()) == RespuestaMsg::Si) {
            caja->setText(NumeroConComa(recomendado));
            valor = recomendado;
        }
        return true;
    }
    if (Mensaje(Consts.value(fueraDeRango), EstiloMsg::AceptarCancelar + EstiloMsg::Pregunta, windowTitle()) != RespuestaMsg::Aceptar)
        return false;
    // The replacement need not be the limit itself: a height of 3 becomes 12.7 although 5 is
    // allowed, while 300 becomes 254. Reading it back from the box keeps the number equal to the
    // text shown.
    caja->setText(valor < minimo ? corregidoBajo : corregidoAlto);
    valor = LeeNumeroUsuario(caja->text()).value_or(0);
    return true;
}

bool FrmPropsForm::Acepta()
{
    // With nothing edited the template keeps its exact size, instead of one that went through the
    // text of the boxes and back.
    if (!cambiado_)
        return true;
    double ancho = 0, alto = 0;
    if (!CompruebaMedida(txtAncho, 1, 2, 3, 4, 25.4, 203.2, 177.8, QStringLiteral("25,4"), QStringLiteral("203,2"),
                         ancho))
        return false;
    if (!CompruebaMedida(txtAlto, 5, 6, 7, 8, 5, 254, 25.4, QStringLiteral("12,7"), QStringLiteral("254"), alto))
        return false;
    // Nothing is written until both boxes have passed.
    plantilla_->Width(float(ancho * 567.0 / 10.0));
    // Millimetres to twips at 567 per centimetre: 25.4 mm gives 1440.18, about one inch.
    plantilla_->Height(float(alto * 567.0 / 10.0));
    return true;
}

bool FrmPropsForm::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && (o == txtAncho || o == txtAlto))
        QMetaObject::invokeMethod(static_cast<QLineEdit*>(o), &QLineEdit::selectAll, Qt::QueuedConnection);
    if (e->type() == QEvent::KeyPress && (o == txtAncho || o == txtAlto)) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Up || k == Qt::Key_Down) {
            const int s = k == Qt::Key_Up ? 1 : -1;
            // The up and down keys do the same as the arrow buttons of the box that has the focus.
            o == txtAncho ? PasoAncho(s) : PasoAlto(s);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmPropsForm::Mostrar(cFormEdit& plantilla)
{
    FrmPropsForm f;
    f.Carga(plantilla);
    // The result of exec is not needed: Acepta has already written the new size, and cancelling
    // leaves the template untouched.
    f.exec();
}
