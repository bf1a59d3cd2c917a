#pragma once
// The test print options: whether the printed test marks each question's
// correct answers.
#include <QDialog>

class QCheckBox;
class QPushButton;

class FrmImprimirTest : public QDialog {
public:
    explicit FrmImprimirTest(QWidget* dueño = nullptr);
    void Carga(bool marcar);
    void Aceptar();
    bool Cancelado() const { return cancelado_; }
    bool Marcar() const { return marcar_; }

    QCheckBox* chkMarcarRespuestasCorrectas;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    bool cancelado_ = true;
    bool marcar_ = false;
};
