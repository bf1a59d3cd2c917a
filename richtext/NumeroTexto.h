#pragma once
// A text that reads whole as one decimal number: optional sign, digits with a
// point as decimal separator, optional exponent, blanks around it allowed.
// Colours, formula codes and script line widths are read this way. A number
// too large for a double reads as an infinity.
#include <QString>
#include <optional>

std::optional<double> NumeroCompleto(const QString& texto);
