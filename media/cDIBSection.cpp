/*
 * Keeps a picture in bits_ and converts it to and from QImage, fills it with random pixels,
 * resizes it or puts it on the clipboard. Create is the step that sizes the memory, and
 * CreateFromPicture and Resample go through it. Whether the object is empty is judged by bits_ and
 * not by the size, since width_ and height_ survive ClearUp. The loops find a row through
 * BytesPerScanLine, so that its padding is skipped.
 */
#include "media/cDIBSection.h"

#include "platform/Aleatorio.h"
#include "platform/Redondeo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <new>

bool cDIBSection::Create(std::int32_t lWidth, std::int32_t lHeight)
{
    // The old picture goes before the new size is checked, so a refused size also leaves the
    // object empty.
    ClearUp();
    // The product needs 64 bits: 50000 × 50000 is 2,500,000,000, beyond a 32-bit int. The limit
    // also keeps 3 * width_ in BytesPerScanLine within range.
    if (lWidth <= 0 || lHeight <= 0 || std::int64_t(lWidth) * lHeight > MaximoPixeles)
        return false;
    width_ = lWidth;
    height_ = lHeight;
    try {
        bits_.assign(std::size_t(BytesPerScanLine()) * std::size_t(height_), 0);
    } catch (const std::bad_alloc&) {
        bits_.clear();
        return false;
    }
    return true;
}

void cDIBSection::ClearUp()
{
    bits_.clear();
    // clear alone keeps the capacity; this asks the vector to give the memory back.
    bits_.shrink_to_fit();
}

void cDIBSection::CreateFromPicture(const QImage& picThis)
{
    if (picThis.isNull()) {
        ClearUp();
        return;
    }
    if (!Create(picThis.width(), picThis.height()))
        return;
    // Fixes the source at three bytes per pixel in the order red, green, blue, whatever format
    // came in.
    const QImage rgb = picThis.convertToFormat(QImage::Format_RGB888);
    const int bpl = BytesPerScanLine();
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* s = rgb.constScanLine(y);
        // Turns the picture over: with height 2, row 0 of the image goes to row 1 in memory.
        // Picture does the same in reverse.
        std::uint8_t* d = bits_.data() + std::size_t(height_ - 1 - y) * std::size_t(bpl);
        for (int x = 0; x < width_; ++x) {
            d[3 * x] = s[3 * x + 2];
            d[3 * x + 1] = s[3 * x + 1];
            d[3 * x + 2] = s[3 * x];
        }
    }
}

QImage cDIBSection::Picture() const
{
    if (bits_.empty())
        return {};
    QImage r(width_, height_, QImage::Format_RGB888);
    if (r.isNull())
        return {};
    const int bpl = BytesPerScanLine();
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* s = bits_.data() + std::size_t(height_ - 1 - y) * std::size_t(bpl);
        std::uint8_t* d = r.scanLine(y);
        for (int x = 0; x < width_; ++x) {
            d[3 * x] = s[3 * x + 2];
            d[3 * x + 1] = s[3 * x + 1];
            d[3 * x + 2] = s[3 * x];
        }
    }
    return r;
}

void cDIBSection::RandomiseBits(bool bGray)
{
    if (bits_.empty())
        return;
    Aleatorio::Randomize(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    // Scales a draw to a byte; 0.5 gives 127.5, which rounds to the even 128.
    auto tira = [] { return std::uint8_t(RedondeaPar(double(Aleatorio::Rnd()) * 255.0)); };
    const int bpl = BytesPerScanLine();
    if (bGray) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                std::uint8_t* p = bits_.data() + std::size_t(y) * std::size_t(bpl) + 3 * std::size_t(x);
                p[0] = p[1] = p[2] = tira();
            }
    } else {
        // Colour runs column by column with two draws per pixel, grey row by row with one.
        // Changing the loop order would hand the drawn numbers to other pixels.
        for (int x = 0; x < width_; ++x)
            for (int y = 0; y < height_; ++y) {
                std::uint8_t* p = bits_.data() + std::size_t(y) * std::size_t(bpl) + 3 * std::size_t(x);
                p[0] = 0;
                p[1] = tira();
                p[2] = tira();
            }
    }
}

std::unique_ptr<cDIBSection> cDIBSection::Resample(std::int32_t lNewHeight, std::int32_t lNewWidth) const
{
    auto d = std::make_unique<cDIBSection>();
    if (!d->Create(lNewWidth, lNewHeight))
        return nullptr;
    // An empty source still yields a picture of the new size, with all bytes zero.
    if (bits_.empty())
        return d;
    if (lNewWidth == width_ && lNewHeight == height_)
        d->bits_ = bits_;
    else
        ResampleBilinear(*d);
    return d;
}

// Needs both pictures non-empty: the divisions and the index limits rely on sides of at least 1.
void cDIBSection::ResampleBilinear(cDIBSection& d) const
{
    const int ws = width_, hs = height_, wd = d.width_, hd = d.height_;
    const int bs = BytesPerScanLine(), bd = d.BytesPerScanLine();
    // The step is (source - 1) / target, so 4 pixels into 2 gives 1.5 and the target columns read
    // from 0 and 1.5. A side of 1 gives step 0.
    const float sx = float(double(ws - 1) / double(wd));
    const float sy = float(double(hs - 1) / double(hd));
    auto s = [&](int x, int y, int c) { return double(bits_[std::size_t(y) * std::size_t(bs) + 3 * std::size_t(x) + std::size_t(c)]); };
    for (int j = 0; j < hd; ++j) {
        const float fy = sy * float(j);
        const int iy = int(std::floor(fy));
        const float dy = fy - float(iy);
        // A source one row high has no lower neighbour: take the last row.
        const int iy1 = std::min(iy + 1, hs - 1);
        for (int i = 0; i < wd; ++i) {
            const float fx = sx * float(i);
            const int ix = int(std::floor(fx));
            const float dx = fx - float(ix);
            const int ix1 = std::min(ix + 1, ws - 1);
            std::uint8_t* p = d.bits_.data() + std::size_t(j) * std::size_t(bd) + 3 * std::size_t(i);
            for (int c = 0; c < 3; ++c) {
                // Mixes the two rows first, at the left and the right column, then mixes those
                // results across. Each stage rounds, so joining them into one formula could change
                // a value by one.
                const double izq = RedondeaPar((1.0 - double(dy)) * s(ix, iy, c) + double(dy) * s(ix, iy1, c));
                const double der = RedondeaPar((1.0 - double(dy)) * s(ix1, iy, c) + double(dy) * s(ix1, iy1, c));
                const double v = RedondeaPar((1.0 - double(dx)) * izq + double(dx) * der);
                p[c] = std::uint8_t(std::clamp(v, 0.0, 255.0));
            }
        }
    }
}

bool cDIBSection::CopyToClipboard(bool bAsDIB) const
{
    if (bAsDIB || bits_.empty())
        return false;
    // A clipboard needs a QGuiApplication; under a plain QCoreApplication the cast gives null.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return false;
    QClipboard* c = QGuiApplication::clipboard();
    if (!c)
        return false;
    c->setImage(Picture());
    return true;
}
