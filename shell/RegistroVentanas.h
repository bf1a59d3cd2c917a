#pragma once
// Where the subsystems plug their windows into the main window. Each window
// is registered under its form name ("frmPreguntas") with the way it is shown
// and a function that builds it; the main window builds it on first use and
// keeps the one instance while it is open. Actions that are not windows of
// their own ("frmSelForm.MostrarGestiona", "CambiarUsuario") are registered
// as functions. Further command words of the dispatcher can be added here
// with the window they open and the right they need.
//
//   RegistroVentanas::Global().RegistraVentana(
//       QStringLiteral("frmPreguntas"), ModoVentana::HijaMdi,
//       [](FrmMain& principal) { return new FrmPreguntas(principal); });
//
// The form derives from VentanaEntidad (shell/VentanaEntidad.h), or has
// invokable methods of the same names, to answer the generic verbs, its
// Actions menu and the operations behind its entries; the import window also
// derives from VentanaImportar. Until a window is registered, its
// command says that it is not available.
#include "shell/Derechos.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class QWidget;
class FrmMain;

enum class ModoVentana {
    HijaMdi, // inside the main window
    Propia,  // a window of its own, owned by the main window, which it blocks while open
    Modal,   // a modal dialog owned by the main window (the function returns a QDialog)
};

struct DefinicionVentana {
    ModoVentana modo = ModoVentana::HijaMdi;
    std::function<QWidget*(FrmMain& principal)> crea;
};

struct ComandoRegistrado {
    QString ventana;                                         // form name
    std::function<bool(const DerechosUsuario&)> permitido;  // empty: no right needed
    QString negativa;                                        // refusal message
};

class RegistroVentanas {
public:
    void RegistraVentana(const QString& nombre, ModoVentana modo, std::function<QWidget*(FrmMain&)> crea);
    void RegistraAccion(const QString& nombre, std::function<void(FrmMain&)> accion);
    void RegistraComando(const QString& palabra, ComandoRegistrado comando);
    void Quita(const QString& nombre);

    const DefinicionVentana* Ventana(const QString& nombre) const;
    const std::function<void(FrmMain&)>* Accion(const QString& nombre) const;
    const ComandoRegistrado* Comando(const QString& palabra) const;
    QStringList Ventanas() const;

    // The registry the program's subsystems fill at start-up.
    static RegistroVentanas& Global();

private:
    std::map<QString, DefinicionVentana> ventanas_;
    std::map<QString, std::function<void(FrmMain&)>> acciones_;
    std::map<QString, ComandoRegistrado> comandos_;
};
