#pragma once
// A student's enrolments: active ones ticked by group name, then the closed
// ones; ticked or unticked, re-dated, deleted, and new ones in a group or in
// every group of a course. Each change is written at once.
#include "ui/COwnerDrawnGrid.h"

#include <QDialog>
#include <QStringList>
#include <cstdint>

class PictureBox;
class QPushButton;
class QScrollBar;

// The store numbers of the grid's two check pictures, empty and ticked.
inline constexpr int kImagenCasillaVacia = 31, kImagenCasillaMarcada = 32;
// Puts our two check pictures in the program's picture store when missing.
void PonImagenesCasillas();

class FrmGruposAlumno : public QDialog {
public:
    explicit FrmGruposAlumno(QWidget* dueño = nullptr);
    void Carga(std::int32_t alumno);
    // CargaGruposAlumno: the grid from the database.
    void CargaGrupos();
    void Marca(int fila);
    void CambiarFecha();
    void EliminarGrupo();
    void MatricularGrupo();
    void MatricularCurso();
    QString Consts(int i) const { return consts_.value(i); }

    int Filas() const;
    QString Fila(int i) const;
    std::int32_t DatoFila(int i) const;
    int Seleccionada() const;
    void Selecciona(int fila);

    COwnerDrawnGrid odgGrupos;
    PictureBox *picGruposFrame, *picGruposFlexBar, *picGruposList;
    QScrollBar* scrGrupos;
    QPushButton *cmdCerrar, *cmdFecha, *cmdMatricularGrupo, *cmdMatricularCurso, *cmdEliminarGrupo;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Avisa(int mensaje, int extendido, int titulo);
    void AñadeFila(bool activo, const QString& grupo, const QDate& fecha, std::int32_t indice);
    QStringList consts_;
    std::int32_t alumno_ = 0;
};
