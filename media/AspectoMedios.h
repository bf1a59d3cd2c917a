#pragma once
// Shared by the texts, pictures, videos and books windows so the four keep
// one look; change it here, not in each window.
#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace Medios {
inline const QColor kFondo(206, 203, 236), kEtiqueta(27, 11, 177), kSombra(141, 129, 253);

// Painted by hand so the divider looks the same whatever the style.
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

// botones: buttons otherwise keep the style's grey against the background.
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
