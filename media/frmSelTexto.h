#pragma once
// The text picker: the user browses the categories or searches, may preview
// a text, and picks one; its Index goes back to the caller.
#include <QDialog>
#include <cstdint>

class QListWidget;
class QPushButton;
class PanelCategorias;

namespace TipoPeticion {
// Answer: the chosen text's Index, 0 or Null when cancelled.
inline const QString SeleccionarTexto = QStringLiteral("SeleccionarTexto");
}

namespace frmSelTexto {
std::int32_t Mostrar();
}

class FrmSelTexto : public QDialog {
public:
    explicit FrmSelTexto(QWidget* dueño = nullptr);
    void Carga();

    void AlElegirRuta(const QString& ruta);
    void ClickLista();
    void Aceptar();
    void Buscar();
    void VistaPrevia();

    std::int32_t Resultado() const { return resultado_; }
    PanelCategorias* Panel() const { return panel_; }
    QListWidget* Lista() const { return lstTextos_; }
    QPushButton* BotonAceptar() const { return cmdAceptar_; }
    QPushButton* BotonVistaPrevia() const { return cmdVistaPrevia_; }
    QPushButton* BotonBuscar() const { return cmdBuscar_; }

private:
    std::int32_t Seleccionado() const;

    PanelCategorias* panel_;
    QListWidget* lstTextos_;
    QPushButton* cmdBuscar_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdVistaPrevia_;
    std::int32_t resultado_ = 0;
};

void RegistraSelTexto();
