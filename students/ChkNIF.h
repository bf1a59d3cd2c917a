#pragma once
// Spanish identity numbers as a user types them: the DNI (with or without its
// letter), the NIE (X), the K and L forms, and the company numbers (a letter,
// seven digits and a control digit or letter). Pure text work.
#include <QString>
#include <cstdint>

// 0 not an accepted form; 1 company with control digit; 2 company (A..H)
// with control letter; 3 S; 4 P or Q; 5 DNI; 6 K; 7 L; 8 X.
std::int16_t TipoNIF(const QString& nif);
// True when the form is accepted and its control character matches, or for
// a DNI without its letter. On false, motivo (and TextoErrorNIF) tells why.
bool ValidaNIF(const QString& nif, QString* motivo = nullptr);
// The reason of the last failed ValidaNIF; a success leaves it alone.
const QString& TextoErrorNIF();
// The expected control character, "" for a text of no accepted form.
QString CalculaControlNIF(const QString& nif);
// A bare DNI number of at least 1,000,000 followed by its letter; any other
// text unchanged.
QString CompletaNIF(const QString& nif);
bool EsDNISinLetra(const QString& nif);
// The control digit (0..9) of a text of digits.
std::int16_t DigitoControlCIF(const QString& digitos);
// A..Z or a..z only (no accents, no Ñ).
bool EsLetra(QChar c);
// The number with leading zeros, cut to its last ancho characters.
QString CerosIzquierda(std::int32_t n, int ancho);
// Only ASCII digits, at least one: signs, separators and exponents are not
// numbers here, so no text can overflow when reduced to one.
bool EsNumericoNIF(QStringView texto);

namespace ChkNIF {
inline const QString kFormatoIncorrecto = QStringLiteral("El formato no es correcto.");
inline const QString kDigitoIncorrecto = QStringLiteral("El dígito de validación no es correcto.");
inline const QString kLetraIncorrecta = QStringLiteral("La letra de validación no es correcta.");
}
