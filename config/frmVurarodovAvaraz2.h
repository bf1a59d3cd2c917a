#pragma once
// The wizard's window: seven panels in one place, with Help, Cancel, Back,
// Next and Finish below them. What each step does is LogicaAsistente's; the
// window copies its controls into it and shows where it leads. Every close
// (Finish, Cancel, Esc, the close box) runs AlTerminar once.
#include "config/LogicaAsistente.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

class FrmVurarodovAvaraz2 : public QDialog {
public:
    explicit FrmVurarodovAvaraz2(ValoresOpciones& opciones, QWidget* dueño = nullptr);
    ~FrmVurarodovAvaraz2() override;

    LogicaAsistente& Logica() { return logica_; }
    // The end of the program: run once, when the window closes.
    std::function<void()> AlTerminar;

    void Siguiente();
    void Anterior();
    void Finalizar();

    QStackedWidget* picPanels = nullptr;
    QPushButton* cmdAyuda = nullptr;
    QPushButton* cmdCancelar = nullptr;
    QPushButton* cmdAnterior = nullptr;
    QPushButton* cmdSiguiente = nullptr;
    QPushButton* cmdFinalizar = nullptr;
    QRadioButton* optRedSingle = nullptr;
    QRadioButton* optRedServer = nullptr;
    QRadioButton* optRedClient = nullptr;
    QRadioButton* optRondaxoSiAqui = nullptr;
    QRadioButton* optRondaxoSi = nullptr;
    QRadioButton* optRondaxoNo = nullptr;
    QLineEdit* txtVelmoraSrvPath = nullptr;
    QLineEdit* txtRondaxoSrvPath = nullptr;
    QLineEdit* txtNueva = nullptr;
    QLineEdit* txtNueva2 = nullptr;
    QToolButton* cmdSelVelmoraSrvPath = nullptr;
    QToolButton* cmdSelRondaxoSrvPath = nullptr;

    // Runs AlTerminar unless it already ran.
    void Termina();
    void done(int r) override;

private:
    QWidget* NuevoPanel(const QString& titulo);
    void LeeControles();
    void PonControles();
    void MuestraPanelConfig();
    void EnfocaCampo();
    void EligeCarpeta(bool servidor);

    LogicaAsistente logica_;
    bool terminado_ = false;
    bool primeroMostrado_ = false;
};
