#pragma once
// The export wizard: the package title, kind and contents, the creator's
// data when the installation has none, the books to carry, the student and
// group of a student package, the advanced options and the target folder,
// panel by panel. It builds nothing: the export window does.
#include "exchange/Exportacion.h"
#include "exchange/LogicaAsistenteExportar.h"

#include <QDialog>
#include <vector>

class FrmExportar;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class FrmAsistenteExportar : public QDialog {
    Q_OBJECT
public:
    // items: the export list as (type, key); carpeta: the folder shown first.
    FrmAsistenteExportar(std::vector<std::pair<std::int16_t, std::int32_t>> items, const QString& carpeta,
                         QWidget* dueño = nullptr);

    const RespuestasAsistente& Respuestas() const { return r_; }
    int PanelActual() const { return actual_; }
    void MostrarPanel(int n);
    void Siguiente();
    void Anterior();
    void Finalizar();
    void Avanzado();
    void BuscarAlumno();
    void AñadirLibro();
    void EliminarLibro();
    void NuevaCarpeta();
    void AbreCarpeta(const QString& ruta);
    bool CreadorPedido() const { return creadorPedido_; }

    QLineEdit* Titulo() const { return txtTitulo_; }
    QRadioButton* OpcionAlumno() const { return optAlumno_; }
    QCheckBox* Programa() const { return chkPrograma2_; }
    QCheckBox* DatosAlumno() const { return chkDatosAlumno_; }
    QCheckBox* Historial() const { return chkHistorial_; }
    QLineEdit* NombreBuscado() const { return txtNombre_; }
    QListWidget* Buscados() const { return lstBuscados_; }
    QListWidget* Libros() const { return lstLibros_; }
    QListWidget* Grupos() const { return lstGrupos_; }
    QLineEdit* Carpeta() const { return txtCarpeta_; }
    QLineEdit* CampoCreador(int i) const { return txtCre_[std::size_t(i)]; }
    QComboBox* Provincias() const { return cmbCreProv_; }
    QPushButton* BotonAnterior() const { return cmdAnterior_; }
    QPushButton* BotonSiguiente() const { return cmdSiguiente_; }
    QPushButton* BotonFinalizar() const { return cmdFinalizar_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QWidget* Panel(int n);
    void CreaPaneles();
    void PreparaCreador();
    bool CompruebaPanel();
    bool CompruebaCreador();
    void AnalizaLibros();
    // Takes the analysis's recommendations out of the books list.
    void QuitaRecomendados();
    void LlenaSubcarpetas();
    EstadoNavegacion Estado() const;
    void Aviso(int n, QWidget* foco);
    QString Const(int n) const { return consts_.value(n); }

    std::vector<std::pair<std::int16_t, std::int32_t>> items_;
    RespuestasAsistente r_;
    QStringList consts_;
    int actual_ = -1;
    bool creadorPedido_ = false;
    bool analizando_ = false;
    bool analizados_ = false; // the analysis ran in this run
    QStackedWidget* pila_;
    std::vector<QWidget*> paneles_;
    QLineEdit* txtTitulo_;
    QComboBox* cmbLugares_;
    QLineEdit* txtCarpeta_;
    QListWidget* lstSubcarpetas_;
    QLineEdit* txtNombre_;
    QListWidget* lstBuscados_;
    QListWidget* lstLibros_;
    QPushButton* cmdEliminarLibro_;
    QListWidget* lstGrupos_;
    QRadioButton* optProfesor_;
    QRadioButton* optAlumno_;
    QCheckBox* chkPrograma2_;
    QCheckBox* chkDatosAlumno_;
    QCheckBox* chkHistorial_;
    std::vector<QLineEdit*> txtCre_;
    QComboBox* cmbCreProv_;
    QPushButton* cmdCancelar_;
    QPushButton* cmdAnterior_;
    QPushButton* cmdSiguiente_;
    QPushButton* cmdFinalizar_;
};

namespace frmAsistenteExportar {
// Runs the wizard modally over the main window on the window's list.
RespuestasAsistente Mostrar(FrmExportar& ventana, const QString& carpeta);
}
