// Velmora Tutor
#include "apps/Arranque.h"
#include "apps/Composicion.h"
#include "platform/Avisos.h"
#include "platform/Fuentes.h"
#include "shell/ArranqueTutor.h"
#include "ui/AvisosQt.h"

#include <QApplication>

// Runs the tutor from start to exit code. Notices and composition are in place before the start
// step, whose result either ends the program or, when it is Continuar, lets the event loop run.
// Termina follows the loop while the notices are still installed.
int main(int argc, char** argv)
try {
    // Read while the application object is made.
    CargaConfiguracionFuentes();
    AplicacionVelmora app(argc, argv);
    PreparaAplicacion(app, QStringLiteral("Velmora Tutor"), true);
    AvisosVentanas avisos;
    InstalaAvisos(&avisos);
    ComponeTutor();
    const int codigo = Arranque::Ejecuta(app.arguments().mid(1));
    if (codigo != Arranque::Continuar) {
        InstalaAvisos(nullptr);
        return codigo;
    }
    const int r = EjecutaBucle(app, Arranque::VentanaPrincipal());
    Arranque::Termina();
    InstalaAvisos(nullptr);
    return r;
} catch (...) {
    return ErrorAlFinal(QStringLiteral("Velmora Tutor"));
}
