/*
 * Detects key presses that would type a character into a text box while Alt is held, and installs
 * that test as a filter on the application.
 */
#include "ui/AltNoEscribe.h"

#include "ui/FiltroAplicacion.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

bool EsAltQueEscribe(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Shift and keypad are ignored, so Alt+Shift+R counts like Alt+R. Any other modifier, such as
    // Ctrl, makes the comparison with Alt fail and the key passes.
    const Qt::KeyboardModifiers m = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (m != Qt::AltModifier || k->text().isEmpty() || !k->text().at(0).isPrint())
        return false;
    // A text edit's keys arrive at the edit itself; its viewport never gets them.
    auto* combo = qobject_cast<QComboBox*>(o);
    return qobject_cast<QLineEdit*>(o) || qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o)
           || qobject_cast<QAbstractSpinBox*>(o) || (combo && combo->isEditable());
}

void InstalaAltNoEscribe(QApplication& app)
{
    new FiltroAplicacion(&app, [](QObject* o, QEvent* e) { return EsAltQueEscribe(o, e); });
}
