#pragma once
// The player over Qt Multimedia (GStreamer underneath).
#include "media/video/ReproductorVideo.h"

#include <QImage>
#include <QWidget>

class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

// Where the frames are drawn: each one scaled over the whole widget, black
// until the first comes. Drawn by the widget itself rather than by a native
// video window, whose surface could cover only part of the box.
class PantallaVideo : public QWidget {
public:
    explicit PantallaVideo(QWidget* padre = nullptr);
    QVideoSink* Sink() const { return sink_; }
    // A frame as the back end hands it; a frame that does not map keeps the last.
    void MuestraFotograma(const QVideoFrame& f);
    void Vacia();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QVideoSink* sink_;
    QImage imagen_;
};

class ReproductorQt : public ReproductorVideo {
    Q_OBJECT
public:
    // How long OpenFile and GetVideoSize wait for the back end.
    static constexpr int kEsperaMs = 5000;

    explicit ReproductorQt(QWidget* padre = nullptr);
    ~ReproductorQt() override;

    void OpenFile(const QString& ruta) override;
    void CloseFile() override;
    void Play() override;
    void Pause() override;
    std::int32_t Length() const override;
    std::int32_t Position() const override;
    void SeekTo(std::int32_t posicion) override;
    void GetVideoSize(std::int32_t& ancho, std::int32_t& alto) override;
    void SetDisplaySize(std::int32_t ancho, std::int32_t alto) override;
    QString Error() const override { return error_; }

    QMediaPlayer* Reproductor() const { return player_; }
    PantallaVideo* Pantalla() const { return pantalla_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void CreaMotor();
    // Runs the event loop, user input aside, until listo() or the bound.
    bool Espera(const std::function<bool()>& listo);

    QMediaPlayer* player_;
    PantallaVideo* pantalla_;
    std::int32_t duracion_ = -1;
    QString error_;
    bool cargado_ = false;
    bool finAvisado_ = false;
};
