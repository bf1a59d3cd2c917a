/*
 * Converts text between UTF-16 and the single-byte code page, one unit at a time. Both directions
 * read the same 32-entry table for codes 0x80 to 0x9F; elsewhere code and character have the same
 * value. The string functions loop over the single-character ones, so the result has as many units
 * as the input.
 */
#include "runtime/Cp1252.h"

#include <array>

namespace {
// 0x80..0x9F; the five holes keep their C1 control, as Windows converts them.
constexpr std::array<char16_t, 32> kAlto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}

QChar CaracterAnsi(int codigo)
{
    // Only the low byte counts, so 0x180 reads as 0x80 and the table index stays within 0 to 31.
    codigo &= 0xFF;
    if (codigo >= 0x80 && codigo <= 0x9F)
        return QChar(kAlto[codigo - 0x80]);
    return QChar(char16_t(codigo));
}

int CodigoAnsi(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // The position gives the code back: 0x2026 sits at index 5, hence 0x85.
    for (int i = 0; i < 32; ++i)
        if (kAlto[i] == u)
            return 0x80 + i;
    return '?';
}

QString DeCp1252(const char* datos, qsizetype longitud)
{
    QString s;
    s.resize(longitud);
    QChar* out = s.data();
    for (qsizetype i = 0; i < longitud; ++i)
        out[i] = CaracterAnsi(static_cast<unsigned char>(datos[i]));
    return s;
}

QString DeCp1252(const QByteArray& bytes)
{
    return DeCp1252(bytes.constData(), bytes.size());
}

QByteArray ACp1252(const QString& texto)
{
    QByteArray b;
    b.resize(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i)
        b[i] = static_cast<char>(CodigoAnsi(texto.at(i)));
    return b;
}
