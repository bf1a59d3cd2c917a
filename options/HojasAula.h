#pragma once
// The classroom program's view and daily limits. These keys of section AULA
// have no option values: the pages read them from the settings when first
// shown and write them back on OK.
#include "options/HojaOpciones.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class HojaAula : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaAula(FrmOpciones2& marco);
    void Carga() override;
    void Aplica() override;
    void EligeImagen();
    void QuitaImagen();

    QLineEdit* txtImagenDefecto;
    QPushButton* cmdSelImagenDefecto;
    QPushButton* cmdDelImagenDefecto;
    QComboBox* cmbTamFuentePregs;
    QComboBox* cmbTamFuenteResps;
    QCheckBox* chkNoExpandirTestsEstads;
    QCheckBox* chkControlSesion;
    std::array<QCheckBox*, 2> chkAulaOpciones{};

private:
    void MuestraImagen();
    QString imagen_; // the key's value: creator, a comma and code
    QString opciones_; // the list as stored
};

class HojaLimites : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaLimites(FrmOpciones2& marco);
    void Carga() override;
    bool Valida() override;
    void Aplica() override;

    QCheckBox* chkMaxTest;
    QLineEdit* txtMaxTest;
    QCheckBox* chkMaxTiempo;
    QLineEdit* txtMaxTiempoHoras;
    QLineEdit* txtMaxTiempoMins;
};
