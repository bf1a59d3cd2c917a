/*
 * Pictures are kept by number in two maps, finished images and drawings still to run, and putting
 * a number in one takes it out of the other. Reading a pending number runs its drawing and stores
 * the result, so even a const read can change the store. The scroll bar pieces are painted with
 * system colours and stored as finished images.
 */
#include "ui/RecursosImagenes.h"

#include "platform/SuperficieDibujo.h"
#include "runtime/ErrorEjecucion.h"

#include <QPainter>
#include <QPalette>
#include <QPolygon>

void AlmacenImagenes::Pon(int indice, const QImage& imagen)
{
    imagenes_[indice] = imagen;
    pendientes_.erase(indice);
}

void AlmacenImagenes::PonPerezosa(int indice, std::function<QImage()> dibujo)
{
    imagenes_.erase(indice);
    pendientes_[indice] = std::move(dibujo);
}

const QImage& AlmacenImagenes::Imagen(int indice) const
{
    auto it = imagenes_.find(indice);
    if (it == imagenes_.end()) {
        if (const auto p = pendientes_.find(indice); p != pendientes_.end()) {
            // Taken out first: a drawing that asks for its own number fails
            // as a missing picture instead of looping.
            const std::function<QImage()> dibujo = std::move(p->second);
            // If the drawing throws, the number stays empty and the drawing is not tried again.
            pendientes_.erase(p);
            it = imagenes_.insert_or_assign(indice, dibujo()).first;
        }
    }
    if (it == imagenes_.end())
        LanzaError(340, QStringLiteral("El elemento %1 de la matriz de controles no existe").arg(indice),
                   QStringLiteral("picRes"));
    // Map entries don't move, so the reference outlives additions at other numbers, but not the
    // removal of this one.
    return it->second;
}

QSizeF AlmacenImagenes::Tamaño(int indice) const
{
    const QImage& i = Imagen(indice);
    // Measuring draws a pending picture too. At 15 twips per pixel, 16 by 24 pixels give 240 by
    // 360.
    return {i.width() * TwipsPorPixelX(), i.height() * TwipsPorPixelY()};
}

AlmacenImagenes& AlmacenImagenes::Recursos()
{
    static AlmacenImagenes almacen;
    return almacen;
}

AlmacenImagenes& AlmacenImagenes::Iconos()
{
    static AlmacenImagenes almacen;
    return almacen;
}

namespace {
QImage Pieza(int alto, bool pulsada, int flecha /* -1 up, 0 none, 1 down */)
{
    QImage img(16, alto, QImage::Format_RGB32);
    img.fill(ColorQt(ColorSistema::CaraBoton));
    QPainter p(&img);
    const QColor luz = ColorQt(ColorSistema::Luz3D), sombra = ColorQt(ColorSistema::SombraBoton),
                 oscura = ColorQt(ColorSistema::SombraOscura3D);
    const QRect r(0, 0, 16, alto);
    p.setPen(pulsada ? sombra : luz);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, these edges own the shared top right and bottom left corners.
    p.setPen(pulsada ? luz : oscura);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    if (flecha) {
        const int d = pulsada ? 1 : 0;
        // Pressed with alto 16, the centre moves from (8, 8) to (9, 9).
        const int cx = 8 + d, cy = alto / 2 + d;
        QPolygon tri;
        if (flecha < 0)
            tri << QPoint(cx - 4, cy + 2) << QPoint(cx + 4, cy + 2) << QPoint(cx, cy - 2);
        else
            tri << QPoint(cx - 4, cy - 2) << QPoint(cx + 4, cy - 2) << QPoint(cx, cy + 2);
        // Without this the last edge colour would outline the arrow.
        p.setPen(Qt::NoPen);
        p.setBrush(ColorQt(ColorSistema::TextoBoton));
        p.drawPolygon(tri);
    }
    return img;
}
}

void AlmacenImagenes::PonFlechasDeMuestra()
{
    Pon(3, Pieza(16, false, -1));
    Pon(4, Pieza(24, false, 0));
    Pon(5, Pieza(16, false, 1));
    // Each pressed picture sits three above its released one.
    Pon(6, Pieza(16, true, -1));
    Pon(7, Pieza(24, true, 0));
    Pon(8, Pieza(16, true, 1));
}
