// Drawing of a template: on any surface (PrintForm) and on the bound editing
// surface (Paint), with the wrapping of label and field texts.
#include "printing/cFormEdit.h"

#include "platform/Redondeo.h"
#include "platform/SuperficieDibujo.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
const QString kBlanco = QStringLiteral(" ");

// Sets all five values, because the surface still carries the font of the item drawn before.
void PonFuente(SuperficieDibujo& d, const cFEItem& e)
{
    d.FontName(e.FontName);
    d.FontSize(e.FontSize);
    d.FontBold(e.FontBold);
    d.FontItalic(e.FontItalic);
    d.FontUnderline(e.FontUnderline);
}

qsizetype BlancosIniciales(const QString& s)
{
    qsizetype k = 0;
    while (k < s.size() && s[k] == u' ')
        ++k;
    return k;
}

// Strips only plain blanks at both ends; tabs and other white space stay. A text of blanks alone
// gives an empty string.
QString SinBlancos(const QString& s)
{
    qsizetype i = 0, f = s.size();
    while (i < f && s[i] == u' ')
        ++i;
    while (f > i && s[f - 1] == u' ')
        --f;
    return s.mid(i, f - i);
}
} // namespace

void cFormEdit::PrintForm(SuperficieDibujo& dispositivo, float ox, float oy)
{
    SetPrinterLineWidth(dispositivo);
    DibujaElementos(dispositivo, ox, oy, false);
}

void cFormEdit::Paint()
{
    if (!superficie_)
        return;
    SuperficieDibujo& d = *superficie_;
    // The order matters, since later drawing covers earlier: the grid lies under the items and the
    // selection on top.
    d.Cls();
    if (gridOn_)
        DrawGrid();
    DibujaElementos(d, 0, 0, true);
    if (selected_ >= 1 && selected_ <= ItemCount())
        DrawSelection();
}

void cFormEdit::DibujaElementos(SuperficieDibujo& d, float ox, float oy, bool edicion)
{
    // Handlers may not change the items while they are drawn, but a copy of
    // the count keeps a misbehaving one from running off the list.
    const std::int32_t n = ItemCount();
    for (std::int32_t i = 1; i <= n && i <= ItemCount(); ++i) {
        const cFEItem& e = Item(i);
        const double x = double(e.X) + ox, y = double(e.Y) + oy;
        const double r = x + e.w, b = y + e.H;
        switch (e.ItemType) {
        case TipoElemento::Etiqueta:
        case TipoElemento::Campo: {
            if (e.BackColor != -1)
                d.FilledBox(x, y, r, b, e.BackColor);
            // Put back after the text because the surface's own colour is read again later:
            // FadedTextColor mixes it for the next field, and the grid and size handle are drawn
            // in it.
            const std::int32_t previo = d.ForeColor();
            PonFuente(d, e);
            QString texto;
            if (e.ItemType == TipoElemento::Etiqueta) {
                d.ForeColor(e.Color);
                texto = e.Value;
            } else if (edicion) {
                d.ForeColor(FadedTextColor(&d));
                texto = e.Value;
            } else {
                d.ForeColor(e.Color);
                // The braced expression is what gets printed if no handler is set or the handler
                // leaves texto alone.
                texto = u'{' + e.Value + u'}';
                if (Evaluate)
                    Evaluate(e.Value, texto);
            }
            PrintWrapped(d, texto, x, y, e.w, e.H, e.Align);
            d.ForeColor(previo);
            break;
        }
        case TipoElemento::Imagen: {
            QImage imagen;
            if (LoadPicture)
                LoadPicture(e.Value, imagen);
            if (!imagen.isNull())
                d.PaintPicture(imagen, x, y, e.w, e.H);
            break;
        }
        case TipoElemento::Linea: d.Line(x, y, r, b, e.Color); break;
        case TipoElemento::Rectangulo: d.Box(x, y, r, b, e.Color); break;
        case TipoElemento::RectanguloRelleno: d.FilledBox(x, y, r, b, e.Color); break;
        default: break;
        }
    }
}

void cFormEdit::PrintWrapped(SuperficieDibujo& d, QString texto, double x, double y, double bw, double bh,
                             int alineacion)
{
    // CorteDeLinea breaks at blanks, so a final one lets the last word end a line like the others.
    if (!texto.endsWith(u' '))
        texto += u' ';
    double desplazamiento = 0;
    const double altoLinea = d.TextHeight(kBlanco);
    for (;;) {
        if (texto.isEmpty())
            break;
        // Only a printer stops at the foot of the page: on a page 500 high with lines of 200, the
        // third would end at 600 and is left out. Other surfaces go on to the box limit.
        if (d.EsImpresora() && y + desplazamiento + altoLinea > d.ScaleHeight())
            break;
        const qsizetype n = CorteDeLinea(d, texto, bw);
        const QString linea = SinBlancos(texto.left(n));
        const double sobra = bw - d.TextWidth(linea);
        const double yLinea = y + desplazamiento;
        // The last line takes all the remaining text (n equals its size) and is set to the left
        // instead of being stretched.
        if (alineacion == 3 && n < texto.size()) {
            PrintJustifiedLine(d, linea, x, yLinea, sobra);
        } else {
            double xLinea = x + sobra;
            if (alineacion == 0 || alineacion == 3)
                xLinea = x;
            else if (alineacion == 2)
                xLinea = x + sobra / 2;
            d.CurrentX(xLinea);
            d.CurrentY(yLinea);
            d.Print(texto.left(n));
        }
        texto.remove(0, n);
        desplazamiento += altoLinea;
        // Tested after printing, so a box lower than one line still shows its first line. With
        // lines of 200, a box of 500 takes two, since a third would need 600.
        if (desplazamiento + altoLinea > bh)
            break;
    }
}

qsizetype cFormEdit::CorteDeLinea(SuperficieDibujo& d, const QString& texto, double bw)
{
    qsizetype n = 0;
    // Measures the text before each blank, so the blank itself may hang over the edge. With
    // characters 100 wide and bw = 250, "aa bb " fits up to "aa" (200) and the result is 3, blank
    // included.
    for (qsizetype p = texto.indexOf(u' '); p >= 0; p = texto.indexOf(u' ', p + 1)) {
        if (d.TextWidth(texto.left(p)) > bw)
            break;
        n = p + 1;
    }
    // Returning at least 1 for a text that is not empty is what makes the loops that remove n
    // characters come to an end.
    if (n == 0) {
        // No blank fits: cut inside the word, one character at least.
        n = 1;
        while (n < texto.size() && d.TextWidth(texto.left(n + 1)) <= bw)
            ++n;
    }
    return n;
}

void cFormEdit::AjustaATexto(std::int32_t posicion, const std::vector<SuperficieDibujo*>& medidas)
{
    if (posicion < 1 || posicion > ItemCount() || !Item(posicion).LlevaTexto())
        return;
    cFEItem& e = Item(posicion);
    // The same trailing blank as in PrintWrapped, so that both break the text at the same places.
    QString texto = e.Value;
    if (!texto.endsWith(u' '))
        texto += u' ';
    // Measures in the item's font, leaving the surface's own as it was.
    const auto mide = [&](SuperficieDibujo& d, const std::function<void()>& medida) {
        const FuenteElemento antes{d.FontName(), float(d.FontSize()), d.FontBold(), d.FontItalic(), d.FontUnderline()};
        PonFuente(d, e);
        medida();
        d.FontName(antes.Name);
        d.FontSize(antes.Size);
        d.FontBold(antes.Bold);
        d.FontItalic(antes.Italic);
        d.FontUnderline(antes.Underline);
    };
    // The widest the item may become: from its left edge to the right edge of the page, but not
    // less than its present width. At X = 1000 on a page 5760 wide that is 4760.
    const double pagina = std::max<double>(double(width_) - e.X, e.w);
    double ancho = e.w, alto = e.H;
    for (SuperficieDibujo* d : medidas)
        if (d)
            mide(*d, [&] {
                // A blank to spare: what fits to the twip on one device may
                // not on another of a finer grain.
                ancho = std::max(ancho, std::min(pagina, d->TextWidth(SinBlancos(texto)) + d->TextWidth(kBlanco)));
            });
    // A second pass, because the number of lines depends on the final width, which is known only
    // once every surface has been measured.
    for (SuperficieDibujo* d : medidas)
        if (d)
            mide(*d, [&] {
                qsizetype lineas = 0;
                for (QString resto = texto; !resto.isEmpty(); ++lineas)
                    resto.remove(0, CorteDeLinea(*d, resto, ancho));
                alto = std::max(alto, double(lineas) * d->TextHeight(kBlanco));
            });
    if (ancho == e.w && alto == e.H)
        return;
    // Rounded up, as losing a fraction of a twip could push a word onto another line.
    e.w = float(std::ceil(ancho));
    e.H = float(std::ceil(alto));
    Changed = true;
    Paint();
}

void cFormEdit::PrintJustifiedLine(SuperficieDibujo& d, QString linea, double x, double y, double sobra)
{
    const auto blancos = linea.count(u' ');
    d.CurrentX(x);
    d.CurrentY(y);
    // A line without blanks has no gap to widen: it starts at the left edge.
    if (blancos == 0) {
        d.Print(linea);
        return;
    }
    // The advance for one blank: its normal width plus an equal share of the spare width. For "aa
    // bb" in 600, with characters of 100, that is 100 / 1 + 100 = 200, so "bb" starts 200 after
    // the end of "aa".
    const double paso = sobra / double(blancos) + d.TextWidth(kBlanco);
    while (!linea.isEmpty()) {
        const qsizetype i = linea.indexOf(u' ');
        if (i < 0) {
            d.Print(linea);
            break;
        }
        d.Print(linea.left(i));
        linea.remove(0, i);
        const qsizetype k = BlancosIniciales(linea);
        // Relies on Print leaving CurrentX at the end of the word. A run of k blanks is skipped as
        // k widened gaps, not printed.
        d.CurrentX(d.CurrentX() + double(k) * paso);
        linea.remove(0, k);
    }
}

std::int32_t cFormEdit::FadedTextColor(const SuperficieDibujo* s)
{
    if (!s)
        return RGB(192, 192, 192);
    if (s->ForeColor() == ColorSistema::TextoVentana)
        return ColorSistema::TextoGris;
    const QColor f = ColorQt(s->ForeColor()), b = ColorQt(s->BackColor());
    // Three parts background to one part text colour: black on white gives 765 / 4 = 191.25,
    // rounded to 191, in each channel.
    auto mezcla = [](int fondo, int frente) { return std::min(255, int(RedondeaPar((3.0 * fondo + frente) / 4.0))); };
    return RGB(mezcla(b.red(), f.red()), mezcla(b.green(), f.green()), mezcla(b.blue(), f.blue()));
}

int cFormEdit::AnchoLineaImpresora(double tx, double ty)
{
    // Uses the coarser of the two axes, rounded to whole twips. One point is 20 twips, so 2.4
    // twips per pixel rounds to 2 and gives 20 / 2 = 10 pixels, and 4.8 rounds to 5 and gives 4.
    double n = RedondeaPar(tx);
    if (ty > n)
        n = RedondeaPar(ty);
    // A device finer than a twip per pixel still draws a visible line.
    if (n <= 0)
        return 1;
    if (n < 20)
        return std::max(1, int(RedondeaPar(20.0 / n)));
    return 1;
}

void cFormEdit::SetPrinterLineWidth(SuperficieDibujo& d)
{
    if (d.EsImpresora())
        d.DrawWidth(AnchoLineaImpresora(d.TwipsPorPixelDispositivoX(), d.TwipsPorPixelDispositivoY()));
}

void cFormEdit::FitPictureBox()
{
    if (!superficie_)
        return;
    SuperficieDibujo& d = *superficie_;
    // The outer size less the inner one is the frame, which is kept: an outer width of 3100 over
    // an inner 3000 becomes 5860 for a page of 5760.
    d.Move(d.Left(), d.Top(), d.Width() - d.ScaleWidth() + width_, d.Height() - d.ScaleHeight() + height_);
    Paint();
}

void cFormEdit::DrawGrid()
{
    SuperficieDibujo& d = *superficie_;
    const double s = gridStep_;
    // A step of 0 would keep the loops below from ending; written this way, the test also stops a
    // step that is not a number.
    if (!(s > 0))
        return;
    const double ancho = d.ScaleWidth(), alto = d.ScaleHeight();
    const std::int32_t color = d.ForeColor();
    // Dots in columns one step apart, then in rows one step apart, both at half-step spacing.
    // Together they outline squares and leave the centres empty.
    for (double x = 0; x <= ancho; x += s)
        for (double y = 0; y <= alto; y += s / 2)
            d.PSet(x, y, color);
    for (double y = 0; y <= alto; y += s)
        for (double x = 0; x <= ancho; x += s / 2)
            d.PSet(x, y, color);
}

void cFormEdit::DrawSelection()
{
    SuperficieDibujo& d = *superficie_;
    const cFEItem& e = Item(selected_);
    const double x = std::trunc(e.X), y = std::trunc(e.Y);
    // The selection outline stands out of any page colour as the inverted
    // picture did: drawn in the colour opposite to the page's.
    const QColor fondo = ColorQt(d.BackColor());
    d.Box(x, y, x + e.w, y + e.H, RGB(255 - fondo.red(), 255 - fondo.green(), 255 - fondo.blue()));
    // The size handle is measured in pixels, not twips: a square 6 pixels wide that begins 2
    // pixels beyond the item's lower right corner.
    const double p = TwipsPorPixelX(), q = TwipsPorPixelY();
    const double ax = e.X + e.w, ay = e.Y + e.H;
    d.Box(ax + 2 * p, ay + 2 * q, ax + 8 * p, ay + 8 * q, d.ForeColor());
}
