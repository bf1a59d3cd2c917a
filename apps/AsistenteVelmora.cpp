// Asistente Velmora
#include "apps/Arranque.h"
#include "apps/Composicion.h"
#include "ui/VentanaNoDisponible.h"

#include <QApplication>

int main(int argc, char** argv)
try {
    AplicacionVelmora app(argc, argv);
    PreparaAplicacion(app, QStringLiteral("Asistente Velmora"));
    ComponeAsistente();
    VentanaNoDisponible ventana(
        QStringLiteral("Asistente Velmora"),
        QStringLiteral("El Asistente Velmora preparará la primera puesta en marcha: los datos y el número del "
                       "creador, el papel de este equipo en la red, la carpeta compartida, la base de datos de "
                       "Rondaxo y la contraseña del administrador."));
    return EjecutaBucle(app, &ventana);
} catch (...) {
    return ErrorAlFinal(QStringLiteral("Asistente Velmora"));
}
