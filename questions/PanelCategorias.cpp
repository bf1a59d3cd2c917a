/*
 * Builds a category pane from a picture box and a scroll bar and leaves the drawing and the
 * navigation to the list object that owns neither of them. The constructor hands both widgets and
 * the two folder icons to the list, then forwards clicks, keys, paint, resize and scroll events to
 * it; the list's SelectedPath comes back out as the pane's own signal. The icons live in a store
 * shared across the program and have to be there before the list asks for them.
 */
#include "questions/PanelCategorias.h"

#include "platform/Fuentes.h"
#include "platform/PictureBox.h"
#include "shell/Globales.h"
#include "ui/RecursosImagenes.h"

#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kAnchoBarra = 17;

QImage Carpeta(bool abierta)
{
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor borde(128, 96, 16), cuerpo(240, 200, 80), claro(252, 232, 150);
    p.setPen(borde);
    p.setBrush(cuerpo);
    p.drawRect(1, 2, 6, 2);
    p.drawRect(1, 4, 13, 9);
    if (abierta) {
        // The front leaf tilted open.
        p.setBrush(claro);
        const QPointF hoja[] = {{3, 7}, {15, 7}, {13, 13}, {1, 13}};
        p.drawPolygon(hoja, 4);
    }
    return img;
}
}

void PreparaIconosCategorias()
{
    AlmacenImagenes& iconos = AlmacenImagenes::Iconos();
    // An icon already stored under the number is kept; the drawn folder only fills a gap.
    if (!iconos.Tiene(9))
        iconos.Pon(9, Carpeta(false));
    if (!iconos.Tiene(10))
        iconos.Pon(10, Carpeta(true));
}

PanelCategorias::PanelCategorias(QWidget* padre, const QString& sufijo) : QWidget(padre), lista_(this)
{
    RegistraFuentes();
    PreparaIconosCategorias();
    setObjectName(QStringLiteral("picFrameCategs") + sufijo);
    caja_ = new PictureBox(this, QStringLiteral("picCategs") + sufijo);
    caja_->BackColor(ColorSistema::Ventana);
    caja_->ForeColor(ColorSistema::TextoVentana);
    caja_->FontName(QStringLiteral("Tahoma"));
    caja_->FontSize(8.25);
    barra_ = new QScrollBar(Qt::Vertical, this);
    barra_->setObjectName(QStringLiteral("scrCategs") + sufijo);
    barra_->setFixedWidth(kAnchoBarra);
    barra_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(caja_);
    Coloca();

    // Output before Scroll, and both before Path.
    lista_.Output(caja_);
    lista_.Scroll(barra_);
    lista_.Pics(0, AlmacenImagenes::Iconos().Imagen(9));
    lista_.Pics(1, AlmacenImagenes::Iconos().Imagen(10));
    lista_.Root(Globales::Consts(2));

    caja_->AlDobleClic = [this] { lista_.DblClick(); };
    caja_->AlPulsar = [this](int boton, int, double x, double y) {
        if (boton == 1)
            lista_.MouseDown(x, y);
    };
    caja_->AlPintar = [this] { lista_.Paint(); };
    caja_->AlRedimensionar = [this] { lista_.Resize(); };
    // Setting tecla to 0 marks the key as used. Keys pressed with a modifier, and those the list
    // declines, pass through unchanged.
    caja_->AlTeclaAbajo = [this](int& tecla, int shift) {
        if (shift == 0 && lista_.TeclaAbajo(tecla))
            tecla = 0;
    };
    connect(barra_, &QScrollBar::valueChanged, this, [this] { lista_.ScrollChange(); });
    connect(&lista_, &cListaCategs::SelectedPath, this, &PanelCategorias::SelectedPath);
}

void PanelCategorias::Coloca()
{
    // A pane 200 wide gives a box of 183 with the bar at x = 183; one narrower than the bar gives
    // a box of width 0, not a negative one.
    const int ancho = std::max(0, width() - kAnchoBarra);
    caja_->setGeometry(0, 0, ancho, height());
    barra_->setGeometry(ancho, 0, kAnchoBarra, height());
}

void PanelCategorias::resizeEvent(QResizeEvent* e)
{
    // The children take their new geometry first, so the list resizes and paints against the
    // current size.
    QWidget::resizeEvent(e);
    Coloca();
    lista_.Resize();
    lista_.Paint();
}
