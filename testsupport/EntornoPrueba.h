#pragma once
// An environment variable set (or removed, with a null value) for the life
// of the object, and put back as it was afterwards.
#include <QByteArray>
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
