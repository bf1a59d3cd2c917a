/*
 * Shows a scrolling grid of captioned thumbnails, drawn in a tall box that slides up and down
 * inside a frame; positions are in twips. Init ties the frame, box and bar together, and AddImage
 * then gives each picture a fixed place worked out from the one before. A file is read only when
 * its cell is first drawn in view, and the result is kept in the item. Scrolling changes the box's
 * top and paints again, while mouse and keys end in ListIndex, which redraws the two cells
 * concerned, scrolls and raises Click.
 */
#include "ui/cImageSelect.h"

#include "ui/cOwnerDrawnList.h"

#include "platform/PictureBox.h"

#include <QImageReader>
#include <QScrollBar>

namespace {
double Hpx() { return TwipsPorPixelX(); }
double Vpx() { return TwipsPorPixelY(); }
// One scroll step.
constexpr double kPaso = 15;
}

// Cells start at 96 pixels a side, 1440 twips at 15 to the pixel. The vector holds spare slots;
// count_ alone tells how many are in use.
cImageSelect::cImageSelect() : ImageSize(float(96 * TwipsPorPixelX())), items_(101) {}

double cImageSelect::AnchoBarra() const { return scroll_ ? scroll_->width() * Hpx() : 0; }
double cImageSelect::TopeCaja() const { return box_ ? box_->Top() : 0; }
double cImageSelect::AltoMarco() const { return frame_ ? frame_->ScaleHeight() : 0; }

// Distance between the left edges of two neighbours: the picture and a gap of 20 pixels, so 1440 +
// 300 = 1740.
float cImageSelect::Paso() const { return ImageSize + float(20 * Hpx()); }

float cImageSelect::AltoCelda() const
{
    const float l = frame_ ? float(frame_->TextHeight(QStringLiteral(" "))) : 0;
    return ImageSize + float(15 * Vpx()) + CaptionLines * l;
}

// How many whole steps fit: a box 6000 wide with a step of 1740 gives 3. It is 0 without a box or
// when the box is narrower than one step, and callers must allow for that.
std::int32_t cImageSelect::Columnas() const
{
    if (!box_)
        return 0;
    return std::int32_t(std::floor(box_->ScaleWidth() / Paso()));
}

std::int32_t cImageSelect::FilasVisibles() const
{
    const float h = AltoCelda();
    return h > 0 ? std::int32_t(std::floor(AltoMarco() / h)) : 0;
}

// The index is not checked; it must be that of an added picture.
QPointF cImageSelect::Posicion(std::int32_t index) const
{
    const Item& it = items_[std::size_t(index)];
    return {it.x, it.y};
}

void cImageSelect::Init(SuperficieDibujo* frame, SuperficieDibujo* box, QScrollBar* scroll)
{
    frame_ = frame;
    box_ = box;
    scroll_ = scroll;
    if (box_) {
        box_->Move(0, 0);
        box_->BorderStyle(0);
        if (frame_)
            box_->BackColor(frame_->BackColor());
        box_->FontTransparent(true);
        // The highlight ring is drawn at this width. DibujaItem counts on finding it and puts it
        // back after thinner lines.
        box_->DrawWidth(3);
        // The box is as tall as all the rows; cells are drawn as they come
        // into view, so it need keep no more than the frame shows.
        box_->AutoRedraw(false);
    }
    if (scroll_) {
        scroll_->setMinimum(0);
        scroll_->setSingleStep(8);
    }
    Resize();
}

void cImageSelect::Resize()
{
    if (!frame_)
        return;
    if (scroll_) {
        MueveControl(scroll_, frame_->ScaleWidth() - AnchoBarra(), 0, AnchoBarra(), frame_->ScaleHeight());
        ActualizaBarra();
    }
    if (!box_)
        return;
    // The bar's width is taken off even while it is hidden, so the number of columns does not
    // change when the bar appears.
    const double w = frame_->ScaleWidth() - AnchoBarra();
    if (box_->Width() != w) {
        box_->Width(w);
        ActualizaBarra();
    }
}

void cImageSelect::ActualizaBarra()
{
    if (!frame_ || !scroll_ || !box_)
        return;
    const double fh = frame_->ScaleHeight();
    if (box_->Height() > fh) {
        scroll_->show();
        // The range is the hidden height in scroll steps: a box of 6000 in a frame of 4500 gives
        // 1500 / 15 = 100, and at that value the last row touches the frame's bottom.
        scroll_->setMaximum(int(RedondeaPar((box_->Height() - fh) / kPaso)));
        scroll_->setPageStep(std::max(1, int(RedondeaPar((fh - 9 * Vpx()) / kPaso))));
    } else {
        scroll_->hide();
    }
}

void cImageSelect::ScrollChange()
{
    if (!box_ || !scroll_)
        return;
    // Scrolling down moves the box up: value 20 puts its top at -300.
    box_->Top(-scroll_->value() * kPaso);
    // Cells that come into view are drawn now, as the box's paint would.
    Paint();
}

// Items stay in their slots, and AddImage overwrites them as it reuses them. The count goes to
// zero before the bar is moved, so a paint set off by that finds nothing to draw.
void cImageSelect::Clear()
{
    count_ = 0;
    listIndex_ = -1;
    if (box_) {
        box_->Cls();
        // Back to the top margin alone, because AddImage only ever makes the box taller.
        box_->Height(10 * Vpx());
        ActualizaBarra();
    }
    if (scroll_)
        scroll_->setValue(0);
}

void cImageSelect::AddImage(const QString& caption, const QString& file, std::int32_t itemData)
{
    // Grows before the last slot is taken: with 101 slots, the picture after the first 100 makes
    // them 201.
    if (std::size_t(count_) >= items_.size() - 1)
        items_.resize(items_.size() + 100);
    // Taken after the resize, which may move the items and would leave an earlier reference
    // dangling.
    Item& it = items_[std::size_t(count_)];
    // Wipes what a picture from before Clear may have left here, above all its read state, which
    // would keep the new file from being read.
    it = Item{};
    it.caption = caption;
    it.dato = itemData;
    it.file = file;
    const std::int32_t c = Columnas();
    if (count_ == 0) {
        it.x = float(10 * Hpx());
        it.y = float(10 * Vpx());
    } else {
        const Item& ant = items_[std::size_t(count_ - 1)];
        // A row starts at each multiple of the column count: with 3 columns the x values are 150,
        // 1890, 3630 and then 150 again, one cell lower. Testing for 0 first avoids a division by
        // zero and puts one picture on each row.
        if (c == 0 || count_ % c == 0) {
            it.x = float(10 * Hpx());
            it.y = ant.y + AltoCelda();
        } else {
            it.x = ant.x + Paso();
            it.y = ant.y;
        }
    }
    ++count_;
    if (box_ && it.y + AltoCelda() - Vpx() > box_->Height()) {
        box_->Height(it.y + AltoCelda() - Vpx());
        ActualizaBarra();
    }
    // Reads the file at once if the cell is in view; otherwise it waits until scrolling brings it
    // there.
    DibujaItem(count_ - 1);
}

// Returns a null image when the size is unknown or too large, or when decoding fails. The size
// before shrinking goes to original, if given, once it has passed the check.
QImage cImageSelect::LeeMiniatura(const QString& file, int lado, QSize* original)
{
    // Pictures come from outside: cap what one decode may allocate.
    if (QImageReader::allocationLimit() == 0 || QImageReader::allocationLimit() > 256)
        QImageReader::setAllocationLimit(256);
    QImageReader r(file);
    r.setAutoTransform(true);
    // Asked for before decoding, so that an oversized picture is turned down without loading its
    // pixels.
    const QSize tam = r.size();
    if (!tam.isValid() || tam.width() > LadoMaximo || tam.height() > LadoMaximo)
        return {};
    if (original)
        *original = tam;
    // Only shrinks, keeping the proportions: 4000 x 3000 with a side of 192 becomes 192 x 144. A
    // strip of 1000 x 2 would get a height of 0, so each side is raised to at least 1.
    if (lado > 0 && (tam.width() > lado || tam.height() > lado))
        r.setScaledSize(tam.scaled(lado, lado, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage img;
    if (!r.read(&img))
        return {};
    return img;
}

void cImageSelect::DibujaItem(std::int32_t i)
{
    if (!box_ || !box_->Visible() || i < 0 || i >= count_)
        return;
    Item& it = items_[std::size_t(i)];
    const double hpx = Hpx(), vpx = Vpx();
    const float H = AltoCelda();
    const double top = TopeCaja();
    // Skips cells outside the frame before any file is read. With the top at -300 and a frame of
    // 4500, the band in view is 300 to 4800; the 2 pixels are for the ring above the picture.
    if (it.y - 2 * vpx > AltoMarco() - top || -top > it.y + H)
        return;
    SuperficieDibujo& b = *box_;
    const bool sel = i == listIndex_;
    const std::int32_t fondo = sel ? ColorSistema::Resalte : b.BackColor();
    const std::int32_t texto = sel ? ColorSistema::TextoResalte : b.ForeColor();
    const std::int32_t antes = b.ForeColor();

    if (it.estado == Estado::SinLeer && !it.file.isEmpty()) {
        // The same file may be listed more than once. If another item has already tried it, its
        // outcome is taken over, failure included, and the file is not read again.
        const std::int32_t otro = FindFile(it.file, i);
        const Item* o = otro >= 0 ? &items_[std::size_t(otro)] : nullptr;
        if (o && o->estado != Estado::SinLeer) {
            it.picture = o->picture;
            it.width = o->width;
            it.height = o->height;
            it.estado = o->estado;
        } else {
            ++lecturas_;
            // The size before shrinking is kept with the item and gives the proportions when
            // drawing.
            QSize original;
            // Kept at twice the cell, enough for a sharp thumbnail.
            it.picture = LeeMiniatura(it.file, int(2 * ImageSize / hpx), &original);
            if (it.picture.isNull()) {
                it.estado = Estado::Fallida;
            } else {
                it.estado = Estado::Leida;
                it.width = float(original.width());
                it.height = float(original.height());
            }
        }
    }
    const float X = it.x, Y = it.y, IS = ImageSize;
    if (it.estado == Estado::Leida && it.width > 0 && it.height > 0) {
        // Fits to the width first, then to the height if that overflows. In a cell of 1440, a
        // picture of 400 x 200 becomes 1440 x 720, and one of 200 x 400, too tall at 2880, becomes
        // 720 x 1440.
        float w = IS, h = IS * it.height / it.width;
        if (h > IS) {
            h = IS;
            w = IS * it.width / it.height;
        }
        // To the nearest whole pixel: 725 twips are 48.3 pixels and become 48, or 720.
        w = float(std::floor(w / hpx + 0.5) * hpx);
        h = float(std::floor(h / vpx + 0.5) * vpx);
        b.PaintPicture(it.picture, X + (IS - w) / 2, Y + (IS - h) / 2, w, h);
    } else if (it.estado == Estado::Fallida) {
        // An unreadable picture: a crossed square, so the empty cell is not
        // taken for one still loading.
        const int grosor = b.DrawWidth();
        b.DrawWidth(1);
        b.Line(X, Y, X + IS, Y + IS, ColorSistema::SombraBoton);
        b.Line(X + IS - hpx, Y, X - hpx, Y + IS, ColorSistema::SombraBoton);
        b.DrawWidth(grosor);
    }
    // Drawn for unselected cells too, in the background colour: that is what erases the ring of a
    // cell that has just lost the highlight.
    b.Box(X - 2 * hpx, Y - 2 * vpx, X + IS + hpx, Y + IS + vpx, fondo);
    if (!sel) {
        b.DrawWidth(1);
        b.Box(X - hpx, Y - vpx, X + IS, Y + IS, squareColor_);
        b.DrawWidth(3);
    }
    if (!it.caption.isEmpty()) {
        const QString t = CutText(b, it.caption, IS, true);
        const double wc = b.TextWidth(t);
        const double cx = X + IS / 2, ty = Y + IS + 5 * vpx, lb = b.TextHeight(QStringLiteral(" "));
        // Filled before printing, as the font is transparent and the old caption would show
        // through, and to put the highlight behind the text.
        b.FilledBox(cx - wc / 2, ty, cx + wc / 2 - hpx, ty + lb - vpx, fondo);
        b.ForeColor(texto);
        b.CurrentX(cx - wc / 2);
        b.CurrentY(ty);
        b.Print(t);
    }
    // Each cell takes its normal text colour from the box, so leaving the highlight's colour here
    // would spread it to the cells drawn next.
    b.ForeColor(antes);
}

void cImageSelect::Paint()
{
    if (!box_ || !box_->Visible())
        return;
    for (std::int32_t i = 0; i < count_; ++i)
        DibujaItem(i);
}

// Choosing the current picture again or an index out of range does nothing and raises no Click; -1
// clears the choice.
void cImageSelect::ListIndex(std::int32_t n)
{
    if (n == listIndex_ || n < -1 || n >= count_)
        return;
    const std::int32_t antes = listIndex_;
    // Set before the redraws, since DibujaItem compares with it to decide which cell is
    // highlighted.
    listIndex_ = n;
    if (antes != -1)
        DibujaItem(antes);
    if (n != -1)
        DibujaItem(n);
    MakeVisible(n);
    if (Eventos.Click)
        Eventos.Click();
}

// Moves no further than needed: a cell above the view goes to its top and one below goes to its
// bottom. With a bar only the bar's value is set here; the box itself follows in ScrollChange.
void cImageSelect::MakeVisible(std::int32_t index)
{
    if (index < 0 || index >= count_ || !box_)
        return;
    const Item& it = items_[std::size_t(index)];
    const double top = TopeCaja(), vpx = Vpx(), fh = AltoMarco();
    const float H = AltoCelda();
    // Leaves a margin of 10 pixels above the cell, so the first row, at y 150, gives value 0.
    if (-top > it.y) {
        if (!scroll_)
            box_->Top(-(it.y - 10 * vpx));
        else
            scroll_->setValue(int(RedondeaPar((it.y - 10 * vpx) / kPaso)));
    } else if (fh - top >= it.y + H - vpx) {
        return;
    } else {
        // Lines up the cell's bottom with the frame's: a cell ending at 6015 in a frame of 4500
        // gives (6015 - 15 - 4500) / 15 = 100.
        if (!scroll_)
            box_->Top(fh - (it.y + H) + vpx);
        else
            scroll_->setValue(std::min(scroll_->maximum(), int(RedondeaPar((it.y + H - vpx - fh) / kPaso))));
    }
}

// The reverse of the layout in AddImage, in box coordinates; margins, gaps and places past the
// last picture give -1.
std::int32_t cImageSelect::ItemEn(double X, double Y) const
{
    const double hpx = Hpx(), vpx = Vpx();
    const double S = Paso(), H = AltoCelda();
    const std::int32_t C = Columnas();
    if (X < 10 * hpx || Y < 10 * vpx)
        return -1;
    const long long col = static_cast<long long>(std::floor((X - 10 * hpx) / S));
    // With a step of 1740, X = 2000 falls in column 1, 110 into its picture; X = 1700 is 1550 into
    // column 0, past the 1440 of the picture and so in the gap.
    if (X - (10 * hpx + col * S) > ImageSize || col >= C)
        return -1;
    const long long fila = static_cast<long long>(std::floor((Y - 10 * vpx) / H));
    if (Y - (10 * vpx + fila * H) > H - 10 * vpx)
        return -1;
    // Worked out in 64 bits, so that a point far outside cannot overflow before it is compared
    // with the count.
    const long long i = col + C * fila;
    return i < count_ ? std::int32_t(i) : -1;
}

void cImageSelect::MouseDown(int button, int, double X, double Y)
{
    // A click on a gap gives -1 and so clears the choice.
    if (button == 1)
        ListIndex(ItemEn(X, Y));
}

void cImageSelect::MouseMove(int, int, double X, double Y)
{
    if (!box_)
        return;
    const std::int32_t i = ItemEn(X, Y);
    box_->ToolTipText(i >= 0 ? items_[std::size_t(i)].tip : QString());
}

void cImageSelect::DblClick()
{
    if (Eventos.DblClick)
        Eventos.DblClick();
}

void cImageSelect::KeyDown(int keyCode, int)
{
    if (count_ == 0)
        return;
    const std::int32_t i = listIndex_ < 0 ? 0 : listIndex_;
    // A page is the columns times the whole rows in view: 3 columns and 2 rows move by 6.
    const std::int32_t C = Columnas(), R = FilasVisibles(), ultimo = count_ - 1;
    std::int32_t n;
    // With nothing chosen yet, the first move key picks the first picture.
    if (listIndex_ < 0 && keyCode >= 33 && keyCode <= 40) {
        ListIndex(keyCode == 35 ? ultimo : 0);
        return;
    }
    switch (keyCode) {
    case 37:
        if (i == 0)
            return;
        n = i - 1;
        break;
    case 39:
        if (i == ultimo)
            return;
        n = i + 1;
        break;
    // Vertical moves stop at the ends rather than staying in their column: with 3 columns, up from
    // picture 1 goes to 0.
    case 38: n = std::max(0, i - C); break;
    case 40: n = std::min(ultimo, i + C); break;
    case 33: n = std::max(0, i - C * R); break;
    case 34: n = std::min(ultimo, i + C * R); break;
    case 36: n = 0; break;
    case 35: n = ultimo; break;
    default: return;
    }
    ListIndex(n);
}

// Finds the first item with this path, ignoring case. The excluded index keeps the item being
// drawn from finding itself.
std::int32_t cImageSelect::FindFile(const QString& file, std::int32_t excluded) const
{
    const QString buscado = file.toLower();
    for (std::int32_t i = 0; i < count_; ++i)
        if (i != excluded && items_[std::size_t(i)].file.toLower() == buscado)
            return i;
    return -1;
}

QString cImageSelect::CutText(SuperficieDibujo& box, const QString& text, double maxWidth, bool addDots)
{
    return cOwnerDrawnList::CutText(box, text, maxWidth, addDots);
}
