#pragma once
// The last rewrite stage for the embedded engine: a statement already passed
// through cParser (kind 0) becomes one that SQLite runs with the meaning the
// Access engine gave it.
#include <QCollator>
#include <QDateTime>
#include <QString>
#include <optional>

struct sqlite3;

// The date and time a "#…#" literal holds, without its "#" signs: month
// first ("3/7/2008", "3/7/08 9:05 PM"), ISO ("2008-03-07 09:05:00"), or a
// time alone (on 30/12/1899). Nothing when it holds no valid date.
std::optional<QDateTime> FechaDeLiteralAccess(const QString& dentro);

// Raises error 5 for a "#…#" literal that holds no date. The result calls
// functions that only RegistraFuncionesAccess provides ("&" becomes
// Concatena(…), IIf, Nz…), so run it on a connection that has them.
QString TraduceParaSQLite(const QString& sqlAccess);

// Words that end an operand of "&" or of LIKE.
bool EsPalabraLimite(const QString& palabra);

// A date column's text as the engine keeps it ("yyyy-MM-dd HH:mm:ss", or the
// day alone) in local time, read without the general parser; what is in any
// other form, or is no date, reads as an invalid date.
QDateTime FechaTextoMotor(const char* texto, int largo);

// The engine's text order ("NOCASEU"): Spanish, without regard to case;
// texts that differ only in case are equal.
int ComparaTextos(QStringView a, QStringView b);
// The text's key in that order: comparing two keys gives what ComparaTextos
// gives for texts that do not differ only in case, unless both sort alike
// (then ComparaTextos falls back to a plain comparison without case).
QCollatorSortKey ClaveOrdenTexto(const QString& texto);
// What comparing the two texts' keys gives, without making them.
int ComparaClavesOrden(QStringView a, QStringView b);

// A pattern of the dialect in the engine's wildcards ("%", "_"), with a
// backslash before what stands for itself; for LIKE … ESCAPE with a backslash.
QString PatronLikeDeAccess(const QString& patron);

// LIKE as the engine evaluates it, for a pattern written in the dialect
// ("*", "?", "#", [list], [!list]; "%" and "_" stand for themselves).
bool CumplePatronAccess(const QString& texto, const QString& patron);

// Registers on a connection the Access functions the suite's statements use
// (IIf, Format, Val, Len, Mid, Left, Right, InStr, LCase, UCase, Now, Date,
// Year, Month, Day, DateAdd, DateDiff, CLng, CInt, Nz, IsNull…), the
// concatenation of "&", the case-insensitive Unicode collation "NOCASEU"
// (Spanish order; texts that differ only in case are equal) and a LIKE that
// ignores case ("%", "_", [list], [!list], ESCAPE). Trim, LTrim, RTrim, Abs
// and Replace are SQLite's own. Dates are ISO texts "yyyy-mm-dd hh:mm:ss";
// yes/no values are -1 and 0.
void RegistraFuncionesAccess(sqlite3* db);
