// An example plug-in for Velmora Tutor.
//
// The host finds the class by the "Class" of ejemplo.json, creates the
// object, sets its property PluginManager to the host and calls its members
// by name: Init (0 accepts the load), GetName (the prefix of its commands),
// Command (the text after "Nombre."), UnInit when it is unloaded. The host's
// own members are reached the same way, with QMetaObject::invokeMethod:
// AddMenuCommand, DelMenuCommand, Execute, GetHostID, GetHostVersion,
// GetObject, GetPlugin, FindPlugin, LoadPlugin, UnloadPlugin...
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <QtPlugin>

#include <stdexcept>

namespace {
const QString kSaludo = QStringLiteral("&Saludo del ejemplo");
const QString kPreguntas = QStringLiteral("Abrir &preguntas (ejemplo)");
} // namespace

class PluginEjemplo : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Velmora.Plugin" FILE "ejemplo.json")
    Q_PROPERTY(QObject* PluginManager MEMBER host_)

public:
    ~PluginEjemplo() override { delete ventana_; }

    Q_INVOKABLE int Init()
    {
        // 2 tells the host this plug-in is not for it.
        if (HostTexto("GetHostID") != QLatin1String("VelmoraPrf"))
            return 2;
        QMetaObject::invokeMethod(host_, "AddMenuCommand", Q_ARG(QString, kSaludo),
                                  Q_ARG(QString, QStringLiteral("Ejemplo.Saluda")));
        QMetaObject::invokeMethod(host_, "AddMenuCommand", Q_ARG(QString, kPreguntas),
                                  Q_ARG(QString, QStringLiteral("Ejemplo.Abre Preguntas")));
        return 0;
    }

    Q_INVOKABLE void UnInit()
    {
        QMetaObject::invokeMethod(host_, "DelMenuCommand", Q_ARG(QString, kSaludo));
        QMetaObject::invokeMethod(host_, "DelMenuCommand", Q_ARG(QString, kPreguntas));
        delete ventana_;
    }

    Q_INVOKABLE QString GetName() { return QStringLiteral("Ejemplo"); }

    // "Saluda" shows a small window; "Abre <orden>" hands the order to the
    // host (any command of its main window, such as "Preguntas"); anything
    // else is answered with an error the host shows.
    Q_INVOKABLE QVariant Command(const QString& orden)
    {
        if (orden == QLatin1String("Saluda")) {
            const QString texto = QStringLiteral("Hola desde el plugin de ejemplo, en %1 %2.")
                                      .arg(HostTexto("GetHostID"), HostTexto("GetHostVersion"));
            // Not modal: the host goes on while it is shown; Enter or
            // Escape closes it.
            if (!ventana_) {
                auto* principal = qobject_cast<QWidget*>(HostObjeto("GetObject", QStringLiteral("frmMain")));
                ventana_ = new QMessageBox(QMessageBox::Information, QStringLiteral("Plugin de ejemplo"), QString(),
                                           QMessageBox::Ok, principal);
                ventana_->setObjectName(QStringLiteral("frmSaludoEjemplo"));
                ventana_->setModal(false);
            }
            ventana_->setText(texto);
            ventana_->show();
            ventana_->raise();
            ventana_->activateWindow();
            return texto;
        }
        if (orden.startsWith(QLatin1String("Abre "))) {
            QVariant r;
            QMetaObject::invokeMethod(host_, "Execute", Q_RETURN_ARG(QVariant, r), Q_ARG(QString, orden.mid(5)));
            return r;
        }
        throw std::invalid_argument("orden desconocida: " + orden.toStdString());
    }

private:
    QString HostTexto(const char* miembro)
    {
        QString r;
        QMetaObject::invokeMethod(host_, miembro, Q_RETURN_ARG(QString, r));
        return r;
    }
    QObject* HostObjeto(const char* miembro, const QString& argumento)
    {
        QObject* r = nullptr;
        QMetaObject::invokeMethod(host_, miembro, Q_RETURN_ARG(QObject*, r), Q_ARG(QString, argumento));
        return r;
    }

    QObject* host_ = nullptr;
    QPointer<QMessageBox> ventana_;
};

#include "PluginEjemplo.moc"
