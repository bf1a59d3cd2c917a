#pragma once
// The full-screen video viewer: the video plays on black; a play/pause and a
// close button appear while the mouse moves and hide about three seconds
// after it stops (while playing). Escape closes at once, space pauses and
// resumes, and the end of the video closes it.
#include <QDialog>

class QPushButton;
class QTimer;
class ReproductorVideo;

namespace TipoPeticion {
// Answer: nothing. The file's full path travels in valor.
inline const QString MostrarVideo = QStringLiteral("MostrarVideo");
}

namespace frmMostrarVideo {
// Shows the file modally over the whole screen, owned by the main window.
void Mostrar(const QString& archivo);
}

class FrmMostrarVideo : public QDialog {
public:
    static constexpr int kTicsVisibles = 30;

    explicit FrmMostrarVideo(QWidget* dueño = nullptr);
    ~FrmMostrarVideo() override;
    void Carga(const QString& archivo);

    void PlayPause();
    void Cerrar();
    void TickOcultar();
    void MovimientoRaton(int boton, int mayusculas, float x, float y);

    ReproductorVideo* Video() const { return video_; }
    QWidget* Marco() const { return picFrame_; }
    QPushButton* BotonCerrar() const { return cmdCerrar_; }
    QPushButton* BotonPlayPause() const { return cmdPlayPause_; }
    QTimer* Temporizador() const { return tmrOcultar_; }

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void ColocaBotones();
    void Descarga();

    QWidget* picFrame_;
    ReproductorVideo* video_;
    QPushButton* cmdCerrar_;
    QPushButton* cmdPlayPause_;
    QTimer* tmrOcultar_;
    QString archivo_;
    bool cerrar_ = false;
    bool primerMovimiento_ = true;
    bool descargado_ = false;
    // A plain int: the countdown never goes below 0.
    int cuenta_ = 0;
    float ultimoX_ = -1, ultimoY_ = -1;
};

void RegistraVisorVideos();
