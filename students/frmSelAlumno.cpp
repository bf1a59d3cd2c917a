/*
 * Finds students by part of a name or by identity number and lets the user pick one. The text
 * typed becomes a query, the query fills the list, and the selection in the list decides whether
 * Aceptar can be pressed. Accepting records the chosen student's index and clears the cancelled
 * flag before closing; cancelling touches neither.
 */
#include "students/frmSelAlumno.h"

#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "shell/InformeErrores.h"
#include "students/BusquedaAlumnos.h"
#include "students/ChkNIF.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/ListaOrdenada.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FrmSelAlumno::FrmSelAlumno(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmSelAlumno"));
    setWindowTitle(QStringLiteral("Seleccionar alumno"));
    auto* v = new QVBoxLayout(this);
    auto* l1 = new QLabel(QStringLiteral("&1) Introduzca parte del nombre o apellido, o el DNI a buscar."), this);
    v->addWidget(l1);
    auto* h = new QHBoxLayout;
    txtNombre_ = new QLineEdit(this);
    txtNombre_->setObjectName(QStringLiteral("txtNombre"));
    l1->setBuddy(txtNombre_);
    cmdBuscar_ = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdBuscar_->setObjectName(QStringLiteral("cmdBuscar"));
    // Qt makes an auto-default button the default as it gets the focus. With that off on all three
    // buttons, only the setDefault calls decide what Enter does.
    cmdBuscar_->setAutoDefault(false);
    h->addWidget(txtNombre_, 1);
    h->addWidget(cmdBuscar_);
    v->addLayout(h);
    auto* l2 = new QLabel(QStringLiteral("&2) Seleccione uno de los alumnos de la lista y pulse Aceptar."), this);
    v->addWidget(l2);
    lstBuscados_ = new ListaOrdenada(this);
    lstBuscados_->setObjectName(QStringLiteral("lstBuscados"));
    lstBuscados_->setSelectionMode(QAbstractItemView::SingleSelection);
    l2->setBuddy(lstBuscados_);
    v->addWidget(lstBuscados_);
    auto* b = new QHBoxLayout;
    b->addStretch();
    cmdAceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar_->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar_->setEnabled(false);
    cmdAceptar_->setAutoDefault(false);
    cmdAceptar_->setDefault(true);
    cmdCancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar_->setAutoDefault(false);
    b->addWidget(cmdAceptar_);
    b->addWidget(cmdCancelar_);
    v->addLayout(b);
    const QString t = windowTitle();
    connect(cmdBuscar_, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Buscar(); }); });
    connect(cmdAceptar_, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Aceptar(); }); });
    connect(cmdCancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstBuscados_, &QListWidget::itemSelectionChanged, this, [this] { ActualizaAceptar(); });
    connect(lstBuscados_, &QListWidget::itemDoubleClicked, this, [this, t] {
        if (cmdAceptar_->isEnabled()) Protegido(t, [&] { Aceptar(); });
    });
    txtNombre_->installEventFilter(this);
    ContextoUI::LocalizaFormulario(this);
    // Matches no student as long as no index is -1, so the list starts out as it would after a
    // search without results.
    LlenaLista(lstBuscados_, QStringLiteral("select * from Alumnos where Index = -1;"), QStringLiteral("Nombre"), true,
               QStringLiteral("Index"));
    txtNombre_->setFocus();
    FijaTamañoDialogo(*this);
}

// While the text box has the focus Enter searches; once it leaves, Enter accepts. The events are
// only observed and still reach the box.
bool FrmSelAlumno::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtNombre_ && e->type() == QEvent::FocusIn) cmdBuscar_->setDefault(true);
    if (o == txtNombre_ && e->type() == QEvent::FocusOut) cmdAceptar_->setDefault(true);
    return QDialog::eventFilter(o, e);
}

QString FrmSelAlumno::Consulta(const QString& t)
{
    if (ValidaNIF(t)) {
        // A number without its letter is matched with a one-character wildcard in the letter's
        // place, so 12345678 finds 12345678Z. A full NIF is compared exactly, and other text is
        // looked for anywhere in the name.
        if (EsDNISinLetra(t))
            return QStringLiteral("select * from Alumnos where NIF ") + LikeLiteral(t, false, false, QStringLiteral("?"))
                + u';';
        return QStringLiteral("select * from Alumnos where NIF = ") + BD().Cita(t) + u';';
    }
    return QStringLiteral("select * from Alumnos where Nombre ") + LikeLiteral(t, true, true) + u';';
}

void FrmSelAlumno::Buscar()
{
    // Read before the list is refilled, so it tells where the search was started from. Only a
    // search from the box moves on to the list, and only if the list is enabled.
    const bool desdeCaja = txtNombre_->hasFocus();
    LlenaLista(lstBuscados_, Consulta(txtNombre_->text()), QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    ActualizaAceptar();
    if (lstBuscados_->isEnabled() && desdeCaja) lstBuscados_->setFocus();
}

void FrmSelAlumno::ActualizaAceptar()
{
    cmdAceptar_->setEnabled(lstBuscados_->isEnabled() && !lstBuscados_->selectedItems().isEmpty());
}

void FrmSelAlumno::Aceptar()
{
    const auto sel = lstBuscados_->selectedItems();
    // Repeats the conditions of ActualizaAceptar, so a call that does not come through the button
    // cannot read a missing selection.
    if (!lstBuscados_->isEnabled() || sel.isEmpty()) return;
    elegido_ = ItemData(lstBuscados_, lstBuscados_->row(sel.first()));
    // Both results are set before accept(), so they are ready when the dialog closes.
    cancelado_ = false;
    accept();
}
