/*
 * Plays video files through QMediaPlayer, whose work is asynchronous, behind calls that return
 * with the result ready. OpenFile and GetVideoSize wait in a nested event loop, at most kEsperaMs
 * each time. Frames go from the player to the sink in PantallaVideo, which paints them. The flag
 * cargado_ gates the rest: while it is false, Play, Pause and SeekTo do nothing and Length gives
 * -1. A failed open replaces the QMediaPlayer itself, so a pointer got from Reproductor() must not
 * be kept across OpenFile.
 */
#include "media/video/ReproductorQt.h"

#include "runtime/ArchivoSeguro.h"
#include "shell/Globales.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>
#include <QPainter>
#include <QVideoFrame>
#include <cmath>

// Being a function-local static, the factory exists from its first use, whatever the order in
// which other globals are built. While it is empty, CreaReproductor makes the real player.
FabricaReproductores& FabricaReproductor()
{
    static FabricaReproductores f;
    return f;
}

ReproductorVideo* CreaReproductor(QWidget* padre)
{
    if (const auto& f = FabricaReproductor())
        return f(padre);
    return new ReproductorQt(padre);
}

// The fitted rectangle is relative to the inside of the box, so the corner of contentsRect is
// added to keep the video off the frame's border. The geometry is in the parent's coordinates,
// which means the video has to be a child of caja.
void AjustaVideo(ReproductorVideo& video, const QWidget& caja, float zoom)
{
    std::int32_t w = 0, h = 0;
    video.GetVideoSize(w, h);
    const QSize interior = caja.contentsRect().size();
    QRectF r;
    if (w <= 0 || h <= 0)
        r = QRectF(QPointF(0, 0), QSizeF(interior)); // no frame yet: the whole box
    else
        r = AjusteVideo(QSizeF(w, h), QSizeF(interior), zoom, 1, 1);
    const QRect g(caja.contentsRect().topLeft() + QPoint(int(std::lround(r.x())), int(std::lround(r.y()))),
                  QSize(int(std::lround(r.width())), int(std::lround(r.height()))));
    video.setGeometry(g);
    video.SetDisplaySize(g.width(), g.height());
}

PantallaVideo::PantallaVideo(QWidget* padre) : QWidget(padre), sink_(new QVideoSink(this))
{
    // Qt no longer clears the background, so paintEvent must cover the whole widget, as both of
    // its branches do.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Frames may come from the back end's thread: they are drawn in this one.
    connect(sink_, &QVideoSink::videoFrameChanged, this, &PantallaVideo::MuestraFotograma, Qt::QueuedConnection);
}

void PantallaVideo::MuestraFotograma(const QVideoFrame& f)
{
    if (!f.isValid())
        return;
    QImage i = f.toImage();
    if (i.isNull())
        return;
    imagen_ = std::move(i);
    update();
}

void PantallaVideo::Vacia()
{
    imagen_ = QImage();
    update();
}

void PantallaVideo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (imagen_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), imagen_);
}

ReproductorQt::ReproductorQt(QWidget* padre) : ReproductorVideo(padre)
{
    setObjectName(QStringLiteral("VideoCap"));
    setMouseTracking(true);
    // The screen comes before CreaMotor, which connects the player to its sink. It covers the
    // whole player and receives the mouse in its place, hence its own tracking and the event
    // filter.
    pantalla_ = new PantallaVideo(this);
    pantalla_->setMouseTracking(true);
    pantalla_->installEventFilter(this);
    CreaMotor();
}

void ReproductorQt::CreaMotor()
{
    player_ = new QMediaPlayer(this);
    player_->setVideoSink(pantalla_->Sink());
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        // finAvisado_ lets one PlaybackEnded out per run, even if the end is reported twice.
        // Loading or buffering, Play and SeekTo arm it again.
        if (s != QMediaPlayer::EndOfMedia) {
            if (s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::LoadedMedia)
                finAvisado_ = false;
            return;
        }
        if (finAvisado_)
            return;
        finAvisado_ = true;
        Q_EMIT PlaybackEnded();
    });
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 d) {
        // A length may arrive after the file has loaded; until then OpenFile reads it by itself.
        // Zero never replaces a known length.
        if (cargado_ && d > 0)
            duracion_ = std::int32_t(d);
    });
}

ReproductorQt::~ReproductorQt()
{
    player_->stop();
}

// Ends on the condition, an error or the time limit, whichever comes first, and tests the
// condition once more at the end. An error therefore gives false unless listo() itself looks at
// errors, as the one in OpenFile does.
bool ReproductorQt::Espera(const std::function<bool()>& listo)
{
    if (listo())
        return true;
    QEventLoop bucle;
    QTimer plazo;
    plazo.setSingleShot(true);
    connect(&plazo, &QTimer::timeout, &bucle, &QEventLoop::quit);
    // The sink's size signal comes with its lock held: it is polled instead.
    QTimer sondeo;
    connect(&sondeo, &QTimer::timeout, &bucle, [&] {
        if (listo())
            bucle.quit();
    });
    auto c1 = connect(player_, &QMediaPlayer::mediaStatusChanged, &bucle, [&] {
        if (listo())
            bucle.quit();
    });
    auto c2 = connect(player_, &QMediaPlayer::errorOccurred, &bucle, &QEventLoop::quit);
    plazo.start(kEsperaMs);
    sondeo.start(20);
    // Timers, paints and queued signals still run in here, so other code may run before the caller
    // goes on. User input is held back, not lost.
    bucle.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(c1);
    disconnect(c2);
    return listo();
}

void ReproductorQt::OpenFile(const QString& ruta)
{
    CloseFile();
    error_.clear();
    // The back end would wait on a FIFO or read a device for ever, and its
    // thread cannot be stopped.
    if (!EsArchivoRegular(ruta)) {
        error_ = QStringLiteral("«%1» no es un archivo de vídeo.").arg(ruta);
        return;
    }
    player_->setSource(QUrl::fromLocalFile(ruta));
    const bool hecho = Espera([this] {
        const auto s = player_->mediaStatus();
        return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::InvalidMedia
               || player_->error() != QMediaPlayer::NoError;
    });
    const auto s = player_->mediaStatus();
    // hecho is also true for an error or invalid media, as those end the wait too, so both are
    // ruled out again.
    if (hecho && player_->error() == QMediaPlayer::NoError && s != QMediaPlayer::InvalidMedia) {
        cargado_ = true;
        finAvisado_ = false;
        // 0 means open with the length not yet known, while -1 means no open file.
        duracion_ = player_->duration() > 0 ? std::int32_t(player_->duration()) : 0;
        return;
    }
    error_ = player_->errorString();
    if (error_.isEmpty())
        error_ = hecho ? QStringLiteral("No se pudo abrir el archivo.") : QStringLiteral("Tiempo de espera agotado.");
    // The back end keeps a failure's error: the next file gets a fresh one.
    QMediaPlayer* viejo = player_;
    // Disconnected first, so that stopping the old player sends nothing here. It lets go of the
    // sink before CreaMotor gives that same sink to the new player.
    viejo->disconnect(this);
    viejo->stop();
    viejo->setVideoSink(nullptr);
    viejo->deleteLater();
    CreaMotor();
}

void ReproductorQt::CloseFile()
{
    cargado_ = false;
    duracion_ = -1;
    pantalla_->Vacia();
    if (!player_->source().isEmpty()) {
        player_->stop();
        player_->setSource(QUrl());
    }
}

void ReproductorQt::Play()
{
    if (!cargado_)
        return;
    // A clip that has ended starts again from the beginning.
    if (player_->mediaStatus() == QMediaPlayer::EndOfMedia)
        player_->setPosition(0);
    finAvisado_ = false;
    player_->play();
}

void ReproductorQt::Pause()
{
    if (cargado_)
        player_->pause();
}

std::int32_t ReproductorQt::Length() const
{
    return cargado_ ? duracion_ : -1;
}

std::int32_t ReproductorQt::Position() const
{
    return cargado_ ? std::int32_t(player_->position()) : 0;
}

void ReproductorQt::SeekTo(std::int32_t posicion)
{
    if (!cargado_)
        return;
    if (player_->mediaStatus() == QMediaPlayer::EndOfMedia && player_->playbackState() == QMediaPlayer::StoppedState) {
        // The back end stops at the end; the windows expect a paused player.
        player_->pause();
    }
    finAvisado_ = false;
    player_->setPosition(posicion);
}

// Leaves 0 and 0 when the size cannot be learned, which AjustaVideo takes as "use the whole box".
// The sink is asked first, then the metadata. Asking may leave a stopped player paused.
void ReproductorQt::GetVideoSize(std::int32_t& ancho, std::int32_t& alto)
{
    ancho = alto = 0;
    if (!cargado_)
        return;
    auto tamaño = [this] {
        QSize s = player_->videoSink() ? player_->videoSink()->videoSize() : QSize();
        if (!s.isValid() || s.isEmpty())
            s = player_->metaData().value(QMediaMetaData::Resolution).toSize();
        return s;
    };
    QSize s = tamaño();
    if (!s.isValid() || s.isEmpty()) {
        // The size comes with the first frame: a stopped player shows it paused.
        if (player_->playbackState() == QMediaPlayer::StoppedState)
            player_->pause();
        Espera([&] {
            s = tamaño();
            return s.isValid() && !s.isEmpty();
        });
    }
    if (s.isValid() && !s.isEmpty()) {
        ancho = s.width();
        alto = s.height();
    }
}

void ReproductorQt::SetDisplaySize(std::int32_t ancho, std::int32_t alto)
{
    resize(std::max(0, int(ancho)), std::max(0, int(alto)));
}

void ReproductorQt::resizeEvent(QResizeEvent* e)
{
    ReproductorVideo::resizeEvent(e);
    pantalla_->setGeometry(rect());
}

// Double clicks stop here, while moves are reported and then go on to normal handling.
bool ReproductorQt::eventFilter(QObject* o, QEvent* e)
{
    if (o == pantalla_) {
        if (e->type() == QEvent::MouseButtonDblClick) {
            Q_EMIT DblClick();
            return true;
        }
        if (e->type() == QEvent::MouseMove) {
            auto* m = static_cast<QMouseEvent*>(e);
            // The buttons add up as bits: left and middle together give 1 + 4 = 5. The keys below
            // work alike, so Shift with Ctrl gives 3.
            int boton = 0;
            if (m->buttons() & Qt::LeftButton)
                boton |= 1;
            if (m->buttons() & Qt::RightButton)
                boton |= 2;
            if (m->buttons() & Qt::MiddleButton)
                boton |= 4;
            int mayus = 0;
            if (m->modifiers() & Qt::ShiftModifier)
                mayus |= 1;
            if (m->modifiers() & Qt::ControlModifier)
                mayus |= 2;
            if (m->modifiers() & Qt::AltModifier)
                mayus |= 4;
            const QPointF p = m->position();
            // Positions are sent multiplied by 15: the pixel (10, 20) goes out as (150, 300).
            Q_EMIT MouseMove(boton, mayus, float(p.x() * 15), float(p.y() * 15));
        }
    }
    return ReproductorVideo::eventFilter(o, e);
}
