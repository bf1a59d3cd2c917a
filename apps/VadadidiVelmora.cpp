// Vadadidi Velmora
#include "apps/Arranque.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
try {
    AplicacionVelmora app(argc, argv);
    PreparaAplicacion(app, QStringLiteral("Vadadidi Velmora"));
    QMainWindow ventana;
    ventana.setObjectName(QStringLiteral("frmMain"));
    ventana.setWindowTitle(QStringLiteral("Vadadidi Velmora"));
    return EjecutaBucle(app, &ventana);
} catch (...) {
    return ErrorAlFinal(QStringLiteral("Vadadidi Velmora"));
}
