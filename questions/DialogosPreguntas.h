#pragma once
// The question dialogs other windows open, asked through the prompts seam
// (one request kind each): the program shows the dialogs, a test answers
// them with a script.
#include <QString>
#include <cstdint>

namespace TipoPeticion {
// Answer: a map with "texto", "enPregunta" and "enRespuestas", or Null when
// cancelled.
inline const QString BuscarPreguntas = QStringLiteral("BuscarPreguntas");
// Answer: the new question's Index, 0 when cancelled.
inline const QString NuevaPregunta = QStringLiteral("NuevaPregunta");
// Extra "pregunta" and "rotacion"; no answer.
inline const QString MostrarPregunta = QStringLiteral("MostrarPregunta");
// Extra "pregunta"; no answer.
inline const QString PropiedadesPregunta = QStringLiteral("PropiedadesPregunta");
}

namespace frmBuscarPreguntas {
// cancelado is false only when the user accepted a text; the two flags say
// where to look.
void Mostrar(bool& cancelado, QString& texto, bool& enPregunta, bool& enRespuestas);
}
namespace frmAsistenteNuevaPregunta {
// The Index of the question the wizard wrote, 0 when cancelled.
std::int32_t Mostrar();
}
namespace frmMostrarPregunta {
void Mostrar(std::int32_t pregunta, std::int16_t rotacion);
}
namespace frmPropiedadesPregunta {
void Mostrar(std::int32_t pregunta);
}

// The one statement of a question search, in the program's dialect: the
// text goes in as a quoted literal between "*" wildcards, so "*" and "?"
// keep their meaning while quotes, "%" and "_" match themselves. At least one
// of the flags must be set.
QString SentenciaBuscarPreguntas(const QString& texto, bool enPregunta, bool enRespuestas);

// Puts the real dialogs behind the seam.
void RegistraDialogosPreguntas();
