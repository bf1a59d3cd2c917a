#include "runtime/SeguridadUtf8.h"

#include "runtime/Cp1252.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// The UTF-8 bytes of each code page character, as CaracterAnsi gives it.
struct Utf8DeCodigo {
    char bytes[3];
    unsigned char largo;
};

const std::array<Utf8DeCodigo, 256>& TablaUtf8()
{
    static const std::array<Utf8DeCodigo, 256> tabla = [] {
        std::array<Utf8DeCodigo, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const char16_t u = CaracterAnsi(c).unicode();
            Utf8DeCodigo& e = t[size_t(c)];
            if (u < 0x80) {
                e.bytes[0] = char(u);
                e.largo = 1;
            } else if (u < 0x800) {
                e.bytes[0] = char(0xC0 | (u >> 6));
                e.bytes[1] = char(0x80 | (u & 0x3F));
                e.largo = 2;
            } else {
                e.bytes[0] = char(0xE0 | (u >> 12));
                e.bytes[1] = char(0x80 | ((u >> 6) & 0x3F));
                e.bytes[2] = char(0x80 | (u & 0x3F));
                e.largo = 3;
            }
        }
        return t;
    }();
    return tabla;
}

// The code of every character of the basic plane, as CodigoAnsi gives it:
// a scrambled text is mostly of the code page's upper half.
const unsigned char* TablaCodigos()
{
    static const std::vector<unsigned char> tabla = [] {
        std::vector<unsigned char> t(0x10000);
        for (char32_t u = 0; u < 0x10000; ++u)
            t[u] = static_cast<unsigned char>(CodigoAnsi(QChar(char16_t(u))));
        return t;
    }();
    return tabla.data();
}

// One character of well-formed UTF-8 at p: its bytes (0 when p holds none:
// a stray or missing byte, an overlong form, a surrogate, beyond U+10FFFF)
// and its code point.
[[gnu::always_inline]] inline int LeeCaracter(const unsigned char* p, const unsigned char* fin, char32_t& cp)
{
    const unsigned b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    const auto sigue = [](unsigned b) { return (b & 0xC0) == 0x80; };
    if (b0 < 0xC2)
        return 0;
    if (b0 < 0xE0) {
        if (fin - p < 2 || !sigue(p[1]))
            return 0;
        cp = ((b0 & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b0 < 0xF0) {
        if (fin - p < 3)
            return 0;
        const unsigned b1 = p[1];
        const unsigned menor = b0 == 0xE0 ? 0xA0 : 0x80, mayor = b0 == 0xED ? 0x9F : 0xBF;
        if (b1 < menor || b1 > mayor || !sigue(p[2]))
            return 0;
        cp = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (b0 < 0xF5) {
        if (fin - p < 4)
            return 0;
        const unsigned b1 = p[1];
        const unsigned menor = b0 == 0xF0 ? 0x90 : 0x80, mayor = b0 == 0xF4 ? 0x8F : 0xBF;
        if (b1 < menor || b1 > mayor || !sigue(p[2]) || !sigue(p[3]))
            return 0;
        cp = ((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

// QString::fromUtf8 drops a byte order mark at the start.
inline bool EmpiezaConMarca(const unsigned char* p, qsizetype largo)
{
    return largo >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
}

// A character beyond the basic plane is two code units, neither of the code page.
constexpr int kCodigoFuera = '?';

} // namespace

bool Utf8Intacto(const char* datos, qsizetype largo)
{
    const auto* p = reinterpret_cast<const unsigned char*>(datos);
    const auto* fin = p + largo;
    if (EmpiezaConMarca(p, largo))
        return false;
    char32_t cp;
    while (p < fin) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const int n = LeeCaracter(p, fin, cp);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

bool DescifraUtf8(const char* datos, qsizetype largo, const ClaveTexto& clave, QByteArray& salida)
{
    const std::vector<int>& claves = clave.Codigos();
    if (claves.empty() || largo == 0) {
        if (!Utf8Intacto(datos, largo))
            return false;
        salida.resize(largo);
        if (largo)
            std::memcpy(salida.data(), datos, size_t(largo));
        return true;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(datos);
    const auto* fin = p + largo;
    if (EmpiezaConMarca(p, largo))
        return false;
    const std::array<Utf8DeCodigo, 256>& tabla = TablaUtf8();
    const unsigned char* codigos = TablaCodigos();
    // A code unit gives three bytes at most, and takes one at least.
    QByteArray& r = salida;
    r.resize(3 * largo);
    char* o = r.data();
    const size_t m = claves.size();
    size_t k = 0;
    const auto pon = [&](int codigo) {
        const Utf8DeCodigo& e = tabla[size_t(DescifraCodigo(codigo, claves[k]))];
        std::memcpy(o, e.bytes, 3);
        o += e.largo;
        k = k + 1 == m ? 0 : k + 1;
    };
    char32_t cp;
    while (p < fin) {
        int c = *p;
        if (c < 0x80) {
            ++p;
            if (c < 32) {
                // A control character stays, and uses up its key position.
                *o++ = char(c);
                k = k + 1 == m ? 0 : k + 1;
                continue;
            }
        } else {
            const int n = LeeCaracter(p, fin, cp);
            if (n == 0)
                return false;
            p += n;
            if (n == 4) {
                pon(kCodigoFuera);
                pon(kCodigoFuera);
                continue;
            }
            c = codigos[cp];
        }
        pon(c);
    }
    r.resize(o - r.constData());
    return true;
}

bool Desempaqueta7Utf8(const char* datos, qsizetype largo, std::int32_t clave1, std::int32_t clave2,
                       QByteArray& plano)
{
    const auto* p = reinterpret_cast<const unsigned char*>(datos);
    const auto* fin = p + largo;
    // Led by the mark, ÿ.
    if (largo < 2 || p[0] != 0xC3 || p[1] != 0xBF)
        return false;
    const unsigned char* tabla = TablaCodigos();
    std::vector<unsigned char> codigos;
    codigos.reserve(size_t(largo));
    char32_t cp;
    while (p < fin) {
        const int n = LeeCaracter(p, fin, cp);
        if (n == 0)
            return false;
        p += n;
        if (n == 4) {
            codigos.push_back(kCodigoFuera);
            codigos.push_back(kCodigoFuera);
        } else {
            codigos.push_back(tabla[cp]);
        }
    }
    std::vector<unsigned char> r;
    if (!Desempaqueta7(codigos.data(), qsizetype(codigos.size()), clave1, clave2, r))
        return false;
    const std::array<Utf8DeCodigo, 256>& utf8 = TablaUtf8();
    // Written in place: the caller keeps the buffer from row to row.
    plano.resize(0);
    plano.reserve(qsizetype(r.size()) * 2);
    for (const unsigned char c : r)
        plano.append(utf8[c].bytes, utf8[c].largo);
    return true;
}
