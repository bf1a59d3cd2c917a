/*
 * Sorts a Spanish identity number by its first character and length, then checks or supplies its
 * control character. ValidaNIF and CalculaControlNIF both start from TipoNIF, whose nonzero result
 * guarantees that the digits cut out afterwards really are digits. The reason for a failure is
 * kept in one string shared by the whole program.
 */
#include "students/ChkNIF.h"

namespace {
// The position decides the type in TipoNIF, counted from 1: digits give 1 to 10, A to H 11 to 18,
// then S, P, Q, K, L, X. Reordering it breaks those ranges.
const QString kPrimeros = QStringLiteral("0123456789ABCDEFGHSPQKLX");
const QString kLetrasDNI = QStringLiteral("TRWAGMYFPDXBNJZSQVHLCKE");
const QString kLetrasCIF = QStringLiteral("JABCDEFGHI");

QString& ErrorNIF()
{
    static QString texto;
    return texto;
}

bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// Characters 2 to 8 of a nine-character text are digits, the ninth a letter.
bool FormaConLetra(const QString& t)
{
    return t.size() == 9 && EsNumericoNIF(QStringView(t).mid(1, 7)) && EsLetra(t.at(8));
}

std::int32_t ValorEntero(QStringView digitos) { return digitos.toInt(); }
}

bool EsNumericoNIF(QStringView texto)
{
    if (texto.isEmpty()) return false;
    for (QChar c : texto)
        if (!EsDigito(c)) return false;
    return true;
}

bool EsLetra(QChar c)
{
    const QChar m = c.toUpper();
    return m >= u'A' && m <= u'Z';
}

QString CerosIzquierda(std::int32_t n, int ancho)
{
    const QString t = QStringLiteral("00000") + QString::number(n);
    return t.right(ancho);
}

std::int16_t TipoNIF(const QString& t)
{
    if (t.isEmpty()) return 0;
    // A character not in the list gives -1, so p becomes 0.
    const int p = int(kPrimeros.indexOf(t.at(0).toUpper())) + 1;
    if (p == 0) return 0;
    if (p >= 11 && p <= 18) {
        if (t.size() != 9 || !EsNumericoNIF(QStringView(t).mid(1, 7))) return 0;
        if (EsLetra(t.at(8))) return 2;
        if (EsDigito(t.at(8))) return 1;
        return 0;
    }
    if (p >= 19) {
        if (!FormaConLetra(t)) return 0;
        switch (p) {
        case 19: return 3;
        case 20:
        case 21: return 4;
        case 22: return 6;
        case 23: return 7;
        default: return 8;
        }
    }
    if (EsLetra(t.back()))
        return (t.size() == 8 || t.size() == 9) && EsNumericoNIF(QStringView(t).chopped(1)) ? 5 : 0;
    return (t.size() == 7 || t.size() == 8) && EsNumericoNIF(t) ? 5 : 0;
}

std::int16_t DigitoControlCIF(const QString& digitos)
{
    int suma = 0;
    int posicion = 0;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const int d = digitos.at(i).digitValue();
        // Skipped before posicion advances, so a non-digit does not shift which digits are
        // doubled.
        if (d < 0) continue;
        ++posicion;
        if (posicion % 2 == 1) {
            // Odd positions from the right are doubled and their two digits added: 1234567 sums to
            // 26, giving control 4.
            const int doble = 2 * d;
            suma += doble / 10 + doble % 10;
        } else {
            suma += d;
        }
    }
    // The outer remainder turns 10 into 0 when suma is a multiple of ten.
    return std::int16_t((10 - suma % 10) % 10);
}

QString CalculaControlNIF(const QString& t)
{
    switch (TipoNIF(t)) {
    case 1: return QString::number(DigitoControlCIF(t.mid(1, 7)));
    case 2:
    case 3:
    case 4: return kLetrasCIF.at(DigitoControlCIF(t.mid(1, 7)));
    case 5: {
        const QStringView numero = EsLetra(t.back()) ? QStringView(t).chopped(1) : QStringView(t);
        // 12345678 leaves remainder 14, the letter Z.
        return kLetrasDNI.at(ValorEntero(numero) % 23);
    }
    case 6:
    case 7:
    case 8: return kLetrasDNI.at(ValorEntero(QStringView(t).mid(1, 7)) % 23);
    default: return {};
    }
}

bool ValidaNIF(const QString& t, QString* motivo)
{
    const std::int16_t tipo = TipoNIF(t);
    QString error;
    if (tipo == 0) {
        error = ChkNIF::kFormatoIncorrecto;
    } else if (tipo == 5 && !EsLetra(t.back())) {
        return true;
    } else if (CalculaControlNIF(t) == t.back().toUpper()) {
        return true;
    } else {
        error = tipo == 1 ? ChkNIF::kDigitoIncorrecto : ChkNIF::kLetraIncorrecta;
    }
    ErrorNIF() = error;
    if (motivo) *motivo = error;
    return false;
}

const QString& TextoErrorNIF() { return ErrorNIF(); }

bool EsDNISinLetra(const QString& t)
{
    // The digit and length tests run first, so the conversion gets at most eight digits.
    return (t.size() == 7 || t.size() == 8) && EsNumericoNIF(t) && ValorEntero(t) >= 1000000;
}

QString CompletaNIF(const QString& t)
{
    return EsDNISinLetra(t) ? t + CalculaControlNIF(t) : t;
}
