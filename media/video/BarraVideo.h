#pragma once
// The bar under a preview (picBarra): the play/pause button ("4" with Tag
// "0" while still, ";" with Tag "1" while playing, in Webdings) and the
// position slider, which follows the player every 100 ms unless the user
// holds it; moving it seeks.
#include <QPushButton>
#include <QWidget>

class QSlider;
class QTimer;
class ReproductorVideo;

// The play/pause button: its caption is the symbol font's character; where
// the installed font lacks the pause sign, the button draws it itself.
class BotonReproduccion : public QPushButton {
public:
    explicit BotonReproduccion(QWidget* padre = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

class BarraVideo : public QWidget {
public:
    BarraVideo(ReproductorVideo& video, QWidget* padre);

    // Button at play, slider at 0, timer stopped.
    void Reinicia();
    // A loaded file: the slider spans its length, the timer runs.
    void Carga(std::int32_t duracion);
    void Habilita(bool si);
    void PlayPause();
    void Tick();
    // The end of playback: rewound, the slider at the start, the timer
    // stopped until the slider is next released or another file loads.
    void Fin();

    QPushButton* BotonPlayPause() const { return cmdPlayPause_; }
    QSlider* Deslizador() const { return slPos_; }
    QTimer* Temporizador() const { return tmrPos_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    ReproductorVideo& video_;
    QPushButton* cmdPlayPause_;
    QSlider* slPos_;
    QTimer* tmrPos_;
    bool guarda_ = false;
};

// The colour the play and pause signs are drawn in: the button text's,
// greyed only while the button is disabled.
QColor ColorSigno(const QPushButton& b);

// The caption and Tag of a play/pause button.
void PonBotonPlay(QPushButton* b, bool reproduciendo);
bool BotonEnPlay(const QPushButton* b);
