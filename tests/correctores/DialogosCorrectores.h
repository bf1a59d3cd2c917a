#pragma once
// The answer-key dialogs as their callers see them: each is asked through the
// prompts seam with a request kind of its own, so that the program shows the
// real dialog and a test answers it with a script.
#include <QString>
#include <cstdint>

namespace TipoPeticion {
// Answer: the new key's Index, 0 when cancelled.
inline const QString NuevoCorrector = QStringLiteral("NuevoCorrector");
// The same dialog, writing nothing. Answer: Null when cancelled, else a map
// with "categ", "titulo" and "notas".
inline const QString DatosNuevoCorrector = QStringLiteral("DatosNuevoCorrector");
// extra "letras": the number of letters passed in. Answer: Null when
// cancelled, else a map with "cuenta" and "letras".
inline const QString AñadirRespuestas = QStringLiteral("AñadirRespuestas");
// Answer: Null when cancelled, else a map with "categ" and "texto".
inline const QString BuscarCorrectores = QStringLiteral("BuscarCorrectores");
// Answer: the chosen key's Index, 0 when cancelled.
inline const QString SelCorrector = QStringLiteral("SelCorrector");
// extra "corrector"; no answer.
inline const QString MostrarCorrector = QStringLiteral("MostrarCorrector");
// extra "corrector". Answer: 0 when saved, -1 when cancelled.
inline const QString PropiedadesCorrector = QStringLiteral("PropiedadesCorrector");
}

struct DatosCorrector;
namespace frmNuevoCorrector {
std::int32_t Mostrar();
// What a new key would be; false when cancelled. Nothing is written.
bool PideDatos(DatosCorrector& d);
}
namespace frmAñadirRespuestas {
// cuenta: 1 to 999, 0 when cancelled; letras: 2 to 6, unchanged when cancelled.
void Mostrar(std::int16_t& cuenta, std::int16_t& letras);
}
namespace frmBuscarCorrectores {
// categ "" for every category; texto never empty when not cancelled.
void Mostrar(bool& cancelado, QString& categ, QString& texto);
}
namespace frmSelCorrector {
std::int32_t Mostrar();
}
namespace frmMostrarCorrector {
void Mostrar(std::int32_t corrector);
}
namespace frmPropiedadesCorrector {
// 0 after the title and notes were saved, -1 when cancelled.
std::int16_t Mostrar(std::int32_t corrector);
}

// Puts the answer-key dialogs and the sheet dialog behind the seam.
void RegistraDialogosCorrectores();
