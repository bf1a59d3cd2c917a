/*
 * Hands Alt plus a letter or digit to the MDI child that holds the focus, ahead of the main menu.
 * A key passes the application filter twice: the ShortcutOverride is accepted so that no shortcut
 * takes it, and the KeyPress that follows activates the target. Both passes make the same checks,
 * so a key the child has no target for goes on untouched.
 */
#include "shell/TeclasHijas.h"

#include "ui/TeclasAcceso.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

TeclasHijas::TeclasHijas(QMdiArea* area) : QObject(area), area_(area) { qApp->installEventFilter(this); }

TeclasHijas::~TeclasHijas()
{
    if (qApp) qApp->removeEventFilter(this);
}

namespace {
// The child window the focus is in, or null.
QWidget* HijaConFoco(QMdiArea* area)
{
    QWidget* foco = QApplication::focusWidget();
    // The nearest subwindow decides: if it belongs to another area the answer is null, with no
    // search further up.
    for (QWidget* w = foco; w; w = w->parentWidget())
        if (auto* m = qobject_cast<QMdiSubWindow*>(w)) return m->mdiArea() == area ? m->widget() : nullptr;
    return nullptr;
}

QChar Letra(const QKeyEvent* k)
{
    // Alt with a keypad digit counts as Alt with that digit.
    const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    if (m != Qt::AltModifier && m != (Qt::AltModifier | Qt::ShiftModifier)) return {};
    const int t = k->key();
    if ((t >= Qt::Key_A && t <= Qt::Key_Z) || (t >= Qt::Key_0 && t <= Qt::Key_9)) return QChar(t).toLower();
    if (!k->text().isEmpty() && k->text()[0].isLetterOrNumber()) return k->text()[0].toLower();
    // Letters beyond ASCII ("ñ") arrive as their Unicode key.
    if (t > 0xff && t < 0x10000 && QChar(t).isLetter()) return QChar(t).toLower();
    if (t >= 0xc0 && t <= 0xff) return QChar(t).toLower();
    return {};
}
}

bool TeclasHijas::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
    // Qt offers an unaccepted key to the parent widgets too; only the focus widget's turn counts.
    if (!o->isWidgetType() || o != QApplication::focusWidget()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const QChar letra = Letra(k);
    if (letra.isNull()) return false;
    QWidget* hija = HijaConFoco(area_);
    if (!hija || DestinosTecla(hija, letra).isEmpty()) return false;
    if (e->type() == QEvent::ShortcutOverride) {
        // Taken: the menu bar does not see the key, which comes back as a press.
        e->accept();
        return true;
    }
    ActivaTecla(hija, letra);
    return true;
}
