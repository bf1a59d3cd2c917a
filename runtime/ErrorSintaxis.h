#pragma once
// The small languages read from stored texts (grade formulas, mathematical
// formulas, search criteria) refuse a text nested or long beyond their bounds
// with a syntax error, before it can exhaust the stack or the time.
#include <QString>

namespace ErrorSintaxis {
inline constexpr int Numero = -1;
inline constexpr int MaximoAnidamiento = 40;
QString DemasiadoAnidado();
QString DemasiadoLargo(long long maximo);
}
