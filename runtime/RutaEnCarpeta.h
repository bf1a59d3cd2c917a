#pragma once
// Whether a path lies in a folder, judged on whole path elements and with
// letter case respected: on Linux "Libros" and "libros" are two folders, and
// "LibrosViejos" does not lie in "Libros". "\" counts as a separator, "." and
// ".." steps are resolved first; the folder itself counts as inside.
#include <QString>

bool RutaEnCarpeta(const QString& ruta, const QString& carpeta);
