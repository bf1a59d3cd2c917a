/*
 * Exercises the deferred queue with real dialogs and the event loop: order after the first paint,
 * precedence of an application filter's work, draining without a window, and a window destroyed
 * unpainted. The queue is shared by the whole process, so the fixture empties it after each test.
 */
#include "shell/TrasPintar.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// Runs the event loop until the condition holds or three seconds pass; the final call reports the
// state after the last round.
bool EsperaA(const std::function<bool()>& hecho)
{
    QElapsedTimer t;
    t.start();
    while (!hecho() && !t.hasExpired(3000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return hecho();
}

// What the start-up benchmark installs: an application filter that queues its
// own work when the window is painted.
class FiltroAplicacion : public QObject {
public:
    std::function<void()> alPintar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("vigilada") && alPintar)
            QTimer::singleShot(0, std::exchange(alPintar, {}));
        return false;
    }
};

class TrasPintarPrueba : public ::testing::Test {
protected:
    // Items left behind would hold references to locals of a finished test.
    void TearDown() override { TrasPintar::Descarta(); }
};
} // namespace

TEST_F(TrasPintarPrueba, LaColaCorreTrasElPrimerPintadoEnOrden)
{
    std::vector<int> hechas;
    TrasPintar::Encola([&] { hechas.push_back(1); });
    TrasPintar::Encola([&] { hechas.push_back(2); });
    QDialog d;
    d.setObjectName(QStringLiteral("vigilada"));
    TrasPintar::Vigila(&d);
    QCoreApplication::processEvents();
    EXPECT_TRUE(hechas.empty()) << "nada corre antes de que la ventana se pinte";
    d.show();
    ASSERT_TRUE(EsperaA([&] { return hechas.size() == 2; }));
    EXPECT_EQ(hechas, (std::vector<int>{1, 2}));
    EXPECT_FALSE(TrasPintar::Pendiente());
    // A later paint runs nothing again.
    d.update();
    // The watcher took its filter off at the first paint, so this one goes unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(hechas.size(), 2u);
}

// Application filters see the paint before the window's own filter, so the zero timer for "fin" is
// started before the one that drains the queue.
TEST_F(TrasPintarPrueba, LoQueLaAplicacionEncolaAlPintarCorrePrimero)
{
    std::vector<QString> orden;
    FiltroAplicacion filtro;
    filtro.alPintar = [&] { orden.push_back(QStringLiteral("fin")); };
    qApp->installEventFilter(&filtro);
    TrasPintar::Encola([&] { orden.push_back(QStringLiteral("diferida")); });
    QDialog d;
    d.setObjectName(QStringLiteral("vigilada"));
    TrasPintar::Vigila(&d);
    d.show();
    // EXPECT, not ASSERT, so that a timeout still reaches the removal of the filter.
    EXPECT_TRUE(EsperaA([&] { return orden.size() == 2; }));
    qApp->removeEventFilter(&filtro);
    EXPECT_EQ(orden, (std::vector<QString>{QStringLiteral("fin"), QStringLiteral("diferida")}));
}

TEST_F(TrasPintarPrueba, CompletaCorreLoPendienteSinVentana)
{
    int n = 0;
    TrasPintar::Encola([&] {
        ++n;
        // What an item queues runs in the same turn.
        TrasPintar::Encola([&] { n += 10; });
    });
    // A null window is ignored and the queue stays as it was.
    TrasPintar::Vigila(nullptr);
    EXPECT_TRUE(TrasPintar::Pendiente());
    TrasPintar::Completa();
    // The outer item adds 1 and queues the inner one, which adds 10 before Completa returns.
    EXPECT_EQ(n, 11);
    EXPECT_FALSE(TrasPintar::Pendiente());
}

TEST_F(TrasPintarPrueba, UnaVentanaCerradaSinPintarNoDejaNadaColgado)
{
    int n = 0;
    TrasPintar::Encola([&] { ++n; });
    {
        QDialog d;
        // The watcher is a child of the dialog and dies with it, while the item stays queued for
        // Completa.
        TrasPintar::Vigila(&d);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(n, 0);
    TrasPintar::Completa();
    EXPECT_EQ(n, 1);
}
