#pragma once
// The group picker: groups found by a piece of their name or description;
// one is chosen. Group 0 is never offered.
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QListWidget;
class QPushButton;

class FrmSelGrupo : public QDialog {
public:
    explicit FrmSelGrupo(QWidget* dueño = nullptr);
    void Buscar();
    void Aceptar();
    void ActualizaAceptar();
    std::int32_t Elegido() const { return cancelado_ ? 0 : elegido_; }
    // The statement a search for the typed text runs; the text matches
    // literally.
    static QString Consulta(const QString& texto);

    QLineEdit* txtNombre;
    QPushButton* cmdBuscar;
    QListWidget* lstBuscados;
    QPushButton *cmdAceptar, *cmdCancelar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::int32_t elegido_ = 0;
    bool cancelado_ = true;
};
