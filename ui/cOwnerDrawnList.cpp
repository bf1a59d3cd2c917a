/*
 * Keeps rows of text, each with a number, in two parallel tables, and tracks the selected and the
 * first visible row. Changes to the rows, the selection or the scroll position end in Paint or
 * PaintItem, which work out where rows fall and call the owner's PaintRow to draw them, while
 * UpdateScrollBar and Click tell the owner what changed. Mouse and keyboard input go through
 * ListIndex, which holds the range check on the selection. Without an Output box the tables still
 * work and nothing is painted.
 */
#include "ui/cOwnerDrawnList.h"

namespace {
// Rounds a measure to a whole number so that row counts come from integer division.
long long Entero(double v) { return static_cast<long long>(RedondeaPar(v)); }
}

// The table sizes are the room, not the number of items; count_ tells how many slots are in use.
// The row height is 16 pixels turned into twips once, at construction.
cOwnerDrawnList::cOwnerDrawnList()
    : textos_(100), datos_(100, 0), itemHeight_(float(16 * TwipsPorPixelY()))
{
}

// Counts whole rows only: 1000 twips with rows of 240 give 4, and the part row below is left out.
std::int32_t cOwnerDrawnList::GetVisibleItems() const
{
    if (!Output)
        return 0;
    const long long h = Entero(itemHeight_);
    if (h <= 0)
        return 0;
    return std::int32_t(Entero(Output->ScaleHeight()) / h);
}

std::int32_t cOwnerDrawnList::GetScrollMax() const
{
    const std::int32_t m = count_ - GetVisibleItems();
    return m < 0 ? 0 : m;
}

// Pos is −1 for the end, or from 0 to count_. The item at Pos and those after it move down one
// place.
void cOwnerDrawnList::AddItem(const QString& Item, std::int32_t Pos, std::int32_t ItemData)
{
    if (Pos == -1)
        Pos = count_;
    // Both tables grow together, so an index good for one is good for the other.
    if (std::size_t(count_) >= textos_.size()) {
        textos_.resize(textos_.size() + 50);
        datos_.resize(datos_.size() + 50, 0);
    }
    // Runs from the end backwards so that each slot is copied before it is overwritten.
    for (std::int32_t i = count_; i > Pos; --i) {
        textos_[std::size_t(i)] = textos_[std::size_t(i - 1)];
        datos_[std::size_t(i)] = datos_[std::size_t(i - 1)];
    }
    textos_[std::size_t(Pos)] = Item;
    datos_[std::size_t(Pos)] = ItemData;
    newIndex_ = Pos;
    ++count_;
    Paint();
    if (Eventos.UpdateScrollBar)
        Eventos.UpdateScrollBar(GetScrollMax());
}

void cOwnerDrawnList::AddItems(const std::vector<std::pair<QString, std::int32_t>>& Items, std::int32_t Pos)
{
    // An empty batch neither repaints nor raises an event.
    if (Items.empty())
        return;
    if (Pos == -1)
        Pos = count_;
    const std::size_t n = Items.size();
    std::size_t capacidad = textos_.size();
    // Grows in the same steps of 50 as AddItem, so the room ends the same: 95 items plus 60 need
    // 155, and 100 goes to 200.
    while (std::size_t(count_) + n > capacidad)
        capacidad += 50;
    textos_.resize(capacidad);
    datos_.resize(capacidad, 0);
    // The rows after Pos move down once, not once per new row.
    for (std::int32_t i = count_ - 1; i >= Pos; --i) {
        // Starting at the last row keeps rows not yet moved from being overwritten when the old
        // and new places overlap.
        textos_[std::size_t(i) + n] = std::move(textos_[std::size_t(i)]);
        datos_[std::size_t(i) + n] = datos_[std::size_t(i)];
    }
    for (std::size_t k = 0; k < n; ++k) {
        textos_[std::size_t(Pos) + k] = Items[k].first;
        datos_[std::size_t(Pos) + k] = Items[k].second;
    }
    // The last row of the batch, as if AddItem had added them one by one.
    newIndex_ = Pos + std::int32_t(n) - 1;
    count_ += std::int32_t(n);
    Paint();
    if (Eventos.UpdateScrollBar)
        Eventos.UpdateScrollBar(GetScrollMax());
}

// The tables keep their size. Click is raised even when nothing was selected, after the blank
// repaint and before the scroll bar is told.
void cOwnerDrawnList::Clear()
{
    count_ = 0;
    listIndex_ = -1;
    newIndex_ = -1;
    topIndex_ = 0;
    Paint();
    if (Eventos.Click)
        Eventos.Click();
    if (Eventos.UpdateScrollBar)
        Eventos.UpdateScrollBar(0);
}

void cOwnerDrawnList::RemoveItem(std::int32_t index)
{
    for (std::int32_t i = index; i < count_ - 1; ++i) {
        textos_[std::size_t(i)] = textos_[std::size_t(i + 1)];
        datos_[std::size_t(i)] = datos_[std::size_t(i + 1)];
    }
    --count_;
    Paint();
    if (Eventos.UpdateScrollBar)
        Eventos.UpdateScrollBar(GetScrollMax());
}

void cOwnerDrawnList::List(std::int32_t index, const QString& texto)
{
    if (textos_[std::size_t(index)] != texto) {
        textos_[std::size_t(index)] = texto;
        PaintItem(index);
    }
}

// Values outside −1 to count_ − 1 and the current value are ignored without a Click. The new index
// is stored before painting because PaintItem compares with it: the new row is drawn selected,
// then the old one plain. It does not scroll; MakeVisible does.
void cOwnerDrawnList::ListIndex(std::int32_t n)
{
    if (n == listIndex_ || n < -1 || n >= count_)
        return;
    const std::int32_t anterior = listIndex_;
    listIndex_ = n;
    PaintItem(n);
    if (anterior != -1)
        PaintItem(anterior);
    if (Eventos.Click)
        Eventos.Click();
}

void cOwnerDrawnList::TopIndex(std::int32_t n)
{
    const std::int32_t v = GetVisibleItems();
    if (n > count_ - v)
        n = count_ - v;
    // Must follow the upper limit, which is negative for a short list: 3 items with 8 visible rows
    // give −5, brought back to 0.
    if (n < 0)
        n = 0;
    // Also ends the round trip when a scroll bar handler calls back with the same value.
    if (n == topIndex_)
        return;
    topIndex_ = n;
    if (Eventos.UpdateScrollBar)
        Eventos.UpdateScrollBar(GetScrollMax());
    Paint();
}

void cOwnerDrawnList::ItemHeight(float h)
{
    if (h == itemHeight_)
        return;
    itemHeight_ = h;
    Paint();
    if (Eventos.UpdateScrollBar)
        Eventos.UpdateScrollBar(GetScrollMax());
}

// Scrolls as little as possible; −1 means the selected row. With 8 visible rows, index 15 below
// the view gives a top of 15 + 1 − 8 = 8.
void cOwnerDrawnList::MakeVisible(std::int32_t index)
{
    if (index == -1)
        index = listIndex_;
    if (!Output || index == -1)
        return;
    const std::int32_t v = GetVisibleItems();
    std::int32_t top = topIndex_;
    if (index < topIndex_)
        top = index;
    else if (index > topIndex_ + v - 1)
        top = index + 1 - v;
    TopIndex(top);
}

void cOwnerDrawnList::Paint()
{
    // A box that cannot be seen yet is painted whole by its owner when shown.
    if (!PuedePintar() || Output->AplazaDibujo())
        return;
    const float sh = float(Output->ScaleHeight());
    // The right edge passed to PaintRow is the last pixel column inside the box: 3000 − 15 = 2985.
    const float xf = float(Output->ScaleWidth() - TwipsPorPixelX());
    float y = 0;
    std::int32_t i = topIndex_;
    while (i < count_ && y < sh) {
        if (Eventos.PaintRow)
            Eventos.PaintRow(*Output, 0, xf, y, i, i == listIndex_);
        y += itemHeight_;
        ++i;
    }
    // The rest of the box is painted as blank rows with index −1, down to one that may be cut by
    // the bottom edge.
    while (y < sh) {
        if (Eventos.PaintRow)
            Eventos.PaintRow(*Output, 0, xf, y, -1, false);
        y += itemHeight_;
    }
}

void cOwnerDrawnList::PaintItem(std::int32_t index)
{
    if (!PuedePintar() || Output->AplazaDibujo())
        return;
    const float sh = float(Output->ScaleHeight());
    const long long h = Entero(itemHeight_);
    long long filas = h > 0 ? Entero(sh) / h : 0;
    // Counts the part row at the bottom, which Paint draws too: 1000 / 240 gives 4, but 4 × 240 is
    // not 1000, so 5 rows can be repainted.
    if (float(filas) * itemHeight_ != sh)
        ++filas;
    if (index < topIndex_ || index < 0 || index >= count_ || index - topIndex_ >= filas)
        return;
    if (Eventos.PaintRow)
        Eventos.PaintRow(*Output, 0, float(Output->ScaleWidth() - TwipsPorPixelX()),
                         float(index - topIndex_) * itemHeight_, index, index == listIndex_);
}

// X plays no part. Y is held within the box, and a press past the last item leaves the selection
// as it was, because ListIndex refuses the index.
void cOwnerDrawnList::MouseDown(double X, double Y)
{
    if (!Output)
        return;
    const double sh = Output->ScaleHeight();
    if (Y < 0)
        Y = 0;
    if (Y > sh)
        Y = sh;
    if (Entero(itemHeight_) <= 0)
        return;
    ListIndex(FilaEn(Y));
}

// With rows of 240, Y = 239 is the top row and 240 the next. Division cuts toward zero, so −100
// still gives the top row and −300 the one above it.
std::int32_t cOwnerDrawnList::FilaEn(double Y) const
{
    const long long h = Entero(itemHeight_);
    if (h <= 0)
        return -1;
    return std::int32_t(topIndex_ + Entero(Y) / h);
}

void cOwnerDrawnList::FixHeight()
{
    if (!Output)
        return;
    const double sh = Output->ScaleHeight();
    const double k = std::floor(sh / itemHeight_ + 0.5);
    // The difference between outer and inner height is the border, added back so that the inside
    // is a whole number of rows. An inside of 1000 becomes 960, and 1100 becomes 1200.
    Output->Height(k * itemHeight_ + (Output->Height() - sh));
}

QString cOwnerDrawnList::CutText(SuperficieDibujo& Output, const QString& Text, double MaxWidth, bool AddDots)
{
    if (Output.TextWidth(Text) <= MaxWidth)
        return Text;
    const float d = AddDots ? float(Output.TextWidth(QStringLiteral("..."))) : 0.0f;
    long long lo = 0, hi = Text.size();
    // Halves the range while keeping lo as a length that fits, or 0, and hi as one that is too
    // wide. With a gap of at least 2, mid falls strictly between them, so the loop ends.
    while (lo < hi - 1) {
        const long long mid = static_cast<long long>(RedondeaPar((lo + hi) / 2.0));
        if (float(Output.TextWidth(Text.left(int(mid)))) + d > float(MaxWidth))
            hi = mid;
        else
            lo = mid;
    }
    if (AddDots)
        return Text.left(int(lo)) + QStringLiteral("...");
    // Looks back for a space, beginning with the character just after the prefix so that a word
    // ending exactly there is kept whole. For "abc def ghi" with lo = 6 the space is the fourth
    // character, which leaves "abc".
    for (long long p = lo + 1; p >= 2; --p)
        if (p <= Text.size() && Text.at(int(p - 1)) == QLatin1Char(' '))
            return Text.left(int(p - 1));
    return Text.left(int(lo));
}

bool cOwnerDrawnList::Navega(int tecla)
{
    if (count_ == 0)
        return false;
    const std::int32_t v = std::max<std::int32_t>(1, GetVisibleItems());
    const std::int32_t i = listIndex_;
    // With nothing selected, paging starts from the first item.
    const std::int32_t base = i < 0 ? 0 : i;
    std::int32_t n;
    switch (tecla) {
    case 38: n = i <= 0 ? 0 : i - 1; break;
    case 40: n = i < 0 ? 0 : i + 1; break;
    // A page is one row less than the visible rows, so one row stays as a link, but at least one:
    // with 8 rows, 0 goes to 7.
    case 33: n = base - (v - 1 > 0 ? v - 1 : 1); break;
    case 34: n = base + (v - 1 > 0 ? v - 1 : 1); break;
    case 36: n = 0; break;
    case 35: n = count_ - 1; break;
    default: return false;
    }
    n = std::clamp(n, 0, count_ - 1);
    ListIndex(n);
    MakeVisible(n);
    // True even when the selection was already at the end, since the key was still one of the
    // list's own.
    return true;
}

bool cOwnerDrawnList::SaltaAInicial(QChar c)
{
    if (count_ == 0 || !c.isLetterOrNumber())
        return false;
    const QString inicial(c);
    for (std::int32_t k = 1; k <= count_; ++k) {
        // With nothing selected, −1 + 1 starts at row 0. The last turn comes back to the selected
        // row, so a sole match still returns true.
        const std::int32_t i = (listIndex_ + k) % count_;
        // Spaces before the text are skipped, so " tmp" answers to t.
        if (textos_[std::size_t(i)].trimmed().startsWith(inicial, Qt::CaseInsensitive)) {
            ListIndex(i);
            MakeVisible(i);
            return true;
        }
    }
    return false;
}
