#pragma once
// Finding students: the criterion the search dialog hands back, its checks
// and the statement built from it. Every typed text reaches the statement
// quoted, as a pattern that matches it literally.
#include <QString>
#include <cstdint>

enum class CampoBusquedaAlumno { Nombre = 0, NIF = 1, Dir = 2, Tlf = 3 };

struct CriterioAlumno {
    CampoBusquedaAlumno campo = CampoBusquedaAlumno::Nombre;
    QString texto;
};

// Checks the criterion as the dialog's search button does. 0 when it may be
// searched (a NIF then loses its control character in texto); otherwise the
// dialog's message number (1 to 5), with the NIF's reason in motivo for 3.
int CompruebaCriterioAlumno(CriterioAlumno& criterio, QString* motivo = nullptr);
// The condition after "where" (the criterion already checked).
QString CondicionBusquedaAlumno(const CriterioAlumno& criterio);
// "select distinct Alumnos.Index, Alumnos.Nombre from Alumnos where …;"
QString SQLBusquedaAlumnos(const CriterioAlumno& criterio);
// The same from the two pieces the dialog hands back.
QString SQLBusquedaAlumnos(const QString& desde, const QString& condicion);
// "like" followed by the quoted pattern: the text literally, with the
// wildcards "*" before (antes) and after (despues).
QString LikeLiteral(const QString& texto, bool antes, bool despues, const QString& sufijo = {});
