/*
 * Lays out, paints and hit-tests a row of captioned panels on a drawing surface measured in twips.
 * Paint and Where walk the panels from the left with the same sum of Width and Gap, so a position
 * maps to the panel drawn there. Resize recomputes the autosize widths and then repaints unless
 * the surface defers its drawing. Init supplies the surface; until then nothing is painted, and
 * Resize needs an explicit width.
 */
#include "ui/CFlexBar.h"

CFlexBar::CFlexBar() : px_(float(TwipsPorPixelX())), py_(float(TwipsPorPixelY())) {}

void CFlexBar::Init(SuperficieDibujo* Window)
{
    caja_ = Window;
    if (caja_) {
        caja_->BorderStyle(0);
        caja_->ScaleMode(EscalaModo::Twips);
        caja_->BackColor(ColorSistema::CaraBoton);
    }
}

void CFlexBar::AddPanel(const QString& Caption, float Width, std::int16_t Border, std::int16_t Align, float Gap,
                        bool Autosize)
{
    // A panel beyond the hundredth is dropped without notice and the count stays as it was.
    if (count_ >= MaxPanels)
        return;
    CFlexBarPanel& p = panels_[std::size_t(count_)];
    ++count_;
    p.Caption = Caption;
    p.Width = Width;
    // Resize overwrites Width, so the share of an autosize panel is kept here.
    p.OriginalWidth = Width;
    p.Border = Border;
    p.Align = Align;
    p.Gap = Gap;
    p.Autosize = Autosize;
    if (caja_ && !caja_->AplazaDibujo())
        Paint();
}

void CFlexBar::Paint()
{
    if (!caja_)
        return;
    SuperficieDibujo& s = *caja_;
    const float sw = float(s.ScaleWidth()), sh = float(s.ScaleHeight());
    const float esp = float(s.TextWidth(QStringLiteral(" ")));
    const std::int32_t fondo = s.BackColor();
    float x = 0;
    for (int i = 1; i <= count_; ++i) {
        const CFlexBarPanel& p = Panel(i);
        const float right = x + p.Width - px_;
        // The fill covers the gap too, so a panel of width 0 still clears its gap.
        if (p.Width + p.Gap > 0)
            s.FilledBox(x, 0, x + p.Width + p.Gap - px_, sh, fondo);
        if (p.Width != 0) {
            if (p.Border == 1)
                DrawSunkenBorder(s, x, 0, right, sh - py_);
            else if (p.Border == 2)
                DrawRaisedBorder(s, x, 0, right, sh - py_);
            const QString t = FitPanelText(p.Caption, p.Width - 4 * esp);
            float cx;
            switch (p.Align) {
            case 1: cx = right - float(s.TextWidth(t)) - 2 * esp; break;
            case 2: cx = x + (p.Width - float(s.TextWidth(t))) / 2; break;
            default: cx = x + 2 * esp; break;
            }
            s.CurrentX(cx);
            s.CurrentY((sh - float(s.TextHeight(QStringLiteral(" ")))) / 2 - py_);
            s.Print(t);
        }
        x += p.Width + p.Gap;
    }
    if (x < sw)
        s.FilledBox(x, 0, sw, sh, fondo);
}

QString CFlexBar::FitPanelText(const QString& text, float m)
{
    if (!caja_)
        return text;
    SuperficieDibujo& s = *caja_;
    if (float(s.TextWidth(text)) <= m)
        return text;
    const QString dots = QStringLiteral("...");
    if (float(s.TextWidth(dots)) > m)
        return {};
    // lo characters plus the dots fit and hi do not; the loop narrows the two until they are
    // neighbours. With 100 twips a character, "abcdefg" in 600 goes from 0 and 7 to 3 and 4,
    // giving "abc...".
    long long lo = 0, hi = text.size();
    do {
        const long long mid = static_cast<long long>(RedondeaPar((lo + hi) / 2.0));
        if (float(s.TextWidth(text.left(int(mid)) + dots)) > m)
            hi = mid;
        else
            lo = mid;
    } while (lo < hi - 1);
    return text.left(int(lo)) + dots;
}

void CFlexBar::Resize(float w)
{
    if (w == 0) {
        if (!caja_)
            return;
        w = float(caja_->ScaleWidth());
    }
    float fijo = 0, total = 0;
    for (int i = 1; i <= count_; ++i) {
        const CFlexBarPanel& p = Panel(i);
        fijo += p.Gap;
        if (p.Autosize)
            total += p.OriginalWidth;
        else
            fijo += p.Width;
    }
    // Fixed panels wider than the bar leave the autosize ones a width of 0, not a negative one.
    if (w < fijo)
        fijo = w;
    for (int i = 1; i <= count_; ++i) {
        CFlexBarPanel& p = Panel(i);
        if (p.Autosize && total > 0)
            p.Width = p.OriginalWidth / total * (w - fijo);
    }
    if (caja_ && !caja_->AplazaDibujo())
        Paint();
}

std::int16_t CFlexBar::Where(float X) const
{
    float x = 0;
    for (int i = 1; i <= count_; ++i) {
        const CFlexBarPanel& p = Panel(i);
        if (x <= X && X < x + p.Width)
            return std::int16_t(i);
        // The walk is already past X, which lies in a gap or left of the bar.
        if (x > X)
            return 0;
        x += p.Width + p.Gap;
    }
    return 0;
}

void CFlexBar::Borde(SuperficieDibujo& s, float x0, float y0, float x1, float y1, bool elevado)
{
    const float px = px_, py = py_;
    // The light falls from the top left: c1 and c2 are the outer and inner lines of the top and
    // left edges, c3 and c4 those of the bottom and right. A sunken border swaps light and dark.
    const std::int32_t c1 = elevado ? Bright1 : Shadow2, c2 = elevado ? Bright2 : Shadow1,
                       c3 = elevado ? Shadow1 : Bright1, c4 = elevado ? Shadow2 : Bright2;
    s.Line(x0, y0, x1 + px, y0, c1);
    s.Line(x0, y0, x0, y1 + py, c1);
    s.Line(x0 + px, y0 + py, x1, y0 + py, c2);
    s.Line(x0 + px, y0 + py, x0 + px, y1, c2);
    s.Line(x0 + px, y1, x1 + px, y1, c3);
    s.Line(x1, y0 + py, x1, y1 + py, c3);
    s.Line(x0 + 2 * px, y1 - py, x1, y1 - py, c4);
    s.Line(x1 - px, y0 + 2 * py, x1 - px, y1, c4);
}

void CFlexBar::DrawRaisedBorder(SuperficieDibujo& s, float x0, float y0, float x1, float y1)
{
    Borde(s, x0, y0, x1, y1, true);
}

void CFlexBar::DrawSunkenBorder(SuperficieDibujo& s, float x0, float y0, float x1, float y1)
{
    Borde(s, x0, y0, x1, y1, false);
}
