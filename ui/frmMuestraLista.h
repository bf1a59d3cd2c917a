#pragma once
// Shows a list of text lines, read-only (the detailed errors at the end of a
// long operation), each wrapped at the list's width; a double click shows a
// line in a message too.
#include "ui/DialogoAviso.h"

#include <QStringList>

class cLista;
class QListWidget;
class QPushButton;

class FrmMuestraLista : public DialogoAviso {
    Q_OBJECT
public:
    explicit FrmMuestraLista(QWidget* dueño = nullptr);

    // Asks through the prompts seam; returns when the window is closed.
    static void Mostrar(const cLista& lista, const QString& titulo);

    void Carga(const QStringList& lineas, const QString& titulo);
    Q_INVOKABLE void LocalizeConstants(const QString& idioma);
    QStringList Consts;

    QListWidget* Lista() const { return lstLista_; }
    QPushButton* Cerrar() const { return cmdCerrar_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void MuestraLinea();
    // The width a line's text wraps at, and each row's height for it.
    int AnchoTexto() const;
    void AjustaLineas();

    QListWidget* lstLista_;
    QPushButton* cmdCerrar_;
};

namespace TipoPeticion {
// A list of lines to read; no answer.
inline const QString MuestraLista = QStringLiteral("MuestraLista");
}
