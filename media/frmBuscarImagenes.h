#pragma once
// The media search dialog: asks for the text that descriptions are searched
// for. The images windows use it with its own caption, the video windows
// with theirs; the caller builds and runs the search.
#include <QDialog>

class QLineEdit;
class QPushButton;
class cDatabase;

namespace TipoPeticion {
// Request: titulo = the caption handed in ("" keeps "Buscar imágenes").
// Answer: the text as typed, or Null when cancelled.
inline const QString BuscarImagenes = QStringLiteral("BuscarImagenes");
}

namespace frmBuscarImagenes {
// Fills texto and returns false when not cancelled; true when cancelled.
// An empty caption keeps the dialog's own.
bool Mostrar(QString& texto, const QString& titulo = {});
}

// "select * from <tabla> where Desc like '*<texto>*'" with the text matched
// literally, followed by the given tail (" order by Desc" or nothing) and ";".
QString ConsultaBusquedaDescripcion(const cDatabase& bd, const QString& tabla, const QString& texto,
                                    const QString& cola = {});

class FrmBuscarImagenes : public QDialog {
public:
    explicit FrmBuscarImagenes(const QString& titulo = {}, QWidget* dueño = nullptr);
    void Buscar();

    bool Cancelado() const { return cancelado_; }
    QString Texto() const { return texto_; }
    QLineEdit* CajaTexto() const { return txtTexto_; }

private:
    QLineEdit* txtTexto_;
    QPushButton* cmdBuscar_;
    QPushButton* cmdCancelar_;
    bool cancelado_ = true;
    QString texto_;
};

// Adds the dialog to the prompts seam.
void RegistraBuscarImagenes();
