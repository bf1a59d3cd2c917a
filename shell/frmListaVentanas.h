#pragma once
// The list of the open windows of the main window, sorted by caption: go to
// one of them or close one.
#include "runtime/Localizacion.h"

#include <QDialog>
#include <QPointer>

class QListWidget;
class QPushButton;
class FrmMain;

class FrmListaVentanas : public QDialog, public Localizable {
public:
    explicit FrmListaVentanas(FrmMain& principal);

    // Shows the list modally; the chosen window, or null when cancelled.
    QWidget* Mostrar();
    void LocalizeConstants(const QString&) override;

    // The window chosen so far (null until one is chosen).
    QWidget* Resultado() const { return resultado_; }
    // The window an entry stands for.
    QWidget* VentanaDe(int fila) const;
    void CerrarVentana();
    void IrA();

    QListWidget* lstVentanas;
    QPushButton* cmdCerrarVentana;
    QPushButton* cmdCancelar;
    QPushButton* cmdAceptar;
    TablaConsts Consts;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Llena();
    // Rebuilds the list as the windows are now, keeping the chosen entry.
    void Sigue();
    void Vigila();
    void ActualizaBotones();

    FrmMain& principal_;
    QPointer<QWidget> resultado_;
    bool pendiente_ = false;
};
