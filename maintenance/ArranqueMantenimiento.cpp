/*
 * Brings the maintenance program up to the point where a window can be shown. Ejecuta parses the
 * command line first, because the options "lang" and "debug" are read from it, then sets up the
 * localiser, registers the two forms and loads the settings, whose outcome it returns.
 */
#include "maintenance/ArranqueMantenimiento.h"

#include "maintenance/OpcionesMantenimiento.h"
#include "maintenance/ReparaBD.h"
#include "maintenance/frmOpcionesReparacion.h"
#include "maintenance/frmServidor.h"
#include "package/TextosPaquete.h"
#include "package/backup/cBackup.h"
#include "runtime/cLocalize.h"
#include "shell/Opciones.h"
#include "shell/cmdLine.h"
#include "ui/ContextoUI.h"

#include <memory>

namespace {
bool g_debug = false;
}

cLocalize& ArranqueMantenimiento::InicializaIdiomaMantenimiento(const QString& opcionLang)
{
    // One localiser for the whole run: its set-up is done on the first call, and a later call only
    // selects a locale again on the same object.
    static std::unique_ptr<cLocalize> loc;
    if (!loc) {
        loc = std::make_unique<cLocalize>();
        loc->AppID = QStringLiteral("VadadidiVelmora");
        loc->CarpetaPrograma = CarpetaPrograma();
        loc->ProgIDControl = [](QObject*) { return QString(); };
        loc->AlCambiarIdioma = [l = loc.get()](const QString&) {
            ReparaBD::LocalizeConstantsReparaBD();
            // The backup menu's texts and the error lines of its packages.
            LocalizeConstantsPaquete(l);
            cBackup::LocalizeConstants(l);
        };
        InstalaLocalizador(loc.get());
    }
    // Comes after AlCambiarIdioma is set and the localiser installed, so both are in place when
    // the locale is chosen.
    loc->SeleccionaAlArrancar(opcionLang);
    return *loc;
}

bool ArranqueMantenimiento::Ejecuta(const QStringList& argumentos)
{
    AnalizaLineaComandos(LineaDeArgumentos(argumentos));
    InicializaIdiomaMantenimiento(ValorOpcion(QStringLiteral("lang")));
    ContextoUI::PonMsgBoxLocalizado(true);
    ContextoUI::PonIniciando(false);
    g_debug = ExisteOpcion(QStringLiteral("debug"));
    FrmOpcionesReparación::Registra();
    FrmServidor::Registra();
    return InicializaOpciones();
}

bool ArranqueMantenimiento::Debug()
{
    return g_debug;
}
