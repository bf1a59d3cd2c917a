#include "shell/FocoModal.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace {
// The child window a widget lies in, or its own window outside the area.
QWidget* Ambito(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* marco = qobject_cast<QMdiSubWindow*>(p)) return marco;
        if (p->isWindow()) return p;
    }
    return nullptr;
}
} // namespace

FocoModal::FocoModal(QMdiArea* area) : QObject(area), area_(area) { qApp->installEventFilter(this); }

FocoModal::~FocoModal()
{
    if (qApp) qApp->removeEventFilter(this);
}

bool FocoModal::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && o == area_->window()) ultimo_.reset();
    if (e->type() == QEvent::WindowActivate && o == area_->window() && cerrado_) {
        if (desdeCierre_.elapsed() < 1000)
            QTimer::singleShot(0, this, [this, a = *cerrado_] { Restaura(a); });
        cerrado_.reset();
        return false;
    }
    if ((e->type() != QEvent::Show && e->type() != QEvent::Hide) || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (!w->isWindow() || w->windowModality() == Qt::NonModal || w == area_->window()) return false;
    if (e->type() == QEvent::Show) {
        for (const Abierto& a : std::as_const(abiertos_))
            if (a.dialogo == w) return false;
        // Show comes before the dialog takes the focus: it is still the opener's.
        QWidget* foco = QApplication::focusWidget();
        QMdiSubWindow* marco = area_->activeSubWindow();
        if (foco && foco->window() != area_->window()) marco = nullptr;
        // A notice shown as a dialog closes, before the focus is back: it
        // gives back what that dialog was to give back.
        if (!foco && ultimo_ && ultimo_->foco && ultimo_->elecciones == elecciones_) {
            foco = ultimo_->foco;
            marco = ultimo_->marco;
        }
        abiertos_.append({w, foco, marco, elecciones_});
        return false;
    }
    for (qsizetype i = abiertos_.size() - 1; i >= 0; --i) {
        if (abiertos_[i].dialogo != w) continue;
        const Abierto a = abiertos_.takeAt(i);
        // After the code behind the dialog has run: what it brought forward
        // is put back.
        QTimer::singleShot(0, this, [this, a] { Restaura(a); });
        cerrado_ = a;
        ultimo_ = a;
        desdeCierre_.start();
        break;
    }
    abiertos_.removeIf([](const Abierto& a) { return a.dialogo.isNull(); });
    return false;
}

void FocoModal::Restaura(const Abierto& a)
{
    if (a.elecciones != elecciones_) return;
    // Inside a dialog still open, only its focus comes back.
    if (QWidget* m = QApplication::activeModalWidget(); m && (!a.foco || a.foco->window() != m)) return;
    if (a.marco && !QApplication::activeModalWidget()) {
        if (a.marco->isHidden() || a.marco->mdiArea() != area_) return;
        if (area_->activeSubWindow() != a.marco) area_->setActiveSubWindow(a.marco);
    }
    if (a.foco && a.foco->isVisible() && a.foco->isEnabled()) {
        QWidget* v = a.foco->window();
        if (v && !v->isActiveWindow() && v->isVisible()) v->activateWindow();
        // The code behind the dialog may send the focus elsewhere in the same
        // window (the box a refusal names): that choice stands.
        QWidget* destino = a.foco;
        if (QWidget* elegido = v ? v->focusWidget() : nullptr;
            elegido && elegido != a.foco && elegido->isVisible() && elegido->isEnabled()
            && Ambito(elegido) == Ambito(a.foco))
            destino = elegido;
        destino->setFocus(Qt::ActiveWindowFocusReason);
    }
}
