#pragma once
// The record of the plug-in loads in progress: one line per load, in a small
// file of the settings folder, written before the plug-in's code first runs
// and cleared once its Init has answered. A line left by a process that is no
// longer running names a plug-in that crashed or hung its program while
// loading (unless that process listed it as finished); the next start leaves
// that plug-in inactive.
#include <QString>
#include <QStringList>

namespace GuardiaPlugins {

// The record of this installation: "Plugins.cargando" in the settings folder.
QString Ruta();

// Adds the load of the class by this process. False when the record could
// not be written (the load goes on unguarded).
bool Anota(const QString& ruta, const QString& clase);
// Takes one such line of this process away; the file goes with its last line.
// While the record's lock is held elsewhere, a small file beside the record
// says the load finished, and the line goes at a later change.
void Quita(const QString& ruta, const QString& clase);

// The classes whose loads never answered: lines of processes that are gone.
// Lines of a running program are its loads in progress and are left alone,
// and so are those written where process numbers mean something else (a
// sandbox with its own) unless its process can be told to have ended.
// Read holding the record's lock, which also clears what writers that died
// left beside it; none when the lock cannot be had (the lines stay for a
// later start).
QStringList Pendientes(const QString& ruta);
// Takes the lines of gone processes for those classes away.
void Olvida(const QString& ruta, const QStringList& clases);

} // namespace GuardiaPlugins
