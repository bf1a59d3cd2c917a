#include "exchange/Plugins.h"
#include "exchange/cPluginManager.h"
#include "shell/ArranqueTutor.h"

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
    };
    g.BorradosDiferidos = [] { EjecutaBorradosDiferidos(); };
    g.CargaPlugins = [] { CargaPlugins(true); };
}
