/*
 * Gives a visible window the keyboard in two tries, first the remembered child and then a walk of
 * the focus chain, both filtered by the same test.
 */
#include "shell/FocoVentana.h"

#include <QApplication>
#include <QWidget>

namespace {
bool Enfocable(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}
}

void EnfocaDentro(QWidget* ventana)
{
    if (!ventana || !ventana->isVisible()) return;
    if (QWidget* f = QApplication::focusWidget()) {
        if (f == ventana || ventana->isAncestorOf(f)) return;
        if (f->window() != ventana->window()) return;
    }
    if (QWidget* ultimo = ventana->focusWidget(); ultimo && ultimo != ventana && Enfocable(ultimo)) {
        ultimo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The chain is a ring that also passes through widgets outside ventana, hence the ancestor
    // test and the stop on returning to it.
    for (QWidget* c = ventana->nextInFocusChain(); c && c != ventana; c = c->nextInFocusChain())
        if (ventana->isAncestorOf(c) && Enfocable(c)) {
            c->setFocus(Qt::TabFocusReason);
            return;
        }
}
