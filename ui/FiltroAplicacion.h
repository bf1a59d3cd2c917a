#pragma once

#include <QApplication>
#include <QObject>

#include <functional>
#include <utility>

// Sees every event of the program before the object it is meant for, and
// before filters installed earlier (a QMdiArea keeps Ctrl+Tab for itself that
// way). Returning true keeps the event. It stops with its owner.
class FiltroAplicacion : public QObject {
public:
    FiltroAplicacion(QObject* dueño, std::function<bool(QObject*, QEvent*)> filtro)
        : QObject(dueño), filtro_(std::move(filtro))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override { return filtro_(o, e); }

private:
    std::function<bool(QObject*, QEvent*)> filtro_;
};
