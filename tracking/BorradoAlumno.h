#pragma once
// Deleting a student with everything he left in the results tables, in one
// transaction: his answers, results, waiting work, enrolments, sessions, the
// review tests only he took, and his row.
#include <cstdint>

// False when the student was no longer there (nothing is written).
bool BorraAlumno(std::int32_t alumno);
