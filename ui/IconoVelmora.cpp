#include "ui/IconoVelmora.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

QImage IconoVelmora(int lado)
{
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, lado);
    g.setColorAt(0, QColor(170, 160, 255));
    g.setColorAt(1, QColor(90, 70, 220));
    p.setBrush(g);
    p.setPen(QPen(QColor(50, 40, 140), 1));
    p.drawRoundedRect(QRectF(0.5, 0.5, lado - 1, lado - 1), lado / 6.0, lado / 6.0);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(lado * 2 / 3);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, lado, lado), Qt::AlignCenter, QStringLiteral("V"));
    return img;
}

void PonIconoAplicacion()
{
    QIcon icono;
    for (int lado : {16, 24, 32, 48, 64})
        icono.addPixmap(QPixmap::fromImage(IconoVelmora(lado)));
    QApplication::setWindowIcon(icono);
}
