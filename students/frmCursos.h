#pragma once
// The courses window: every course with its description and its groups; new,
// properties, delete, add and remove a group, and the end of the school
// year. The course dialog edits one course.
#include "shell/VentanaEntidad.h"

#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class FrmMain;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class FrmCursos : public QWidget, public VentanaEntidad {
public:
    explicit FrmCursos(FrmMain* principal, QWidget* padre = nullptr);

    void Añadir() override;
    void Borrar() override;
    void Propiedades() override;
    QMenu* ObtieneMenuAcciones(FrmMain& principal) override;
    void Operacion(const QString& nombre, const QVariantList& argumentos) override;

    void AñadirGrupo();
    void QuitarGrupo();
    void TerminarCursoEscolar();
    void SeleccionCurso();
    // Shows that course: its row is selected, or none when the list does
    // not hold it.
    void Mostrar(std::int32_t curso);
    // Reads the courses again, keeping the current one when it still exists.
    void Refresca();

    std::int32_t CursoActual() const { return actual_; }
    QString Consts(int i) const { return consts_.value(i); }

    QListWidget *lstCursos, *lstGrupos;
    QPlainTextEdit* txtDesc;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void SeleccionaFila(int fila);
    void MuestraCurso(std::int32_t curso);
    bool Existe(std::int32_t curso) const;
    FrmMain* principal_;
    QStringList consts_;
    std::int32_t actual_ = 0;
    bool callado_ = false;
    bool cargado_ = false;
};

class FrmEditaCurso : public QDialog {
public:
    explicit FrmEditaCurso(QWidget* dueño = nullptr);
    bool Carga(std::int32_t curso);
    void Aceptar();
    bool Cancelado() const { return cancelado_; }
    std::int32_t Curso() const { return curso_; }
    QString Consts(int i) const { return consts_.value(i); }

    QLineEdit* txtNombre;
    QPlainTextEdit *txtDesc, *txtNotas;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    QStringList consts_;
    std::int32_t curso_ = 0;
    bool cancelado_ = true;
};
