#pragma once
// The questions window: the category pane and the list of the questions of
// the chosen category (or of the last search) on the left; on the right the
// question pane, which shows the selected question and edits it. The rules
// and writes of a question are in RegistroPreguntas.
#include "questions/RegistroPreguntas.h"
#include "shell/VentanaEntidad.h"

#include <QWidget>
#include <array>

class FrmMain;
class PanelCategorias;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class FrmPreguntas : public QWidget, public VentanaEntidad {
    Q_OBJECT
public:
    enum Modo { Navegar = 0, Modificacion = 1, Nueva = 2 };

    explicit FrmPreguntas(FrmMain& principal, QWidget* padre = nullptr);

    // Generic verbs and the Actions menu.
    void Añadir() override;
    void Borrar() override;
    void Buscar() override;
    void Propiedades() override;
    QMenu* ObtieneMenuAcciones(FrmMain& principal) override;
    void Operacion(const QString& nombre, const QVariantList& argumentos) override;
    bool PreguntaCierre() override;

    void Duplicar();
    void AsignarNiveles();
    // Shows question n: its category in the pane, its row selected.
    void Mostrar(std::int32_t n);

    // The pane's buttons.
    void Modificar();
    // Saves the pane; false when refused or cancelled.
    bool Aceptar();
    // Leaves the editing, asking about unsaved changes; false when the mode
    // stays an editing one.
    bool Cancelar();

    void CargaPregunta(std::int32_t n);
    // The database changed under the window (an import, a restore): the
    // categories and the list are read again, on the question shown when it
    // is still there. An edit under way is left alone.
    void DatosCambiados();
    // The category pane moved.
    void AlElegirCategoria(const QString& ruta);

    // The link buttons.
    void SeleccionaTexto();
    void SeleccionaPagina();
    void SeleccionaVideo();
    void QuitaTexto();
    void QuitaPagina();
    void QuitaVideo();
    void SeleccionaImagen();
    void QuitaImagen();

    // For the window's checks.
    Modo ModoActual() const { return modo_; }
    bool Cambiado() const { return cambiado_; }
    std::int32_t Mostrada() const { return mostrada_; }
    RegistroPreguntas::DatosPregunta Copia() const;
    PanelCategorias* Panel() const { return panel_; }
    QListWidget* Lista() const { return lstPregs_; }
    QComboBox* Nivel() const { return cmbNivel_; }
    QPlainTextEdit* TextoPregunta() const { return txtPregunta_; }
    QPlainTextEdit* Respuesta(int i) const { return txtRespuesta_[size_t(i)]; }
    QCheckBox* Marca(int i) const { return chkCorrecta_[size_t(i)]; }
    QLineEdit* CajaTexto() const { return txtTexto_; }
    QLineEdit* CajaPagina() const { return txtPag_; }
    QLineEdit* CajaVideo() const { return txtVid_; }
    QPushButton* BotonModificar() const { return cmdModificar_; }
    QPushButton* BotonAceptar() const { return cmdAceptar_; }
    QPushButton* BotonCancelar() const { return cmdCancelar_; }
    QPushButton* BotonSeleccionar() const { return cmdSeleccionar_; }
    QPushButton* BotonEliminar() const { return cmdEliminar_; }
    QWidget* PanelPregunta() const { return picPreg_; }
    std::int32_t Imagen() const { return img_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void QuitaEnlace(QLineEdit* caja, std::int32_t& enlace, int pregunta, int titulo);
    void Construye();
    void ColocaIzquierda();
    void ColocaPanelPregunta();
    void PonModo(Modo m);
    void VaciaPanel();
    void AlSeleccionarFila();
    void SeleccionaFilaDato(std::int32_t dato);
    void RellenaCategoria(const QString& ruta);
    void Marcado();
    void MuestraImagenActual();
    QString TituloAviso() const;

    FrmMain& principal_;
    PanelCategorias* panel_;
    QListWidget* lstPregs_;
    QFrame* picSplit_;
    QWidget* picPreg_;
    QLabel* lblNivel_;
    QComboBox* cmbNivel_;
    QLabel* lblCorrectas_;
    std::array<QCheckBox*, 6> chkCorrecta_{};
    QPlainTextEdit* txtPregunta_;
    std::array<QLabel*, 6> lblRespuesta_{};
    std::array<QPlainTextEdit*, 6> txtRespuesta_{};
    std::array<QLabel*, 3> lblEnlace_{};
    QLineEdit* txtTexto_;
    QLineEdit* txtPag_;
    QLineEdit* txtVid_;
    std::array<QToolButton*, 3> cmdSelEnlace_{};
    std::array<QToolButton*, 3> cmdDelEnlace_{};
    QFrame* picFrame_;
    QLabel* imgImagen_;
    QPushButton* cmdSeleccionar_;
    QPushButton* cmdEliminar_;
    QPushButton* cmdModificar_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;

    Modo modo_ = Navegar;
    bool cambiado_ = false;
    bool releer_ = false; // an import or a restore came during an edit
    std::int32_t mostrada_ = 0;
    std::int32_t img_ = 0, tema_ = 0, pag_ = 0, vid_ = 0;
    std::int32_t editada_ = 0; // the datum of the row being modified
    QString rutaLista_;        // the category the list shows
    bool silencio_ = false;    // code is changing the list or the pane
};

// Opens the questions window on question n (the viewer's "Editar...").
void MuestraPreguntaEnVentana(std::int32_t n);
// Registers the window with the main window and the question dialogs with
// the prompts seam.
void RegistraVentanasPreguntas();
