#pragma once
// Test helpers for prompt windows: act on the next modal dialog once it is
// shown, send keys, and save a window's picture for a look.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <functional>

// Runs accion on the next modal dialog once it is visible (polls the event loop).
inline void AlAbrirseDialogo(std::function<void(QDialog*)> accion)
{
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, accion] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        t->stop();
        t->deleteLater();
        accion(d);
    });
    t->start();
}

inline void PulsaTecla(QWidget* w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QWidget* destino = w->focusWidget() ? w->focusWidget() : w;
    QKeyEvent pulsa(QEvent::KeyPress, tecla, mod);
    QApplication::sendEvent(destino, &pulsa);
    QKeyEvent suelta(QEvent::KeyRelease, tecla, mod);
    QApplication::sendEvent(destino, &suelta);
}

inline void Escribe(QWidget* w, const QString& texto)
{
    for (QChar c : texto) {
        QKeyEvent pulsa(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &pulsa);
    }
}

// Saves the window's picture under "capturas" in the working folder.
inline QString GuardaCaptura(QWidget* w, const QString& nombre)
{
    QDir().mkpath(QStringLiteral("capturas"));
    const QString ruta = QDir(QStringLiteral("capturas")).absoluteFilePath(nombre + QStringLiteral(".png"));
    w->grab().save(ruta);
    return ruta;
}

// The window system asks the window to close (its close box).
inline void CierraPorSistema(QWidget* w)
{
    w->close();
}
