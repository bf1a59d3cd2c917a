// Asistente Velmora
#include "apps/Arranque.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
try {
    AplicacionVelmora app(argc, argv);
    PreparaAplicacion(app, QStringLiteral("Asistente Velmora"));
    QMainWindow ventana;
    ventana.setObjectName(QStringLiteral("frmMain"));
    ventana.setWindowTitle(QStringLiteral("Asistente Velmora"));
    return EjecutaBucle(app, &ventana);
} catch (...) {
    return ErrorAlFinal(QStringLiteral("Asistente Velmora"));
}
