#pragma once
// The installed plug-ins: their list in the settings ([PLUGINS]), their load
// at start-up, installing one from an extracted plug-in package, uninstalling
// one, and the files an uninstall could not delete, removed at the next
// start. Install and uninstall never show anything themselves: their
// problems are lines of ErroresPlugins(), which the calling window shows.
#include "exchange/ImportadorPaquetes.h"

#include <QString>
#include <QStringList>
#include <vector>

class cLista;
class cLocalize;
class cPluginManager;

struct EntradaPlugin {
    QString Name;
    QString Version;
    bool Active = false;
    QString DLL;
    QString Class;
    QString INISection;
};

inline constexpr int MaxPlugins = 100;
// The longest "Del.n" or "Copy.n" series read from a package.
inline constexpr int MaxArchivosPlugin = 1000;

// The list, entry n at position n - 1. The plug-ins page changes Active.
std::vector<EntradaPlugin>& ListaPlugins();
cLista& ErroresPlugins();
// Set by an uninstall that left a file for the next start.
bool& DebeReiniciar();

// The program's host (not owned); null until the start-up creates it.
cPluginManager* GestorPluginsPrograma();
void FijaGestorPluginsPrograma(cPluginManager* gestor);

// The folder of the plug-in files and of "Plugins.log": the data folder's.
QString CarpetaPlugins();
QString RutaLogPlugins();

// Reads the list; with cargar, loads every active entry through the host.
void CargaPlugins(bool cargar = true);
// Reads the list from the settings held in memory, as they stand now (the
// options dialog takes in the file's first): names and states only; no
// plug-in file is opened, loaded or run.
void LeeListaPlugins();
// Sets the Active state of the entries of those classes, in the list as the
// file has it now (another program may have uninstalled one meanwhile, so
// the numbers differ), and saves the file. 0 or the save's error number.
std::int16_t GuardaActivoPlugins(const QStringList& clases, bool activo);
// Installs from a folder holding the whole extracted package. Install and
// uninstall save the settings: the entry is added or taken out, by class,
// in the list as the file holds it at that moment. An install puts its
// files in place only once that list takes the entry, and takes back those
// it made when the entry could not be saved. Answers what stopped the
// install when the package is not to blame.
CausaErrores InstalaPlugin(const QString& carpetaPaquete);
// The same for the import window: the lines of ErroresPlugins and the cause.
InstalacionPlugin InstalaPluginImportado(const QString& carpetaPaquete);
// The class is copied: the list it may come from is read again. Files
// another entry still names stay.
void DesinstalaPlugin(QString clase);

// The queue of [BOOT] "Del": "Plugins/" and a bare name.
void AgregaBorradoDiferido(const QString& ruta);
void QuitaBorradoDiferido(const QString& ruta);
void EjecutaBorradosDiferidos();

// Appends the line to "Plugins.log", in debug mode only.
void EscribeLogPlugins(const QString& linea);

// The built-in texts and, with a localiser, the locale's over them.
void LocalizeConstantsPlugins(const cLocalize* loc = nullptr);
QString TextoPlugins(int n);

// Plugs the host and the list into the main program's start.
void ConectaPluginsTutor();
