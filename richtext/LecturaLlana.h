#pragma once
// A question text as a teacher reads it on one line of a list: the markup's
// tags left out, the text of links, popups, symbols, indices and tables kept,
// and formulas written out plainly ("1/2", "x^2", "√(x)").
#include <QString>

QString LecturaLlana(const QString& marcado);
// The plain reading of one formula text; the text as written when it does
// not read.
QString LecturaLlanaFormula(const QString& formula);
