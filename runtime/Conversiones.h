#pragma once
// Conversions that behave as the original runtime's did. Integer is 16-bit,
// Long 32-bit, Single float. Errors: 6 overflow, 13 type mismatch.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>

// Val: reads a number from the start of a text ("." decimal point, blanks
// skipped, &H/&O prefixes); 0 when it does not begin with one.
double Val(const QString& texto);

// Round to the nearest whole number, a half to the even neighbour.
std::int32_t CLng(const QVariant& v);
std::int16_t CInt(const QVariant& v);
std::uint8_t CByte(const QVariant& v);
double CDbl(const QVariant& v);
float CSng(const QVariant& v);
bool CBool(const QVariant& v);
QString CStr(const QVariant& v);
QDateTime CDate(const QVariant& v);
// IsNumeric by the regional rules the program runs with.
bool IsNumeric(const QVariant& v);
// Str$: a leading blank for a number that is not negative.
QString Str(double n);
// Format with the classic patterns ("0.00", "#,##0", "d/m/yyyy", "hh:nn:ss", …).
QString Format(const QVariant& v, const QString& formato = {});
// Int (toward minus infinity) and Fix (toward zero).
double Int(double n);
double Fix(double n);

// Date serials: day 0 is 30 December 1899, the fraction is the time of day.
double FechaASerie(const QDateTime& f);
QDateTime SerieAFecha(double serie);
QDate DateSerial(int anio, int mes, int dia); // out-of-range months and days roll over
