#pragma once
// A category pane in one widget: the frame, the picture box the pane draws
// into and its scroll bar, wired to a category list control. A host places
// it and listens to SelectedPath. The keyboard works too: up and down move
// the highlight, Enter opens the highlighted row, Backspace goes up.
#include "questions/cListaCategs.h"

#include <QWidget>

class PictureBox;
class QScrollBar;

// The closed (9) and open (10) category icons of the program's icon store,
// drawn when missing.
void PreparaIconosCategorias();

class PanelCategorias : public QWidget {
    Q_OBJECT
public:
    // The names follow the form's own controls: picFrameCategs (this
    // widget), picCategs and scrCategs.
    explicit PanelCategorias(QWidget* padre = nullptr, const QString& sufijo = {});

    cListaCategs& Lista() { return lista_; }
    PictureBox* Caja() const { return caja_; }
    QScrollBar* Barra() const { return barra_; }

    QString Path() const { return lista_.Path(); }
    void Path(const QString& ruta) { lista_.Path(ruta); }
    // The highlighted category (the current one when none is).
    QString RutaElegida() const { return lista_.RutaElegida(); }

Q_SIGNALS:
    void SelectedPath(const QString& ruta);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Coloca();
    PictureBox* caja_;
    QScrollBar* barra_;
    cListaCategs lista_;
};
