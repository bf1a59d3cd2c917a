#pragma once
// Date literals in statements: the field order the open database reads
// ("#…#" literals), found once per start, and the writer of such literals.
#include <QDate>
#include <QString>
#include <cstdint>

class cDatabase;

// "yyyy/m/d", "m/d/yyyy" or "d/m/yyyy"; empty until probed.
QString FormatoFechaSQL();
void FijaFormatoFechaSQL(const QString& formato);

// Finds the order from the probe row of Valores (added when missing).
void SondeaFormatoFecha(cDatabase& bd);

// The date of day d of month m of year y, out-of-range values rolling over;
// a year below 100 is taken near the current year.
QDate CalculaFecha(std::int16_t d, std::int16_t m, std::int16_t y);
// "#" + the date in the probed order + "#".
QString FechaSQL(std::int16_t d, std::int16_t m, std::int16_t y);
// Days of a month (0 outside 1..12). A year of -1 is the current year, and
// the caller's variable receives it.
std::int16_t DiasDelMes(std::int16_t m, std::int16_t& y);
