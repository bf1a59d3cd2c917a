#pragma once
#include "ui/ErrorFinal.h"

#include <QString>

class QApplication;
class QWidget;

// Common start of the four programs: application name and, for headless
// checks, a timer that ends the event loop (VELMORA_FIN_TRAS_MS). Each
// program's application object is an AplicacionVelmora and its main() ends in
// ErrorAlFinal, so no error ends a program without its message.
// fuentesSimboloDespues leaves the fonts to the program's start: the font
// list is read meanwhile (PreparaFamilias), the start registers the text
// faces before its first window and the picture fonts once it is on screen.
void PreparaAplicacion(QApplication& app, const QString& nombre, bool fuentesSimboloDespues = false);
// For the start-up benchmark: when VELMORA_FIN_AL_PINTAR names a window (its
// object name), the program writes the time of the steady clock (seconds)
// and ends with code 0 as soon as that window has been painted.
// PreparaAplicacion installs it.
void InstalaFinAlPintar(QApplication& app);
int EjecutaBucle(QApplication& app, QWidget* ventana);
