#pragma once
// What one extraction of a package file from outside may write, the same for
// a ZIP archive and a container: counted before a byte is written, so an
// archive whose entries expand without end, or share their data, stops at
// once.
#include <QtGlobal>
#include <cstdint>

namespace topes {

// Bytes all the entries of one archive may expand to together.
inline constexpr qint64 kBytesExtraidos = qint64(1) << 32;
// Entries one archive may list: far more than a package's files, far fewer
// than a directory made to exhaust the memory.
inline constexpr std::int64_t kEntradas = 100000;
// Bytes one entry may expand to: what a container's entry can declare.
inline constexpr qint64 kBytesEntrada = 0x7fffffff;

} // namespace topes
