#pragma once
// Small text helpers and Null-safe conversions shared by every window.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>

// "3 preguntas", "1 pregunta": the number (unless sinNumero), a blank, the
// word and the plural suffix unless the number's absolute value is 1.
QString TextoCantidad(std::int32_t numero, const QString& palabra, const QString& sufijoPlural,
                      bool sinNumero = false);
QString TextoCantidadSingularPlural(std::int32_t numero, const QString& singular, const QString& plural,
                                    bool sinNumero = false);

// Takes the next field off a comma-separated line. A field in double quotes
// may hold commas; a doubled quote is not an escape.
QString SiguienteCampoCSV(QString& linea);

// "" for Null, else the value as text in the regional format.
QString VarToStr(const QVariant& v);
// 1 January 1900 for Null or ""; else the value as a date (error 13 for a
// text that holds none).
QDateTime VarToDate(const QVariant& v);
// 0 for Null or ""; else the nearest whole number, a half to the even one.
std::int32_t VarToLong(const QVariant& v);
// 0 for Null or ""; a text is read with "." as decimal point whatever the
// regional rules. Never fails.
float VarToSingle(const QVariant& v);

// Without leading line feeds, returns, spaces and no-break spaces, and
// without trailing ones or tabs.
QString RecortaBlancos(const QString& texto);
QString SoloDigitos(const QString& texto);
// Every occurrence replaced; a replacement is never searched again.
QString ReemplazaTodo(const QString& texto, const QString& buscado, const QString& reemplazo);
