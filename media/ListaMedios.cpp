/*
 * Removes a row and hands the selection to its neighbour, or leaves a disabled placeholder.
 */
#include "media/ListaMedios.h"

#include "ui/ListaOrdenada.h"

#include <QListWidget>
#include <algorithm>

bool QuitaFilaLista(QListWidget* lista, int fila, bool& callado, const QString& vacia)
{
    callado = true;
    if (fila >= 0)
        delete lista->takeItem(fila);
    callado = false;
    if (lista->count() > 0) {
        callado = true;
        // With no current row left, the choice below counts as a change even when the row number
        // stays the same.
        lista->setCurrentRow(-1);
        lista->clearSelection();
        callado = false;
        lista->setCurrentRow(std::clamp(fila, 0, lista->count() - 1));
        return false;
    }
    callado = true;
    AñadeElemento(lista, vacia, 0);
    lista->setEnabled(false);
    callado = false;
    return true;
}
