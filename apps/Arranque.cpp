#include "apps/Arranque.h"

#include "platform/Fuentes.h"
#include "platform/Reloj.h"
#include "ui/TraduccionesQt.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <VersionVelmora.h>

void PreparaAplicacion(QApplication& app, const QString& nombre)
{
    Reloj::FijaZonaDelSistema();
    QApplication::setApplicationName(nombre);
    QApplication::setOrganizationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersionVelmora));
    RegistraFuentes();
    CargaTraduccionesQt();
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
    if (ventana)
        ventana->show();
    return app.exec();
}
