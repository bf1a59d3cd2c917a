#pragma once
// The package's unscrambling on texts carried as UTF-8 bytes, for a caller
// that reads them from a database cell and binds them again: the bytes
// QString::fromUtf8, the QString version and toUtf8 would give, without
// making the QString. A text those conversions would not give back as it is
// (bytes that are not UTF-8, a leading byte order mark, which fromUtf8
// drops) is refused, and left to the QString version.
#include "runtime/Seguridad.h"

#include <QByteArray>
#include <cstdint>

// Whether QString::fromUtf8 then toUtf8 give the same bytes back.
bool Utf8Intacto(const char* datos, qsizetype largo);

// Descifra of the text into salida, its room reused; false when the text is
// not Utf8Intacto (salida then holds nothing of use).
bool DescifraUtf8(const char* datos, qsizetype largo, const ClaveTexto& clave, QByteArray& salida);

// Desempaqueta7 of a text that is Utf8Intacto; false, with plano
// untouched, when it is not exactly such a packing.
bool Desempaqueta7Utf8(const char* datos, qsizetype largo, std::int32_t clave1, std::int32_t clave2,
                       QByteArray& plano);
