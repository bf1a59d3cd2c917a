/*
 * Checks the identifier functions in two ways: a table pairs each text with its kind, verdict and
 * reason, and short tests pin down completion, control characters and letter checks. The table
 * loop sends every text through TipoNIF and then ValidaNIF, and a refused text must also leave its
 * reason in TextoErrorNIF. That last reason is state shared between calls, so one test checks how
 * long it survives.
 */
#include "students/ChkNIF.h"

#include <gtest/gtest.h>

namespace {
struct CasoNIF {
    const char16_t* texto;
    // What TipoNIF returns. It depends on the format alone, so 12345678A is still kind 5 although
    // its letter is wrong; 0 means that no format matched.
    int tipo;
    bool valido;
    const char16_t* motivo; // when invalid
};

const CasoNIF kCasos[] = {
    {u"12345678Z", 5, true, u""},
    {u"12345678", 5, true, u""},
    {u"1234567", 5, true, u""},
    {u"0123456", 5, true, u""},
    {u"X1234567L", 8, true, u""},
    {u"x1234567l", 8, true, u""},
    {u"K1234567L", 6, true, u""},
    {u"L1234567L", 7, true, u""},
    {u"B12345674", 1, true, u""},
    {u"B1234567D", 2, true, u""},
    {u"A0000000J", 2, true, u""},
    {u"S1234567D", 3, true, u""},
    {u"Q1234567D", 4, true, u""},
    {u"12345678A", 5, false, u"La letra de validación no es correcta."},
    {u"X1234567A", 8, false, u"La letra de validación no es correcta."},
    {u"B12345675", 1, false, u"El dígito de validación no es correcto."},
    {u"B1234567E", 2, false, u"La letra de validación no es correcta."},
    {u"Y1234567X", 0, false, u"El formato no es correcto."},
    {u"123456789", 0, false, u"El formato no es correcto."},
    {u"", 0, false, u"El formato no es correcto."},
    {u"1234", 0, false, u"El formato no es correcto."},
    // Only ASCII digits count: signs, separators and exponents do not.
    {u"12E4567", 0, false, u"El formato no es correcto."},
    {u"+1234567", 0, false, u"El formato no es correcto."},
    {u"1.234567", 0, false, u"El formato no es correcto."},
    {u" 1234567", 0, false, u"El formato no es correcto."},
    {u"B1234567-", 0, false, u"El formato no es correcto."},
    // S, P and Q take only a control letter.
    {u"S12345674", 0, false, u"El formato no es correcto."},
    {u"P12345674", 0, false, u"El formato no es correcto."},
    {u"X123456L", 0, false, u"El formato no es correcto."},
    {u"Ñ1234567L", 0, false, u"El formato no es correcto."},
};

TEST(ChkNIF, TablaDeCasos)
{
    for (const CasoNIF& c : kCasos) {
        const QString t = QString::fromUtf16(c.texto);
        // Puts the text in the failure message, since all the cases fail at the same source lines.
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(TipoNIF(t), c.tipo);
        QString motivo;
        EXPECT_EQ(ValidaNIF(t, &motivo), c.valido);
        if (!c.valido) {
            EXPECT_EQ(motivo, QString::fromUtf16(c.motivo));
            EXPECT_EQ(TextoErrorNIF(), QString::fromUtf16(c.motivo));
        }
    }
}

TEST(ChkNIF, UnExitoNoBorraElMotivoAnterior)
{
    EXPECT_FALSE(ValidaNIF(QStringLiteral("12345678A")));
    EXPECT_TRUE(ValidaNIF(QStringLiteral("12345678Z")));
    // The first call left this reason and the valid 12345678Z did not clear it, so callers must
    // look at the result before they read the text.
    EXPECT_EQ(TextoErrorNIF(), ChkNIF::kLetraIncorrecta);
}

TEST(ChkNIF, CompletaYControl)
{
    EXPECT_EQ(CompletaNIF(QStringLiteral("12345678")), QStringLiteral("12345678Z"));
    EXPECT_EQ(CompletaNIF(QStringLiteral("1234567")), QStringLiteral("1234567L"));
    // Seven digits starting with 0 pass as kind 5 in the table, yet they get no letter:
    // EsDNISinLetra wants at least 1000000 when there are seven.
    EXPECT_EQ(CompletaNIF(QStringLiteral("0123456")), QStringLiteral("0123456"));
    EXPECT_EQ(CompletaNIF(QStringLiteral("12345678Z")), QStringLiteral("12345678Z"));
    EXPECT_TRUE(EsDNISinLetra(QStringLiteral("1000000")));
    EXPECT_FALSE(EsDNISinLetra(QStringLiteral("0999999")));
    EXPECT_FALSE(EsDNISinLetra(QStringLiteral("12E4567")));
    // Without a control character there is nothing to correct, so the result is empty. With one,
    // its sort picks the form of the answer: a digit gives 4, a letter gives D.
    EXPECT_EQ(CalculaControlNIF(QStringLiteral("B1234567")), QString());
    EXPECT_EQ(CalculaControlNIF(QStringLiteral("B12345670")), QStringLiteral("4"));
    EXPECT_EQ(CalculaControlNIF(QStringLiteral("B1234567A")), QStringLiteral("D"));
    // 2+4+6 is 12, and the doubled 1, 3, 5, 7 add 2+6+1+5, which is 14; the sum 26 needs 4 to
    // reach the next ten. All zeros need nothing, hence 0 and not 10.
    EXPECT_EQ(DigitoControlCIF(QStringLiteral("1234567")), 4);
    EXPECT_EQ(DigitoControlCIF(QStringLiteral("0000000")), 0);
    EXPECT_EQ(CerosIzquierda(7, 2), QStringLiteral("07"));
    EXPECT_EQ(CerosIzquierda(10, 2), QStringLiteral("10"));
    EXPECT_TRUE(EsLetra(u'z'));
    EXPECT_FALSE(EsLetra(u'Ñ'));
    EXPECT_FALSE(EsLetra(u'á'));
}
}
