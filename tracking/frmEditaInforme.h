#pragma once
// The listing layout editor: which fields print, in which order, how wide,
// and the sort field. Modal; the choices reach the definition only on
// "&Aceptar".
#include "tracking/EdicionInforme.h"
#include "ui/COwnerDrawnGrid.h"

#include <QDialog>
#include <QImage>
#include <memory>

class cInforme;
class PictureBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class FrmEditaInforme : public QDialog {
public:
    FrmEditaInforme(cInforme& informe, const QString& titulo, QWidget* dueño = nullptr);
    ~FrmEditaInforme() override;

    bool Cancelado() const { return cancelado_; }

    // The controls, for tests.
    PictureBox* picLista = nullptr;
    QLineEdit* txtAncho = nullptr;
    QLineEdit* txtAnchoTotal = nullptr;
    QComboBox* cmbCampoOrden = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    COwnerDrawnGrid odgLista;
    QLabel* lblAyuda = nullptr;
    const EdicionInforme& Edicion() const { return *edicion_; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Refresca();
    void ActualizaAnchoTotal();
    void Selecciona(int fila);
    void Acepta();
    void AjustaAltoEtiqueta(QLabel* etiqueta);

    std::unique_ptr<EdicionInforme> edicion_;
    PictureBox* picFrame = nullptr;
    PictureBox* picFlexBar = nullptr;
    QScrollBar* scrScroll = nullptr;
    QImage iconos_[2];
    int filaArrastre_ = -1;
    bool cancelado_ = true;
};

// Shows the editor for the listing; false when cancelled.
bool MuestraEditaInforme(cInforme& informe, const QString& titulo, QWidget* dueño = nullptr);
// Puts the editor and the sessions window behind their request kinds of the
// prompts seam.
void RegistraDialogosListado();
