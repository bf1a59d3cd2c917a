#pragma once
// The plug-ins page: the installed plug-ins with their state, and the buttons
// that configure, activate or deactivate and uninstall the one selected. Its
// work is a LogicaPlugins; it acts at once and has nothing to apply.
#include "options/HojaOpciones.h"
#include "options/LogicaPlugins.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class HojaPlugins : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaPlugins(FrmOpciones2& marco);
    void Carga() override;

    void LlenaListaPlugins();
    // The entry of the selected row, 0 when none.
    int Seleccionado() const;
    void Configurar();
    void CambiaActivo();
    void Desinstalar();

    QTreeWidget* odgPlugs;
    QPushButton* cmdPlugConfigurar;
    QPushButton* cmdPlugDesactivar;
    QPushButton* cmdPlugDesinstalar;
    QLabel* lblAvisoReinicioPlugins;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ActualizaBotones(int numero);
    void ActualizaAviso();
    // The name and state columns share what the picture column leaves, 2 : 1.
    void RepartoColumnas();
    // Closes the dialog and the main window; the program starts again for
    // the same user once it has shut down.
    void Reinicia();

    LogicaPlugins logica_;
};

// Puts the page in the options dialog of the program that calls it.
void RegistraHojaPlugins();
