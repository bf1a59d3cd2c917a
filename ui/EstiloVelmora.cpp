#include "ui/EstiloVelmora.h"

#include "ui/IconoVelmora.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>

EstiloVelmora::EstiloVelmora(QStyle* base) : QProxyStyle(base) { }

int EstiloVelmora::FilasBanda(const QStyleOptionComplex* opcion, const QPainter* pintor) const
{
    if (fusion_ < 0) {
        const QStyle* base = baseStyle();
        while (const auto* proxy = qobject_cast<const QProxyStyle*>(base))
            base = proxy->baseStyle();
        fusion_ = base->inherits("QFusionStyle");
    }
    // Only where a band laid in place is the same pixels: the style whose
    // bars were checked, on a raster device at its own scale, moved by whole
    // pixels, fully opaque, and bounded by the bar: the style draws a little
    // past its edges, which a band would cut, and may replace a painter's own
    // clip, so only the clip of a widget's paint (the system's) bounds it.
    const QPaintEngine* motor = pintor->paintEngine();
    if (!fusion_ || !motor || motor->type() != QPaintEngine::Raster || pintor->opacity() != 1.0
        || pintor->compositionMode() != QPainter::CompositionMode_SourceOver)
        return 0;
    const QTransform& t = pintor->transform();
    // A widget's paint may be redirected: the engine's device is the target.
    if (pintor->device()->devicePixelRatio() != 1.0 || !motor->paintDevice()
        || motor->paintDevice()->devicePixelRatio() != 1.0 || t.type() > QTransform::TxTranslate
        || t.dx() != qRound(t.dx()) || t.dy() != qRound(t.dy()))
        return 0;
    const QRegion alcance = motor->systemClip();
    if (alcance.isEmpty() || !pintor->deviceTransform().mapRect(opcion->rect).contains(alcance.boundingRect()))
        return 0;
    return opcion->rect.height() > kFilasBanda ? kFilasBanda : 0;
}

void EstiloVelmora::drawComplexControl(ComplexControl control, const QStyleOptionComplex* opcion, QPainter* pintor,
                                       const QWidget* widget) const
{
    const int filas = control == CC_ScrollBar ? FilasBanda(opcion, pintor) : 0;
    if (filas == 0) {
        QProxyStyle::drawComplexControl(control, opcion, pintor, widget);
        return;
    }
    const QRect r = opcion->rect;
    const QRect alcance = pintor->paintEngine()->systemClip().boundingRect();
    QImage banda;
    for (int y = r.top(); y <= r.bottom(); y += filas) {
        const int alto = qMin(filas, r.bottom() - y + 1);
        // A paint of part of the bar (its handle moved) draws that part.
        if (!alcance.intersects(pintor->deviceTransform().mapRect(QRect(r.left(), y, r.width(), alto))))
            continue;
        if (banda.height() != alto)
            banda = QImage(r.width(), alto, QImage::Format_ARGB32_Premultiplied);
        banda.fill(Qt::transparent);
        QPainter p(&banda);
        p.setRenderHints(pintor->renderHints());
        p.setFont(pintor->font());
        p.setPen(pintor->pen());
        p.setBrush(pintor->brush());
        p.setBackground(pintor->background());
        p.setBrushOrigin(pintor->brushOrigin());
        p.translate(-r.left(), -y);
        QProxyStyle::drawComplexControl(control, opcion, &p, widget);
        p.end();
        pintor->drawImage(QPoint(r.left(), y), banda);
    }
}

void InstalaEstiloVelmora()
{
    QApplication::setStyle(new EstiloVelmora);
    PonIconoAplicacion();
}
