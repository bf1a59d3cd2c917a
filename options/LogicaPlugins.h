#pragma once
// The plug-ins page's work, apart from its widgets: the rows of the installed
// plug-ins, the state of the three buttons, and what each button does through
// the plug-in host and the plug-in list. Everything takes effect at once;
// the page has nothing to check or apply on OK.
#include "exchange/Plugins.h"
#include "options/frmOpciones2.h"

#include <QString>
#include <functional>
#include <vector>

class cPluginManager;

struct FilaPlugin {
    int numero = 0; // the entry's number in the plug-in list, from 1
    QString nombre;
    QString estado;
};

struct BotonesPlugins {
    bool configurar = false;
    bool activar = false; // the Activar/Desactivar button
    bool desinstalar = false;
    QString textoActivar;
};

class LogicaPlugins {
public:
    // textos: the dialog's message table (TextoOpc::Plug…); titulo: the
    // dialog's caption as it stands, the title of the page's messages; dueño:
    // the window the uninstall question belongs to.
    LogicaPlugins(ProgramaOpciones programa, const TablaConsts& textos, std::function<QString()> titulo,
                  QWidget* dueño = nullptr);

    // One row per entry of the list, in its order.
    std::vector<FilaPlugin> Filas() const;
    // The buttons for the entry of that number; none selected below 1.
    BotonesPlugins Botones(int numero) const;
    // In Velmora Tutor, the notice naming the entries whose state in the file
    // differs from the plug-ins it runs (another program changed them since
    // it started): they take effect at its next start. Empty when none.
    QString AvisoReinicio() const;

    // Asks the entry's loaded plug-in to show its configuration; says so when
    // it needs none.
    void Configura(int numero);
    // Activates or deactivates the entry, writing its setting to the file at
    // once; the entry's state afterwards.
    bool CambiaActivo(int numero);
    // Asks first; false when the user kept the plug-in. The list leaves
    // the file at once.
    bool Desinstala(int numero);
    // Once the grid shows the list without it: the outcome, the error list on
    // request and, in Velmora Tutor, the restart offer. True when the user
    // asked to restart now.
    bool InformaDesinstalacion();

private:
    cPluginManager* Gestor() const;
    const EntradaPlugin* Entrada(int numero) const;
    // Loads the class; 0 or the host's LastError.
    int Carga(const QString& clase);
    QString MotivoFallo(int error) const;

    ProgramaOpciones programa_;
    const TablaConsts& textos_;
    std::function<QString()> titulo_;
    QWidget* dueño_;
};
