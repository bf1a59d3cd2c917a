#pragma once
// The bank list of the tests window: sorted, several rows at a time, and the
// selected rows dragged as the question drag text.
#include "ui/ListaOrdenada.h"

#include <functional>

class ListaPreguntasBanco : public ListaOrdenada {
public:
    explicit ListaPreguntasBanco(QWidget* padre = nullptr);
    // Around a drag, so that the window lets its question list take it.
    std::function<void()> AlEmpezar;
    std::function<void()> AlTerminar;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& elementos) const override;
    void startDrag(Qt::DropActions acciones) override;
};
