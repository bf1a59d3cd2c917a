#pragma once
// The category picker and the category search, asked through the prompts
// seam: the program shows the dialogs, a test answers them with a script.
#include <QString>
#include <cstdint>

namespace TipoPeticion {
// Answer: the chosen category's Index, or Null when cancelled. The preset
// category travels in extra "categ".
inline const QString Categoria = QStringLiteral("Categoria");
// Answer: the chosen category's path, "" when cancelled.
inline const QString BuscarCategoria = QStringLiteral("BuscarCategoria");
}

namespace frmPideCateg {
// categ: the preset category in, the chosen one out (unchanged when
// cancelled); cancelar: False only when the user accepted.
void MostrarEx(const QString& titulo, const QString& instrucciones, std::int32_t& categ, bool& cancelar);
}

namespace frmBuscarCateg {
// The path of the chosen category ("/" for the root), "" when cancelled.
QString Mostrar();
}

// Puts the real dialogs behind the seam.
void RegistraDialogosCategorias();
