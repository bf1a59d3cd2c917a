// Vadadidi Velmora
#include "apps/Arranque.h"
#include "apps/Composicion.h"
#include "ui/VentanaNoDisponible.h"

#include <QApplication>

int main(int argc, char** argv)
try {
    AplicacionVelmora app(argc, argv);
    PreparaAplicacion(app, QStringLiteral("Vadadidi Velmora"));
    ComponeVadadidi();
    VentanaNoDisponible ventana(
        QStringLiteral("Vadadidi Velmora"),
        QStringLiteral("Vadadidi Velmora comprobará, reparará y compactará la base de datos, hará y restaurará "
                       "copias de seguridad, y preparará el servicio y la carpeta de datos del servidor de bases "
                       "de datos."));
    return EjecutaBucle(app, &ventana);
} catch (...) {
    return ErrorAlFinal(QStringLiteral("Vadadidi Velmora"));
}
