#include "platform/Fuentes.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>

namespace {
struct Sustitucion {
    const char* windows;
    const char* libre;
};

// Families as the documents and forms name them, and what stands in for them.
constexpr Sustitucion kSustituciones[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"MS Sans Serif", "Tahoma"},
    {"Microsoft Sans Serif", "Tahoma"},
    {"MS Shell Dlg", "Tahoma"},
    {"MS Shell Dlg 2", "Tahoma"},
    {"Verdana", "DejaVu Sans"},
};

int registradas = -1;

quint64 generacion = 0;
// The application whose font database changes are counted.
QPointer<QGuiApplication> escuchada;

void Escucha()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || app == escuchada)
        return;
    escuchada = app;
    ++generacion;
    QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] { ++generacion; });
}
}

quint64 GeneracionFuentes()
{
    Escucha();
    return generacion;
}

int RegistraFuentes(const QStringList& carpetasExtra)
{
    if (registradas >= 0)
        return registradas;
    registradas = 0;
    Escucha();
    // Substitutions first: registering a font empties the font cache, so a
    // family looked up before resolves again with them in place.
    for (const auto& s : kSustituciones)
        QFont::insertSubstitution(QString::fromLatin1(s.windows), QString::fromLatin1(s.libre));
    QStringList carpetas{QStringLiteral("/usr/share/wine/fonts"),
                         QStringLiteral("/usr/share/fonts/truetype/liberation"),
                         QStringLiteral("/usr/share/fonts/truetype/liberation2")};
    carpetas += carpetasExtra;
    const QStringList tipos{QStringLiteral("*.ttf"), QStringLiteral("*.TTF"), QStringLiteral("*.otf")};
    for (const QString& c : carpetas) {
        const QDir dir(c);
        if (!dir.exists())
            continue;
        for (const QString& nombre : dir.entryList(tipos, QDir::Files, QDir::Name))
            if (QFontDatabase::addApplicationFont(dir.filePath(nombre)) >= 0)
                ++registradas;
    }
    // Substitutions alone do not tell the font database's listeners.
    ++generacion;
    return registradas;
}

QStringList FamiliasSustituidas()
{
    QStringList r;
    for (const auto& s : kSustituciones)
        r << QString::fromLatin1(s.windows);
    return r;
}
