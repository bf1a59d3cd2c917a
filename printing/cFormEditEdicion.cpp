// The editing engine: selecting, moving, resizing and creating items with the
// mouse, the grid, drawing order and putting items back on the page.
#include "printing/cFormEdit.h"

#include "platform/SuperficieDibujo.h"

#include <algorithm>
#include <cmath>

namespace {
// Smallest side, in twips, that creating or resizing gives an item, lines partly excepted.
// PutInside also uses it as the strip that must stay on the page.
constexpr float kMinimo = 240;

// Accepts the two corners in either order, so a drag up or to the left still gives a rectangle
// with positive sides.
QRectF Caja(double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
}
} // namespace

// Every change of the drag outline goes through here, so the callback fires once per real change
// and not when the same rectangle is set again.
void cFormEdit::PonContorno(std::optional<QRectF> contorno)
{
    if (contorno == contorno_)
        return;
    contorno_ = contorno;
    if (ContornoCambiado)
        ContornoCambiado();
}

// Null is accepted, since the mouse code tests superficie_ before each use. An outline left from
// an unfinished drag is dropped before the new fit.
void cFormEdit::PictureBox(SuperficieDibujo* superficie)
{
    superficie_ = superficie;
    PonContorno(std::nullopt);
    FitPictureBox();
}

// The callback runs last, so its handler already reads the new mode and pointer. Setting the
// current mode again notifies nobody.
void cFormEdit::SetMode(std::int16_t NewMode)
{
    if (NewMode == mode_)
        return;
    mode_ = NewMode;
    UpdateMousePointer(lastX_, lastY_);
    if (ModeChange)
        ModeChange();
}

void cFormEdit::NewObject(std::int32_t ObjectType)
{
    // The type is stored before the mode changes because ModeChange may run inside SetMode. If
    // creation mode is already on, SetMode returns at once but the new type still counts.
    modeTag_ = ObjectType;
    SetMode(1);
}

// 0 hides the grid and keeps its step, 1 to 3 pick presets, and other numbers are the step itself.
void cFormEdit::SetGrid(std::int32_t n)
{
    bool on = true;
    float paso = gridStep_;
    switch (n) {
    case 0: on = false; break;
    case 1: paso = 567; break;
    case 2: paso = 1440; break;
    case 3: paso = 240; break;
    default: paso = float(n); break;
    }
    if (on == gridOn_ && paso == gridStep_)
        return;
    gridOn_ = on;
    gridStep_ = paso;
    Paint();
}

// Inverse of SetGrid that prefers the preset number: a grid set with 240 reads back as 3, one set
// with 60 as 60. GetGridEx gives the step instead.
std::int32_t cFormEdit::GetGrid() const
{
    if (!gridOn_)
        return 0;
    if (gridStep_ == 567)
        return 1;
    if (gridStep_ == 1440)
        return 2;
    if (gridStep_ == 240)
        return 3;
    return std::int32_t(std::nearbyint(gridStep_));
}

std::int32_t cFormEdit::GetGridEx() const
{
    return gridOn_ ? std::int32_t(std::nearbyint(gridStep_)) : 0;
}

void cFormEdit::AlignToGrid()
{
    // Written as a negated comparison so that a zero, negative or NaN step leaves before the
    // divisions below.
    if (!gridOn_ || !(gridStep_ > 0))
        return;
    const float s = gridStep_;
    for (auto& e : items_) {
        // Rounds to the nearest grid line, with halves going up: at step 240, 119 gives 0 and 120
        // gives 240. Sizes are kept.
        e->X = s * std::floor(e->X / s + 0.5f);
        e->Y = s * std::floor(e->Y / s + 0.5f);
    }
    Changed = true;
    Paint();
}

// Picks the gesture that MouseMove and MouseUp then follow through dragKind_: 4 resizes, -1 moves
// and 0 does nothing.
void cFormEdit::MouseDown(float x, float y)
{
    mouseIsDown_ = true;
    downX_ = x;
    downY_ = y;
    if (mode_ == 0) {
        // The handle lies outside the item, so it is tested before Where, which would otherwise
        // clear the selection or pass it to another item there.
        if (HitSizeHandle(x, y) == 4) {
            if (superficie_) {
                const cFEItem& e = Item(selected_);
                PonContorno(Caja(e.X, e.Y, e.X + e.w, e.Y + e.H));
            }
            dragKind_ = 4;
        } else {
            Selected(Where(x, y));
            if (selected_ > 0) {
                if (superficie_) {
                    const cFEItem& e = Item(selected_);
                    PonContorno(Caja(e.X, e.Y, e.X + e.w, e.Y + e.H));
                    superficie_->MousePointer(PunteroPlantilla::Mover);
                }
                dragKind_ = -1;
            } else {
                dragKind_ = 0;
            }
        }
    } else if (mode_ == 1) {
        // A click without movement must leave a drag of zero size, which MouseUp then widens to
        // the minimum.
        lastX_ = x;
        lastY_ = y;
        if (superficie_)
            PonContorno(Caja(downX_, downY_, lastX_, lastY_));
    }
}

// During a drag only the outline follows the mouse. The item keeps its place and size until
// MouseUp, so each step is measured from the original values.
void cFormEdit::MouseMove(int, float x, float y)
{
    if (mouseIsDown_ && mode_ == 0 && dragKind_ == -1 && selected_ > 0) {
        const cFEItem& e = Item(selected_);
        const double dx = x - downX_, dy = y - downY_;
        if (superficie_)
            PonContorno(Caja(e.X + dx, e.Y + dy, e.X + dx + e.w, e.Y + dy + e.H));
    } else if (mouseIsDown_ && mode_ == 0 && dragKind_ == 4 && selected_ > 0) {
        const cFEItem& e = Item(selected_);
        const float minimo = e.ItemType == TipoElemento::Linea ? 0 : kMinimo;
        // Limits the pointer rather than the size: with width 1000 and a press at 2200, x cannot
        // go below 1440, which leaves 240. MouseUp relies on this, as it works from the limited
        // point saved in lastX_ and lastY_.
        if (x - downX_ + e.w < minimo)
            x = downX_ + minimo - e.w;
        if (y - downY_ + e.H < minimo)
            y = downY_ + minimo - e.H;
        if (superficie_)
            PonContorno(Caja(e.X, e.Y, e.X + e.w + x - downX_, e.Y + e.H + y - downY_));
    } else if (mouseIsDown_ && mode_ == 1) {
        if (superficie_)
            PonContorno(Caja(downX_, downY_, x, y));
    } else if (!mouseIsDown_) {
        UpdateMousePointer(x, y);
    }
    lastX_ = x;
    lastY_ = y;
}

// Applies the gesture from the last point MouseMove saved and ignores its own coordinates, which
// have not passed through the size limit.
void cFormEdit::MouseUp(float, float)
{
    if (!mouseIsDown_)
        return;
    if (mode_ == 0 && dragKind_ == -1 && selected_ > 0) {
        PonContorno(std::nullopt);
        cFEItem& e = Item(selected_);
        const float dx = lastX_ - downX_, dy = lastY_ - downY_;
        // Compares the sums, not dx and dy, so a shift too small to alter the stored float does
        // not mark the template as changed.
        if (e.X + dx != e.X || e.Y + dy != e.Y) {
            e.X += dx;
            e.Y += dy;
            Changed = true;
            Paint();
        }
        UpdateMousePointer(lastX_, lastY_);
    } else if (mode_ == 0 && dragKind_ == 4 && selected_ > 0) {
        PonContorno(std::nullopt);
        cFEItem& e = Item(selected_);
        const float dx = lastX_ - downX_, dy = lastY_ - downY_;
        if (e.w + dx != e.w || e.H + dy != e.H) {
            e.w += dx;
            e.H += dy;
            Changed = true;
            Paint();
        }
    } else if (mode_ == 1) {
        // A line may be thin in one direction, so it grows only when both sides are short: 100 by
        // 1000 stays, 100 by 50 becomes 240 by 240.
        if (modeTag_ == TipoElemento::Linea) {
            if (std::fabs(lastX_ - downX_) < kMinimo && std::fabs(lastY_ - downY_) < kMinimo) {
                lastX_ = downX_ + kMinimo;
                lastY_ = downY_ + kMinimo;
            }
        } else {
            if (std::fabs(lastX_ - downX_) < kMinimo)
                lastX_ = downX_ + kMinimo;
            if (std::fabs(lastY_ - downY_) < kMinimo)
                lastY_ = downY_ + kMinimo;
        }
        PonContorno(std::nullopt);
        // Swapping after the minimum is applied makes the down point the top left corner and both
        // sizes positive: a drag from 3000 to 1000 gives X 1000 and width 2000.
        if (lastX_ < downX_)
            std::swap(lastX_, downX_);
        if (lastY_ < downY_)
            std::swap(lastY_, downY_);
        // The teacher sees this text on the page until editing it.
        const QString valor = modeTag_ == TipoElemento::Etiqueta ? QStringLiteral("Etiqueta") : QStringLiteral("Elemento");
        CreateItem(std::int16_t(modeTag_), valor, downX_, downY_, lastX_ - downX_, lastY_ - downY_);
        SetMode(0);
    }
    mouseIsDown_ = false;
}

// Returns a position counted from 1, or 0 for empty page. The selected item wins even when
// covered, so it can still be dragged; otherwise the search runs backwards because later items lie
// on top.
std::int32_t cFormEdit::Where(float x, float y) const
{
    auto dentro = [x, y](const cFEItem& e) { return e.X <= x && x <= e.X + e.w && e.Y <= y && y <= e.Y + e.H; };
    if (selected_ >= 1 && selected_ <= ItemCount() && dentro(Item(selected_)))
        return selected_;
    for (std::int32_t i = ItemCount(); i >= 1; --i)
        if (dentro(Item(i)))
            return i;
    return 0;
}

// The handle is a square from 1 to 7 pixels beyond the bottom right corner, edges included. With
// 15 twips to the pixel, an item ending at 1000 is caught from 1015 to 1105.
int cFormEdit::HitSizeHandle(float x, float y) const
{
    if (selected_ < 1 || selected_ > ItemCount())
        return 0;
    const cFEItem& e = Item(selected_);
    const double p = TwipsPorPixelX(), q = TwipsPorPixelY();
    const double ax = double(e.X) + e.w, ay = double(e.Y) + e.H;
    return (ax + p <= x && x <= ax + 7 * p && ay + q <= y && y <= ay + 7 * q) ? 4 : 0;
}

void cFormEdit::UpdateMousePointer(float x, float y)
{
    if (!superficie_)
        return;
    if (mode_ == 1)
        superficie_->MousePointer(PunteroPlantilla::Cruz);
    else if (mode_ == 0)
        superficie_->MousePointer(HitSizeHandle(x, y) == 4 ? PunteroPlantilla::Redimensionar : PunteroPlantilla::Flecha);
}

void cFormEdit::Selected(std::int32_t posicion)
{
    if (posicion == selected_)
        return;
    selected_ = posicion;
    Paint();
}

// Position 1 brings item k to the top, 2 sends it to the bottom, 3 and 4 move it one place up or
// down. Positions are also identities here, so selected_ is adjusted to stay on the same item. A
// call that moves nothing returns before Changed is set.
void cFormEdit::ZOrder(std::int32_t k, std::int16_t Position)
{
    const std::int32_t n = ItemCount();
    if (k < 1 || k > n)
        return;
    auto base = items_.begin();
    switch (Position) {
    case 1:
        if (k >= n)
            return;
        // Item k goes to the end and those after it drop one place: abcd with k 2 becomes acdb,
        // and a selection on c goes from 3 to 2.
        std::rotate(base + (k - 1), base + k, items_.end());
        if (selected_ == k)
            selected_ = n;
        else if (selected_ > k)
            --selected_;
        break;
    case 2:
        if (k < 2)
            return;
        std::rotate(base, base + (k - 1), base + k);
        // The lower bound keeps 0, no selection, from turning into item 1.
        if (selected_ == k)
            selected_ = 1;
        else if (selected_ >= 1 && selected_ < k)
            ++selected_;
        break;
    case 3:
        if (k >= n)
            return;
        std::swap(items_[std::size_t(k - 1)], items_[std::size_t(k)]);
        if (selected_ == k)
            selected_ = k + 1;
        else if (selected_ == k + 1)
            selected_ = k;
        break;
    case 4:
        if (k < 2)
            return;
        std::swap(items_[std::size_t(k - 1)], items_[std::size_t(k - 2)]);
        if (selected_ == k)
            selected_ = k - 1;
        else if (selected_ == k - 1)
            selected_ = k;
        break;
    default: return;
    }
    Paint();
    Changed = true;
}

// Fetches back items with 240 twips or less left on the page in some direction; others may stick
// out over an edge.
void cFormEdit::PutInside()
{
    bool movido = false;
    for (auto& p : items_) {
        cFEItem& e = *p;
        const float x0 = e.X, y0 = e.Y;
        // On a page 5760 wide, an item at 6000 with width 1440 passes the limit of 5520 and lands
        // at 4320, flush with the right edge.
        if (e.X >= width_ - kMinimo)
            e.X = width_ - e.w;
        if (e.Y >= height_ - kMinimo)
            e.Y = height_ - e.H;
        if (e.X + e.w <= kMinimo)
            e.X = 0;
        if (e.Y + e.H <= kMinimo)
            e.Y = 0;
        // Judged against the starting position, so an item put back where it already was does not
        // count as a change.
        movido = movido || e.X != x0 || e.Y != y0;
    }
    if (movido) {
        Changed = true;
        Paint();
    }
}
