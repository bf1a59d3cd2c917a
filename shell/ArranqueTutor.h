#pragma once
// The start of the main program: the process-wide services (localiser,
// settings, database, user), the hand-over of a second start to the
// instance that runs, and the main window. Then the shutdown after the loop.
#include "data/Esquema.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class cDatabase;
class AlmacenImagenes;
class cLocalize;
class cResMgr;
class EnlaceInstancia;
class QWidget;

namespace Arranque {

// What subsystems outside the shell do during the start. A hook left empty
// does nothing; one that raises an error reports it as its step says.
struct Ganchos {
    // Raises when the JPEG reader cannot be called: the program ends.
    std::function<void()> CompruebaLibreriaJPEG;
    std::function<void()> IniciaZip;
    std::function<void()> CreaGestorPlugins;
    // The built-in page templates; raises when they cannot be imported.
    std::function<void(cDatabase&)> ImportaPlantillasPagina;
    // Once the database is open, before the login (tests).
    std::function<void()> BaseAbierta;
    // Files left by uninstalled plug-ins.
    std::function<void()> BorradosDiferidos;
    std::function<void()> CargaPlugins;
    // The main window, built once the user is in; without it a plain frame.
    std::function<QWidget*()> CreaVentanaPrincipal;
    // Commands of the single-instance link; without it the frame's own.
    std::function<void(const QString& palabra, const QString& parametros)> Despachador;
    // What dead package operations left, removed or told of (where a restore
    // left the earlier database): once the settings are read, however the
    // start ends.
    std::function<void()> RestosOperaciones;
};
Ganchos& Gancho();

// What tests change.
struct Entorno {
    QString nombreEnlace;             // empty: the user's own name
    std::function<QSize()> pantalla;  // empty: the primary screen, in pixels
    bool registraSistema = true;      // Zub.ini and the package association
};

inline constexpr int Continuar = -1;

// Runs the start with the program's arguments (without the program itself).
// Continuar when the main window is shown and the event loop is to run;
// otherwise the process ends with the code returned (0 after a hand-over,
// the help or an orderly end without a user; 1 when the program cannot run).
int Ejecuta(const QStringList& argumentos, const Entorno& entorno = {});
// The orderly end, once: run after the event loop, or by the start itself
// when nobody logged in.
void Termina();
// Releases what the start made, for tests that start again in one process.
void Libera();

struct Estado {
    bool Iniciando = false;
    bool Debug = false;
    bool ConfirmarCierre = true;
    QString UnidadIntercambio = QStringLiteral("A:\\");
    bool ImportAlumnoUnico = false;
    std::int32_t AlumnoImportado = 0;
    bool BDEnlazada = false;
    std::int32_t CreadorPropio = 0;
    bool Terminado = false;
    bool OpcionesLeidas = false;
};
Estado& EstadoPrograma();

cLocalize* Localizador();
EnlaceInstancia* Enlace();
QWidget* VentanaPrincipal();

// The picture store and, for a selected locale, its pictures: the container
// named as the locale file with ".vrf" for ".fc". A missing or unreadable one
// leaves the built-in pictures.
void CargaRecursosIdioma();
// The locale's "PNG" pictures as general pictures from 1001 on, and the
// "PNG2" pictures that its "Map#" text lists ("resource:picture" lines) in
// place of the built-in pictures of those numbers. Failures are skipped.
void CargaImagenesRecursos(cResMgr& recursos, AlmacenImagenes& almacen);

// The warning about a screen smaller than 800 by 600 pixels.
void CompruebaResolucion(const QSize& pixeles);
} // namespace Arranque
