#pragma once
// Alt and a letter that no access key or shortcut took must not type that
// letter into a text box, as Qt does on Linux: a wrong access key would
// otherwise put its letter into whatever the teacher was typing (a title,
// a file name). Only the key that reaches a text box is dropped; access keys
// and shortcuts are matched before it gets there, and AltGr characters carry
// no Alt.
#include <QObject>

class QApplication;
class QEvent;

// Whether the event is such a key for that object.
bool EsAltQueEscribe(QObject* o, QEvent* e);
// Drops those keys for the whole program.
void InstalaAltNoEscribe(QApplication& app);
