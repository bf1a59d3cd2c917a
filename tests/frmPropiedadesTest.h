#pragma once
// The test properties: date, title, level, allowed mistakes, time, the two
// formulas and two flags of one test; its grading settings may be taken from
// a test type.
#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmPropiedadesTest : public QDialog {
public:
    explicit FrmPropiedadesTest(QWidget* dueño = nullptr);
    // False when the test no longer exists (the user has been told).
    bool Carga(std::int32_t test);
    void Aceptar();
    void CambiarTipo();
    void FormNota();
    void FormCorr();
    void DatosCreador();

    std::array<QLineEdit*, 4> txtInfo{}; // 0 creator, 1 author, 3 category
    QDateEdit* dtFecha;
    QLineEdit *txtTitulo, *txtFallos, *txtTiempo, *txtFormNota, *txtFormCorr;
    QComboBox* cmbNivel;
    QCheckBox *chkSupuesto, *chkBlancas;
    QLabel* lblMultiResp;
    QPushButton *cmdDatosCreador, *cmdFormNota, *cmdFormCorr, *cmdAceptar, *cmdCancelar, *cmdCambiarTipo;

private:
    QString Consts(int n) const { return consts_.value(n); }
    void Avisa(int n, QWidget* foco, const QString& valor = {});
    void NoExiste();
    std::int32_t test_ = 0;
    std::int32_t creador_ = 0;
    QStringList consts_;
};
