/*
 * Runs the play button and position slider of a video preview, keeping both in step with the
 * player. A timer copies the player's position to the slider through Tick, and a move of the
 * slider by the user seeks in the player. Both arrive by the same valueChanged signal, so guarda_
 * marks the changes the bar makes itself and keeps them from seeking.
 */
#include "media/video/BarraVideo.h"

#include "media/Medidas.h"
#include "media/video/ReproductorVideo.h"

#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

using Medios::Px;

void PonBotonPlay(QPushButton* b, bool reproduciendo)
{
    b->setText(reproduciendo ? QStringLiteral(";") : QStringLiteral("4"));
    b->setProperty("Tag", reproduciendo ? QStringLiteral("1") : QStringLiteral("0"));
}

// True while playing, that is, when the button offers to pause.
bool BotonEnPlay(const QPushButton* b)
{
    return b->property("Tag").toString() == QLatin1String("1");
}

BotonReproduccion::BotonReproduccion(QWidget* padre) : QPushButton(padre)
{
    QFont f(QStringLiteral("Webdings"));
    f.setPointSizeF(14.25);
    setFont(f);
}

void BotonReproduccion::paintEvent(QPaintEvent* e)
{
    const QString t = text();
    const bool pausa = t == QLatin1String(";");
    if (!pausa && t != QLatin1String("4")) {
        QPushButton::paintEvent(e);
        return;
    }
    // The symbol font's signs are drawn here: the installed stand-in may draw
    // them faint or not at all, and the button must look as able as it is.
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    o.text.clear();
    p.drawControl(QStyle::CE_PushButton, o);
    // The sign takes two fifths of the shorter side: 10 pixels on a 25 by 25 button, with pause
    // bars of 10 / 3 = 3.
    const int lado = std::min(width(), height()) * 2 / 5;
    QRect caja(QPoint(0, 0), QSize(lado, lado));
    caja.moveCenter(rect().center());
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ColorSigno(*this));
    if (pausa) {
        const int barra = std::max(2, lado / 3);
        p.drawRect(caja.left(), caja.top(), barra, caja.height());
        // QRect::right() is the last pixel inside, so the + 1 makes the bar end flush with the
        // box: from 0 to 9, it starts at 9 + 1 - 3 = 7.
        p.drawRect(caja.right() + 1 - barra, caja.top(), barra, caja.height());
    } else {
        const QPointF triangulo[] = {QPointF(caja.left(), caja.top()), QPointF(caja.right() + 1, caja.center().y() + 0.5),
                                     QPointF(caja.left(), caja.bottom() + 1)};
        p.drawPolygon(triangulo, 3);
    }
}

QColor ColorSigno(const QPushButton& b)
{
    // Asks for the Active colours by name, so an enabled button keeps its full colour in a window
    // that isn't active.
    return b.palette().color(b.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
}

BarraVideo::BarraVideo(ReproductorVideo& video, QWidget* padre) : QWidget(padre), video_(video)
{
    setObjectName(QStringLiteral("picBarra"));
    cmdPlayPause_ = new BotonReproduccion(this);
    cmdPlayPause_->setObjectName(QStringLiteral("cmdPlayPause"));
    cmdPlayPause_->setAutoDefault(false);
    cmdPlayPause_->setGeometry(0, 0, Px(375), Px(375));
    PonBotonPlay(cmdPlayPause_, false);
    slPos_ = new QSlider(Qt::Horizontal, this);
    slPos_->setObjectName(QStringLiteral("slPos"));
    slPos_->setSingleStep(500);
    slPos_->setPageStep(5000);
    slPos_->setRange(0, 0);
    tmrPos_ = new QTimer(this);
    tmrPos_->setInterval(100);
    connect(tmrPos_, &QTimer::timeout, this, &BarraVideo::Tick);
    connect(cmdPlayPause_, &QPushButton::clicked, this, &BarraVideo::PlayPause);
    // The signal comes only if the value really changes. Code that sets guarda_ must therefore
    // clear it afterwards too, or it would swallow the user's next move.
    connect(slPos_, &QSlider::valueChanged, this, [this](int v) {
        if (!guarda_)
            video_.SeekTo(v);
        guarda_ = false;
    });
    // While the slider is held the timer rests; otherwise Tick would pull it back to the player's
    // position.
    connect(slPos_, &QSlider::sliderPressed, tmrPos_, &QTimer::stop);
    connect(slPos_, &QSlider::sliderReleased, this, [this] { tmrPos_->start(); });
    Habilita(false);
}

void BarraVideo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    cmdPlayPause_->move(0, 0);
    slPos_->setGeometry(Px(360), 0, std::max(0, width() - Px(360)), height());
}

void BarraVideo::Reinicia()
{
    PonBotonPlay(cmdPlayPause_, false);
    guarda_ = true;
    slPos_->setValue(0);
    guarda_ = false;
    tmrPos_->stop();
}

void BarraVideo::Carga(std::int32_t duracion)
{
    // Shortening the range can move the value and emit valueChanged, which must not seek. A
    // negative length counts as 0.
    guarda_ = true;
    slPos_->setMaximum(std::max(0, int(duracion)));
    guarda_ = false;
    slPos_->setPageStep(5000);
    tmrPos_->start();
}

void BarraVideo::Habilita(bool si)
{
    cmdPlayPause_->setEnabled(si);
    slPos_->setEnabled(si);
}

void BarraVideo::PlayPause()
{
    if (BotonEnPlay(cmdPlayPause_)) {
        video_.Pause();
        PonBotonPlay(cmdPlayPause_, false);
    } else {
        video_.Play();
        PonBotonPlay(cmdPlayPause_, true);
    }
}

void BarraVideo::Tick()
{
    const int p = video_.Position();
    if (slPos_->value() == p)
        return;
    guarda_ = true;
    slPos_->setValue(p);
    guarda_ = false;
}

void BarraVideo::Fin()
{
    // The rewind comes first because Tick takes the slider's place from the player's position.
    video_.SeekTo(0);
    Tick();
    tmrPos_->stop();
    PonBotonPlay(cmdPlayPause_, false);
}
