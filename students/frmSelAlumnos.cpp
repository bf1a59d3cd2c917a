/*
 * Runs a dialog that moves students between a list of search hits and a list of chosen ones, and
 * on acceptance joins the chosen Index values into one string. Both searches refill the left list,
 * drop the students already on the right, preselect a lone hit and refresh the buttons; Pasa and
 * Quita carry rows across and refresh them too. All of these share one sign, the enabled state of
 * a list: a disabled list counts as holding no students, whatever it shows.
 */
#include "students/frmSelAlumnos.h"

#include "platform/Avisos.h"
#include "shell/InformeErrores.h"
#include "students/BusquedaAlumnos.h"
#include "students/DialogosAlumnos.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/ListaOrdenada.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
// Finds no student as long as no Index is -1. Handing it to LlenaLista brings a list to its empty
// state by the same path as a real search.
const QString kVacia = QStringLiteral("select * from Alumnos where Index = -1;");

QPushButton* Boton(QWidget* padre, const QString& texto, const char* nombre)
{
    auto* b = new QPushButton(texto, padre);
    // boton() finds the buttons by this name.
    b->setObjectName(QString::fromLatin1(nombre));
    // In a QDialog an auto-default button becomes the default as soon as it gets the focus, which
    // would upset the switching done in eventFilter.
    b->setAutoDefault(false);
    return b;
}

// A row left in a disabled list does not count as a selection, so it cannot switch on a move
// button.
bool HaySeleccion(const QListWidget* l)
{
    return l->isEnabled() && !l->selectedItems().isEmpty();
}
}

FrmSelAlumnos::FrmSelAlumnos(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmSelAlumnos"));
    setWindowTitle(QStringLiteral("Seleccionar alumnos"));
    auto* v = new QVBoxLayout(this);
    auto* l1 = new QLabel(QStringLiteral("&1) Introduzca todo o parte del nombre o apellido a buscar."), this);
    l1->setObjectName(QStringLiteral("Label1"));
    v->addWidget(l1);
    auto* h1 = new QHBoxLayout;
    txtNombre_ = new QLineEdit(this);
    txtNombre_->setObjectName(QStringLiteral("txtNombre"));
    l1->setBuddy(txtNombre_);
    cmdMostrar_ = Boton(this, QStringLiteral("&Mostrar"), "cmdMostrar");
    cmdBuscar_ = Boton(this, QStringLiteral("&Buscar..."), "cmdBuscar");
    h1->addWidget(txtNombre_, 1);
    h1->addWidget(cmdMostrar_);
    h1->addWidget(cmdBuscar_);
    v->addLayout(h1);
    v->addWidget(new QLabel(QStringLiteral("2) Añada o elimine alumnos a la lista de alumnos seleccionados."), this));
    auto* g = new QGridLayout;
    lstBuscados_ = new ListaOrdenada(this);
    lstBuscados_->setObjectName(QStringLiteral("lstBuscados"));
    lstSel_ = new ListaOrdenada(this);
    lstSel_->setObjectName(QStringLiteral("lstSel"));
    for (QListWidget* l : {lstBuscados_, lstSel_}) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* lb = new QLabel(QStringLiteral("Alumnos &disponibles:"), this);
    lb->setBuddy(lstBuscados_);
    auto* ls = new QLabel(QStringLiteral("Alumnos &seleccionados:"), this);
    ls->setBuddy(lstSel_);
    g->addWidget(lb, 0, 0);
    g->addWidget(ls, 0, 2);
    g->addWidget(lstBuscados_, 1, 0);
    g->addWidget(lstSel_, 1, 2);
    auto* botones = new QVBoxLayout;
    cmdAdd_ = Boton(this, QStringLiteral(">"), "cmdAdd");
    cmdAddAll_ = Boton(this, QStringLiteral(">>"), "cmdAddAll");
    cmdDel_ = Boton(this, QStringLiteral("<"), "cmdDel");
    cmdDelAll_ = Boton(this, QStringLiteral("<<"), "cmdDelAll");
    botones->addStretch();
    for (QPushButton* b : {cmdAdd_, cmdAddAll_, cmdDel_, cmdDelAll_}) {
        b->setEnabled(false);
        botones->addWidget(b);
    }
    botones->addStretch();
    g->addLayout(botones, 1, 1);
    v->addLayout(g);
    auto* h2 = new QHBoxLayout;
    h2->addStretch();
    cmdAceptar_ = Boton(this, QStringLiteral("&Aceptar"), "cmdAceptar");
    cmdAceptar_->setEnabled(false);
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = Boton(this, QStringLiteral("&Cancelar"), "cmdCancelar");
    h2->addWidget(cmdAceptar_);
    h2->addWidget(cmdCancelar_);
    v->addLayout(h2);

    // The keys go as the eye does: from a list to the buttons beside it,
    // then to the other list.
    QWidget* orden[] = {txtNombre_, cmdMostrar_, cmdBuscar_, lstBuscados_, cmdAdd_, cmdAddAll_,
                        cmdDel_,    cmdDelAll_,  lstSel_,    cmdAceptar_,  cmdCancelar_};
    // Each call links one pair, so the 11 widgets take 10 calls, made from first to last because
    // each pair continues the chain before it.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    // The slots below keep copies of the title and the pointers, since they run after the
    // constructor's locals are gone.
    const QString t = windowTitle();
    // A button that its own move disables hands the focus to the list it
    // drew from (the other, once that is empty), never to the next button,
    // whose key would move every student.
    const auto mueve = [this, t](QPushButton* boton, QListWidget* origen, QListWidget* destino, auto accion) {
        connect(boton, &QPushButton::clicked, this, [=, this] {
            // Read before the action: disabling a focused button makes Qt move the focus on, and
            // afterwards nothing would tell that the button had it.
            const bool teniaFoco = boton->hasFocus();
            Protegido(t, accion);
            // After ">>" the left list is empty and disabled, so the focus goes to the right one;
            // after ">" with rows left but none selected, it returns to the left one.
            if (teniaFoco && !boton->isEnabled())
                (origen->isEnabled() ? origen : destino)->setFocus(Qt::TabFocusReason);
        });
    };
    connect(cmdMostrar_, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { MostrarPorNombre(); }); });
    connect(cmdBuscar_, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { BuscarOtros(); }); });
    mueve(cmdAdd_, lstBuscados_, lstSel_, [this] { Pasa(false); });
    mueve(cmdAddAll_, lstBuscados_, lstSel_, [this] { Pasa(true); });
    mueve(cmdDel_, lstSel_, lstBuscados_, [this] { Quita(false); });
    mueve(cmdDelAll_, lstSel_, lstBuscados_, [this] { Quita(true); });
    connect(cmdAceptar_, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Aceptar(); }); });
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstBuscados_, &QListWidget::itemSelectionChanged, this, [this] { ActualizaBotones(); });
    connect(lstSel_, &QListWidget::itemSelectionChanged, this, [this] { ActualizaBotones(); });
    // Moves the whole selection, not just the row under the pointer, and only when ">" itself
    // could be pressed.
    connect(lstBuscados_, &QListWidget::itemDoubleClicked, this, [this, t] {
        if (cmdAdd_->isEnabled()) Protegido(t, [&] { Pasa(false); });
    });
    connect(lstSel_, &QListWidget::itemDoubleClicked, this, [this, t] {
        if (cmdDel_->isEnabled()) Protegido(t, [&] { Quita(false); });
    });
    txtNombre_->installEventFilter(this);

    ContextoUI::LocalizaFormulario(this);
    // Both lists begin as a search without hits leaves them, which is the state ActualizaBotones
    // then reads.
    LlenaLista(lstBuscados_, kVacia, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    LlenaLista(lstSel_, kVacia, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    ActualizaBotones();
    txtNombre_->setFocus();
    FijaTamañoDialogo(*this);
}

// Null when no button bears that name.
QPushButton* FrmSelAlumnos::boton(const char* nombre) const
{
    return findChild<QPushButton*>(QString::fromLatin1(nombre));
}

bool FrmSelAlumnos::eventFilter(QObject* o, QEvent* e)
{
    // Enter runs the search while the name box has the focus, Aceptar
    // elsewhere.
    if (o == txtNombre_ && e->type() == QEvent::FocusIn) cmdMostrar_->setDefault(true);
    // A dialog has one default button at a time, so this also takes the mark away from cmdMostrar.
    if (o == txtNombre_ && e->type() == QEvent::FocusOut) cmdAceptar_->setDefault(true);
    // The focus events are only watched; passing them on lets the box handle them as usual.
    return QDialog::eventFilter(o, e);
}

// ">" and "<" need a selection, ">>" and "<<" only rows, and Aceptar follows "<<" because both
// need a chosen student. Call it after filling or emptying a list: the signals connected to it
// report selection changes, not a change of the enabled state.
void FrmSelAlumnos::ActualizaBotones()
{
    cmdAdd_->setEnabled(HaySeleccion(lstBuscados_));
    cmdAddAll_->setEnabled(lstBuscados_->isEnabled());
    cmdDel_->setEnabled(HaySeleccion(lstSel_));
    cmdDelAll_->setEnabled(lstSel_->isEnabled());
    cmdAceptar_->setEnabled(cmdDelAll_->isEnabled());
}

// The students already chosen are not offered again.
static void QuitaElegidos(QListWidget* buscados, const QListWidget* elegidos)
{
    if (!buscados->isEnabled() || !elegidos->isEnabled())
        return;
    QSet<std::int32_t> ya;
    for (int i = 0; i < elegidos->count(); ++i) ya.insert(ItemData(elegidos, i));
    // Going from the last row down keeps the remaining row numbers valid. With 3, 5 and 8 found
    // and 5 chosen, row 1 goes and row 0 is still 3. takeItem gives up ownership, hence the
    // delete.
    for (int i = buscados->count() - 1; i >= 0; --i)
        if (ya.contains(ItemData(buscados, i))) delete buscados->takeItem(i);
    // When all the hits were chosen already, the list must end up disabled; enabled without rows,
    // it would pass for one that holds students.
    if (buscados->count() == 0) LlenaLista(buscados, kVacia, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
}

// A lone student found is the one the teacher is after: chosen already.
static void EligeUnico(QListWidget* lista)
{
    // Making the row current also selects it, so ">" can be pressed at once.
    if (lista->isEnabled() && lista->count() == 1) lista->setCurrentRow(0);
}

void FrmSelAlumnos::MostrarPorNombre()
{
    // An empty name shows every student.
    const QString t = txtNombre_->text();
    // Read before the fill. A search started with Enter in the box moves on to the list; one
    // started from the button leaves the focus where it is.
    const bool desdeCaja = txtNombre_->hasFocus();
    LlenaLista(lstBuscados_,
               t.isEmpty() ? QStringLiteral("select * from Alumnos;")
                           : QStringLiteral("select * from Alumnos where Nombre ") + LikeLiteral(t, true, true) + u';',
               QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    QuitaElegidos(lstBuscados_, lstSel_);
    EligeUnico(lstBuscados_);
    ActualizaBotones();
    if (lstBuscados_->isEnabled() && desdeCaja) lstBuscados_->setFocus();
}

void FrmSelAlumnos::BuscarOtros()
{
    QString desde, condicion;
    frmBuscarAlumno::Mostrar(desde, condicion);
    // An empty desde means there is no search to run, and the earlier hits stay in place.
    if (desde.isEmpty()) return;
    LlenaLista(lstBuscados_, SQLBusquedaAlumnos(desde, condicion), QStringLiteral("Alumnos.Nombre"), true,
               QStringLiteral("Alumnos.Index"));
    QuitaElegidos(lstBuscados_, lstSel_);
    EligeUnico(lstBuscados_);
    ActualizaBotones();
    // Here the focus goes to the list wherever it was before, since the search was set up in
    // another dialog.
    if (lstBuscados_->isEnabled()) lstBuscados_->setFocus();
}

void FrmSelAlumnos::Pasa(bool todos)
{
    if (!lstBuscados_->isEnabled()) return;
    // Whatever the disabled list shows is cleared first, so that it does not end up among the
    // chosen students.
    if (!lstSel_->isEnabled()) {
        lstSel_->clear();
        lstSel_->setEnabled(true);
    }
    // Only the students moved by this call are to end up selected, so that "<" can take back just
    // those.
    lstSel_->clearSelection();
    // Holds the Index values on the right and grows with each row moved. With 4 on the right and
    // 4, 7, 7 on the left, ">>" adds a single 7 and all three rows leave the left list.
    QSet<std::int32_t> ya;
    for (int i = 0; i < lstSel_->count(); ++i) ya.insert(ItemData(lstSel_, i));
    QList<QListWidgetItem*> nuevos;
    // A student moved leaves the list of those to choose from.
    for (int i = lstBuscados_->count() - 1; i >= 0; --i) {
        QListWidgetItem* it = lstBuscados_->item(i);
        if (!todos && !it->isSelected()) continue;
        const std::int32_t dato = ItemData(lstBuscados_, i);
        if (!ya.contains(dato)) {
            // The items are remembered by pointer, as row numbers may shift when more rows are
            // added.
            nuevos << AñadeElemento(lstSel_, it->text(), dato);
            ya.insert(dato);
        }
        delete lstBuscados_->takeItem(i);
    }
    if (lstBuscados_->count() == 0)
        LlenaLista(lstBuscados_, kVacia, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    for (QListWidgetItem* it : nuevos) it->setSelected(true);
    ActualizaBotones();
}

// Students go back to the left list whether or not they match the last search. No check for
// duplicates is made: a search strips the chosen students from that list, and a move takes the row
// out of it.
void FrmSelAlumnos::Quita(bool todos)
{
    if (!lstSel_->isEnabled()) return;
    // A student taken out can be chosen again.
    auto devuelve = [this](int i) {
        // Done only when a row really goes back, so a call with nothing selected leaves the left
        // list as it was.
        if (!lstBuscados_->isEnabled()) {
            lstBuscados_->clear();
            lstBuscados_->setEnabled(true);
        }
        AñadeElemento(lstBuscados_, lstSel_->item(i)->text(), ItemData(lstSel_, i));
        delete lstSel_->takeItem(i);
    };
    for (int i = lstSel_->count() - 1; i >= 0; --i)
        if (todos || lstSel_->item(i)->isSelected()) devuelve(i);
    // Emptying the right list disables it, and with it "<<" and Aceptar.
    if (lstSel_->count() == 0) LlenaLista(lstSel_, kVacia, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    ActualizaBotones();
}

void FrmSelAlumnos::Aceptar()
{
    if (!lstSel_->isEnabled()) return;
    QStringList r;
    for (int i = 0; i < lstSel_->count(); ++i) r << QString::number(ItemData(lstSel_, i));
    // Follows the order of the list: rows with Index 4, 9 and 12 give "4,9,12". It is stored
    // before accept() so that it is ready when the dialog closes.
    respuesta_ = r.join(u',');
    accept();
}
