/*
 * Scrambles and packs text and small numbers with reversible arithmetic. Cifra shifts character
 * codes by a repeating key, and the Descifra overloads all end in one in-place loop over shifts
 * that ClaveTexto works out beforehand. Empaqueta6 puts three letters from A to F in one
 * character; Empaqueta7 masks bytes with a key stream and respells them as 7-bit groups.
 * FlujoClave7 builds that stream for both packing and unpacking, so the two sides must agree on
 * the keys.
 */
#include "runtime/Seguridad.h"

#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/cLong.h"

#include <QVarLengthArray>

#include <vector>

namespace {

// The key repeats along the text, and codes from 128 up lose 128, so a shift lies in 0..127. The
// key must not be empty, or the remainder would divide by zero.
int ClaveEn(const QString& clave, qsizetype i)
{
    const int k = CodigoAnsi(clave.at(i % clave.size()));
    return k >= 128 ? k - 128 : k;
}

// Either letter case counts; anything outside A to F becomes 0, the same digit as A.
int Digito6(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'F')
        return u - u'A';
    if (u >= u'a' && u <= u'f')
        return u - u'a';
    return 0;
}

// Reads the count written in front of the blank: optional blanks, optional
// sign, digits. Saturates instead of overflowing; nullopt when it is not a
// whole number.
std::optional<qint64> LeeLongitud(QStringView s)
{
    s = s.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    bool negativo = false;
    qsizetype i = 0;
    if (s[0] == u'+' || s[0] == u'-') {
        negativo = s[0] == u'-';
        ++i;
    }
    if (i >= s.size())
        return std::nullopt;
    qint64 n = 0;
    for (; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        // From 2^40 on, further digits are still checked but no longer added, which keeps n well
        // inside qint64.
        if (n < (qint64(1) << 40))
            n = n * 10 + (u - u'0');
    }
    return negativo ? -n : n;
}

} // namespace

QString Cifra(const QString& texto, const QString& clave)
{
    if (clave.isEmpty())
        return texto;
    QString r(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const int c = CodigoAnsi(texto.at(i));
        // Control codes stay as they are but still use up a key position, because the key is
        // indexed by the text position.
        if (c < 32) {
            r[i] = texto.at(i);
            continue;
        }
        // Turns within the 224 codes 32..255, so no control code can result. With a shift of 66,
        // code 65 becomes 32 + 99 = 131, and code 250 wraps: 284 % 224 = 60 gives 92.
        r[i] = CaracterAnsi(32 + (c - 32 + ClaveEn(clave, i)) % 224);
    }
    return r;
}

// An empty key leaves the table empty, which Descifra takes as nothing to do.
ClaveTexto::ClaveTexto(const QString& clave)
{
    codigos_.reserve(size_t(clave.size()));
    for (qsizetype k = 0; k < clave.size(); ++k)
        codigos_.push_back(ClaveEn(clave, k));
}

void Descifra(QString& texto, const ClaveTexto& clave)
{
    const std::vector<int>& claves = clave.Codigos();
    if (claves.empty() || texto.isEmpty())
        return;
    // data() detaches the string first, so other QStrings sharing its buffer keep their text.
    QChar* d = texto.data();
    const size_t n = size_t(texto.size()), m = claves.size();
    // k wraps by comparison instead of a division per character, and advances on skipped control
    // codes too, in step with Cifra.
    for (size_t i = 0, k = 0; i < n; ++i, k = k + 1 == m ? 0 : k + 1) {
        const char16_t u = d[i].unicode();
        // The code page's upper half from 0xA0 is Latin-1 too: a scrambled
        // text is mostly there.
        const bool latino = u < 0x80 || (u >= 0xA0 && u <= 0xFF);
        const int c = latino ? int(u) : CodigoAnsi(d[i]);
        if (c < 32)
            continue;
        const int r = DescifraCodigo(c, claves[k]);
        // Codes 0x80..0x9F are where Windows-1252 departs from Latin-1, so only they need the
        // table.
        d[i] = r < 0x80 || r >= 0xA0 ? QChar(char16_t(r)) : CaracterAnsi(r);
    }
}

// Changes the caller's string and also returns it; the const overload below works on a copy.
QString Descifra(QString& texto, const QString& clave)
{
    if (clave.isEmpty() || texto.isEmpty())
        return texto;
    Descifra(texto, ClaveTexto(clave));
    return texto;
}

QString Descifra(const QString& texto, const QString& clave)
{
    QString copia = texto;
    return Descifra(copia, clave);
}

QString Empaqueta6(const QString& letras)
{
    // The letter count goes first because the groups alone cannot tell how many letters the last
    // one holds.
    QString r = QString::number(letras.size()) + u' ';
    for (qsizetype i = 0; i < letras.size(); i += 3) {
        int v = 0, peso = 1;
        // The first letter weighs 1, the next 6, the third 36: "ABC" gives 0 + 6 + 72 = 78,
        // written as code 110, so the result is "3 n". The largest group is 215, code 247.
        for (qsizetype j = i; j < i + 3 && j < letras.size(); ++j, peso *= 6)
            v += Digito6(letras.at(j)) * peso;
        // Only an incomplete last group worth 0 is dropped: "A" packs to "1 " with nothing after
        // the blank.
        const bool completo = i + 3 <= letras.size();
        if (completo || v > 0)
            r += CaracterAnsi(v + 32);
    }
    return r;
}

QString Desempaqueta6(const QString& empaquetado)
{
    // The first blank is the separator, since the count holds none; later blanks are groups worth
    // 0.
    const qsizetype blanco = empaquetado.indexOf(u' ');
    if (blanco < 0)
        LanzaError(CodigoError::LlamadaNoValida,
                   QStringLiteral("Texto empaquetado sin longitud"), QStringLiteral("Desempaqueta6"));
    const auto longitud = LeeLongitud(QStringView(empaquetado).left(blanco));
    if (!longitud || *longitud < 0)
        LanzaError(CodigoError::LlamadaNoValida,
                   QStringLiteral("Longitud de texto empaquetado no válida"), QStringLiteral("Desempaqueta6"));

    // The trailing blank stands for a last group left out because it was 0.
    const QStringView datos = QStringView(empaquetado).mid(blanco + 1);
    // Caps the count at what the data can supply plus one omitted group, so a huge count cannot
    // force a huge allocation.
    const qsizetype disponibles = (datos.size() + 1) * 3;
    const qsizetype n = std::min<qint64>(*longitud, disponibles);
    QString r;
    r.reserve(n);
    for (qsizetype i = 0; r.size() < n; ++i) {
        const int v = (i < datos.size() ? CodigoAnsi(datos[i]) : 32) - 32;
        const int d[3] = {v % 6, (v / 6) % 6, v / 36};
        for (int j = 0; j < 3 && r.size() < n; ++j)
            r += QChar(char16_t(u'A' + d[j]));
    }
    return r;
}

namespace {
// The key numbers laid end to end, K1 then K2, from bit 0 of word 0.
std::vector<std::uint32_t> FlujoClave7(qsizetype palabras, std::int32_t clave1, std::int32_t clave2)
{
    // A missing second key repeats the first, after the first has taken its own default.
    if (clave1 == 0)
        clave1 = ClaveEmpaqueta7PorDefecto;
    if (clave2 == 0)
        clave2 = clave1;
    cLong k1, k2;
    k1.Value(clave1);
    k2.Value(clave2);
    const int l1 = k1.BitLen(), l2 = k2.BitLen();
    std::vector<std::uint32_t> clave(palabras, 0u);
    const qint64 totalBits = qint64(palabras) * 32;
    qint64 pos = 0;
    // The keys alternate, each giving its BitLen bits from the lowest up. With lengths 3 and 2,
    // bits 0..2 come from clave1, 3..4 from clave2, and 5..7 from clave1 again.
    for (bool primera = true; pos < totalBits; primera = !primera) {
        const std::uint32_t k = std::uint32_t(primera ? clave1 : clave2);
        const int l = primera ? l1 : l2;
        for (int b = 0; b < l && pos < totalBits; ++b, ++pos)
            if ((k >> b) & 1u)
                clave[pos / 32] |= std::uint32_t(1) << (pos % 32);
    }
    return clave;
}
} // namespace

QString Empaqueta7(const QString& texto, std::int32_t clave1, std::int32_t clave2)
{
    const qsizetype n = texto.size();
    if (n == 0)
        return {};
    // The spare words cover groups that run past the text: 4 characters fill 32 bits, but their 5
    // groups read 35.
    const qsizetype palabras = n / 4 + 2;
    std::vector<std::uint32_t> datos(palabras, 0u);
    for (qsizetype i = 0; i < n; ++i)
        datos[i / 4] |= std::uint32_t(CodigoAnsi(texto.at(i))) << (8 * (i % 4));
    const std::vector<std::uint32_t> clave = FlujoClave7(palabras, clave1, clave2);
    for (qsizetype w = 0; w < palabras; ++w)
        datos[w] ^= clave[w];

    QString r;
    r += CaracterAnsi(255);
    // The length is written in base 32, lowest digit first; a code from 224 up marks the last
    // digit. A length of 40 becomes 200 (digit 8), then 225 (digit 1).
    for (qint64 m = n; ; m /= 32) {
        const int digito = int(m % 32);
        if (m < 32) {
            r += CaracterAnsi(224 + digito);
            break;
        }
        r += CaracterAnsi(192 + digito);
    }
    // Rounds 8 * n bits up to whole groups of 7; the spare bits of the last group hold key stream.
    const qint64 grupos = (8 * qint64(n) + 6) / 7;
    for (qint64 g = 0; g < grupos; ++g) {
        int v = 0;
        for (int b = 0; b < 7; ++b) {
            const qint64 p = g * 7 + b;
            if ((datos[p / 32] >> (p % 32)) & 1u)
                v |= 1 << b;
        }
        // Values below 32 move to 192..223, so no control code is written and the rest keep their
        // own code.
        r += CaracterAnsi(v < 32 ? v + 192 : v);
    }
    return r;
}

// Each pair of characters forms a 15-bit number, the second losing its top bit, so the result is
// never negative. "AB" gives 65 + 256 * 66 = 16961; an empty text gives 0, and two equal pairs
// cancel out.
std::int32_t SumaXor(const QString& texto)
{
    std::int32_t r = 0;
    for (qsizetype i = 0; i < texto.size(); i += 2) {
        std::int32_t v = CodigoAnsi(texto.at(i));
        if (i + 1 < texto.size())
            v += 256 * (CodigoAnsi(texto.at(i + 1)) % 128);
        r ^= v;
    }
    return r;
}

// The low half carries the value folded with the key, the high half a check
// made from both, so that a number that was never scrambled (or not under
// this key) is not taken for a small answer mask by chance alone.
std::int32_t CifraNumero(std::int16_t valor, std::int16_t clave)
{
    if (clave == 0)
        return valor;
    const quint32 bajo = quint16(valor) ^ quint16(clave);
    // Rotates the low half left by 7 within 16 bits, then mixes in the key. Bit 15 is cleared so
    // the whole number stays non-negative. Value 5 under key 3 gives low half 6, high half 0x2859,
    // and 0x28590006 in all.
    const quint32 alto = (((bajo << 7) | (bajo >> 9)) ^ quint16(clave) ^ 0x2B5Au) & 0x7FFFu;
    return std::int32_t((alto << 16) | bajo);
}

std::int16_t DescifraNumero(std::int32_t numero, std::int16_t clave)
{
    if (clave == 0)
        return std::int16_t(numero);
    // Only the low half is used: 0x28590006 under key 3 gives 6 ^ 3 = 5.
    return std::int16_t(quint16(quint32(numero) & 0xFFFFu) ^ quint16(clave));
}

bool Desempaqueta7(const QString& texto, std::int32_t clave1, std::int32_t clave2, QString& plano)
{
    if (texto.isEmpty() || CodigoAnsi(texto.at(0)) != 255)
        return false;
    std::vector<unsigned char> codigos(size_t(texto.size()));
    for (qsizetype i = 0; i < texto.size(); ++i)
        codigos[size_t(i)] = static_cast<unsigned char>(CodigoAnsi(texto.at(i)));
    std::vector<unsigned char> r;
    if (!Desempaqueta7(codigos.data(), qsizetype(codigos.size()), clave1, clave2, r))
        return false;
    QString s(qsizetype(r.size()), Qt::Uninitialized);
    for (size_t k = 0; k < r.size(); ++k)
        s[qsizetype(k)] = CaracterAnsi(r[k]);
    // Assigned only on success, so a refused text leaves plano untouched.
    plano = s;
    return true;
}

bool Desempaqueta7(const unsigned char* codigos, qsizetype n0, std::int32_t clave1, std::int32_t clave2,
                   std::vector<unsigned char>& plano)
{
    // Recognised only when every character is where the packing puts it:
    // the mark, the length digits, then exactly the groups that length needs.
    if (n0 == 0 || codigos[0] != 255)
        return false;
    qsizetype i = 1;
    qint64 n = 0, peso = 1;
    for (;; ++i) {
        // Limits the length to nine digits, which keeps n and 8 * n inside qint64.
        if (i >= n0 || peso > (qint64(1) << 40))
            return false;
        const int c = codigos[i];
        if (c >= 224) {
            n += peso * (c - 224);
            ++i;
            break;
        }
        if (c < 192)
            return false;
        n += peso * (c - 192);
        peso *= 32;
    }
    const qint64 grupos = (8 * n + 6) / 7;
    // Ties the claimed length to the characters really present before anything is allocated from
    // it.
    if (n == 0 || n0 - i != grupos)
        return false;
    const qsizetype palabras = qsizetype(n / 4 + 2);
    std::vector<std::uint32_t> datos(palabras, 0u);
    for (qint64 g = 0; g < grupos; ++g) {
        const int c = codigos[i + g];
        int v;
        if (c >= 192 && c < 224)
            v = c - 192;
        else if (c >= 32 && c < 128)
            v = c;
        else
            return false;
        for (int b = 0; b < 7; ++b) {
            const qint64 p = g * 7 + b;
            // Bits from 8 * n on are padding and are left out.
            if (p < 8 * n && ((v >> b) & 1))
                datos[p / 32] |= std::uint32_t(1) << (p % 32);
        }
    }
    const std::vector<std::uint32_t> clave = FlujoClave7(palabras, clave1, clave2);
    plano.resize(size_t(n));
    // XOR with the same stream undoes the mask; byte k sits in word k / 4, lowest byte first.
    for (qint64 k = 0; k < n; ++k)
        plano[size_t(k)] = static_cast<unsigned char>(((datos[k / 4] ^ clave[k / 4]) >> (8 * (k % 4))) & 0xFFu);
    return true;
}
