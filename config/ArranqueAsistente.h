#pragma once
// The wizard around its window: the locale, its message tables, finding the
// main program and loading that program's settings, and what happens when
// the window closes (the placeholder creator replaced, the settings written).
#include <QString>
#include <QStringList>
#include <cstdint>

class cLocalize;

namespace Asistente {
// The program's title: caption of its start-up messages.
QString Titulo();

// The localiser "VurarodovAvaraz", installed for the whole program, with the
// locale of the option "lang", else the system's.
cLocalize& InicializaIdiomaAsistente(const QString& opcionLang);
void LocalizeConstantsGlobalesAsistente();
void LocalizeConstantsConsultas();
// Run by the localiser after every change of locale.
void AlCambiarIdiomaAsistente();
// Entries of the tables "Globales" (1 to 3) and "Consultas" (1 to 3).
QString ConstGlobales(int n);
QString ConstConsultas(int n);

// The start: command line, locale, the main program's folder (which becomes
// the program folder of the shared code) and its settings, loaded and read.
// False when the program is to end (the main program was not found, and the
// user was told).
bool MainAsistente(const QStringList& argumentos);

// The placeholder number items carry until the installation has a creator
// number of its own.
inline constexpr std::int32_t kCreadorProvisional = 999999999;
// Gives the placeholder's items the creator number and deletes the
// placeholder's creator row, all or nothing. Raises ErrorEjecucion.
void ReemplazaCreadorProvisional(const QString& archivoBD, std::int32_t creador);
// Whether the end step replaces the placeholder now: the database is the
// file "BD.mdb" of the settings folder (spelt so), it exists, and the
// installation has a creator number.
bool DebeReemplazarCreador();

// The end, on every close of the window: the placeholder replaced when it
// should be (a failure is reported and does not stop the rest), then every
// setting written and the settings file closed; a file that could not be
// written is reported with the reason. The caller ends the program.
void FinAsistente();
} // namespace Asistente
