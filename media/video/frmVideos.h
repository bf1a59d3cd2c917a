#pragma once
// The videos window: the video library by category, the selected video
// shown paused at its start with a play/pause button, its description
// stored by itself two seconds after the last keystroke; videos added
// through the new-video dialog, deleted and searched.
#include "shell/VentanaEntidad.h"

#include <QWidget>
#include <cstdint>

class FrmMain;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class PanelCategorias;
class RegistroVentanas;
class ReproductorVideo;

class FrmVideos : public QWidget, public VentanaEntidad {
    Q_OBJECT
public:
    // Ticks of 100 ms between the last keystroke and the save.
    static constexpr int kTicsGuardado = 20;

    explicit FrmVideos(FrmMain& principal, QWidget* padre = nullptr);
    ~FrmVideos() override;

    // Generic verbs.
    void Añadir() override;
    void Borrar() override;
    void Buscar() override;
    bool PreguntaCierre() override;

    // Brings the window up on the video with that Index.
    Q_INVOKABLE void Mostrar(int indice);

    void AlElegirRuta(const QString& ruta);
    void ClickLista();
    void PlayPause();
    void FinReproduccion();
    void PantallaCompleta();
    void TickGuardado();
    // The search itself, with the text as typed.
    void BuscarTexto(const QString& texto);

    std::int32_t VideoActual() const { return actual_; }
    // The video whose description waits to be stored; 0 when none.
    std::int32_t Pendiente() const { return pendiente_; }
    PanelCategorias* Panel() const { return panel_; }
    QListWidget* Lista() const { return lstVids_; }
    ReproductorVideo* Video() const { return video_; }
    QPushButton* BotonPlayPause() const { return cmdPlayPause_; }
    QPlainTextEdit* Descripcion() const { return txtDesc_; }
    QTimer* Temporizador() const { return timer1_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Carga();
    void MuestraVideoSeleccionado(std::int32_t indice);
    void GuardaDescVideo();
    void ActualizaListaVideos();
    void SeleccionaVideoEnLista(std::int32_t indice);
    void LlenaDesdeConsulta(const QString& sql);
    void AlCambiarDescripcion();
    void Coloca();
    void ColocaMarco();
    std::int32_t Seleccionado() const;
    QString Const(int n) const;

    FrmMain& principal_;
    PanelCategorias* panel_;
    QListWidget* lstVids_;
    QWidget* picSplit_;
    QWidget* picVid_;
    QWidget* picFrame_;
    ReproductorVideo* video_;
    QPushButton* cmdPlayPause_;
    QLabel* lblDesc_;
    QPlainTextEdit* txtDesc_;
    QTimer* timer1_;
    QStringList consts_;
    std::int32_t actual_ = 0;
    std::int32_t pendiente_ = 0;
    int cuenta_ = 0;
    bool cargando_ = false;
    // Set while the window itself changes the list's selection.
    bool callado_ = false;
    QString consulta_;
};

// Registers the videos window with the main window, the video dialogs with
// the prompts seam, and sets the entry points through which other windows
// reach the viewer and the picker.
void RegistraVentanasVideos(RegistroVentanas& registro);
void RegistraVentanasVideos();
