#pragma once
// Searches for typed text: a LIKE pattern that finds the text as it stands,
// whatever quotes or wildcards it holds.
#include <QString>

class cDatabase;

// The dialect's pattern for "holds the text": "*", the text with each of
// * ? # [ between brackets, "*".
QString PatronSubcadena(const QString& texto);

// That pattern as a literal of the database's statements, to follow "like".
QString CitaPatronSubcadena(const cDatabase& bd, const QString& texto);
