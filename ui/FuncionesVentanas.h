#pragma once
// General helpers that work on windows: selecting a list entry by its item
// datum, checking a questions-per-page list, and the splash window.
#include <QString>
#include <cstdint>

class QComboBox;
class QListWidget;

// Selects the first entry whose item datum (Qt::UserRole) equals the value;
// the selection stays as it was when none does.
void SeleccionaItemDataLista(QListWidget* lista, std::int32_t valor);
void SeleccionaItemDataCombo(QComboBox* combo, std::int32_t valor);
// A list with one entry only has it selected and current, so that Enter
// takes it; any other list is left as it is. True when it selected it.
bool SeleccionaUnica(QListWidget* lista);

// A list of questions per page ("5,5,10"): true when valid; otherwise false
// with the reason in mensaje. A page of more than 10 questions asks once
// whether to go on (No: false with an empty message).
bool ValidaPreguntasPorPagina(const QString& lista, QString& mensaje);

// 1 unloads the splash window, 2 shows it, 3 hides it; then the pending
// events are processed once.
void EstadoSplash(std::int16_t codigo);
