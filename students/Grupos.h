#pragma once
// Groups and their members as the groups window changes them: deleting a
// group, adding, removing and moving students, each in one transaction that
// ends by recomputing the main group of every student it touched.
#include <QString>
#include <cstdint>
#include <vector>

// The setting ActivarCursos of [CURSOS].
bool CursosActivos();

// The students whose main group is the group and who are enrolled
// (Alumnos.Alumno): deleting it asks first.
bool GrupoConAlumnosMatriculados(std::int32_t grupo);

// Without course management a student belongs to one group: every
// enrolment of his, closed ones too, moves to the group, and he is enrolled
// there anew when none of them is active. The caller queues the programme
// and recomputes his main group.
void PasaAGrupoSinCursos(std::int32_t alumno, std::int32_t grupo);

// Deletes the group with its programme and its rows of GruposCurso; its
// members leave it by the rule of SacaDeGrupo, and the main group of every
// student who had it is recomputed. False when the group was gone already.
bool BorraGrupo(std::int32_t grupo);

// Takes the student out of group e (e ≠ 0): with course management off, or
// when it is his only active enrolment, it moves to group 0; otherwise it is
// deleted. The caller recomputes his main group.
void SacaDeGrupo(std::int32_t alumno, std::int32_t e);

// Adds the students to group g (g ≠ 0) and queues its programme for them;
// those already active in g, or gone, are skipped. The students added, in
// the order given.
std::vector<std::int32_t> AñadeAlumnosGrupo(const std::vector<std::int32_t>& alumnos, std::int32_t g);

// Takes the students out of group e. Those taken out.
std::vector<std::int32_t> QuitaAlumnosGrupo(const std::vector<std::int32_t>& alumnos, std::int32_t e);

// Students dragged from group e onto group d (d ≠ e). With course
// management off, or from group 0, their enrolments in e move to d; with it
// on, they are enrolled in d as well (those already active there are
// skipped), or, onto group 0, taken out of e. The students who left e's list.
std::vector<std::int32_t> SueltaAlumnosGrupo(const std::vector<std::int32_t>& alumnos, std::int32_t e,
                                             std::int32_t d);

// The results of the group's exams that are started and not finished, in
// Index order.
std::vector<std::int32_t> ExamenesSinFinalizar(std::int32_t grupo);

// "1,5,7" as numbers; anything that is not a positive number is skipped.
std::vector<std::int32_t> ListaIndices(const QString& texto);
