#pragma once
// A group's programme of folders and the students' waiting lists of folders
// and tests.
#include <cstdint>

// Queues the group's programme for the student, in programme order, after
// what already waits; a folder already waiting keeps its place. Group 0
// has no programme.
void ActualizaCarpetasEspera(std::int32_t alumno, std::int32_t grupo);
// Shuffles the group's programme in place (each row keeps its Index); more
// than 1000 folders are refused with a message and left as they are. False
// when refused.
bool BarajaProgramaGrupo(std::int32_t grupo);

// The writers of the waiting lists. A folder waits at most once per student
// (false when it already did).
bool AñadeCarpetaEspera(std::int32_t alumno, std::int32_t carpeta);
// A waiting test (ModoTst and Curso 0): a plain test, an exam copy for this
// student (examen, with the group that assigned it or 0), or an end-of-folder
// mark (test 0).
void AñadeTestEspera(std::int32_t alumno, std::int32_t test, bool examen = false, std::int32_t grupo = 0);
// The student already waits for the test, or it belongs to one of his
// waiting folders: assigning it again is skipped.
bool TestYaEnEspera(std::int32_t alumno, std::int32_t test);

inline constexpr int kMaxCarpetasBarajables = 1000;
