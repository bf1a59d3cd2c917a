#pragma once
// The import mode dialog: packages imported as the teachers' program does,
// or as the students' program would for one chosen student. The choice lives
// in ModoImportacionActual() until the program ends.
#include "ui/DialogoAviso.h"

#include <QStringList>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

class frmModoImport : public DialogoAviso {
    Q_OBJECT
public:
    // nombreAlumno: a student's name by Index ("" when there is none); the
    // main database's when empty.
    explicit frmModoImport(QWidget* dueño = nullptr, std::function<QString(std::int32_t)> nombreAlumno = {});

    Q_INVOKABLE void LocalizeConstants(const QString& idioma);
    QStringList Consts;

    // The student shown, as the label's tag keeps it.
    std::int32_t AlumnoElegido() const;

    QRadioButton* optProfesores() const { return optProfesores_; }
    QRadioButton* optAlumnos() const { return optAlumnos_; }
    QLabel* lblAlumno() const { return lblAlumno_; }
    QPushButton* cmdSelAlumno() const { return cmdSelAlumno_; }
    QPushButton* cmdAceptar() const { return cmdAceptar_; }
    QPushButton* cmdCancelar() const { return cmdCancelar_; }

private:
    void EligeAlumno();
    void Acepta();
    void MuestraAlumno(std::int32_t indice);

    std::function<QString(std::int32_t)> nombreAlumno_;
    QRadioButton* optProfesores_;
    QRadioButton* optAlumnos_;
    QLabel* lblAlumno_;
    QPushButton* cmdSelAlumno_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
};

void RegistraDialogoModoImport();
