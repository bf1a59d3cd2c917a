#pragma once
// What the video forms share: labels and buttons placed in twips, a fixed
// dialog, the preview frame, and a message with a second part.
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace FormasVideo {
QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, int x, int y);
QPushButton* Boton(QWidget* padre, const QString& nombre, const QString& texto, int x, int y, int ancho = 1695,
                   int alto = 375);
void Fija(QDialog* d, const QString& nombre, int ancho, int alto);
// A framed black box the player is fitted into.
QWidget* MarcoVideo(QWidget* padre, const QString& nombre);
// A message box with a second part under the first.
int Mensaje2(const QString& mensaje, const QString& extendido, int estilo, const QString& titulo);
}
