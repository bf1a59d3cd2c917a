#pragma once
// The question search dialog: a text and where to look for it. It only asks;
// the window that opened it builds the statement (SentenciaBuscarPreguntas).
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class FrmBuscarPreguntas : public QDialog {
public:
    explicit FrmBuscarPreguntas(QWidget* dueño = nullptr);

    void Buscar();

    bool Cancelado() const { return cancelado_; }
    QString Texto() const;
    bool EnPregunta() const;
    bool EnRespuestas() const;

    QLineEdit* txtTexto;
    QCheckBox* chkPregunta;
    QCheckBox* chkRespuesta;
    QPushButton* cmdBuscar;
    QPushButton* cmdCancelar;

private:
    void ActualizaBuscar();
    bool cancelado_ = true;
};
