#pragma once
// The part of a drawing surface that paints with QPainter on a device whose
// pixel is a known number of twips: shared by the picture box and the page.
#include "platform/SuperficieDibujo.h"

#include <QFontMetricsF>
#include <QHash>
#include <memory>
#include <vector>
#include <QPainter>

class SuperficiePintada : public SuperficieDibujo {
protected:
    // The painter to draw with, open on the device; null when there is none.
    virtual QPainter* Pintor() = 0;
    // The device text is measured on.
    virtual QPaintDevice* DispositivoMedida() = 0;
    // Called after every drawing call (a box schedules its repaint).
    virtual void Dibujado() {}

    void HazCls(std::int32_t fondo) override;
    void HazLinea(double x1, double y1, double x2, double y2, std::int32_t color) override;
    void HazCaja(double x1, double y1, double x2, double y2, std::int32_t color, bool rellena) override;
    void HazPunto(double x, double y, std::int32_t color) override;
    void HazCirculo(double x, double y, double radio, std::int32_t color) override;
    void HazPoligono(const QVector<QPointF>& puntos) override;
    void HazTexto(double x, double y, const QString& linea) override;
    QSizeF MideLinea(const QString& linea) override;
    double AltoLinea() override;
    MetricasTexto HazMetricas() override;
    void HazImagen(const QImage& imagen, const QRectF& destino, const QRectF& origenPixeles) override;
    void HazRecorte(const std::optional<QRectF>& area) override;

    // The device's own dot, which may be finer than the pixel the surface
    // counts in for its callers (a page counts in a printer's pixels).
    virtual double TwipsPorPuntoX() const { return TwipsPorPixelDispositivoX(); }
    virtual double TwipsPorPuntoY() const { return TwipsPorPixelDispositivoY(); }
    // The pen's width in device dots.
    double GrosorPluma() const;
    // Scale units to dots of the measuring device: the drawing device's own
    // unless the surface measures on another one (a preview measures on the
    // printer, so that it breaks lines as the paper will).
    virtual double FactorMedidaX() const { return FactorX(); }
    virtual double FactorMedidaY() const { return FactorY(); }

    // Scale units to device dots.
    double FactorX() const;
    double FactorY() const;
    int PixelX(double v) const;
    int PixelY(double v) const;
    QPen Pluma(std::int32_t color) const;
    // Applies the clip and the font to a freshly opened painter.
    void PreparaPintor(QPainter& p);
    // The metrics of the current font on the measuring device, kept while
    // neither changes.
    const QFontMetricsF& Medidor();

private:
    // Metrics and measured widths of the last fonts used: text is measured
    // word by word and measured again when printed. Dropped when the device
    // or the font database changes.
    struct CacheFuente {
        QFont fuente;
        QFontMetricsF medidor;
        QHash<QString, qreal> anchos;
        // Each of the metrics' figures looks the font's engine up again.
        qreal alto = 0, ascenso = 0, descenso = 0, interlineado = 0;
    };
    CacheFuente& CacheActual();
    // The painter that last had the font checked, and that font.
    QPainter* pintorConFuente_ = nullptr;
    QFont fuenteDelPintor_;
    std::vector<std::unique_ptr<CacheFuente>> caches_;
    CacheFuente* actual_ = nullptr;
    QPaintDevice* dispositivoMedidor_ = nullptr;
    QPoint dpiMedidor_;
    quint64 generacionFuentes_ = 0;
};
