#pragma once
// The video library's rows and files: where a video's file is, the form in
// which a path is stored, adding and deleting rows, and the copy of a clip
// into the videos folder.
#include <QString>
#include <cstdint>
#include <functional>

namespace Videos {
// The most characters Videos.Arch holds.
inline constexpr int kLargoArch = 50;

// The second part of the message a window gives when a video cannot be loaded.
QString MotivoSinReproduccion();

// The videos folder (DIRS / VidsPath, absolute).
QString Carpeta();
// The full path of a stored Arch.
QString RutaArchivo(const QString& arch);
// The full path of the video with that Index ("" when the row is gone).
QString RutaDeVideo(std::int32_t indice);
// The form to store for a file: relative to the videos folder when it lies
// in it or below, else the full path.
QString ArchAlmacenado(const QString& archivo);
// The refusal of a path too long for Arch.
QString MensajeRutaLarga();

// Adds the row and returns its Index.
std::int32_t Inserta(std::int32_t categoria, const QString& desc, const QString& arch);
// Stores the description; false when the row is gone.
bool GuardaDescripcion(std::int32_t indice, const QString& desc);

enum class ResultadoCopia { Copiado, Cancelado, Fallido };
// Copies in chunks, showing the progress window with its cancel button. A
// cancelled or failed copy leaves no file at the target; motivo holds the
// system's reason for a failure. The target must not exist.
ResultadoCopia CopiaConProgreso(const QString& origen, const QString& destino, QString& motivo);
// How big a chunk is; the checks make it small.
std::int64_t& TamañoBloque();
// Called after each chunk (checks cancel through it); unset by default.
std::function<void(std::int64_t copiados)>& TrasBloque();
}
