/*
 * Checks the suffix and shortening helpers against small tables that include empty texts and
 * limits below the minimum.
 */
#include "runtime/Textos.h"

#include <gtest/gtest.h>

// With an empty suffix the last character never equals it, so nothing is appended and "abc" stays
// the same.
TEST(Textos, AddsTheSuffixWhenMissing)
{
    struct {
        const char* texto;
        const char* sufijo;
        const char* esperado;
    } casos[] = {
        {"/Imágenes", "/", "/Imágenes/"},
        {"/Imágenes/", "/", "/Imágenes/"},
        {"", "/", "/"},
        {"a//", "/", "a//"},
        {"abc", "", "abc"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AñadeSiFalta(QString::fromUtf8(c.texto), QString::fromUtf8(c.sufijo)), QString::fromUtf8(c.esperado))
            << c.texto;
}

// Limit 8 keeps five characters, counted as letters and not bytes; limit 0 becomes 3, which leaves
// room for the dots alone.
TEST(Textos, ShortensLongTexts)
{
    struct {
        const char* texto;
        int limite;
        const char* esperado;
    } casos[] = {
        {"abcdefghij", 10, "abcdefghij"},
        {"abcdefghijk", 10, "abcdefg..."},
        {"ñandú feliz", 8, "ñandú..."},
        {"abcd", 0, "..."},
        {"abc", -5, "abc"},
        {"", 3, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AbreviaTexto(QString::fromUtf8(c.texto), c.limite), QString::fromUtf8(c.esperado)) << c.texto;
}
