/*
 * Converts QVariant values between numbers, texts and dates by the coercion rules of a Basic
 * runtime. Numeric conversions rest on NumeroDe, which hands texts to NumeroDeTexto and dates to
 * FechaASerie; dates become serials counted in days from 30 December 1899. Format classifies the
 * value, tries the named formats and then chooses between a date pattern and a numeric one, which
 * is split into sections, cut into pieces and filled with digits from DigitosDe. Separators and
 * date order come from the shared object behind Regional(), so results depend on its state at the
 * time of the call; Val and Str do not read it.
 */
#include "runtime/Conversiones.h"

#include "platform/Reloj.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FormatoFechas.h"

#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int kUsoNoValidoDeNull = 94;
constexpr qint64 kMsDia = 86400000;
// Serials of 1 January 100 and 31 December 9999: the range a date may take.
constexpr double kSerieMinima = -657434.0;
// Exclusive: serial 2958465 is 31 December 9999, and its times run up to just below this value.
constexpr double kSerieMaxima = 2958466.0;

[[noreturn]] void ErrorNull()
{
    LanzaError(kUsoNoValidoDeNull, QStringLiteral("Uso no válido de Null"));
}

[[noreturn]] void ErrorTipos()
{
    LanzaError(CodigoError::TiposNoCoinciden);
}

[[noreturn]] void ErrorDesbordamiento()
{
    LanzaError(CodigoError::Desbordamiento);
}

// Julian day of serial 0, 30 December 1899. Adding the whole part of a serial gives the Julian day
// of its date; FechaASerie and SerieAFecha use this in opposite directions.
qint64 DiaCero()
{
    static const qint64 d = QDate(1899, 12, 30).toJulianDay();
    return d;
}

// What Val skips. It differs from EsEspacio: a line feed counts here and a no-break space does
// not, while NumeroDeTexto trims no-break spaces and refuses line feeds.
bool EsBlancoVal(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool EsEspacio(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0xA0);
}

int ValorDigito(QChar c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c.unicode() - u'A' + 10;
    return v >= 0 && v < base ? v : -1;
}

bool EsTipoFecha(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

// A bare time is placed on 30 December 1899, day 0, so its serial is only the fraction: 18:00
// becomes 0.75.
QDateTime FechaDeVariante(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    default: return v.toDateTime();
    }
}

bool EsEntero(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool EsNumerico(const QVariant& v)
{
    const int t = v.typeId();
    return EsEntero(v) || t == QMetaType::Double || t == QMetaType::Float;
}

bool EsTexto(const QVariant& v)
{
    const int t = v.typeId();
    return t == QMetaType::QString || t == QMetaType::QChar || t == QMetaType::QByteArray;
}

// The number a value stands for, as the runtime coerced it for arithmetic.
double NumeroDe(const QVariant& v)
{
    if (EsNulo(v))
        ErrorNull();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (EsNumerico(v))
        return v.toDouble();
    if (EsTipoFecha(v))
        return FechaASerie(FechaDeVariante(v));
    if (EsTexto(v)) {
        const QString t = v.toString();
        // A text that overflows a Double is an overflow, not a mismatch.
        if (auto n = NumeroDeTexto(t))
            return *n;
        // NumeroDeTexto refuses an infinite result as it refuses plain nonsense, so the two are
        // told apart here by shape: "1e999" matches and raises overflow, "abc" does not and raises
        // a type mismatch.
        static const QRegularExpression grande(QStringLiteral("^[\\s+\\-(]*[0-9.,]+[eEdD][+\\-]?[0-9]+[\\s)\\-]*$"));
        if (grande.match(t).hasMatch())
            ErrorDesbordamiento();
        ErrorTipos();
    }
    ErrorTipos();
}

// Digits of |x| rounded half away from zero to `decimales` places, after
// taking the 15 significant digits the runtime worked with.
struct Digitos {
    QString entera; // without leading zeros; empty for 0
    QString fraccion; // exactly `decimales` digits
};

// Works on decimal text instead of multiplying by powers of ten, so binary noise cannot tip a
// half. For 2.675 with 2 places snprintf gives 2.67500000000000e+00, that is the digits
// 267500000000000 and exponent 0; "2" goes to the integer part, the third decimal is 5 and the
// result is "2" and "68". The sign is dropped and left to the caller. x must be finite, since the
// exponent is read after the "e".
Digitos DigitosDe(double x, int decimales, int precision = 15)
{
    Digitos r;
    x = std::fabs(x);
    QString todos;
    int exponente = 0;
    if (x != 0) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, x);
        const char* e = std::strchr(buf, 'e');
        exponente = std::atoi(e + 1);
        for (const char* p = buf; p < e; ++p)
            if (*p >= '0' && *p <= '9')
                todos.append(QLatin1Char(*p));
    }
    QString entera, fraccion;
    // Digits before the decimal point. 1234.5 has exponent 3 and so 4 of them; 0.05 has exponent
    // -2, which gives -1 and puts one zero ahead of the digits in the fraction.
    const int largoEntero = exponente + 1;
    if (todos.isEmpty()) {
    } else if (largoEntero > 0) {
        if (largoEntero >= todos.size()) {
            // Beyond the 15 digits the rest are zeros: 1e20 needs 21 integer digits, so 6 zeros
            // are added.
            entera = todos + QString(largoEntero - todos.size(), u'0');
        } else {
            entera = todos.left(largoEntero);
            fraccion = todos.mid(largoEntero);
        }
    } else {
        fraccion = QString(-largoEntero, u'0') + todos;
    }
    // The first dropped digit decides alone, which makes halves go away from zero. It must be read
    // before the fraction is cut to length.
    bool subir = fraccion.size() > decimales && fraccion.at(decimales) >= u'5';
    fraccion = fraccion.left(decimales);
    fraccion += QString(decimales - fraccion.size(), u'0');
    // The carry walks left through the nines of the fraction and, when it runs out at i < 0, goes
    // on into the integer part. 9.996 with 2 places turns "99" into "00" and "9" into "0", and
    // then a "1" is put in front: "10" and "00".
    if (subir) {
        int i = fraccion.size() - 1;
        for (; i >= 0; --i) {
            if (fraccion[i] == u'9') {
                fraccion[i] = u'0';
            } else {
                fraccion[i] = QChar(fraccion[i].unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            int j = entera.size() - 1;
            for (; j >= 0; --j) {
                if (entera[j] == u'9') {
                    entera[j] = u'0';
                } else {
                    entera[j] = QChar(entera[j].unicode() + 1);
                    break;
                }
            }
            if (j < 0)
                entera.prepend(u'1');
        }
    }
    int ceros = 0;
    while (ceros < entera.size() && entera[ceros] == u'0')
        ++ceros;
    r.entera = entera.mid(ceros);
    r.fraccion = fraccion;
    return r;
}

// The runtime's plain form of a number: up to `precision` significant digits,
// exponent form beyond them or below 0.0001.
QString TextoNumero(double v, int precision, QChar decimal, bool ceroInicial)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    // The exponent is read after rounding, because rounding can raise it: 999999999999999.9 at 15
    // digits prints as 1.00000000000000e+15 and takes the exponent form, 1E+15.
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(v));
    const char* e = std::strchr(buf, 'e');
    const int exponente = std::atoi(e + 1);
    QString digitos;
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9')
            digitos.append(QLatin1Char(*p));
    // Trailing zeros go, so 1234.5 leaves the digits 12345 with exponent 3. The branches below
    // place the point by comparing that length with exponente + 1: 5 digits against 4 puts 1234
    // before the point and 5 after it.
    while (digitos.size() > 1 && digitos.endsWith(u'0'))
        digitos.chop(1);
    QString r;
    if (exponente < -4 || exponente >= precision) {
        r = digitos.left(1);
        if (digitos.size() > 1)
            r += decimal + digitos.mid(1);
        r += QStringLiteral("E%1%2").arg(QChar(exponente < 0 ? u'-' : u'+')).arg(std::abs(exponente), 2, 10, QLatin1Char('0'));
    } else if (exponente < 0) {
        // 0.05 has exponent -2, so one zero stands between the point and the 5. ceroInicial
        // decides between "0.05" and ".05"; Str asks for the second.
        r = (ceroInicial ? QStringLiteral("0") : QString()) + decimal + QString(-exponente - 1, u'0') + digitos;
    } else if (digitos.size() <= exponente + 1) {
        r = digitos + QString(exponente + 1 - digitos.size(), u'0');
    } else {
        r = digitos.left(exponente + 1) + decimal + digitos.mid(exponente + 1);
    }
    return v < 0 ? u'-' + r : r;
}

int PrecisionDe(const QVariant& v)
{
    return v.typeId() == QMetaType::Float ? 7 : 15;
}

// ---- Format ---------------------------------------------------------------

// Splits a pattern at the ";" outside quotes and escapes.
QStringList Secciones(const QString& formato)
{
    QStringList r;
    QString actual;
    bool comillas = false;
    for (int i = 0; i < formato.size(); ++i) {
        const QChar c = formato[i];
        if (c == u'"') {
            comillas = !comillas;
        } else if (!comillas && c == u'\\' && i + 1 < formato.size()) {
            // The escape is copied whole, backslash included, because PiezasNumericas interprets
            // it later; here it only keeps an escaped ";" or quote from acting.
            actual += c;
            actual += formato[++i];
            continue;
        } else if (!comillas && c == u';') {
            r << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    r << actual;
    return r;
}

// Miles is just a comma: whether it groups or scales is settled by its position in
// FormatoNumericoSeccion.
enum class TipoPieza { Literal, Cero, Almohadilla, Decimal, Miles, Porcentaje, Exponente };

struct Pieza {
    TipoPieza tipo;
    QString texto; // literal text, or the exponent's "E+"/"E-"
};

// Turns a section into pieces, with quotes and backslashes resolved. Neighbouring literal
// characters are merged into one piece, while each digit slot stays a piece of its own because the
// slots are later filled by index.
QList<Pieza> PiezasNumericas(const QString& s)
{
    QList<Pieza> r;
    auto literal = [&r](const QString& t) {
        if (!r.isEmpty() && r.last().tipo == TipoPieza::Literal)
            r.last().texto += t;
        else
            r.append({TipoPieza::Literal, t});
    };
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            const int fin = s.indexOf(u'"', i + 1);
            literal(s.mid(i + 1, fin < 0 ? -1 : fin - i - 1));
            i = fin < 0 ? s.size() : fin;
        } else if (c == u'\\' && i + 1 < s.size()) {
            literal(QString(s[++i]));
        } else if (c == u'0') {
            r.append({TipoPieza::Cero, {}});
        } else if (c == u'#') {
            r.append({TipoPieza::Almohadilla, {}});
        } else if (c == u'.') {
            r.append({TipoPieza::Decimal, {}});
        } else if (c == u',') {
            r.append({TipoPieza::Miles, {}});
        } else if (c == u'%') {
            r.append({TipoPieza::Porcentaje, {}});
        } else if ((c == u'E' || c == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            // An "E" counts as an exponent only with a sign behind it; both characters are kept,
            // as they decide how the sign is printed.
            r.append({TipoPieza::Exponente, QString(c) + s[i + 1]});
            ++i;
        } else {
            literal(QString(c));
        }
    }
    return r;
}

QString AgrupaMiles(const QString& digitos, QChar separador)
{
    QString r;
    const int n = digitos.size();
    for (int i = 0; i < n; ++i) {
        // The distance to the right end decides: in "1234567" separators go in before positions 1
        // and 4.
        if (i > 0 && (n - i) % 3 == 0)
            r += separador;
        r += digitos[i];
    }
    return r;
}

// One numeric section applied to |x|; the sign is the caller's business.
QString FormatoNumericoSeccion(double x, const QString& seccion)
{
    const ConfiguracionRegional& reg = Regional();
    QList<Pieza> piezas = PiezasNumericas(seccion);

    // Only the first decimal point and the first exponent count, and a point after the exponent is
    // ignored. They split the pieces into integer part, fraction and exponent.
    int posDecimal = -1, posExponente = -1;
    bool porcentaje = false;
    for (int i = 0; i < piezas.size(); ++i) {
        if (piezas[i].tipo == TipoPieza::Decimal && posDecimal < 0 && posExponente < 0)
            posDecimal = i;
        else if (piezas[i].tipo == TipoPieza::Exponente && posExponente < 0)
            posExponente = i;
        else if (piezas[i].tipo == TipoPieza::Porcentaje)
            porcentaje = true;
    }
    const int finMantisa = posExponente >= 0 ? posExponente : piezas.size();
    const int finEntera = posDecimal >= 0 ? posDecimal : finMantisa;
    auto esDigito = [&](int i) {
        return piezas[i].tipo == TipoPieza::Cero || piezas[i].tipo == TipoPieza::Almohadilla;
    };
    int primerDigito = -1, ultimoDigitoEntero = -1;
    int cerosEnteros = 0, huecosEnteros = 0;
    for (int i = 0; i < finEntera; ++i) {
        if (esDigito(i)) {
            if (primerDigito < 0)
                primerDigito = i;
            ultimoDigitoEntero = i;
            ++huecosEnteros;
        }
    }
    // Zeros count from the first "0" on: "#0" shows at least one digit.
    bool vistoCero = false;
    for (int i = 0; i < finEntera; ++i) {
        if (piezas[i].tipo == TipoPieza::Cero)
            vistoCero = true;
        if (vistoCero && esDigito(i))
            ++cerosEnteros;
    }
    // A comma's place gives its meaning. In "#,##0," the first stands between digit slots and
    // turns grouping on, the last follows them and divides by 1000, so 1234567 shows as 1235 with
    // a separator after the 1.
    bool miles = false;
    int escala = 0;
    for (int i = 0; i < finEntera; ++i) {
        if (piezas[i].tipo != TipoPieza::Miles)
            continue;
        if (i > primerDigito && primerDigito >= 0 && i < ultimoDigitoEntero)
            miles = true;
        else if (primerDigito >= 0 && i > ultimoDigitoEntero)
            ++escala; // "0," shows thousands
    }
    QList<int> huecosFraccion; // piece indexes
    // The place of the last "0" counted from the point, so a "#" before it is compulsory too:
    // "0.0#" keeps at least one decimal and "0.#0" keeps two.
    int cerosFraccion = 0;
    if (posDecimal >= 0) {
        for (int i = posDecimal + 1; i < finMantisa; ++i) {
            if (esDigito(i)) {
                huecosFraccion.append(i);
                if (piezas[i].tipo == TipoPieza::Cero)
                    cerosFraccion = huecosFraccion.size();
            }
        }
    }

    x = std::fabs(x);
    // The scaling comes before the digits are taken, so rounding applies to the figure shown:
    // 0.125 with "0%" is 12.5 and shows 13%.
    if (porcentaje)
        x *= 100;
    for (int i = 0; i < escala; ++i)
        x /= 1000;

    QString exponenteTexto;
    if (posExponente >= 0) {
        int cerosExp = 0;
        for (int i = posExponente + 1; i < piezas.size(); ++i)
            if (piezas[i].tipo == TipoPieza::Cero)
                ++cerosExp;
        int exp = 0;
        // As many integer digits as there are integer slots: 12345 with "##0.0E+0" gets exponent 4
        // - 2 = 2 and mantissa 123.45. Without integer slots one digit is assumed.
        const int enteros = std::max(1, huecosEnteros);
        if (x != 0) {
            exp = int(std::floor(std::log10(x))) - (enteros - 1);
            double m = x / std::pow(10.0, exp);
            Digitos d = DigitosDe(m, huecosFraccion.size());
            // Rounding can add an integer digit. 9999 with "0.00E+00" starts as 9.999, which
            // rounds to 10.00; the exponent goes from 3 to 4 and the mantissa becomes 0.9999,
            // which rounds to 1.00.
            if (d.entera.size() > enteros) {
                ++exp;
                m = x / std::pow(10.0, exp);
            }
            x = m;
        }
        QString e = QString::number(std::abs(exp));
        if (e.size() < cerosExp)
            e = QString(cerosExp - e.size(), u'0') + e;
        const QString& signoE = piezas[posExponente].texto;
        // "E+" prints the sign of a positive exponent and "E-" leaves it out; a negative one shows
        // its minus with either.
        exponenteTexto = QString(signoE[0]) + (exp < 0 ? QStringLiteral("-") : signoE[1] == u'+' ? QStringLiteral("+") : QString()) + e;
    }

    Digitos d = DigitosDe(x, huecosFraccion.size());
    QString fraccion = d.fraccion;
    while (fraccion.size() > cerosFraccion && fraccion.endsWith(u'0'))
        fraccion.chop(1);
    QString entera = d.entera;
    if (entera.size() < cerosEnteros)
        entera = QString(cerosEnteros - entera.size(), u'0') + entera;

    // Integer digits go right to left into their slots; what is left over
    // goes in front of the first one.
    QStringList enSlot(piezas.size());
    if (primerDigito >= 0) {
        // With grouping the whole number goes into the first slot and the other integer slots stay
        // empty, since separators depend on the length of the number and not on the slots.
        if (miles) {
            enSlot[primerDigito] = AgrupaMiles(entera, reg.separadorMiles);
        } else {
            // 1234567 with "000-00" fills the slots from the right with 7, 6, 5 and 4, and the
            // first slot takes the remaining "123": 12345-67. Literals between slots keep their
            // place.
            int resto = entera.size();
            for (int i = ultimoDigitoEntero; i >= primerDigito; --i) {
                if (!esDigito(i))
                    continue;
                if (i == primerDigito) {
                    enSlot[i] = entera.left(resto);
                    resto = 0;
                } else if (resto > 0) {
                    enSlot[i] = entera.at(resto - 1);
                    --resto;
                }
            }
        }
    }
    for (int k = 0; k < huecosFraccion.size(); ++k)
        if (k < fraccion.size())
            enSlot[huecosFraccion[k]] = fraccion.at(k);

    QString r;
    bool digitosPuestos = false;
    for (int i = 0; i < piezas.size(); ++i) {
        const Pieza& p = piezas[i];
        switch (p.tipo) {
        case TipoPieza::Literal:
            if (posExponente >= 0 && i > posExponente)
                break;
            r += p.texto;
            break;
        case TipoPieza::Cero:
        case TipoPieza::Almohadilla:
            if (posExponente >= 0 && i > posExponente) {
                if (!digitosPuestos) {
                    r += exponenteTexto;
                    digitosPuestos = true;
                }
                break;
            }
            if (primerDigito < 0 && i < finEntera)
                break;
            r += enSlot[i];
            break;
        case TipoPieza::Decimal:
            if (i == posDecimal) {
                // A pattern such as ".00" has no integer slot, so the integer digits go straight
                // in front of the point: 3.5 puts a "3" there and 0.5 puts nothing.
                if (primerDigito < 0 && posDecimal >= 0 && !entera.isEmpty())
                    r += entera;
                r += reg.separadorDecimal;
            }
            break;
        case TipoPieza::Miles:
            break;
        case TipoPieza::Porcentaje:
            r += u'%';
            break;
        case TipoPieza::Exponente:
            if (i != posExponente)
                r += p.texto;
            break;
        }
    }
    if (posExponente >= 0 && !digitosPuestos)
        r += exponenteTexto;
    return r;
}

QString FormatoNumerico(double x, const QString& formato)
{
    QStringList secciones = Secciones(formato);
    if (secciones.size() > 4)
        secciones = secciones.mid(0, 4);
    const QString& positiva = secciones[0];
    // A negative section of its own replaces the minus sign: -5 with "0;(0)" shows (5), while with
    // "0" alone it shows -5. An empty section falls back on the first one, minus included.
    if (x < 0 && secciones.size() >= 2 && !secciones[1].isEmpty())
        return FormatoNumericoSeccion(x, secciones[1]);
    if (x == 0 && secciones.size() >= 3 && !secciones[2].isEmpty())
        return FormatoNumericoSeccion(x, secciones[2]);
    const QString r = FormatoNumericoSeccion(x, positiva);
    return x < 0 ? u'-' + r : r;
}

// ---- dates ----------------------------------------------------------------

const QStringList& Meses()
{
    static const QStringList m = {QStringLiteral("enero"), QStringLiteral("febrero"), QStringLiteral("marzo"),
        QStringLiteral("abril"), QStringLiteral("mayo"), QStringLiteral("junio"), QStringLiteral("julio"),
        QStringLiteral("agosto"), QStringLiteral("septiembre"), QStringLiteral("octubre"),
        QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    return m;
}

const QStringList& Dias()
{
    static const QStringList d = {QStringLiteral("domingo"), QStringLiteral("lunes"), QStringLiteral("martes"),
        QStringLiteral("miércoles"), QStringLiteral("jueves"), QStringLiteral("viernes"), QStringLiteral("sábado")};
    return d;
}

// Tells whether a pattern is for dates by looking for a date letter outside quotes and escapes.
// The "E" of "0.00E+00" is not one, so scientific patterns stay numeric. An "a" counts only as
// part of an am/pm mark, while an unquoted letter such as the "m" in "0 m" makes the whole pattern
// a date.
bool EsPatronFecha(const QString& formato)
{
    bool comillas = false;
    for (int i = 0; i < formato.size(); ++i) {
        const QChar c = formato[i];
        if (c == u'"') {
            comillas = !comillas;
            continue;
        }
        if (comillas)
            continue;
        if (c == u'\\') {
            ++i;
            continue;
        }
        switch (c.toLower().unicode()) {
        case u'd': case u'm': case u'y': case u'h': case u'n': case u's': case u'w': case u'q':
        case u't': case u'c':
            return true;
        case u'a':
            if (formato.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0
                || formato.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0
                || formato.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// The pivot is 30: 29 is 2029 and 30 is 1930. cifras is the length as written, so "0029" is left
// as year 29.
int AnioDeDosCifras(int anio, int cifras)
{
    if (cifras <= 2 && anio < 100)
        return anio < 30 ? 2000 + anio : 1900 + anio;
    return anio;
}

// Month number from a Spanish name, a prefix of it of three letters or more, or a word beginning
// with the English abbreviation; 0 when nothing fits. "dici" and "december" both give 12. "set"
// passes as a short form of September.
int MesPorNombre(const QString& palabra)
{
    const QString p = palabra.toLower();
    if (p.size() < 3)
        return 0;
    static const char* ingleses[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i) {
        const QString& m = Meses()[i];
        if (m == p || (p.size() <= m.size() && m.startsWith(p)))
            return i + 1;
        if (p == QLatin1String("set") && i == 8)
            return 9;
        if (p.startsWith(QLatin1String(ingleses[i])))
            return i + 1;
    }
    return 0;
}

} // namespace

// ===========================================================================

ConfiguracionRegional& Regional()
{
    // One object for the whole process, built on first use and handed out by reference, so a
    // change made by a caller holds for later conversions.
    static ConfiguracionRegional r;
    return r;
}

bool EsNulo(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.typeId() == QMetaType::Nullptr;
}

QString NombreMes(int mes, bool abreviado)
{
    if (mes < 1 || mes > 12)
        return {};
    const QString& m = Meses()[mes - 1];
    return abreviado ? m.left(3) : m;
}

QString NombreDia(int diaSemana, bool abreviado)
{
    if (diaSemana < 1 || diaSemana > 7)
        return {};
    const QString& d = Dias()[diaSemana - 1];
    return abreviado ? d.left(3) : d;
}

double Round(double n, int decimales)
{
    if (decimales < 0)
        LanzaError(CodigoError::LlamadaNoValida);
    if (decimales == 0)
        return RedondeaPar(n);
    if (decimales > 15)
        return n;
    // Decide on the shortest decimal form, so that 2.675 counts as a half.
    const double escala = std::pow(10.0, decimales);
    const double escalado = n * escala;
    char buf[64];
    // 2.675 * 100 comes out a hair below 267.5; printing 15 significant digits brings it back to
    // 267.5 before RedondeaPar decides.
    std::snprintf(buf, sizeof buf, "%.15g", escalado);
    const double limpio = std::strtod(buf, nullptr);
    return RedondeaPar(limpio) / escala;
}

// Shows a number in plain decimals, without an exponent. decimales is the greatest number of
// places, and with fijos also the least: 1.5 with 2 places is "1,5", or "1,50" with fijos, when
// the regional separator is a comma. A negative count is taken as 0. Null gives an empty text
// where CStr raises an error.
QString NumeroLegible(const QVariant& v, int decimales, bool fijos)
{
    if (EsNulo(v))
        return {};
    double x = NumeroDe(v);
    if (!std::isfinite(x))
        return CStr(x);
    if (v.typeId() == QMetaType::Float) {
        // The shortest decimal that reads back as the same Single: the
        // number as it was written.
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toFloat());
        std::from_chars(buf, r.ptr, x);
    }
    const Digitos d = DigitosDe(x, std::max(0, decimales));
    QString fraccion = d.fraccion;
    if (!fijos)
        while (fraccion.endsWith(u'0'))
            fraccion.chop(1);
    QString r = d.entera.isEmpty() ? QStringLiteral("0") : d.entera;
    if (!fraccion.isEmpty())
        r += Regional().separadorDecimal + fraccion;
    // A value that rounds to zero loses its minus sign: -0.001 with 2 places shows as zero.
    const bool cero = d.entera.isEmpty() && d.fraccion.count(u'0') == d.fraccion.size();
    return x < 0 && !cero ? u'-' + r : r;
}

// Reads as much of the start of a text as makes a number and gives 0 when there is none, so
// "12abc" is 12 and "abc" is 0. The decimal point is "." here whatever Regional() holds, and
// overflow is the only error.
double Val(const QString& texto)
{
    // Blanks, tabs and line feeds count for nothing anywhere in the text.
    QString s;
    s.reserve(texto.size());
    for (QChar c : texto)
        if (!EsBlancoVal(c))
            s += c;
    int i = 0;
    const int n = s.size();
    if (n >= 2 && s[0] == u'&') {
        int base = 0;
        int inicio = 1;
        if (s[1] == u'H' || s[1] == u'h') {
            base = 16;
            inicio = 2;
        } else if (s[1] == u'O' || s[1] == u'o') {
            base = 8;
            inicio = 2;
        } else if (ValorDigito(s[1], 8) >= 0) {
            base = 8;
        }
        if (base == 0)
            return 0;
        quint64 v = 0;
        bool alguno = false;
        for (int k = inicio; k < n; ++k) {
            const int dig = ValorDigito(s[k], base);
            if (dig < 0)
                break;
            v = v * base + dig;
            alguno = true;
            // Checked at every digit, so v never grows far enough to wrap its 64 bits.
            if (v > 0xFFFFFFFFull)
                ErrorDesbordamiento();
        }
        if (!alguno)
            return 0;
        // Typed as a literal would be: Integer when it fits 16 bits, else Long.
        if (v <= 0xFFFF)
            return double(std::int16_t(std::uint16_t(v)));
        // "&HFFFF" took the branch above and is -1; "&H10000" is 65536 and "&HFFFFFFFF" is -1
        // again.
        return double(std::int32_t(std::uint32_t(v)));
    }
    QByteArray num;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        num += char(s[i++].unicode());
    bool digitos = false;
    while (i < n && s[i].isDigit() && s[i].unicode() < 128) {
        num += char(s[i++].unicode());
        digitos = true;
    }
    if (i < n && s[i] == u'.') {
        num += '.';
        ++i;
        while (i < n && s[i].unicode() >= u'0' && s[i].unicode() <= u'9') {
            num += char(s[i++].unicode());
            digitos = true;
        }
    }
    if (!digitos)
        return 0;
    // The exponent is added only when digits follow it: "1e" reads as 1. "D" is written as "e"
    // because strtod does not know it.
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        int j = i + 1;
        QByteArray exp = "e";
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            exp += char(s[j++].unicode());
        bool expDigitos = false;
        while (j < n && s[j].unicode() >= u'0' && s[j].unicode() <= u'9') {
            exp += char(s[j++].unicode());
            expDigitos = true;
        }
        if (expDigitos)
            num += exp;
    }
    const double v = std::strtod(num.constData(), nullptr);
    if (!std::isfinite(v))
        ErrorDesbordamiento();
    return v;
}

// What CDbl and IsNumeric accept. The regional decimal separator is the
// decimal point; the thousands separator may stand anywhere among the
// integer digits and is dropped. With the Spanish rules "1.234,5" is 1234.5
// and "2.5" is 25, as the original runtime read it on a Spanish system:
// code that must read "." as a decimal point calls Val (or VarToSingle).
std::optional<double> NumeroDeTexto(const QString& texto)
{
    const ConfiguracionRegional& reg = Regional();
    int i = 0, n = texto.size();
    while (i < n && EsEspacio(texto[i]))
        ++i;
    while (n > i && EsEspacio(texto[n - 1]))
        --n;
    if (i >= n)
        return std::nullopt;
    const QString s = texto.mid(i, n - i);
    const int largo = s.size();
    int p = 0;

    // Unlike in Val, a bad digit or a value above 32 bits refuses the whole text, and 16-bit
    // values are not narrowed: "&HFFFF" is 65535 here.
    if (largo >= 3 && s[0] == u'&' && (s[1] == u'H' || s[1] == u'h' || s[1] == u'O' || s[1] == u'o')) {
        const int base = (s[1] == u'H' || s[1] == u'h') ? 16 : 8;
        quint64 v = 0;
        for (int k = 2; k < largo; ++k) {
            const int dig = ValorDigito(s[k], base);
            if (dig < 0)
                return std::nullopt;
            v = v * base + dig;
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
        return double(std::int32_t(std::uint32_t(v)));
    }

    bool negativo = false;
    bool parentesis = false;
    if (s[p] == u'(') {
        parentesis = true;
        ++p;
        while (p < largo && EsEspacio(s[p]))
            ++p;
    }
    if (p < largo && (s[p] == u'+' || s[p] == u'-')) {
        negativo = s[p] == u'-';
        ++p;
        while (p < largo && EsEspacio(s[p]))
            ++p;
    }
    QByteArray num;
    bool digitos = false;
    while (p < largo) {
        const QChar c = s[p];
        if (c.unicode() >= u'0' && c.unicode() <= u'9') {
            num += char(c.unicode());
            digitos = true;
            ++p;
        } else if (c == reg.separadorMiles && digitos && c != reg.separadorDecimal) {
            // Dropped only once a digit has been seen. With "." as thousands separator ".5"
            // therefore finds no digits and is refused.
            ++p;
        } else {
            break;
        }
    }
    if (p < largo && s[p] == reg.separadorDecimal) {
        num += '.';
        ++p;
        while (p < largo && s[p].unicode() >= u'0' && s[p].unicode() <= u'9') {
            num += char(s[p++].unicode());
            digitos = true;
        }
    }
    if (!digitos)
        return std::nullopt;
    if (p < largo && (s[p] == u'e' || s[p] == u'E' || s[p] == u'd' || s[p] == u'D')) {
        ++p;
        num += 'e';
        if (p < largo && (s[p] == u'+' || s[p] == u'-'))
            num += char(s[p++].unicode());
        bool expDigitos = false;
        while (p < largo && s[p].unicode() >= u'0' && s[p].unicode() <= u'9') {
            num += char(s[p++].unicode());
            expDigitos = true;
        }
        if (!expDigitos)
            return std::nullopt;
    }
    while (p < largo && EsEspacio(s[p]))
        ++p;
    if (p < largo && s[p] == u'-' && !negativo && !parentesis) {
        negativo = true; // trailing minus, "5-"
        ++p;
    }
    if (parentesis) {
        while (p < largo && EsEspacio(s[p]))
            ++p;
        // Parentheses mean a negative and admit no further minus: "(5)" is -5, while "(-5)" and
        // "(5" are refused.
        if (p >= largo || s[p] != u')' || negativo)
            return std::nullopt;
        negativo = true;
        ++p;
    }
    // Anything left over refuses the text; IsNumeric and Format rely on this strictness to tell
    // numbers from other texts.
    if (p != largo)
        return std::nullopt;
    const double v = std::strtod(num.constData(), nullptr);
    if (!std::isfinite(v))
        return std::nullopt;
    return negativo ? -v : v;
}

// Takes the time out of the text first, wherever it stands, and then reads what remains as a date
// of up to three parts. Either may be missing but not both. A text with only a time lands on 30
// December 1899, so its serial is a pure fraction. Parts that form no date between the years 100
// and 9999 give nullopt instead of an error.
std::optional<QDateTime> FechaDeTexto(const QString& texto)
{
    const ConfiguracionRegional& reg = Regional();
    QString s = texto.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // Without this the "T" would stay glued to the day once the time is cut out, and "14T" is
    // neither a number nor a month.
    static const QRegularExpression isoT(QStringLiteral("^(\\d{4}-\\d{1,2}-\\d{1,2})T"));
    s.replace(isoT, QStringLiteral("\\1 "));

    QTime hora(0, 0);
    bool conHora = false;
    static const QRegularExpression reHora(QStringLiteral(
        "(?<![\\d])(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,3})\\d*)?)?\\s*(a\\.?\\s?m\\.?|p\\.?\\s?m\\.?)?(?![\\d:])"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch mh = reHora.match(s);
    if (mh.hasMatch()) {
        int h = mh.captured(1).toInt();
        const int mi = mh.captured(2).toInt();
        const int se = mh.captured(3).isEmpty() ? 0 : mh.captured(3).toInt();
        int ms = 0;
        if (!mh.captured(4).isEmpty()) {
            QString f = mh.captured(4);
            // The digits are a fraction, so they are filled on the right: ".5" is 500 ms, not 5.
            f += QString(3 - f.size(), u'0');
            ms = f.toInt();
        }
        const QString ampm = mh.captured(5).toLower();
        if (!ampm.isEmpty()) {
            if (h < 1 || h > 12)
                return std::nullopt;
            const bool pm = ampm.startsWith(u'p');
            h = h % 12 + (pm ? 12 : 0);
        }
        if (h > 23 || mi > 59 || se > 59)
            return std::nullopt;
        hora = QTime(h, mi, se, ms);
        conHora = true;
        s.remove(mh.capturedStart(), mh.capturedLength());
        s = s.trimmed();
    } else {
        // "10 PM" without minutes.
        static const QRegularExpression reHoraSola(QStringLiteral("(?<![\\d])(\\d{1,2})\\s*(am|pm)$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = reHoraSola.match(s);
        if (m.hasMatch()) {
            const int h = m.captured(1).toInt();
            if (h < 1 || h > 12)
                return std::nullopt;
            hora = QTime(h % 12 + (m.captured(2).toLower() == QLatin1String("pm") ? 12 : 0), 0);
            conHora = true;
            s.remove(m.capturedStart(), m.capturedLength());
            s = s.trimmed();
        }
    }

    QDate fecha(1899, 12, 30);
    if (!s.isEmpty()) {
        static const QRegularExpression sep(QStringLiteral("[\\s/\\-.,]+"));
        QStringList partes = s.split(sep, Qt::SkipEmptyParts);
        partes.removeIf([](const QString& p) { return p.compare(QLatin1String("de"), Qt::CaseInsensitive) == 0; });
        // A leading weekday name ("lunes, 14 de …") says nothing.
        if (!partes.isEmpty()) {
            for (int d = 1; d <= 7; ++d) {
                const QString p = partes.first().toLower();
                if (p == NombreDia(d) || p == NombreDia(d, true)) {
                    partes.removeFirst();
                    break;
                }
            }
        }
        if (partes.isEmpty() || partes.size() > 3)
            return std::nullopt;
        QList<int> numeros;
        QList<int> cifras;
        int mesNombre = 0, posNombre = -1;
        for (int k = 0; k < partes.size(); ++k) {
            bool ok = false;
            const int v = partes[k].toInt(&ok);
            bool soloDigitos = ok;
            for (QChar c : partes[k])
                if (!(c.unicode() >= u'0' && c.unicode() <= u'9'))
                    soloDigitos = false;
            if (soloDigitos) {
                numeros << v;
                // The written length is kept with the value, so that "0026" can be told from "26"
                // when a year is looked for.
                cifras << partes[k].size();
            } else {
                const int m = MesPorNombre(partes[k]);
                if (m == 0 || mesNombre != 0)
                    return std::nullopt;
                mesNombre = m;
                posNombre = k;
            }
        }
        const int anioActual = Reloj::Ahora().date().year();
        int a = 0, m = 0, d = 0;
        bool valido = false;
        // Keeps the first combination that is a real date; later calls do nothing once valido is
        // set. This makes the order of the calls below the order of preference.
        auto prueba = [&](int anio, int mes, int dia) {
            if (!valido && QDate::isValid(anio, mes, dia) && anio >= 100 && anio <= 9999) {
                a = anio;
                m = mes;
                d = dia;
                valido = true;
            }
        };
        if (mesNombre) {
            if (numeros.size() == 2) {
                if (posNombre == 0 || cifras[0] >= 3) // "dic 14 2026", "2026 dic 14"
                    cifras[0] >= 3 ? prueba(numeros[0], mesNombre, numeros[1])
                                   : prueba(AnioDeDosCifras(numeros[1], cifras[1]), mesNombre, numeros[0]);
                else
                    prueba(AnioDeDosCifras(numeros[1], cifras[1]), mesNombre, numeros[0]);
            } else if (numeros.size() == 1) {
                // One number beside a month is a year when it cannot be a day: "dic 2026" is 1
                // December 2026, "14 dic" is 14 December of the current year.
                if (cifras[0] >= 3 || numeros[0] > 31)
                    prueba(AnioDeDosCifras(numeros[0], cifras[0]), mesNombre, 1);
                else
                    prueba(anioActual, mesNombre, numeros[0]);
            }
        } else if (numeros.size() == 3) {
            if (cifras[0] >= 3 || numeros[0] > 31) {
                prueba(numeros[0], numeros[1], numeros[2]);
            } else {
                const int anio = AnioDeDosCifras(numeros[2], cifras[2]);
                // The regional order first; the other when that is no date.
                if (reg.diaAntesQueMes) {
                    // With day before month "14/12/26" is 14 December 2026. "12/14/26" has no
                    // month 14, so the second try reads it as the same day.
                    prueba(anio, numeros[1], numeros[0]);
                    prueba(anio, numeros[0], numeros[1]);
                } else {
                    prueba(anio, numeros[0], numeros[1]);
                    prueba(anio, numeros[1], numeros[0]);
                }
            }
        } else if (numeros.size() == 2) {
            // A number too long or too large for a day is the year, and the date is the first of
            // the month: "12/2026" is 1 December 2026.
            if (cifras[1] >= 3 || numeros[1] > 31) {
                prueba(AnioDeDosCifras(numeros[1], cifras[1]), numeros[0], 1);
            } else if (cifras[0] >= 3 || numeros[0] > 31) {
                prueba(AnioDeDosCifras(numeros[0], cifras[0]), numeros[1], 1);
            } else if (reg.diaAntesQueMes) {
                prueba(anioActual, numeros[1], numeros[0]);
                prueba(anioActual, numeros[0], numeros[1]);
            } else {
                prueba(anioActual, numeros[0], numeros[1]);
                prueba(anioActual, numeros[1], numeros[0]);
            }
        }
        if (!valido)
            return std::nullopt;
        fecha = QDate(a, m, d);
    } else if (!conHora) {
        return std::nullopt;
    }
    return QDateTime(fecha, hora);
}

std::int32_t CLng(const QVariant& v)
{
    if (!EsNulo(v) && EsEntero(v)) {
        const qint64 n = v.toLongLong();
        // A ULongLong above the signed maximum wraps to a negative in toLongLong and could then
        // pass the range test: 2^64 - 1 would come out as -1.
        if (v.typeId() == QMetaType::ULongLong && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            ErrorDesbordamiento();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            ErrorDesbordamiento();
        return std::int32_t(n);
    }
    const double r = RedondeaPar(NumeroDe(v));
    // Tested after rounding, so 2147483647.4 still fits. The negated form also catches NaN, for
    // which both comparisons are false.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        ErrorDesbordamiento();
    return std::int32_t(r);
}

std::int16_t CInt(const QVariant& v)
{
    const double r = RedondeaPar(NumeroDe(v));
    if (!(r >= -32768.0 && r <= 32767.0))
        ErrorDesbordamiento();
    return std::int16_t(r);
}

std::uint8_t CByte(const QVariant& v)
{
    const double r = RedondeaPar(NumeroDe(v));
    if (!(r >= 0.0 && r <= 255.0))
        ErrorDesbordamiento();
    return std::uint8_t(r);
}

double CDbl(const QVariant& v)
{
    const double r = NumeroDe(v);
    if (!std::isfinite(r))
        ErrorDesbordamiento();
    return r;
}

float CSng(const QVariant& v)
{
    const double r = NumeroDe(v);
    // Converting a Double beyond the Single range to float is undefined in C++, so the test comes
    // first.
    if (!std::isfinite(r) || std::fabs(r) > double(FLT_MAX))
        ErrorDesbordamiento();
    return float(r);
}

bool CBool(const QVariant& v)
{
    if (EsNulo(v))
        ErrorNull();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (EsTexto(v)) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("Verdadero"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("Falso"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return NumeroDe(v) != 0;
}

QString CStr(const QVariant& v)
{
    if (EsNulo(v))
        ErrorNull();
    const QChar dec = Regional().separadorDecimal;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return TextoNumero(v.toDouble(), PrecisionDe(v), dec, true);
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return TextoDeFechaGeneral(FechaDeVariante(v));
    default:
        break;
    }
    if (EsEntero(v) || EsTexto(v))
        return v.toString();
    if (v.canConvert<QString>())
        return v.toString();
    ErrorTipos();
}

QDateTime CDate(const QVariant& v)
{
    if (EsNulo(v))
        ErrorNull();
    if (EsTipoFecha(v)) {
        const QDateTime f = FechaDeVariante(v);
        if (!f.isValid())
            ErrorTipos();
        return f;
    }
    if (EsTexto(v)) {
        const QString t = v.toString();
        // Dates are tried before numbers, the reverse of Format. With day before month and "." as
        // thousands separator "14.12" is 14 December here, while Format takes it for 1412.
        if (auto f = FechaDeTexto(t))
            return *f;
        // A number in a text is a serial, as the runtime allowed.
        if (auto n = NumeroDeTexto(t))
            return SerieAFecha(*n);
        ErrorTipos();
    }
    return SerieAFecha(NumeroDe(v));
}

bool IsNumeric(const QVariant& v)
{
    if (EsNulo(v))
        return false;
    if (v.typeId() == QMetaType::Bool || EsNumerico(v))
        return true;
    if (EsTexto(v))
        return NumeroDeTexto(v.toString()).has_value();
    return false;
}

QString Str(double n)
{
    const QString t = TextoNumero(n, 15, u'.', false);
    // The blank holds the place of the minus sign, so 0.5 gives " .5" and -0.5 gives "-.5".
    return n < 0 ? t : u' ' + t;
}

QString Format(const QVariant& v, const QString& formato)
{
    if (EsNulo(v)) {
        // A fourth section is what Null shows.
        const QStringList sec = Secciones(formato);
        return sec.size() >= 4 ? FormatoNumericoSeccion(0, sec[3]) : QString();
    }
    const ConfiguracionRegional& reg = Regional();
    const QString nombre = formato.trimmed().toLower();

    // What the value is: a number, a date, or a text that is neither.
    enum { Numero, Fecha, Texto } clase;
    double numero = 0;
    QDateTime fecha;
    if (EsTipoFecha(v)) {
        clase = Fecha;
        fecha = FechaDeVariante(v);
    } else if (v.typeId() == QMetaType::Bool || EsNumerico(v)) {
        clase = Numero;
        numero = NumeroDe(v);
    } else if (EsTexto(v)) {
        const QString t = v.toString();
        if (auto n = NumeroDeTexto(t)) {
            clase = Numero;
            numero = *n;
        } else if (auto f = FechaDeTexto(t)) {
            clase = Fecha;
            fecha = *f;
        } else {
            clase = Texto;
        }
    } else {
        return v.toString();
    }
    if (clase == Texto) {
        if (formato == QLatin1String("<"))
            return v.toString().toLower();
        if (formato == QLatin1String(">"))
            return v.toString().toUpper();
        return v.toString();
    }

    if (nombre.isEmpty()) {
        if (clase == Fecha)
            return TextoDeFechaGeneral(fecha);
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
        // Integers print in full; TextoNumero would round a long 64-bit value to 15 significant
        // digits.
        if (EsEntero(v))
            return v.toString();
        return TextoNumero(numero, PrecisionDe(v), reg.separadorDecimal, true);
    }

    // Named formats.
    auto aFecha = [&]() { return clase == Fecha ? fecha : SerieAFecha(numero); };
    // Either class can be asked for as the other, so a date pattern works on a number and a
    // numeric one on a date: 0.75 taken as a date is 18:00.
    auto aNumero = [&]() { return clase == Numero ? numero : FechaASerie(fecha); };
    // Names are compared before EsPatronFecha looks at the pattern, since words like "fixed" and
    // "standard" contain date letters.
    if (nombre == QLatin1String("general date"))
        return TextoDeFechaGeneral(aFecha());
    if (nombre == QLatin1String("long date"))
        return FechaConPatron(aFecha(), reg.fechaLarga);
    if (nombre == QLatin1String("medium date"))
        return FechaConPatron(aFecha(), QStringLiteral("dd-mmm-yy"));
    if (nombre == QLatin1String("short date"))
        return FechaConPatron(aFecha(), reg.fechaCorta);
    if (nombre == QLatin1String("long time"))
        return FechaConPatron(aFecha(), reg.horaLarga);
    if (nombre == QLatin1String("medium time"))
        return FechaConPatron(aFecha(), QStringLiteral("hh:nn AM/PM"));
    if (nombre == QLatin1String("short time"))
        return FechaConPatron(aFecha(), QStringLiteral("hh:nn"));
    if (nombre == QLatin1String("general number"))
        return TextoNumero(aNumero(), PrecisionDe(v), reg.separadorDecimal, true);
    if (nombre == QLatin1String("currency"))
        return FormatoNumerico(aNumero(), QStringLiteral("#,##0.00 \"%1\"").arg(reg.simboloMoneda));
    if (nombre == QLatin1String("fixed"))
        return FormatoNumerico(aNumero(), QStringLiteral("0.00"));
    if (nombre == QLatin1String("standard"))
        return FormatoNumerico(aNumero(), QStringLiteral("#,##0.00"));
    if (nombre == QLatin1String("percent"))
        return FormatoNumerico(aNumero(), QStringLiteral("0.00%"));
    if (nombre == QLatin1String("scientific"))
        return FormatoNumerico(aNumero(), QStringLiteral("0.00E+00"));
    if (nombre == QLatin1String("yes/no"))
        return aNumero() != 0 ? QStringLiteral("Sí") : QStringLiteral("No");
    if (nombre == QLatin1String("true/false"))
        return aNumero() != 0 ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    if (nombre == QLatin1String("on/off"))
        return aNumero() != 0 ? QStringLiteral("Activado") : QStringLiteral("Desactivado");

    if (EsPatronFecha(formato))
        return FechaConPatron(aFecha(), formato);
    return FormatoNumerico(aNumero(), formato);
}

double Int(double n)
{
    return std::floor(n);
}

double Fix(double n)
{
    return std::trunc(n);
}

double FechaASerie(const QDateTime& f)
{
    if (!f.isValid())
        return 0;
    const double dias = double(f.date().toJulianDay() - DiaCero());
    const double fraccion = f.time().msecsSinceStartOfDay() / double(kMsDia);
    // Before day 0 the time still counts away from zero: -1.25 is
    // 29 December 1899 at 06:00.
    return dias < 0 ? dias - fraccion : dias + fraccion;
}

QDateTime SerieAFecha(double serie)
{
    // The lower limit lies one day below kSerieMinima because negative serials carry their time
    // away from zero: -657434.75 is still 1 January 100, at 18:00.
    if (!std::isfinite(serie) || serie <= kSerieMinima - 1 || serie >= kSerieMaxima)
        ErrorDesbordamiento();
    double dias = std::trunc(serie);
    // fabs makes the fraction count forward in the day for negative serials too. Rounding can
    // reach a full day: 0.9999999999 gives 86400000 ms, which QTime cannot hold, so the day moves
    // on by one and the time becomes 00:00.
    qint64 ms = std::llround(std::fabs(serie - dias) * double(kMsDia));
    if (ms >= kMsDia) {
        ms -= kMsDia;
        dias += 1;
    }
    const QDate d = QDate::fromJulianDay(DiaCero() + qint64(dias));
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDate DateSerial(int anio, int mes, int dia)
{
    if (anio >= 0 && anio < 100)
        anio = AnioDeDosCifras(anio, 2);
    // Months are counted from year 0 in one number, so that month 14 or month 0 runs over into
    // another year. DateSerial(2026, 14, 0) gives 2026 * 12 + 13 = 24325, that is year 2027 and
    // month 2; day 0 is then the day before 1 February, 31 January 2027.
    const qint64 meses = qint64(anio) * 12 + (mes - 1);
    // C++ division truncates toward zero; the second branch rounds down, which keeps m between 1
    // and 12 for negative totals.
    const qint64 a = meses >= 0 ? meses / 12 : -((-meses + 11) / 12);
    const int m = int(meses - a * 12) + 1;
    // Tested before the year is narrowed to int and the QDate is built; the second test below
    // catches days that carry the date out of the range.
    if (a < 100 || a > 9999)
        LanzaError(CodigoError::LlamadaNoValida);
    const QDate r = QDate(int(a), m, 1).addDays(qint64(dia) - 1);
    if (r.year() < 100 || r.year() > 9999)
        LanzaError(CodigoError::LlamadaNoValida);
    return r;
}
