#pragma once
// For window tests: the widgets Tab visits, in order, from a starting one.
#include <QList>
#include <QWidget>

inline QList<QWidget*> CadenaTab(QWidget* desde)
{
    QList<QWidget*> r{desde};
    QWidget* ventana = desde->window();
    for (QWidget* w = desde->nextInFocusChain(); w && w != desde; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(ventana) && w->isEnabled())
            r << w;
    return r;
}
