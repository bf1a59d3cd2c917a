#include "platform/Fuentes.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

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
}

int RegistraFuentes(const QStringList& carpetasExtra)
{
    if (registradas >= 0)
        return registradas;
    registradas = 0;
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
    for (const auto& s : kSustituciones)
        QFont::insertSubstitution(QString::fromLatin1(s.windows), QString::fromLatin1(s.libre));
    return registradas;
}

QStringList FamiliasSustituidas()
{
    QStringList r;
    for (const auto& s : kSustituciones)
        r << QString::fromLatin1(s.windows);
    return r;
}
