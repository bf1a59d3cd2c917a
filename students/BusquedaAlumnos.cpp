/*
 * Turns what was typed in the student search into a select over Alumnos. CompruebaCriterioAlumno
 * has to run first, since it refuses empty text and invalid NIFs and shortens a valid NIF in
 * place; CondicionBusquedaAlumno then builds the condition from that text and SQLBusquedaAlumnos
 * wraps it in the statement.
 */
#include "students/BusquedaAlumnos.h"

#include "data/PatronLike.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "students/ChkNIF.h"

QString LikeLiteral(const QString& texto, bool antes, bool despues, const QString& sufijo)
{
    return QStringLiteral("like ") + CitaPatronLiteral(BD(), texto, antes, despues, sufijo);
}

int CompruebaCriterioAlumno(CriterioAlumno& c, QString* motivo)
{
    switch (c.campo) {
    case CampoBusquedaAlumno::Nombre: return c.texto.isEmpty() ? 1 : 0;
    case CampoBusquedaAlumno::Dir: return c.texto.isEmpty() ? 4 : 0;
    case CampoBusquedaAlumno::Tlf: return c.texto.isEmpty() ? 5 : 0;
    case CampoBusquedaAlumno::NIF: break;
    }
    // Also protects the call to back() below, which needs a non-empty text.
    if (c.texto.isEmpty()) return 2;
    QString razon;
    if (!ValidaNIF(c.texto, &razon)) {
        if (motivo) *motivo = razon;
        return 3;
    }
    // Only a control character goes: a letter, or the digit of a company
    // number. A bare number is searched whole.
    if (!EsDNISinLetra(c.texto) && (EsLetra(c.texto.back()) || TipoNIF(c.texto) == 1)) c.texto.chop(1);
    // So 12345678Z leaves as 12345678, B12345674 as B1234567, and 12345678 untouched.
    return 0;
}

QString CondicionBusquedaAlumno(const CriterioAlumno& c)
{
    switch (c.campo) {
    case CampoBusquedaAlumno::Nombre: return QStringLiteral("Nombre ") + LikeLiteral(c.texto, true, true);
    // The one field matched from its start: the prefix 12345678 finds the number stored with or
    // without its letter.
    case CampoBusquedaAlumno::NIF: return QStringLiteral("NIF ") + LikeLiteral(c.texto, false, true);
    case CampoBusquedaAlumno::Dir: return QStringLiteral("Dir ") + LikeLiteral(c.texto, true, true);
    case CampoBusquedaAlumno::Tlf:
        // The parentheses keep the "or" together if the condition is joined to another.
        return QStringLiteral("(Tlf ") + LikeLiteral(c.texto, true, true) + QStringLiteral(" or Tlf2 ")
            + LikeLiteral(c.texto, true, true) + u')';
    }
    return {};
}

QString SQLBusquedaAlumnos(const QString& desde, const QString& condicion)
{
    // Both pieces go in as they come, so any text in them must be quoted already.
    return QStringLiteral("select distinct Alumnos.Index, Alumnos.Nombre from ") + desde + QStringLiteral(" where ")
        + condicion + u';';
}

QString SQLBusquedaAlumnos(const CriterioAlumno& c)
{
    return SQLBusquedaAlumnos(QStringLiteral("Alumnos"), CondicionBusquedaAlumno(c));
}
