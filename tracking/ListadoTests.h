#pragma once
// The listing of a student's finished tests: its definition, the layout
// editor and the printer through the prompts seam, and the printing.
#include "tracking/cInforme.h"

#include <QString>
#include <cstdint>

class DestinoImpresion;

// Request kinds of the prompts seam. The answer is a bool: true when accepted.
namespace TipoPeticionListado {
// The layout editor: extra "informe" holds the cInforme (void*), titulo the caption.
inline const QString EditaInforme = QStringLiteral("EditaInforme");
}

// The definition the command starts from.
void DefineListadoTests(cInforme& informe, std::int32_t alumno);

// Shows the layout editor for the definition; true when accepted.
bool EditaInforme(cInforme& informe, const QString& titulo);

// The command. Prints on the printer given, or on the program's printer after
// the printer dialog. With no student (0) it asks for one with the message
// given (the students window's own text).
void ListadoTests(std::int32_t alumno, DestinoImpresion* impresora = nullptr,
                  const QString& sinAlumno = QStringLiteral("Seleccione un alumno antes de imprimir su listado de tests."));
