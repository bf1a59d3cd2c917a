#pragma once
// Access keys (the letter after "&" in a caption): which widget of a window
// answers a key, pressing it, and the checks that no two entries of one
// menu or dialog share a key and that no "&" shows as it stands.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QMenu;
class QWidget;

// The access key of a caption, lower-case; null when it has none ("&&" is
// a shown "&").
QChar TeclaAcceso(const QString& texto);

// The visible, enabled widgets inside raiz (not inside another window) that
// answer Alt+tecla: buttons by their caption, labels for their buddies,
// group boxes by their title.
QList<QWidget*> DestinosTecla(QWidget* raiz, QChar tecla);

// Does what Alt+tecla does inside raiz: one widget answers, it is pressed
// (a label focuses its buddy); several, the focus goes to the next of them.
// False when none answers.
bool ActivaTecla(QWidget* raiz, QChar tecla);

// What is wrong with the access keys of a window or a menu, one line each:
// two entries on one key, a label that shows its "&".
QStringList ConflictosTeclas(QWidget* ventana);
QStringList ConflictosTeclasMenu(QMenu* menu);

// A button that stands for what the keyboard types (a key of a keypad)
// carries this property set to true: it needs no access key.
inline constexpr const char* kTeclaEscrita = "teclaEscrita";

// The captions of a window that the keyboard cannot reach by a key, one line
// each: a button or a box with a caption and no key, a label of a field
// without one, and a label that stands before a field (ending in ":", on
// its row or just above it) without leading to it. A caption of one letter
// (a row's) asks for none, nor an option whose group a label leads to.
// Hidden panels are not looked at; the window must be laid out.
QStringList RotulosSinTecla(QWidget* ventana);
// What ConflictosTeclas and RotulosSinTecla find on each panel of the
// window's stacks of panels in turn (the window's own signals quiet), once
// each; the window's current panels are shown again afterwards.
QStringList FaltasTeclasEnPaneles(QWidget* ventana);
