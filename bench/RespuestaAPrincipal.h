#pragma once
// Both sides of the start-up benchmark's measure from the login's answer to
// the painted main window: once the login window ("frmBienvenida") is
// painted and waits for the user, the answer is given from the event loop
// and the clock starts;
// once the main window ("frmMain") is painted, the seconds since are written
// to the standard output and the process ends with code 0.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

class RespuestaAPrincipal : public QObject {
public:
    // contesta answers the login window it is given, once espera (when
    // given) answers true: the window waits for the user then.
    RespuestaAPrincipal(std::function<void(QWidget*)> contesta, QObject* padre, std::function<bool()> espera = {})
        : QObject(padre), contesta_(std::move(contesta)), espera_(std::move(espera))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A window gets its paint event before its children; the timer runs
        // once the whole window is painted.
        if (e->type() != QEvent::Paint || !o->isWidgetType() || !static_cast<QWidget*>(o)->isWindow())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (!contestada_ && o->objectName() == QLatin1String("frmBienvenida")) {
            contestada_ = true;
            Contesta(w);
        } else if (contestada_ && !pintada_ && o->objectName() == QLatin1String("frmMain")) {
            pintada_ = true;
            QTimer::singleShot(0, [this] {
                const std::chrono::duration<double> t = std::chrono::steady_clock::now() - t0_;
                std::printf("%.9f\n", t.count());
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    void Contesta(QWidget* w)
    {
        QTimer::singleShot(0, w, [this, w] {
            if (espera_ && !espera_()) {
                Contesta(w);
                return;
            }
            t0_ = std::chrono::steady_clock::now();
            contesta_(w);
        });
    }

    std::function<void(QWidget*)> contesta_;
    std::function<bool()> espera_;
    bool contestada_ = false;
    bool pintada_ = false;
    std::chrono::steady_clock::time_point t0_;
};
