#pragma once
// Enrolments and courses: each change is written at once in a transaction
// of its own that ends by recomputing the student's main group.
#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

// One row of the enrolments grid.
struct FilaMatricula {
    std::int32_t indice = 0; // GruposAlumno.Index
    bool activo = false;
    QString grupo;
    QDate fecha;
    // "2" or "1", tab, the group's name, tab, the date "d/m/yy".
    QString Texto() const;
};
QString FechaMatricula(const QDate& fecha);

// Active enrolments by group name, then closed ones from the newest date.
std::vector<FilaMatricula> MatriculasAlumno(std::int32_t alumno);

enum class ResultadoMatricula { Hecho, NoExiste, YaActiva };

// Ticks or unticks an enrolment. Ticking one in a group where the student
// already has an active enrolment is refused (YaActiva) and it stays closed.
ResultadoMatricula CambiaActivoMatricula(std::int32_t matricula, bool activo);
ResultadoMatricula CambiaFechaMatricula(std::int32_t matricula, const QDate& fecha);
// Deletes it; when the student is left without any, he gets an active
// enrolment in group 0 dated today, whose Index goes to nueva (0 otherwise).
ResultadoMatricula EliminaMatricula(std::int32_t alumno, std::int32_t matricula, std::int32_t& nueva);
// Enrols him in the group from that day, queues its programme, and drops
// his group-0 enrolments once he has more than one. nueva: the new Index.
ResultadoMatricula MatriculaEnGrupo(std::int32_t alumno, std::int32_t grupo, const QDate& fecha, std::int32_t& nueva);
// Closes his enrolments in the course's groups and enrols him in each of
// them from that day.
ResultadoMatricula MatriculaEnCurso(std::int32_t alumno, std::int32_t curso, const QDate& fecha);

// Closes every enrolment of every student; how many were open.
std::int32_t TerminaCursoEscolar();
// Deletes the course with its GruposCurso rows.
void BorraCurso(std::int32_t curso);
// False when the group already belongs to the course.
bool AñadeGrupoCurso(std::int32_t curso, std::int32_t grupo);
