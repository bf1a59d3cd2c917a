#pragma once
// Logging in: the classic login window, the welcome window that lists the
// users, the login made at start-up and the change of user.
#include "runtime/Localizacion.h"

#include <QDialog>
#include <functional>
#include <memory>

class cDatabase;
class cOwnerDrawnList;
class cScroll;
class PictureBox;
class QLabel;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTimer;

// How the shell's modal dialogs are shown: exec() unless a test drives them.
using EjecutorDialogo = std::function<int(QDialog&)>;
void FijaEjecutorDialogos(EjecutorDialogo ejecutor);
int EjecutaDialogo(QDialog& dialogo);

class FrmLogin : public QDialog, public Localizable {
public:
    // arriba: the program is starting and its splash window is visible.
    FrmLogin(cDatabase& bd, bool oldlogin, bool arriba = false, QWidget* dueño = nullptr);
    ~FrmLogin() override;

    void LocalizeConstants(const QString& local) override;
    // The "Aceptar" button.
    void Aceptar();

    QLabel* lblLabels[2];
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    TablaConsts Consts;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    cDatabase& bd_;
    bool oldlogin_;
    bool focoPendiente_ = true;
};

class FrmBienvenida : public QDialog, public Localizable {
public:
    FrmBienvenida(cDatabase& bd, bool arriba = false, QWidget* dueño = nullptr);
    ~FrmBienvenida() override;

    void LocalizeConstants(const QString& local) override;

    // A row chosen in the list (the list's Click).
    void FilaElegida();
    // Selects a row as a mouse press on it would.
    void Elige(int fila);
    // Enter in the password box.
    void ContraseñaIntroducida();
    // Moves the keyboard's highlight to a row without acting on it.
    void Resalta(int fila);
    // Enter or Space on the highlighted row: what a click on it does.
    void ActivaResaltada();
    // The cancel picture: 0 normal, 1 pressed, 2 hover.
    void EstadoCancelar(int estado);
    int EstadoCancelarMostrado() const;

    // The password box, made on first use (or once the window is painted).
    QLineEdit* CajaContraseña();

    PictureBox* picLista;
    PictureBox* picScroll;
    QLabel* lblUname;
    QLabel* lblPasswd;
    QLineEdit* txtPasswd;   // null until CajaContraseña
    QLabel* imgCancelar;
    QLabel* imgBots[3];
    std::unique_ptr<cOwnerDrawnList> Lista;
    std::unique_ptr<cScroll> Scroll;
    QTimer* tmrScroll;
    TablaConsts Consts;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    bool event(QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void PintaFila(int indice, float x0, float xf, float y0, bool elegida);
    void OcultaContraseña();
    bool ContraseñaAbierta() const;
    bool TeclaLista(const QKeyEvent& e);
    void RuedaLista(int delta);
    void ColocaContraseña();

    cDatabase& bd_;
    int ultimaFila_ = -1;
    bool cajaPedida_ = false;
    int restoRueda_ = 0;
    QPointF posLblPasswd_, posTxtPasswd_, posLblUname_;
};

// The login at start-up: the "uname" and "passwd" options, then the system
// user when WindowsLogin is on, else the only user when he has no password
// (not with oldlogin), else a login window. False when nobody logged in.
struct OpcionesEntrada {
    QString uname;
    QString passwd;
    bool oldlogin = false;
    bool WindowsLogin = false;
    bool splashVisible = false;
    QWidget* dueño = nullptr;
};
bool EntradaAlArrancar(cDatabase& bd, const OpcionesEntrada& opciones);
// Closes the login window on screen, as if cancelled: the start found it
// cannot go on.
void CierraVentanaEntrada();

// The change of user. When the window is closed without a login the
// previous user stays. The caller closes the other windows when another user
// came in, and rebuilds the toolbar in every case but a cancel.
enum class ResultadoCambio { Cancelado, MismoUsuario, OtroUsuario };
ResultadoCambio CambiaUsuario(cDatabase& bd, bool oldlogin, QWidget* dueño = nullptr);
