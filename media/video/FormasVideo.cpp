/*
 * Hand-built pieces for fixed-size video dialogs, with no layouts: the helpers that make a widget
 * parent it to the one given, which then owns and deletes it. Measures go through Px, so callers
 * never give pixels.
 */
#include "media/video/FormasVideo.h"

#include "media/Medidas.h"
#include "platform/Avisos.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

using Medios::Px;

namespace FormasVideo {
QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, int x, int y)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->move(Px(x), Px(y));
    return l;
}

QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, int x, int y, int ancho, int alto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Inside a QDialog a push button is auto-default, and Enter would press it without this.
    b->setAutoDefault(false);
    b->setGeometry(Px(x), Px(y), Px(ancho), Px(alto));
    return b;
}

void Fija(QDialog* d, const QString& nombre, int ancho, int alto)
{
    d->setObjectName(nombre);
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                      | Qt::WindowCloseButtonHint);
    d->setFont(QFont(QStringLiteral("Tahoma"), 8));
    d->setFixedSize(Px(ancho), Px(alto));
}

// The frame comes back without a geometry, so the caller places it.
QWidget* MarcoVideo(QWidget* padre, const QString& nombre)
{
    auto* f = new QFrame(padre);
    f->setObjectName(nombre);
    f->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, Qt::black);
    f->setPalette(pal);
    // The palette colour is painted only with auto-fill on.
    f->setAutoFillBackground(true);
    return f;
}

int Mensaje2(const QString& mensaje, const QString& extendido, int estilo, const QString& titulo)
{
    Peticion p;
    p.tipo = TipoPeticion::Mensaje;
    p.mensaje = mensaje;
    p.extendido = extendido;
    p.estilo = estilo;
    p.titulo = titulo;
    // An answer that does not convert to a number comes back as 0.
    return Pregunta(p).toInt();
}
}
