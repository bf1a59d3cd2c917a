// The main window's child windows: finding, opening, the Window menu.
#include "shell/frmMain.h"
#include "shell/FocoModal.h"
#include "shell/frmMainInterno.h"

#include "platform/Avisos.h"
#include "runtime/cLocalize.h"
#include "shell/TecladoHijas.h"
#include "shell/frmListaVentanas.h"
#include "shell/VentanaEntidad.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>

using namespace frmMainInterno;

// ----------------------------------------------------------------- Windows

QString FrmMain::NombreVisible(const QString& ventana) const { return NombreConocido(ventana); }

// Message 51 is for actions, 50 for windows. A name counts as an action if it is registered as
// one, contains a dot or does not start with "frm": "frmTextos" gets 50, while "Textos" and
// "frmTextos.Nuevo" get 51.
void FrmMain::NoDisponible(const QString& nombre)
{
    const bool esAccion = registro_->Accion(nombre) || nombre.contains(QLatin1Char('.'))
                          || !nombre.startsWith(QLatin1String("frm"));
    Mensaje(cLocalize::FormatString(Consts(esAccion ? 51 : 50), NombreVisible(nombre)), Estilo::Informacion,
            opciones_.Titulo);
}

// Climbs from the parent upwards, so it also works for a form nested deeper in the frame. Null for
// a null form and for windows that stand outside the MDI area.
QMdiSubWindow* FrmMain::MarcoDe(const QWidget* form) const
{
    for (QWidget* w = form ? form->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* m = qobject_cast<QMdiSubWindow*>(w))
            return m;
    return nullptr;
}

// Open means present and not hidden. For an MDI child the frame decides, since it is the frame
// that gets closed.
QWidget* FrmMain::Ventana(const QString& nombre) const
{
    const auto it = abiertas_.find(nombre);
    if (it == abiertas_.end() || !it->second)
        return nullptr;
    QWidget* w = it->second;
    if (QMdiSubWindow* m = MarcoDe(w))
        return m->isHidden() ? nullptr : w;
    return w->isHidden() ? nullptr : w;
}

QWidget* FrmMain::VentanaActiva() const
{
    // The current window is still known when another program has the focus; the active one is the
    // second choice.
    QMdiSubWindow* m = area_->currentSubWindow();
    if (!m || m->isHidden())
        m = area_->activeSubWindow();
    return m && !m->isHidden() ? m->widget() : nullptr;
}

QWidget* FrmMain::CreaVentana(const QString& nombre, const DefinicionVentana& def)
{
    QWidget* w = def.crea(*this);
    if (!w)
        return nullptr;
    // A name set by the creator is kept.
    if (w->objectName().isEmpty())
        w->setObjectName(nombre);
    return w;
}

// At most one window per name: an open one is brought forward instead of being built again. Null
// means that it could not be built or that it was modal, in which case it has already run and been
// deleted.
QWidget* FrmMain::AbreVentana(const QString& nombre)
{
    if (focoModal_)
        focoModal_->VentanaElegida();
    if (QWidget* abierta = Ventana(nombre)) {
        if (QMdiSubWindow* m = MarcoDe(abierta)) {
            if (m->isMinimized())
                m->showNormal();
            area_->setActiveSubWindow(m);
        } else {
            abierta->raise();
            abierta->activateWindow();
        }
        return abierta;
    }
    const DefinicionVentana* def = registro_->Ventana(nombre);
    if (!def) {
        NoDisponible(nombre);
        return nullptr;
    }
    QWidget* w = CreaVentana(nombre, *def);
    if (!w) {
        NoDisponible(nombre);
        return nullptr;
    }
    switch (def->modo) {
    case ModoVentana::HijaMdi: {
        QMdiSubWindow* marco = area_->addSubWindow(w);
        // Closing deletes the frame and the form inside it, so callers must not keep plain
        // pointers across a close.
        marco->setAttribute(Qt::WA_DeleteOnClose);
        CedeAtajos(marco);
        new TecladoHijas(*this, marco);
        abiertas_[nombre] = w;
        w->show();
        marco->show();
        area_->setActiveSubWindow(marco);
        return w;
    }
    case ModoVentana::Propia: {
        // Qt::Window keeps it a window of its own although the main window owns it. setParent()
        // hides the widget, so show() has to come later.
        w->setParent(this, Qt::Window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The main window takes no input while this one is open.
        w->setWindowModality(Qt::WindowModal);
        abiertas_[nombre] = w;
        w->show();
        w->raise();
        w->activateWindow();
        return w;
    }
    case ModoVentana::Modal: {
        Ocupado ocupado(*this);
        // The dialog may be deleted while exec() runs; the pointer is then null and the delete
        // below does nothing.
        QPointer<QWidget> guardia(w);
        if (auto* dlg = qobject_cast<QDialog*>(w)) {
            // setParent() replaces the flags, so the dialog's own are passed along. A parent
            // chosen by the creator is respected.
            if (!dlg->parentWidget())
                dlg->setParent(this, dlg->windowFlags() | Qt::Dialog);
            dlg->exec();
        }
        delete guardia.data();
        return nullptr;
    }
    }
    return nullptr;
}

void FrmMain::EjecutaAccion(const QString& nombre)
{
    const std::function<void(FrmMain&)>* accion = registro_->Accion(nombre);
    if (!accion) {
        NoDisponible(nombre);
        return;
    }
    Ocupado ocupado(*this);
    (*accion)(*this);
}

// Does nothing if the window is not open: it is not opened for the purpose. Entity windows receive
// the operation through their interface, others by method name.
void FrmMain::InvocaOperacion(const QString& ventana, const QString& operacion, const QVariantList& argumentos)
{
    QWidget* w = Ventana(ventana);
    if (!w)
        return;
    if (auto* e = dynamic_cast<VentanaEntidad*>(w))
        e->Operacion(operacion, argumentos);
    else
        LlamaPorNombre(w, operacion, argumentos);
}

// ------------------------------------------------------------- Window menu

void FrmMain::ListaVentanas()
{
    // The chosen window may vanish before it is used. The inner block ends the list and the busy
    // state first, so that the activation below is not done under them.
    QPointer<QWidget> elegida;
    {
        Ocupado ocupado(*this);
        FrmListaVentanas lista(*this);
        elegida = lista.Mostrar();
    }
    if (!elegida)
        return;
    if (focoModal_)
        focoModal_->VentanaElegida();
    if (QMdiSubWindow* m = MarcoDe(elegida)) {
        area_->setActiveSubWindow(m);
        // Unlike AbreVentana(), which restores a minimised window to its normal size.
        if (m->isMinimized())
            m->showMaximized();
    }
    elegida->setFocus();
}

void FrmMain::CierraTodo()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // subWindowList() returns a copy, so windows may close during the loop. Each is asked
        // once, and the welcome menu is passed over. An exception ends the round, but the wait
        // cursor is still taken off.
        for (QMdiSubWindow* m : area_->subWindowList()) {
            if (menu_ && m == MarcoDe(menu_))
                continue;
            // A window that keeps its work (its user cancelled) stays open.
            m->close();
        }
    } catch (...) {
    }
    QApplication::restoreOverrideCursor();
}
