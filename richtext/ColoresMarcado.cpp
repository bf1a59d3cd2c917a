/*
 * Turns a colour text into a number and a number back into text. LeeColorTexto first tries the
 * text as a number, where its length picks the meaning, then as "#" plus six hex digits, and last
 * hands it to Nombre for the name table. Red sits in the lowest byte throughout, so the loops that
 * build a colour shift their first part by 0 bits and the third by 16.
 */
#include "richtext/ColoresMarcado.h"

#include "richtext/NumeroTexto.h"

#include <cmath>

namespace {
constexpr std::int32_t Paleta[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

int ValorHex(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

std::int32_t Nombre(const QString& n, std::int32_t actual, std::int32_t defecto, bool formaGuion)
{
    struct Entrada {
        const char* nombre;
        int indice;
    };
    static const Entrada tabla[] = {
        {"negro", 0}, {"azul_o", 1}, {"verde_o", 2}, {"cian_o", 3}, {"rojo_o", 4}, {"magenta_o", 5},
        {"amarillo_o", 6}, {"gris", 7}, {"gris_c", 7}, {"gris_o", 8}, {"azul", 9}, {"verde", 10},
        {"cian", 11}, {"rojo", 12}, {"magenta", 13}, {"amarillo", 14}, {"blanco", 15},
    };
    for (const Entrada& e : tabla)
        if (n == QLatin1String(e.nombre))
            return Paleta[e.indice];
    // 33023 is 0x0080FF: red 255, green 128, blue 0.
    if (n == QLatin1String("naranja"))
        return 33023;
    if (n == QLatin1String("actual"))
        return actual;
    if (!formaGuion) {
        if (n == QLatin1String("defecto"))
            return defecto;
        if (n == QLatin1String("3d"))
            return ColorMarcado::TresD;
    }
    return ColorMarcado::NoValido;
}
}

std::int32_t LeeColorTexto(const QString& texto, std::int32_t actual, std::int32_t defecto, bool formaGuion)
{
    if (const auto numero = NumeroCompleto(texto)) {
        const int largo = int(texto.size());
        // Up to two characters are a palette number or one of the special values 16 to 18. The
        // range test comes before the rounding, so the index stays inside the 16 entries.
        if (largo <= 2) {
            const double v = *numero;
            if (v >= 0 && v <= 15)
                return Paleta[int(std::nearbyint(v))];
            if (v == 16)
                return ColorMarcado::TresD;
            if (v == 17)
                return actual;
            if (v == 18 && !formaGuion)
                return defecto;
            return ColorMarcado::NoValido;
        }
        if (largo == 3) {
            std::int32_t c = 0;
            for (int i = 0; i < 3; ++i) {
                // Each digit is a level in steps of 32, capped because 8 * 32 = 256 would not fit
                // a byte: "840" gives red 255, green 128, blue 0. A character that is no digit
                // counts as 0.
                const int d = texto[i].isDigit() ? texto[i].digitValue() : 0;
                c |= std::min(255, d * 32) << (8 * i);
            }
            return c;
        }
        if (largo == 6) {
            std::int32_t c = 0;
            for (int i = 0; i < 3; ++i) {
                bool ok = false;
                // Each pair is a percentage from 0 to 99, so the largest byte is 252 (99 * 2.55 =
                // 252.45).
                const int par = texto.mid(2 * i, 2).trimmed().toInt(&ok);
                if (!ok || par < 0)
                    return ColorMarcado::NoValido;
                // The product is taken at extended precision: 2.55 lies just below
                // itself, so 10, 50 and 90 give 25, 127 and 229.
                c |= int(std::nearbyintl(static_cast<long double>(par) * 2.55)) << (8 * i);
            }
            return c;
        }
        // A number of any other length ends here and is not tried as a name.
        return ColorMarcado::NoValido;
    }
    if (texto.size() == 7 && texto.startsWith(QLatin1Char('#'))) {
        std::int32_t c = 0;
        for (int i = 0; i < 3; ++i) {
            const int a = ValorHex(texto[1 + 2 * i]), b = ValorHex(texto[2 + 2 * i]);
            if (a < 0 || b < 0)
                return ColorMarcado::NoValido;
            c |= (a * 16 + b) << (8 * i);
        }
        return c;
    }
    const QString n = formaGuion ? texto.toLower() : texto.trimmed().toLower();
    return Nombre(n, actual, defecto, formaGuion);
}

std::uint8_t ColorByte(std::int32_t color, int indice)
{
    if (indice < 0 || indice > 2)
        return 0;
    // The marker -1 reads as 255 for each index, so ColorToHex(-1) gives the text of white; test
    // for the markers before converting.
    return std::uint8_t((std::uint32_t(color) >> (8 * indice)) & 0xFF);
}

QString ColorToHex(std::int32_t color)
{
    QString r = QStringLiteral("#");
    for (int i = 0; i < 3; ++i)
        r += QStringLiteral("%1").arg(ColorByte(color, i), 2, 16, QLatin1Char('0')).toUpper();
    return r;
}
