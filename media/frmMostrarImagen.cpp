/*
 * Shows one picture over the whole primary screen, on black, until a key or a mouse button is
 * pressed. The two entry functions only build a request and hand it to Pregunta; the handler set
 * by RegistraMostrarImagen turns it into a dialog, so that registration has to come before the
 * first request.
 */
#include "media/frmMostrarImagen.h"

#include "media/ImportacionImagen.h"
#include "platform/Avisos.h"
#include "shell/Globales.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

void frmMostrarImagen::Mostrar(const QString& archivo)
{
    Peticion p;
    p.tipo = TipoPeticion::MostrarImagen;
    p.valor = archivo;
    Pregunta(p);
}

void frmMostrarImagen::MostrarPicture(const QImage& imagen)
{
    Peticion p;
    p.tipo = TipoPeticion::MostrarImagen;
    p.extra.insert(QStringLiteral("imagen"), imagen);
    Pregunta(p);
}

FrmMostrarImagen::FrmMostrarImagen(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmMostrarImagen"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background-color: black;"));
    picFrame_ = new QWidget(this);
    picFrame_->setObjectName(QStringLiteral("picFrame"));
    picFrame_->setAutoFillBackground(true);
    imgImg_ = new QLabel(picFrame_);
    imgImg_->setObjectName(QStringLiteral("imgImg"));
    imgImg_->setScaledContents(true);
    // Clicks land on the frame or the label, which cover the dialog, so both are filtered to close
    // it too.
    picFrame_->installEventFilter(this);
    imgImg_->installEventFilter(this);
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    // Without a primary screen, a fixed size is used instead of a null pointer.
    setGeometry(pantalla ? pantalla->geometry() : QRect(0, 0, 800, 600));
    picFrame_->setGeometry(rect());
}

void FrmMostrarImagen::Carga(const QImage& imagen)
{
    picFrame_->setGeometry(rect());
    // A null image still leaves the black dialog open, waiting to be closed.
    if (imagen.isNull()) {
        imgImg_->clear();
        return;
    }
    MuestraImagenAjustada(imgImg_, picFrame_, QPixmap::fromImage(imagen));
}

void FrmMostrarImagen::keyPressEvent(QKeyEvent*)
{
    accept();
}

void FrmMostrarImagen::mousePressEvent(QMouseEvent*)
{
    accept();
}

bool FrmMostrarImagen::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void RegistraMostrarImagen()
{
    RegistraDialogo(TipoPeticion::MostrarImagen, [](const Peticion& p) -> QVariant {
        FrmMostrarImagen f;
        // The presence of the key decides, not the image's content: a null image passed in is not
        // replaced by one read from the path.
        const QImage i = p.extra.contains(QStringLiteral("imagen"))
                             ? p.extra.value(QStringLiteral("imagen")).value<QImage>()
                             : Importacion::LeeImagen(p.valor);
        f.Carga(i);
        f.exec();
        return {};
    });
}
