#pragma once
// A drawing surface for tests: it draws nothing, records every call in the
// scale of the surface, and measures text with fixed metrics (every character
// the same width, every line the same height, whatever the font).
#include "platform/SuperficieDibujo.h"

#include <QStringList>
#include <functional>
#include <vector>

struct LlamadaDibujo {
    QString operacion;        // Cls, Line, Box, FilledBox, PSet, Circle, Polygon, Print, Picture, Clip
    QVector<double> valores;  // coordinates as given
    std::int32_t color = 0;
    QString texto;            // printed text, or the picture's size "WxH"
    QString fuente;           // for Print: "Tahoma 8.25" and B, I, U, S when set
    // "Line 0 0 100 0 &H80000014", "Print 30 60 'abc' &H0"…
    QString Texto() const;
};

class SuperficieDePrueba : public SuperficieDibujo {
public:
    // Inner size in twips.
    explicit SuperficieDePrueba(double ancho = 3000, double alto = 2000);

    // Fixed metrics, in twips.
    double anchoCaracter = 100;
    double altoLinea = 200;
    double ascenso = 160;
    double interlineadoInterno = 20;
    // When set, the metrics above are those of a 10-point font and grow
    // with the font size.
    bool proporcionalAlTamaño = false;

    std::vector<LlamadaDibujo> llamadas;
    QStringList Registro() const;
    // Only the calls of one operation, as text.
    QStringList Registro(const QString& operacion) const;
    void Olvida() { llamadas.clear(); }
    int refrescos = 0;
    // Lines measured (every TextWidth, TextHeight and pen advance).
    int medidas = 0;
    std::function<void()> AlRefrescar;

    void FijaTamañoInterior(double ancho, double alto);
    double Left() const override { return left_; }
    double Top() const override { return top_; }
    double Width() const override;
    double Height() const override;
    void Move(double left, double top, double width = -1, double height = -1) override;
    using SuperficieDibujo::Height;
    using SuperficieDibujo::Left;
    using SuperficieDibujo::Top;
    using SuperficieDibujo::Width;
    int BorderStyle() const override { return borde_; }
    void BorderStyle(int estilo) override { borde_ = estilo ? 1 : 0; }
    bool Visible() const override { return visible_; }
    void Visible(bool v) override { visible_ = v; }
    QString ToolTipText() const override { return tip_; }
    void ToolTipText(const QString& t) override { tip_ = t; }
    void MousePointer(int forma) override { puntero_ = forma; }
    int MousePointer() const override { return puntero_; }
    void Refresh() override;
    bool AutoRedraw() const override { return autoRedraw_; }
    void AutoRedraw(bool v) override { autoRedraw_ = v; }
    double TwipsPorPixelDispositivoX() const override { return TwipsPorPixelX(); }
    double TwipsPorPixelDispositivoY() const override { return TwipsPorPixelY(); }

protected:
    QSizeF TamañoInteriorTwips() const override { return {ancho_, alto_}; }
    void HazCls(std::int32_t fondo) override;
    void HazLinea(double x1, double y1, double x2, double y2, std::int32_t color) override;
    void HazCaja(double x1, double y1, double x2, double y2, std::int32_t color, bool rellena) override;
    void HazPunto(double x, double y, std::int32_t color) override;
    void HazCirculo(double x, double y, double radio, std::int32_t color) override;
    void HazPoligono(const QVector<QPointF>& puntos) override;
    void HazTexto(double x, double y, const QString& linea) override;
    QSizeF MideLinea(const QString& linea) override;
    MetricasTexto HazMetricas() override;
    void HazImagen(const QImage& imagen, const QRectF& destino, const QRectF& origenPixeles) override;
    void HazRecorte(const std::optional<QRectF>& area) override;

private:
    double Borde() const { return borde_ ? 2 * TwipsPorPixelX() : 0; }
    void Anota(const QString& op, QVector<double> v, std::int32_t color, const QString& texto = {});
    double ancho_, alto_;
    double left_ = 0, top_ = 0;
    int borde_ = 0;
    bool visible_ = true;
    QString tip_;
    int puntero_ = 0;
    bool autoRedraw_ = true;
};
