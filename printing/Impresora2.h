#pragma once
// What the printed documents share: a test's questions-per-page list and the
// quota of a page, the default font of a printed page and the two pens of
// frames and grid lines.
#include <QString>
#include <cstdint>

class SuperficieDibujo;

// The list of the test's folder ("6,6,7,7,7,7"), else the [PRINT] option.
QString ReadNQPP(std::int32_t test);
// The quota of a page (from 1); the list repeats after its last entry. 0
// means no quota.
std::int16_t QuestionsPerPage(const QString& nqpp, std::int16_t pagina);
// Arial 12, plain, transparent text, black, thin pen.
void SetDefaultFont(SuperficieDibujo& d);
// One and two points, in the device's own pixels.
void SetThinPen(SuperficieDibujo& d);
void SetThickPen(SuperficieDibujo& d);
