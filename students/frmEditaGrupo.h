#pragma once
// The group dialog: name, description, notes, the size of its review tests
// and its daily limits in the classroom program, for a new group or an
// existing one.
#include <QDialog>
#include <QStringList>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FrmEditaGrupo : public QDialog {
public:
    explicit FrmEditaGrupo(QWidget* dueño = nullptr);
    // 0: a new group. False when the group is gone (after saying so).
    bool Carga(std::int32_t grupo);
    void Aceptar();
    bool Cancelado() const { return cancelado_; }
    std::int32_t Grupo() const { return grupo_; }
    QString Consts(int i) const { return consts_.value(i); }

    QLineEdit *txtNombre, *txtNPTstRep, *txtMaxTest, *txtMaxTiempoHoras, *txtMaxTiempoMins;
    QPlainTextEdit *txtDesc, *txtNotas;
    QCheckBox *chkMaxTest, *chkMaxTiempo;
    QPushButton *cmdAceptar, *cmdCancelar;

private:
    void Avisa(int n, QWidget* foco);
    QStringList consts_;
    std::int32_t grupo_ = 0;
    bool cancelado_ = true;
};

// The time limit boxes of a group or a student: hours and minutes from
// minutes, and back; the number of the failing check (0 when they pass):
// 1 hours, 2 minutes not a number, 3 minutes out of range, 4 both 0.
void MuestraLimiteTiempo(std::int32_t minutos, QLineEdit* horas, QLineEdit* mins);
int LeeLimiteTiempo(const QString& horas, const QString& mins, std::int32_t& minutos);
