#pragma once
// Colour texts of the markup and of drawing scripts: palette numbers, digit
// forms, "#RRGGBB" and Spanish colour names. Values are 0x00BBGGRR; -1 marks
// an invalid text and -2 the three-dimensional style.
#include <QString>
#include <cstdint>

namespace ColorMarcado {
inline constexpr std::int32_t NoValido = -1;
inline constexpr std::int32_t TresD = -2;
}

// The reading shared by both callers. `actual` is the target's current line
// colour; `defecto` the renderer's default colour. The markup form also knows
// 18, "defecto" and "3d" and trims blanks around a name; the script form
// does not.
std::int32_t LeeColorTexto(const QString& texto, std::int32_t actual, std::int32_t defecto, bool formaGuion);

// "#RRGGBB" in upper case.
QString ColorToHex(std::int32_t color);
// 0 red, 1 green, 2 blue; any other index 0.
std::uint8_t ColorByte(std::int32_t color, int indice);
