#pragma once
// An environment variable set (or removed, with a null value) for the life
// of the object, and put back as it was afterwards.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

class VariableEntornoPrueba {
public:
    VariableEntornoPrueba(const char* nombre, const QString& valor)
        : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre)), antes_(qgetenv(nombre))
    {
        if (valor.isNull())
            qunsetenv(nombre);
        else
            qputenv(nombre, valor.toLocal8Bit());
    }
    ~VariableEntornoPrueba()
    {
        if (habia_)
            qputenv(nombre_, antes_);
        else
            qunsetenv(nombre_);
    }
    VariableEntornoPrueba(const VariableEntornoPrueba&) = delete;
    VariableEntornoPrueba& operator=(const VariableEntornoPrueba&) = delete;

private:
    const char* nombre_;
    bool habia_;
    QByteArray antes_;
};

// A home folder of its own for the user, with no desktop settings but those
// the test writes: HOME and XDG_CONFIG_HOME point into it.
class CasaPrueba {
public:
    explicit CasaPrueba(const QString& carpeta)
        : casa_("HOME", carpeta), config_("XDG_CONFIG_HOME", QString())
    {
    }

private:
    VariableEntornoPrueba casa_;
    VariableEntornoPrueba config_;
};

// Lays out a home folder for CasaPrueba: the folder, its subfolders (names
// separated by ':') and, when not empty, the desktop's folder settings
// (.config/user-dirs.dirs). False when the settings could not be written.
inline bool HazCasaPrueba(const QString& casa, const QByteArray& ajustes, const QString& carpetas = {})
{
    QDir().mkpath(casa);
    for (const QString& d : carpetas.split(u':', Qt::SkipEmptyParts))
        QDir().mkpath(casa + u'/' + d);
    if (ajustes.isEmpty())
        return true;
    QDir().mkpath(casa + QStringLiteral("/.config"));
    QFile f(casa + QStringLiteral("/.config/user-dirs.dirs"));
    return f.open(QIODevice::WriteOnly) && f.write(ajustes) == ajustes.size();
}
