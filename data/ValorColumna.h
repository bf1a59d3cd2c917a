#pragma once
// A value as a column of the type stores it: a yes/no as the engine keeps
// it, a date given as a text read by the regional rules or as ISO. Shared by
// the recordset's writes and the package's direct inserts.
#include <QVariant>

class cMotor;

QVariant ValorParaColumna(const QVariant& v, int tipo, const cMotor& motor);
