#pragma once
// The texts window: the reading texts by category, one shown with its
// description, modified in place, added, deleted and searched. Changes are
// stored only when the user accepts them.
#include "shell/VentanaEntidad.h"

#include <QWidget>
#include <cstdint>

class FrmMain;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class PanelCategorias;
class RegistroVentanas;

class FrmTextos : public QWidget, public VentanaEntidad {
    Q_OBJECT
public:
    enum Modo { Viendo = 0, Modificando = 1, Nuevo = 2 };

    explicit FrmTextos(FrmMain& principal, QWidget* padre = nullptr);

    // Generic verbs.
    void Añadir() override;
    void Borrar() override;
    void Buscar() override;
    bool PreguntaCierre() override;

    // Brings the window up on the text with that Index.
    Q_INVOKABLE void Mostrar(int indice);

    void Modificar();
    void Aceptar();
    // The cancel action: asks about a changed edit; true when the edit ended.
    void Cancelar();
    void ClickLista();
    void AlElegirRuta(const QString& ruta);

    int ModoEdicion() const { return modo_; }
    bool Cambiado() const { return cambiado_; }
    std::int32_t TextoActual() const { return actual_; }
    PanelCategorias* Panel() const { return panel_; }
    QListWidget* Lista() const { return lstTextos_; }
    QPlainTextEdit* Descripcion() const { return txtDesc_; }
    QPlainTextEdit* Texto() const { return txtTexto_; }
    QPushButton* BotonModificar() const { return cmdModificar_; }
    QPushButton* BotonAceptar() const { return cmdAceptar_; }
    QPushButton* BotonCancelar() const { return cmdCancelar_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Carga();
    // The pane and the list read again, as an import or a restore leaves them.
    void Relee();
    void MuestraTextoSeleccionado(std::int32_t indice);
    void ActualizaListaTextos();
    void SeleccionaTextoEnLista(std::int32_t indice);
    void LlenaDesdeConsulta(const QString& sql);
    void PonEdicion(bool editando);
    void Coloca();
    std::int32_t Seleccionado() const;
    QString Const(int n) const;

    FrmMain& principal_;
    PanelCategorias* panel_;
    QListWidget* lstTextos_;
    QWidget* picSplit_;
    QWidget* picTexto_;
    QLabel* lblDesc_;
    QLabel* lblTexto_;
    QPlainTextEdit* txtDesc_;
    QPlainTextEdit* txtTexto_;
    QPushButton* cmdModificar_;
    QPushButton* cmdAceptar_;
    QPushButton* cmdCancelar_;
    QStringList consts_;
    int modo_ = Viendo;
    bool cambiado_ = false;
    // An import or a restore came during an edit: read again when it ends.
    bool releer_ = false;
    std::int32_t actual_ = 0;
    int posicion_ = -1;
    QString consulta_;
    // Set while the window itself changes the list's selection.
    bool callado_ = false;
};

// Registers the texts window with the main window, the text dialogs with the
// prompts seam, and sets the entry points through which other windows reach
// the viewer, the picker and the text dialogs.
void RegistraVentanasTextos(RegistroVentanas& registro);
void RegistraVentanasTextos();
