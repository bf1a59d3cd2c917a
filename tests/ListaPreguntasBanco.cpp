/*
 * Lets the selected questions be dragged out as plain text, copied and never moved; the two
 * callbacks run around the drag.
 */
#include "tests/ListaPreguntasBanco.h"

#include "tests/OperacionesTests.h"

#include <QDrag>
#include <QMimeData>

ListaPreguntasBanco::ListaPreguntasBanco(QWidget* padre) : ListaOrdenada(padre)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
}

QStringList ListaPreguntasBanco::mimeTypes() const { return {QStringLiteral("text/plain")}; }

QMimeData* ListaPreguntasBanco::mimeData(const QList<QListWidgetItem*>&) const
{
    auto* m = new QMimeData;
    m->setText(TextoArrastrePreguntas(this));
    return m;
}

void ListaPreguntasBanco::startDrag(Qt::DropActions)
{
    if (!isEnabled() || selectedItems().isEmpty()) return;
    if (AlEmpezar) AlEmpezar();
    auto* d = new QDrag(this);
    // The argument can be empty because mimeData ignores it and works from the list itself.
    d->setMimeData(mimeData({}));
    // Returns when the drag ends, dropped or not, so AlTerminar follows either way.
    d->exec(Qt::CopyAction, Qt::CopyAction);
    if (AlTerminar) AlTerminar();
}
