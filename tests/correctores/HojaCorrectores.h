#pragma once
// The options of an answer-key sheet: the tests it covers, up to ten, in the
// order it prints them. The print document opens this when its preview asks
// for options, and counts its pages again when it was accepted.
#include <QString>
#include <array>
#include <cstdint>

namespace TipoPeticion {
// extra "tests": the ten entries. Answer: Null when cancelled, else the ten
// entries as a list.
inline const QString ImprimirCorrectores = QStringLiteral("ImprimirCorrectores");
}

using TestsHojaCorrectores = std::array<std::int32_t, 10>;

namespace frmImprimirCorrectores {
// tests: each entry a test's Index or 0. cancelado is false when the teacher
// accepted; the entries then hold the chosen tests packed from the first,
// else they stay as they came in.
void Mostrar(bool& cancelado, TestsHojaCorrectores& tests);
}
