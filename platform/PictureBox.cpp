/*
 * Keeps a widget's drawing in an offscreen image, copies it to the screen when Qt paints, and
 * turns Qt input into calls to the owner's handlers. Strokes reach the image through Pintor, which
 * first fits it to the visible area and writes out a pending plain colour. While liso_ is set that
 * colour is the drawing and the pixels of lienzo_ do not count. The painter stays open between
 * strokes, so it has to be closed before the image is replaced, handed out or shown.
 */
#include "platform/PictureBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

// Letters, digits and function keys are mapped by their offset in a run, so F5 gives 112 + 4 =
// 116. A 0 keeps the key handlers from being called.
int CodigoTecla(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 65 + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return 48 + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F16)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Plus: return 107;
    case Qt::Key_Minus: return 109;
    default: return 0;
    }
}

// The bits add up: Shift with Alt gives 1 | 4 = 5.
int EstadoMayusculas(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int BotonRaton(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

// Starting with liso_ set to the background, a new box needs no image until something is drawn on
// it.
PictureBox::PictureBox(QWidget* padre, const QString& nombre) : QWidget(padre), liso_(BackColor())
{
    if (!nombre.isEmpty())
        setObjectName(nombre);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not erase the background first, so paintEvent has to cover the exposed part itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Its inner area is asked for at every stroke; a desktop window has no
    // safe area to look up through the parents each time.
    setAttribute(Qt::WA_ContentsMarginsRespectsSafeArea, false);
}

PictureBox::~PictureBox() { CierraPintor(); }

void PictureBox::CierraPintor()
{
    if (pintor_) {
        pintor_->end();
        pintor_.reset();
    }
}

// Brings the parent's inner area into the box's coordinates and cuts the box's own with it.
// Without borders, a box 1000 pixels tall placed at y = -300 in a parent 100 tall yields rows 300
// to 399.
QRect PictureBox::AreaVisible() const
{
    const QRect interior = contentsRect();
    QRect area = interior;
    const QWidget* padre = parentWidget();
    if (!autoRedraw_ && padre) {
        const QRect enPadre = padre->contentsRect().translated(-pos());
        area = interior.intersected(enPadre);
    }
    area.translate(-interior.topLeft());
    // At least one pixel is kept, so that an image of this size can be made and painted on.
    if (area.isEmpty())
        area = QRect(area.topLeft(), QSize(1, 1));
    return area;
}

namespace {
// The resolution comes from the twips per pixel: 15 give 96 dpi, or 3780 dots per metre. The
// pixels start uninitialised, so whoever shows them must fill them first.
QImage LienzoNuevo(const QSize& tamaño)
{
    QImage nuevo(tamaño, QImage::Format_RGB32);
    nuevo.setDotsPerMeterX(int(std::lround(1440.0 / TwipsPorPixelX() / 0.0254)));
    nuevo.setDotsPerMeterY(int(std::lround(1440.0 / TwipsPorPixelY() / 0.0254)));
    return nuevo;
}

// A clear is kept as a colour only when filling with it replaces what was
// there: an opaque colour.
bool Opaco(std::int32_t color) { return ColorQt(color).alpha() == 255; }
}

// Refits the stored drawing after a move, a resize or a border change. A changed area also marks
// the box as out of date, since the owner has not drawn the part that came into view.
void PictureBox::AjustaLienzo()
{
    const QRect area = AreaVisible();
    if (tamaño_ == area.size() && origen_ == area.topLeft() && (liso_ || !lienzo_.isNull()))
        return;
    if (liso_ && *liso_ == BackColor()) {
        // Nothing to keep but the colour: the picture is made when drawn on.
        if (lienzo_.size() != area.size()) {
            CierraPintor();
            lienzo_ = QImage();
        }
    } else {
        // A pending colour other than the background is written at the old size first, because the
        // newly uncovered part takes the background instead. tamaño_ and origen_ must therefore
        // keep their old values until the end.
        Materializa();
        CierraPintor();
        QImage nuevo = LienzoNuevo(area.size());
        nuevo.fill(ColorQt(BackColor()));
        if (!lienzo_.isNull()) {
            QPainter p(&nuevo);
            // Keeps the old pixels in place: if the visible part starts at row 320 instead of 300,
            // the old image is drawn at y = -20.
            p.drawImage(origen_ - area.topLeft(), lienzo_);
        }
        lienzo_ = nuevo;
    }
    tamaño_ = area.size();
    origen_ = area.topLeft();
    sucio_ = true;
}

void PictureBox::Materializa()
{
    if (!liso_)
        return;
    const QColor color = ColorQt(*liso_);
    liso_.reset();
    CierraPintor();
    if (lienzo_.size() != tamaño_ || tamaño_.isEmpty())
        lienzo_ = LienzoNuevo(tamaño_.isEmpty() ? QSize(1, 1) : tamaño_);
    lienzo_.fill(color);
}

// An opaque clear is only noted, and the next stroke fills the image through Materializa. A
// translucent one has to blend with what is there, so it takes the base class's way.
void PictureBox::HazCls(std::int32_t fondo)
{
    if (!Opaco(fondo)) {
        SuperficiePintada::HazCls(fondo);
        return;
    }
    liso_ = fondo;
    Dibujado();
}

void PictureBox::PideRepintado()
{
    if (pintandoPantalla_ || pedido_)
        return;
    update();
    // What a hidden box asks is dropped; it is painted whole when shown.
    pedido_ = isVisible() && updatesEnabled();
}

// Both calls may close the painter, so pintor_ is tested only after them; Materializa comes second
// because it sizes the image by tamaño_.
QPainter* PictureBox::Pintor()
{
    AjustaLienzo();
    Materializa();
    if (!pintor_) {
        pintor_ = std::make_unique<QPainter>(&lienzo_);
        // Strokes are given from the box's inner top left whatever part is kept: with origen_ at
        // row 300, y = 310 lands on image row 10.
        pintor_->translate(-origen_);
        PreparaPintor(*pintor_);
    }
    return pintor_.get();
}

QPaintDevice* PictureBox::DispositivoMedida()
{
    const int x = int(std::lround(1440.0 / TwipsPorPixelX() / 0.0254));
    const int y = int(std::lround(1440.0 / TwipsPorPixelY() / 0.0254));
    // The comparison is between rounded values, so the formula must stay the same as in
    // LienzoNuevo, or the image would be remade at every call.
    if (medida_.isNull() || medida_.dotsPerMeterX() != x || medida_.dotsPerMeterY() != y)
        medida_ = LienzoNuevo(QSize(1, 1));
    return &medida_;
}

// An open painter would otherwise go on with the font it was given before.
void PictureBox::FuenteCambiada()
{
    if (pintor_)
        pintor_->setFont(Fuente());
}

// Uses the whole inner area, not tamaño_, so the size reported does not shrink when only part of
// the box is kept.
QSizeF PictureBox::TamañoInteriorTwips() const
{
    const QSize s = contentsRect().size();
    return {s.width() * TwipsPorPixelX(), s.height() * TwipsPorPixelY()};
}

namespace {
QPoint Origen(const QWidget* w)
{
    return w->parentWidget() ? w->parentWidget()->contentsRect().topLeft() : QPoint();
}
}

// A negative width or height keeps the current one. Positions round to whole pixels: at 15 twips
// per pixel a left of 310 becomes pixel 21, which Left reads back as 315.
void MueveControl(QWidget* control, double left, double top, double width, double height)
{
    if (!control)
        return;
    const QPoint o = Origen(control);
    const int l = int(std::lround(left / TwipsPorPixelX()));
    const int t = int(std::lround(top / TwipsPorPixelY()));
    const int w = width < 0 ? control->width() : std::max(0, int(std::lround(width / TwipsPorPixelX())));
    const int h = height < 0 ? control->height() : std::max(0, int(std::lround(height / TwipsPorPixelY())));
    control->setGeometry(o.x() + l, o.y() + t, w, h);
}

double PictureBox::Left() const { return (x() - Origen(this).x()) * TwipsPorPixelX(); }
double PictureBox::Top() const { return (y() - Origen(this).y()) * TwipsPorPixelY(); }
double PictureBox::Width() const { return QWidget::width() * TwipsPorPixelX(); }
double PictureBox::Height() const { return QWidget::height() * TwipsPorPixelY(); }

void PictureBox::Move(double left, double top, double width, double height)
{
    MueveControl(this, left, top, width, height);
    // A hidden box gets its move event only when shown; what it keeps must
    // follow at once.
    AjustaLienzo();
}

void PictureBox::BorderStyle(int estilo)
{
    borde_ = estilo ? 1 : 0;
    // The two pixels of margin are the room for the two rings of lines that paintEvent draws.
    const int m = borde_ ? 2 : 0;
    setContentsMargins(m, m, m, m);
    update();
}

void PictureBox::MousePointer(int forma)
{
    puntero_ = forma;
    switch (forma) {
    case 1: setCursor(Qt::ArrowCursor); break;
    case 2: setCursor(Qt::CrossCursor); break;
    case 3: setCursor(Qt::IBeamCursor); break;
    case 5:
    case 15: setCursor(Qt::SizeAllCursor); break;
    case 6: setCursor(Qt::SizeBDiagCursor); break;
    case 8: setCursor(Qt::SizeFDiagCursor); break;
    case 7: setCursor(Qt::SizeVerCursor); break;
    case 9: setCursor(Qt::SizeHorCursor); break;
    case 11: setCursor(Qt::WaitCursor); break;
    case 12: setCursor(Qt::ForbiddenCursor); break;
    case 99: setCursor(Qt::PointingHandCursor); break;
    default: unsetCursor(); break;
    }
}

void PictureBox::Pinta()
{
    AjustaLienzo();
    // Cleared after AjustaLienzo, which may set it, and before the owner paints, so that an
    // Invalida made during that paint is not lost.
    sucio_ = false;
    // An owner that calls Refresh from its own paint does not enter it again.
    if (AlPintar && !pintando_) {
        pintando_ = true;
        AlPintar();
        pintando_ = false;
    }
    PideRepintado();
}

void PictureBox::Invalida()
{
    sucio_ = true;
    PideRepintado();
}

// Only a hidden box whose owner can paint it again puts drawing off; without AlPintar the strokes
// could not be recreated later.
bool PictureBox::AplazaDibujo()
{
    // Within its owner's paint the box draws what it is asked.
    if (!AlPintar || pintando_ || isVisible())
        return false;
    Invalida();
    return true;
}

QImage PictureBox::Imagen()
{
    AjustaLienzo();
    if (sucio_)
        Pinta();
    Materializa();
    // With the painter closed, the copy returned shares its pixels until the next stroke, which
    // leaves that copy unchanged.
    CierraPintor();
    return lienzo_;
}

void PictureBox::paintEvent(QPaintEvent* e)
{
    pedido_ = false;
    AjustaLienzo();
    // Noted now because Pinta clears sucio_.
    const bool dibujado = sucio_;
    if (sucio_) {
        // Shown below at once: no second paint for what is drawn now.
        pintandoPantalla_ = true;
        Pinta();
        pintandoPantalla_ = false;
    }
    CierraPintor();
    QPainter p(this);
    // Where the image's first pixel falls in the widget. With a 2-pixel border and origen_ at row
    // 300 it is row 302, so widget row 310 reads image row 8.
    const QPoint o = contentsRect().topLeft() + origen_;
    const QRect lienzo(o, tamaño_);
    const QColor liso = liso_ ? ColorQt(*liso_) : QColor();
    for (const QRect& r : e->region()) {
        const QRect d = r.intersected(lienzo);
        if (d.isEmpty())
            continue;
        // A rectangle at a time: under a clip of several the raster engine
        // blends the whole picture span by span.
        p.setClipRect(d);
        if (liso_)
            p.fillRect(d, liso);
        else
            p.drawImage(d.topLeft(), lienzo_, d.translated(-o));
    }
    // The border lines below must not be cut to the last rectangle.
    p.setClipping(false);
    // What was drawn now outside the part painted shows at the next paint.
    if (dibujado) {
        // This does not go on forever: the next paint finds sucio_ clear unless the box was
        // invalidated again.
        const QRegion resto = QRegion(rect()) - e->region();
        if (!resto.isEmpty())
            update(resto);
    }
    if (borde_) {
        const QRect r = rect();
        const QPalette& pal = palette();
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        p.setPen(pal.color(QPalette::Shadow));
        p.drawLine(r.left() + 1, r.top() + 1, r.right() - 2, r.top() + 1);
        p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 2);
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.setPen(pal.color(QPalette::Midlight));
        p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    }
}

// Changing the flag changes what AreaVisible returns, so the image is cropped or enlarged at once.
void PictureBox::AutoRedraw(bool v)
{
    autoRedraw_ = v;
    AjustaLienzo();
}

void PictureBox::moveEvent(QMoveEvent*)
{
    AjustaLienzo();
    update();
}

void PictureBox::resizeEvent(QResizeEvent*)
{
    // Fitted before the owner is told, so that what it draws in its handler lands on the new size.
    AjustaLienzo();
    if (AlRedimensionar)
        AlRedimensionar();
    update();
}

// Takes off the border, then goes through twips: at 15 twips per pixel, x = 42 in a box with a
// 2-pixel border is 600 twips, or 30 in a unit of 20 twips.
QPointF PictureBox::AEscala(const QPointF& pixel) const
{
    const QPointF q = pixel - contentsRect().topLeft();
    const double ty = ScaleMode() == EscalaModo::Pixeles ? TwipsPorPixelY() : TwipsPorUnidad(ScaleMode(), true);
    return {q.x() * TwipsPorPixelX() / TwipsPorUnidad(), q.y() * TwipsPorPixelY() / ty};
}

void PictureBox::mousePressEvent(QMouseEvent* e)
{
    pulsado_ = true;
    if (AlPulsar) {
        const QPointF p = AEscala(e->position());
        AlPulsar(BotonRaton(e->button()), EstadoMayusculas(e->modifiers()), p.x(), p.y());
    }
}

void PictureBox::mouseMoveEvent(QMouseEvent* e)
{
    if (AlMover) {
        const QPointF p = AEscala(e->position());
        // Here the buttons held are passed, not the one that changed: left and right together give
        // 3, none gives 0.
        AlMover(BotonRaton(e->buttons()), EstadoMayusculas(e->modifiers()), p.x(), p.y());
    }
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (AlSoltar) {
        const QPointF p = AEscala(e->position());
        AlSoltar(BotonRaton(e->button()), EstadoMayusculas(e->modifiers()), p.x(), p.y());
    }
    // A click comes after AlSoltar, once the last button is up, and only if the pointer is still
    // inside the box.
    if (pulsado_ && e->buttons() == Qt::NoButton) {
        pulsado_ = false;
        if (rect().contains(e->position().toPoint()) && AlClic)
            AlClic();
    }
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click is the double click itself.
    pulsado_ = false;
    // The release that follows still raises AlSoltar, but no AlClic, as pulsado_ is off.
    if (AlDobleClic)
        AlDobleClic();
}

void PictureBox::keyPressEvent(QKeyEvent* e)
{
    int codigo = CodigoTecla(e->key());
    if (AlTeclaAbajo && codigo) {
        AlTeclaAbajo(codigo, EstadoMayusculas(e->modifiers()));
        // A key swallowed by the owner reaches neither AlTeclaPulsada nor the parent widgets.
        if (!codigo) {
            e->accept();
            return;
        }
    }
    if (AlTeclaPulsada && !e->text().isEmpty()) {
        int ascii = e->text().at(0).unicode();
        AlTeclaPulsada(ascii);
    }
    // Enter and Escape that no handler took belong to the dialog around the
    // box (its default and cancel buttons), and the menu keys to the window
    // around it.
    const bool delDialogo = e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool menu = e->key() == Qt::Key_Menu ||
                      (e->key() == Qt::Key_F10 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier);
    // Other keys stop here once the owner has either key handler; the base class would pass them
    // on to the parent.
    if ((!AlTeclaAbajo && !AlTeclaPulsada) || delDialogo || menu)
        QWidget::keyPressEvent(e);
}

void PictureBox::keyReleaseEvent(QKeyEvent* e)
{
    int codigo = CodigoTecla(e->key());
    // Keys without a code go to the base class even when there is a handler.
    if (AlTeclaArriba && codigo)
        AlTeclaArriba(codigo, EstadoMayusculas(e->modifiers()));
    else
        QWidget::keyReleaseEvent(e);
}
