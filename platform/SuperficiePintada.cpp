/*
 * Paints on a QPainter after turning scale units into device dots with FactorX and FactorY. The
 * painting methods ask Pintor() for the painter, do nothing when it is null, and call Dibujado()
 * once they have painted. Drawing and measuring text share the entry that CacheActual keeps for
 * the current font, with its figures in dots of the measuring device; they are converted only at
 * the point of use. Painter state such as pen, brush and font stays on the painter between calls,
 * so each method sets what it needs.
 */
#include "platform/SuperficiePintada.h"

#include "platform/Fuentes.h"

#include <QFontMetricsF>

// Twips per unit over twips per dot: a unit of 567 twips on 15-twip dots gives 37.8 dots.
double SuperficiePintada::FactorX() const { return TwipsPorUnidad() / TwipsPorPuntoX(); }
double SuperficiePintada::FactorY() const
{
    // In pixel mode a unit is the pixel the surface counts in, which may span several dots: 15
    // twips over a 5-twip dot gives 3.
    const double t = ScaleMode() == EscalaModo::Pixeles ? TwipsPorPixelDispositivoY()
                                                       : TwipsPorUnidad(ScaleMode(), true);
    return t / TwipsPorPuntoY();
}

double SuperficiePintada::GrosorPluma() const
{
    // DrawWidth counts surface pixels, so a width of 2 with 15-twip pixels and 5-twip dots is 6
    // dots.
    return DrawWidth() * TwipsPorPixelDispositivoX() / TwipsPorPuntoX();
}
// Floor after adding a half rounds halves upwards on both sides of zero (2.5 to 3, -2.5 to -2), so
// dots stay evenly spaced across the origin.
int SuperficiePintada::PixelX(double v) const { return int(std::floor(v * FactorX() + 0.5)); }
int SuperficiePintada::PixelY(double v) const { return int(std::floor(v * FactorY() + 0.5)); }

QPen SuperficiePintada::Pluma(std::int32_t color) const
{
    QPen pluma(ColorQt(color));
    pluma.setWidthF(GrosorPluma());
    // The cap goes by DrawWidth, not by the scaled width: a pen of 1 stays flat even where it
    // covers several dots.
    pluma.setCapStyle(DrawWidth() > 1 ? Qt::RoundCap : Qt::FlatCap);
    pluma.setJoinStyle(Qt::MiterJoin);
    switch (DrawStyle()) {
    case EstiloTrazo::Rayas: pluma.setStyle(Qt::DashLine); break;
    case EstiloTrazo::Puntos: pluma.setStyle(Qt::DotLine); break;
    case EstiloTrazo::RayaPunto: pluma.setStyle(Qt::DashDotLine); break;
    case EstiloTrazo::RayaPuntoPunto: pluma.setStyle(Qt::DashDotDotLine); break;
    case EstiloTrazo::Invisible: pluma.setStyle(Qt::NoPen); break;
    // The inside style is solid too; HazCaja does the shift inwards itself.
    default: pluma.setStyle(Qt::SolidLine); break;
    }
    return pluma;
}

// Returns the entry for the font in use, trying the last one used, then the others, then building
// a new one. Entries sit behind unique_ptr, so growth of the vector does not move them, but a
// reference dies when its entry is dropped by a later call.
SuperficiePintada::CacheFuente& SuperficiePintada::CacheActual()
{
    QPaintDevice* d = DispositivoMedida();
    const QFont& f = FuenteEnUso();
    const QPoint dpi(d->logicalDpiX(), d->logicalDpiY());
    // A family that was served by a fallback may have its own font now.
    const quint64 generacion = GeneracionFuentes();
    // The surface keeps one font object while its font does not change: the
    // same object needs no comparison of its whole description.
    auto misma = [&f](CacheFuente& c) {
        if (c.fuente.isCopyOf(f))
            return true;
        if (!(c.fuente == f))
            return false;
        // Keeping the equal font object lets the next call succeed at isCopyOf, without the full
        // comparison.
        c.fuente = f;
        return true;
    };
    if (actual_ && d == dispositivoMedidor_ && dpi == dpiMedidor_ && generacion == generacionFuentes_ &&
        misma(*actual_))
        return *actual_;
    // Metrics hold only for one device, resolution and font generation, so all entries go at once,
    // and actual_ with them because it points into one.
    if (d != dispositivoMedidor_ || dpi != dpiMedidor_ || generacion != generacionFuentes_) {
        caches_.clear();
        actual_ = nullptr;
        dispositivoMedidor_ = d;
        dpiMedidor_ = dpi;
        generacionFuentes_ = generacion;
    }
    for (auto& c : caches_)
        if (misma(*c)) {
            actual_ = c.get();
            return *actual_;
        }
    // At most eight fonts are kept, and the one added first goes, however recently it was used. If
    // actual_ pointed to it, it is set again below before anyone reads it.
    if (caches_.size() >= 8)
        caches_.erase(caches_.begin());
    caches_.push_back(std::make_unique<CacheFuente>(CacheFuente{f, QFontMetricsF(f, d), {}}));
    actual_ = caches_.back().get();
    actual_->alto = actual_->medidor.height();
    actual_->ascenso = actual_->medidor.ascent();
    actual_->descenso = actual_->medidor.descent();
    actual_->interlineado = actual_->medidor.leading();
    return *actual_;
}

const QFontMetricsF& SuperficiePintada::Medidor() { return CacheActual().medidor; }

void SuperficiePintada::PreparaPintor(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setFont(Fuente());
    // A new painter can have the address of an earlier one, so the record HazTexto relies on is
    // renewed here.
    pintorConFuente_ = &p;
    fuenteDelPintor_ = Fuente();
    // QRect includes both corner points while the area's right and bottom edges are exclusive,
    // hence the -1: 0 to 100 at factor 1 clips to dots 0 to 99.
    if (const auto r = RecorteActual())
        p.setClipRect(QRect(QPoint(PixelX(r->left()), PixelY(r->top())), QPoint(PixelX(r->right()) - 1, PixelY(r->bottom()) - 1)));
}

void SuperficiePintada::HazCls(std::int32_t fondo)
{
    QPainter* p = Pintor();
    if (!p)
        return;
    // The whole device is cleared, whatever clip or transform is set; save and restore bring both
    // back for later drawing.
    p->save();
    p->resetTransform();
    p->setClipping(false);
    p->fillRect(QRect(QPoint(0, 0), p->device() ? QSize(p->device()->width(), p->device()->height()) : QSize()),
                ColorQt(fondo));
    p->restore();
    Dibujado();
}

void SuperficiePintada::HazLinea(double x1, double y1, double x2, double y2, std::int32_t color)
{
    QPainter* p = Pintor();
    if (!p)
        return;
    const QPoint a(PixelX(x1), PixelY(y1));
    const QPoint b(PixelX(x2), PixelY(y2));
    // Ends that round to the same dot paint nothing, even with a thick pen.
    if (a == b)
        return;
    p->setPen(Pluma(color));
    // A flat-capped line leaves out its last pixel, as the original did.
    p->drawLine(a, b);
    Dibujado();
}

void SuperficiePintada::HazCaja(double x1, double y1, double x2, double y2, std::int32_t color, bool rellena)
{
    QPainter* p = Pintor();
    if (!p)
        return;
    // Corners may come in any order. Given in order, both are included: dots 10 to 20 make a width
    // of 11.
    const QRect r0 = QRect(QPoint(PixelX(x1), PixelY(y1)), QPoint(PixelX(x2), PixelY(y2))).normalized();
    if (rellena) {
        p->fillRect(r0, ColorQt(color));
    } else {
        // The interior goes first so that the border lies on top of it.
        if (FillStyle() == 0)
            p->fillRect(r0, ColorQt(FillColor()));
        if (DrawStyle() == EstiloTrazo::Continuo || DrawStyle() == EstiloTrazo::Interior) {
            const int w = std::max(1, int(std::lround(GrosorPluma())));
            const QColor c = ColorQt(color);
            // A thick pen is centred on the outline; the inside style keeps it within.
            const int a = DrawStyle() == EstiloTrazo::Interior ? 0 : w / 2;
            // With w = 3 a box over dots 10 to 20 grows to 9 to 21, and its left strip covers 9 to
            // 11, centred on 10.
            const QRect r = r0.adjusted(-a, -a, a, a);
            p->fillRect(QRect(r.left(), r.top(), r.width(), std::min(w, r.height())), c);
            p->fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), std::min(w, r.height())), c);
            p->fillRect(QRect(r.left(), r.top(), std::min(w, r.width()), r.height()), c);
            p->fillRect(QRect(r.right() - w + 1, r.top(), std::min(w, r.width()), r.height()), c);
        } else if (DrawStyle() != EstiloTrazo::Invisible) {
            p->setPen(Pluma(color));
            p->setBrush(Qt::NoBrush);
            // drawRect strokes one dot past the rectangle's width and height, so it is shrunk by
            // one to end on r0's last dots.
            p->drawRect(r0.adjusted(0, 0, -1, -1));
        }
    }
    Dibujado();
}

void SuperficiePintada::HazPunto(double x, double y, std::int32_t color)
{
    QPainter* p = Pintor();
    if (!p)
        return;
    const QPoint c(PixelX(x), PixelY(y));
    const double w = GrosorPluma();
    if (DrawWidth() <= 1) {
        // A thin point is a square growing right and down from its dot, never smaller than one
        // dot.
        const int lado = std::max(1, int(std::lround(w)));
        p->fillRect(QRect(c, QSize(lado, lado)), ColorQt(color));
    } else {
        p->setPen(Qt::NoPen);
        p->setBrush(ColorQt(color));
        // Only the round point is smoothed; the hint goes back to the off state that PreparaPintor
        // sets.
        p->setRenderHint(QPainter::Antialiasing, true);
        p->drawEllipse(QPointF(c) + QPointF(0.5, 0.5), w / 2.0, w / 2.0);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setBrush(Qt::NoBrush);
    }
    Dibujado();
}

void SuperficiePintada::HazCirculo(double x, double y, double radio, std::int32_t color)
{
    QPainter* p = Pintor();
    if (!p)
        return;
    p->setPen(Pluma(color));
    p->setBrush(FillStyle() == 0 ? QBrush(ColorQt(FillColor())) : QBrush(Qt::NoBrush));
    // The horizontal factor serves both radii, so the circle stays round in dots even if the two
    // factors differ.
    p->drawEllipse(QPointF(x * FactorX(), y * FactorY()), radio * FactorX(), radio * FactorX());
    p->setBrush(Qt::NoBrush);
    Dibujado();
}

void SuperficiePintada::HazPoligono(const QVector<QPointF>& puntos)
{
    QPainter* p = Pintor();
    if (!p)
        return;
    QPolygon poligono;
    // Vertices round as line ends do, so shared points meet on the same dot. drawPolygon joins the
    // last one to the first.
    for (const QPointF& q : puntos)
        poligono << QPoint(PixelX(q.x()), PixelY(q.y()));
    p->setPen(Pluma(ForeColor()));
    p->setBrush(FillStyle() == 0 ? QBrush(ColorQt(FillColor())) : QBrush(Qt::NoBrush));
    p->drawPolygon(poligono);
    p->setBrush(Qt::NoBrush);
    Dibujado();
}

void SuperficiePintada::HazTexto(double x, double y, const QString& linea)
{
    QPainter* p = Pintor();
    if (!p)
        return;
    // The painter only ever gets the surface's font, which is made anew at
    // every change: the same font object as last checked on this painter
    // needs no comparison of its whole description.
    const QFont& f = FuenteEnUso();
    if (p != pintorConFuente_ || !fuenteDelPintor_.isCopyOf(f)) {
        if (!(p->font() == f))
            p->setFont(f);
        pintorConFuente_ = p;
        fuenteDelPintor_ = f;
    }
    const CacheFuente& c = CacheActual();
    const QPointF origen(x * FactorX(), y * FactorY());
    // Dividing by FactorMedida gives scale units and multiplying by Factor gives drawing dots: 300
    // measured dots at 10 per unit, drawn at 2 per unit, fill 60.
    if (!FontTransparent())
        p->fillRect(QRectF(origen, QSizeF(c.medidor.horizontalAdvance(linea) * FactorX() / FactorMedidaX(),
                                          c.alto * FactorY() / FactorMedidaY())),
                    ColorQt(BackColor()));
    const QColor color = ColorQt(ForeColor());
    // Shapes may leave a dashed pen or none at all, so the style is checked as well as the colour.
    if (p->pen().color() != color || p->pen().style() != Qt::SolidLine)
        p->setPen(color);
    // drawText wants the baseline, while y is the top of the line, so the ascent is added.
    p->drawText(QPointF(origen.x(), origen.y() + c.ascenso * FactorY() / FactorMedidaY()), linea);
    Dibujado();
}

QSizeF SuperficiePintada::MideLinea(const QString& linea)
{
    CacheFuente& c = CacheActual();
    auto it = c.anchos.constFind(linea);
    if (it == c.anchos.constEnd()) {
        // Past 20000 widths the whole table is emptied, which bounds memory at the cost of
        // measuring again.
        if (c.anchos.size() > 20000)
            c.anchos.clear();
        // The width is stored in measuring dots, so a change of scale does not make it stale.
        it = c.anchos.insert(linea, c.medidor.horizontalAdvance(linea));
    }
    return {*it / FactorMedidaX(), c.alto / FactorMedidaY()};
}

double SuperficiePintada::AltoLinea() { return CacheActual().alto / FactorMedidaY(); }

MetricasTexto SuperficiePintada::HazMetricas()
{
    const CacheFuente& c = CacheActual();
    MetricasTexto m;
    m.Ascenso = c.ascenso / FactorMedidaY();
    m.Descenso = c.descenso / FactorMedidaY();
    m.Alto = m.Ascenso + m.Descenso;
    // The em in dots is points times dpi over 72: 12 points at 96 dpi is 16, so a height of 19
    // leaves 3 of internal leading.
    const double em = c.fuente.pointSizeF() * DispositivoMedida()->logicalDpiY() / 72.0;
    m.InterlineadoInterno = std::max(0.0, c.alto - em) / FactorMedidaY();
    m.InterlineadoExterno = std::max(0.0, c.interlineado) / FactorMedidaY();
    return m;
}

void SuperficiePintada::HazImagen(const QImage& imagen, const QRectF& destino, const QRectF& origenPixeles)
{
    QPainter* p = Pintor();
    if (!p)
        return;
    // The target is not rounded to whole dots, unlike boxes and lines.
    const QRectF d(destino.x() * FactorX(), destino.y() * FactorY(), destino.width() * FactorX(),
                   destino.height() * FactorY());
    p->drawImage(d, imagen, origenPixeles);
    Dibujado();
}

void SuperficiePintada::HazRecorte(const std::optional<QRectF>& area)
{
    QPainter* p = Pintor();
    if (!p)
        return;
    // setClipRect also turns clipping back on after an earlier call without an area. The far edges
    // are exclusive, as in PreparaPintor.
    if (area)
        p->setClipRect(QRect(QPoint(PixelX(area->left()), PixelY(area->top())),
                             QPoint(PixelX(area->right()) - 1, PixelY(area->bottom()) - 1)));
    else
        p->setClipping(false);
}
