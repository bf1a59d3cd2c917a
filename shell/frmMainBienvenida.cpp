// The main window's welcome menu and the activation of child windows.
#include "shell/frmMain.h"

#include "shell/FocoVentana.h"
#include "shell/frmMenu2.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

// ------------------------------------------------------------ Welcome menu

void FrmMain::MuestraMenu()
{
    if (menu_ && MarcoDe(menu_) && !MarcoDe(menu_)->isHidden()) {
        area_->setActiveSubWindow(MarcoDe(menu_));
        return;
    }
    auto* menu = new FrmMenu2(*this);
    menu_ = menu;
    QMdiSubWindow* marco = area_->addSubWindow(
        menu, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    marco->setAttribute(Qt::WA_DeleteOnClose);
    // No control box: only the program closes it.
    marco->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    marco->setSystemMenu(nullptr);
    marco->setWindowIcon(windowIcon());
    marco->setObjectName(QStringLiteral("marcoMenu"));
    marco->setProperty("Tag", QStringLiteral("Menu"));
    menu->show();
    marco->adjustSize();
    marco->setFixedSize(marco->sizeHint());
    CentraMenu();
    marco->show();
    area_->setActiveSubWindow(marco);
    if (AlCargarMenu)
        AlCargarMenu();
    raise();
}

void FrmMain::CentraMenu()
{
    QMdiSubWindow* marco = menu_ ? MarcoDe(menu_) : nullptr;
    if (!marco)
        return;
    const QRect r = area_->viewport()->rect();
    marco->move(std::max(0, (r.width() - marco->width()) / 2), std::max(0, (r.height() - marco->height()) / 2));
}

bool FrmMain::eventFilter(QObject* o, QEvent* e)
{
    // The menu follows every change of the work area's size (maximise,
    // restore, a drag of the border).
    if (area_ && o == area_->viewport() && e->type() == QEvent::Resize)
        CentraMenu();
    return QMainWindow::eventFilter(o, e);
}

void FrmMain::CierraMenu()
{
    if (!menu_)
        return;
    menu_->PermiteCierre();
    if (QMdiSubWindow* m = MarcoDe(menu_))
        m->close();
    else
        menu_->close();
}

void FrmMain::AlActivarHija(QMdiSubWindow* marco)
{
    if (!marco)
        return;
    // The keys go with the window that came to the front, once the welcome
    // menu (which may have had them) is gone.
    QTimer::singleShot(0, this, [this, otro = QPointer<QMdiSubWindow>(marco)] {
        if (otro && area_->currentSubWindow() == otro)
            EnfocaDentro(otro->widget());
    });
    if (!menu_ || marco == MarcoDe(menu_))
        return;
    // Another window came to the front: the welcome menu goes away.
    QTimer::singleShot(0, this, [this, otro = QPointer<QMdiSubWindow>(marco)] {
        if (otro && menu_ && area_->currentSubWindow() != MarcoDe(menu_))
            CierraMenu();
    });
}
