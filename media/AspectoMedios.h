#pragma once
// The media windows' common look: colours and divider kept in one place so
// the windows cannot drift apart.
#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace Medios {
inline const QColor kFondo(206, 203, 236), kEtiqueta(27, 11, 177), kSombra(141, 129, 253);

// Drawn by hand: a style-drawn divider would change with the desktop style.
class Separador : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), kFondo);
        p.setPen(Qt::white);
        p.drawLine(0, 0, 0, height() - 2);
        p.setPen(kSombra);
        p.drawLine(1, 1, 1, height() - 1);
    }
};

// With botones, buttons take the background too instead of the style's grey.
inline void Fondo(QWidget* w, bool botones = false)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, kFondo);
    if (botones)
        pal.setColor(QPalette::Button, kFondo);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

inline QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, kEtiqueta);
    l->setPalette(pal);
    l->adjustSize();
    return l;
}
}
