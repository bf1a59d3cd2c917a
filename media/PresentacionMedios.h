#pragma once
// Kept in one header so that the four windows using it stay alike.
#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace Medios {
inline const QColor kFondo(206, 203, 236), kEtiqueta(27, 11, 177), kSombra(141, 129, 253);

// Painted here rather than by the style, which differs from one desktop to
// another.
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

// botones: push buttons are recoloured too; they would otherwise stay grey.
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
