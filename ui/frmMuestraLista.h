#pragma once
// Shows a list of text lines, read-only (the detailed errors at the end of a
// long operation). A double click shows a line too long for the list whole.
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

    QListWidget* lstLista_;
    QPushButton* cmdCerrar_;
};

namespace TipoPeticion {
// A list of lines to read; no answer.
inline const QString MuestraLista = QStringLiteral("MuestraLista");
}
