#include "exchange/Plugins.h"
#include "exchange/cPluginManager.h"
#include "shell/ArranqueTutor.h"
#include "shell/Globales.h"

#include <memory>

void ConectaPluginsTutor()
{
    auto& g = Arranque::Gancho();
    g.CreaGestorPlugins = [] {
        // One host for the whole run: plug-ins hold it until the process ends.
        static std::unique_ptr<cPluginManager> gestor;
        if (!gestor)
            gestor = std::make_unique<cPluginManager>();
        FijaGestorPluginsPrograma(gestor.get());
        InstalaGestorPlugins(gestor.get());
        LocalizeConstantsPlugins(Arranque::Localizador());
        // The module's messages follow every later change of locale.
        static bool enLista = false;
        if (!enLista) {
            enLista = true;
            Globales::AñadeMensajesDespues([](const QString&) { LocalizeConstantsPlugins(Arranque::Localizador()); });
        }
    };
    g.BorradosDiferidos = [] { EjecutaBorradosDiferidos(); };
    g.CargaPlugins = [] { CargaPlugins(true); };
}
