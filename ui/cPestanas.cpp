/*
 * Draws a row of tabs with a page frame under it and turns presses on the row into a selection.
 * Paint measures each caption and stores in bordes_ where its tab ends; MouseDown searches those
 * edges, so it answers for the tabs as last painted. The setters repaint on a real change, and a
 * new selection then fires Click.
 */
#include "ui/cPestanas.h"

void cPestañas::Captions(int index, const QString& texto)
{
    if (index < 0 || index > 10 || captions_[std::size_t(index)] == texto)
        return;
    captions_[std::size_t(index)] = texto;
    Paint();
}

void cPestañas::Selected(std::int32_t n)
{
    if (n == selected_)
        return;
    // The new tab is stored and painted before Click runs, so a handler that asks Selected() gets
    // n.
    selected_ = n;
    Paint();
    if (Eventos.Click)
        Eventos.Click(n);
}

void cPestañas::Paint()
{
    if (!Output)
        return;
    SuperficieDibujo& s = *Output;
    const float px = float(TwipsPorPixelX()), py = float(TwipsPorPixelY());
    const float sw = float(s.ScaleWidth()), sh = float(s.ScaleHeight());
    const float alto = AltoPestaña;
    const std::int32_t B = BrightColor, S = ShadowColor, fondo = s.BackColor();
    const QString dos = QStringLiteral("  ");
    float x = 0;
    int n = 0;
    for (; n <= 9 && !captions_[std::size_t(n)].isEmpty(); ++n) {
        const QString& c = captions_[std::size_t(n)];
        const float w = float(s.TextWidth(dos + c + dos));
        s.FilledBox(x, 0, x + w + px, alto, fondo);
        if (n == selected_) {
            s.Line(x, 2 * py, x, alto, B);
            s.PSet(x + px, py, B);
            s.Line(x + 2 * px, 0, x + 2 * px + w, 0, B);
        } else {
            // The selected tab's right edge falls inside this tab's box, which has just been
            // filled with the background, so the neighbour draws that shade.
            if (n == selected_ + 1) {
                s.PSet(x, py, S);
                s.Line(x + px, 2 * py, x + px, alto, S);
            } else {
                if (n > 0)
                    s.Line(x, 4 * py, x, alto - py, S);
                s.Line(x, alto - py, x + 2 * px, alto - py, B);
                s.Line(x + px, 4 * py, x + px, alto, B);
            }
            s.PSet(x + 2 * px, 3 * py, B);
            s.Line(x + 3 * px, 2 * py, x + px + w, 2 * py, B);
            s.PSet(x + px + w, 3 * py, S);
            s.Line(x + 2 * px, alto - py, x + 2 * px + w, alto - py, B);
        }
        s.CurrentX(x + 2 * px + float(s.TextWidth(dos)));
        s.CurrentY((alto - float(s.TextHeight(dos))) / 2 - (n == selected_ ? 2 * py : 0));
        s.Print(c);
        // Two pixels of edge plus the text: at 15 twips per pixel, a 900 wide caption starting at
        // 0 ends at 930.
        x = x + 2 * px + w;
        bordes_[std::size_t(n)] = x;
    }
    // Edges of tabs no longer drawn are forgotten, so a press there finds nothing.
    for (int k = n; k <= 10; ++k)
        bordes_[std::size_t(k)] = 0;

    s.FilledBox(x, 0, x + px, alto, fondo);
    if (selected_ == n - 1) {
        s.PSet(x, py, S);
        s.Line(x + px, 2 * py, x + px, alto, S);
    } else {
        s.Line(x, 4 * py, x, alto, S);
        s.Line(x, alto - py, x + 2 * px, alto - py, B);
    }
    s.Line(x + 2 * px, alto - py, sw, alto - py, B);
    s.Line(0, alto, 0, sh, B);
    s.Line(0, sh - py, sw, sh - py, S);
    s.Line(sw - px, alto - py, sw - px, sh, S);
}

void cPestañas::MouseDown(double X, double Y)
{
    if (Y >= AltoPestaña)
        return;
    int n = 0;
    // An edge equal to X still belongs to its tab. Right of the last tab the zeroed edges let n
    // run on to 10, a slot that Paint never draws.
    while (bordes_[std::size_t(n)] < X && n < 10)
        ++n;
    if (!captions_[std::size_t(n)].isEmpty())
        Selected(n);
}
