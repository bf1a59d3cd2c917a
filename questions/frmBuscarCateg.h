#pragma once
// The category search: categories whose name holds a text, shown by their
// paths; the user picks one.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QListWidget;

class FrmBuscarCateg : public QDialog {
public:
    explicit FrmBuscarCateg(QWidget* dueño = nullptr);

    void Buscar();
    void Aceptar();
    QString Resultado() const { return resultado_; }

    QLineEdit* Nombre() const { return txtNombre_; }
    QListWidget* Lista() const { return lstCategs_; }
    QPushButton* BotonAceptar() const { return cmdAceptar_; }
    QPushButton* BotonBuscar() const { return cmdBuscar_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void ActualizaAceptar();
    QLineEdit* txtNombre_;
    QPushButton* cmdBuscar_;
    QListWidget* lstCategs_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QString resultado_;
};
