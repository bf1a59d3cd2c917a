/*
 * Joins the list, the header bar and a scroll bar into one grid. The list calls back to have its
 * rows painted and to report its scroll range; the grid takes the column widths from the header's
 * panels and splits the row text at the TABs. Init ties the surfaces together and ResizeFrame
 * places them, which has to be repeated when the frame changes size. Scrolling runs both ways:
 * ScrollChange hands the bar's value to the list, and UpdateScrollBar hands the list's top row to
 * the bar. Columns count from 1, rows from 0.
 */
#include "ui/COwnerDrawnGrid.h"

#include "platform/PictureBox.h"

#include <QScrollBar>
#include <QSignalBlocker>

// The callbacks hold this object's address, so the grid must stay where it was built: a copy's
// list would still call the original.
COwnerDrawnGrid::COwnerDrawnGrid()
{
    ODL.Eventos.PaintRow = [this](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool s) {
        PaintRow(o, x0, xf, y0, i, s);
    };
    ODL.Eventos.UpdateScrollBar = [this](std::int32_t m) { UpdateScrollBar(m); };
}

// Converts pixels to twips, 17 * 15 = 255; without a bar the 0 lets the list take the full width.
double COwnerDrawnGrid::AnchoBarra() const { return scroll_ ? scroll_->width() * TwipsPorPixelX() : 0; }

void COwnerDrawnGrid::Init(SuperficieDibujo* picFrame, SuperficieDibujo* picFlexBar, SuperficieDibujo* picList,
                           QScrollBar* scScroll)
{
    frame_ = picFrame;
    header_ = picFlexBar;
    list_ = picList;
    scroll_ = scScroll;
    // Any part of the frame the list leaves uncovered then has the list's colour.
    if (frame_ && list_)
        frame_->BackColor(list_->BackColor());
    if (header_) {
        header_->BorderStyle(0);
        header_->Height(16 * TwipsPorPixelY());
    }
    if (list_)
        list_->BorderStyle(0);
    if (scroll_) {
        // A bar nobody sized would take a new widget's 100 pixels out of the list.
        if (scroll_->minimumWidth() != scroll_->maximumWidth())
            scroll_->setFixedWidth(17);
        scroll_->hide();
    }
    // List and header need their surfaces before ResizeFrame, which resizes the panels and asks
    // the list for its visible rows.
    ODL.Output = list_;
    FB.Init(header_);
    ResizeFrame();
}

void COwnerDrawnGrid::ResizeFrame()
{
    if (frame_) {
        const double fw = frame_->ScaleWidth(), fh = frame_->ScaleHeight();
        const double b = header_ ? header_->Height() : 0;
        const double s = AnchoBarra();
        if (header_) {
            // The -1 leaves the header's height alone. The move comes before FB.Resize(0), which
            // reads the header's new width.
            header_->Move(0, 0, fw, -1);
            FB.Resize(0);
        }
        // The bar's width is taken off even while the bar is hidden, so the cells do not shift
        // when it appears.
        if (list_)
            list_->Move(0, b, fw - s, fh - b);
        if (scroll_ && list_)
            MueveControl(scroll_, list_->Width(), list_->Top(), s, list_->Height());
    }
    if (scroll_) {
        // A page keeps one row of the old view in sight: 7 visible rows give a step of 6. The
        // minimum of 1 covers a list too low for two rows.
        scroll_->setPageStep(std::max(1, ODL.GetVisibleItems() - 1));
        // Rows loaded before the window had its size must not leave the bar showing.
        if (list_)
            UpdateScrollBar(ODL.GetScrollMax());
    }
}

void COwnerDrawnGrid::AddColum(const QString& Caption, std::int16_t Align, float Width, std::int16_t ColType,
                               bool Autosize)
{
    FB.AddPanel(Caption, Width, 2, Align, 0, Autosize);
    // Without a header surface the bar has no width of its own to read, so the list's width is
    // used.
    if (!header_) {
        if (list_)
            FB.Resize(float(list_->ScaleWidth()));
    } else {
        FB.Resize(0);
    }
    if (FB.Panels() >= 1 && FB.Panels() <= 100)
        tipos_[std::size_t(FB.Panels() - 1)] = ColType;
    if (list_ && list_->Visible() && !list_->AplazaDibujo())
        list_->Refresh();
}

// An empty fixed column as wide as the scroll bar: autosize columns then end where the list does,
// and the header still spans the frame. The width is read at the time of the call.
void COwnerDrawnGrid::AddLastColum() { AddColum(QString(), 0, float(AnchoBarra()), 1, false); }

// Skips Col - 1 TABs and returns the text up to the next one. A row that does not exist or has too
// few cells gives an empty string.
QString COwnerDrawnGrid::Cell(std::int32_t Col, std::int32_t Row) const
{
    if (Row < 0 || Row >= ODL.ListCount())
        return {};
    const QString t = ODL.List(Row);
    int desde = 0;
    for (int i = 1; i < Col; ++i) {
        const int tab = t.indexOf(QLatin1Char('\t'), desde);
        if (tab < 0)
            return {};
        desde = tab + 1;
    }
    const int fin = t.indexOf(QLatin1Char('\t'), desde);
    return fin < 0 ? t.mid(desde) : t.mid(desde, fin - desde);
}

void COwnerDrawnGrid::Cell(std::int32_t Col, std::int32_t Row, const QString& value)
{
    if (Row < 0 || Row >= ODL.ListCount())
        return;
    // Text after a TAB is cut off, since it would push the row's later cells one column on.
    const QString v = value.section(QLatin1Char('\t'), 0, 0);
    const QString t = ODL.List(Row);
    QString nuevo;
    int desde = 0;
    bool faltan = false;
    // Copies the cells before Col with their TABs; once the row runs out, a TAB is added for each
    // missing cell. Writing "x" to column 3 of "a" gives "a", two TABs, "x".
    for (int i = 1; i < Col; ++i) {
        const int tab = faltan ? -1 : t.indexOf(QLatin1Char('\t'), desde);
        if (tab < 0) {
            if (!faltan)
                nuevo += t.mid(desde);
            faltan = true;
            nuevo += QLatin1Char('\t');
        } else {
            nuevo += t.mid(desde, tab - desde + 1);
            desde = tab + 1;
        }
    }
    nuevo += v;
    if (!faltan) {
        const int fin = t.indexOf(QLatin1Char('\t'), desde);
        // The rest is copied from its TAB on, so the later cells keep their columns.
        if (fin >= 0)
            nuevo += t.mid(fin);
    }
    ODL.List(Row, nuevo);
}

void COwnerDrawnGrid::FixHeight()
{
    // The list fixes its height first, because the frame's new height is built from it. Height
    // less ScaleHeight is what the frame's border takes.
    ODL.FixHeight();
    if (frame_ && header_ && list_)
        frame_->Height((frame_->Height() - frame_->ScaleHeight()) + header_->Height() + list_->ScaleHeight());
}

void COwnerDrawnGrid::MouseDownList(double X, double Y)
{
    ODL.MouseDown(X, Y);
    const std::int32_t row = ODL.FilaEn(Y);
    if (row < 0 || row >= ODL.ListCount())
        return;
    // A press right of the last column is still reported, with column 0.
    const std::int32_t col = FB.Where(float(X));
    if (Eventos.CellClic)
        Eventos.CellClic(col, row);
}

void COwnerDrawnGrid::ScrollChange()
{
    if (scroll_)
        ODL.TopIndex(scroll_->value());
}

void COwnerDrawnGrid::UpdateScrollBar(std::int32_t ScrollMax)
{
    if (!scroll_)
        return;
    // The list also scrolls from the keyboard: the bar follows its top row.
    const QSignalBlocker b(scroll_);
    // The maximum is set before the value, because the bar clamps a value to its range. With
    // signals blocked, none of these calls comes back through ScrollChange.
    if (ScrollMax != 0) {
        scroll_->show();
        scroll_->setMaximum(ScrollMax);
        scroll_->setValue(ODL.TopIndex());
    } else {
        scroll_->setValue(0);
        scroll_->hide();
    }
}

void COwnerDrawnGrid::PaintRow(SuperficieDibujo& o, float X0, float XF, float Y0, std::int32_t Index, bool Selected)
{
    const float px = float(TwipsPorPixelX()), py = float(TwipsPorPixelY());
    const float h = ODL.ItemHeight();
    const std::int32_t fondo = o.BackColor();
    if (Index < 0) {
        // As far right as the cells of a row reach, so a removed highlighted
        // row leaves no strip behind.
        o.FilledBox(X0, Y0, XF, Y0 + h - py, fondo);
        return;
    }
    const std::int32_t fondoCelda = Selected ? CellSelectionBackground : fondo;
    QString rest = ODL.List(Index);
    float x = X0;
    int i = 1;
    float w = AnchoPanel(1);
    // The row's font is the same in every cell: its spaces and height are
    // measured once a row.
    const float dosEsp = float(o.TextWidth(QStringLiteral("  ")));
    const float cuatroEsp = float(o.TextWidth(QStringLiteral("    ")));
    const float yTexto = Y0 + (h - float(o.TextHeight(QStringLiteral(" ")))) / 2;
    for (;;) {
        // No text left means no more cells: the remaining columns get only the background, without
        // borders. "ab" with one TAB after it ends here at column 2, while an empty cell between
        // two TABs is painted as a cell.
        if (x >= XF || rest.isEmpty() || i > FB.Panels()) {
            while (x < XF && i <= FB.Panels()) {
                o.FilledBox(x, Y0, x + w - px, Y0 + h - py, fondoCelda);
                x += w;
                ++i;
                w = AnchoPanel(i);
            }
            return;
        }
        QString celda;
        const int tab = rest.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            celda = rest.left(tab);
            rest = rest.mid(tab + 1);
        } else {
            celda = rest;
            rest.clear();
        }
        o.FilledBox(x, Y0, x + w - px, Y0 + h - py, fondoCelda);
        if (!celda.isEmpty()) {
            const std::int16_t alin = FB.Panel(i).Align;
            if (ColType(i) == 2) {
                QImage imagen;
                if (Eventos.GetImage)
                    Eventos.GetImage(i, Index, celda, imagen);
                if (!imagen.isNull()) {
                    // The size comes in the surface's units: 8 pixels are 120 twips at 15 a pixel.
                    const QSizeF t = o.TamañoImagen(imagen);
                    const float W = float(t.width()), H = float(t.height());
                    float ix = alin == 1 ? x + w - W - dosEsp : alin == 2 ? x + (w - W) / 2 : x + dosEsp;
                    o.PaintPicture(imagen, ix, Y0 + (h - H) / 2);
                }
            } else {
                // Four spaces are held back, two for each side of the text.
                const QString t = cOwnerDrawnList::CutText(o, celda, w - cuatroEsp, true);
                float tx;
                switch (alin) {
                case 1: tx = x + w - float(o.TextWidth(t + QStringLiteral("  "))); break;
                case 2: tx = x + (w - float(o.TextWidth(t))) / 2; break;
                default: tx = x + dosEsp; break;
                }
                o.CurrentX(tx);
                o.CurrentY(yTexto);
                if (Selected) {
                    // The colour is put back so that unselected rows painted later do not inherit
                    // it.
                    const std::int32_t antes = o.ForeColor();
                    o.ForeColor(CellSelection);
                    o.Print(t);
                    o.ForeColor(antes);
                } else {
                    o.Print(t);
                }
            }
        }
        // -1 means no borders. The lines come after the fill and the text, on the cell's last
        // pixel row and column.
        if (CellBorder != -1) {
            o.Line(x, Y0 + h - py, x + w, Y0 + h - py, CellBorder);
            o.Line(x + w - px, Y0, x + w - px, Y0 + h, CellBorder);
        }
        x += w;
        ++i;
        w = AnchoPanel(i);
    }
}
