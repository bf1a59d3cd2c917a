#pragma once
// The marks the program leaves on the machine at every start: its entry in
// the suite's shared maker file "Zub.ini" [APPS], and the association of
// package files (".pkg") as a desktop entry and a MIME type in the user's data
// folder. Neither says anything to the user; failures are silent.
#include <QString>

// The program's version as the maker file records it: major.minor.revision.
// The application's version when one was set, else the build's.
QString VersionPrograma();
// The maker file: "Zub.ini" in the suite's settings folder (the user's
// configuration folder joined with "Corvane").
QString RutaZub();
// The value of the program's entry: the version, "," and the executable's path.
QString ValorRegistroAplicacion(const QString& ejecutable = {});

// Writes the entry "VelmoraPrf" of [APPS]; a file whose entry is already the
// same is not rewritten. The settings file in memory is saved first when it
// changed.
void RegistraAplicacion(const QString& ejecutable = {});

// The MIME type of package files, the desktop entry that opens them, and the
// two files under the user's data folder ($XDG_DATA_HOME).
inline constexpr const char* TipoMimePaquete = "application/x-velmora-paquete";
QString RutaEntradaEscritorio();
QString RutaTipoMime();
QString TextoEntradaEscritorio(const QString& ejecutable, const QString& icono);
QString TextoTipoMime();
// A program path as one argument of a desktop entry's Exec line.
QString ArgumentoExec(const QString& argumento);

// Writes both files when they differ from what is there, and refreshes the
// MIME database when its tool is installed.
void RegistraTipoPaquete(const QString& ejecutable = {});
