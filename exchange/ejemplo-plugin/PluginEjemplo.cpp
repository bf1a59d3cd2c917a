// An example plug-in for Velmora Tutor.
//
// The host finds the class by the "Class" of ejemplo.json, creates the
// object, sets its property PluginManager to the host and calls its members
// by name: Init (0 accepts the load), GetName (the prefix of its commands),
// Command (the text after "Nombre."), UnInit when it is unloaded. The host's
// own members are reached the same way, with QMetaObject::invokeMethod:
// AddMenuCommand, DelMenuCommand, Execute, GetDatabase, GetHostID,
// GetHostVersion, GetObject, GetPlugin, FindPlugin, LoadPlugin, UnloadPlugin...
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
const QString kCuenta = QStringLiteral("&Cuántas preguntas hay");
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
        QMetaObject::invokeMethod(host_, "AddMenuCommand", Q_ARG(QString, kCuenta),
                                  Q_ARG(QString, QStringLiteral("Ejemplo.Cuenta")));
        return 0;
    }

    Q_INVOKABLE void UnInit()
    {
        QMetaObject::invokeMethod(host_, "DelMenuCommand", Q_ARG(QString, kSaludo));
        QMetaObject::invokeMethod(host_, "DelMenuCommand", Q_ARG(QString, kPreguntas));
        QMetaObject::invokeMethod(host_, "DelMenuCommand", Q_ARG(QString, kCuenta));
        delete ventana_;
    }

    Q_INVOKABLE QString GetName() { return QStringLiteral("Ejemplo"); }

    // "Saluda" shows a small window; "Cuenta" counts the questions of the
    // database; "Abre <orden>" hands the order to the host (any command of
    // its main window, such as "Preguntas"); anything else is answered with
    // an error the host shows.
    Q_INVOKABLE QVariant Command(const QString& orden)
    {
        if (orden == QLatin1String("Saluda"))
            return Muestra(QStringLiteral("Hola desde el plugin de ejemplo, en %1 %2.")
                               .arg(HostTexto("GetHostID"), HostTexto("GetHostVersion")));
        if (orden == QLatin1String("Cuenta")) {
            // The database answers by name too: Execute, OpenRecordset (rows
            // of column names in lower case) and Cita, which writes a value
            // as a literal so that no text is pasted into SQL as it stands.
            QObject* base = HostObjeto("GetDatabase");
            QVariantList filas;
            if (base)
                QMetaObject::invokeMethod(base, "OpenRecordset", Q_RETURN_ARG(QVariantList, filas),
                                          Q_ARG(QString, QStringLiteral("select count(*) as n from Preguntas")));
            if (filas.isEmpty())
                throw std::runtime_error(base ? base->property("Error").toString().toStdString()
                                              : "no hay base de datos");
            const int n = filas[0].toMap().value(QStringLiteral("n")).toInt();
            return Muestra(n == 1 ? QStringLiteral("La base de datos tiene 1 pregunta.")
                                  : QStringLiteral("La base de datos tiene %1 preguntas.").arg(n));
        }
        if (orden.startsWith(QLatin1String("Abre "))) {
            QVariant r;
            QMetaObject::invokeMethod(host_, "Execute", Q_RETURN_ARG(QVariant, r), Q_ARG(QString, orden.mid(5)));
            return r;
        }
        throw std::invalid_argument("orden desconocida: " + orden.toStdString());
    }

private:
    // Not modal: the host goes on while it is shown; Enter or Escape closes it.
    QString Muestra(const QString& texto)
    {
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
    QString HostTexto(const char* miembro)
    {
        QString r;
        QMetaObject::invokeMethod(host_, miembro, Q_RETURN_ARG(QString, r));
        return r;
    }
    QObject* HostObjeto(const char* miembro)
    {
        QObject* r = nullptr;
        QMetaObject::invokeMethod(host_, miembro, Q_RETURN_ARG(QObject*, r));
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
