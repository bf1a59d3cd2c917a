#pragma once
// The multi-test picker: a category (or a search), then one or more of its
// tests. The chosen tests come back in the list's order.
#include "runtime/cLista.h"

#include <QDialog>
#include <QString>

class PanelCategorias;
class QListWidget;
class QPushButton;

namespace TipoPeticion {
// Answer: a QVariantList of the chosen tests' Index, empty when cancelled.
inline const QString SelTests = QStringLiteral("SelTests");
}

class FrmSelTests : public QDialog {
public:
    explicit FrmSelTests(QWidget* dueño = nullptr);
    void Carga();
    void CambiaCategoria(const QString& ruta);
    void ClicLista();
    void Aceptar();
    void Buscar();
    const cItemList& Resultado() const { return resultado_; }

    PanelCategorias* lstCategs;
    QListWidget* lstTests;
    QPushButton *cmdBuscar, *cmdAceptar, *cmdCancelar;

private:
    QString Consts(int n) const;
    cItemList resultado_;
};

namespace frmSelTests {
// The chosen tests (item: Index, type 0); empty when cancelled.
cItemList Mostrar();
}
