#pragma once
// The media forms are laid out in twips; the screen has 15 to the pixel.
namespace Medios {
inline int Px(int twips)
{
    return (twips + 7) / 15;
}
}
