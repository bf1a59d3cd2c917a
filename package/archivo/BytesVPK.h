#pragma once
// The byte codecs of the container format: little-endian integers, counted
// texts in Windows-1252 and magics. Every read is bounded by the bytes the
// device still holds, so a damaged or hostile file raises an error instead
// of reading past its end or allocating a huge buffer.
#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

namespace vpk {

inline constexpr std::int32_t kVersion = 65536;
inline constexpr std::int32_t kPrimeraEntrada = 14; // D of an empty container
inline constexpr std::int32_t kBloque = 1048576;    // deflated block
inline constexpr int kTrozo = 2048;                 // stored copy chunk
inline constexpr std::int32_t kCabeceraFija = 28;   // entry header without its name

// Raised when the file ends inside a field: 62, input past end of file.
[[noreturn]] void FinInesperado();
// Raised when the device refuses bytes: the errno's file error (disk full...).
[[noreturn]] void FalloEscritura(QIODevice& d);

void EscribeBytes(QIODevice& d, const char* datos, qint64 largo);
void EscribeBytes(QIODevice& d, const QByteArray& datos);
// Exactly largo bytes, or error 62.
QByteArray LeeBytes(QIODevice& d, qint64 largo);
void LeeBytes(QIODevice& d, char* destino, qint64 largo);
// Bytes between the position and the end of a file; 0 for a sequential device.
qint64 Restante(const QIODevice& d);

void EscribeEntero32(QIODevice& d, std::int32_t valor);
std::int32_t LeeEntero32(QIODevice& d);
void EscribeEntero16(QIODevice& d, std::int16_t valor);
std::int16_t LeeEntero16(QIODevice& d);

// The low 16 bits of the value, low byte first.
void WriteWord(QIODevice& d, std::int32_t valor);
// 0 to 65535.
std::int32_t ReadWord(QIODevice& d);

// The text as Windows-1252 bytes. A character the code page cannot hold, or a
// text longer than 32767 bytes, is error 5: a name is never stored altered.
QByteArray CodificaTexto(const QString& texto);
// int16 length, then the bytes.
void WriteCountedString(QIODevice& d, const QString& texto);
// A negative length or one past the end of the file is error 62.
QString ReadCountedString(QIODevice& d);

void WriteMagic(QIODevice& d, const char* magia); // 4 ASCII bytes
QString ReadMagic(QIODevice& d);

} // namespace vpk
