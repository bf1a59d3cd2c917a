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
