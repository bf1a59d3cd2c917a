#pragma once
// The group, course and enrolment dialogs, each asked through the prompts
// seam under a request kind of its own: the program shows the dialog, a
// test answers with a script.
#include <QDate>
#include <QString>
#include <cstdint>

namespace TipoPeticion {
// extra "grupo" (0: a new group). Answer: the group's Index when saved, 0
// (or Null) when cancelled.
inline const QString EditaGrupo = QStringLiteral("EditaGrupo");
// Answer: the chosen group's Index, 0 when cancelled.
inline const QString SelGrupo = QStringLiteral("SelGrupo");
// extra "curso" (0: a new course). Answer: the course's Index when saved, 0
// when cancelled.
inline const QString EditaCurso = QStringLiteral("EditaCurso");
// Answer: Null when cancelled, else a map {"curso", "grupo", "fecha"}.
inline const QString MatricularEnGrupo = QStringLiteral("MatricularEnGrupo");
// Answer: Null when cancelled, else a map {"curso", "fecha"}.
inline const QString MatricularEnCurso = QStringLiteral("MatricularEnCurso");
// titulo, mensaje (the instructions), extra "alumno". Answer: the group's
// Index, 0 when cancelled.
inline const QString SelGrupoAlumno = QStringLiteral("SelGrupoAlumno");
// extra "alumno"; no answer.
inline const QString GruposAlumno = QStringLiteral("GruposAlumno");
// extra "alumno"; no answer. The dialog blocks the main window until it
// closes.
inline const QString PropiedadesAlumno = QStringLiteral("PropiedadesAlumno");
}

namespace frmEditaGrupo {
// The new group's Index, 0 when cancelled.
std::int32_t Nuevo();
// True when cancelled.
bool Editar(std::int32_t grupo);
}
namespace frmSelGrupo {
std::int32_t Mostrar();
}
namespace frmEditaCurso {
std::int32_t Nuevo();
bool Editar(std::int32_t curso);
}
namespace frmMatricularEnGrupo {
// Returns cancelado; curso, grupo and fecha only when not cancelled.
bool Mostrar(bool& cancelado, std::int32_t& curso, std::int32_t& grupo, QDate& fecha);
}
namespace frmMatricularEnCurso {
// Sets all three in every case: (true, 0, today) when cancelled.
void Mostrar(bool& cancelado, std::int32_t& curso, QDate& fecha);
}
namespace frmSelGrupoAlumno {
std::int32_t Mostrar(const QString& titulo, const QString& instrucciones, std::int32_t alumno);
}
namespace frmGruposAlumno {
void Mostrar(std::int32_t alumno);
}
namespace frmPropiedadesAlumno {
void Mostrar(std::int32_t alumno);
}

// Puts the real dialogs behind the seam and the groups and courses windows
// in the main window's registry.
void RegistraVentanasGrupos();
