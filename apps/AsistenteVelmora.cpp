// Asistente Velmora
#include "apps/Arranque.h"
#include "apps/Composicion.h"
#include "config/ArranqueAsistente.h"
#include "config/frmVurarodovAvaraz2.h"
#include "package/EntornoPrograma.h"
#include "shell/Opciones.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QApplication>

int main(int argc, char** argv)
try {
    AplicacionVelmora app(argc, argv);
    PreparaAplicacion(app, Asistente::Titulo());
    ComponeAsistente();
    AvisosVentanas avisos;
    InstalaAvisos(&avisos);
    if (!Asistente::MainAsistente(app.arguments().mid(1))) {
        InstalaAvisos(nullptr);
        return 0;
    }
    {
        // The wizard makes no package, but it is told where a restore that
        // died left the earlier database, as the other programs are.
        EntornoPaquete bd;
        bd.usaODBC = Opciones().UseODBC;
        bd.archivoBD = Opciones().BDFile;
        BorraRestosAlArrancar(bd, Asistente::Titulo());
    }
    int r = 0;
    {
        FrmVurarodovAvaraz2 ventana(Opciones());
        ventana.AlTerminar = [] {
            Asistente::FinAsistente();
            QApplication::quit();
        };
        ContextoUI::PonVentanaPrincipal(&ventana);
        r = EjecutaBucle(app, &ventana);
        // Ended from outside (the session closing): the end still runs.
        ventana.AlTerminar = [] { Asistente::FinAsistente(); };
        ventana.Termina();
        ContextoUI::PonVentanaPrincipal(nullptr);
    }
    InstalaAvisos(nullptr);
    return r;
} catch (...) {
    return ErrorAlFinal(Asistente::Titulo());
}
