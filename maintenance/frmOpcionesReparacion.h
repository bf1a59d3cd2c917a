#pragma once
// The repair options: six presets in a list and the five switches of the
// check. A change of a switch by hand selects "Personalizada".
#include "maintenance/ReparaBD.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace TipoPeticion {
// Answer: a list of five booleans (Reparar, Relaciones, Categorías,
// Duplicidad, Archivos), or null when cancelled.
inline const QString OpcionesReparacion = QStringLiteral("OpcionesReparacion");
}

class FrmOpcionesReparación : public QDialog {
public:
    explicit FrmOpcionesReparación(QWidget* dueño = nullptr);
    ~FrmOpcionesReparación() override;

    // Asks through the prompts seam; on acceptance the switches are stored
    // (FijaOpcionesReparacion) and the answer is true.
    static bool Mostrar();
    // Lets the program's answerer show this dialog.
    static void Registra();

    static constexpr int kPersonalizada = 5;
    void EligePreset(int indice);
    OpcionesReparacion Opciones() const;

    QComboBox* cmbTipo() const { return cmbTipo_; }
    QCheckBox* Casilla(int i) const { return casillas_[i]; } // 0 Reparar … 4 Archivos
    QPushButton* cmdAceptar() const { return cmdAceptar_; }
    QPushButton* cmdCancelar() const { return cmdCancelar_; }

private:
    void AlCambiarCasilla();

    QComboBox* cmbTipo_ = nullptr;
    QCheckBox* casillas_[5] = {};
    QPushButton* cmdAceptar_ = nullptr;
    QPushButton* cmdCancelar_ = nullptr;
    bool aplicando_ = false;
};
