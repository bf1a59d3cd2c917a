#pragma once
// The student properties dialog: one student's record checked and saved,
// his groups shown and changed, his review tests made at once and, in debug
// mode, his logon for the classroom program copied. It blocks the main
// window while open and tells the students window when it closes.
#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmPropiedadesAlumno : public QDialog {
public:
    explicit FrmPropiedadesAlumno(QWidget* dueño = nullptr);
    // False (after saying so) when the student is gone.
    bool Carga(std::int32_t alumno);
    void Aceptar();
    void SelGrupo();
    void NuevaClave();
    void Generar();
    void CopiarID();
    void NIFPierdeFoco();
    QString Consts(int i) const { return consts_.value(i); }

    // The names of the student's active groups, or the group's name, cut
    // with "..." to what the group box shows.
    QString TextoGruposAlumno(std::int32_t grupo);
    // Tests: debug mode regardless of the main window (nothing: the main
    // window's).
    static void FijaDepuracion(std::optional<bool> depuracion);

    QLineEdit *txtNombre, *txtNum, *txtSecc, *txtDir, *txtPoblacion, *txtCP, *txtTlf, *txtTlf2, *txtEmail, *txtNIF,
        *txtClave, *txtGrupo, *txtMaxTest, *txtMaxTiempoHoras, *txtMaxTiempoMins;
    QComboBox *cmbProvincia, *cmbModoTst;
    QLabel *Label13, *lblFTstRep;
    QCheckBox *chkAlumno, *chkCaduca, *chkMaxTest, *chkMaxTiempo;
    QDateEdit* dtCaduca;
    QPushButton *cmdNuevaClave, *cmdSelGrupo, *cmdGenerar, *cmdCopiarID, *cmdAceptar, *cmdCancelar;

    // Every way of closing ends here: the main window is enabled again and
    // the students window told, once.
    void done(int r) override;

protected:

private:
    void Avisa(int n, QWidget* foco, const QString& añadido = {});
    QStringList consts_;
    std::int32_t alumno_ = 0;
    std::int32_t grupo_ = 0, grupoInicial_ = 0;
    bool avisado_ = false;
};
