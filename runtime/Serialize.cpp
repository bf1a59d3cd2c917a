/*
 * Writes numbers and texts as characters with "$" as the closing mark of each number, and reads
 * them back. The Deserialize functions cut what they read off the caller's string and clamp bad
 * values, while LectorSerie moves a position over a view and refuses them. Both find the "$",
 * parse what stands before it as a double and only then narrow it to the wanted type. Both header
 * readers report through two globals, so SerializeResult must be looked at before the next header
 * read overwrites it.
 */
#include "runtime/Serialize.h"

#include "platform/Redondeo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

std::int32_t SerializeResult = SerializeCorrecto;
QString SerializeFailedClass;

namespace {

// Reads a number as the classic Val did: blanks skipped anywhere, optional
// sign, digits, "." and a fraction, an exponent (E or D); stops at the first
// character that cannot continue it. Always "." whatever the locale.
double LeeNumero(QStringView s)
{
    // An ASCII copy for std::from_chars, which ignores the locale but takes no leading "+" and no
    // D exponent: the plus is dropped and the mark is written as e.
    std::string b;
    enum { Signo, Entero, Fraccion, ExpSigno, Exponente } fase = Signo;
    for (QChar qc : s) {
        const char16_t c = qc.unicode();
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        const bool digito = c >= u'0' && c <= u'9';
        if (fase == Signo && (c == u'+' || c == u'-')) {
            if (c == u'-')
                b += '-';
            fase = Entero;
        } else if (digito && fase != ExpSigno) {
            b += char(c);
            if (fase == Signo)
                fase = Entero;
        } else if (digito && fase == ExpSigno) {
            b += char(c);
            fase = Exponente;
        } else if (c == u'.' && (fase == Signo || fase == Entero)) {
            b += '.';
            fase = Fraccion;
        } else if ((c == u'E' || c == u'e' || c == u'D' || c == u'd')
                   && (fase == Entero || fase == Fraccion)) {
            b += 'e';
            fase = ExpSigno;
        } else if (fase == ExpSigno && (c == u'+' || c == u'-') && b.back() == 'e') {
            // Only a sign right after the mark is taken; b then ends in that sign, so a second one
            // stops the reading.
            b += char(c);
        } else {
            break;
        }
    }
    // A dangling exponent mark reads as no exponent at all.
    while (!b.empty() && (b.back() == 'e' || b.back() == '+' || b.back() == '-'))
        b.pop_back();
    if (b.empty() || b == "." || b == "-" || b == "-.")
        return 0.0;
    double v = 0.0;
    const auto [fin, ec] = std::from_chars(b.data(), b.data() + b.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too large in size or too small: tell which from the exponent.
        const auto e = b.find('e');
        // Some character follows the e, since dangling marks were trimmed above. 1e+999999 has "+"
        // there and gives the largest double; 1e-999999 gives 0.
        const bool grande = e == std::string::npos || b[e + 1] != '-';
        const bool negativo = b[0] == '-';
        return grande ? (negativo ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max())
                      : 0.0;
    }
    if (ec != std::errc())
        return 0.0;
    return v;
}

std::int32_t ALong(double v)
{
    v = RedondeaPar(v);
    // Written as a negated >= so that NaN also ends at the minimum instead of reaching the cast.
    if (!(v >= double(std::numeric_limits<std::int32_t>::min())))
        return std::numeric_limits<std::int32_t>::min();
    if (v > double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(v);
}

float ASingle(double v)
{
    constexpr double maximo = std::numeric_limits<float>::max();
    if (v > maximo)
        return float(maximo);
    if (v < -maximo)
        return float(-maximo);
    return float(v);
}

// Reads the number in front of the first "$" from position pos; gives the
// position after the "$", or -1 when there is none.
qsizetype Numero(QStringView s, qsizetype pos, double& valor)
{
    const qsizetype dolar = s.indexOf(u'$', pos);
    if (dolar < 0) {
        valor = 0.0;
        return -1;
    }
    valor = LeeNumero(s.mid(pos, dolar - pos));
    return dolar + 1;
}

// A text: its length, then that many characters (fewer when the text ends).
qsizetype Texto(QStringView s, qsizetype pos, QString& texto)
{
    double v = 0;
    const qsizetype tras = Numero(s, pos, v);
    if (tras < 0) {
        texto.clear();
        return -1;
    }
    // The length is compared with what remains while still a double, because 1E+30 would not fit a
    // qsizetype. From "2.5$abc" n is 2, the text is "ab" and "c" stays unread.
    const double n = RedondeaPar(double(ASingle(v)));
    const qsizetype quedan = s.size() - tras;
    const qsizetype largo = n <= 0 ? 0 : (n >= double(quedan) ? quedan : qsizetype(n));
    texto = s.mid(tras, largo).toString();
    return tras + largo;
}

// The check both header readers end in. The class is judged before the version, so a foreign
// object gives SerializeOtraClase whatever its version; the class kept is the one expected, not
// the one found.
int Cabecera(const QString& clase, int versionMaxima, const QString& leida, float version)
{
    SerializeResult = SerializeCorrecto;
    if (leida != clase) {
        SerializeResult = SerializeOtraClase;
        SerializeFailedClass = clase;
        return -1;
    }
    const std::int32_t v = ALong(version);
    if (v > versionMaxima) {
        SerializeResult = SerializeVersionNueva;
        SerializeFailedClass = clase;
        return -1;
    }
    // A damaged text may claim a version below zero: it reads as the oldest,
    // and -1 keeps meaning "not read".
    return std::max(v, 0);
}

} // namespace

QString SerializeLong(std::int32_t valor)
{
    return QString::number(valor) + u'$';
}

QString SerializeSingle(float valor)
{
    // LeeNumero knows no form for infinities or NaN, so they are stored as zero; negative zero
    // loses its sign.
    if (!std::isfinite(valor) || valor == 0.0f)
        return QStringLiteral("0$");
    // Seven significant digits as a rule; more only when seven would not read
    // back as the same value.
    char b[64];
    std::to_chars_result r{};
    // For 1/3 seven digits give 0.3333333, which reads back as a neighbouring float, and eight
    // give 0.33333334, which matches. Nine are enough for every finite float.
    for (int digitos = 7; digitos <= 9; ++digitos) {
        r = std::to_chars(b, b + sizeof b, valor, std::chars_format::general, digitos);
        float vuelta = 0;
        std::from_chars(b, r.ptr, vuelta);
        if (vuelta == valor)
            break;
    }
    QString s = QString::fromLatin1(b, r.ptr - b);
    s.replace(u'e', u'E');
    return s + u'$';
}

QString SerializeString(const QString& texto)
{
    // The length counts QChar units, not bytes. The characters follow unescaped: a "$" among them
    // is harmless because the reader counts them instead of searching.
    return SerializeSingle(float(texto.size())) + texto;
}

std::int32_t DeserializeLong(QString& datos)
{
    double v = 0;
    const qsizetype tras = Numero(datos, 0, v);
    if (tras < 0)
        return 0;
    datos.remove(0, tras);
    return ALong(v);
}

float DeserializeSingle(QString& datos)
{
    double v = 0;
    const qsizetype tras = Numero(datos, 0, v);
    if (tras < 0)
        return 0;
    datos.remove(0, tras);
    return ASingle(v);
}

QString DeserializeString(QString& datos)
{
    QString t;
    const qsizetype tras = Texto(datos, 0, t);
    if (tras >= 0)
        datos.remove(0, tras);
    return t;
}

QString SerializeHeader(const QString& clase, int version)
{
    return SerializeString(clase) + SerializeSingle(float(version));
}

int DeserializeHeader(QString& datos, const QString& clase, int versionMaxima)
{
    SerializeResult = SerializeCorrecto;
    const QString leida = DeserializeString(datos);
    // The name is already gone from datos here, but the version stays in it; the 0 passed on is
    // not looked at.
    if (leida != clase)
        return Cabecera(clase, versionMaxima, leida, 0);
    return Cabecera(clase, versionMaxima, leida, DeserializeSingle(datos));
}

bool LectorSerie::Numero(double& valor)
{
    const qsizetype tras = ::Numero(datos_, pos_, valor);
    if (tras < 0)
        return false;
    pos_ = tras;
    return true;
}

// Refuses what DeserializeLong would clamp. Numero has already moved pos_ when the range is
// checked, hence the way back through antes; valor is written only on success.
bool LectorSerie::Long(std::int32_t& valor)
{
    const qsizetype antes = pos_;
    double v = 0;
    if (!Numero(v))
        return false;
    v = RedondeaPar(v);
    if (!(v >= double(std::numeric_limits<std::int32_t>::min()) && v <= double(std::numeric_limits<std::int32_t>::max()))) {
        pos_ = antes;
        return false;
    }
    valor = std::int32_t(v);
    return true;
}

bool LectorSerie::Single(float& valor)
{
    const qsizetype antes = pos_;
    double v = 0;
    if (!Numero(v))
        return false;
    constexpr double maximo = std::numeric_limits<float>::max();
    if (!(v >= -maximo && v <= maximo)) {
        pos_ = antes;
        return false;
    }
    valor = float(v);
    return true;
}

// The value passes through float first: whole numbers up to 16777216 are exact, while 16777217$
// gives 16777216.
bool LectorSerie::EnteroLargo(std::int32_t& valor)
{
    const qsizetype antes = pos_;
    float f = 0;
    if (!Single(f))
        return false;
    const double v = RedondeaPar(double(f));
    if (!(v >= double(std::numeric_limits<std::int32_t>::min()) && v <= double(std::numeric_limits<std::int32_t>::max()))) {
        pos_ = antes;
        return false;
    }
    valor = std::int32_t(v);
    return true;
}

bool LectorSerie::Entero(std::int16_t& valor)
{
    const qsizetype antes = pos_;
    std::int32_t v = 0;
    if (!EnteroLargo(v))
        return false;
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max()) {
        pos_ = antes;
        return false;
    }
    valor = std::int16_t(v);
    return true;
}

bool LectorSerie::Texto(QString& texto)
{
    const qsizetype antes = pos_;
    std::int32_t n = 0;
    if (!EnteroLargo(n))
        return false;
    // Quedan is measured after the length was consumed. Going back to antes gives that up too, so
    // "4$abc" leaves the position at the 4.
    if (n < 0 || n > Quedan()) {
        pos_ = antes;
        return false;
    }
    texto = datos_.mid(pos_, n).toString();
    pos_ += n;
    return true;
}

int LectorSerie::Cabecera(const QString& clase, int versionMaxima)
{
    SerializeResult = SerializeCorrecto;
    QString leida;
    float version = 0;
    // The order matters: the version is read only once the name has matched. The position is not
    // taken back to the start, so after a foreign class it stays past the name.
    if (!Texto(leida) || leida != clase || !Single(version)) {
        SerializeDañado(clase);
        return -1;
    }
    return ::Cabecera(clase, versionMaxima, leida, version);
}

void SerializeDañado(const QString& clase)
{
    SerializeResult = SerializeOtraClase;
    SerializeFailedClass = clase;
}
