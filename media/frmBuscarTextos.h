#pragma once
// The text search: what to look for and where (the description, the text or
// both), and the query that finds it.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class cDatabase;

namespace TipoPeticion {
// Answer: a map with "texto", "desc" and "enTexto", or Null when cancelled.
inline const QString BuscarTextos = QStringLiteral("BuscarTextos");
}

struct BusquedaTextos {
    QString texto; // as typed, blanks kept
    bool enDescripcion = true;
    bool enTexto = false;
};

namespace frmBuscarTextos {
// False when the user cancelled.
bool Mostrar(BusquedaTextos& busqueda);
}

// The query of the texts that hold the search text where it says, each value
// quoted for the database.
QString ConsultaBusquedaTextos(const cDatabase& bd, const BusquedaTextos& busqueda);

class FrmBuscarTextos : public QDialog {
public:
    explicit FrmBuscarTextos(QWidget* dueño = nullptr);
    void Carga();
    void Buscar();

    bool Cancelado() const { return cancelado_; }
    BusquedaTextos Resultado() const { return resultado_; }
    QLineEdit* Texto() const { return txtTexto_; }
    QCheckBox* EnDescripcion() const { return chkDesc_; }
    QCheckBox* EnTexto() const { return chkTexto_; }

private:
    QLineEdit* txtTexto_;
    QCheckBox* chkDesc_;
    QCheckBox* chkTexto_;
    QPushButton* cmdBuscar_;
    QPushButton* cmdCancelar_;
    bool cancelado_ = true;
    BusquedaTextos resultado_;
};

void RegistraBuscarTextos();
