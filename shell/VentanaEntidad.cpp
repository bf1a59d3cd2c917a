/*
 * Maximizes an MDI subwindow whenever it becomes active, unless it is already maximized or is
 * minimized.
 */
#include "shell/VentanaEntidad.h"

#include <QMdiSubWindow>

void MaximizaAlActivar(QWidget* form)
{
    auto* marco = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!marco || marco->property("maximizaAlActivar").toBool())
        return;
    // The mark keeps a second showEvent from connecting the same frame twice.
    marco->setProperty("maximizaAlActivar", true);
    QObject::connect(marco, &QMdiSubWindow::windowStateChanged, form,
                     [marco](Qt::WindowStates antes, Qt::WindowStates ahora) {
                         if (ahora.testFlag(Qt::WindowActive) && !antes.testFlag(Qt::WindowActive) &&
                             !ahora.testFlag(Qt::WindowMaximized) && !ahora.testFlag(Qt::WindowMinimized))
                             marco->showMaximized();
                     });
    // A frame already active gives no activation change, so it is maximized from the event loop.
    if (marco->windowState().testFlag(Qt::WindowActive))
        QMetaObject::invokeMethod(marco, &QMdiSubWindow::showMaximized, Qt::QueuedConnection);
}
