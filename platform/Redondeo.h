#pragma once
#include <cmath>

// Rounds to the nearest whole number, a half to the even neighbour (the
// default rounding mode), as the classic runtime rounded.
inline double RedondeaPar(double v) { return std::nearbyint(v); }
