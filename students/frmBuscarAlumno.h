/*
 * Declares a dialog that keeps its widgets in two arrays indexed by the search field, with the
 * result in a criterion and a cancelled flag.
 */
#pragma once
// The student search dialog: one criterion (name, identity number, address
// or telephone) and its text.
#include "students/BusquedaAlumnos.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmBuscarAlumno : public QDialog {
public:
    explicit FrmBuscarAlumno(QWidget* dueño = nullptr);

    void Elige(CampoBusquedaAlumno campo);
    void Buscar();

    bool Cancelado() const { return cancelado_; }
    // Meaningful only when Cancelado() is false.
    const CriterioAlumno& Criterio() const { return criterio_; }
    QRadioButton* Opcion(CampoBusquedaAlumno c) const { return opt_[int(c)]; }
    QLineEdit* Caja(CampoBusquedaAlumno c) const { return txt_[int(c)]; }
    QPushButton* cmdBuscar() const { return cmdBuscar_; }
    QPushButton* cmdCancelar() const { return cmdCancelar_; }
    static QStringList Consts();

private:
    QRadioButton* opt_[4];
    QLineEdit* txt_[4];
    QPushButton* cmdBuscar_;
    QPushButton* cmdCancelar_;
    CriterioAlumno criterio_;
    // Starts true, so closing the window in whatever way counts as cancelling until Buscar
    // succeeds.
    bool cancelado_ = true;
};
