/*
 * Keeps a value between two limits and shows it as the place of a thumb between two arrow
 * pictures. Paint derives thumbTop_ and downTop_ from the value, and the mouse methods use them to
 * find the part that was hit, so a hit test relies on an earlier Paint. Steps through Paso and
 * drags both end in Value, which clamps, repaints and fires Change.
 */
#include "ui/cScroll.h"

void cScroll::Init(SuperficieDibujo* caja, int up, int thumb, int down, int pressedUp, int pressedThumb,
                   int pressedDown, const AlmacenImagenes* almacen)
{
    caja_ = caja;
    almacen_ = almacen;
    up_ = up;
    thumb_ = thumb;
    down_ = down;
    pUp_ = pressedUp;
    pThumb_ = pressedThumb;
    pDown_ = pressedDown;
    // These setters can paint, so the box, the store and the picture indexes must be in place
    // first.
    Max(100);
    Min(0);
    SmallChange(1);
    LargeChange(10);
    Value(0);
    if (caja_)
        caja_->Width(almacen_->Tamaño(up_).width() + (caja_->Width() - caja_->ScaleWidth()));
}

void cScroll::Value(float v)
{
    if (v > max_)
        v = max_;
    if (v < min_)
        v = min_;
    if (v == value_)
        return;
    value_ = v;
    Paint();
    if (Eventos.Change)
        Eventos.Change();
}

void cScroll::Max(float v)
{
    if (v < min_)
        v = min_;
    if (v == max_)
        return;
    max_ = v;
    if (v < value_)
        Value(v);
    else
        Paint();
}

void cScroll::Min(float v)
{
    if (v > max_)
        v = max_;
    if (v == min_)
        return;
    min_ = v;
    if (v <= value_)
        Paint();
    else
        Value(v);
}

void cScroll::Paint()
{
    if (!caja_ || !almacen_)
        return;
    const float u = Alto(up_), t = Alto(thumb_), d = Alto(down_);
    const float sh = float(caja_->ScaleHeight()), sw = float(caja_->ScaleWidth());
    // A bar 1500 high with arrows of 240 and a thumb of 360 leaves 660 of travel, so 50 in 0..100
    // gives 240 + 330 = 570. Equal limits would divide by zero; the thumb then rests under the up
    // arrow.
    thumbTop_ = max_ != min_ ? u + (value_ - min_) / (max_ - min_) * (sh - u - t - d) : u;
    downTop_ = sh - d;
    const bool p = pulsado_;
    caja_->PaintPicture(almacen_->Imagen(p && parte_ == 1 ? pUp_ : up_), 0, 0);
    caja_->FilledBox(0, u, sw, thumbTop_, caja_->BackColor());
    caja_->PaintPicture(almacen_->Imagen(p && parte_ == 3 ? pThumb_ : thumb_), 0, thumbTop_);
    caja_->FilledBox(0, thumbTop_ + t, sw, downTop_, caja_->BackColor());
    caja_->PaintPicture(almacen_->Imagen(p && parte_ == 5 ? pDown_ : down_), 0, downTop_);
}

void cScroll::Paso(int parte)
{
    switch (parte) {
    case 1: Value(value_ - small_); break;
    case 2: Value(value_ - large_); break;
    case 4: Value(value_ + large_); break;
    case 5: Value(value_ + small_); break;
    default: break;
    }
}

void cScroll::MouseDown(int Button, int, double X, double Y)
{
    if (Button != 1 || !caja_)
        return;
    const float y = float(Y);
    const float u = Alto(up_), t = Alto(thumb_);
    if (y < u) {
        parte_ = 1;
        Paso(1);
    } else if (y < thumbTop_) {
        parte_ = 2;
        Paso(2);
    } else if (y < thumbTop_ + t) {
        parte_ = 3;
        // Where the thumb was gripped. MouseMove subtracts it, so the thumb does not jump to the
        // pointer.
        desplazamiento_ = y - thumbTop_;
    } else if (y < downTop_) {
        parte_ = 4;
        Paso(4);
    } else {
        parte_ = 5;
        Paso(5);
    }
    // Any Paint inside Paso ran before this was set. The one below shows the pressed picture, even
    // if the value was already at its limit and Paso changed nothing.
    pulsado_ = true;
    ticks_ = 0;
    Paint();
}

void cScroll::MouseMove(int Button, int Shift, double X, double Y)
{
    if (!pulsado_)
        return;
    // A move without the left button means the release did not arrive here, so the drag is ended
    // now.
    if (!(Button & 1)) {
        MouseUp(1, Shift, X, Y);
        return;
    }
    if (parte_ != 3)
        return;
    const float u = Alto(up_), t = Alto(thumb_);
    thumbTop_ = float(Y) - desplazamiento_;
    const float libre = downTop_ - u - t;
    if (libre > 0)
        Value(min_ + (max_ - min_) * (thumbTop_ - u) / libre);
}

void cScroll::MouseUp(int Button, int, double, double)
{
    if (!(Button & 1))
        return;
    pulsado_ = false;
    Paint();
}

void cScroll::Timer()
{
    if (!pulsado_)
        return;
    // Ten ticks pass after a press before it starts to repeat, one step per tick.
    if (ticks_ <= 9) {
        ++ticks_;
        return;
    }
    Paso(parte_);
}

// parte_ survives the release, so this repeats the step of the last press; on the thumb it does
// nothing.
void cScroll::DblClick() { Paso(parte_); }
