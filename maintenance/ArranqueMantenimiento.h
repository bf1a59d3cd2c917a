#pragma once
// The start of the maintenance program: the command line, the locale, the
// settings. The window is the caller's to show.
#include <QStringList>

class cLocalize;

namespace ArranqueMantenimiento {
// The localiser "VadadidiVelmora" with the locale of the option "lang", else
// the system's; installed for the whole program.
cLocalize& InicializaIdiomaMantenimiento(const QString& opcionLang);
// Runs the start-up with the program's arguments (without the program
// itself). False when the program is to end (no settings file).
bool Ejecuta(const QStringList& argumentos);
bool Debug();
}
