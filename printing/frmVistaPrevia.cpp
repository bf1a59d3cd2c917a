/*
 * Shows a printable document one page at a time in a modal window, and prints it whole or by a
 * typed list of pages. Impresora and its Doc must be set before Mostrar. The page commands end in
 * IrAPagina, which asks the document whether the page exists, draws it on picOut and updates the
 * buttons. Layout and printing let events through while they run, so ocupado_ keeps a second
 * document call out, while maquetando_ and imprimiendo_ turn a close into a cancel that is
 * completed later. Measures are in twips and become pixels when widgets are placed.
 */
#include "printing/frmVistaPrevia.h"

#include "platform/Avisos.h"
#include "platform/Redondeo.h"
#include "printing/DestinoImpresion.h"
#include "printing/DocumentoImprimible.h"
#include "printing/ImpresoraQt.h"
#include "printing/LienzoVistaPrevia.h"
#include "printing/cImpresora.h"
#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/cLocalize.h"
#include "shell/frmMain.h"
#include "ui/Auto_3D.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// In twips: the gap between the paper and the edge of the view, and also the offset of the shadow.
constexpr double kMargen = 120;
constexpr int kIconoInfo = 64;

// Rounds to the nearest pixel, with a separate scale for each axis. At 96 dpi a pixel is 15 twips,
// so the 615 of the button bar gives 41 pixels.
int Px(double twips) { return int(std::lround(twips / TwipsPorPixelX())); }
int Py(double twips) { return int(std::lround(twips / TwipsPorPixelY())); }

// The arrows of the page buttons: a bar for the first and last page.
QIcon Flecha(bool izquierda, bool barra)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath t;
    if (izquierda) {
        t.moveTo(11, 3);
        t.lineTo(11, 13);
        t.lineTo(5, 8);
    } else {
        t.moveTo(5, 3);
        t.lineTo(5, 13);
        t.lineTo(11, 8);
    }
    t.closeSubpath();
    p.drawPath(t);
    // The bar touches the tip of the arrow: x 3 to 5 before a left tip at 5, or 11 to 13 after a
    // right tip at 11.
    if (barra)
        p.drawRect(izquierda ? QRectF(3, 3, 2, 10) : QRectF(11, 3, 2, 10));
    // The painter is still in scope, so it is ended by hand before the pixmap is copied into the
    // icon.
    p.end();
    return QIcon(pm);
}

// Runs the busy pointer while a page is drawn.
struct Reloj {
    // Qt stacks override cursors, so nested guards each undo their own, also when an exception
    // leaves the block.
    Reloj() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Reloj() { QGuiApplication::restoreOverrideCursor(); }
};

// Lasts as long as the program: the notice about the missing printer appears once, however many
// previews are opened.
bool g_avisoSinImpresora = false;

// Holds a flag up for a block and lowers it on any exit. It does not restore the former value, so
// two guards on one flag must not nest: the inner one would release it too early. Callers close
// their block before calling another method that takes the flag.
struct Ocupado {
    bool& f;
    explicit Ocupado(bool& f) : f(f) { f = true; }
    ~Ocupado() { f = false; }
};
}

FrmVistaPrevia::FrmVistaPrevia(QWidget* padre)
    : QDialog(padre ? padre : static_cast<QWidget*>(FrmMain::Instancia()))
{
    setObjectName(QStringLiteral("frmVistaPrevia"));
    setWindowTitle(QStringLiteral("Vista previa"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    resize(Px(10710), Py(7455));

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    picBarra = new QWidget(this);
    picBarra->setObjectName(QStringLiteral("picBarra"));
    picBarra->setFixedHeight(Py(615));
    auto boton = [&](QWidget* padre_, const QString& texto, const char* nombre, double x, double ancho) {
        auto* b = new QPushButton(texto, padre_);
        b->setObjectName(QLatin1String(nombre));
        // In a QDialog, Enter presses an auto-default button; this keeps the bar's buttons out of
        // that.
        b->setAutoDefault(false);
        MueveControl(b, x, 120, ancho, 375);
        return b;
    };
    auto flecha = [&](const char* nombre, double x, bool izquierda, bool barra) {
        auto* b = new QToolButton(picBarra);
        b->setObjectName(QLatin1String(nombre));
        b->setIcon(Flecha(izquierda, barra));
        MueveControl(b, x, 120, 375, 375);
        return b;
    };
    cmdImprimir = boton(picBarra, QStringLiteral("&Imprimir todo"), "cmdImprimir", 120, 1575);
    cmdImprimirPags = boton(picBarra, QStringLiteral("Imprimir &páginas..."), "cmdImprimirPags", 1800, 1575);
    // Sized at once because its height is needed below to centre it.
    Label1 = new QLabel(QStringLiteral("P&ágina:"), picBarra);
    Label1->adjustSize();
    cmdPrimera = flecha("cmdPrimera", 4320, true, true);
    cmdAnterior = flecha("cmdAnterior", 4680, true, false);
    txtNumPag = new QLineEdit(QStringLiteral("1"), picBarra);
    txtNumPag->setObjectName(QStringLiteral("txtNumPag"));
    txtNumPag->setAlignment(Qt::AlignCenter);
    txtNumPag->setMaxLength(3);
    Label1->setBuddy(txtNumPag);
    cmdSiguiente = flecha("cmdSiguiente", 5760, false, false);
    cmdUltima = flecha("cmdUltima", 6120, false, true);
    cmdOpciones = boton(picBarra, QStringLiteral("&Opciones..."), "cmdOpciones", 6720, 1215);
    cmdImpresora = boton(picBarra, QStringLiteral("I&mpresora..."), "cmdImpresora", 8040, 1215);
    cmdCerrar = boton(picBarra, QStringLiteral("&Cerrar"), "cmdCerrar", 9360, 1215);
    cmdPrimera->setEnabled(false);
    cmdAnterior->setEnabled(false);
    // Label and page box centred in the panel's height.
    MueveControl(Label1, 3600, (615 - Label1->height() * TwipsPorPixelY()) / 2, -1, -1);
    // (615 - 285) / 2 leaves 165 twips above and below. The box ends at 5160 + 495 = 5655, just
    // before the next button at 5760.
    MueveControl(txtNumPag, 5160 - 0, (615 - 285) / 2.0, 495, 285);
    MueveControl(cmdAnterior, 4680, 120, 375, 375);

    // Takes the place of picBarra during a run. Both have the same height, so the page below does
    // not jump when they are swapped.
    picBarra2 = new QWidget(this);
    picBarra2->setObjectName(QStringLiteral("picBarra2"));
    picBarra2->setFixedHeight(Py(615));
    Label2 = new QLabel(QStringLiteral("Imprimiendo..."), picBarra2);
    MueveControl(Label2, 240, (615 - 255) / 2.0, 1575, 255);
    pbEstado = new QProgressBar(picBarra2);
    pbEstado->setObjectName(QStringLiteral("pbEstado"));
    pbEstado->setTextVisible(false);
    MueveControl(pbEstado, 1800, 120, 3255, 375);
    cmdCancelar = boton(picBarra2, QStringLiteral("&Cancelar"), "cmdCancelar", 5520, 1215);
    picBarra2->hide();

    area = new QWidget(this);
    area->setObjectName(QStringLiteral("area"));
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Mid));
    area->setPalette(pal);
    shShadow = new QFrame(area);
    shShadow->setObjectName(QStringLiteral("shShadow"));
    shShadow->setAutoFillBackground(true);
    QPalette ps = shShadow->palette();
    ps.setColor(QPalette::Window, pal.color(QPalette::Shadow));
    shShadow->setPalette(ps);
    picPapel = new QWidget(area);
    picPapel->setObjectName(QStringLiteral("picPapel"));
    picPapel->setAutoFillBackground(true);
    QPalette blanco = picPapel->palette();
    blanco.setColor(QPalette::Window, Qt::white);
    picPapel->setPalette(blanco);
    // A child of the paper, so scrolling the paper carries the drawing along; the shadow is a
    // sibling and has to be moved separately.
    picOut = new LienzoVistaPrevia(picPapel);
    picOut->BorderStyle(0);
    picOut->ForeColor(0);
    picOut->BackColor(RGB(255, 255, 255));
    HScroll = new QScrollBar(Qt::Horizontal, area);
    HScroll->setObjectName(QStringLiteral("HScroll"));
    VScroll = new QScrollBar(Qt::Vertical, area);
    VScroll->setObjectName(QStringLiteral("VScroll"));
    HScroll->setFixedHeight(Py(255));
    VScroll->setFixedWidth(Px(255));
    // The enabled state also serves as memory: Redimensiona takes a disabled bar to mean that the
    // paper fitted until now.
    HScroll->setEnabled(false);
    VScroll->setEnabled(false);
    picCorner = new QWidget(area);
    picCorner->setAutoFillBackground(true);

    raiz->addWidget(picBarra);
    raiz->addWidget(picBarra2);
    raiz->addWidget(area, 1);

    connect(cmdImprimir, &QPushButton::clicked, this, [this] { ImprimirTodo(); });
    connect(cmdImprimirPags, &QPushButton::clicked, this, [this] { ImprimirPaginas(); });
    connect(cmdPrimera, &QToolButton::clicked, this, [this] { Primera(); });
    connect(cmdAnterior, &QToolButton::clicked, this, [this] { Anterior(); });
    connect(cmdSiguiente, &QToolButton::clicked, this, [this] { Siguiente(); });
    connect(cmdUltima, &QToolButton::clicked, this, [this] { Ultima(); });
    connect(cmdOpciones, &QPushButton::clicked, this, [this] { Opciones(); });
    connect(cmdImpresora, &QPushButton::clicked, this, [this] { ElegirImpresora(); });
    connect(cmdCerrar, &QPushButton::clicked, this, [this] { close(); });
    // One button for two kinds of run: counting pages looks at cancelarMaqueta_, printing looks at
    // Impresora->Cancelar.
    connect(cmdCancelar, &QPushButton::clicked, this, [this] {
        cancelarMaqueta_ = true;
        if (Impresora)
            Impresora->Cancelar = true;
    });
    connect(HScroll, &QScrollBar::valueChanged, this, [this] { Desplaza(); });
    connect(VScroll, &QScrollBar::valueChanged, this, [this] { Desplaza(); });
    txtNumPag->installEventFilter(this);

    // Runs last: the constants are looked up under this window's object name, and the form is
    // localized once its widgets exist.
    LocalizeConstants();
    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);
}

FrmVistaPrevia::~FrmVistaPrevia() = default;

void FrmVistaPrevia::LocalizeConstants()
{
    // Consts is read by position starting at 1, so the order is fixed: Consts(4) is the wrong page
    // number, Consts(5) the missing page and Consts(9) the printing label. A new text goes at the
    // end.
    Consts.Define({QStringLiteral("Introduzca los números de las páginas a imprimir. Puede emplear un único número "
                                  "(3), varios números separados por comas (3,4,5), un rango de números separado con "
                                  "un guión (3-5) o una combinación de todos ellos (2,5-7)."),
                   QStringLiteral("Imprimir páginas"), QStringLiteral("La lista de páginas introducida no es correcta."),
                   QStringLiteral("El número de página introducido no es correcto."),
                   QStringLiteral("No existe la página %1 en el documento."),
                   QStringLiteral("El documento no tiene páginas que imprimir."),
                   QStringLiteral("No hay ninguna impresora instalada: los documentos se guardarán en archivos PDF."),
                   QStringLiteral("Preparando la página %1..."), QStringLiteral("Imprimiendo...")});
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
}

void FrmVistaPrevia::Avisa(const QString& texto)
{
    Peticion p;
    p.tipo = TipoPeticion::Mensaje;
    p.mensaje = texto;
    p.estilo = kIconoInfo;
    p.titulo = windowTitle();
    p.dueño = this;
    Pregunta(p);
}

// Sizes the paper and places the printable area on it. The paper grows if that area would stick
// out: with a width of 12240, an origin of 360 and an area of 12000, it becomes 12360. Scroll
// ranges are not touched; Redimensiona does that.
void FrmVistaPrevia::TamañoPagina()
{
    DestinoImpresion& d = Impresora->Destino();
    const double ancho = d.Medida().ScaleWidth(), alto = d.Medida().ScaleHeight();
    const QPointF origen = d.OrigenImpreso();
    const QSizeF papel = d.Papel();
    picPapel->resize(Px(std::max(papel.width(), origen.x() + ancho)), Py(std::max(papel.height(), origen.y() + alto)));
    picOut->Move(origen.x(), origen.y(), ancho, alto);
    ColocaSombra();
}

void FrmVistaPrevia::IrAPagina(std::int16_t pagina)
{
    // A call arriving while the document is busy is dropped, not queued.
    if (!Impresora || !Impresora->Doc || ocupado_)
        return;
    Ocupado ocupado(ocupado_);
    // True until a first page is shown: the canvas takes its measures from the real printer before
    // anything is drawn.
    if (actual_ == 0 && !vacio_) {
        DestinoImpresion& d = Impresora->Destino();
        picOut->MideEn(d.ImpresoraReal());
        TamañoPagina();
    }
    Reloj reloj;
    // A page that does not exist empties the whole preview, so a caller with a doubtful number has
    // to validate it first, as PaginaTecleada does.
    if (!Impresora->Doc->ValidatePage(std::max<std::int16_t>(pagina, 1))) {
        // Nothing to show: an empty page, nothing to move to or print.
        vacio_ = true;
        actual_ = 0;
        picOut->Cls();
        txtNumPag->setText(QStringLiteral("0"));
        EstadoBotones();
        return;
    }
    vacio_ = false;
    // Set before drawing, so a page that fails halfway is still the current one and can be left
    // with the buttons.
    actual_ = pagina;
    picOut->Cls();
    try {
        Impresora->Doc->PrintPage(*picOut, actual_);
    } catch (...) {
        // The preview shows what could be drawn.
    }
    picOut->Refresh();
    txtNumPag->setText(QString::number(actual_));
    EstadoBotones();
}

void FrmVistaPrevia::EstadoBotones()
{
    const bool hay = !vacio_ && actual_ > 0;
    cmdPrimera->setEnabled(hay && actual_ > 1);
    cmdAnterior->setEnabled(hay && actual_ > 1);
    bool siguiente = false;
    if (hay) {
        // Asks just whether this is the last page, which spares counting them all. If the question
        // fails, the forward buttons stay disabled.
        try {
            siguiente = !Impresora->Doc->IsLastPage(actual_);
        } catch (...) {
        }
    }
    cmdSiguiente->setEnabled(siguiente);
    cmdUltima->setEnabled(siguiente);
    cmdImprimir->setEnabled(hay);
    cmdImprimirPags->setEnabled(hay);
    txtNumPag->setEnabled(hay);
}

void FrmVistaPrevia::Mostrar()
{
    if (!Impresora || !Impresora->Doc)
        return;
    // A page shown before this call is kept; otherwise the preview starts at the first.
    if (actual_ == 0 && !vacio_)
        IrAPagina(1);
    const bool opciones = Impresora->Doc->GetHasOptions();
    cmdOpciones->setVisible(opciones);
    // Without options the two remaining buttons close the gap: the printer button goes from 8055
    // to 6720 and the close button from 9390 to 8055.
    const double xImpresora = opciones ? 6720 + 1215 + 120 : 6720;
    MueveControl(cmdImpresora, xImpresora, 120, 1215, 375);
    MueveControl(cmdCerrar, xImpresora + 1215 + 120, 120, 1215, 375);
    setWindowState(windowState() | Qt::WindowMaximized);
    setModal(true);
    // Queued so that the notices come up inside the loop of exec, over a window already on screen.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Null for another kind of destination, which then gives no printer notice.
            auto* q = dynamic_cast<ImpresoraQt*>(&Impresora->Destino());
            if (q && q->SinImpresora() && !g_avisoSinImpresora) {
                g_avisoSinImpresora = true;
                Avisa(Consts(7));
            }
            if (vacio_ && !avisadoVacio_) {
                avisadoVacio_ = true;
                Avisa(Consts(6));
            }
        },
        Qt::QueuedConnection);
    exec();
}

// --- Layout

void FrmVistaPrevia::ColocaSombra()
{
    // The paper's own rectangle moved right and down. It must be called after each change to the
    // paper's place or size.
    shShadow->setGeometry(picPapel->geometry().translated(Px(kMargen), Py(kMargen)));
    shShadow->lower();
}

void FrmVistaPrevia::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Redimensiona();
}

void FrmVistaPrevia::Redimensiona()
{
    const int w = area->width(), h = area->height();
    if (w <= 0 || h <= 0)
        return;
    // Both bars keep their strip even when disabled, so the visible area does not depend on
    // whether the paper fits.
    HScroll->setGeometry(0, h - HScroll->height(), std::max(0, w - VScroll->width()), HScroll->height());
    VScroll->setGeometry(w - VScroll->width(), 0, VScroll->width(), std::max(0, h - HScroll->height()));
    picCorner->setGeometry(VScroll->x(), HScroll->y(), VScroll->width(), HScroll->height());
    const int visibleAncho = VScroll->x();
    const int visibleAlto = HScroll->y();
    const int ancho = picPapel->width(), alto = picPapel->height();
    if (ancho > visibleAncho) {
        // The paper has just stopped fitting: it starts from the margin. If it was already too
        // big, the scroll position is kept while resizing.
        if (!HScroll->isEnabled()) {
            picPapel->move(Px(kMargen), picPapel->y());
            HScroll->setValue(0);
            HScroll->setEnabled(true);
        }
        HScroll->setSingleStep(10);
        HScroll->setPageStep(visibleAncho * 2 / 3);
        // The extra 360 twips are the margin, the shadow and a last gap, 120 each. With 15 twips
        // per pixel, a paper of 816 and a view of 600, the maximum is 240: the paper then ends at
        // 8 - 240 + 816 = 584 and its shadow at 592, 8 pixels short of the bar.
        HScroll->setMaximum(ancho - visibleAncho + Px(360));
    } else {
        // It fits, so it is centred, and the disabled bar makes Desplaza leave this axis alone.
        picPapel->move((visibleAncho - ancho) / 2, picPapel->y());
        HScroll->setEnabled(false);
    }
    if (alto > visibleAlto) {
        if (!VScroll->isEnabled()) {
            picPapel->move(picPapel->x(), Py(kMargen));
            VScroll->setValue(0);
            VScroll->setEnabled(true);
        }
        VScroll->setSingleStep(10);
        VScroll->setPageStep(visibleAlto * 2 / 3);
        VScroll->setMaximum(alto - visibleAlto + Py(360));
    } else {
        picPapel->move(picPapel->x(), (visibleAlto - alto) / 2);
        VScroll->setEnabled(false);
    }
    ColocaSombra();
    Desplaza();
    // The bars are siblings of the paper, which would otherwise slide over them.
    HScroll->raise();
    VScroll->raise();
    picCorner->raise();
}

void FrmVistaPrevia::Desplaza()
{
    // The place is worked out from the bar's value, not added to the last one, so repeated calls
    // do not drift. Value 0 puts the paper at the margin.
    if (HScroll->isEnabled())
        picPapel->move(Px(kMargen) - HScroll->value(), picPapel->y());
    if (VScroll->isEnabled())
        picPapel->move(picPapel->x(), Py(kMargen) - VScroll->value());
    ColocaSombra();
}

// --- Pages

void FrmVistaPrevia::Primera()
{
    if (!vacio_ && !ocupado_)
        IrAPagina(1);
}

void FrmVistaPrevia::Anterior()
{
    if (!vacio_ && !ocupado_ && actual_ > 1)
        IrAPagina(std::int16_t(actual_ - 1));
}

void FrmVistaPrevia::Siguiente()
{
    // The button's state is the document's last answer about further pages, so it is not asked
    // again.
    if (!vacio_ && !ocupado_ && cmdSiguiente->isEnabled())
        IrAPagina(std::int16_t(actual_ + 1));
}

void FrmVistaPrevia::Ultima()
{
    if (vacio_ || ocupado_ || !cmdUltima->isEnabled())
        return;
    // May lay out the whole document. If the user cancels, the count is of the pages done so far
    // and the preview goes to the last of those; 0 leaves it where it is.
    const std::int16_t n = CuentaPaginas();
    if (n > 0)
        IrAPagina(n);
}

void FrmVistaPrevia::PaginaTecleada()
{
    if (ocupado_ || vacio_)
        return;
    txtNumPag->selectAll();
    const QString texto = txtNumPag->text();
    const double v = Val(texto);
    // Zero and negative numbers stop here. The typed text stays in the box to be corrected.
    if (v < 1) {
        Avisa(Consts(4));
        txtNumPag->setFocus();
        return;
    }
    const double n = RedondeaPar(v);
    bool existe = false;
    // The limit of int16_t is checked before the cast; a larger number counts as a missing page.
    if (n <= 32767) {
        // The guard ends with this block because IrAPagina returns at once while ocupado_ is set.
        Ocupado ocupado(ocupado_);
        Reloj reloj;
        existe = Impresora->Doc->ValidatePage(std::int16_t(n));
    }
    if (existe) {
        IrAPagina(std::int16_t(n));
        return;
    }
    Avisa(cLocalize::FormatString(Consts(5), texto));
    // Puts back the page on view, so the box does not keep a number that was refused.
    txtNumPag->setText(QString::number(actual_));
    txtNumPag->selectAll();
    txtNumPag->setFocus();
}

bool FrmVistaPrevia::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtNumPag) {
        // Queued because the mouse press that gives the focus is handled afterwards and would undo
        // the selection.
        if (e->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(txtNumPag, [this] { txtNumPag->selectAll(); }, Qt::QueuedConnection);
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            // Consumed here, so Enter does not go on to the dialog.
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                PaginaTecleada();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmVistaPrevia::keyPressEvent(QKeyEvent* e)
{
    // While printing, Escape asks to cancel and other keys are swallowed.
    if (imprimiendo_) {
        if (e->key() == Qt::Key_Escape)
            reject();
        return;
    }
    // In the page box, Home, End and the side arrows belong to the text; Page Up, Page Down and
    // the vertical arrows move the preview from there too.
    const bool enCaja = txtNumPag->hasFocus();
    switch (e->key()) {
    case Qt::Key_PageUp: Anterior(); return;
    case Qt::Key_PageDown: Siguiente(); return;
    case Qt::Key_Home:
        if (!enCaja) {
            Primera();
            return;
        }
        break;
    case Qt::Key_End:
        if (!enCaja) {
            Ultima();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!enCaja) {
            // Four steps a press, 40 pixels once Redimensiona has set the step to 10. The bar
            // itself stops at its ends.
            HScroll->setValue(HScroll->value() + (e->key() == Qt::Key_Left ? -1 : 1) * 4 * HScroll->singleStep());
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        VScroll->setValue(VScroll->value() + (e->key() == Qt::Key_Up ? -1 : 1) * 4 * VScroll->singleStep());
        return;
    case Qt::Key_P:
        // Ctrl+P is taken even when printing is disabled, and then does nothing.
        if (e->modifiers() & Qt::ControlModifier) {
            if (cmdImprimir->isEnabled())
                ImprimirTodo();
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

// --- Printing

void FrmVistaPrevia::ImprimirTodo()
{
    if (!vacio_)
        ImprimeConProgreso(true);
}

void FrmVistaPrevia::ImprimirPaginas()
{
    if (vacio_ || imprimiendo_ || ocupado_)
        return;
    QString propuesta = QString::number(actual_);
    for (;;) {
        Peticion p;
        p.tipo = TipoPeticion::Entrada;
        p.mensaje = Consts(1);
        p.titulo = Consts(2);
        p.valor = propuesta;
        p.dueño = this;
        const QVariant r = Pregunta(p);
        // Cancelling and accepting an empty box both end the loop without printing.
        const QString lista = r.isNull() ? QString() : r.toString();
        if (lista.isEmpty())
            return;
        if (Impresora->AnalizaListaPags(lista)) {
            // Pages beyond the document are refused before the job starts.
            std::int16_t falta = 0;
            std::int16_t mayor = 0;
            // Checking the highest page is enough: if it exists, so do those before it, and the
            // document need not be counted.
            for (auto n : Impresora->Pags)
                mayor = std::max(mayor, n);
            bool existe = true;
            {
                Ocupado ocupado(ocupado_);
                existe = mayor == 0 || Impresora->Doc->ValidatePage(mayor);
            }
            if (!existe) {
                // Counted just to name the culprit: with 5 pages and 2, 7, 9 in Pags, the message
                // speaks of page 7.
                const std::int16_t total = CuentaPaginas();
                for (auto n : Impresora->Pags)
                    if (n > total) {
                        falta = n;
                        break;
                    }
            }
            if (falta == 0) {
                ImprimeConProgreso(false);
                return;
            }
            Avisa(cLocalize::FormatString(Consts(5), QString::number(falta)));
        } else {
            Avisa(Consts(3));
        }
        // The next round offers what was typed, ready to be corrected.
        propuesta = lista;
    }
}

void FrmVistaPrevia::ImprimeConProgreso(bool todo)
{
    if (imprimiendo_ || ocupado_ || !Impresora)
        return;
    Ocupado ocupado(ocupado_);
    // Set before the progress bar appears, since showing it already lets events through and a
    // close arriving then must become a cancel.
    imprimiendo_ = true;
    pbEstado->setValue(0);
    Label2->setText(Consts(9));
    MuestraProgreso(true);
    // Printing everything lays every page out first.
    Impresora->Doc->AlMaquetar = [this](std::int16_t n) {
        Label2->setText(cLocalize::FormatString(Consts(8), QString::number(n)));
        QCoreApplication::processEvents();
        // Read after the events have been handled, so a click on Cancel made during this page
        // stops the layout right here.
        return !Impresora->Cancelar;
    };
    Impresora->UpdateStatus = [this](std::int32_t& hechas, std::int32_t& total) {
        Label2->setText(Consts(9));
        // A maximum of 0 would turn the bar into a busy indicator, hence at least 1. The value is
        // capped because Qt ignores one beyond the maximum.
        pbEstado->setMaximum(std::max(total, 1));
        pbEstado->setValue(std::min(hechas, total));
        QCoreApplication::processEvents();
    };
    // Both handlers report and fall through, so the cleanup below also runs after a failed job.
    try {
        Impresora->Imprimir(todo);
    } catch (const ErrorEjecucion& e) {
        Avisa(e.Texto());
    } catch (const std::exception& e) {
        Avisa(QStringLiteral("%1 (código %2)").arg(QString::fromLocal8Bit(e.what())).arg(CodigoError::LlamadaNoValida));
    }
    // Both callbacks hold this window, so they are removed before the document or the printer can
    // be used elsewhere.
    Impresora->UpdateStatus = nullptr;
    Impresora->Doc->AlMaquetar = nullptr;
    MuestraProgreso(false);
    imprimiendo_ = false;
    QCoreApplication::processEvents();
    // Queued so that the window closes after this method has returned and released ocupado_. By
    // then imprimiendo_ is false, and closeEvent no longer puts it off.
    if (cerrarAlAcabar_)
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

// Swaps the two bars and handles events so that the change is painted before long work starts.
// User input is handled too, so callers set their state flags first.
void FrmVistaPrevia::MuestraProgreso(bool si)
{
    picBarra->setVisible(!si);
    picBarra2->setVisible(si);
    QCoreApplication::processEvents();
}

// Returns the number of pages, 0 on failure, or those already laid out if the user cancelled. It
// takes ocupado_ itself, so the caller must not be holding it.
std::int16_t FrmVistaPrevia::CuentaPaginas()
{
    DocumentoImprimible& doc = *Impresora->Doc;
    Ocupado ocupado(ocupado_);
    Reloj reloj;
    maquetando_ = true;
    cancelarMaqueta_ = false;
    bool mostrado = false;
    doc.AlMaquetar = [&](std::int16_t n) {
        // The progress bar waits for the first page to be laid out, so a document that makes no
        // such call does not make it flash.
        if (!mostrado) {
            mostrado = true;
            // A maximum of 0 shows a busy indicator, as the total is what is being looked for.
            pbEstado->setMaximum(0);
            MuestraProgreso(true);
        }
        Label2->setText(cLocalize::FormatString(Consts(8), QString::number(n)));
        QCoreApplication::processEvents();
        return !cancelarMaqueta_;
    };
    std::int16_t n = 0;
    try {
        n = doc.GetNumPags();
    } catch (...) {
    }
    // The callback refers to local variables, so it must be gone before this method returns.
    doc.AlMaquetar = nullptr;
    maquetando_ = false;
    if (mostrado) {
        MuestraProgreso(false);
        pbEstado->setMaximum(100);
    }
    if (n == 0 && cancelarMaqueta_)
        n = doc.PaginasHechas();
    // Reset after its last use, so this cancel does not leak into a later run.
    cancelarMaqueta_ = false;
    if (cerrarAlAcabar_)
        QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
    return n;
}

void FrmVistaPrevia::closeEvent(QCloseEvent* e)
{
    // Closing in the middle of a layout would destroy what the running call still uses. The
    // request is noted, and CuentaPaginas closes the window when it ends.
    if (maquetando_) {
        cancelarMaqueta_ = true;
        cerrarAlAcabar_ = true;
        e->ignore();
        return;
    }
    if (imprimiendo_) {
        // The close box acts as Cancel; the window goes once the run returns.
        if (Impresora)
            Impresora->Cancelar = true;
        cerrarAlAcabar_ = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void FrmVistaPrevia::reject()
{
    // Escape arrives here without passing through closeEvent, so the same delay is needed in both
    // places.
    if (maquetando_) {
        cancelarMaqueta_ = true;
        cerrarAlAcabar_ = true;
        return;
    }
    if (imprimiendo_) {
        if (Impresora)
            Impresora->Cancelar = true;
        cerrarAlAcabar_ = true;
        return;
    }
    QDialog::reject();
}

// --- Options and printer

void FrmVistaPrevia::Opciones()
{
    if (!Impresora || !Impresora->Doc || imprimiendo_ || ocupado_)
        return;
    bool cambiado = false;
    {
        // Released before counting and drawing, which need the flag for themselves.
        Ocupado ocupado(ocupado_);
        Impresora->Doc->ShowOptions(cambiado);
    }
    if (!cambiado)
        return;
    const std::int16_t n = CuentaPaginas();
    // Stays on the same page if it still exists: from page 9, a document now 4 pages long goes to
    // 4. With a count of 0 it asks for page 1, and IrAPagina decides whether there is anything to
    // show.
    std::int16_t p = std::max<std::int16_t>(actual_, 1);
    if (p > n)
        p = n;
    // New options may give pages to a document that had none. Clearing this also makes IrAPagina
    // measure again if no page had been shown.
    vacio_ = false;
    IrAPagina(std::max<std::int16_t>(p, 1));
}

void FrmVistaPrevia::ElegirImpresora()
{
    if (!Impresora || imprimiendo_ || ocupado_)
        return;
    DestinoImpresion& d = Impresora->Destino();
    const QSizeF antes = d.Papel();
    Peticion p;
    p.tipo = TipoPeticion::Impresora;
    p.titulo = windowTitle();
    // Passes the printer object in use as a plain pointer, not a copy; ownership does not change.
    p.extra.insert(QStringLiteral("impresora"), QVariant::fromValue(static_cast<void*>(d.ImpresoraReal())));
    p.dueño = this;
    if (!Pregunta(p).toBool())
        return;
    // The destination is told first, because the canvas and the paper size below are read from it.
    d.ImpresoraCambiada();
    picOut->MideEn(d.ImpresoraReal());
    const QSizeF despues = d.Papel();
    // Less than a twip of difference counts as the same paper, and the page on view is kept
    // without redrawing.
    if (std::abs(despues.width() - antes.width()) < 1 && std::abs(despues.height() - antes.height()) < 1)
        return;
    TamañoPagina();
    // Disabled on purpose: Redimensiona then treats the new paper as just placed and returns it to
    // the margin instead of keeping the old scroll.
    HScroll->setEnabled(false);
    VScroll->setEnabled(false);
    Redimensiona();
    if (!vacio_ && actual_ > 0)
        IrAPagina(actual_);
}
