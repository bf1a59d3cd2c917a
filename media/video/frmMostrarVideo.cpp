/*
 * Runs a frameless modal window that plays one video and closes itself. Mostrar sends a request,
 * and the handler set by RegistraVisorVideos answers it by building the dialog, calling Carga and
 * then exec. A 100 ms timer drives both the hiding of the buttons and the closing: the end of
 * playback and the close button only set cerrar_, and the next tick accepts the dialog. Escape
 * does not wait for the tick. Both done and the destructor go through Descarga, which stops the
 * timer and closes the file once.
 */
#include "media/video/frmMostrarVideo.h"

#include "media/Cursor.h"
#include "media/Medidas.h"
#include "media/video/BarraVideo.h"
#include "media/video/ReproductorVideo.h"
#include "platform/Avisos.h"
#include "ui/AvisosQt.h"
#include "ui/ContextoUI.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using Medios::Px;

namespace {
// The font name also picks the class: "Webdings" gives a BotonReproduccion, another font a plain
// QPushButton. The button takes no focus, so Space and Escape reach the dialog's keyPressEvent
// instead of the button.
QPushButton* BotonNegro(QWidget* padre, const QString& nombre, const QString& fuente, const QString& texto)
{
    auto* b = fuente == QLatin1String("Webdings") ? new BotonReproduccion(padre) : new QPushButton(padre);
    b->setText(texto);
    b->setObjectName(nombre);
    QFont f(fuente);
    f.setPointSizeF(11.25);
    b->setFont(f);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("QPushButton { background: black; color: white; border: 1px solid #404040; }"));
    b->resize(Px(375), Px(375));
    b->hide();
    return b;
}
}

void frmMostrarVideo::Mostrar(const QString& archivo)
{
    Peticion p;
    p.tipo = TipoPeticion::MostrarVideo;
    p.valor = archivo;
    Pregunta(p);
}

FrmMostrarVideo::FrmMostrarVideo(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmMostrarVideo"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    picFrame_ = new QWidget(this);
    picFrame_->setObjectName(QStringLiteral("picFrame"));
    picFrame_->setPalette(pal);
    picFrame_->setAutoFillBackground(true);
    // Without tracking, Qt reports moves only while a button is held, and a plain move would not
    // bring the buttons up. Moves over the frame come through the event filter, those over the
    // player through its MouseMove signal.
    picFrame_->setMouseTracking(true);
    picFrame_->installEventFilter(this);
    setMouseTracking(true);
    video_ = CreaReproductor(picFrame_);
    video_->setObjectName(QStringLiteral("VideoCap"));
    cmdPlayPause_ = BotonNegro(this, QStringLiteral("cmdPlayPause"), QStringLiteral("Webdings"), QStringLiteral(";"));
    // Tag holds the play state, "1" playing and "0" paused. PlayPause decides by it and does not
    // ask the player.
    cmdPlayPause_->setProperty("Tag", QStringLiteral("1"));
    cmdCerrar_ = BotonNegro(this, QStringLiteral("cmdCerrar"), QStringLiteral("Marlett"), QStringLiteral("r"));
    tmrOcultar_ = new QTimer(this);
    tmrOcultar_->setInterval(100);
    connect(tmrOcultar_, &QTimer::timeout, this, &FrmMostrarVideo::TickOcultar);
    connect(cmdPlayPause_, &QPushButton::clicked, this, &FrmMostrarVideo::PlayPause);
    connect(cmdCerrar_, &QPushButton::clicked, this, &FrmMostrarVideo::Cerrar);
    connect(video_, &ReproductorVideo::MouseMove, this, &FrmMostrarVideo::MovimientoRaton);
    // Only the flag is set, so the dialog is not closed from inside the player's signal.
    connect(video_, &ReproductorVideo::PlaybackEnded, this, [this] { cerrar_ = true; });
}

FrmMostrarVideo::~FrmMostrarVideo()
{
    Descarga();
}

void FrmMostrarVideo::Carga(const QString& archivo)
{
    ContextoUI::LocalizaFormulario(this);
    archivo_ = archivo;
    Medios::RelojDeArena reloj;
    cerrar_ = false;
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        setGeometry(s->geometry());
    primerMovimiento_ = true;
    // The window is not shown yet, so its resize event is still pending. The frame has to be laid
    // out by hand because AjustaVideo measures it below.
    ColocaBotones();
    // A file that cannot be opened leaves a black screen that still closes.
    video_->OpenFile(archivo);
    if (video_->Length() >= 0) {
        AjustaVideo(*video_, *picFrame_, 3);
        video_->show();
    } else {
        video_->hide();
    }
    video_->Play();
    // Started even when the file could not be opened, because the close button depends on the
    // tick.
    tmrOcultar_->start();
}

void FrmMostrarVideo::ColocaBotones()
{
    picFrame_->setGeometry(rect());
    cmdCerrar_->move(width() - cmdCerrar_->width(), 0);
    cmdPlayPause_->move(cmdCerrar_->x() - cmdPlayPause_->width(), 0);
    cmdCerrar_->raise();
    cmdPlayPause_->raise();
}

void FrmMostrarVideo::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    ColocaBotones();
    // A player hidden because its file failed is left alone.
    if (video_->isVisible())
        AjustaVideo(*video_, *picFrame_, 3);
}

void FrmMostrarVideo::MovimientoRaton(int boton, int, float x, float y)
{
    // The same position with no button held is not movement; a held button counts even when the
    // pointer is still.
    if (x == ultimoX_ && y == ultimoY_ && boton == 0)
        return;
    ultimoX_ = x;
    ultimoY_ = y;
    // The first report only records the position, so a move sent as the window opens under a
    // resting pointer does not show the buttons.
    if (primerMovimiento_) {
        primerMovimiento_ = false;
        return;
    }
    cmdPlayPause_->show();
    cmdCerrar_->show();
    cuenta_ = kTicsVisibles;
}

void FrmMostrarVideo::TickOcultar()
{
    if (cerrar_) {
        tmrOcultar_->stop();
        accept();
        return;
    }
    // Set to 30, the counter reaches 0 on the 30th tick, and the 31st hides the buttons, about 3.1
    // seconds after the last move. Putting it back to 0 keeps it from running down while they are
    // hidden.
    if (--cuenta_ < 0) {
        cuenta_ = 0;
        cmdPlayPause_->hide();
        cmdCerrar_->hide();
    }
}

// Pausing stops the tick, so buttons on screen stay there until playback resumes, which gives them
// a full countdown again.
void FrmMostrarVideo::PlayPause()
{
    if (cmdPlayPause_->property("Tag").toString() == QLatin1String("1")) {
        video_->Pause();
        cmdPlayPause_->setText(QStringLiteral("4"));
        cmdPlayPause_->setProperty("Tag", QStringLiteral("0"));
        tmrOcultar_->stop();
    } else {
        video_->Play();
        cmdPlayPause_->setText(QStringLiteral(";"));
        cmdPlayPause_->setProperty("Tag", QStringLiteral("1"));
        cuenta_ = kTicsVisibles;
        tmrOcultar_->start();
    }
}

void FrmMostrarVideo::Cerrar()
{
    video_->Pause();
    // A pause may have stopped the timer. It has to run again, as the tick is what closes the
    // dialog.
    tmrOcultar_->start();
    cerrar_ = true;
}

// Feeds moves over the frame into the same handler as the player's signal. The buttons form a
// mask, left 1 and right 2, so both held give 3; coordinates are multiplied by 15, so pixel 10 is
// passed as 150.
bool FrmMostrarVideo::eventFilter(QObject* o, QEvent* e)
{
    if (o == picFrame_ && e->type() == QEvent::MouseMove) {
        auto* m = static_cast<QMouseEvent*>(e);
        int boton = 0;
        if (m->buttons() & Qt::LeftButton)
            boton |= 1;
        if (m->buttons() & Qt::RightButton)
            boton |= 2;
        const QPointF p = m->position();
        MovimientoRaton(boton, 0, float(p.x() * 15), float(p.y() * 15));
    }
    return QDialog::eventFilter(o, e);
}

void FrmMostrarVideo::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        tmrOcultar_->stop();
        reject();
        return;
    }
    if (e->key() == Qt::Key_Space) {
        PlayPause();
        return;
    }
    // Other keys end here. QDialog's own handler is not called, so Enter cannot press a button
    // through it.
    e->accept();
}

// The flag makes the second call do nothing: normally done comes first and the destructor follows.
// The destructor's call covers a dialog destroyed without having been closed.
void FrmMostrarVideo::Descarga()
{
    if (descargado_)
        return;
    descargado_ = true;
    tmrOcultar_->stop();
    video_->Pause();
    video_->CloseFile();
}

// accept and reject both arrive here, so the file is closed before exec returns.
void FrmMostrarVideo::done(int r)
{
    Descarga();
    QDialog::done(r);
}

void RegistraVisorVideos()
{
    RegistraDialogo(TipoPeticion::MostrarVideo, [](const Peticion& p) -> QVariant {
        FrmMostrarVideo f(DueñoDeAviso(p));
        f.Carga(p.valor);
        f.setWindowState(Qt::WindowFullScreen);
        f.exec();
        return {};
    });
}
