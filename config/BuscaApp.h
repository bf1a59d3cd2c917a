#pragma once
// Where the wizard finds the main program and a driving-school installation.
// The wizard never copies itself: it works on the main program's folder by
// explicit paths.
#include <QString>

// The main program's executable, whose presence marks its folder.
inline constexpr const char* kEjecutableTutor = "velmora-tutor";

// The folder of a program of the suite, "" when none is found, looked for in
// this order: the executable named by the maker file's [APPS] entry of that id
// (the text after the first comma), the wizard's own folder when it holds the
// main program, the system's install folder joined with the name.
QString BuscaAplicacion(const QString& idAplicacion, const QString& nombre);

// The folder that holds the suite's programs on this machine ("/opt").
// Tests put another in its place (an empty text goes back).
QString CarpetaInstalacionSistema();
void FijaCarpetaInstalacionSistema(const QString& carpeta);
// The folder the wizard was started from (its executable's). Settable as above.
QString CarpetaAsistente();
void FijaCarpetaAsistente(const QString& carpeta);

// The driving-school program's folder on this computer, and the tables file
// the main program links when it is installed there.
QString CarpetaRondaxoLocal();
void FijaCarpetaRondaxoLocal(const QString& carpeta);
QString BDRondaxoLocal();
// True when the driving-school program's marker file lies in its folder on
// this computer (the name's case does not matter).
bool ExisteInstalacionRondaxo();
// The file of that name in the folder, as it is spelt on disk; "" when the
// folder holds none (case ignored) or cannot be read.
QString ArchivoSinMayusculas(const QString& carpeta, const QString& nombre);
