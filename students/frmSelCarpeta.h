#pragma once
// The folder pickers (one folder, or several) and the folder search dialog:
// folders found by a text or by a test they hold.
#include "students/DialogosCarpetas.h"

#include <QDialog>
#include <QList>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The test field shared by the three forms: a read-only box and "…".
class CampoTestCarpetas {
public:
    void Crea(QWidget* padre);
    // Asks the test picker; false when cancelled (nothing changes).
    bool SeleccionaTest();
    QLineEdit* txtTest = nullptr;
    QPushButton* cmdSelTest = nullptr;
    QRadioButton* optTest = nullptr;
    std::int32_t test = 0;
};

class FrmSelCarpeta : public QDialog {
public:
    FrmSelCarpeta(bool varias, QWidget* dueño = nullptr);
    void Mostrar();
    void VistaPrevia();
    void ActualizaBotones();
    void Aceptar();
    // The chosen folder (one), 0 when cancelled.
    std::int32_t Elegida() const { return elegidas_.isEmpty() ? 0 : elegidas_.first(); }
    // The chosen folders in the list's order, empty when cancelled.
    const QList<std::int32_t>& Elegidas() const { return elegidas_; }
    QString Consts(int i) const { return consts_.value(i); }

    QRadioButton* optTexto;
    QLineEdit* txtTexto;
    CampoTestCarpetas campo;
    QPushButton* cmdMostrar;
    QListWidget* lstCarpetas;
    QPushButton *cmdAceptar, *cmdCancelar, *cmdVistaPrevia;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool varias_;
    QStringList consts_;
    QList<std::int32_t> elegidas_;
};

class FrmBuscarCarpetas : public QDialog {
public:
    explicit FrmBuscarCarpetas(QWidget* dueño = nullptr);
    void Buscar();
    bool Cancelado() const { return cancelado_; }
    const CriterioCarpetas& Criterio() const { return criterio_; }
    QString Consts(int i) const;

    QRadioButton* optTexto;
    QLineEdit* txtTexto;
    QCheckBox *chkBuscarNombre, *chkBuscarDesc, *chkBuscarNotas;
    CampoTestCarpetas campo;
    QPushButton *cmdBuscar, *cmdCancelar;

private:
    QStringList consts_;
    CriterioCarpetas criterio_;
    bool cancelado_ = true;
};
