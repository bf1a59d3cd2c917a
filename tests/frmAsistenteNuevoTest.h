#pragma once
// The new-test wizard: seven pages shown one at a time (method, basic data,
// selection rules, series, common-errors criteria, date window, end). It
// creates nothing: Finalizar leaves the answers for the test generator.
#include "tests/NuevoTest.h"

#include <QDialog>
#include <QStringList>
#include <array>

class PanelCategorias;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class FrmAsistenteNuevoTest : public QDialog {
public:
    explicit FrmAsistenteNuevoTest(QWidget* dueño = nullptr);
    // Sets the wizard up for one run, as its load does; categ: the path to
    // show first.
    void Carga(const QString& categ);

    // Buttons and other handlers.
    void Siguiente();
    void Anterior();
    void Finalizar();
    void Cancelar();
    void Metodo(std::int16_t metodo);
    void AñadirRegla();
    void EliminarRegla();
    void MostrarRegla();
    void NuevaCategoria();
    void NumTestsArriba();
    void NumTestsAbajo();
    void ClicTipo();
    void ClicCurso();
    void ClicGrupo();

    int Pagina() const { return pagina_; }
    std::int16_t MetodoElegido() const { return metodo_; }
    bool Cancelado() const { return cancelado_; }
    const DatosNuevoTest& Respuestas() const { return respuestas_; }
    const QStringList& Reglas() const { return reglas_; }

    // The controls, by the names of the form's own.
    QRadioButton *optVacio, *optGenerado, *optErrores;
    QLineEdit *txtAutor, *txtTitulo, *txtNumPregs, *txtFallos, *txtTiempo;
    QComboBox *cmbNivel, *cmbMetodo;
    QLabel* lblNumPregs;
    PanelCategorias *lstCategs, *lstCategs2, *lstCategs3;
    QPushButton* cmdNuevaCateg;
    QComboBox* cmbNivel2;
    QLineEdit *txtPalabraClave, *txtNumPregs2;
    QPushButton *cmdAñadir, *cmdEliminar;
    QListWidget* lstReglas;
    QLineEdit* txtNumTests;
    QPushButton *cmdNumTestsDown, *cmdNumTestsUp;
    std::array<QRadioButton*, 2> optNombreSerieTests;
    QCheckBox *chkPregsGrupo, *chkPregsCateg;
    QLabel *lblCurso, *lblGrupo;
    QComboBox *cmbCurso, *cmbGrupo;
    QDateEdit *dtFIni, *dtFFin;
    QPushButton *cmdAyuda, *cmdCancelar, *cmdAnterior, *cmdSiguiente, *cmdFinalizar;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ConstruyePagina0(QWidget* p);
    void ConstruyePagina1(QWidget* p);
    void ConstruyePagina2(QWidget* p);
    void ConstruyePagina3(QWidget* p);
    void ConstruyePagina4(QWidget* p);
    void ConstruyePagina5(QWidget* p);
    void ConstruyePagina6(QWidget* p);
    void MuestraPagina(int n);
    bool ValidaPagina();
    void MuestraNombresSerie();
    void Avisa(int entrada, QWidget* foco, const QString& valor = {});
    void ColocaCursos();

    QStackedWidget* paginas_;
    int pagina_ = -1;
    std::int16_t metodo_ = 0;
    bool cancelado_ = true;
    QStringList reglas_;
    DatosNuevoTest respuestas_;
};
