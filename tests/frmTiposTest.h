#pragma once
// The test types: named defaults for new tests (number of questions, allowed
// mistakes, time, grade and pass formulas, two flags). The window lists them
// and creates or changes one; the picker chooses one.
#include <QDialog>
#include <QStringList>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class FrmTiposTest : public QDialog {
public:
    explicit FrmTiposTest(QWidget* dueño = nullptr);
    void Carga();
    void ClicLista();
    void Nuevo();
    void Modificar();
    void Aceptar();
    void Cancelar();
    void ModificarNota();
    void ModificarCorr();

    bool Editando() const { return edicion_ != 0; }
    int TipoEdicion() const { return edicion_; }

    QListWidget* lstTipos;
    QLineEdit *txtNumPregs, *txtMaxFallos, *txtMaxTiempo;
    QCheckBox *chkSupuesto, *chkBlancas;
    QPlainTextEdit *txtFormNota, *txtFormCorr;
    QPushButton *cmdModificarNota, *cmdModificarCorr, *cmdNuevo, *cmdModificar, *cmdAceptar, *cmdCancelar,
        *cmdCerrar;

protected:
    void reject() override;

private:
    void LeeLista();
    QString Consts(int n) const { return consts_.value(n); }
    void ActivaEdicion(int tipo);
    void TerminaEdicion();
    void Avisa(int n, QWidget* foco);
    int edicion_ = 0;
    QStringList consts_;
    QLabel *lblFormNota_ = nullptr, *lblFormCorr_ = nullptr;
    QString textoNota_, textoCorr_;
};

class FrmSelTipoTest : public QDialog {
public:
    explicit FrmSelTipoTest(QWidget* dueño = nullptr);
    void Carga(const QString& titulo);
    void ClicLista();
    void Aceptar();
    std::int32_t Resultado() const { return resultado_; }

    QListWidget* lstTipos;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    std::int32_t resultado_ = 0;
};
