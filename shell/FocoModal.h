#pragma once
// When a modal dialog or prompt closes, the child window that opened it is
// active again with the focus where it was, whatever the work done behind
// the dialog brought forward; unless a window was opened on purpose since
// (a command that ends by showing a window keeps it in front).
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

class FocoModal : public QObject {
public:
    explicit FocoModal(QMdiArea* area);
    ~FocoModal() override;

    // A window was brought to the front on purpose.
    void VentanaElegida() { ++elecciones_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Abierto {
        QPointer<QWidget> dialogo;
        QPointer<QWidget> foco;
        QPointer<QMdiSubWindow> marco;
        int elecciones = 0;
    };
    void Restaura(const Abierto& a);

    QMdiArea* area_;
    QList<Abierto> abiertos_;
    // The last one closed, put back again when the window manager hands the
    // main window its activation late.
    std::optional<Abierto> cerrado_;
    // The last one closed, for a dialog shown before the main window is
    // active again.
    std::optional<Abierto> ultimo_;
    QElapsedTimer desdeCierre_;
    int elecciones_ = 0;
};
