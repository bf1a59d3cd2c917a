#pragma once
// Text transformations for the contents of package files. Every character is
// taken by its Windows-1252 code (0 to 255); the byte-level results are part
// of the package format, so they must not change.
#include <QString>
#include <cstdint>
#include <vector>

// The first key number Empaqueta7 uses when it is given 0.
inline constexpr std::int32_t ClaveEmpaqueta7PorDefecto = 0xB7;

// Keyed scrambler: codes 32..255 move by the key character's code (less 128
// from 128 on), within 32..255; control characters stay and still use up
// their key position. An empty key leaves the text alone.
QString Cifra(const QString& texto, const QString& clave);
// The reverse of Cifra with the same key; replaces the argument as well.
QString Descifra(QString& texto, const QString& clave);
// The same for a text that is not to be changed.
QString Descifra(const QString& texto, const QString& clave);
// A key's codes taken once, for the many texts a package scrambles under it.
class ClaveTexto {
public:
    explicit ClaveTexto(const QString& clave);
    // One code (0 to 127) per key character.
    const std::vector<int>& Codigos() const { return codigos_; }

private:
    std::vector<int> codigos_;
};
// Descifra with a key taken before.
void Descifra(QString& texto, const ClaveTexto& clave);
// What Descifra makes of one character's code c (32 to 255) under the key code k.
inline int DescifraCodigo(int c, int k)
{
    const int r = c - k;
    return r < 32 ? r + 224 : r;
}

// Packs a text of letters A to F (either case; anything else counts as A),
// three letters per character, after its length and a blank.
QString Empaqueta6(const QString& letras);
// The letters back, upper case. A text with no blank, or whose length is not
// a whole number of 0 or more, raises error 5. A length beyond what the
// packed characters hold gives only the letters they hold.
QString Desempaqueta6(const QString& empaquetado);

// Keyed packing into 7-bit characters, after a mark (255) and the length in
// base 32.
QString Empaqueta7(const QString& texto, std::int32_t clave1, std::int32_t clave2);
// The text back from a packing under the same keys; false (plano untouched)
// for a text that is not exactly such a packing, which then stands as it is.
bool Desempaqueta7(const QString& texto, std::int32_t clave1, std::int32_t clave2, QString& plano);
// The same on a text's codes (0 to 255), one per UTF-16 code unit; the
// plain text's codes into plano.
bool Desempaqueta7(const unsigned char* codigos, qsizetype n, std::int32_t clave1, std::int32_t clave2,
                   std::vector<unsigned char>& plano);

// 16-bit folding of a text: 0 to 32767.
std::int32_t SumaXor(const QString& texto);

// A 16-bit value scrambled under a key number into a 32-bit number, and
// back; key 0 leaves the value as it is.
std::int32_t CifraNumero(std::int16_t valor, std::int16_t clave);
std::int16_t DescifraNumero(std::int32_t numero, std::int16_t clave);
