/*
 * Gives prompt windows their border, fonts, centring and a single way of being dismissed. Close
 * box, Esc and reject() all lead to the cancel button when it is set and enabled. Otherwise the
 * close box and reject() call AlCerrarSinCancelar, while Esc does nothing.
 */
#include "ui/DialogoAviso.h"

#include "ui/ContextoUI.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <cmath>

DialogoAviso::DialogoAviso(QWidget* dueño, const QString& nombre, bool conCierre) : QDialog(dueño)
{
    setObjectName(nombre);
    // CustomizeWindowHint switches off the default title bar buttons, so the close box appears
    // only if its flag is added below.
    Qt::WindowFlags f = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (conCierre)
        f |= Qt::WindowCloseButtonHint;
    setWindowFlags(f);
    setModal(true);
    setFont(FuenteDialogo());
    setSizeGripEnabled(false);
}

DialogoAviso::~DialogoAviso()
{
    ContextoUI::OlvidaFormulario(this);
}

int DialogoAviso::Px(int twips)
{
    // Rounds to the nearest pixel: 100 twips are 6.67 and give 7.
    return int(std::lround(twips / 15.0));
}

QFont DialogoAviso::FuenteDialogo()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    return f;
}

QFont DialogoAviso::FuenteResaltada()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9);
    f.setBold(true);
    return f;
}

void DialogoAviso::CentraSobre(const QWidget* otra)
{
    QRect zona;
    if (otra && otra->isVisible()) {
        zona = otra->frameGeometry();
    } else {
        // Used when there is no other window or it is hidden, as a hidden window's position means
        // nothing to the user.
        const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (s)
            zona = s->availableGeometry();
    }
    if (zona.isNull())
        return;
    // The frame's size includes the title bar; the plain size stands in if the frame has none.
    const QSize t = frameGeometry().size().isEmpty() ? size() : frameGeometry().size();
    move(zona.left() + (zona.width() - t.width()) / 2, zona.top() + (zona.height() - t.height()) / 2);
}

void DialogoAviso::FijaTamaño(int ancho, int alto)
{
    setFixedSize(ancho, alto);
}

void DialogoAviso::closeEvent(QCloseEvent* e)
{
    // A window already hidden has had its answer, so a late close must not press cancel again.
    if (!isVisible()) {
        e->accept();
        return;
    }
    // click() does nothing on a disabled button, so that case has to take the other branch or
    // closing would give no answer.
    if (cancelar_ && cancelar_->isEnabled())
        cancelar_->click();
    else
        AlCerrarSinCancelar();
    e->accept();
}

void DialogoAviso::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (cancelar_ && cancelar_->isEnabled())
            cancelar_->click();
        // Esc is consumed even without a cancel button; passed on, QDialog would turn it into
        // reject().
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// QDialog::reject() is not called, so the window closes only if the button's handler or
// AlCerrarSinCancelar ends it.
void DialogoAviso::reject()
{
    // Reached only through paths other than Esc and the close box (those are
    // handled above); treat it as the close box.
    if (cancelar_ && cancelar_->isEnabled())
        cancelar_->click();
    else
        AlCerrarSinCancelar();
}
