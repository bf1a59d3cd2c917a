#pragma once
// What the main window asks of the windows it hosts. An entity window derives
// from VentanaEntidad and overrides what it answers; what it does not answer
// raises error 438, which the main window turns into its "not supported"
// message. A window that does not derive from it is asked by name instead:
// its Q_INVOKABLE methods "Añadir", "Borrar", "Buscar", "Propiedades",
// "QMenu* ObtieneMenuAcciones()" and those behind its Actions entries
// ("Ver(int)"…); a method it lacks gives the same error.
#include "runtime/ErrorEjecucion.h"

#include <Qt>
#include <QString>
#include <QVariantList>

class QMenu;
class QWidget;
class FrmMain;

// An entity window fills the work area whenever it comes to the front. Call
// it from the window's showEvent: it acts once its frame exists.
void MaximizaAlActivar(QWidget* form);

inline constexpr int ErrorMetodoNoAdmitido = 438;

[[noreturn]] inline void LanzaNoAdmitido(const QString& operacion)
{
    LanzaError(ErrorMetodoNoAdmitido, QStringLiteral("El objeto no acepta esta propiedad o método"), operacion);
}

// The keys of the generic verbs in an entity window's list: Ins or Ctrl+N
// adds, Del deletes, Enter or F2 opens the properties, Ctrl+F searches.
// "" for any other key.
inline QString VerboDeTecla(int tecla, Qt::KeyboardModifiers m)
{
    m &= ~Qt::KeypadModifier;
    const bool solo = m == Qt::NoModifier;
    switch (tecla) {
    case Qt::Key_Insert: return solo ? QStringLiteral("Añadir") : QString();
    case Qt::Key_N: return m == Qt::ControlModifier ? QStringLiteral("Añadir") : QString();
    case Qt::Key_Delete: return solo ? QStringLiteral("Borrar") : QString();
    case Qt::Key_Return:
    case Qt::Key_Enter: return solo || m == Qt::AltModifier ? QStringLiteral("Propiedades") : QString();
    case Qt::Key_F2: return solo ? QStringLiteral("Propiedades") : QString();
    case Qt::Key_F: return m == Qt::ControlModifier ? QStringLiteral("Buscar") : QString();
    default: return {};
    }
}

class VentanaEntidad {
public:
    virtual ~VentanaEntidad() = default;

    // The generic verbs of the toolbar and the generic Actions menu.
    virtual void Añadir() { LanzaNoAdmitido(QStringLiteral("Añadir")); }
    virtual void Borrar() { LanzaNoAdmitido(QStringLiteral("Borrar")); }
    virtual void Buscar() { LanzaNoAdmitido(QStringLiteral("Buscar")); }
    virtual void Propiedades() { LanzaNoAdmitido(QStringLiteral("Propiedades")); }

    // Sets the state of the entries of this window's Actions menu (a hidden
    // menu of the main window, reached with principal.Menu("mnuAcc…")) and
    // returns it; null when the window has no menu of its own, so that the
    // generic one is shown.
    virtual QMenu* ObtieneMenuAcciones(FrmMain& principal)
    {
        (void)principal;
        return nullptr;
    }

    // Asked when the program is about to close, before any window closes:
    // a window with unsaved work asks here and settles it (saves or drops
    // it), so that its close afterwards asks nothing. False keeps the whole
    // program open, every window as it was.
    virtual bool PreguntaCierre() { return true; }

    // The operations behind the entries of its Actions menu and of the menus
    // it pops up next to its buttons, by name ("Duplicar", "Ver" with 2…).
    virtual void Operacion(const QString& nombre, const QVariantList& argumentos)
    {
        (void)argumentos;
        LanzaNoAdmitido(nombre);
    }
};

// The package import window: the main window adds files to its list.
class VentanaImportar {
public:
    virtual ~VentanaImportar() = default;
    virtual void AñadirPaqueteLista(const QString& archivo, const QString& texto) = 0;
};
