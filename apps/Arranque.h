#pragma once
#include <QString>

class QApplication;
class QWidget;

// Common start of the four programs: application name and, for headless
// checks, a timer that ends the event loop (VELMORA_FIN_TRAS_MS).
void PreparaAplicacion(QApplication& app, const QString& nombre);
int EjecutaBucle(QApplication& app, QWidget* ventana);
