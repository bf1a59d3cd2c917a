#include "students/BusquedaAlumnos.h"

#include "data/Citas.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "students/ChkNIF.h"

QString LikeLiteral(const QString& texto, bool antes, bool despues, const QString& sufijo)
{
    cDatabase& bd = BD();
    if (bd.BackslashEscapes() && texto.contains(QLatin1Char('\\'))) {
        // Such a text travels as a hex literal, which no later stage
        // rewrites: the pattern goes in the engine's own wildcards.
        QString p;
        for (QChar c : texto) {
            if (c == u'%' || c == u'_' || c == u'\\') p += QLatin1Char('\\');
            p += c;
        }
        for (QChar c : sufijo) p += c == u'*' ? QChar(u'%') : c == u'?' ? QChar(u'_') : c;
        if (antes) p.prepend(QLatin1Char('%'));
        if (despues) p.append(QLatin1Char('%'));
        return QStringLiteral("like _utf8mb4 X'") + QString::fromLatin1(p.toUtf8().toHex()) + u'\'';
    }
    QString p = PatronLiteral(texto) + sufijo;
    if (antes) p.prepend(QLatin1Char('*'));
    if (despues) p.append(QLatin1Char('*'));
    return QStringLiteral("like ") + bd.Cita(p);
}

int CompruebaCriterioAlumno(CriterioAlumno& c, QString* motivo)
{
    switch (c.campo) {
    case CampoBusquedaAlumno::Nombre: return c.texto.isEmpty() ? 1 : 0;
    case CampoBusquedaAlumno::Dir: return c.texto.isEmpty() ? 4 : 0;
    case CampoBusquedaAlumno::Tlf: return c.texto.isEmpty() ? 5 : 0;
    case CampoBusquedaAlumno::NIF: break;
    }
    if (c.texto.isEmpty()) return 2;
    QString razon;
    if (!ValidaNIF(c.texto, &razon)) {
        if (motivo) *motivo = razon;
        return 3;
    }
    // Only a control character goes: a letter, or the digit of a company
    // number. A bare number is searched whole.
    if (!EsDNISinLetra(c.texto) && (EsLetra(c.texto.back()) || TipoNIF(c.texto) == 1)) c.texto.chop(1);
    return 0;
}

QString CondicionBusquedaAlumno(const CriterioAlumno& c)
{
    switch (c.campo) {
    case CampoBusquedaAlumno::Nombre: return QStringLiteral("Nombre ") + LikeLiteral(c.texto, true, true);
    case CampoBusquedaAlumno::NIF: return QStringLiteral("NIF ") + LikeLiteral(c.texto, false, true);
    case CampoBusquedaAlumno::Dir: return QStringLiteral("Dir ") + LikeLiteral(c.texto, true, true);
    case CampoBusquedaAlumno::Tlf:
        return QStringLiteral("(Tlf ") + LikeLiteral(c.texto, true, true) + QStringLiteral(" or Tlf2 ")
            + LikeLiteral(c.texto, true, true) + u')';
    }
    return {};
}

QString SQLBusquedaAlumnos(const QString& desde, const QString& condicion)
{
    return QStringLiteral("select distinct Alumnos.Index, Alumnos.Nombre from ") + desde + QStringLiteral(" where ")
        + condicion + u';';
}

QString SQLBusquedaAlumnos(const CriterioAlumno& c)
{
    return SQLBusquedaAlumnos(QStringLiteral("Alumnos"), CondicionBusquedaAlumno(c));
}
