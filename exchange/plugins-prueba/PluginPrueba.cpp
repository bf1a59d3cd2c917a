// A plug-in for the host's tests. It notes what the host calls in the
// application's property "eventosPlugins", which the test reads.
#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {
// The list is copied out, extended and stored back whole, because changing the copy alone would
// leave the application's property as it was.
void Anota(const QString& evento)
{
    QStringList l = qApp->property("eventosPlugins").toStringList();
    l << evento;
    qApp->setProperty("eventosPlugins", l);
}
} // namespace

// MODO picks the behaviour at compile time, so one source yields plug-ins that succeed, fail,
// throw, abort or hang. CLASE and NOMBRE must be string literals, since they are joined to others
// by the preprocessor.
class PluginPrueba : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velmora.Plugin" FILE "metadatos.json")
    Q_PROPERTY(QObject* PluginManager MEMBER gestor_)

public:
    PluginPrueba()
    {
#if MODO == 7
        std::abort();
#endif
    }
    ~PluginPrueba() override { Anota(QStringLiteral("Fin " CLASE)); }

#if MODO != 3
    // The call is noted before the mode acts, so it is on record even when Init throws or never
    // returns. Mode 3 has no Init at all.
    Q_INVOKABLE int Init()
    {
        Anota(QStringLiteral("Init " CLASE));
#if MODO == 1
        return 3;
#elif MODO == 4
        return 2;
#elif MODO == 5
        return 5;
#elif MODO == 2
        throw std::runtime_error("no arranca");
#elif MODO == 6
        std::abort();
#elif MODO == 8
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
#else
        return 0;
#endif
    }
#endif
#if MODO == 0
    // Only mode 0 has this method, and the class "Auto.Plugin" throws after noting the call.
    Q_INVOKABLE void Configure()
    {
        Anota(QStringLiteral("Configure " CLASE));
        if (QStringLiteral(CLASE) == QLatin1String("Auto.Plugin"))
            throw std::runtime_error("no se deja");
    }
#endif
    Q_INVOKABLE void UnInit()
    {
        Anota(QStringLiteral("UnInit " CLASE));
#if MODO == 9
        throw std::runtime_error("no se va");
#endif
    }
    Q_INVOKABLE QString GetName()
    {
        return QStringLiteral(NOMBRE);
    }
    // The first word picks the action and the rest is its argument: "Sum 2 x 3" gives 5, as toInt
    // turns "x" into 0. An unknown order comes back whole.
    Q_INVOKABLE QVariant Command(const QString& orden)
    {
        Anota(QStringLiteral("Command " CLASE ": ") + orden);
        const QString palabra = orden.section(u' ', 0, 0);
        const QString resto = orden.section(u' ', 1);
        if (palabra == QLatin1String("Sum")) {
            int suma = 0;
            for (const QString& n : resto.split(u' ', Qt::SkipEmptyParts))
                suma += n.toInt();
            return suma;
        }
        if (palabra == QLatin1String("Host")) {
            QVariant r;
            // If the call fails, r stays an invalid QVariant and is returned like that.
            QMetaObject::invokeMethod(gestor_, "Execute", Q_RETURN_ARG(QVariant, r), Q_ARG(QString, resto));
            return r;
        }
        if (palabra == QLatin1String("Descarga") || palabra == QLatin1String("DescargaTodo")) {
            if (palabra == QLatin1String("Descarga"))
                QMetaObject::invokeMethod(gestor_, "UnloadPlugin", Q_ARG(QString, QStringLiteral(CLASE)));
            else
                QMetaObject::invokeMethod(gestor_, "UnloadAllPlugins");
            // Still here: the host releases the library after this returns.
            Anota(QStringLiteral("Sigue " CLASE));
            // Reading the member after the unload request needs this object to be still alive.
            return QStringLiteral("sigo ") + nombre_;
        }
        if (palabra == QLatin1String("Falla"))
            throw std::runtime_error("la orden falló");
        return orden;
    }

private:
    // Set from outside through the PluginManager property and not deleted here; null until then.
    QObject* gestor_ = nullptr;
    QString nombre_ = QStringLiteral(NOMBRE);
};

#include "PluginPrueba.moc"
