#pragma once
// The private work folder of one package operation: made with mode 0700
// under $XDG_RUNTIME_DIR (else under the temporary folder, in a folder of
// the user's own named after the user's id) and removed whole when done.
// No folder is shared between operations, objects or programs.
#include <QString>

// A new folder; raises ErrorEjecucion when none can be made. With a parent
// given, it is made there instead.
QString CreaCarpetaPrivada(const QString& padre = {});
// Removes the folder and everything in it (links are removed, never
// followed); errors are ignored.
void BorraCarpetaPrivada(const QString& carpeta);
// Removes what the folder holds, leaving the folder (links removed, not
// followed); errors are ignored.
void VaciaCarpeta(const QString& carpeta);
