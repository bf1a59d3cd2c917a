#pragma once
// The drawing surface every owner-drawn widget, the rich-text renderer and the
// printed page draw on: a picture box measured in twips (or another scale),
// with a pen position, colours, a font, lines, boxes, points, text and
// pictures. Colours are the classic 32-bit values: 0x00BBGGRR, or a system
// colour 0x800000nn that follows the desktop palette.
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Redondeo.h"

// The screen's twips per pixel (15 on a 96 dpi screen). Tests may fix them;
// 0 restores the screen's own values.
double TwipsPorPixelX();
double TwipsPorPixelY();
void FijaTwipsPorPixel(double x, double y);

// System colours (the low byte is the index of the colour).
namespace ColorSistema {
inline constexpr std::int32_t BarraDesplazamiento = std::int32_t(0x80000000u);
inline constexpr std::int32_t Escritorio = std::int32_t(0x80000001u);
inline constexpr std::int32_t TituloActivo = std::int32_t(0x80000002u);
inline constexpr std::int32_t TituloInactivo = std::int32_t(0x80000003u);
inline constexpr std::int32_t Menu = std::int32_t(0x80000004u);
inline constexpr std::int32_t Ventana = std::int32_t(0x80000005u);
inline constexpr std::int32_t MarcoVentana = std::int32_t(0x80000006u);
inline constexpr std::int32_t TextoMenu = std::int32_t(0x80000007u);
inline constexpr std::int32_t TextoVentana = std::int32_t(0x80000008u);
inline constexpr std::int32_t TextoTitulo = std::int32_t(0x80000009u);
inline constexpr std::int32_t EspacioTrabajo = std::int32_t(0x8000000Cu);
inline constexpr std::int32_t Resalte = std::int32_t(0x8000000Du);
inline constexpr std::int32_t TextoResalte = std::int32_t(0x8000000Eu);
inline constexpr std::int32_t CaraBoton = std::int32_t(0x8000000Fu);
inline constexpr std::int32_t SombraBoton = std::int32_t(0x80000010u);
inline constexpr std::int32_t TextoGris = std::int32_t(0x80000011u);
inline constexpr std::int32_t TextoBoton = std::int32_t(0x80000012u);
inline constexpr std::int32_t Luz3D = std::int32_t(0x80000014u);        // 3D highlight
inline constexpr std::int32_t SombraOscura3D = std::int32_t(0x80000015u);
inline constexpr std::int32_t LuzSuave3D = std::int32_t(0x80000016u);   // 3D light
inline constexpr std::int32_t TextoInfo = std::int32_t(0x80000017u);
inline constexpr std::int32_t FondoInfo = std::int32_t(0x80000018u);
}

// 0x00BBGGRR, as RGB() built it.
inline constexpr std::int32_t RGB(int r, int g, int b) { return std::int32_t((b & 255) << 16 | (g & 255) << 8 | (r & 255)); }
bool EsColorSistema(std::int32_t color);
// The colour to paint with: system colours through the application palette.
QColor ColorQt(std::int32_t color);
std::int32_t ColorLargo(const QColor& color);

// Font metrics in the surface's scale, as the text-metric call gave them.
struct MetricasTexto {
    double Alto = 0;               // ascent + descent
    double Ascenso = 0;
    double Descenso = 0;
    double InterlineadoInterno = 0; // room for accents inside the height
    double InterlineadoExterno = 0; // extra room between lines
};

namespace EscalaModo {
inline constexpr int Usuario = 0, Twips = 1, Puntos = 2, Pixeles = 3, Caracteres = 4, Pulgadas = 5, Milimetros = 6,
                     Centimetros = 7;
}

namespace EstiloTrazo {
inline constexpr int Continuo = 0, Rayas = 1, Puntos = 2, RayaPunto = 3, RayaPuntoPunto = 4, Invisible = 5, Interior = 6;
}

class SuperficieDibujo {
public:
    SuperficieDibujo();
    virtual ~SuperficieDibujo();
    SuperficieDibujo(const SuperficieDibujo&) = delete;
    SuperficieDibujo& operator=(const SuperficieDibujo&) = delete;

    // --- The box itself, in the container's twips
    virtual double Left() const { return 0; }
    virtual double Top() const { return 0; }
    // Outer size (border included).
    virtual double Width() const;
    virtual double Height() const;
    virtual void Move(double left, double top, double width = -1, double height = -1) {}
    void Width(double w) { Move(Left(), Top(), w, -1); }
    void Height(double h) { Move(Left(), Top(), -1, h); }
    void Left(double l) { Move(l, Top(), -1, -1); }
    void Top(double t) { Move(Left(), t, -1, -1); }
    // 0 none, 1 fixed single (two pixels each side).
    virtual int BorderStyle() const { return 0; }
    virtual void BorderStyle(int estilo) {}
    virtual bool Visible() const { return true; }
    virtual void Visible(bool v) {}
    virtual QString ToolTipText() const { return {}; }
    virtual void ToolTipText(const QString& texto) {}
    virtual void MousePointer(int forma) {}
    virtual int MousePointer() const { return 0; }
    // Asks the owner to paint the whole box again.
    virtual void Refresh() {}
    // True (the default): the box keeps all its drawing. False: it keeps only
    // what its container shows and asks its owner to paint what comes into view.
    virtual bool AutoRedraw() const { return true; }
    virtual void AutoRedraw(bool) {}
    // True when the box cannot be seen yet and its owner paints it whole when
    // it first shows: the box is marked out of date, and a caller may leave
    // its drawing for then.
    virtual bool AplazaDibujo() { return false; }

    // The device's twips per pixel: the screen's for a box, 1 for a page.
    virtual double TwipsPorPixelDispositivoX() const = 0;
    virtual double TwipsPorPixelDispositivoY() const = 0;
    virtual bool EsImpresora() const { return false; }

    // --- Scale
    int ScaleMode() const { return escala_; }
    void ScaleMode(int modo);
    double ScaleWidth() const;
    double ScaleHeight() const;
    // Twips in one unit of the scale.
    double TwipsPorUnidad() const;
    static double TwipsPorUnidad(int modo, bool vertical = false);
    // Converts a length between scale modes (pixels are the device's).
    double ScaleX(double v, int desde, int hasta) const;
    double ScaleY(double v, int desde, int hasta) const;

    // --- Pen, colours and font
    double CurrentX() const
    {
        ResuelveAvance();
        return x_;
    }
    double CurrentY() const { return y_; }
    void CurrentX(double x) { PonX(x); }
    void CurrentY(double y) { y_ = y; }
    std::int32_t ForeColor() const { return fore_; }
    void ForeColor(std::int32_t c) { fore_ = c; }
    std::int32_t BackColor() const { return back_; }
    // Like a picture box, a new background clears the drawing.
    void BackColor(std::int32_t c);
    std::int32_t FillColor() const { return fill_; }
    void FillColor(std::int32_t c) { fill_ = c; }
    // 0 solid, 1 transparent (the default).
    int FillStyle() const { return fillStyle_; }
    void FillStyle(int s) { fillStyle_ = s; }
    int DrawWidth() const { return drawWidth_; }
    void DrawWidth(int w) { drawWidth_ = w < 1 ? 1 : w; }
    int DrawStyle() const { return drawStyle_; }
    void DrawStyle(int s) { drawStyle_ = s; }
    bool FontTransparent() const { return fontTransparent_; }
    void FontTransparent(bool t) { fontTransparent_ = t; }

    QString FontName() const { return fontName_; }
    void FontName(const QString& n);
    double FontSize() const { return fontSize_; }
    void FontSize(double s);
    bool FontBold() const { return bold_; }
    void FontBold(bool b);
    bool FontItalic() const { return italic_; }
    void FontItalic(bool b);
    bool FontUnderline() const { return underline_; }
    void FontUnderline(bool b);
    bool FontStrikethru() const { return strike_; }
    void FontStrikethru(bool b);
    // The font text is measured and printed in: never kerned.
    QFont Fuente() const { return FuenteEnUso(); }
    void Fuente(const QFont& f);

    // --- Drawing; coordinates in the scale. A colour of -1 means ForeColor.
    // Clears to the background colour and puts the pen at (0, 0).
    void Cls();
    // A line from the first point up to, not including, the second; the pen
    // ends at the second point.
    void Line(double x1, double y1, double x2, double y2, std::int32_t color = -1);
    // "Line -(x, y)": from the pen position.
    void LineTo(double x2, double y2, std::int32_t color = -1);
    // Outline of the box covering both corners; the inside is filled with
    // FillColor when FillStyle is solid.
    void Box(double x1, double y1, double x2, double y2, std::int32_t color = -1);
    // The box covering both corners filled with the colour.
    void FilledBox(double x1, double y1, double x2, double y2, std::int32_t color = -1);
    void PSet(double x, double y, std::int32_t color = -1);
    void Circle(double x, double y, double radio, std::int32_t color = -1);
    // Outline in ForeColor, inside in FillColor when FillStyle is solid.
    void Polygon(const QVector<QPointF>& puntos);
    // Prints at the pen position and leaves the pen after the text on the
    // same line ("Print t;"). A CR LF or a lone CR in the text starts a new
    // line at 0; a lone LF is an ordinary character.
    void Print(const QString& texto);
    // Prints and moves the pen to the start of the next line ("Print t").
    void PrintLine(const QString& texto = {});
    // Of the widest line, and of all the lines, broken as Print breaks them.
    double TextWidth(const QString& texto);
    double TextHeight(const QString& texto);
    MetricasTexto Metricas();
    // Paints a picture at (x, y); a width or height of -1 paints it at its own
    // size (its pixels at the screen's twips per pixel). The source area is in
    // the same scale over the picture at its own size; -1 takes all of it.
    void PaintPicture(const QImage& imagen, double x, double y, double ancho = -1, double alto = -1, double sx = 0,
                      double sy = 0, double sAncho = -1, double sAlto = -1);
    // A picture's own size in the scale.
    QSizeF TamañoImagen(const QImage& imagen) const;
    // Drawing outside the area is discarded until QuitaRecorte.
    void Recorte(const QRectF& area);
    void QuitaRecorte();
    std::optional<QRectF> RecorteActual() const { return recorte_; }

protected:
    // Inner size in twips.
    virtual QSizeF TamañoInteriorTwips() const = 0;

    // The device work, in scale units, colours already resolved from -1.
    virtual void HazCls(std::int32_t fondo) = 0;
    virtual void HazLinea(double x1, double y1, double x2, double y2, std::int32_t color) = 0;
    virtual void HazCaja(double x1, double y1, double x2, double y2, std::int32_t color, bool rellena) = 0;
    virtual void HazPunto(double x, double y, std::int32_t color) = 0;
    virtual void HazCirculo(double x, double y, double radio, std::int32_t color) = 0;
    virtual void HazPoligono(const QVector<QPointF>& puntos) = 0;
    virtual void HazTexto(double x, double y, const QString& linea) = 0;
    // Width and height of one line of text.
    virtual QSizeF MideLinea(const QString& linea) = 0;
    // The height of a line, which no text changes.
    virtual double AltoLinea() { return MideLinea(QStringLiteral(" ")).height(); }
    virtual MetricasTexto HazMetricas() = 0;
    virtual void HazImagen(const QImage& imagen, const QRectF& destino, const QRectF& origenPixeles) = 0;
    virtual void HazRecorte(const std::optional<QRectF>& area) = 0;
    virtual void FuenteCambiada() {}
    // The same font without a copy, valid until a font property changes: the
    // same object while none does.
    const QFont& FuenteEnUso() const;

private:
    std::int32_t Resuelve(std::int32_t color) const { return color == -1 ? fore_ : color; }
    void PonX(double x)
    {
        x_ = x;
        avance_.reset();
    }
    // Moves the pen past the text printed last, measured in the font it was
    // printed in. A row that places each of its fields never measures them.
    void ResuelveAvance() const;

    int escala_ = EscalaModo::Twips;
    mutable double x_ = 0;
    double y_ = 0;
    // The text whose advance the pen still owes.
    mutable std::optional<QString> avance_;
    std::int32_t fore_ = ColorSistema::TextoBoton;
    std::int32_t back_ = ColorSistema::CaraBoton;
    std::int32_t fill_ = 0;
    int fillStyle_ = 1;
    int drawWidth_ = 1;
    int drawStyle_ = 0;
    bool fontTransparent_ = true;
    QString fontName_ = QStringLiteral("Tahoma");
    double fontSize_ = 8.25;
    bool bold_ = false, italic_ = false, underline_ = false, strike_ = false;
    std::optional<QRectF> recorte_;
    mutable std::optional<QFont> fuente_;
    // The last fonts made: text that goes back and forth between styles
    // gets the same font objects again, which measures and painters know.
    struct FuenteHecha {
        QString nombre;
        double tamaño;
        bool negrita, cursiva, subrayado, tachado;
        quint64 generacion;
        QFont fuente;
    };
    mutable std::vector<FuenteHecha> hechas_;
    mutable std::size_t siguienteHecha_ = 0;
};
