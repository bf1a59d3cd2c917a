#pragma once
// Format's date patterns ("dd/mm/yyyy", "dddd, d \"de\" mmmm", "h:nn AM/PM"…),
// each read once into its pieces and kept, so that a list writing thousands
// of dates does not read its pattern again for each.
#include <QDateTime>
#include <QString>

// The moment, rounded to the nearest second, in the first section of patron.
QString FechaConPatron(const QDateTime& momento, const QString& patron);
// What Format gives a date with no pattern: the regional short date, the
// long time, or both.
QString TextoDeFechaGeneral(const QDateTime& momento);
