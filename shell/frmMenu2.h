#pragma once
// The welcome menu: six picture buttons (questions, texts, images, tests,
// students, folders) shown inside the main window whenever no other window is
// open. A button whose right the user lacks is drawn in its disabled look and
// runs nothing.
#include "runtime/Localizacion.h"
#include "shell/VentanaEntidad.h"

#include <QLabel>
#include <QWidget>

class PictureBox;
class FrmMain;

class FrmMenu2 : public QWidget, public Localizable, public VentanaEntidad {
public:
    explicit FrmMenu2(FrmMain& principal);
    ~FrmMenu2() override;

    // Rebuilds the six definitions from the user's rights.
    void ActivaDesactivaBotones();
    QMenu* ObtieneMenuAcciones(FrmMain& principal) override;
    void LocalizeConstants(const QString&) override {}

    // The program (not the user) closes the menu.
    void PermiteCierre() { cierrePermitido_ = true; }
    // The keys the window sees first; the classic key code.
    void Tecla(int codigo);

    // No button stays hot: the pointer is gone or a menu took over.
    void AcabaHover();

    // Side picture of each button (1 to 6).
    static int ImagenLateral(int boton);

    PictureBox* picMenu = nullptr;
    QLabel* imgPic = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool event(QEvent* e) override;

private:
    void DespuesDeMover();

    FrmMain& principal_;
    bool cierrePermitido_ = false;
};
