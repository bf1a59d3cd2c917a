/*
 * Runs a dialog that finds student groups by a text in their name or description and returns the
 * one chosen. Buscar refills the list with the statement from Consulta and refreshes the accept
 * button; Aceptar then stores the chosen Index and clears the cancelled mark before closing. The
 * enabled state of the list tells whether it holds real groups, so it is tested together with the
 * selection.
 */
#include "students/frmSelGrupo.h"

#include "shell/InformeErrores.h"
#include "students/BusquedaAlumnos.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/FuncionesVentanas.h"
#include "ui/ListaOrdenada.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FrmSelGrupo::FrmSelGrupo(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmSelGrupo"));
    setWindowTitle(QStringLiteral("Seleccionar grupo de alumnos"));
    auto* v = new QVBoxLayout(this);
    auto* l1 = new QLabel(QStringLiteral("&1) Introduzca el texto a buscar. El texto se buscará en el nombre y la "
                                         "descripción de los grupos."),
                          this);
    l1->setWordWrap(true);
    v->addWidget(l1);
    auto* h = new QHBoxLayout;
    txtNombre = new QLineEdit(this);
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    l1->setBuddy(txtNombre);
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    // Auto-default is off so that only eventFilter moves the default between this button and
    // cmdAceptar.
    cmdBuscar->setAutoDefault(false);
    h->addWidget(txtNombre, 1);
    h->addWidget(cmdBuscar);
    v->addLayout(h);
    auto* l2 = new QLabel(QStringLiteral("&2) Seleccione uno de los grupos de la lista y pulse Aceptar."), this);
    v->addWidget(l2);
    lstBuscados = new ListaOrdenada(this);
    lstBuscados->setObjectName(QStringLiteral("lstBuscados"));
    lstBuscados->setSelectionMode(QAbstractItemView::SingleSelection);
    l2->setBuddy(lstBuscados);
    v->addWidget(lstBuscados);
    auto* b = new QHBoxLayout;
    b->addStretch();
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setEnabled(false);
    cmdAceptar->setAutoDefault(false);
    cmdAceptar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);
    b->addWidget(cmdAceptar);
    b->addWidget(cmdCancelar);
    v->addLayout(b);
    const QString t = windowTitle();
    connect(cmdBuscar, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Buscar(); }); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { Aceptar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstBuscados, &QListWidget::itemSelectionChanged, this, [this] { ActualizaAceptar(); });
    connect(lstBuscados, &QListWidget::itemDoubleClicked, this, [this, t] {
        // Goes by the button's state, so a double click accepts only what Aceptar would.
        if (cmdAceptar->isEnabled()) Protegido(t, [&] { Aceptar(); });
    });
    txtNombre->installEventFilter(this);
    ContextoUI::LocalizaFormulario(this);
    // Finds no group as long as no Index is -1, so nothing can be accepted until a search has been
    // made.
    LlenaLista(lstBuscados, QStringLiteral("select * from Grupos where Index = -1;"), QStringLiteral("Nombre"), true,
               QStringLiteral("Index"));
    txtNombre->setFocus();
    FijaTamañoDialogo(*this);
}

bool FrmSelGrupo::eventFilter(QObject* o, QEvent* e)
{
    // Enter searches from the text box and accepts from elsewhere.
    if (o == txtNombre && e->type() == QEvent::FocusIn) cmdBuscar->setDefault(true);
    if (o == txtNombre && e->type() == QEvent::FocusOut) cmdAceptar->setDefault(true);
    return QDialog::eventFilter(o, e);
}

QString FrmSelGrupo::Consulta(const QString& texto)
{
    const QString patron = LikeLiteral(texto, true, true);
    // The parentheses matter because "and" binds tighter than "or": without them, a group with
    // Index 0 would still be found when its Nombre matches. The same pattern serves both columns,
    // so a hit in either is enough.
    return QStringLiteral("select * from Grupos where (Nombre ") + patron + QStringLiteral(" or Desc ") + patron
           + QStringLiteral(") and Index <> 0;");
}

void FrmSelGrupo::Buscar()
{
    // Read before the list is filled; the focus moves to the results only if the search was
    // started from the box.
    const bool desdeCaja = txtNombre->hasFocus();
    LlenaLista(lstBuscados, Consulta(txtNombre->text()), QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    // Cleared first, so that any selection afterwards comes from SeleccionaUnica.
    lstBuscados->clearSelection();
    SeleccionaUnica(lstBuscados);
    // Called directly because filling the list can change its enabled state without any change of
    // selection to signal it.
    ActualizaAceptar();
    if (lstBuscados->isEnabled() && desdeCaja) lstBuscados->setFocus();
}

void FrmSelGrupo::ActualizaAceptar()
{
    cmdAceptar->setEnabled(lstBuscados->isEnabled() && !lstBuscados->selectedItems().isEmpty());
}

void FrmSelGrupo::Aceptar()
{
    const auto sel = lstBuscados->selectedItems();
    if (!lstBuscados->isEnabled() || sel.isEmpty()) return;
    // Single selection allows one item at most, so the first is the choice. ItemData works by row
    // number, hence the step through row().
    elegido_ = ItemData(lstBuscados, lstBuscados->row(sel.first()));
    // Set together with elegido_ and before accept(), so the caller finds both ready when the
    // dialog closes.
    cancelado_ = false;
    accept();
}
