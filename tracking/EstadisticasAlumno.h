#pragma once
// The statistics tab of the students window: the seven steps that make its
// rows, one database question each, and the proportion bar its rows draw.
#include "platform/SuperficieDibujo.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>

struct TotalesEstadisticas {
    std::int32_t numTests = 0;
    std::int32_t numPreguntas = 0;
};

// Step paso (0 to 6) for the student: the row it adds, if any. consts is the
// window's message table.
std::optional<QString> PasoEstadisticas(int paso, std::int32_t alumno, TotalesEstadisticas& t, const QStringList& consts);

// A row's text after its label: the value shown and the bar's shares
// ("a,b", a null text for a row without a bar). The shares end the row, so
// the value may hold a decimal comma.
std::pair<QString, QString> PartesFilaEstadistica(const QString& resto);

// The two 32 x 14 gradient pictures: 1 green, 2 red-violet.
QImage ImagenBarraProporcion(int n);
inline constexpr std::int32_t kContornoVerde = RGB(94, 192, 150);
inline constexpr std::int32_t kContornoRojo = RGB(198, 89, 151);

// The bar of the shares "a,b" from x1 to x2 in a row of height h at y. Shares
// below 0 count as 0, and the split point stays on the bar.
void DibujaBarraProporcion(const QString& texto, SuperficieDibujo& o, double x1, double x2, double y, double h);
