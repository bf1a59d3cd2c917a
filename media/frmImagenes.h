#pragma once
// The images window: the image library by category, one image shown fitted
// with its description (stored by itself two seconds after the last
// keystroke), images added, deleted, searched and opened in an outside
// editor.
#include "shell/VentanaEntidad.h"

#include <QWidget>
#include <cstdint>

class FrmMain;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTimer;
class PanelCategorias;
class RegistroVentanas;

class FrmImagenes : public QWidget, public VentanaEntidad {
    Q_OBJECT
public:
    explicit FrmImagenes(FrmMain& principal, QWidget* padre = nullptr);

    void Añadir() override;
    void Borrar() override;
    void Buscar() override;
    bool PreguntaCierre() override;

    Q_INVOKABLE void Mostrar(int indice);

    void ClickLista();
    void AlElegirRuta(const QString& ruta);
    void Tick();
    void GuardaDescImagen();
    void EditaImagen();

    std::int32_t ImagenActual() const { return actual_; }
    QString ArchivoActual() const { return archivo_; }
    // The Index whose description waits to be stored, 0 for none.
    std::int32_t Pendiente() const { return pendiente_; }
    bool TemporizadorActivo() const;
    PanelCategorias* Panel() const { return panel_; }
    QListWidget* Lista() const { return lstImgs_; }
    QPlainTextEdit* Descripcion() const { return txtDesc_; }
    QLabel* Imagen() const { return imgImg_; }
    QLabel* Instrucciones() const { return lblInstrs_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Carga();
    void MuestraImagenSeleccionada(std::int32_t indice);
    void ActualizaListaImagenes();
    void SeleccionaImagenEnLista(std::int32_t indice);
    void LlenaDesdeConsulta(const QString& sql);
    void Coloca();
    void AlCambiarDesc();
    std::int32_t Seleccionado() const;
    QString Const(int n) const;

    FrmMain& principal_;
    PanelCategorias* panel_;
    QListWidget* lstImgs_;
    QWidget* picSplit_;
    QWidget* picImg_;
    QWidget* picFrame_;
    QLabel* imgImg_;
    QLabel* lblInstrs_;
    QLabel* lblDesc_;
    QPlainTextEdit* txtDesc_;
    QTimer* timer1_;
    QStringList consts_;
    std::int32_t actual_ = 0;
    QString archivo_;
    std::int32_t pendiente_ = 0;
    int cuenta_ = 0;
    bool cargando_ = false;
    bool callado_ = false;
    QString consulta_;
};

// Registers the images window with the main window, the image dialogs with
// the prompts seam, the JPEG check with the start, and sets the entry points
// through which other windows reach the viewer, the picker and the new-image
// dialog.
void RegistraVentanasImagenes(RegistroVentanas& registro);
void RegistraVentanasImagenes();
