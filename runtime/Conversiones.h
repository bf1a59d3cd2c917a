#pragma once
// Conversions that behave as the original runtime's did. Integer is 16-bit,
// Long 32-bit, Single float. Errors: 6 overflow, 13 type mismatch.
#include "platform/Redondeo.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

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

// ---------------------------------------------------------------------------
// Regional rules. The program runs with the Spanish ones whatever the system
// says: "," decimal, "." thousands, day before month. Texts typed by people
// (CDbl, IsNumeric, CDate of a text) and texts made for people (CStr, Format)
// follow them; Val and Str always use ".".
struct ConfiguracionRegional {
    QChar separadorDecimal = u',';
    QChar separadorMiles = u'.';
    QChar separadorFecha = u'/';
    QChar separadorHora = u':';
    bool diaAntesQueMes = true;
    // Patterns in Format's own syntax.
    QString fechaCorta = QStringLiteral("dd/mm/yyyy");
    QString fechaLarga = QStringLiteral("dddd, d \"de\" mmmm \"de\" yyyy");
    QString horaLarga = QStringLiteral("h:nn:ss");
    QString simboloMoneda = QStringLiteral("€");
};
ConfiguracionRegional& Regional();

// True for Null: an invalid QVariant or one holding no value.
bool EsNulo(const QVariant& v);
// The number a text holds by the regional rules (what CDbl accepts);
// nothing when it holds none or is out of the Double range.
std::optional<double> NumeroDeTexto(const QString& texto);
// The date and time a text holds (regional order, ISO "yyyy-mm-dd[ hh:nn:ss]",
// Spanish month names); nothing when it holds none.
std::optional<QDateTime> FechaDeTexto(const QString& texto);
// Round half to even at the given number of decimals.
double Round(double n, int decimales = 0);
// A number as a teacher reads it, the same in a window and on paper: taken
// at the digits its type holds (a Single's 5.45 is 5.45, not 5.4499998),
// rounded to `decimales` places with a half away from zero, written with the
// regional decimal separator and no thousands; trailing zeros of the
// decimals dropped unless `fijos`. "" for Null.
QString NumeroLegible(const QVariant& v, int decimales, bool fijos = false);
// Names used by Format ("enero", "lunes"…): mes 1-12, dia 1 = Sunday.
QString NombreMes(int mes, bool abreviado = false);
QString NombreDia(int diaSemana, bool abreviado = false);
