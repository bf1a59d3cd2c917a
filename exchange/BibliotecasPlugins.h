#pragma once
// Where a plug-in class lives: a shared library in the plug-ins folder whose
// metadata names the class. The metadata is read from the file without
// running any of its code.
#include <QString>

namespace BibliotecasPlugins {

// The interface id every plug-in declares in its metadata.
inline constexpr char IID[] = "Velmora.Plugin";
// Bounds on what is looked at: the folder's entries and a library's size.
inline constexpr int MaxEntradas = 1000;
inline constexpr qint64 MaxBytes = 256LL * 1024 * 1024;

// A bare file name: not empty, no separator of either kind, not "." or "..",
// no control character, at most 255 bytes.
bool NombreSimple(const QString& nombre);

// The class a library declares ("Class" of its metadata), when the file is a
// plug-in library for this program: a regular file (no link), no larger than
// the bound, with our interface id. Empty otherwise, the reason in motivo.
QString ClaseDeBiblioteca(const QString& ruta, QString* motivo = nullptr);

// The library in the folder (not its subfolders) that declares the class,
// letter case ignored; empty, with the reason, when none does.
QString BuscaBiblioteca(const QString& carpeta, const QString& clase, QString* motivo = nullptr);

} // namespace BibliotecasPlugins
