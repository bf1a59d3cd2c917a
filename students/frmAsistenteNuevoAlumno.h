#pragma once
// The new-student wizard: six pages on a stack, its own navigation, the
// checks of each page, and on "Finalizar" the student, his enrolments and
// his waiting folders written together.
#include "students/ImportacionRondaxo.h"

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class FrmAsistenteNuevoAlumno : public QDialog {
public:
    // enlazado: the driving-school database is linked (the shell's flag when
    // not given); cursos: course management (the setting when not given).
    explicit FrmAsistenteNuevoAlumno(QWidget* dueño = nullptr, int enlazado = -1, int cursos = -1);

    void Siguiente();
    void Anterior();
    void Finalizar();
    void Ayuda();
    void MuestraPagina(int n);
    void CargaAño();
    void EligeAlumnoRondaxo();

    int Pagina() const { return pagina_; }
    bool Cancelado() const { return cancelado_; }
    std::int32_t Indice() const { return indice_; }
    std::int32_t Num() const { return num_; }
    std::int16_t Secc() const { return secc_; }
    std::int32_t GrupoPrincipal() const { return grupoPrincipal_; }
    // Message i of the window's table (1..20).
    QString Const(int i) const { return consts_.value(i); }

    QPushButton* cmdAnterior() const { return cmdAnterior_; }
    QPushButton* cmdSiguiente() const { return cmdSiguiente_; }
    QPushButton* cmdFinalizar() const { return cmdFinalizar_; }
    QPushButton* cmdCancelar() const { return cmdCancelar_; }
    QPushButton* cmdAyuda() const { return cmdAyuda_; }
    QComboBox* cmbFecha() const { return cmbFecha_; }
    QListWidget* lstAlumnos() const { return lstAlumnos_; }
    QLineEdit* txtNombre() const { return txtNombre_; }
    QLineEdit* txtDir() const { return txtDir_; }
    QLineEdit* txtPoblacion() const { return txtPoblacion_; }
    QLineEdit* txtCP() const { return txtCP_; }
    QLineEdit* txtTlf() const { return txtTlf_; }
    QLineEdit* txtTlf2() const { return txtTlf2_; }
    QLineEdit* txtEmail() const { return txtEmail_; }
    QLineEdit* txtNIF() const { return txtNIF_; }
    QComboBox* cmbProv() const { return cmbProv_; }
    QRadioButton* optImportar() const { return optImportar_; }
    QRadioButton* optInscribir() const { return optInscribir_; }
    QListWidget* lstGrupos() const { return lstGrupos_; }
    QDateEdit* dtMatricula() const { return dtMatricula_; }
    QLabel* Label9() const { return label9_; }
    QWidget* PaginaWidget(int n) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Construye();
    void Carga();
    bool CompruebaPagina1();
    bool CompruebaPagina2();
    bool CompruebaPagina4();
    void Avisa(int mensaje, QWidget* foco, const QString& valor = {});
    void RellenaDePrueba(QLineEdit* caja);

    QStringList consts_;
    bool enlazado_ = false;
    bool cursos_ = false;
    int pagina_ = -1;
    int ultima_ = 5;
    std::int32_t num_ = 0;
    std::int16_t secc_ = 0;
    std::vector<FilaRondaxo> filasAño_;
    std::int32_t grupoPrincipal_ = -1;
    bool cancelado_ = true;
    std::int32_t indice_ = 0;

    QStackedWidget* paginas_;
    QPushButton* cmdAnterior_;
    QPushButton* cmdSiguiente_;
    QPushButton* cmdFinalizar_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdAyuda_;
    QComboBox* cmbFecha_;
    QListWidget* lstAlumnos_;
    QPushButton* cmdBuscarNombre_;
    QLineEdit* txtNombre_;
    QLineEdit* txtDir_;
    QLineEdit* txtPoblacion_;
    QLineEdit* txtCP_;
    QLineEdit* txtTlf_;
    QLineEdit* txtTlf2_;
    QLineEdit* txtEmail_;
    QLineEdit* txtNIF_;
    QComboBox* cmbProv_;
    QRadioButton* optImportar_;
    QRadioButton* optInscribir_;
    QListWidget* lstGrupos_;
    QDateEdit* dtMatricula_;
    QLabel* label9_;
};

// The postcode check of the student windows: 0 when it passes (empty
// passes), else 1 (not a number of 01000..52999) or 2 (not five figures).
int CompruebaCP(const QString& cp);
// One element of a list, each with the same chance (the random seam).
QString ElementoAleatorio(const QString& lista, const QString& separador);
