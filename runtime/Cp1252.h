#pragma once
// Windows-1252, the code page of every text file the suite reads and writes
// (settings, locale card files, package texts). Converted at the edge only.
#include <QByteArray>
#include <QString>

QString DeCp1252(const QByteArray& bytes);
QString DeCp1252(const char* datos, qsizetype longitud);
// Characters outside the code page become "?".
QByteArray ACp1252(const QString& texto);
// The code (0 to 255) of one character, 63 ("?") when it has none.
int CodigoAnsi(QChar c);
QChar CaracterAnsi(int codigo);
