/*
 * Shows the main window's visible child windows in a sorted list, from which the user goes to one
 * or closes it. Llena fills the list once, on construction; afterwards an event filter on the work
 * area, the frames and their forms notices changes and has Sigue rebuild it. Each entry carries a
 * pointer to its form, which VentanaDe reads back, so captions may repeat. IrA leaves the choice
 * in resultado_, which Mostrar returns once the dialog ends.
 */
#include "shell/frmListaVentanas.h"

#include "platform/Avisos.h"
#include "runtime/cLocalize.h"
#include "shell/frmMain.h"
#include "ui/DialogoFijo.h"

#include <QEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The item data slot that holds the form's pointer, apart from the caption shown.
constexpr int kRolVentana = Qt::UserRole + 1;
}

FrmListaVentanas::FrmListaVentanas(FrmMain& principal) : QDialog(&principal), principal_(principal)
{
    setObjectName(QStringLiteral("frmListaVentanas"));
    setWindowTitle(QStringLiteral("Lista de ventanas"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);

    lstVentanas = new QListWidget(this);
    lstVentanas->setObjectName(QStringLiteral("lstVentanas"));
    // Entries go in at their alphabetical place, so a row number says nothing about the order in
    // which the windows were created.
    lstVentanas->setSortingEnabled(true);
    cmdCerrarVentana = new QPushButton(QStringLiteral("C&errar ventana"), this);
    cmdCerrarVentana->setObjectName(QStringLiteral("cmdCerrarVentana"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdAceptar = new QPushButton(QStringLiteral("&Ir a"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);

    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdCerrarVentana);
    botones->addStretch();
    botones->addWidget(cmdCancelar);
    botones->addWidget(cmdAceptar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lstVentanas);
    todo->addLayout(botones);
    resize(377, 186); // 5655 x 2790 twips

    // Both signals are needed: the buttons depend on the current row and on whether it is
    // selected, and either can change without the other.
    connect(lstVentanas, &QListWidget::currentRowChanged, this, [this] { ActualizaBotones(); });
    connect(lstVentanas, &QListWidget::itemSelectionChanged, this, [this] { ActualizaBotones(); });
    connect(lstVentanas, &QListWidget::itemDoubleClicked, this, [this] { IrA(); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { IrA(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdCerrarVentana, &QPushButton::clicked, this, [this] { CerrarVentana(); });

    // Without a localizer the texts must still be defined, as CerrarVentana reads them from
    // Consts.
    if (cLocalize* loc = Localizador())
        loc->LocalizeForm(this);
    else
        LocalizeConstants({});
    // Its caption is longer than the other buttons': room on both sides, as
    // they have.
    const int margen = cmdCerrarVentana->fontMetrics().averageCharWidth() * 2;
    // Measured after translation, on the caption really shown and without the "&" that only marks
    // the shortcut. With an average character of 6 pixels, margen is 12 and the button gets 32
    // pixels more than its text.
    cmdCerrarVentana->setMinimumWidth(
        cmdCerrarVentana->fontMetrics().horizontalAdvance(cmdCerrarVentana->text().remove(u'&')) + 2 * margen + 8);
    // Windows open and close behind the list (the welcome menu comes back
    // when the last one goes): the list follows them.
    principal_.Area()->viewport()->installEventFilter(this);
    Llena();
    FijaTamañoDialogo(*this);
}

// Frames report being shown or hidden, forms a change of caption. It can run on every refill
// because Qt does not add the same filter twice to an object.
void FrmListaVentanas::Vigila()
{
    for (QMdiSubWindow* marco : principal_.Area()->subWindowList()) {
        marco->installEventFilter(this);
        if (QWidget* form = marco->widget())
            form->installEventFilter(this);
    }
}

bool FrmListaVentanas::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowTitleChange:
        // One change in the windows can send several events. The first one schedules a rebuild and
        // the others find pendiente_ set, so the list is rebuilt once, after the event in progress
        // has been dealt with; a child just added may not be fully built yet.
        if (!pendiente_) {
            pendiente_ = true;
            QTimer::singleShot(0, this, [this] { Sigue(); });
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

void FrmListaVentanas::Sigue()
{
    // Lowered first, so that a change arriving from here on schedules another rebuild.
    pendiente_ = false;
    const QListWidgetItem* actual = lstVentanas->currentItem();
    // Must be read before clear(), which deletes the items. A current entry that is not selected
    // does not count as chosen.
    QWidget* elegida = actual && actual->isSelected() ? VentanaDe(lstVentanas->currentRow()) : nullptr;
    // Keeps the list's signals quiet while it is half filled; the buttons are updated once at the
    // end.
    const QSignalBlocker bloqueo(lstVentanas);
    lstVentanas->clear();
    Vigila();
    for (QMdiSubWindow* marco : principal_.Area()->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* form = marco->widget();
        if (!form || marco->isHidden())
            continue;
        auto* item = new QListWidgetItem(form->windowTitle());
        item->setData(kRolVentana, QVariant::fromValue<QObject*>(form));
        lstVentanas->addItem(item);
        if (form == elegida)
            lstVentanas->setCurrentItem(item);
    }
    // When the chosen window is no longer listed, or none was chosen, nothing stays selected, so
    // the buttons cannot act on an entry the user did not pick.
    if (!elegida || !lstVentanas->currentItem()) {
        lstVentanas->setCurrentRow(-1);
        lstVentanas->clearSelection();
    }
    ActualizaBotones();
}

void FrmListaVentanas::LocalizeConstants(const QString&)
{
    Consts.Define({QStringLiteral("No se puede cerrar el menú."), QStringLiteral("Cerrar ventana")});
    if (cLocalize* loc = Localizador())
        Consts.Localiza(*loc, objectName());
}

// The first filling starts from the active window, where Sigue keeps the user's selection. If the
// active window is not listed, no entry is chosen here. Frames that are hidden or hold no form are
// left out.
void FrmListaVentanas::Llena()
{
    lstVentanas->clear();
    Vigila();
    QListWidgetItem* elegido = nullptr;
    QWidget* activa = principal_.VentanaActiva();
    for (QMdiSubWindow* marco : principal_.Area()->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* form = marco->widget();
        if (!form || marco->isHidden())
            continue;
        auto* item = new QListWidgetItem(form->windowTitle());
        item->setData(kRolVentana, QVariant::fromValue<QObject*>(form));
        lstVentanas->addItem(item);
        if (form == activa)
            elegido = item;
    }
    if (elegido)
        lstVentanas->setCurrentItem(elegido);
    resultado_ = nullptr;
    ActualizaBotones();
}

// A row out of range, -1 included, has no item and gives null.
QWidget* FrmListaVentanas::VentanaDe(int fila) const
{
    const QListWidgetItem* item = lstVentanas->item(fila);
    return item ? qobject_cast<QWidget*>(item->data(kRolVentana).value<QObject*>()) : nullptr;
}

void FrmListaVentanas::ActualizaBotones()
{
    // After clearSelection an item can be current without being selected, so both are checked.
    const bool hay = lstVentanas->currentItem() && lstVentanas->currentItem()->isSelected();
    cmdCerrarVentana->setEnabled(hay);
    cmdAceptar->setEnabled(hay);
}

void FrmListaVentanas::IrA()
{
    const int fila = lstVentanas->currentRow();
    if (fila < 0)
        return;
    // Stored before accept(), which ends the exec() in Mostrar. As a QPointer it turns null if the
    // window is destroyed meanwhile.
    resultado_ = VentanaDe(fila);
    accept();
}

void FrmListaVentanas::CerrarVentana()
{
    const int fila = lstVentanas->currentRow();
    if (fila < 0)
        return;
    QWidget* form = VentanaDe(fila);
    if (!form) { // already gone
        delete lstVentanas->takeItem(fila);
        ActualizaBotones();
        return;
    }
    // The welcome menu is known by its Tag property, not by its caption, which can be translated.
    if (form->property("Tag").toString() == QLatin1String("Menu")) {
        Mensaje(Consts(1), 64, Consts(2));
        return;
    }
    // Closing the frame closes the form inside it; a form without a frame is closed directly. An
    // exception on the way counts as a refusal.
    QMdiSubWindow* marco = principal_.MarcoDe(form);
    bool cerrada = false;
    try {
        cerrada = marco ? marco->close() : form->close();
    } catch (...) {
        cerrada = false;
    }
    // A window that refused stays listed.
    if (!cerrada)
        return;
    // takeItem hands the item over to the caller, which must delete it. The selection is then
    // cleared so that closing another window takes a new choice.
    delete lstVentanas->takeItem(fila);
    lstVentanas->setCurrentRow(-1);
    lstVentanas->clearSelection();
    ActualizaBotones();
}

QWidget* FrmListaVentanas::Mostrar()
{
    // The result of exec() is not needed: only IrA sets resultado_, so cancelling leaves the null
    // set by Llena.
    exec();
    return resultado_;
}
