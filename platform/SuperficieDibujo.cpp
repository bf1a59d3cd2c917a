/*
 * Each public drawing call takes coordinates in the current scale, replaces a colour of -1, hands
 * the work to a Haz function of the derived class and then moves the pen. A single-line Print does
 * not measure its text: it leaves it in avance_, and ResuelveAvance adds the width when the pen is
 * read or before a change of scale or font would alter the measure. Setting an absolute x through
 * PonX drops that debt instead. Font properties are kept as plain values, and the QFont is built
 * from them on demand and reused from a small cache.
 */
#include "platform/SuperficieDibujo.h"

#include "platform/Fuentes.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace {
double fijoX = 0, fijoY = 0;

double TwipsDePantalla(bool vertical)
{
    double dpi = 96;
    // Screens are available only with a GUI application; without one, or without a screen, 96 dpi
    // stands.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen()) {
        const QScreen* s = QGuiApplication::primaryScreen();
        dpi = vertical ? s->logicalDotsPerInchY() : s->logicalDotsPerInchX();
    }
    if (dpi <= 0)
        dpi = 96;
    // The screen's value was always a whole number of twips.
    const double t = RedondeaPar(1440.0 / dpi);
    // At 96 dpi this is 15, at 144 dpi 10. The lower limit of 1 matters because callers divide by
    // the result.
    return t < 1 ? 1 : t;
}
}

double TwipsPorPixelX() { return fijoX > 0 ? fijoX : TwipsDePantalla(false); }
double TwipsPorPixelY() { return fijoY > 0 ? fijoY : TwipsDePantalla(true); }
void FijaTwipsPorPixel(double x, double y)
{
    fijoX = x;
    fijoY = y;
}

// The whole top byte must be 0x80: 0x80000014 is a system colour, but -1, which is 0xFFFFFFFF, is
// not.
bool EsColorSistema(std::int32_t color) { return (std::uint32_t(color) & 0xFF000000u) == 0x80000000u; }

QColor ColorQt(std::int32_t color)
{
    if (!EsColorSistema(color)) {
        const auto c = std::uint32_t(color);
        // Red is the lowest byte, so 0x000000FF is pure red; the top byte is ignored.
        return QColor(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
    }
    const QPalette pal = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette()
                                                                                       : QPalette();
    using R = QPalette::ColorRole;
    R rol = R::Window;
    QPalette::ColorGroup grupo = QPalette::Active;
    // Only the low byte picks the role, and an index not listed falls back to the window colour.
    switch (std::uint32_t(color) & 0xFFu) {
    case 0x00: rol = R::Button; break;        // scroll bar track
    case 0x01: rol = R::Dark; break;          // desktop
    case 0x02: rol = R::Highlight; break;     // active title bar
    case 0x03: rol = R::Mid; break;           // inactive title bar
    case 0x04: rol = R::Window; break;        // menu
    case 0x05: rol = R::Base; break;          // window background
    case 0x06: rol = R::Shadow; break;        // window frame
    case 0x07: rol = R::WindowText; break;    // menu text
    case 0x08: rol = R::Text; break;          // window text
    case 0x09: rol = R::HighlightedText; break; // title text
    case 0x0A: case 0x0B: rol = R::Window; break; // borders
    case 0x0C: rol = R::Mid; break;           // MDI workspace
    case 0x0D: rol = R::Highlight; break;
    case 0x0E: rol = R::HighlightedText; break;
    case 0x0F: rol = R::Button; break;        // button face
    case 0x10: rol = R::Dark; break;          // button shadow
    case 0x11: rol = R::WindowText; grupo = QPalette::Disabled; break; // grey text
    case 0x12: rol = R::ButtonText; break;
    case 0x13: rol = R::WindowText; grupo = QPalette::Inactive; break;
    case 0x14: rol = R::Light; break;         // 3D highlight
    case 0x15: rol = R::Shadow; break;        // 3D dark shadow
    case 0x16: rol = R::Midlight; break;      // 3D light
    case 0x17: rol = R::ToolTipText; break;
    case 0x18: rol = R::ToolTipBase; break;
    default: rol = R::Window; break;
    }
    return pal.color(grupo, rol);
}

// Alpha is lost, and a system colour that went through ColorQt comes back as a fixed value that no
// longer follows the palette.
std::int32_t ColorLargo(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

SuperficieDibujo::SuperficieDibujo() = default;
SuperficieDibujo::~SuperficieDibujo() = default;

double SuperficieDibujo::Width() const { return TamañoInteriorTwips().width(); }
double SuperficieDibujo::Height() const { return TamañoInteriorTwips().height(); }

void SuperficieDibujo::ScaleMode(int modo)
{
    // The owed text must be measured in the scale x_ is in. The pen's number is not converted
    // afterwards: an x of 300 twips becomes 300 of the new units.
    ResuelveAvance();
    escala_ = modo;
}

void SuperficieDibujo::ResuelveAvance() const
{
    if (!avance_)
        return;
    const QString texto = std::move(*avance_);
    // Emptied before measuring, so a MideLinea that reads CurrentX does not enter here again.
    avance_.reset();
    // Measuring may fill the surface's caches; the pen itself is what a
    // caller reads.
    x_ += const_cast<SuperficieDibujo*>(this)->MideLinea(texto).width();
}

// Pixels are the screen's here, since a static function knows no device; the members below replace
// that case with the device's own. Characters are the only other unit whose width and height
// differ, and the user scale counts as twips.
double SuperficieDibujo::TwipsPorUnidad(int modo, bool vertical)
{
    switch (modo) {
    case EscalaModo::Puntos: return 20;
    case EscalaModo::Pixeles: return vertical ? TwipsPorPixelY() : TwipsPorPixelX();
    case EscalaModo::Caracteres: return vertical ? 240 : 120;
    case EscalaModo::Pulgadas: return 1440;
    case EscalaModo::Milimetros: return 1440 / 25.4;
    case EscalaModo::Centimetros: return 1440 / 2.54;
    default: return 1;
    }
}

double SuperficieDibujo::TwipsPorUnidad() const
{
    if (escala_ == EscalaModo::Pixeles)
        return TwipsPorPixelDispositivoX();
    return TwipsPorUnidad(escala_);
}

double SuperficieDibujo::ScaleWidth() const { return TamañoInteriorTwips().width() / TwipsPorUnidad(); }
double SuperficieDibujo::ScaleHeight() const
{
    const double t = escala_ == EscalaModo::Pixeles ? TwipsPorPixelDispositivoY() : TwipsPorUnidad(escala_, true);
    return TamañoInteriorTwips().height() / t;
}

double SuperficieDibujo::ScaleX(double v, int desde, int hasta) const
{
    auto t = [this](int m) { return m == EscalaModo::Pixeles ? TwipsPorPixelDispositivoX() : TwipsPorUnidad(m); };
    // Goes through twips: 2 inches to points is 2 * 1440 / 20 = 144.
    return v * t(desde) / t(hasta);
}

double SuperficieDibujo::ScaleY(double v, int desde, int hasta) const
{
    auto t = [this](int m) {
        return m == EscalaModo::Pixeles ? TwipsPorPixelDispositivoY() : TwipsPorUnidad(m, true);
    };
    return v * t(desde) / t(hasta);
}

void SuperficieDibujo::BackColor(std::int32_t c)
{
    back_ = c;
    // Calls HazCls directly rather than Cls, so the pen and any owed advance stay where they were.
    HazCls(c);
}

// Setting a font property to the value it has changes nothing: the font in
// use and the pen's pending advance stay as they are.
void SuperficieDibujo::FontName(const QString& n)
{
    if (n == fontName_)
        return;
    // The order matters in each of these setters: the owed text is measured in the font it was
    // printed in, then the value changes, then the built font is dropped, and only then is
    // FuenteCambiada told, so an override that asks for the font gets the new one.
    ResuelveAvance();
    fontName_ = n;
    fuente_.reset();
    FuenteCambiada();
}
void SuperficieDibujo::FontSize(double s)
{
    // A size of zero or less is ignored and the old one kept.
    if (s <= 0 || s == fontSize_)
        return;
    ResuelveAvance();
    if (s > 0)
        fontSize_ = s;
    fuente_.reset();
    FuenteCambiada();
}
void SuperficieDibujo::FontBold(bool b)
{
    if (b == bold_)
        return;
    ResuelveAvance();
    bold_ = b;
    fuente_.reset();
    FuenteCambiada();
}
void SuperficieDibujo::FontItalic(bool b)
{
    if (b == italic_)
        return;
    ResuelveAvance();
    italic_ = b;
    fuente_.reset();
    FuenteCambiada();
}
void SuperficieDibujo::FontUnderline(bool b)
{
    if (b == underline_)
        return;
    ResuelveAvance();
    underline_ = b;
    fuente_.reset();
    FuenteCambiada();
}
void SuperficieDibujo::FontStrikethru(bool b)
{
    if (b == strike_)
        return;
    ResuelveAvance();
    strike_ = b;
    fuente_.reset();
    FuenteCambiada();
}

const QFont& SuperficieDibujo::FuenteEnUso() const
{
    // Kept while the font does not change, so the font's engine is looked up
    // once and not at every measure and print.
    if (fuente_)
        return *fuente_;
    // Part of the match below, so a font made under another generation is not taken from the
    // cache.
    const quint64 generacion = GeneracionFuentes();
    for (const FuenteHecha& h : hechas_)
        if (h.tamaño == fontSize_ && h.negrita == bold_ && h.cursiva == italic_ && h.subrayado == underline_ &&
            h.tachado == strike_ && h.generacion == generacion && h.nombre == fontName_) {
            fuente_ = h.fuente;
            return *fuente_;
        }
    {
        QFont f(fontName_);
        f.setPointSizeF(fontSize_);
        // The classic device's text output did not kern: widths are the sums
        // of the letters' own, and a word measured alone is as wide as when
        // printed within a run.
        f.setKerning(false);
        f.setBold(bold_);
        f.setItalic(italic_);
        f.setUnderline(underline_);
        f.setStrikeOut(strike_);
        fuente_ = f;
    }
    FuenteHecha h{fontName_, fontSize_, bold_, italic_, underline_, strike_, generacion, *fuente_};
    // Up to eight fonts are kept; after that siguienteHecha_ goes round and replaces the one
    // stored earliest. The ninth font takes slot 0 and the tenth slot 1, however recently those
    // were used.
    if (hechas_.size() < 8) {
        hechas_.push_back(std::move(h));
    } else {
        hechas_[siguienteHecha_] = std::move(h);
        siguienteHecha_ = (siguienteHecha_ + 1) % hechas_.size();
    }
    return *fuente_;
}

void SuperficieDibujo::Fuente(const QFont& f)
{
    ResuelveAvance();
    fontName_ = f.family();
    // Qt answers -1 for a font sized in pixels; the current size then stays.
    if (f.pointSizeF() > 0)
        fontSize_ = f.pointSizeF();
    bold_ = f.bold();
    italic_ = f.italic();
    underline_ = f.underline();
    strike_ = f.strikeOut();
    // The font given is not kept: the one in use is rebuilt from the values copied above, so its
    // other attributes, such as kerning or stretch, are lost.
    fuente_.reset();
    FuenteCambiada();
}

void SuperficieDibujo::Cls()
{
    HazCls(back_);
    // An absolute position makes the owed advance irrelevant, so it is dropped without measuring.
    PonX(0);
    y_ = 0;
}

void SuperficieDibujo::Line(double x1, double y1, double x2, double y2, std::int32_t color)
{
    HazLinea(x1, y1, x2, y2, Resuelve(color));
    // Set through PonX, not x_ directly: a text still owed from an earlier Print would otherwise
    // be added to x2 at the next read. The other shapes that move the pen do the same.
    PonX(x2);
    y_ = y2;
}

// CurrentX() settles the owed advance first, so a line drawn after a Print starts at the end of
// the text.
void SuperficieDibujo::LineTo(double x2, double y2, std::int32_t color) { Line(CurrentX(), y_, x2, y2, color); }

void SuperficieDibujo::Box(double x1, double y1, double x2, double y2, std::int32_t color)
{
    HazCaja(x1, y1, x2, y2, Resuelve(color), false);
    PonX(x2);
    y_ = y2;
}

void SuperficieDibujo::FilledBox(double x1, double y1, double x2, double y2, std::int32_t color)
{
    HazCaja(x1, y1, x2, y2, Resuelve(color), true);
    PonX(x2);
    y_ = y2;
}

void SuperficieDibujo::PSet(double x, double y, std::int32_t color)
{
    HazPunto(x, y, Resuelve(color));
    PonX(x);
    y_ = y;
}

void SuperficieDibujo::Circle(double x, double y, double radio, std::int32_t color)
{
    HazCirculo(x, y, radio, Resuelve(color));
    PonX(x);
    y_ = y;
}

void SuperficieDibujo::Polygon(const QVector<QPointF>& puntos)
{
    // Fewer than two points draw nothing. The pen does not move in either case.
    if (puntos.size() < 2)
        return;
    HazPoligono(puntos);
}

// Only CR LF and a lone CR break a line, as on the classic device: a lone LF
// is an ordinary character, measured and printed within its line, as the
// markup that measures words through here takes it.
static bool UnaLinea(const QString& texto) { return !texto.contains(u'\r'); }

// Always gives at least one line: an empty text gives one empty line, and "a\r\nb\r" gives "a",
// "b" and a last empty one.
static QStringList Lineas(const QString& texto)
{
    QStringList lineas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != u'\r')
            continue;
        lineas << texto.mid(inicio, i - inicio);
        // Skips the LF of a CR LF pair, which would otherwise begin the next line.
        if (i + 1 < texto.size() && texto[i + 1] == u'\n')
            ++i;
        inicio = i + 1;
    }
    lineas << texto.mid(inicio);
    return lineas;
}

void SuperficieDibujo::Print(const QString& texto)
{
    // x_ is read directly below, so what the previous Print owes has to be added first.
    ResuelveAvance();
    if (UnaLinea(texto)) {
        if (!texto.isEmpty())
            HazTexto(x_, y_, texto);
        // The width is left owed, replacing nothing because the debt was settled above. A caller
        // that places its next text with CurrentX(x) never pays for the measure.
        avance_ = texto;
        return;
    }
    const QStringList lineas = Lineas(texto);
    for (int i = 0; i < lineas.size(); ++i) {
        if (i > 0) {
            // Later lines start at 0, not at the column where the printing began: printing "a\rb"
            // from x = 500 puts "a" at 500 and "b" at 0.
            x_ = 0;
            y_ += AltoLinea();
        }
        if (!lineas[i].isEmpty())
            HazTexto(x_, y_, lineas[i]);
        // Measured at once here, so no advance is left owed after a text of several lines.
        x_ += MideLinea(lineas[i]).width();
    }
}

void SuperficieDibujo::PrintLine(const QString& texto)
{
    Print(texto);
    // Discards the advance Print left owed, so a single line is printed without measuring its
    // width.
    PonX(0);
    y_ += AltoLinea();
}

double SuperficieDibujo::TextWidth(const QString& texto)
{
    if (UnaLinea(texto))
        return MideLinea(texto).width();
    double w = 0;
    for (const QString& l : Lineas(texto))
        w = std::max(w, MideLinea(l).width());
    return w;
}

double SuperficieDibujo::TextHeight(const QString& texto)
{
    if (UnaLinea(texto))
        return AltoLinea();
    const QStringList lineas = Lineas(texto);
    // A final CR counts as one more line: "a\r" is two lines high, and an empty text is one.
    return AltoLinea() * lineas.size();
}

MetricasTexto SuperficieDibujo::Metricas() { return HazMetricas(); }

QSizeF SuperficieDibujo::TamañoImagen(const QImage& imagen) const
{
    // The picture's pixels count as screen pixels even when the device has its own: at 15 twips,
    // 100 pixels are 1500 twips on a page too.
    return {imagen.width() * TwipsPorPixelX() / TwipsPorUnidad(),
            imagen.height() * TwipsPorPixelY() /
                (escala_ == EscalaModo::Pixeles ? TwipsPorPixelDispositivoY() : TwipsPorUnidad(escala_, true))};
}

void SuperficieDibujo::PaintPicture(const QImage& imagen, double x, double y, double ancho, double alto, double sx,
                                    double sy, double sAncho, double sAlto)
{
    if (imagen.isNull())
        return;
    const QSizeF propio = TamañoImagen(imagen);
    if (ancho < 0)
        ancho = propio.width();
    if (alto < 0)
        alto = propio.height();
    // What remains of the picture from sx on, not its full width, so the source ends at the
    // picture's edge.
    if (sAncho < 0)
        sAncho = propio.width() - sx;
    if (sAlto < 0)
        sAlto = propio.height() - sy;
    // Source area in the picture's own pixels.
    const double fx = propio.width() > 0 ? imagen.width() / propio.width() : 0;
    // Pixels per scale unit, or 0 for a picture without size, which avoids dividing by zero. With
    // 100 pixels shown as 1500 twips, an sx of 300 is pixel 20 and the remaining 1200 are 80
    // pixels.
    const double fy = propio.height() > 0 ? imagen.height() / propio.height() : 0;
    HazImagen(imagen, QRectF(x, y, ancho, alto), QRectF(sx * fx, sy * fy, sAncho * fx, sAlto * fy));
}

void SuperficieDibujo::Recorte(const QRectF& area)
{
    // Corners given in reverse order are put right, so the device gets no negative width or
    // height.
    recorte_ = area.normalized();
    HazRecorte(recorte_);
}

void SuperficieDibujo::QuitaRecorte()
{
    recorte_.reset();
    // The empty value is what tells the device to stop clipping.
    HazRecorte(recorte_);
}
