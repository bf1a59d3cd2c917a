#pragma once
// What the answer-key dialogs are built from: their localized texts, the
// fixed-size dialog frame, and labels and buttons placed by hand.
#include <QString>
#include <QStringList>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace PiezasDialogos {
// The texts of a form, localized, numbered from 1.
QStringList Consts(const QString& form, QStringList t);
void Prepara(QDialog* d, const QString& nombre, const QString& titulo, int ancho, int alto);
QLabel* Etiqueta(QWidget* padre, const QString& texto, int x, int y, QWidget* amigo = nullptr);
QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto, int x, int y);
} // namespace PiezasDialogos
