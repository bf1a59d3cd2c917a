// Configurar Velmora
#include "apps/Arranque.h"
#include "apps/Composicion.h"
#include "ui/VentanaNoDisponible.h"

#include <QApplication>

int main(int argc, char** argv)
try {
    AplicacionVelmora app(argc, argv);
    PreparaAplicacion(app, QStringLiteral("Configurar Velmora"));
    ComponeConfigurar();
    VentanaNoDisponible ventana(
        QStringLiteral("Configurar Velmora"),
        QStringLiteral("Configurar Velmora mostrará en una ventana propia las opciones de Velmora Tutor (la base "
                       "de datos que usa, sus carpetas, la impresión, los datos del creador y los módulos de "
                       "actualización), para cambiarlas sin abrir el programa principal."));
    return EjecutaBucle(app, &ventana);
} catch (...) {
    return ErrorAlFinal(QStringLiteral("Configurar Velmora"));
}
