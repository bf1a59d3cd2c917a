#pragma once
// An environment variable set (or removed, with a null value) for the life
// of the object, and put back as it was afterwards.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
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

// The ways the user's documents folder is found: the folder the desktop's
// settings name, the default name when they name none, and the home folder
// when the folder they name does not exist.
struct CasoDocumentos {
    const char* ajustes;  // .config/user-dirs.dirs
    const char* carpeta;  // made in the home folder
    const char* esperada; // "" for the home folder
};
inline constexpr CasoDocumentos kCasosDocumentos[] = {
    {"XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n", "Documentos", "Documentos"},
    {"", "Documents", "Documents"},
    {"XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n", "", ""},
};

// A home folder of its own laid out for one case, in force for the life of
// the object.
class CasaDocumentosPrueba {
public:
    explicit CasaDocumentosPrueba(const CasoDocumentos& c)
        : casa_(tmp_.filePath(QStringLiteral("casa"))),
          hecha_(HazCasaPrueba(casa_, c.ajustes, QString::fromUtf8(c.carpeta))), entorno_(casa_),
          documentos_(*c.esperada ? casa_ + u'/' + QString::fromUtf8(c.esperada) : casa_)
    {
    }
    // False when the desktop's settings could not be written.
    bool Hecha() const { return hecha_; }
    // The file of that name in the documents folder the case expects.
    QString EnDocumentos(const QString& nombre) const { return QDir(documentos_).filePath(nombre); }

private:
    QTemporaryDir tmp_;
    QString casa_;
    bool hecha_;
    CasaPrueba entorno_;
    QString documentos_;
};
