// The byte versions of the unscrambling against the QString versions they
// stand for: for every input, either the same bytes as QString::fromUtf8,
// the QString version and toUtf8 give, or a refusal, which only a text those
// conversions change may get.
#include "runtime/SeguridadUtf8.h"

#include "runtime/Cp1252.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <optional>

namespace {

QString CodigosDePagina()
{
    QString s;
    for (int c = 0; c < 256; ++c)
        s += CaracterAnsi(c);
    return s;
}

const QString kClaves[] = {QString(), QStringLiteral("Título"), QStringLiteral("Título del paquete"), CodigosDePagina(),
                           QStringLiteral("€"), QStringLiteral("\x01"), QStringLiteral("ヘ😀")};

// What the importer made of a package's text before: fromUtf8, Descifra,
// Desempaqueta7 (desempaqueta), toUtf8.
QByteArray PorQString(const QByteArray& bytes, const ClaveTexto& clave, bool desempaqueta = false, std::int32_t k1 = 0,
                      std::int32_t k2 = 0)
{
    QString t = QString::fromUtf8(bytes);
    Descifra(t, clave);
    if (desempaqueta)
        Desempaqueta7(t, k1, k2, t);
    return t.toUtf8();
}

// The same by bytes; nullopt when refused.
std::optional<QByteArray> PorBytes(const QByteArray& bytes, const ClaveTexto& clave, bool desempaqueta = false,
                                   std::int32_t k1 = 0, std::int32_t k2 = 0)
{
    QByteArray s = "resto de la fila anterior, más largo que el texto";
    if (!DescifraUtf8(bytes.constData(), bytes.size(), clave, s))
        return std::nullopt;
    QByteArray plano = "resto";
    if (desempaqueta && Desempaqueta7Utf8(s.constData(), s.size(), k1, k2, plano))
        s = plano;
    return s;
}

bool Intacto(const QByteArray& b)
{
    return QString::fromUtf8(b).toUtf8() == b;
}

// Refused exactly when the conversions change the text; the same bytes otherwise.
::testing::AssertionResult Igual(const QByteArray& bytes, const ClaveTexto& clave, bool desempaqueta = false,
                                 std::int32_t k1 = 0, std::int32_t k2 = 0)
{
    const bool intacto = Intacto(bytes);
    if (Utf8Intacto(bytes.constData(), bytes.size()) != intacto)
        return ::testing::AssertionFailure() << "Utf8Intacto differs on " << bytes.toHex(' ').toStdString();
    const std::optional<QByteArray> b = PorBytes(bytes, clave, desempaqueta, k1, k2);
    if (b.has_value() != intacto)
        return ::testing::AssertionFailure() << (intacto ? "refused " : "taken ") << bytes.toHex(' ').toStdString();
    if (b && *b != PorQString(bytes, clave, desempaqueta, k1, k2))
        return ::testing::AssertionFailure()
               << bytes.toHex(' ').toStdString() << " under a key of " << clave.Codigos().size() << ": "
               << b->toHex(' ').toStdString() << " instead of "
               << PorQString(bytes, clave, desempaqueta, k1, k2).toHex(' ').toStdString();
    return ::testing::AssertionSuccess();
}

QByteArray Utf8(char32_t cp)
{
    return QString::fromUcs4(&cp, 1).toUtf8();
}

} // namespace

TEST(DescifraUtf8, TablaDeTextos)
{
    const QByteArray textos[] = {
        "", "Hola", "¿Dónde está O'Brien?", "Ú", "ØÙÚÛ y más", "ヘ", "😀", "a😀b🇪🇸", "línea\r\n\totra",
        QByteArray("con\0nulo", 8), "\xC2\x81\xC2\x80\xC2\x9D", "€‚ƒ„…†‡ˆ‰Š‹ŒŽ", "ÿ", "ÿÿÿÿ",
        // A byte order mark is dropped at the start only.
        "\xEF\xBB\xBF" "a", "a\xEF\xBB\xBF", "\xEF\xBB\xBF",
        // Not UTF-8: stray and missing bytes, overlong forms, surrogates, beyond U+10FFFF.
        "\x80", "\xC3", "a\xC3" "b", "\xC0\x80", "\xE0\x80\xAF", "\xED\xA0\x80", "\xED\xA0\xBD\xED\xB8\x80",
        "\xF4\x90\x80\x80", "\xF0\x9F\x98", "\xFE", "\xFF", "\xF8\x88\x80\x80\x80", "ok\xE2\x82",
        // Noncharacters and the last code point are UTF-8.
        "\xEF\xBF\xBE", "\xEF\xBF\xBF", "\xEF\xB7\x90", "\xF4\x8F\xBF\xBF",
    };
    for (const QString& c : kClaves)
        for (const QByteArray& t : textos) {
            const ClaveTexto clave(c);
            EXPECT_TRUE(Igual(t, clave));
            // The same texts as a package carries them: scrambled under the key.
            EXPECT_TRUE(Igual(Cifra(QString::fromUtf8(t), c).toUtf8(), clave));
        }
}

// Every code point alone, under a key of every code in turn, and between
// others; every sequence of one and two bytes; every three-byte sequence
// led by a byte from E0 on; four-byte sequences over their first two bytes.
TEST(DescifraUtf8, BarridoDeCodigos)
{
    const ClaveTexto claveLarga(CodigosDePagina());
    std::vector<ClaveTexto> claves;
    for (int c = 0; c < 256; ++c)
        claves.emplace_back(QString(CaracterAnsi(c)));
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const QByteArray b = Utf8(cp);
        ASSERT_TRUE(Igual(b, claves[cp % 256])) << std::hex << unsigned(cp);
        ASSERT_TRUE(Igual("a" + b + "ñ", claveLarga)) << std::hex << unsigned(cp);
    }
    for (int a = 0; a < 256; ++a) {
        ASSERT_TRUE(Igual(QByteArray(1, char(a)), claveLarga)) << a;
        for (int b = 0; b < 256; ++b) {
            const char dos[] = {char(a), char(b)};
            ASSERT_TRUE(Igual(QByteArray(dos, 2), claveLarga)) << a << " " << b;
        }
    }
    const ClaveTexto clave(QStringLiteral("Título"));
    for (int a = 0xE0; a < 0x100; ++a)
        for (int b = 0; b < 256; ++b)
            for (int c = 0; c < 256; ++c) {
                const char tres[] = {char(a), char(b), char(c)};
                const QByteArray t = QByteArray::fromRawData(tres, 3);
                // The conversions are what takes the time: only texts the
                // byte path may take, or that it should, go through all.
                const bool intacto = Utf8Intacto(tres, 3);
                if (intacto != Intacto(t))
                    FAIL() << t.toHex(' ').toStdString();
                if (intacto || (c & 0xC0) == 0x80)
                    ASSERT_TRUE(Igual(t, clave));
            }
    for (int a = 0xF0; a < 0x100; ++a)
        for (int b = 0; b < 256; ++b)
            for (const int c : {0x7F, 0x80, 0xBF, 0xC0})
                for (const int d : {0x00, 0x80, 0xBF, 0xC3}) {
                    const char cuatro[] = {char(a), char(b), char(c), char(d)};
                    ASSERT_TRUE(Igual(QByteArray(cuatro, 4), clave));
                }
}

// Random texts of code points from every range, plain and scrambled, with
// bytes broken now and then.
TEST(DescifraUtf8, TextosAlAzar)
{
    QRandomGenerator azar(20261216);
    const auto codigo = [&]() -> char32_t {
        switch (azar.bounded(6)) {
        case 0: return char32_t(azar.bounded(0x80));
        case 1: return char32_t(0x80 + azar.bounded(0x180));
        case 2: return CaracterAnsi(int(azar.bounded(256))).unicode();
        case 3: {
            const char32_t c = char32_t(azar.bounded(0x10000));
            return c >= 0xD800 && c <= 0xDFFF ? u'?' : c;
        }
        case 4: return char32_t(0x10000 + azar.bounded(0x100000));
        default: return 0xFEFF;
        }
    };
    for (int vez = 0; vez < 20000; ++vez) {
        QByteArray t;
        const int n = int(azar.bounded(40));
        for (int i = 0; i < n; ++i)
            t += Utf8(codigo());
        const QString& c = kClaves[azar.bounded(int(std::size(kClaves)))];
        const ClaveTexto clave(c);
        ASSERT_TRUE(Igual(t, clave));
        ASSERT_TRUE(Igual(Cifra(QString::fromUtf8(t), c).toUtf8(), clave));
        if (!t.isEmpty()) {
            t[azar.bounded(int(t.size()))] = char(azar.bounded(256));
            ASSERT_TRUE(Igual(t, clave));
        }
    }
}

// Packings of texts of every kind, scrambled as a package keeps them; the
// same broken, cut or lengthened, and texts led by the mark that are none.
TEST(Desempaqueta7Utf8, ComoLaVersionDeTextos)
{
    QRandomGenerator azar(7);
    const QString otros[] = {QStringLiteral("ヘ"), QStringLiteral("😀"), QStringLiteral("Ú"), QStringLiteral("€"),
                             QStringLiteral("?"), QString(QChar(u'\x81')), QStringLiteral("ÿ"), QStringLiteral("a")};
    for (int vez = 0; vez < 3000; ++vez) {
        QString plano;
        const int n = 1 + int(azar.bounded(60));
        for (int i = 0; i < n; ++i)
            plano += vez % 3 == 0 ? CaracterAnsi(int(azar.bounded(256))) : otros[azar.bounded(int(std::size(otros)))];
        const std::int32_t k1 = std::int32_t(azar.generate()) % 100000, k2 = vez % 5 ? std::int32_t(azar.bounded(5000)) : 0;
        const QString& c = kClaves[azar.bounded(int(std::size(kClaves)))];
        const ClaveTexto clave(c);
        const QString empaquetado = Empaqueta7(plano, k1, k2);
        ASSERT_TRUE(Igual(Cifra(empaquetado, c).toUtf8(), clave, true, k1, k2));
        // Under other keys it is no packing of theirs, or another text.
        ASSERT_TRUE(Igual(Cifra(empaquetado, c).toUtf8(), clave, true, k1 + 1, k2));
        const qsizetype i = azar.bounded(empaquetado.size());
        QString roto = empaquetado;
        roto.replace(i, 1, otros[azar.bounded(int(std::size(otros)))]);
        ASSERT_TRUE(Igual(Cifra(roto, c).toUtf8(), clave, true, k1, k2));
        ASSERT_TRUE(Igual(Cifra(empaquetado.chopped(1), c).toUtf8(), clave, true, k1, k2));
        ASSERT_TRUE(Igual(Cifra(empaquetado + QChar(u'x'), c).toUtf8(), clave, true, k1, k2));
        ASSERT_TRUE(Igual(Cifra(QString(QChar(u'ÿ')) + plano, c).toUtf8(), clave, true, k1, k2));
        // Unscrambled, the packing itself.
        ASSERT_TRUE(Igual(empaquetado.toUtf8(), ClaveTexto(QString()), true, k1, k2));
        ASSERT_TRUE(Igual(roto.toUtf8(), ClaveTexto(QString()), true, k1, k2));
    }
    for (const QByteArray& t : {QByteArray("ÿ"), QByteArray("ÿ\xE0"), QByteArray("ÿá"), QByteArray("ÿ😀"),
                                QByteArray("ÿ\xC3\xA0\xF0\x9F\x98\x80")})
        EXPECT_TRUE(Igual(t, ClaveTexto(QString()), true, 1, 2));
}

// Texts no key touches still come back as they were, byte for byte, also
// when long: the room of the row before is reused, never shown.
TEST(DescifraUtf8, SalidaReutilizada)
{
    const ClaveTexto clave(QStringLiteral("Título"));
    QByteArray salida;
    const QByteArray largo = Cifra(QStringLiteral("Ú").repeated(500), QStringLiteral("Título")).toUtf8();
    ASSERT_TRUE(DescifraUtf8(largo.constData(), largo.size(), clave, salida));
    EXPECT_EQ(salida, QStringLiteral("Ú").repeated(500).toUtf8());
    ASSERT_TRUE(DescifraUtf8("", 0, clave, salida));
    EXPECT_TRUE(salida.isEmpty());
    const QByteArray corto = Cifra(QStringLiteral("ok"), QStringLiteral("Título")).toUtf8();
    ASSERT_TRUE(DescifraUtf8(corto.constData(), corto.size(), clave, salida));
    EXPECT_EQ(salida, "ok");
}
