/*
 * Pins the text scrambling, packing and folding to exact numbers, since their byte-level results
 * are part of the package format and a changed value would make existing packages unreadable. Most
 * groups pair a table of fixed vectors, which catches a change made to both directions at once,
 * with round trips, which reach lengths and codes the tables leave out. Texts are built from and
 * compared as Windows-1252 codes through the helpers below, so an expectation reads as plain
 * numbers. The 32-bit word arithmetic of cLong is checked here too. The tests share no state and
 * can run in any order.
 */
#include "runtime/Seguridad.h"

#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/cLong.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Goes through CaracterAnsi rather than QChar(c), because the two differ for part of 128..159:
// code 128 is the euro sign, U+20AC, not U+0080.
QString Codigos(std::initializer_list<int> codigos)
{
    QString s;
    for (int c : codigos)
        s += CaracterAnsi(c);
    return s;
}

std::vector<int> ACodigos(const QString& s)
{
    std::vector<int> r;
    for (QChar c : s)
        r.push_back(CodigoAnsi(c));
    return r;
}

// The character at index i has code i. Tests lean on this to check a result by position and to cut
// out a run of codes with mid.
QString TodosLosCodigos()
{
    QString s;
    for (int c = 0; c < 256; ++c)
        s += CaracterAnsi(c);
    return s;
}

} // namespace

// Each case goes through both overloads of Descifra: the one that rewrites its argument and the
// one that must leave it alone.
TEST(Cifra, VectoresFijos)
{
    struct Caso {
        QString texto, clave;
        std::vector<int> esperado;
    };
    // The first case by hand: H is 72 and a is 97, giving 169; o is 111 and b is 98, giving 209;
    // then the key starts again at a. The wrapping case is 255 + 127 = 382, less 224, which gives
    // 158.
    const std::vector<Caso> casos = {
        {"Hola", "ab", {169, 209, 205, 195}},
        // A key character from 128 on acts as the one 128 below it.
        {"Hola", Codigos({225, 226}), {169, 209, 205, 195}},
        // Tabs keep their place and use up a key position.
        {"\tA", "ab", {9, 163}},
        // Wraps within 32..255.
        {Codigos({255}), Codigos({127}), {158}},
        // A key longer than the text: only its first characters count.
        {"A", "abcdef", {32 + (33 + 97) % 224}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ACodigos(Cifra(c.texto, c.clave)), c.esperado) << c.texto.toStdString();
        // Not const, so this picks the overload that replaces its argument; vuelta must then hold
        // the plain text as well.
        QString vuelta = Cifra(c.texto, c.clave);
        EXPECT_EQ(Descifra(vuelta, c.clave), c.texto);
        EXPECT_EQ(vuelta, c.texto);
        // The const here chooses the other overload. Dropping it would leave that one untested and
        // make the last check fail.
        const QString fijo = Cifra(c.texto, c.clave);
        EXPECT_EQ(Descifra(fijo, c.clave), c.texto);
        EXPECT_EQ(fijo, Cifra(c.texto, c.clave));
    }
}

TEST(Cifra, IdaYVueltaConTodosLosCodigos)
{
    const QString todos = TodosLosCodigos();
    // The key of code 128 moves by 0 and the one of code 1 by a single place, the two smallest
    // moves.
    for (const QString& clave : {QString("Título del paquete"), TodosLosCodigos(), Codigos({128}), QString("\x01")}) {
        const QString cifrado = Cifra(todos, clave);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(CodigoAnsi(cifrado.at(i)), i);
        for (int i = 32; i < 256; ++i)
            EXPECT_GE(CodigoAnsi(cifrado.at(i)), 32);
        QString t = cifrado;
        EXPECT_EQ(Descifra(t, clave), todos);
    }
}

TEST(Cifra, ClaveVaciaNoCambiaNada)
{
    QString t = "línea\r\notra";
    EXPECT_EQ(Cifra(t, ""), t);
    // Compared with the literal, not with t, because this overload may rewrite t and a comparison
    // with itself would prove nothing.
    EXPECT_EQ(Descifra(t, ""), "línea\r\notra");
}

TEST(Empaqueta6, VectoresFijos)
{
    struct Caso {
        QString letras;
        QString empaquetado;
        QString vuelta;
    };
    // A group is worth its first letter plus 6 times the second plus 36 times the third, with A as
    // 0, and is written as that value plus 32. ABC is 0 + 6 + 72 = 78, so 110; DEF is 3 + 24 + 180
    // = 207, so 239. Only an incomplete last group worth 0 is left out: a full AAA is still
    // written, as a blank.
    const std::vector<Caso> casos = {
        {"", "0 ", ""},
        {"ABCDEF", "6 " + Codigos({110, 239}), "ABCDEF"},
        {"abcdef", "6 " + Codigos({110, 239}), "ABCDEF"},
        // A last group worth 0 is left out; the reader still gives it back.
        {"FFFA", "4 " + Codigos({247}), "FFFA"},
        {"AAA", "3  ", "AAA"},
        {"BA", "2 !", "BA"},
        {"A", "1 ", "A"},
        // Letters outside A..F count as A.
        {"XGz", "3  ", "AAA"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Empaqueta6(c.letras), c.empaquetado) << c.letras.toStdString();
        EXPECT_EQ(Desempaqueta6(c.empaquetado), c.vuelta) << c.letras.toStdString();
    }
}

TEST(Empaqueta6, IdaYVueltaDeTodasLasLongitudes)
{
    // Lengths 1, 13, 19 and 20 end in an incomplete group worth 0, which is not written, while 21
    // ends in a full AAA, which is.
    const QString base = "ABCDEFFEDCBAACEBDFAAAFFF";
    for (int n = 0; n <= base.size(); ++n) {
        const QString t = base.left(n);
        EXPECT_EQ(Desempaqueta6(Empaqueta6(t)), t) << n;
    }
}

TEST(Desempaqueta6, LongitudesMalas)
{
    // No blank, negative or non-numeric lengths are refused with error 5.
    for (const QString& malo : {QString("12"), QString(""), QString("-3 ab"), QString("x !"), QString(" !")}) {
        try {
            Desempaqueta6(malo);
            // Without this, a call that raised nothing would pass unnoticed.
            ADD_FAILURE() << "sin error: " << malo.toStdString();
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), CodigoError::LlamadaNoValida);
        }
    }
    // A length past what the characters hold gives what they hold, without
    // allocating for the claimed length.
    EXPECT_EQ(Desempaqueta6("99999999999999999999 !"), "BAAAAA");
    // One group of zeros is given beyond the characters present, to stand for a group left out
    // when packing: here it is the whole result, and above it follows the BAA that the exclamation
    // mark holds.
    EXPECT_EQ(Desempaqueta6("2000000000 "), "AAA");
}

TEST(Empaqueta7, VectoresFijos)
{
    struct Caso {
        QString texto;
        std::int32_t k1, k2;
        std::vector<int> esperado;
    };
    // Bits are taken lowest first, seven per character, and the key stream also covers the
    // padding. In the second case 65 with its eight bits flipped is 190: the low seven give 62,
    // and the bit left over plus six padding ones gives 127. An empty text packs to nothing,
    // without even the mark.
    const std::vector<Caso> casos = {
        {"", 5, 2, {}},
        // Key stream all ones.
        {"A", 1, 1, {255, 225, 62, 127}},
        // Key stream 1,0,1 (5) then 0,1 (2), repeated.
        {"AB", 5, 2, {255, 226, 116, 41, 106}},
        // Zero data shows the key stream itself, running on across words.
        {Codigos({0, 0, 0, 0, 0}), 5, 2, {255, 229, 53, 45, 107, 90, 86, 53}},
        // A negative key uses all 32 bits; group values below 32 move to 192.
        {Codigos({0}), std::int32_t(0x80000000u), 1, {255, 225, 192, 192}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ACodigos(Empaqueta7(c.texto, c.k1, c.k2)), c.esperado) << c.texto.toStdString();
}

TEST(Empaqueta7, LongitudYCodigosUsados)
{
    const QString siete = "ABCDEFG";
    const auto a = ACodigos(Empaqueta7(siete, 123, 456));
    // One length digit after the mark, then 7 * 8 = 56 bits in 8 characters.
    ASSERT_EQ(a.size(), 2u + 8u);
    EXPECT_EQ(a[0], 255);
    EXPECT_EQ(a[1], 231);

    const QString cuarenta = TodosLosCodigos().mid(200, 40);
    const auto b = ACodigos(Empaqueta7(cuarenta, -7, 99));
    // 40 is 8 + 1 * 32, written low digit first: 192 + 8 says another digit follows, 224 + 1 that
    // it is the last. The 320 bits then need 46 characters, the last one padded.
    ASSERT_EQ(b.size(), 3u + 46u);
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[1], 200);
    EXPECT_EQ(b[2], 225);
    for (size_t i = 3; i < b.size(); ++i) {
        EXPECT_FALSE(b[i] >= 128 && b[i] <= 191) << i;
        EXPECT_LT(b[i], 224) << i;
    }
}

TEST(Empaqueta7, ClavesCeroUsanLaPorDefecto)
{
    const QString t = "Pregunta ¿cuál?";
    const QString d = Empaqueta7(t, ClaveEmpaqueta7PorDefecto, ClaveEmpaqueta7PorDefecto);
    EXPECT_EQ(Empaqueta7(t, 0, 0), d);
    EXPECT_EQ(Empaqueta7(t, ClaveEmpaqueta7PorDefecto, 0), d);
    // A 0 as second key must not make the first one count for nothing.
    EXPECT_NE(Empaqueta7(t, 3, 0), d);
}

// Characters are folded in pairs, the first as low byte and the second as high byte, and the top
// bit is dropped: 233 in the high place counts as 105. Equal pairs cancel, so ABAB gives 0.
TEST(SumaXor, Vectores)
{
    EXPECT_EQ(SumaXor(""), 0);
    EXPECT_EQ(SumaXor("A"), 65);
    EXPECT_EQ(SumaXor("AB"), 65 + 256 * 66);
    EXPECT_EQ(SumaXor("ABAB"), 0);
    EXPECT_EQ(SumaXor(Codigos({65, 233})), 65 + 256 * 105);
    EXPECT_EQ(SumaXor("ABC"), (65 + 256 * 66) ^ 67);
    EXPECT_EQ(SumaXor(Codigos({255, 255})), 32767);
}

TEST(CLong, BitsYBytes)
{
    cLong l;
    EXPECT_EQ(l.Value(), 0);
    EXPECT_EQ(l.BitLen(), 0);
    l.Bits(31, true);
    EXPECT_EQ(l.Value(), std::int32_t(0x80000000u));
    EXPECT_EQ(l.BitLen(), 32);
    EXPECT_TRUE(l.Bits(31));
    EXPECT_FALSE(l.Bits(32));
    EXPECT_FALSE(l.Bits(-1));
    // Positions outside 0..31 are ignored on writing and read as false, so the value must not
    // move.
    l.Bits(32, true);
    l.Bits(-1, true);
    EXPECT_EQ(l.Value(), std::int32_t(0x80000000u));
    l.Bits(31, false);
    l.Bits(4, true);
    EXPECT_EQ(l.BitLen(), 5);

    l.Value(0x12345678);
    EXPECT_EQ(l.Bytes(0), 0x78);
    EXPECT_EQ(l.Bytes(3), 0x12);
    EXPECT_EQ(l.Bytes(4), 0);
    l.Bytes(2, 0xAB);
    EXPECT_EQ(l.Value(), 0x12AB5678);
    l.Bytes(-1, 0xFF);
    EXPECT_EQ(l.Value(), 0x12AB5678);
}

TEST(CLong, Aritmetica)
{
    cLong l;
    l.Value(-1);
    // MakeAdd returns the carry out of 32 bits, not the sum: -1 + 1 leaves 0 and carries 1.
    EXPECT_EQ(l.MakeAdd(1), 1);
    EXPECT_EQ(l.Value(), 0);
    EXPECT_EQ(l.MakeAdd(5), 0);
    l.MakeOr(0xF0);
    l.MakeAnd(0x3C);
    l.MakeXor(0x0F);
    EXPECT_EQ(l.Value(), ((5 | 0xF0) & 0x3C) ^ 0x0F);

    cLong a, b;
    a.Value(0x80000001);
    b.Value(0x80000001);
    // The count is taken modulo 32, so 33 turns the word as 1 does: the top bit comes round to the
    // bottom and 0x80000001 becomes 3.
    a.Rotate(33);
    b.Rotate(1);
    EXPECT_EQ(a.Value(), b.Value());
    EXPECT_EQ(a.Value(), 3);
    a.Rotate(-1);
    EXPECT_EQ(a.Value(), std::int32_t(0x80000001u));
}

TEST(CLong, Shift)
{
    struct Caso {
        std::uint32_t palabra;
        int cuenta;
        std::uint32_t queda, sale;
    };
    // Shift returns what leaves the word, as if a second word lay beside it. Going left, the bits
    // arrive at the low end of that word (0x12 for 8); going right, at its high end (0x78000000
    // for -8). Past 32 they move on through it, and at 64 nothing is left.
    const std::vector<Caso> casos = {
        {0x80000000u, 4, 0u, 8u},
        {0x12345678u, 8, 0x34567800u, 0x12u},
        {0x12345678u, 32, 0u, 0x12345678u},
        {0x12345678u, 40, 0u, 0x34567800u},
        {0x12345678u, -8, 0x00123456u, 0x78000000u},
        {0x12345678u, -32, 0u, 0x12345678u},
        {0x12345678u, -36, 0u, 0x01234567u},
        {0x12345678u, 0, 0x12345678u, 0u},
        {0x12345678u, 64, 0u, 0u},
        {0x12345678u, -64, 0u, 0u},
    };
    for (const auto& c : casos) {
        cLong l;
        l.Value(std::int32_t(c.palabra));
        EXPECT_EQ(std::uint32_t(l.Shift(c.cuenta)), c.sale) << c.cuenta;
        EXPECT_EQ(std::uint32_t(l.Value()), c.queda) << c.cuenta;
    }
}

TEST(CifraNumero, IdaYVueltaYClaveCero)
{
    for (const std::int16_t clave : {std::int16_t(0), std::int16_t(1), std::int16_t(12345), std::int16_t(32767)})
        for (const std::int16_t v : {std::int16_t(0), std::int16_t(1), std::int16_t(5), std::int16_t(63),
                                     std::int16_t(-1), std::int16_t(32767)}) {
            const std::int32_t n = CifraNumero(v, clave);
            EXPECT_EQ(DescifraNumero(n, clave), v) << clave << " " << v;
            if (clave == 0)
                EXPECT_EQ(n, v);
        }
    // The scrambled value does not show the mask.
    EXPECT_NE(CifraNumero(5, 12345), 5);
    EXPECT_NE(DescifraNumero(CifraNumero(5, 12345), 12346), 5);
}

TEST(Desempaqueta7, IdaYVueltaYTextosQueNoLoSon)
{
    // The 200-character text needs two length digits, and the second text holds the mark's own
    // character as data.
    const struct {
        QString texto;
        std::int32_t k1, k2;
    } casos[] = {
        {QStringLiteral("a"), 7, 100},
        {QStringLiteral("¿Dónde está O'Brien? ÿ"), 123, 456},
        {QString(200, QChar(u'x')), -7, 99},
        {QStringLiteral("Texto"), 0, 0},
    };
    for (const auto& c : casos) {
        QString plano;
        ASSERT_TRUE(Desempaqueta7(Empaqueta7(c.texto, c.k1, c.k2), c.k1, c.k2, plano)) << c.texto.toStdString();
        EXPECT_EQ(plano, c.texto);
    }
    // Plain texts, one that begins as a packing would, and a cut packing
    // stand as they are.
    const QString empaquetado = Empaqueta7(QStringLiteral("hola"), 1, 2);
    // In the fourth text á is 225, a length of 1, but one character of plain text needs two packed
    // ones and only b follows.
    for (const QString& t : {QString(), QStringLiteral("hola"), QStringLiteral("ÿ"), QStringLiteral("ÿáb"),
                             empaquetado.chopped(1), empaquetado + u'x'}) {
        QString plano = QStringLiteral("sin tocar");
        EXPECT_FALSE(Desempaqueta7(t, 1, 2, plano)) << t.toStdString();
        EXPECT_EQ(plano, QStringLiteral("sin tocar"));
    }
}
