// Configurar Velmora
#include "apps/Arranque.h"
#include "apps/Composicion.h"
#include "config/ProgramaConfigurar.h"
#include "options/frmOpciones2.h"
#include "package/EntornoPrograma.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QApplication>

// The try covers the whole body, the application object included. By the time the handler runs,
// the locals are already destroyed, so it can use none of them.
int main(int argc, char** argv)
try {
    AplicacionVelmora app(argc, argv);
    PreparaAplicacion(app, Configurar::Titulo());
    ComponeConfigurar();
    AvisosVentanas avisos;
    InstalaAvisos(&avisos);
    int r = 0;
    {
        // The block ends the program object while app and avisos still exist.
        Configurar::Programa programa;
        programa.AlTerminar = [] { QApplication::quit(); };
        programa.Inicia(app.arguments().mid(1));
        BorraRestosAlArrancar(EntornoDelPrograma(), Configurar::Titulo());
        ContextoUI::PonVentanaPrincipal(programa.Dialogo());
        r = EjecutaBucle(app, programa.Dialogo());
        // Ended from outside (the session closing): the settings still go.
        programa.AlTerminar = {};
        programa.Fin();
        ContextoUI::PonVentanaPrincipal(nullptr);
    }
    // avisos is a local: its address is withdrawn before it goes out of scope.
    InstalaAvisos(nullptr);
    return r;
} catch (...) {
    return ErrorAlFinal(Configurar::Titulo());
}
