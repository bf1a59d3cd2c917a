#pragma once
// Whether a file lies in a folder or below it, as the file system sees it:
// whole path elements compared, letter case counting ("/m/VídeosViejos/a" is
// not in "/m/Vídeos", nor is "/m/vídeos/a"). "." and ".." steps are resolved
// first; "\" counts as a separator.
#include <QString>

bool RutaEnCarpeta(const QString& ruta, const QString& carpeta);
