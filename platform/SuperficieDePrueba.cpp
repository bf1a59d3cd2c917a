/*
 * The base class's public drawing calls arrive here as the Haz functions, which end in Anota and
 * so add one record each to llamadas. Registro turns those records into text that a test can
 * compare, and they pile up until Olvida empties the list. Measuring records no drawing: it only
 * divides the fixed twip metrics by the current scale, so results do not depend on the fonts
 * installed. The size is kept as the inner one, and the border is added or taken off at Width,
 * Height and Move.
 */
#include "platform/SuperficieDePrueba.h"

QString LlamadaDibujo::Texto() const
{
    QStringList partes{operacion};
    for (double v : valores)
        partes << QString::number(v, 'g', 10);
    // Null, not empty: a call without text adds nothing, while an empty but non-null text would
    // still show as ''.
    if (!texto.isNull())
        partes << QLatin1Char('\'') + texto + QLatin1Char('\'');
    // Made unsigned first, because system colours are negative as 32-bit integers and would
    // otherwise print with a minus sign.
    partes << QStringLiteral("&H") + QString::number(std::uint32_t(color), 16).toUpper();
    return partes.join(QLatin1Char(' '));
}

SuperficieDePrueba::SuperficieDePrueba(double ancho, double alto) : ancho_(ancho), alto_(alto) {}

QStringList SuperficieDePrueba::Registro() const
{
    QStringList r;
    for (const auto& l : llamadas)
        r << l.Texto();
    return r;
}

QStringList SuperficieDePrueba::Registro(const QString& operacion) const
{
    QStringList r;
    for (const auto& l : llamadas)
        if (l.operacion == operacion)
            r << l.Texto();
    return r;
}

void SuperficieDePrueba::FijaTamañoInterior(double ancho, double alto)
{
    ancho_ = ancho;
    alto_ = alto;
}

// With a border and 15 twips per pixel, Borde() is 30, so an inner width of 3000 gives 3060
// outside.
double SuperficieDePrueba::Width() const { return ancho_ + 2 * Borde(); }
double SuperficieDePrueba::Height() const { return alto_ + 2 * Borde(); }

void SuperficieDePrueba::Move(double left, double top, double width, double height)
{
    left_ = left;
    top_ = top;
    // A negative size keeps the current one. A size smaller than the border leaves an inner size
    // of 0: with a border of 30 a side, a width of 40 gives 0, and Width() then answers 60.
    if (width >= 0)
        ancho_ = std::max(0.0, width - 2 * Borde());
    if (height >= 0)
        alto_ = std::max(0.0, height - 2 * Borde());
}

void SuperficieDePrueba::Refresh()
{
    // Counted before the callback, which therefore sees its own refresh included.
    ++refrescos;
    if (AlRefrescar)
        AlRefrescar();
}

void SuperficieDePrueba::Anota(const QString& op, QVector<double> v, std::int32_t color, const QString& texto)
{
    llamadas.push_back({op, std::move(v), color, texto, {}});
}

void SuperficieDePrueba::HazCls(std::int32_t fondo) { Anota(QStringLiteral("Cls"), {}, fondo); }
void SuperficieDePrueba::HazLinea(double x1, double y1, double x2, double y2, std::int32_t color)
{
    Anota(QStringLiteral("Line"), {x1, y1, x2, y2}, color);
}
void SuperficieDePrueba::HazCaja(double x1, double y1, double x2, double y2, std::int32_t color, bool rellena)
{
    Anota(rellena ? QStringLiteral("FilledBox") : QStringLiteral("Box"), {x1, y1, x2, y2}, color);
}
void SuperficieDePrueba::HazPunto(double x, double y, std::int32_t color) { Anota(QStringLiteral("PSet"), {x, y}, color); }
void SuperficieDePrueba::HazCirculo(double x, double y, double r, std::int32_t color)
{
    Anota(QStringLiteral("Circle"), {x, y, r}, color);
}
void SuperficieDePrueba::HazPoligono(const QVector<QPointF>& puntos)
{
    QVector<double> v;
    for (const auto& p : puntos)
        v << p.x() << p.y();
    // The points are flattened to x, y pairs. The colour recorded is FillColor whatever FillStyle
    // says; the outline's ForeColor is not in the record.
    Anota(QStringLiteral("Polygon"), v, FillColor());
}
void SuperficieDePrueba::HazTexto(double x, double y, const QString& linea)
{
    Anota(QStringLiteral("Print"), {x, y}, ForeColor(), linea);
    QString f = FontName() + QLatin1Char(' ') + QString::number(FontSize());
    if (FontBold())
        f += QStringLiteral(" B");
    if (FontItalic())
        f += QStringLiteral(" I");
    if (FontUnderline())
        f += QStringLiteral(" U");
    if (FontStrikethru())
        f += QStringLiteral(" S");
    // The font goes into the record Anota has just appended, so no other call may be recorded in
    // between.
    llamadas.back().fuente = f;
}
QSizeF SuperficieDePrueba::MideLinea(const QString& linea)
{
    ++medidas;
    const double u = TwipsPorUnidad();
    const double uy = ScaleMode() == EscalaModo::Pixeles ? TwipsPorPixelY() : TwipsPorUnidad(ScaleMode(), true);
    const double k = proporcionalAlTamaño ? FontSize() / 10.0 : 1.0;
    // In twips "abc" measures 300 by 200; in pixels of 15 twips, 20 by 13.33. With
    // proporcionalAlTamaño and a size of 8.25, k is 0.825 and the twip width is 247.5.
    return {linea.size() * anchoCaracter * k / u, altoLinea * k / uy};
}
MetricasTexto SuperficieDePrueba::HazMetricas()
{
    const double uy = ScaleMode() == EscalaModo::Pixeles ? TwipsPorPixelY() : TwipsPorUnidad(ScaleMode(), true);
    const double k = proporcionalAlTamaño ? FontSize() / 10.0 : 1.0;
    MetricasTexto m;
    m.Alto = altoLinea * k / uy;
    m.Ascenso = ascenso * k / uy;
    // Taken from the line height, so ascent and descent add up to Alto even when a test changes
    // the metrics.
    m.Descenso = (altoLinea - ascenso) * k / uy;
    m.InterlineadoInterno = interlineadoInterno * k / uy;
    m.InterlineadoExterno = 0;
    return m;
}
void SuperficieDePrueba::HazImagen(const QImage& imagen, const QRectF& d, const QRectF& o)
{
    // The destination comes first, in scale units, then the source area in the picture's pixels.
    Anota(QStringLiteral("Picture"), {d.x(), d.y(), d.width(), d.height(), o.x(), o.y(), o.width(), o.height()}, 0,
          QStringLiteral("%1x%2").arg(imagen.width()).arg(imagen.height()));
}
void SuperficieDePrueba::HazRecorte(const std::optional<QRectF>& a)
{
    if (a)
        Anota(QStringLiteral("Clip"), {a->x(), a->y(), a->width(), a->height()}, 0);
    else
        Anota(QStringLiteral("Clip"), {}, 0);
}
