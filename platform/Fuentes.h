#pragma once
// The Windows fonts the programs and their documents name, served by free
// fonts of the same widths that have a real bold: Arial, Times New Roman and
// Courier New by Liberation; Tahoma and the old sans serif by DejaVu Sans
// Condensed, Verdana by DejaVu Sans; Symbol, Wingdings, Webdings and Marlett
// by the fonts shipped with wine. Call once at start-up, after the
// QApplication.
#include <QStringList>
#include <QtGlobal>

// Registers the fonts found in the usual folders (and in the extra folders
// given, such as a "Fuentes" folder beside the programs) and the family
// substitutions. Returns the number of font files registered; calling it
// again does nothing and returns the same number.
int RegistraFuentes(const QStringList& carpetasExtra = {});
// The same in two steps, for a program whose first window sets no text in
// the picture fonts: the text faces and the substitutions first, the picture
// fonts (Symbol, Wingdings…) once that window is on screen. Each counts and
// runs once, as RegistraFuentes does.
int RegistraFuentesDeTexto(const QStringList& carpetasExtra = {});
int RegistraFuentesSimbolo();

// Loads fontconfig's configuration (some seventy files of rules) on a thread
// of its own, for a program that calls it first thing in main: the
// application object is made meanwhile, and the font list is read on it.
// Whatever reads fonts through this layer waits for it.
void CargaConfiguracionFuentes();
// Waits for that configuration: for text drawn through Qt alone before any
// call here, which would otherwise load the configuration a second time
// beside the thread.
void EsperaConfiguracionFuentes();

// Reads the system's list of fonts on a thread of its own, and looks the
// families given up there, while the program's start goes on: the list is
// read whole on the first look-up, and a family the system lacks (Arial)
// waits for fontconfig to sort every installed font for its stand-ins,
// which Qt then keeps for the whole program. The substitutions are in place
// at once; RegistraFuentesDeTexto, called before the first text is set,
// waits for the list. The application waits for the thread before it takes
// its fonts down.
void PreparaFamilias(const QStringList& familias);
// Whether that list is in (always, when no thread reads it): text set now
// does not wait for it.
bool ListaDeFuentesLeida();
// For tests of what waits for the list.
void FijaListaDeFuentesLeidaParaPrueba(bool leida);

// Changes whenever the fonts families resolve to may have changed (fonts
// added to or removed from the font database, substitutions set): what was
// measured under another value may be stale.
quint64 GeneracionFuentes();

// The families that the substitutions cover, for checks.
QStringList FamiliasSustituidas();
// The family that stands in for a Windows family, "" for none.
QString SustitutoDe(const QString& familia);

// The font families installed, by the names a user knows them by: a family
// that several foundries make is listed once, without Qt's " [foundry]".
QStringList FamiliasDeFuentes();
