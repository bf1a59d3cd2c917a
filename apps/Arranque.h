#pragma once
#include "ui/ErrorFinal.h"

#include <QString>

class QApplication;
class QWidget;

// Common start of the four programs: application name and, for headless
// checks, a timer that ends the event loop (VELMORA_FIN_TRAS_MS). Each
// program's application object is an AplicacionVelmora and its main() ends in
// ErrorAlFinal, so no error ends a program without its message.
void PreparaAplicacion(QApplication& app, const QString& nombre);
int EjecutaBucle(QApplication& app, QWidget* ventana);
