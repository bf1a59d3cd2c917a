/*
 * Keeps a list's rows and selection in step with the item its window shows. The list's signals are
 * never blocked: the functions raise the window's own flag callado while they work, and the
 * window's handler must test it. QScopedValueRollback puts back the value the flag had, so a call
 * made while it is already set leaves it set. A disabled list means one that holds only its
 * placeholder, and the lookups here treat it as empty.
 */
#include "ui/ListaEntidades.h"

#include "ui/ConsultasListas.h"
#include "ui/ListaOrdenada.h"

#include <QApplication>
#include <QFocusEvent>
#include <QListWidget>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>

int FilaDeDato(const QListWidget* lista, std::int32_t dato)
{
    // The placeholder's datum is 0, so without this a search for 0 would find it.
    if (!lista->isEnabled())
        return -1;
    for (int i = 0; i < lista->count(); ++i)
        if (lista->item(i)->data(Qt::UserRole).toInt() == dato)
            return i;
    return -1;
}

std::int32_t DatoSeleccionado(const QListWidget* lista)
{
    const auto sel = lista->selectedItems();
    if (!lista->isEnabled() || sel.isEmpty())
        return 0;
    return sel.first()->data(Qt::UserRole).toInt();
}

bool SeleccionaDato(QListWidget* lista, std::int32_t dato, bool& callado, const std::function<void()>& alClic)
{
    const int fila = FilaDeDato(lista, dato);
    if (fila < 0) {
        // Current row and selection are separate states in Qt, so both are cleared.
        const QScopedValueRollback<bool> mudo(callado, true);
        lista->setCurrentRow(-1);
        lista->clearSelection();
        return false;
    }
    // Making current a row that is current already sends no signal, so alClic stands in for it.
    if (lista->currentRow() == fila && lista->item(fila)->isSelected()) {
        if (alClic)
            alClic();
    } else {
        lista->setCurrentRow(fila);
    }
    return true;
}

bool QuitaFilaLista(QListWidget* lista, int fila, bool& callado, const QString& vacia)
{
    if (fila >= 0) {
        const QScopedValueRollback<bool> mudo(callado, true);
        delete lista->takeItem(fila);
    }
    if (lista->count() > 0 && lista->isEnabled()) {
        {
            // Taking out the current row makes Qt choose another by itself. With that choice
            // undone in silence, the setCurrentRow after this block is a real change, heard once
            // even when Qt had chosen the same row.
            const QScopedValueRollback<bool> mudo(callado, true);
            lista->setCurrentRow(-1);
            lista->clearSelection();
        }
        // With three rows and row 2 taken out, two are left and 2 is clamped to 1; a fila of -1
        // gives row 0.
        lista->setCurrentRow(std::clamp(fila, 0, lista->count() - 1));
        return false;
    }
    const QScopedValueRollback<bool> mudo(callado, true);
    // A list that was already disabled still holds its old placeholder; clearing first leaves
    // exactly one.
    lista->clear();
    AñadeElemento(lista, vacia, 0);
    lista->setEnabled(false);
    return true;
}

void LlenaListaCallada(QListWidget* lista, bool& callado, const QString& sql, const QString& campoTexto)
{
    const QScopedValueRollback<bool> mudo(callado, true);
    LlenaLista(lista, sql, campoTexto, true, QStringLiteral("Index"));
}

void LlenaCategoriaCallada(QListWidget* lista, bool& callado, short tipo, std::int32_t categoria,
                           bool conSubcategorias)
{
    const QScopedValueRollback<bool> mudo(callado, true);
    LlenaListaElementosCategoria(tipo, lista, categoria, conSubcategorias);
}

void RenombraDato(QListWidget* lista, std::int32_t dato, const QString& texto, bool& callado)
{
    const int fila = FilaDeDato(lista, dato);
    if (fila < 0)
        return;
    const QScopedValueRollback<bool> mudo(callado, true);
    lista->item(fila)->setText(texto);
}

namespace {
class FiltroEligeAlEntrar : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::FocusIn)
            return false;
        auto* l = qobject_cast<QListWidget*>(o);
        // A mouse click is left out because it selects its own row afterwards. A current row of -1
        // becomes 0.
        if (l && static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason && l->isEnabled() && l->count() > 0
            && l->selectedItems().isEmpty())
            l->setCurrentRow(std::max(0, l->currentRow()));
        // The event is never swallowed, so the list still handles its focus as usual.
        return false;
    }
};
} // namespace

void EligeAlEntrar(QListWidget* lista)
{
    // The list owns the filter, which is destroyed with it.
    lista->installEventFilter(new FiltroEligeAlEntrar(lista));
}

bool EligePrimeraFila(QListWidget* lista)
{
    if (!lista->isEnabled() || lista->count() == 0)
        return false;
    lista->setCurrentRow(0);
    return true;
}

void EnfocaListaLlena(QListWidget* lista, QWidget* ventana)
{
    // The zero timer waits for the event loop. With lista as its context the call is dropped if
    // the list is destroyed first, and the QPointer covers the window. Focus held by a widget
    // outside ventana is left there.
    QTimer::singleShot(0, lista, [lista, v = QPointer<QWidget>(ventana)] {
        QWidget* foco = QApplication::focusWidget();
        if (v && lista->isEnabled() && lista->isVisible() && (!foco || v->isAncestorOf(foco)))
            lista->setFocus(Qt::OtherFocusReason);
    });
}

void TraeAlFrente(QWidget* ventana)
{
    // A child widget is visible only while its parent is, so the frame is shown too.
    if (QWidget* marco = ventana->parentWidget())
        marco->show();
    ventana->show();
    ventana->raise();
}

void PonFilaCallada(QListWidget* lista, int fila, bool& callado)
{
    const QScopedValueRollback<bool> mudo(callado, true);
    if (fila < 0 || fila >= lista->count() || !lista->isEnabled()) {
        lista->setCurrentRow(-1);
        lista->clearSelection();
        return;
    }
    lista->setCurrentRow(fila);
    // If the row was current but not selected, setCurrentRow changes nothing; this selects it all
    // the same.
    lista->item(fila)->setSelected(true);
}

QListWidgetItem* AñadeFilaDato(QListWidget* lista, const QString& texto, std::int32_t dato, bool& callado)
{
    const QScopedValueRollback<bool> mudo(callado, true);
    // The placeholder must go before the new row comes in, or it would stay as a row with datum 0
    // in an enabled list.
    if (!lista->isEnabled()) {
        lista->clear();
        lista->setEnabled(true);
    }
    return AñadeElemento(lista, texto, dato);
}
