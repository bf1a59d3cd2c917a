#pragma once
// The general page: the display and behaviour switches, the defaults of new
// tests and the start of the school year.
#include "options/HojaOpciones.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class HojaGeneral : public HojaOpciones {
    Q_OBJECT
public:
    explicit HojaGeneral(FrmOpciones2& marco);
    void Carga() override;
    bool Valida() override;
    void Aplica() override;

    // The month list's rule: the day list follows the days of the month.
    void CambiaMes();

    QCheckBox* chkStretchPictures;
    QCheckBox* chkImageResample;
    QCheckBox* chkImageEditorAddQuotes;
    QCheckBox* chkMuestraSubcategs;
    QCheckBox* chkWindowsLogin;
    QCheckBox* chkMostrarNota;
    QCheckBox* chkDudasEnRepaso;
    QCheckBox* chkActivarCursos;
    QComboBox* cmbCursoInicioDia;
    QComboBox* cmbCursoInicioMes;
    QLineEdit* txtTestsMaxTiempoDef;
    QLineEdit* txtTestsNumFallosDef;
};
