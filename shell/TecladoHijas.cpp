#include "shell/TecladoHijas.h"

#include "platform/SuperficieDibujo.h"
#include "shell/VentanaEntidad.h"
#include "shell/frmMain.h"

#include <QAbstractItemView>
#include "ui/FiltroAplicacion.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>

namespace {
// The list a widget is, or whose viewport it is: an item view, an
// owner-drawn list, or a list of choices (a window's chooser, such as the
// book of the books window).
QWidget* ListaDe(QWidget* w, const QWidget* tope)
{
    for (; w && w != tope; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) || w->property(kListaPropia).toBool())
            return w;
    return nullptr;
}
} // namespace

TecladoHijas::TecladoHijas(FrmMain& principal, QMdiSubWindow* marco)
    : QObject(marco), principal_(principal), marco_(marco)
{
    marco->installEventFilter(this);
    // A combo box that cannot be typed into searches its entries with every
    // key that has a text, Ctrl and a letter too (a control character): that
    // key goes on to the window as if the box had left it.
    new FiltroAplicacion(this, [this](QObject* o, QEvent* e) {
        if (e->type() != QEvent::KeyPress) return false;
        auto* c = qobject_cast<QComboBox*>(o);
        if (!c || c->isEditable() || !marco_->isAncestorOf(c)) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier || k->key() < Qt::Key_A || k->key() > Qt::Key_Z)
            return false;
        if (QWidget* p = c->parentWidget()) QCoreApplication::sendEvent(p, k);
        return true;
    });
}

bool TecladoHijas::AbreAcciones(QWidget* origen, bool teclado, const QPoint& global)
{
    QWidget* lista = ListaDe(origen, marco_);
    if (!lista || !principal_.VentanaActiva() || !marco_->isAncestorOf(lista))
        return false;
    QPoint p = global;
    if (teclado) {
        if (auto* l = qobject_cast<QAbstractItemView*>(lista)) {
            const QModelIndex i = l->currentIndex();
            p = l->viewport()->mapToGlobal(i.isValid() ? l->visualRect(i).bottomLeft() : QPoint(0, 0));
        } else if (qobject_cast<QComboBox*>(lista)) {
            p = lista->mapToGlobal(lista->rect().bottomLeft());
        } else {
            p = lista->mapToGlobal(QPoint(0, 0));
        }
    }
    const QPoint enPrincipal = principal_.mapFromGlobal(p);
    principal_.MenuAcciones(enPrincipal.x() * TwipsPorPixelX(), enPrincipal.y() * TwipsPorPixelY());
    // Opened from the keyboard, the menu starts on its first entry that can
    // run, so that Enter runs it, as a menu opened by its key does.
    QMenu* m = principal_.UltimoMenuAcciones();
    if (teclado && m && m->isVisible())
        for (QAction* a : m->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                m->setActiveAction(a);
                break;
            }
    return true;
}

bool TecladoHijas::eventFilter(QObject* o, QEvent* e)
{
    if (o != marco_)
        return false;
    // Events reach the frame only when the widget they were meant for left
    // them: a window's own menus and keys come first.
    switch (e->type()) {
    case QEvent::ContextMenu: {
        auto* c = static_cast<QContextMenuEvent*>(e);
        const bool teclado = c->reason() != QContextMenuEvent::Mouse;
        QWidget* origen = teclado ? marco_->focusWidget() : marco_->childAt(marco_->mapFromGlobal(c->globalPos()));
        return AbreAcciones(origen, teclado, c->globalPos());
    }
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
        if (k->key() == Qt::Key_Menu || (k->key() == Qt::Key_F10 && m == Qt::ShiftModifier))
            return AbreAcciones(marco_->focusWidget(), true, {});
        if (k->key() == Qt::Key_N && m == Qt::ControlModifier) {
            principal_.Comando(QStringLiteral("Añadir"), QString());
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
