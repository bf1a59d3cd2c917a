#pragma once
// The video player every video window holds (VideoCap): a widget that loads
// one file, plays, pauses and seeks, in milliseconds. OpenFile answers at
// once, as the windows expect: it waits, within a bound, until the file is
// loaded or refused. A file that cannot be played leaves Length at -1.
#include <QWidget>
#include <cstdint>
#include <functional>

class ReproductorVideo : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void OpenFile(const QString& ruta) = 0;
    virtual void CloseFile() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // -1 when no file could be opened.
    virtual std::int32_t Length() const = 0;
    virtual std::int32_t Position() const = 0;
    // Keeps play or pause.
    virtual void SeekTo(std::int32_t posicion) = 0;
    // The native frame size in pixels; 0 x 0 when unknown.
    virtual void GetVideoSize(std::int32_t& ancho, std::int32_t& alto) = 0;
    virtual void SetDisplaySize(std::int32_t ancho, std::int32_t alto) = 0;
    // Why the last OpenFile failed, as the back end put it; "" when it did not.
    virtual QString Error() const = 0;

Q_SIGNALS:
    void DblClick();
    // Once per playback that reaches the end.
    void PlaybackEnded();
    void MouseMove(int boton, int mayusculas, float x, float y);
};

// The players the windows make: the real one unless a test puts its own.
using FabricaReproductores = std::function<ReproductorVideo*(QWidget* padre)>;
FabricaReproductores& FabricaReproductor();
ReproductorVideo* CreaReproductor(QWidget* padre);

// Fits the player into the box: proportions kept, at most zoom times its
// native size (no cap at 0), centred, and tells it the size it got.
void AjustaVideo(ReproductorVideo& video, const QWidget& caja, float zoom);
