#pragma once
// Grading of the tests students take: counts of right, wrong and blank
// answers, the test's grade and pass formulas, and the totals per student.
// Everything works on the main database (BD()).
#include <cstdint>
#include <functional>

// Grades one TestAlum row: Nota, Aprobado, NumPregs, Aciertos, Fallos.
void CalificaTestAlumno(std::int32_t testAlum);
// Adds blank answers for the questions never answered, grades the row and
// marks it finished.
void FinalizaTestAlumno(std::int32_t testAlum);
// Grades every TestAlum row as CalificaTestAlumno would, with a few queries
// for the whole table; avance receives the rows done.
void CalificaTodosLosResultados(const std::function<void(int)>& avance = {});
// Hands the grading to the data layer (the schema upgrade regrades results).
void InstalaCalificacion();

float NotaMediaAlumno(std::int32_t alumno);
std::int32_t TotalAciertosAlumno(std::int32_t alumno);
std::int32_t TotalPreguntasAlumno(std::int32_t alumno);
std::int32_t TestsAprobadosAlumno(std::int32_t alumno);
std::int32_t TestsFueraDeTiempoAlumno(std::int32_t alumno);
std::int32_t TestsTerminadosAlumno(std::int32_t alumno);
std::int32_t TiempoTotalAlumno(std::int32_t alumno);
