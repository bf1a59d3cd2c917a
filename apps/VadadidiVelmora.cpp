// Vadadidi Velmora
#include "apps/Arranque.h"
#include "apps/Composicion.h"
#include "maintenance/ArchivoBD.h"
#include "maintenance/ArranqueMantenimiento.h"
#include "maintenance/CopiasMantenimiento.h"
#include "maintenance/OpcionesMantenimiento.h"
#include "package/EntornoPrograma.h"
#include "maintenance/frmVadadidi.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QApplication>

// Runs the maintenance program from start to exit code. Composition and the window notices come
// before the start step, which gets the arguments without the program name and can end the run
// with 0. Otherwise leftovers are cleared before the window exists, and the event loop gives the
// result.
int main(int argc, char** argv)
try {
    AplicacionVelmora app(argc, argv);
    PreparaAplicacion(app, QStringLiteral("Vadadidi Velmora"));
    ComponeVadadidi();
    AvisosVentanas avisos;
    InstalaAvisos(&avisos);
    if (!ArranqueMantenimiento::Ejecuta(app.arguments().mid(1))) {
        InstalaAvisos(nullptr);
        return 0;
    }
    BorraRestosAlArrancar(EntornoCopiasMantenimiento(Configuracion()), QStringLiteral("Vadadidi Velmora"), true);
    if (!Configuracion().UseODBC)
        ArchivoBD::BorraTemporalesAbandonados(Configuracion().BDFile);
    FrmVadadidi ventana;
    ContextoUI::PonVentanaPrincipal(&ventana);
    const int r = EjecutaBucle(app, &ventana);
    ContextoUI::PonVentanaPrincipal(nullptr);
    // avisos is a local of this block, so it is uninstalled before it is destroyed.
    InstalaAvisos(nullptr);
    return r;
} catch (...) {
    return ErrorAlFinal(QStringLiteral("Vadadidi Velmora"));
}
