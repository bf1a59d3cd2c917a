#pragma once
// What the entity windows with a category pane share (pictures, texts,
// videos, questions, tests; the exchange windows): the pane lists the
// categories and, under the name the window gives, its search results.
#include <QString>
#include <cstdint>

class PanelCategorias;

// The pane shows the search results' entry under nombre and stands on it.
void MuestraResultados(PanelCategorias& panel, const QString& nombre);
// The search results' entry goes away (a category has been chosen).
void QuitaResultados(PanelCategorias& panel);
// Whether the pane stands on the search results.
bool EnResultados(PanelCategorias& panel);
// The pane goes to the category of the row of tabla with that Index, unless
// it stands there already (names compared without case).
void VaACategoriaDe(PanelCategorias& panel, const QString& tabla, std::int32_t indice);
