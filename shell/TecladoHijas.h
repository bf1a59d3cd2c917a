#pragma once
// Keys and context menus of the windows the main window hosts, where the
// window's own widgets leave them: in any list or list of choices, the menu
// key, Shift+F10 and a right click open the window's Actions menu; anywhere in the window,
// Ctrl+N adds, also when its list is empty and cannot take the focus, and
// also from a list of choices (a combo box), which would take Ctrl and a
// letter as a search of its entries.
#include <QObject>

// The property that makes an owner-drawn list (a picture box that draws its
// rows) a list for the keys and menus above, as an item view is.
inline constexpr const char* kListaPropia = "listaPropia";

class QMdiSubWindow;
class FrmMain;

class TecladoHijas : public QObject {
public:
    // Watches the frame for as long as it lives.
    TecladoHijas(FrmMain& principal, QMdiSubWindow* marco);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool AbreAcciones(QWidget* origen, bool teclado, const QPoint& global);
    FrmMain& principal_;
    QMdiSubWindow* marco_;
};
