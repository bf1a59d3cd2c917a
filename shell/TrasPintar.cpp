#include "shell/TrasPintar.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <utility>

namespace {
std::deque<std::function<void()>>& Cola()
{
    static std::deque<std::function<void()>> c;
    return c;
}

// Watches one window for its first paint. A filter on the window itself
// sees the paint after the application's own filters, so whatever they
// queue for that moment runs first.
class Vigia : public QObject {
public:
    explicit Vigia(QWidget* ventana) : QObject(ventana) { ventana->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o == parent()) {
            o->removeEventFilter(this);
            // After the paint event returns, once the children are painted too.
            QTimer::singleShot(0, [] { TrasPintar::Completa(); });
            deleteLater();
        }
        return false;
    }
};
} // namespace

namespace TrasPintar {

void Encola(std::function<void()> tarea)
{
    if (tarea)
        Cola().push_back(std::move(tarea));
}

void Vigila(QWidget* ventana)
{
    if (ventana && !Cola().empty())
        new Vigia(ventana);
}

void Completa()
{
    // An item may queue more, or let events run that ask again.
    while (!Cola().empty()) {
        auto tarea = std::move(Cola().front());
        Cola().pop_front();
        tarea();
    }
}

bool Pendiente()
{
    return !Cola().empty();
}

void Descarta()
{
    Cola().clear();
}

} // namespace TrasPintar
