#pragma once
// One picture as a 24-bit bitmap: bottom-up rows of blue, green and red bytes,
// each row padded to a multiple of 4 bytes. The JPEG layer decodes into and
// encodes from its pixel memory directly.
#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

class cDIBSection {
public:
    cDIBSection() = default;

    // Empties the object and makes a picture of that size (contents zero).
    // False, leaving it empty, for a side not above 0 or a picture too large.
    bool Create(std::int32_t lWidth, std::int32_t lHeight);
    // Takes the picture's size and pixels; a null picture leaves it empty.
    void CreateFromPicture(const QImage& picThis);
    // The picture as a QImage (null when empty).
    QImage Picture() const;

    std::int32_t BytesPerScanLine() const { return (3 * width_ + 3) & ~3; }
    // The last size made; kept after ClearUp.
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // Start of the pixel memory; nullptr when empty.
    std::uint8_t* DIBSectionBitsPtr() { return bits_.empty() ? nullptr : bits_.data(); }
    const std::uint8_t* DIBSectionBitsPtr() const { return bits_.empty() ? nullptr : bits_.data(); }
    bool Vacio() const { return bits_.empty(); }

    // Random pixels: grey ones, or blue 0 with random green and red.
    void RandomiseBits(bool bGray);
    void ClearUp();
    // A new picture lNewWidth wide and lNewHeight high (height first);
    // nullptr when it cannot be made. This one is not changed.
    std::unique_ptr<cDIBSection> Resample(std::int32_t lNewHeight, std::int32_t lNewWidth) const;
    // A device-independent copy is never placed (false); otherwise the
    // picture goes to the clipboard.
    bool CopyToClipboard(bool bAsDIB) const;

    // The largest picture made, in pixels (either side, and in all).
    static constexpr std::int64_t MaximoPixeles = 200'000'000;

private:
    void ResampleBilinear(cDIBSection& d) const;

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<std::uint8_t> bits_;
};
