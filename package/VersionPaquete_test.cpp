/*
 * Checks the version type through text parsing, limit comparisons and printing. The cases centre
 * on values with more than one decimal, where the tenth compared and the tenth shown part ways,
 * and on input that is empty, not numeric or too large.
 */
#include "package/VersionPaquete.h"

#include <QLocale>
#include <gtest/gtest.h>

TEST(VersionPaquete, DeTexto)
{
    struct Caso {
        const char* texto;
        int decimas;
        bool exacta;
    };
    // The last row holds twenty digits and must stop at the cap of 1000000.
    const Caso casos[] = {
        {"2.4", 24, true}, {"1.0", 10, true}, {" 1.3", 13, true}, {"2", 20, true},
        // A comma is no decimal separator here.
        {"2,4", 20, true},
        // More decimals than one: the tenth above, and never equal to it.
        {"2.45", 25, false}, {"2.40", 24, true}, {"2.401", 25, false},
        {"", 0, true}, {"abc", 0, true}, {"2.4abc", 24, true},
        {"99999999999999999999", 1000000, true},
    };
    for (const Caso& c : casos) {
        const VersionPaquete v = VersionPaquete::DeTexto(QString::fromLatin1(c.texto));
        EXPECT_EQ(v.decimas, c.decimas) << c.texto;
        EXPECT_EQ(v.exacta, c.exacta) << c.texto;
    }
}

TEST(VersionPaquete, Comparaciones)
{
    const VersionPaquete v24 = VersionPaquete::DeTexto(QStringLiteral("2.4"));
    const VersionPaquete v241 = VersionPaquete::DeTexto(QStringLiteral("2.41"));
    // 1.05 is held as 11 and inexact, so it counts as below 1.1 yet still reaches 1.0.
    const VersionPaquete v105 = VersionPaquete::DeTexto(QStringLiteral("1.05"));
    EXPECT_TRUE(v24.HastaDe(24));
    EXPECT_TRUE(v24.Es(24));
    EXPECT_FALSE(v241.HastaDe(24));
    // 2.41 is rounded up to 25, but being inexact it must not pass for 2.5.
    EXPECT_FALSE(v241.Es(25));
    EXPECT_TRUE(v105.MenorQue(11));
    EXPECT_FALSE(v105.DesdeDe(11));
    EXPECT_TRUE(v105.DesdeDe(10));
    EXPECT_TRUE(v24.DesdeDe(24));
    EXPECT_FALSE(v24.MenorQue(24));
    // A value handed in as a binary fraction is its nearest tenth.
    EXPECT_TRUE(VersionPaquete::DeValor(2.4f).Es(24));
    EXPECT_TRUE(VersionPaquete::DeValor(1.1).Es(11));
}

TEST(VersionPaquete, TextoConPuntoEnCualquierIdioma)
{
    // The default locale is global to the process, so it is kept here and put back at the end. The
    // checks between are EXPECT, which carry on after a failure, so the restore is still reached.
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    EXPECT_EQ(VersionPaquete::DeValor(2.4).Texto(), QStringLiteral("2.4"));
    EXPECT_EQ(VersionPaquete::DeValor(1.0).Texto(), QStringLiteral("1.0"));
    EXPECT_EQ(VersionPaquete::DeValor(0.5).Texto(), QStringLiteral(".5"));
    EXPECT_EQ(VersionPaquete::DeValor(12).Texto(), QStringLiteral("12.0"));
    // Shown rounded, compared rounded up.
    EXPECT_EQ(VersionPaquete::DeTexto(QStringLiteral("2.41")).Texto(), QStringLiteral("2.4"));
    EXPECT_EQ(VersionPaquete::DeTexto(QStringLiteral("2.45")).Texto(), QStringLiteral("2.5"));
    EXPECT_EQ(VersionPaquete::DeTexto(QStringLiteral("1,5")).Texto(), QStringLiteral("1.0"));
    QLocale::setDefault(antes);
}
