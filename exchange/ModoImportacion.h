#pragma once
// How packages are imported for the rest of the session: as the teachers'
// program does, or as the students' program would for one student. Set only
// by the import mode dialog and never saved.
#include "package/EntornoPaquete.h"

#include <cstdint>

struct ModoImportacion {
    bool ImportarComoAlumnos = false;
    std::int32_t AlumnoImportacion = 0; // Index of Alumnos, 0 none
};

ModoImportacion& ModoImportacionActual();

// The program's package environment with the import mode in force.
EntornoPaquete EntornoImportacion();
