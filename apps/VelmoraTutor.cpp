// Velmora Tutor
#include "apps/Arranque.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    PreparaAplicacion(app, QStringLiteral("Velmora Tutor"));
    QMainWindow ventana;
    ventana.setObjectName(QStringLiteral("frmMain"));
    ventana.setWindowTitle(QStringLiteral("Velmora Tutor"));
    return EjecutaBucle(app, &ventana);
}
