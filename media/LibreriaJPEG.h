#pragma once
// JPEG reading and writing between files or memory and a cDIBSection.
// Every failure (missing file, damaged or truncated data, a picture too
// large, a full buffer) gives false; nothing is shown to the user here.
#include <QString>
#include <cstddef>
#include <cstdint>

class cDIBSection;

namespace JPEG {
// Largest side read, in pixels, and the memory the decoder may use.
inline constexpr int LadoMaximo = 20000;
inline constexpr long MemoriaMaxima = 512L * 1024 * 1024;
}

// Recreates the DIB at the JPEG's size and decodes into it. A file or
// header that cannot be read leaves the DIB as it was.
bool ReadJpegFile(cDIBSection& dib, const QString& archivo);
bool ReadJpegBuffer(cDIBSection& dib, const std::uint8_t* buffer, std::size_t longitud);
// Encodes the DIB into the file through a temporary file in the same folder
// renamed over the old one, which keeps its access and modification times
// and its mode. On failure the old file is intact and motivo says why.
bool WriteJpegFile(const cDIBSection& dib, const QString& archivo, int calidad, QString* motivo = nullptr);
// Encodes into a buffer of longitud bytes; on success longitud becomes the
// encoded length, otherwise it is left as it was.
bool WriteJpegBuffer(const cDIBSection& dib, std::uint8_t* buffer, std::int32_t& longitud, int calidad);

// Decodes a small JPEG built into the program; raises a runtime error when
// the library does not work.
void CompruebaLibreriaJPEG();
