#pragma once
// Names and declared types as the engine tells them apart: it makes
// capitals of ASCII letters only. "Año" and "AÑO" are two tables to it, and
// a long s, the Kelvin sign or a ligature is no letter of its words, though
// Unicode's rules of case take them for one.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace NombresMotor {

inline char16_t Mayuscula(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

inline QString Mayusculas(QString s)
{
    for (QChar& c : s)
        c = QChar(Mayuscula(c.unicode()));
    return s;
}

inline bool Mismo(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (Mayuscula(a[i].unicode()) != Mayuscula(b[i].unicode()))
            return false;
    return true;
}

inline bool EmpiezaPor(QStringView s, QStringView inicio)
{
    return s.size() >= inicio.size() && Mismo(s.first(inicio.size()), inicio);
}

// The engine's own objects, whose names it keeps for itself.
inline bool DelMotor(QStringView nombre)
{
    return EmpiezaPor(nombre, u"sqlite_");
}

inline bool Contiene(const QStringList& nombres, QStringView nombre)
{
    for (const QString& n : nombres)
        if (Mismo(n, nombre))
            return true;
    return false;
}

} // namespace NombresMotor
