/*
 * Shows the groups on the left and, for the chosen one, its description, students and programme on
 * the right, and runs the commands on them. A choice in the group list ends in MuestraGrupo, which
 * sets hay_ and actual_, refills the right side and sets the buttons; the commands then work on
 * actual_, not on the list row. Index 0 is the built-in group of students without a group, so hay_
 * is needed to tell it from no group at all. While callado_ is set the selection handler does
 * nothing, and code that moves rows calls the display methods itself. Menu commands arrive by name
 * through Operacion.
 */
#include "students/frmGrupos.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "questions/VisoresElementos.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/TeclasEntidad.h"
#include "shell/frmMain.h"
#include "students/DialogosAlumnos.h"
#include "students/DialogosGrupos.h"
#include "students/Grupos.h"
#include "tests/GenerarTests.h"
#include "tests/frmGenerarTests.h"
#include "tests/frmModosTest.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/ListaEntidades.h"
#include "ui/ListaOrdenada.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmStatus.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
// Consts is called with the positions in this table: 3 to 8 serve Borrar, 9 to 12 FinalizarTests,
// and 14 and 15 Quitar. Slot 0 stays empty.
QStringList Tabla()
{
    QStringList t(18);
    t[1] = QStringLiteral("La carpeta seleccionada ya está en el programa de este grupo.");
    t[2] = QStringLiteral("Agregar carpeta al programa");
    t[3] = QStringLiteral("Eliminar grupo");
    t[4] = QStringLiteral("Debe seleccionar un grupo antes de eliminarlo.");
    t[5] = QStringLiteral("No se puede eliminar el grupo (Alumnos sin grupo).");
    t[6] = QStringLiteral("¿Realmente desea eliminar el grupo seleccionado?");
    t[7] = QStringLiteral("Esta acción no podrá deshacerse.");
    t[8] = QStringLiteral("El grupo seleccionado tiene aún alumnos matriculados. ¿Desea continuar?");
    t[9] = QStringLiteral("Esta acción afectará a todos los alumnos del grupo y no puede deshacerse. ¿Desea continuar?");
    t[10] = QStringLiteral("Si los alumnos no han completado sus tests, finalizarlos les impedirá completarlos ")
            + QStringLiteral("en la próxima sesión. Esto hará que queden preguntas sin responder. ")
            + QStringLiteral("Según las fórmulas de corrección, esto puede hacer que los tests queden suspensos.");
    t[11] = QStringLiteral("Finalizar test");
    t[12] = QStringLiteral("Finalizando los tests...");
    t[13] = QStringLiteral("(El grupo no tiene programa)");
    t[14] = QStringLiteral("Esto quitará los alumnos seleccionados del grupo actual y ")
            + QStringLiteral("los llevará a la lista de alumnos sin grupo. ¿Desea continuar?");
    t[15] = QStringLiteral("Quitar alumnos del grupo");
    t[16] = QStringLiteral("¿Realmente desea eliminar la carpeta seleccionada del programa del grupo?");
    t[17] = QStringLiteral("Quitar carpeta del programa");
    ContextoUI::LocalizaConsts(QStringLiteral("frmGrupos"), t);
    return t;
}

// Meant to match no student. It gives a result without rows that still has the Nombre and Index
// columns LlenaLista asks for, and it empties the programme list as well as the students.
const QString kVacia = QStringLiteral("select * from Alumnos where Index = -1;");


// Gives the wording that SinFuncion puts in its message. A name that is not in the table comes
// back unchanged, so the message still names something.
QString NombreOperacion(const QString& op)
{
    static const QHash<QString, QString> nombres{
        {QStringLiteral("AñadirCarpetas"), QStringLiteral("Añadir carpetas")},
        {QStringLiteral("QuitarCarpeta"), QStringLiteral("Quitar carpeta")},
        {QStringLiteral("BarajarPrograma"), QStringLiteral("Barajar programa")},
        {QStringLiteral("AsignarTest"), QStringLiteral("Asignar tests al grupo")},
        {QStringLiteral("AsignarTestExamen"), QStringLiteral("Asignar test de examen al grupo")},
        {QStringLiteral("AsignarCarpetas"), QStringLiteral("Asignar carpetas de tests al grupo")},
        {QStringLiteral("AsignarCarpeta"), QStringLiteral("Asignar carpeta de tests al grupo")}};
    return nombres.value(op, op);
}
}

// The last steps depend on their order: the controls are built, connected and localized before
// Carga fills them, because filling runs SeleccionGrupo, which touches the lists, the description
// and the buttons.
FrmGrupos::FrmGrupos(FrmMain* principal, QWidget* padre) : QWidget(padre), principal_(principal), consts_(Tabla())
{
    setObjectName(QStringLiteral("frmGrupos"));
    setWindowTitle(QStringLiteral("Grupos de alumnos"));
    auto* h = new QHBoxLayout(this);

    auto* izq = new QVBoxLayout;
    auto* fila = new QHBoxLayout;
    cmdSalir = BotonVentana(this, "cmdSalir", QStringLiteral("C&errar"), QStringLiteral("Volver al menú"));
    cmdBuscar = BotonVentana(this, "cmdBuscar", QStringLiteral("&Buscar"), QStringLiteral("Buscar alumnos"));
    cmdNuevo = BotonVentana(this, "cmdNuevo", QStringLiteral("Nue&vo"), QStringLiteral("Nuevo grupo"));
    for (QPushButton* b : {cmdSalir, cmdBuscar, cmdNuevo}) fila->addWidget(b);
    izq->addLayout(fila);
    lstGrupos = new QListWidget(this);
    lstGrupos->setObjectName(QStringLiteral("lstGrupos"));
    lstGrupos->setSelectionMode(QAbstractItemView::SingleSelection);
    // In an item view the viewport is the widget that receives the drag events, so it has to
    // accept drops too. A drop goes to a whole group, so the line that marks a place between rows
    // is switched off.
    lstGrupos->setAcceptDrops(true);
    lstGrupos->viewport()->setAcceptDrops(true);
    lstGrupos->setDropIndicatorShown(false);
    izq->addWidget(lstGrupos, 1);
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setReadOnly(true);
    txtDesc->setTabChangesFocus(true);
    txtDesc->setFixedHeight(80);
    izq->addWidget(txtDesc);
    cmdPropiedades = BotonVentana(this, "cmdPropiedades", QStringLiteral("Propiedades del &grupo..."));
    izq->addWidget(cmdPropiedades);
    auto* panelIzq = new QWidget(this);
    panelIzq->setLayout(izq);
    izq->setContentsMargins(0, 0, 0, 0);
    // Room for three buttons side by side: with a width hint of 80 the limit is 80 * 3 + 24 = 264.
    // It does not go below 200.
    panelIzq->setMaximumWidth(qMax(cmdSalir->sizeHint().width() * 3 + 24, 200));
    h->addWidget(panelIzq);

    auto* split = new QFrame(this);
    split->setObjectName(QStringLiteral("picSplit"));
    split->setFrameShape(QFrame::VLine);
    split->setFrameShadow(QFrame::Sunken);
    h->addWidget(split);

    auto* der = new QWidget(this);
    der->setObjectName(QStringLiteral("picGrupo"));
    auto* g = new QGridLayout(der);
    g->setContentsMargins(0, 0, 0, 0);
    auto* botones = new QHBoxLayout;
    cmdAñadir = BotonVentana(der, "cmdAñadir", QStringLiteral("Aña&dir"), QStringLiteral("Añade alumnos al grupo"));
    cmdModificar = BotonVentana(der, "cmdModificar", QStringLiteral("&Modificar"), QStringLiteral("Modifica el alumno seleccionado"));
    cmdEliminar = BotonVentana(der, "cmdEliminar", QStringLiteral("&Quitar"), QStringLiteral("Quita del grupo los alumnos seleccionados"));
    cmdAsignar = BotonVentana(der, "cmdAsignar", QStringLiteral("A&signar"),
                       QStringLiteral("Asigna tests o carpetas de tests a los alumnos del grupo"));
    cmdPrograma = BotonVentana(der, "cmdPrograma", QStringLiteral("P&rograma"), QStringLiteral("Modifica el programa para este grupo de alumnos"));
    cmdComandos = BotonVentana(der, "cmdComandos", QStringLiteral("&Comandos"),
                        QStringLiteral("Genera tests de repaso en función de los errores de los alumnos del grupo"));
    for (QPushButton* b : {cmdAñadir, cmdModificar, cmdEliminar, cmdAsignar, cmdPrograma, cmdComandos}) botones->addWidget(b);
    botones->addStretch();
    g->addLayout(botones, 0, 0, 1, 3);
    auto* l1 = new QLabel(QStringLiteral("A&lumnos del grupo"), der);
    l1->setObjectName(QStringLiteral("Label1"));
    auto* l2 = new QLabel(QStringLiteral("Pr&ograma"), der);
    l2->setObjectName(QStringLiteral("Label2"));
    lstAls = new ListaArrastre(kMimeAlumnos, this, der);
    lstAls->setObjectName(QStringLiteral("lstAls"));
    lstAls->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstAls->setDragEnabled(true);
    lstAls->setDragDropMode(QAbstractItemView::DragOnly);
    // With the copy action Qt does not delete the dragged rows by itself; QuitaDeLista takes them
    // out once the move has been made.
    lstAls->setDefaultDropAction(Qt::CopyAction);
    // By name, as the students window lists them.
    lstAls->setSortingEnabled(true);
    l1->setBuddy(lstAls);
    lstPrograma = new QListWidget(der);
    lstPrograma->setObjectName(QStringLiteral("lstPrograma"));
    l2->setBuddy(lstPrograma);
    g->addWidget(l1, 1, 0);
    g->addWidget(l2, 1, 1);
    g->addWidget(lstAls, 2, 0);
    g->addWidget(lstPrograma, 2, 1);
    auto* flechas = new QVBoxLayout;
    cmdInicio = BotonVentana(der, "cmdInicio", QStringLiteral("⤒"));
    cmdSubir = BotonVentana(der, "cmdSubir", QStringLiteral("↑"));
    cmdBajar = BotonVentana(der, "cmdBajar", QStringLiteral("↓"));
    cmdFinal = BotonVentana(der, "cmdFinal", QStringLiteral("⤓"));
    for (QPushButton* b : {cmdInicio, cmdSubir, cmdBajar, cmdFinal}) {
        b->setEnabled(false);
        flechas->addWidget(b);
    }
    flechas->addStretch();
    g->addLayout(flechas, 2, 2);
    h->addWidget(der, 1);

    const QString t = windowTitle();
    // Turns a member function into a slot that runs inside Protegido. The title and the member
    // pointer are captured by value because the slot lives on after the constructor has returned.
    auto protegido = [this, t](void (FrmGrupos::*m)()) { return [this, t, m] { Protegido(t, [&] { (this->*m)(); }); }; };
    connect(cmdSalir, &QPushButton::clicked, this, [this] {
        // When the main window has a frame for this widget, the frame is closed; without one the
        // widget closes itself.
        if (auto* marco = principal_ ? principal_->MarcoDe(this) : nullptr) marco->close();
        else close();
    });
    connect(cmdBuscar, &QPushButton::clicked, this, protegido(&FrmGrupos::Buscar));
    connect(cmdNuevo, &QPushButton::clicked, this, protegido(&FrmGrupos::Añadir));
    connect(cmdPropiedades, &QPushButton::clicked, this, protegido(&FrmGrupos::Propiedades));
    connect(cmdAñadir, &QPushButton::clicked, this, protegido(&FrmGrupos::AñadirElems));
    connect(cmdModificar, &QPushButton::clicked, this, protegido(&FrmGrupos::PropiedadesAlumno));
    connect(cmdEliminar, &QPushButton::clicked, this, protegido(&FrmGrupos::Quitar));
    connect(cmdAsignar, &QPushButton::clicked, this,
            [this] { MenuBajo(QStringLiteral("mnuGruposAsignar"), cmdAsignar); });
    connect(cmdComandos, &QPushButton::clicked, this,
            [this] { MenuBajo(QStringLiteral("mnuGruposComandos"), cmdComandos); });
    connect(cmdPrograma, &QPushButton::clicked, this, [this, t] { Protegido(t, [&] { MenuPrograma(); }); });
    // Ignored while code moves rows: that code calls the display methods itself, and reacting here
    // too would reload the right side once more.
    connect(lstGrupos, &QListWidget::itemSelectionChanged, this, [this, t] {
        if (!callado_) Protegido(t, [&] { SeleccionGrupo(); });
    });
    // The button's state decides for the double click too, so the built-in group, whose button is
    // disabled, does not open the dialog.
    connect(lstGrupos, &QListWidget::itemDoubleClicked, this, [this, t] {
        if (cmdPropiedades->isEnabled()) Protegido(t, [&] { Propiedades(); });
    });
    connect(lstAls, &QListWidget::itemSelectionChanged, this, [this] { SeleccionAlumnos(); });
    connect(lstAls, &QListWidget::itemDoubleClicked, this, [this, t] {
        if (cmdModificar->isEnabled()) Protegido(t, [&] { PropiedadesAlumno(); });
    });
    ConectaPrograma();
    lstGrupos->installEventFilter(this);
    lstGrupos->viewport()->installEventFilter(this);
    // What the group list does with a drag: AceptaEnFila decides whether a row may take the
    // students, SueltaEnFila moves them, and RestauraFilaActual puts the current row back. hecho
    // starts false, so a drop counts as done only when SueltaEnFila has returned true.
    destino_ = {lstGrupos, kMimeAlumnos, this, Qt::CopyAction, [this](const QMimeData* m, int fila) { return AceptaEnFila(m, fila); },
                [this, t](const QMimeData* m, int fila) {
                    bool hecho = false;
                    Protegido(t, [&] { hecho = SueltaEnFila(m, fila); });
                    return hecho;
                },
                [this] { RestauraFilaActual(); }};
    lstAls->installEventFilter(this);
    if (principal_)
        connect(principal_->Area(), &QMdiArea::subWindowActivated, this, [this, t](QMdiSubWindow* m) {
            // The data can change while another window is in front, so activating this one reads
            // it again. cargado_ keeps this from happening before the first load is complete.
            if (cargado_ && m && m->widget() == this) Protegido(t, [&] { Refresca(); });
        });
    // The sender is global and may outlive this window; passing this as the context object ends
    // the connection when the window is destroyed.
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this, t] {
        if (cargado_) Protegido(t, [&] { Refresca(); });
    });
    ContextoUI::LocalizaFormulario(this);
    Carga();
    // The keys start on the groups, not on the first button.
    lstGrupos->setFocus();
}

void FrmGrupos::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

void FrmGrupos::LlenaGrupos()
{
    // In Index order, so that the built-in group comes first.
    LlenaListaCallada(lstGrupos, callado_, QStringLiteral("select * from Grupos order by Index;"), QStringLiteral("Nombre"));
}

// Starts on the first row, which is the built-in group. cargado_ is set last, so that signals
// arriving during the first fill do not start a Refresca on half-filled lists.
void FrmGrupos::Carga()
{
    LlenaGrupos();
    SeleccionaFilaGrupo(0);
    cargado_ = true;
}

bool FrmGrupos::Existe(std::int32_t grupo) const
{
    return HayRegistros(QStringLiteral("select Index from Grupos where Index = ") + QString::number(grupo) + u';');
}

// Remembers the group and the selected students, refills the group list and shows the same group
// again, or the first row when it no longer exists. hay_ is remembered separately because an index
// of 0 can mean the built-in group or none.
void FrmGrupos::Refresca()
{
    const std::int32_t g = actual_;
    const bool habia = hay_;
    QSet<std::int32_t> sel;
    // Students are remembered by index, not by row, because the refilled list may have them in
    // other places.
    for (std::int32_t a : AlumnosSeleccionados()) sel.insert(a);
    LlenaGrupos();
    if (habia && Existe(g))
        Mostrar(g);
    else
        SeleccionaFilaGrupo(0);
    // The selection is put back only when the same group is showing again. A student who has left
    // it in the meantime is not in the list and drops out of the selection.
    if (actual_ == g && lstAls->isEnabled()) {
        for (int i = 0; i < lstAls->count(); ++i)
            lstAls->item(i)->setSelected(sel.contains(lstAls->item(i)->data(Qt::UserRole).toInt()));
    }
}

// Uses LlenaLista with an empty result instead of clear(), so that an emptied list ends in the
// same state as that of a group without students. Other methods read that state from isEnabled().
void FrmGrupos::VaciaAlumnos()
{
    LlenaLista(lstAls, kVacia, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
}

// In a disabled list the row is not a real group, so its data must not be taken for an index: the
// right side is emptied instead.
void FrmGrupos::SeleccionGrupo()
{
    const auto sel = lstGrupos->selectedItems();
    if (lstGrupos->isEnabled() && !sel.isEmpty())
        MuestraGrupo(sel.first()->data(Qt::UserRole).toInt());
    else
        MuestraGrupo(std::nullopt);
}

// No value empties the right side and disables the commands. A value of 0 is the built-in group:
// its students are listed, but the commands that change a group stay disabled.
void FrmGrupos::MuestraGrupo(std::optional<std::int32_t> grupo)
{
    hay_ = grupo.has_value();
    if (!hay_) {
        actual_ = 0;
        txtDesc->clear();
        VaciaAlumnos();
        LlenaLista(lstPrograma, kVacia, QStringLiteral("Nombre"), true, QStringLiteral("Index"));
        for (QPushButton* b : {cmdPropiedades, cmdAñadir, cmdModificar, cmdEliminar, cmdAsignar, cmdPrograma, cmdComandos})
            b->setEnabled(false);
        return;
    }
    actual_ = *grupo;
    txtDesc->setPlainText(CampoTexto(QStringLiteral("Grupos"), QStringLiteral("Desc"), actual_));
    LlenaLista(lstAls, SQLMiembrosGrupo(actual_), QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    CargaProgramaGrupo(actual_);
    // Reads actual_, so it comes after that is set. It looks after cmdModificar and cmdEliminar,
    // which is why the button list below leaves them out.
    SeleccionAlumnos();
    const bool propio = actual_ != 0;
    for (QPushButton* b : {cmdPropiedades, cmdAñadir, cmdAsignar, cmdPrograma, cmdComandos}) b->setEnabled(propio);
}

// The properties dialog takes one student, so two selected rows disable it, while removing works
// for one or more. Nobody can be removed from group 0, because that is where removed students go.
void FrmGrupos::SeleccionAlumnos()
{
    const int n = lstAls->isEnabled() ? int(lstAls->selectedItems().size()) : 0;
    cmdModificar->setEnabled(n == 1);
    cmdEliminar->setEnabled(n > 0 && actual_ != 0);
}

// Moves the row quietly and then runs the selection once by hand, so the right side is refreshed
// even when that row was already the current one.
void FrmGrupos::SeleccionaFilaGrupo(int fila)
{
    PonFilaCallada(lstGrupos, fila, callado_);
    SeleccionGrupo();
}

// Selects the group's row when the list has it. A group found neither in the list nor in the
// database leaves the present selection on show.
void FrmGrupos::Mostrar(std::int32_t grupo)
{
    if (SeleccionaDato(lstGrupos, grupo, callado_, [this] { SeleccionGrupo(); })) return;
    // Made since the list was filled: shown all the same, with no row selected.
    if (Existe(grupo)) MuestraGrupo(grupo);
    else SeleccionGrupo();
}

// Walks the rows instead of asking for the selected items, so that the result follows the order of
// the list; PropiedadesAlumno relies on this when it takes the first. A disabled list holds no
// students and gives an empty result.
std::vector<std::int32_t> FrmGrupos::AlumnosSeleccionados() const
{
    std::vector<std::int32_t> r;
    if (!lstAls->isEnabled()) return r;
    for (int i = 0; i < lstAls->count(); ++i)
        if (lstAls->item(i)->isSelected()) r.push_back(lstAls->item(i)->data(Qt::UserRole).toInt());
    return r;
}

void FrmGrupos::QuitaDeLista(const std::vector<std::int32_t>& alumnos)
{
    const QSet<std::int32_t> fuera(alumnos.begin(), alumnos.end());
    // Goes from the end because taking a row moves the later ones up: with rows 2 and 3 to remove,
    // a rising loop would take 2 and step over the old 3. takeItem hands the item over to the
    // caller, so it has to be deleted here.
    for (int i = lstAls->count() - 1; i >= 0; --i)
        if (fuera.contains(lstAls->item(i)->data(Qt::UserRole).toInt())) delete lstAls->takeItem(i);
    // An emptied list has to look like that of a group without students, which a bare list with no
    // rows does not.
    if (lstAls->count() == 0) VaciaAlumnos();
    SeleccionAlumnos();
}

// The built-in text serves a window created without a main window. The template is copied because
// replace changes the string it is called on.
void FrmGrupos::SinFuncion(const QString& funcion)
{
    const QString plantilla = principal_ ? principal_->Consts(51)
                                         : QStringLiteral("La función %1 no está disponible en esta versión del programa.");
    Mensaje(QString(plantilla).replace(QStringLiteral("%1"), funcion), 64, windowTitle());
}

void FrmGrupos::MenuPrograma()
{
    if (!principal_) return;
    // The programme's entries of the Actions menu, in their present state.
    ObtieneMenuAcciones(*principal_);
    // Built once and then kept. It holds the main window's own actions, so the states set just
    // above show in it without rebuilding, and an action that the main window does not have is
    // left out.
    if (!menuPrograma_) {
        menuPrograma_ = new QMenu(this);
        menuPrograma_->setObjectName(QStringLiteral("mnuGruposPrograma"));
        for (const char16_t* n : {u"cmdAccGruposAñadirCarpetas", u"cmdAccGruposQuitarCarpeta", u"cmdAccGruposBarajarPrograma"})
            if (QAction* a = principal_->Accion(QString::fromUtf16(n))) menuPrograma_->addAction(a);
    }
    menuPrograma_->popup(cmdPrograma->mapToGlobal(QPoint(0, cmdPrograma->height())));
}

// Opens the menu with its corner at the button's lower left. popup returns at once, and the chosen
// command arrives later through its action.
void FrmGrupos::MenuBajo(const QString& menu, QPushButton* boton)
{
    if (!principal_) return;
    if (QMenu* m = principal_->Menu(menu)) m->popup(boton->mapToGlobal(QPoint(0, boton->height())));
}

// --- Group commands

void FrmGrupos::Añadir()
{
    Protegido(windowTitle(), [&] {
        const std::int32_t g = frmEditaGrupo::Nuevo();
        if (g == 0) return;
        if (!lstGrupos->isEnabled()) EnfocaListaLlena(lstGrupos, this);
        // The row is added quietly and Mostrar then selects it, so the new group is displayed
        // once. A list that was disabled is prepared first.
        AñadeFilaDato(lstGrupos, CampoTexto(QStringLiteral("Grupos"), QStringLiteral("Nombre"), g), g, callado_);
        Mostrar(g);
    });
}

void FrmGrupos::Propiedades()
{
    Protegido(windowTitle(), [&] {
        // An index of 0 covers both no group and the built-in one, neither of which can be edited.
        if (actual_ == 0) return;
        if (frmEditaGrupo::Editar(actual_)) return;
        // The group can be deleted while its dialog is open; then the whole window is read again.
        // Otherwise only the row's text and the description need changing.
        if (!Existe(actual_)) {
            Refresca();
            return;
        }
        RenombraDato(lstGrupos, actual_, CampoTexto(QStringLiteral("Grupos"), QStringLiteral("Nombre"), actual_), callado_);
        txtDesc->setPlainText(CampoTexto(QStringLiteral("Grupos"), QStringLiteral("Desc"), actual_));
    });
}

void FrmGrupos::Borrar()
{
    Protegido(windowTitle(), [&] {
        // The group shown, whether or not the list holds its row.
        if (!hay_) {
            Mensaje(Consts(4), EstiloMsg::Informacion, Consts(3));
            return;
        }
        // Copied because a database change reported while the questions are open can make Refresca
        // change actual_; the group deleted must be the one asked about.
        const std::int32_t d = actual_;
        if (d == 0) {
            Mensaje(Consts(5), EstiloMsg::Informacion, Consts(3));
            return;
        }
        constexpr int pregunta = EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2;
        // The second question comes only for a group with enrolled students. An answer other than
        // Si to either question leaves the group alone.
        if (MsgBoxPlus(Consts(6), Consts(7), pregunta, Consts(3)) != RespuestaMsg::Si) return;
        if (GrupoConAlumnosMatriculados(d) && Mensaje(Consts(8), pregunta, Consts(3)) != RespuestaMsg::Si) return;
        if (!BorraGrupo(d)) {
            Mensaje(QStringLiteral("El grupo ya no existe en la base de datos."), 64, Consts(3));
            Refresca();
            return;
        }
        if (QuitaFilaLista(lstGrupos, FilaDeDato(lstGrupos, d), callado_, TextoSinElementos())) MuestraGrupo(std::nullopt);
    });
}

void FrmGrupos::Buscar()
{
    Protegido(windowTitle(), [&] {
        // The student's group is shown first, because only its students are in lstAls. A group of
        // 0 is valid here: it is where students without a group are found.
        const std::int32_t s = frmSelAlumno::Mostrar();
        if (s <= 0) return;
        Mostrar(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Grupo"), s));
        if (!lstAls->isEnabled()) return;
        // Sets each row and not just the match, so that earlier selected students are deselected.
        for (int i = 0; i < lstAls->count(); ++i) lstAls->item(i)->setSelected(lstAls->item(i)->data(Qt::UserRole).toInt() == s);
        const int f = BuscaItemDataLista(lstAls, s);
        if (f >= 0) lstAls->scrollToItem(lstAls->item(f));
    });
}

// Copies the state of the buttons to the matching menu actions, so that both offer the same
// commands. The programme entries have no buttons of their own and are worked out from actual_ and
// lstPrograma. Names the main window does not know are passed over.
QMenu* FrmGrupos::ObtieneMenuAcciones(FrmMain& principal)
{
    auto pon = [&](const char16_t* nombre, bool activo) {
        if (QAction* a = principal.Accion(QString::fromUtf16(nombre))) a->setEnabled(activo);
    };
    pon(u"cmdAccGruposAñadirElems", cmdAñadir->isEnabled());
    pon(u"cmdAccGruposPropiedadesAlumno", cmdModificar->isEnabled());
    pon(u"cmdAccGruposQuitar", cmdEliminar->isEnabled());
    pon(u"cmdAccGruposAñadirCarpetas", actual_ != 0);
    pon(u"cmdAccGruposQuitarCarpeta", actual_ != 0 && !lstPrograma->selectedItems().isEmpty());
    // A first row with the value 0 is not a folder but the note that the group has no programme,
    // so there is nothing to shuffle.
    pon(u"cmdAccGruposBarajarPrograma", actual_ != 0 && lstPrograma->count() > 0
                                            && lstPrograma->item(0)->data(Qt::UserRole).toInt() != 0);
    for (const char16_t* n : {u"cmdAccGruposAsignarTest", u"cmdAccGruposAsignarTestExamen", u"cmdAccGruposAsignarCarpetas",
                              u"cmdAccGruposFinalizarTests"})
        pon(n, cmdAsignar->isEnabled());
    pon(u"cmdAccGruposModosTest", cmdComandos->isEnabled());
    pon(u"cmdAccGruposGenerarTests", cmdComandos->isEnabled());
    return principal.Menu(QStringLiteral("mnuAccGrupos"));
}

// Finds the member function for a command name in two tables; a missing name gives a null pointer,
// which the tests below catch. Names in neither table end in SinFuncion. The arguments are not
// used.
void FrmGrupos::Operacion(const QString& nombre, const QVariantList&)
{
    static const QHash<QString, void (FrmGrupos::*)()> propias{
        {QStringLiteral("AñadirElems"), &FrmGrupos::AñadirElems},
        {QStringLiteral("Quitar"), &FrmGrupos::Quitar},
        {QStringLiteral("PropiedadesAlumno"), &FrmGrupos::PropiedadesAlumno},
        {QStringLiteral("FinalizarTests"), &FrmGrupos::FinalizarTests},
        {QStringLiteral("ModosTest"), &FrmGrupos::ModosTest},
        {QStringLiteral("GenerarTests"), &FrmGrupos::GenerarTests}};
    if (nombre == QLatin1String("Refresca")) {
        Protegido(windowTitle(), [&] { Refresca(); });
        return;
    }
    if (auto m = propias.value(nombre)) {
        Protegido(windowTitle(), [&] { (this->*m)(); });
        return;
    }
    static const QHash<QString, void (FrmGrupos::*)()> programa{
        {QStringLiteral("AñadirCarpetas"), &FrmGrupos::AñadirCarpetas},
        {QStringLiteral("QuitarCarpeta"), &FrmGrupos::QuitarCarpeta},
        {QStringLiteral("BarajarPrograma"), &FrmGrupos::BarajarPrograma},
        {QStringLiteral("AsignarCarpeta"), &FrmGrupos::AsignarCarpeta},
        {QStringLiteral("AsignarCarpetas"), &FrmGrupos::AsignarCarpetas},
        {QStringLiteral("AsignarTest"), &FrmGrupos::AsignarTest},
        {QStringLiteral("AsignarTestExamen"), &FrmGrupos::AsignarTestExamen}};
    if (auto m = programa.value(nombre)) {
        Protegido(windowTitle(), [&] { (this->*m)(); });
        return;
    }
    SinFuncion(NombreOperacion(nombre));
}

// --- Members

void FrmGrupos::AñadirElems()
{
    // Students are not added to the built-in group by hand; they reach it by being removed from
    // another.
    if (actual_ == 0) return;
    const QString elegidos = frmSelAlumnos::Mostrar();
    if (elegidos.isEmpty()) return;
    const auto añadidos = AñadeAlumnosGrupo(ListaIndices(elegidos), actual_);
    // A disabled list can still hold the row that says it is empty, which has to go before real
    // students are added.
    if (!lstAls->isEnabled()) {
        lstAls->clear();
        lstAls->setEnabled(true);
    }
    lstAls->clearSelection();
    for (std::int32_t s : añadidos) {
        // The change may already have been reported and the list refilled with these students;
        // without this test they would appear twice.
        if (BuscaItemDataLista(lstAls, s) >= 0) continue;
        AñadeElemento(lstAls, CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("Nombre"), s), s)->setSelected(true);
    }
    // When nobody was added to an empty group, the note cleared above has to come back.
    if (lstAls->count() == 0) VaciaAlumnos();
    SeleccionAlumnos();
}

void FrmGrupos::Quitar()
{
    if (actual_ == 0) return;
    // Read before the question, so that the answer applies to the students selected when the
    // command was given. Afterwards only the students that QuitaAlumnosGrupo returns leave the
    // list.
    const auto sel = AlumnosSeleccionados();
    if (sel.empty()) return;
    if (Mensaje(Consts(14), 292, Consts(15)) != RespuestaMsg::Si) return;
    QuitaDeLista(QuitaAlumnosGrupo(sel, actual_));
}

void FrmGrupos::PropiedadesAlumno()
{
    const auto sel = AlumnosSeleccionados();
    if (sel.empty()) return;
    const std::int32_t s = sel.front();
    frmPropiedadesAlumno::Mostrar(s);
    // Looked up after the dialog, because the list may have been refilled in the meantime and a
    // row number from before could point to another student.
    const int f = BuscaItemDataLista(lstAls, s);
    if (f < 0) return;
    // A student deleted in the meantime leaves the list; otherwise the row takes the name as it is
    // now stored.
    if (!HayRegistros(QStringLiteral("select Index from Alumnos where Index = ") + QString::number(s) + u';'))
        QuitaDeLista({s});
    else
        lstAls->item(f)->setText(CampoTexto(QStringLiteral("Alumnos"), QStringLiteral("Nombre"), s));
}

void FrmGrupos::FinalizarTests()
{
    if (actual_ == 0) return;
    if (MsgBoxPlus(Consts(9), Consts(10), 292, Consts(11)) != RespuestaMsg::Si) return;
    // The function that finishes one test is supplied from elsewhere and may be unset; the user is
    // then told that the command is not available.
    const auto finaliza = Seguimiento().FinalizaTestAlumno;
    if (!finaliza) return SinFuncion(QStringLiteral("Finalizar tests de examen del grupo"));
    const auto examenes = ExamenesSinFinalizar(actual_);
    // Leaves before the window is disabled and the progress box appears.
    if (examenes.empty()) return;
    // Nothing else may run while the results are finished one by one.
    HabilitaVentanaPrincipal(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Undoes the three changes in its destructor, so the progress box, the cursor and the main
    // window are put right after a normal end, a cancel or an exception alike.
    struct Fin {
        ~Fin()
        {
            FrmStatus::Unload();
            QApplication::restoreOverrideCursor();
            HabilitaVentanaPrincipal(true);
        }
    } fin;
    FrmStatus& st = FrmStatus::Global();
    st.Mostrar(Consts(11), Consts(12), std::int32_t(examenes.size()), true);
    st.PermiteCancelar(true);
    std::int32_t hechos = 0;
    for (std::int32_t r : examenes) {
        // Looked at before each test, so a cancel takes effect between two tests and those already
        // done stay finished.
        if (st.Cancelado()) break;
        finaliza(r);
        st.Value(++hechos);
    }
}

void FrmGrupos::ModosTest()
{
    if (actual_ == 0) return;
    frmModosTest::Mostrar(actual_);
}

void FrmGrupos::GenerarTests()
{
    if (actual_ == 0) return;
    // The run disables the main window, which takes the focus from this one;
    // the control the command came from has it back at the end, however
    // late the window manager gives the window back.
    const QPointer<QWidget> antes = focusWidget();
    // Starts as cancelled, so a dialog that closes without setting it generates nothing.
    bool cancelado = true, todos = false;
    frmGenerarTests::Mostrar(cancelado, todos);
    if (cancelado) return;
    std::int32_t tests = 0;
    if (todos) GeneraTestsRepasoTodos(&tests);
    else GeneraTestsRepasoGrupo(actual_, &tests);
    // Only an open students window has a list to bring up to date, and the function that does it
    // may be unset.
    if (VentanaAbierta(QStringLiteral("Alumnos")) && Seguimiento().RefrescarListaPorHacer)
        Seguimiento().RefrescarListaPorHacer();
    // Made in the background and filed away: the teacher is told how many.
    Mensaje(TextoTestsRepasoGenerados(tests), 64, QStringLiteral("Generar tests de repaso"));
    // The pointer turns null by itself if the control was destroyed during the run. A hidden or
    // disabled control is left without the focus.
    if (antes && antes->isVisible() && antes->isEnabled())
        antes->setFocus(Qt::OtherFocusReason);
}

// --- Drag and drop

bool FrmGrupos::AceptaEnFila(const QMimeData* datos, int fila) const
{
    // A position outside the rows, or a list without real groups, has no group to receive the
    // students.
    if (fila < 0 || fila >= lstGrupos->count() || !lstGrupos->isEnabled()) return false;
    if (AlumnosArrastrados(datos, this).empty()) return false;
    // The students dragged belong to the group shown, so dropping them on its own row would change
    // nothing.
    return lstGrupos->item(fila)->data(Qt::UserRole).toInt() != actual_;
}

bool FrmGrupos::SueltaEnFila(const QMimeData* datos, int fila)
{
    bool hecho = false;
    // Tested again at the drop itself, because the lists may have been reloaded since the drag
    // passed over the row.
    if (AceptaEnFila(datos, fila)) {
        const std::int32_t d = lstGrupos->item(fila)->data(Qt::UserRole).toInt();
        // Only students of this list move, whatever the payload names.
        std::vector<std::int32_t> alumnos;
        for (std::int32_t a : AlumnosArrastrados(datos, this))
            if (BuscaItemDataLista(lstAls, a) >= 0 && lstAls->isEnabled()) alumnos.push_back(a);
        if (!alumnos.empty()) {
            // The list still shows the group they came from, so the students that were moved are
            // taken out of it; the receiving group is not displayed.
            QuitaDeLista(SueltaAlumnosGrupo(alumnos, actual_, d));
            hecho = true;
        }
    }
    // The current row may have followed the pointer during the drag, so it goes back to the group
    // shown whether or not anything was moved.
    RestauraFilaActual();
    return hecho;
}

void FrmGrupos::RestauraFilaActual()
{
    // The group shown keeps its row, or none when it is not listed.
    PonFilaCallada(lstGrupos, hay_ ? FilaDeDato(lstGrupos, actual_) : -1, callado_);
}

bool FrmGrupos::eventFilter(QObject* o, QEvent* e)
{
    // Drag events arrive at the viewport and key presses at the list itself, which is why the
    // constructor installs the filter on both.
    if (o == lstGrupos->viewport() && AtiendeArrastre(e, destino_, callado_)) return true;
    if (e->type() == QEvent::KeyPress && (o == lstGrupos || o == lstAls)) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString verbo = VerboDeTecla(k->key(), k->modifiers());
        // In the student list the delete key takes students out of the group, after asking; it
        // does not delete them.
        if (o == lstAls && verbo == QLatin1String("Borrar")) {
            Protegido(windowTitle(), [&] { Quitar(); });
            return true;
        }
        if (o == lstAls && verbo == QLatin1String("Propiedades")) {
            // The key counts as handled even while the button is disabled, so the list does not
            // act on it.
            if (cmdModificar->isEnabled()) Protegido(windowTitle(), [&] { PropiedadesAlumno(); });
            return true;
        }
        // The keys shared by the entity windows go first on the group list; the test below sees
        // only what they leave.
        if (o == lstGrupos && AtiendeTeclaVerbo(*this, k)) return true;
        if (o == lstGrupos && verbo == QLatin1String("Propiedades")) {
            if (cmdPropiedades->isEnabled()) Propiedades();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
