#pragma once
// Small text helpers shared by lists, paths and category trees.
#include <QString>

// The text with the suffix appended unless its last character already is the
// suffix; an empty text gets the suffix.
QString AñadeSiFalta(const QString& texto, const QString& sufijo);

// A text longer than the limit keeps its first limit - 3 characters and ends
// in "..."; limits below 3 count as 3.
QString AbreviaTexto(const QString& texto, int limite);
