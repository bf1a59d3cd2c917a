#pragma once
// The test picker: a category, then one of its tests; with a search and a
// preview.
#include <QDialog>
#include <cstdint>

class PanelCategorias;
class QListWidget;
class QPushButton;

class FrmSelTest : public QDialog {
public:
    explicit FrmSelTest(QWidget* dueño = nullptr);
    void Carga();
    void CambiaCategoria(const QString& ruta);
    void ClicLista();
    void Aceptar();
    void Buscar();
    void VistaPrevia();
    std::int32_t Resultado() const { return resultado_; }

    PanelCategorias* lstCategs;
    QListWidget* lstTests;
    QPushButton *cmdBuscar, *cmdAceptar, *cmdCancelar, *cmdVistaPrevia;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::int32_t resultado_ = 0;
};

// The name of the pane's search-results entry.
QString ResultadosBusquedaTests();
