#pragma once
// The small answer-key dialogs that write or ask for a key's data: the new
// key, the number of random answers to add, and a key's title and notes.
#include "tests/correctores/Corrector.h"

#include <QDialog>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The text shown when a key the window or a dialog works on has gone.
QString MensajeCorrectorBorrado();

class FrmNuevoCorrector : public QDialog {
public:
    explicit FrmNuevoCorrector(QWidget* dueño = nullptr);
    void Carga();
    void Aceptar();
    // The new key's Index, 0 when none was written.
    std::int32_t Resultado() const { return resultado_; }
    // Accepting then only checks and keeps what was typed, and writes
    // nothing: the caller makes the key once it has its letters.
    void SoloDatos(bool solo) { soloDatos_ = solo; }
    const DatosCorrector& Datos() const { return datos_; }

    QComboBox* cmbCateg;
    QLineEdit* txtTitulo;
    QPlainTextEdit* txtNotas;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    QStringList consts_;
    std::int32_t resultado_ = 0;
    bool soloDatos_ = false;
    DatosCorrector datos_;
};

class FrmAñadirRespuestas : public QDialog {
public:
    explicit FrmAñadirRespuestas(QWidget* dueño = nullptr);
    void Carga(std::int16_t letras);
    void Aceptar();
    std::int16_t Cuenta() const { return cuenta_; }
    std::int16_t Letras() const { return letras_; }

    QLineEdit* txtNumResps;
    QComboBox* cmbNumVals;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    QStringList consts_;
    std::int16_t cuenta_ = 0;
    std::int16_t letras_ = 3;
};

class FrmPropiedadesCorrector : public QDialog {
public:
    explicit FrmPropiedadesCorrector(QWidget* dueño = nullptr);
    // False, after saying so, when the key is gone.
    bool Carga(std::int32_t corrector);
    void Aceptar();
    std::int16_t Cancelado() const { return cancelado_; }

    QLineEdit* txtTitulo;
    QPlainTextEdit* txtNotas;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    QStringList consts_;
    std::int32_t corrector_ = 0;
    std::int16_t cancelado_ = -1;
};
