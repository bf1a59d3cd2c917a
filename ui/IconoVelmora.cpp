#include "ui/IconoVelmora.h"

#include <QApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <iterator>

namespace {
// The mark's letter, a bold sans-serif "V", by its outline (thousandths of
// the type's size, the baseline at 0): a shape needs no font, so no window
// waits for the system's font list to show the mark, and the mark is the
// same whatever fonts are installed.
QPainterPath LetraV()
{
    static const QPointF contorno[] = {{261.2, 0},      {6.8, -688},     {157.2, -688},
                                       {298.8, -246.1}, {335.0, -116.2}, {370.1, -246.1},
                                       {511.2, -688},   {660.2, -688},   {407.2, 0}};
    QPainterPath v;
    v.addPolygon(QPolygonF(std::begin(contorno), std::end(contorno)));
    v.closeSubpath();
    return v;
}
} // namespace

QImage IconoVelmora(int lado)
{
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, lado);
    g.setColorAt(0, QColor(170, 160, 255));
    g.setColorAt(1, QColor(90, 70, 220));
    p.setBrush(g);
    p.setPen(QPen(QColor(50, 40, 140), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, lado - 1, lado - 1), lado / 6.0, lado / 6.0);
    // Set at two thirds of the side, centred.
    static const QPainterPath v = LetraV();
    const double escala = lado * 2 / 3 / 1000.0;
    const QRectF caja = v.boundingRect();
    p.translate(lado / 2.0, lado / 2.0);
    p.scale(escala, escala);
    p.translate(-caja.center());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(v);
    return img;
}

void PonIconoAplicacion()
{
    QIcon icono;
    for (int lado : {16, 24, 32, 48, 64})
        icono.addPixmap(QPixmap::fromImage(IconoVelmora(lado)));
    QApplication::setWindowIcon(icono);
}
