#pragma once
// Searches for typed text: a LIKE pattern that finds the text as it stands,
// whatever quotes or wildcards it holds.
#include <QString>

class cDatabase;

// The dialect's pattern for "holds the text": "*", the text with each of
// * ? # [ between brackets, "*".
QString PatronSubcadena(const QString& texto);

// The text as a quoted pattern literal to follow "like": the text matched
// literally, with "*" before it (antes) and after it (despues), and a suffix
// in the dialect's wildcards ("?" for one character).
QString CitaPatronLiteral(const cDatabase& bd, const QString& texto, bool antes, bool despues,
                          const QString& sufijo = {});

// CitaPatronLiteral with "*" on both sides.
QString CitaPatronSubcadena(const cDatabase& bd, const QString& texto);
