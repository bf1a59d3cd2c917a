#pragma once
// The student dialogs, each asked through the prompts seam under a request
// kind of its own: the program shows the dialog, a test answers with a
// script.
#include "students/BusquedaAlumnos.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace TipoPeticion {
// Answer: a map {"campo": 0 name, 1 NIF, 2 address, 3 telephone; "texto"},
// the text already checked and shortened; Null when cancelled.
inline const QString BuscarAlumno = QStringLiteral("BuscarAlumno");
// Answer: the chosen students' Index joined by ",", "" when cancelled.
inline const QString SelAlumnos = QStringLiteral("SelAlumnos");
// Answer: the chosen student's Index, 0 when cancelled.
inline const QString SelAlumno = QStringLiteral("SelAlumno");
// Answer: the new student's Index, Null when cancelled.
inline const QString AsistenteNuevoAlumno = QStringLiteral("AsistenteNuevoAlumno");
}

namespace frmBuscarAlumno {
// The criterion chosen, nothing when cancelled.
std::optional<CriterioAlumno> MostrarCriterio();
// The pieces of the statement: desde "Alumnos" and the condition; desde ""
// when cancelled (condicion then untouched).
void Mostrar(QString& desde, QString& condicion);
}

namespace frmSelAlumnos {
// The chosen students' Index in alphabetical order of their names, joined
// by ","; "" when cancelled.
QString Mostrar();
}

namespace frmSelAlumno {
// The chosen student's Index, 0 when cancelled.
std::int32_t Mostrar();
}

namespace frmAsistenteNuevoAlumno {
// cancelar false only when the wizard finished; index is then the new
// student's, otherwise left as it came.
void Mostrar(bool& cancelar, std::int32_t& index);
}

// Puts the real dialogs behind the seam.
void RegistraDialogosAlumnos();
