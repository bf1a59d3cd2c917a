#pragma once
// The program's settings file, one at a time for the whole program. Opening
// another file through here closes the one that was open.
#include <QString>
#include <cstdint>
#include <functional>

class NucleoIni;

namespace IniFilePlus {
// Closes the open file (writing it when it changed), then loads this one.
// 0, or the error number (53 missing, 9 too many lines or sections…).
std::int16_t LoadIniFile(const QString& ruta);
// Takes in what other programs saved since this one loaded or last saved the
// file: its keys as they stand on disk now, with the ones this program has
// changed and not saved yet laid over them. 0, or the error number of the
// read, and then the file in memory stays as it was.
std::int16_t ActualizaDesdeDisco();
// "" when the section or the key is missing.
QString ReadIniValue(const QString& seccion, const QString& clave);
// Sets the key, adding it (or its section) when missing. False, with nothing
// changed, when the file is full (NucleoIni's bounds).
bool WriteIniValue(const QString& seccion, const QString& clave, const QString& valor);
// Writes the file when it changed; it stays open and still counts as changed.
std::int16_t SaveIniFile();
// Saves as SaveIniFile, and makes the change on the file as it is on disk at
// that moment, holding the lock, over this program's keys: for a value whose
// key depends on what other programs saved (a plug-in's number in the list).
// Afterwards the file in memory is the one saved.
std::int16_t SaveIniFile(const std::function<void(NucleoIni&)>& cambioEnDisco);
// Writes the file when it changed and, on success, forgets it. On failure the
// content stays so the caller can try again.
std::int16_t CloseIniFile();
// Why the last save or close failed, in Spanish ("el disco está lleno");
// "" when it succeeded.
QString MotivoFallo();
// The message for a failed save: the file and the reason.
QString TextoFalloGuardado();
void GetIniFileInfo(QString& ruta, std::int16_t& numSecciones, std::int16_t& numLineas);
// Where the last file that could not be loaded was put aside; "" when none.
QString ArchivoApartado();
}
