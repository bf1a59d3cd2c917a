/*
 * Builds the dialogs that enrol a student in a group or a course and the one that picks among a
 * student's active groups. The constructors lay out the widgets and connect the buttons; the two
 * enrolment dialogs also fill their lists from the database there, while the group picker stays
 * empty until Carga runs. Confirming goes through an Aceptar method that checks the selection,
 * copies it into private members and calls accept(), so callers read the getters once the dialog
 * has closed. List entries carry the database Index as their item data, and 0 is a special value
 * in the group dialog.
 */
#include "students/frmMatricular.h"
#include "ui/DialogoFijo.h"
#include "ui/FuncionesVentanas.h"

#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/cLocalize.h"
#include "shell/InformeErrores.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaOrdenada.h"
#include "ui/frmMsgBoxPlus.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The buttons are children of the dialog and come back through the two references, so the caller's
// members point at them. The layout itself has no parent yet: the caller must add it to its own
// layout, which then takes ownership.
QHBoxLayout* Botones(QDialog* d, QPushButton*& aceptar, QPushButton*& cancelar)
{
    auto* b = new QHBoxLayout;
    b->addStretch();
    aceptar = new QPushButton(QStringLiteral("&Aceptar"), d);
    aceptar->setObjectName(QStringLiteral("cmdAceptar"));
    aceptar->setDefault(true);
    cancelar = new QPushButton(QStringLiteral("&Cancelar"), d);
    cancelar->setObjectName(QStringLiteral("cmdCancelar"));
    b->addWidget(aceptar);
    b->addWidget(cancelar);
    return b;
}

QDateEdit* CajaFecha(QWidget* padre)
{
    // Today's date is the starting value, so accepting without touching the box enrols as of
    // today.
    auto* f = new QDateEdit(Reloj::Ahora().date(), padre);
    f->setObjectName(QStringLiteral("dtFecha"));
    f->setCalendarPopup(true);
    f->setDisplayFormat(QStringLiteral("d/M/yyyy"));
    return f;
}

QLabel* Negrita(const QString& t, QWidget* padre)
{
    auto* l = new QLabel(t, padre);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
}

// Slot 0 of the seven-entry table is left unfilled so that the message numbers start at 1.
FrmMatricularEnGrupo::FrmMatricularEnGrupo(QWidget* dueño) : QDialog(dueño), consts_(7)
{
    consts_[1] = QStringLiteral("Debe seleccionar el grupo en que desea matricular al alumno.");
    consts_[2] = QStringLiteral("El curso seleccionado no contiene grupos.");
    consts_[3] = QStringLiteral("Para poder seleccionar el grupo en que desea matricular al alumno, debe seleccionar un "
                                "curso que no esté vacío. Si no sabe qué curso contiene el grupo buscado, seleccione "
                                "(Mostrar todos los grupos) en la lista desplegable.");
    consts_[4] = QStringLiteral("No puede matricular a un alumno en el grupo %1.");
    consts_[5] = QStringLiteral("Este grupo está reservado como un lugar para almacenar temporalmente a los alumnos que no "
                                "están matriculados en ningún grupo. Seleccione un grupo diferente de la lista.");
    consts_[6] = QStringLiteral("(Mostrar todos los grupos)");
    ContextoUI::LocalizaConsts(QStringLiteral("frmMatricularEnGrupo"), consts_);
    setObjectName(QStringLiteral("frmMatricularEnGrupo"));
    setWindowTitle(QStringLiteral("Matricular en grupo"));
    auto* v = new QVBoxLayout(this);
    auto* p1 = new QHBoxLayout;
    p1->addWidget(Negrita(QStringLiteral("1)"), this));
    p1->addWidget(new QLabel(QStringLiteral("Seleccione el curso y el grupo en que desea matricular al alumno."), this), 1);
    v->addLayout(p1);
    auto* f = new QFormLayout;
    cmbCurso = new QComboBox(this);
    cmbCurso->setObjectName(QStringLiteral("cmbCurso"));
    cmbGrupo = new QComboBox(this);
    cmbGrupo->setObjectName(QStringLiteral("cmbGrupo"));
    f->addRow(QStringLiteral("C&urso:"), cmbCurso);
    f->addRow(QStringLiteral("&Grupo:"), cmbGrupo);
    v->addLayout(f);
    auto* p2 = new QHBoxLayout;
    p2->addWidget(Negrita(QStringLiteral("2)"), this));
    p2->addWidget(new QLabel(QStringLiteral("Introduzca la fecha de la matrícula."), this), 1);
    v->addLayout(p2);
    auto* f2 = new QFormLayout;
    dtFecha = CajaFecha(this);
    f2->addRow(QStringLiteral("&Fecha:"), dtFecha);
    v->addLayout(f2);
    v->addLayout(Botones(this, cmdAceptar, cmdCancelar));
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [&] { Aceptar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ContextoUI::LocalizaFormulario(this);
    cmbCurso->clear();
    // The "show all" entry goes in first with data 0, which ClicCurso reads as no course filter.
    // It must stay at position 0, because the clean-up loop below stops before that index and the
    // loop runs backwards so that a removal does not shift entries still to be checked.
    cmbCurso->addItem(Consts(6), 0);
    LlenaCombo(cmbCurso, QStringLiteral("select * from Cursos order by Nombre;"), QStringLiteral("Nombre"), false,
               QStringLiteral("Index"));
    cmbCurso->setEnabled(true);
    // A course list without courses keeps only the first entry.
    for (int i = cmbCurso->count() - 1; i > 0; --i)
        if (ItemData(cmbCurso, i) == 0) cmbCurso->removeItem(i);
    cmbCurso->setCurrentIndex(0);
    // The first fill is done by hand and the signal is connected afterwards, so filling the course
    // combo and setting its index above do not run the group query several times.
    ClicCurso();
    connect(cmbCurso, &QComboBox::currentIndexChanged, this, [this] { Protegido(windowTitle(), [&] { ClicCurso(); }); });
    FijaTamañoDialogo(*this);
}

// Reloads the groups for the chosen course. Course 12, for example, joins Grupos with GruposCurso
// where Curso = 12, while data 0 lists the whole Grupos table.
void FrmMatricularEnGrupo::ClicCurso()
{
    const std::int32_t c = ItemData(cmbCurso, cmbCurso->currentIndex());
    if (c != 0)
        LlenaCombo(cmbGrupo,
                   QStringLiteral("select Grupos.Index, Grupos.Nombre from Grupos, GruposCurso where GruposCurso.Curso = ")
                       + QString::number(c) + QStringLiteral(" and GruposCurso.Grupo = Grupos.Index order by Grupos.Nombre;"),
                   QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    else
        LlenaCombo(cmbGrupo, QStringLiteral("select * from Grupos order by Nombre;"), QStringLiteral("Nombre"), true,
                   QStringLiteral("Index"));
    // No group is preselected, so Aceptar can tell a real choice from an untouched combo by its
    // index of -1.
    cmbGrupo->setCurrentIndex(-1);
}

// Checks run from the general to the specific, and the members are written after the last one
// passes. A failed check leaves the dialog open with the focus on the control to correct.
void FrmMatricularEnGrupo::Aceptar()
{
    const int i = cmbGrupo->currentIndex();
    if (i < 0 || !cmbGrupo->isEnabled()) {
        // An enabled combo without a choice just needs a selection. A disabled one is treated as a
        // course without groups, so the focus goes to the course combo, where the teacher can pick
        // another.
        if (cmbGrupo->isEnabled()) {
            MsgBoxPlus(Consts(1), {}, 64, windowTitle());
            cmbGrupo->setFocus();
        } else {
            MsgBoxPlus(Consts(2), Consts(3), 64, windowTitle());
            cmbCurso->setFocus();
        }
        return;
    }
    // Index 0 is the reserved group for students who are enrolled nowhere, so it appears in the
    // list but cannot be the target of an enrolment.
    if (ItemData(cmbGrupo, i) == 0) {
        MsgBoxPlus(cLocalize::FormatString(Consts(4), cmbGrupo->itemText(i)), Consts(5), 64, windowTitle());
        cmbGrupo->setFocus();
        return;
    }
    // This is 0 when the group was picked under "show all", so Curso() then names no course.
    curso_ = ItemData(cmbCurso, cmbCurso->currentIndex());
    grupo_ = ItemData(cmbGrupo, i);
    fecha_ = dtFecha->date();
    cancelado_ = false;
    accept();
}

FrmMatricularEnCurso::FrmMatricularEnCurso(QWidget* dueño) : QDialog(dueño), consts_(2)
{
    consts_[1] = QStringLiteral("Debe seleccionar un curso de la lista.");
    ContextoUI::LocalizaConsts(QStringLiteral("frmMatricularEnCurso"), consts_);
    setObjectName(QStringLiteral("frmMatricularEnCurso"));
    setWindowTitle(QStringLiteral("Matricular en curso"));
    auto* v = new QVBoxLayout(this);
    auto* l1 = new QLabel(QStringLiteral("C&urso:"), this);
    lstCursos = new ListaOrdenada(this);
    lstCursos->setObjectName(QStringLiteral("lstCursos"));
    // The list sorts itself, which is why the query that fills it has no order by clause.
    lstCursos->setSortingEnabled(true);
    l1->setBuddy(lstCursos);
    v->addWidget(l1);
    v->addWidget(lstCursos);
    auto* f = new QFormLayout;
    dtFecha = CajaFecha(this);
    f->addRow(QStringLiteral("&Fecha:"), dtFecha);
    v->addLayout(f);
    v->addLayout(Botones(this, cmdAceptar, cmdCancelar));
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [&] { Aceptar(); }); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstCursos, &QListWidget::itemDoubleClicked, this, [this] { Protegido(windowTitle(), [&] { Aceptar(); }); });
    ContextoUI::LocalizaFormulario(this);
    LlenaLista(lstCursos, QStringLiteral("select * from Cursos;"), QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    // Any current row left by the fill is dropped before SeleccionaUnica decides on a
    // preselection, so a course is not taken by accident.
    lstCursos->setCurrentRow(-1);
    lstCursos->clearSelection();
    SeleccionaUnica(lstCursos);
    FijaTamañoDialogo(*this);
}

// Serves both the button and a double click. The focus is moved back to the list only if it is
// enabled, since a disabled widget cannot take it.
void FrmMatricularEnCurso::Aceptar()
{
    const auto sel = lstCursos->selectedItems();
    if (!lstCursos->isEnabled() || sel.isEmpty()) {
        Mensaje(consts_[1], 64, windowTitle());
        if (lstCursos->isEnabled()) lstCursos->setFocus();
        return;
    }
    curso_ = sel.first()->data(Qt::UserRole).toInt();
    fecha_ = dtFecha->date();
    cancelado_ = false;
    accept();
}

// Leaves the title, the instructions and the list blank; Carga has to run before the dialog is
// shown.
FrmSelGrupoAlumno::FrmSelGrupoAlumno(QWidget* dueño) : QDialog(dueño)
{
    setObjectName(QStringLiteral("frmSelGrupoAlumno"));
    auto* v = new QVBoxLayout(this);
    lblInstrs = new QLabel(this);
    lblInstrs->setObjectName(QStringLiteral("lblInstrs"));
    lblInstrs->setWordWrap(true);
    v->addWidget(lblInstrs);
    lstGrupos = new QListWidget(this);
    lstGrupos->setObjectName(QStringLiteral("lstGrupos"));
    lblInstrs->setBuddy(lstGrupos);
    v->addWidget(lstGrupos);
    v->addLayout(Botones(this, cmdAceptar, cmdCancelar));
    // Disabled until there is a selection; the itemSelectionChanged handler below keeps it in
    // step, and a double click checks the same state.
    cmdAceptar->setEnabled(false);
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Aceptar(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstGrupos, &QListWidget::itemSelectionChanged, this, [this] {
        cmdAceptar->setEnabled(lstGrupos->isEnabled() && !lstGrupos->selectedItems().isEmpty());
    });
    connect(lstGrupos, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdAceptar->isEnabled()) Aceptar();
    });
    ContextoUI::LocalizaFormulario(this);
    FijaTamañoDialogo(*this);
}

// Resets the result to 0 first, so a cancelled dialog reports no group even if the same object was
// used before. Groups come in the order of their GruposAlumno rows, and rows with Activo = 0 are
// left out.
void FrmSelGrupoAlumno::Carga(const QString& titulo, const QString& instrucciones, std::int32_t alumno)
{
    resultado_ = 0;
    setWindowTitle(titulo);
    lblInstrs->setText(instrucciones);
    LlenaLista(lstGrupos,
               QStringLiteral("select Grupos.Index, Grupos.Nombre from Grupos, GruposAlumno where Grupos.Index = "
                              "GruposAlumno.Grupo and GruposAlumno.Alumno = ")
                   + QString::number(alumno) + QStringLiteral(" and GruposAlumno.Activo <> 0 order by GruposAlumno.Index;"),
               QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    lstGrupos->clearSelection();
    // The button state is set directly from the return value, after the selection has been
    // cleared, rather than relying on a selection signal.
    cmdAceptar->setEnabled(SeleccionaUnica(lstGrupos));
}

void FrmSelGrupoAlumno::Aceptar()
{
    const auto sel = lstGrupos->selectedItems();
    // Repeats the button's condition because the method is public and can be called without going
    // through the button.
    if (!lstGrupos->isEnabled() || sel.isEmpty()) return;
    resultado_ = sel.first()->data(Qt::UserRole).toInt();
    accept();
}
