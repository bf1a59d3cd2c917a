#pragma once
// What the Package.inf fuzz target does with one input, shared with the unit
// test that replays the kept inputs: the bytes are read as a Package.inf,
// every key the package object reads is looked up, values are written into
// existing and new sections and the text is rebuilt. A crash, a hang or a
// held state out of its limits is the fault being looked for.
#include "package/InfPaquete.h"

#include <QStringList>

// The number of lines held at the end, or -1 when the input was refused.
inline int EjercitaInf(const QByteArray& datos)
{
    InfPaquete inf;
    if (inf.Carga(datos, QStringLiteral("/nada/Package.inf")) != 0)
        return -1;
    static const QStringList claves = {
        QStringLiteral("Tipo"), QStringLiteral("Version"), QStringLiteral("DB"), QStringLiteral("Creador"),
        QStringLiteral("Titulo"), QStringLiteral("Preguntas"), QStringLiteral("Carpetas"), QStringLiteral(""),
        QStringLiteral("="), QStringLiteral(";Tipo")};
    for (const QString& s : {QStringLiteral("GENERAL"), QStringLiteral("ALUMNO"), QString()})
        for (const QString& c : claves)
            inf.Lee(s, c);
    inf.Escribe(QStringLiteral("GENERAL"), QStringLiteral("Tipo"), QStringLiteral("Libro Velmora"));
    inf.Escribe(QStringLiteral("GENERAL"), QStringLiteral("Nueva"), QStringLiteral("1"));
    inf.Escribe(QStringLiteral("OTRA"), QStringLiteral("k"), QStringLiteral("v"));
    inf.Texto(true);
    if (inf.NumLineas() > InfPaquete::MaxLineas || inf.NumSecciones() > InfPaquete::MaxSecciones + 1)
        __builtin_trap();
    return inf.NumLineas();
}
