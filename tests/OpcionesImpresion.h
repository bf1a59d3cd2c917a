#pragma once
// The print options of a test. The print document reaches this dialog, and
// the tests window reaches the print preview, through the printing entry
// points (printing/EntradasImpresion.h), set at start-up.
#include <QString>

namespace TipoPeticion {
// valor: "1" when the correct answers are to be marked. Answer: Null when
// cancelled, else a bool (mark the correct answers).
inline const QString ImprimirTest = QStringLiteral("ImprimirTest");
}

namespace frmImprimirTest {
// The print options dialog. cancelado comes back true unless "Aceptar" was
// pressed; marcar then takes the box's state, else it keeps its value.
void Mostrar(bool& cancelado, bool& marcar);
}
