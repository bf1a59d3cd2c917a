/*
 * Declares dialogs that return their choice through getters, to be read after the dialog closes.
 * The enrolment pair also keeps a cancelled flag, while the student group picker reports 0 when
 * nothing was chosen.
 */
#pragma once
// The enrolment pickers: a group (with a course filter) and a date, a course
// and a date, and one of a student's active groups.
#include <QDate>
#include <QDialog>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;

class FrmMatricularEnGrupo : public QDialog {
public:
    explicit FrmMatricularEnGrupo(QWidget* dueño = nullptr);
    void ClicCurso();
    void Aceptar();
    bool Cancelado() const { return cancelado_; }
    std::int32_t Curso() const { return curso_; }
    std::int32_t Grupo() const { return grupo_; }
    QDate Fecha() const { return fecha_; }
    // An index outside the table gives an empty string, because value() returns a default instead
    // of failing.
    QString Consts(int i) const { return consts_.value(i); }

    QComboBox *cmbCurso, *cmbGrupo;
    QDateEdit* dtFecha;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    QStringList consts_;
    // Starts true and is cleared in Aceptar just before accept(), so closing the window in another
    // way counts as cancelled.
    bool cancelado_ = true;
    std::int32_t curso_ = 0, grupo_ = 0;
    QDate fecha_;
};

class FrmMatricularEnCurso : public QDialog {
public:
    explicit FrmMatricularEnCurso(QWidget* dueño = nullptr);
    void Aceptar();
    bool Cancelado() const { return cancelado_; }
    std::int32_t Curso() const { return curso_; }
    QDate Fecha() const { return fecha_; }

    QListWidget* lstCursos;
    QDateEdit* dtFecha;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    QStringList consts_;
    bool cancelado_ = true;
    std::int32_t curso_ = 0;
    QDate fecha_;
};

class FrmSelGrupoAlumno : public QDialog {
public:
    explicit FrmSelGrupoAlumno(QWidget* dueño = nullptr);
    void Carga(const QString& titulo, const QString& instrucciones, std::int32_t alumno);
    void Aceptar();
    std::int32_t Resultado() const { return resultado_; }

    QLabel* lblInstrs;
    QListWidget* lstGrupos;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    // Stays 0 until Aceptar stores a group's Index.
    std::int32_t resultado_ = 0;
};
