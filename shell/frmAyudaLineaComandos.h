#pragma once
// The window that lists the main program's command-line options.
#include "runtime/Localizacion.h"

#include <QDialog>

class QLabel;
class QPushButton;

class FrmAyudaLineaComandos : public QDialog, public Localizable {
public:
    explicit FrmAyudaLineaComandos(QWidget* dueño = nullptr);
    ~FrmAyudaLineaComandos() override;

    void LocalizeConstants(const QString& localActual) override;

    QPushButton* cmdCerrar = nullptr;

private:
    TablaConsts Consts;
};

// Shows the window modally and ends the process at once.
[[noreturn]] void MuestraAyudaLineaComandos();
