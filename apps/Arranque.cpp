#include "apps/Arranque.h"

#include "platform/Fuentes.h"
#include "platform/Reloj.h"
#include "runtime/ArchivoSeguro.h"
#include "ui/AltNoEscribe.h"
#include "ui/Auto_3D.h"
#include "ui/EstiloVelmora.h"
#include "ui/TraduccionesQt.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <VersionVelmora.h>

namespace {
class FinAlPintar : public QObject {
public:
    FinAlPintar(QString nombre, QObject* padre) : QObject(padre), nombre_(std::move(nombre)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The window gets its paint event before its children; the timer
        // runs once the whole window is painted.
        if (e->type() == QEvent::Paint && !visto_ && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()
            && o->objectName() == nombre_) {
            visto_ = true;
            QTimer::singleShot(0, [] {
                // When, on the clock the benchmark launched it by: the
                // process's own end is no part of the wait.
                std::printf("%.9f\n",
                            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QString nombre_;
    bool visto_ = false;
};
} // namespace

void InstalaFinAlPintar(QApplication& app)
{
    const QString nombre = qEnvironmentVariable("VELMORA_FIN_AL_PINTAR");
    if (!nombre.isEmpty())
        app.installEventFilter(new FinAlPintar(nombre, &app));
}

void PreparaAplicacion(QApplication& app, const QString& nombre, bool fuentesSimboloDespues)
{
    EscrituraSinSenalDeTamaño();
    InstalaFinAlPintar(app);
    Reloj::FijaZonaDelSistema();
    QApplication::setApplicationName(nombre);
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersionVelmora));
    if (fuentesSimboloDespues) {
        // Read while the start runs; the splash and the login window set
        // their text in Arial.
        PreparaFamilias({QStringLiteral("Arial")});
    } else
        RegistraFuentes();
    CargaTraduccionesQt();
    InstalaEstiloVelmora();
    InstalaAltNoEscribe(app);
}

int EjecutaBucle(QApplication& app, QWidget* ventana)
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("VELMORA_FIN_TRAS_MS", &ok);
    if (ok)
        QTimer::singleShot(ms, &app, [ventana] {
            if (ventana)
                ventana->close();
            QApplication::quit();
        });
    if (ventana) {
        Auto_3D::CentraAlAbrir(ventana);
        ventana->show();
    }
    return app.exec();
}
