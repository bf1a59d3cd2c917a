#include "runtime/Claves.h"

#include <gtest/gtest.h>

TEST(Claves, HashDeTexto)
{
    IniciaHashClave();
    EXPECT_EQ(TextoHashClave(), "0");
    AcumulaHashClave("abc");
    EXPECT_EQ(TextoHashClave(), "145569");
    // The position carries over from one call to the next.
    IniciaHashClave();
    AcumulaHashClave("ab");
    AcumulaHashClave("c");
    EXPECT_EQ(TextoHashClave(), "145569");
    // A sixth character falls back into the first group: 'a' ^ 'f' = 33 ^ 38.
    IniciaHashClave();
    AcumulaHashClave("abcdef");
    EXPECT_EQ(TextoHashClave(), QString::number((33 ^ 38) + 34 * 64 + 35 * 4096 + 36 * 262144 + 37 * 16777216));
}

TEST(Claves, VectoresDeContraseña)
{
    struct {
        const char* contraseña;
        const char* relleno;
        std::int32_t hash;
    } casos[] = {
        {"", "", 0},
        {"abc", "abcabcabca", 50860226},
        {"xy", "xyxyxyxyxy", 17043521},
        {"clave", "claveeclav", 324850630},
        {"MOLDUBE", "MOLDUBEMOL", 422318735},
        {"abcdefghij", "abcdefghij", 255111495},
        {"abcdefghijK", "abcdefghijK", 255111500},
        // Windows-1252 codes: Ñ 209, ú 250, ñ 241, € 128.
        {"Ñandú", "ÑandúúÑand", 506002475},
        {"año€", "año€año€añ", 277280656},
        {"contraseña1", "contraseña1", 320124723},
        {"contraseña2", "contraseña2", 320124720},
        // Expansions whose characters cancel in pairs hash like no password.
        {"0", "0000000000", 0},
        {"@", "@@@@@@@@@@", 0},
        {"aaaa", "aaaaaaaaaa", 0},
        // Characters outside the code page count as "?".
        {"中文", "中文中文中文中文中文", 0},
    };
    for (const auto& c : casos) {
        QString texto = QString::fromUtf8(c.contraseña);
        EXPECT_EQ(HashContraseña(texto), c.hash) << c.contraseña;
        EXPECT_EQ(texto, QString::fromUtf8(c.relleno)) << c.contraseña;
    }
}

TEST(Claves, MayusculasCuentan)
{
    QString a = "Secreto", b = "secreto";
    EXPECT_NE(HashContraseña(a), HashContraseña(b));
}

TEST(Claves, ElHashReiniciaElEstado)
{
    IniciaHashClave();
    AcumulaHashClave("zzz");
    QString texto = "abc";
    EXPECT_EQ(HashContraseña(texto), 50860226);
    QString otra = "abc";
    EXPECT_EQ(HashContraseña(otra), 50860226);
}

TEST(Claves, ContraseñaLargaSeUsaEntera)
{
    QString larga(40000, QChar(u'a'));
    larga[39999] = u'b';
    const QString copia = larga;
    // 'a' ^ 'b' lands in group (39999 mod 5) = 4.
    EXPECT_EQ(HashContraseña(larga), (33 ^ 34) << 24);
    EXPECT_EQ(larga, copia);
}
