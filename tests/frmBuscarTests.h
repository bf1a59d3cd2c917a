#pragma once
// The test search: a category (with everything below it), a piece of the
// title and a creation date from which on.
#include "tests/DialogosTests.h"

#include <QDialog>

class PanelCategorias;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class FrmBuscarTests : public QDialog {
public:
    explicit FrmBuscarTests(QWidget* dueño = nullptr);
    // categ: the category to show first (0: /Tests).
    void Carga(std::int32_t categ);
    void Buscar();
    void CambiaFecha();
    const CriteriosBusquedaTests& Resultado() const { return resultado_; }

    PanelCategorias* lstCategs;
    QLineEdit* txtTexto;
    QCheckBox* chkCreado;
    QDateEdit* datCreado;
    QPushButton *cmdBuscar, *cmdCancelar;

private:
    CriteriosBusquedaTests resultado_;
};
