#pragma once
// The category picker: the user browses the tree, may make a subcategory on
// the spot, and accepts any category but the root.
#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;
class PanelCategorias;

class FrmPideCateg : public QDialog {
public:
    explicit FrmPideCateg(QWidget* dueño = nullptr);
    // Sets the dialog up for one request, as its load does.
    void Carga(const QString& titulo, const QString& instrucciones, std::int32_t categ);

    void Aceptar();
    void Cancelar();
    void Nueva();

    bool Cancelado() const { return cancelado_; }
    std::int32_t Categoria() const { return categ_; }
    PanelCategorias* Panel() const { return panel_; }
    QLabel* Instrucciones() const { return lblInstrs_; }

private:
    QLabel* lblInstrs_;
    PanelCategorias* panel_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdNueva_;
    bool cancelado_ = true;
    std::int32_t categ_ = 0;
};
