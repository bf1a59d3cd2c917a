/*
 * Lists the courses beside the groups of the one shown, and holds the dialog that creates or edits
 * a course. A selection in the course list leads through SeleccionCurso to MuestraCurso, which
 * sets actual_ and fills the groups and the description; the menu and key actions then work on
 * actual_, not on the selected row. The flag callado_ silences the list's signal while the window
 * moves the selection or changes rows itself, so such code calls the refresh on its own. Refresca
 * rebuilds everything from the database when the window is activated or CambiosBD reports a
 * change. The dialog saves inside a transaction, and the window then reads the stored values back.
 */
#include "students/frmCursos.h"

#include "data/CambiosBD.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/TransaccionBD.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "questions/VisoresElementos.h"
#include "runtime/Generales.h"
#include "shell/Globales.h"
#include "shell/InformeErrores.h"
#include "shell/TeclasEntidad.h"
#include "shell/frmMain.h"
#include "students/DialogosGrupos.h"
#include "students/Matriculas.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/DialogoFijo.h"
#include "ui/FilaAceptar.h"
#include "ui/ListaEntidades.h"
#include "ui/ListaOrdenada.h"
#include "ui/frmMsgBoxPlus.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
QStringList TablaCursos()
{
    // Sixteen entries give the indices 0 to 15. Slot 0 stays empty so that the numbers match the
    // calls to Consts(n); a further text needs a larger size here first, since t[16] would be out
    // of range.
    QStringList t(16);
    t[1] = QStringLiteral("El grupo seleccionado ya pertenece al curso.");
    t[2] = QStringLiteral("Eliminar curso");
    t[3] = QStringLiteral("Añadir grupo");
    t[4] = QStringLiteral("Debe seleccionar un curso antes de eliminarlo.");
    t[5] = QStringLiteral("¿Realmente desea eliminar el curso seleccionado?");
    t[6] = QStringLiteral("Esta acción no podrá deshacerse fácilmente.");
    t[7] = QStringLiteral("Debe seleccionar un grupo antes de quitarlo del curso.");
    t[8] = QStringLiteral("¿Realmente desea quitar el grupo seleccionado del curso?");
    t[9] = QStringLiteral("Esta acción no podrá deshacerse fácilmente.");
    t[10] = QStringLiteral("Esto cerrará todas las matrículas de todos los alumnos del centro. ¿Desea continuar?");
    t[11] = QStringLiteral("Esta acción no puede deshacerse fácilmente.");
    t[12] = QStringLiteral("Quitar grupo");
    t[13] = QStringLiteral("Terminar curso escolar");
    t[14] = QStringLiteral("(Seleccione un curso)");
    t[15] = QStringLiteral("Un grupo se puede añadir una sola vez a un curso.");
    ContextoUI::LocalizaConsts(QStringLiteral("frmCursos"), t);
    return t;
}

QStringList TablaEdita()
{
    // Slot 0 is left empty here as well, with the texts at 1 to 5.
    QStringList t(6);
    t[1] = QStringLiteral("Propiedades del curso");
    t[2] = QStringLiteral("Nuevo curso");
    t[3] = QStringLiteral("Debe introducir el nombre del curso.");
    t[4] = QStringLiteral("Ya existe un curso con el nombre especificado.");
    t[5] = QStringLiteral("No puede haber dos cursos con el mismo nombre. Especifique otro nombre para el curso.");
    ContextoUI::LocalizaConsts(QStringLiteral("frmEditaCurso"), t);
    return t;
}

// Turns a record number into decimal text for the SQL strings. Being digits with at most a minus
// sign, it needs no quoting, unlike the course name in Aceptar.
QString N(std::int32_t n) { return QString::number(n); }

const QString kCursos = QStringLiteral("select * from Cursos;");
}

FrmCursos::FrmCursos(FrmMain* principal, QWidget* padre) : QWidget(padre), principal_(principal), consts_(TablaCursos())
{
    setObjectName(QStringLiteral("frmCursos"));
    setWindowTitle(QStringLiteral("Cursos"));
    auto* h = new QHBoxLayout(this);
    auto* izq = new QVBoxLayout;
    lstCursos = new ListaOrdenada(this);
    lstCursos->setObjectName(QStringLiteral("lstCursos"));
    // The list sorts itself, which is why the query has no order by. A row can move when it is
    // added or renamed, so rows are found by the course Index stored with them and not by a
    // remembered position.
    lstCursos->setSortingEnabled(true);
    lstCursos->setSelectionMode(QAbstractItemView::SingleSelection);
    izq->addWidget(lstCursos, 1);
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    // Shown only: the course dialog edits it.
    txtDesc->setReadOnly(true);
    txtDesc->setTabChangesFocus(true);
    txtDesc->setFixedHeight(80);
    izq->addWidget(txtDesc);
    h->addLayout(izq, 1);
    auto* split = new QFrame(this);
    split->setObjectName(QStringLiteral("picSplit"));
    split->setFrameShape(QFrame::VLine);
    split->setFrameShadow(QFrame::Sunken);
    h->addWidget(split);
    auto* der = new QVBoxLayout;
    auto* l1 = new QLabel(QStringLiteral("&Grupos del curso:"), this);
    l1->setObjectName(QStringLiteral("Label1"));
    lstGrupos = new QListWidget(this);
    lstGrupos->setObjectName(QStringLiteral("lstGrupos"));
    l1->setBuddy(lstGrupos);
    der->addWidget(l1);
    der->addWidget(lstGrupos, 1);
    h->addLayout(der, 1);

    const QString t = windowTitle();
    // Only selections made by the user get through here. When callado_ is set, the code that moved
    // the selection runs the refresh itself.
    connect(lstCursos, &QListWidget::itemSelectionChanged, this, [this, t] {
        if (!callado_) Protegido(t, [&] { SeleccionCurso(); });
    });
    connect(lstCursos, &QListWidget::itemDoubleClicked, this, [this] { Propiedades(); });
    lstCursos->installEventFilter(this);
    lstGrupos->installEventFilter(this);
    if (principal_)
        connect(principal_->Area(), &QMdiArea::subWindowActivated, this, [this, t](QMdiSubWindow* m) {
            // Qt sends a null subwindow when none is active, hence the test on m. The cargado_
            // test ignores activations that come before the constructor has finished.
            if (cargado_ && m && m->widget() == this) Protegido(t, [&] { Refresca(); });
        });
    connect(&CambiosBD::Global(), &CambiosBD::Cambiada, this, [this, t] {
        if (cargado_) Protegido(t, [&] { Refresca(); });
    });
    ContextoUI::LocalizaFormulario(this);
    // Filled silently, so that SeleccionaFila(0) makes the first refresh explicitly. Only
    // afterwards does cargado_ let the activation and database signals trigger Refresca.
    LlenaListaCallada(lstCursos, callado_, kCursos, QStringLiteral("Nombre"));
    SeleccionaFila(0);
    cargado_ = true;
}

void FrmCursos::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    MaximizaAlActivar(this);
}

// Moves the selection with the signal silenced and then refreshes by a direct call. The details
// are thus updated even if the row was already the current one, a case in which Qt would send no
// signal.
void FrmCursos::SeleccionaFila(int fila)
{
    PonFilaCallada(lstCursos, fila, callado_);
    SeleccionCurso();
}

void FrmCursos::SeleccionCurso()
{
    MuestraCurso(DatoSeleccionado(lstCursos));
}

// Zero stands for no course and is answered without a query.
bool FrmCursos::Existe(std::int32_t curso) const
{
    return curso != 0 && HayRegistros(QStringLiteral("select Index from Cursos where Index = ") + N(curso) + u';');
}

void FrmCursos::Mostrar(std::int32_t curso)
{
    if (SeleccionaDato(lstCursos, curso, callado_, [this] { SeleccionCurso(); })) return;
    // Made since the list was filled: shown all the same, with no row selected.
    MuestraCurso(Existe(curso) ? curso : 0);
}

// The one place that sets actual_, so the groups, the description and the target of the actions
// stay together. Zero means no course: the description is emptied and the groups list asks for a
// selection.
void FrmCursos::MuestraCurso(std::int32_t curso)
{
    actual_ = curso;
    if (actual_ == 0) {
        // The condition asks for an Index of -1 so that no group is listed. If LlenaLista still
        // leaves a row in the list, that row is given the prompt to select a course.
        LlenaLista(lstGrupos, QStringLiteral("select * from Grupos where Index = -1;"), QStringLiteral("Nombre"), true,
                   QStringLiteral("Index"));
        if (lstGrupos->count() > 0) lstGrupos->item(0)->setText(Consts(14));
        txtDesc->clear();
        return;
    }
    // Groups appear in the order of their GruposCurso link records, not by name.
    LlenaLista(lstGrupos,
               QStringLiteral("select Grupos.Index, Grupos.Nombre from Grupos, GruposCurso where GruposCurso.Curso = ")
                   + N(actual_) + QStringLiteral(" and Grupos.Index = GruposCurso.Grupo order by GruposCurso.Index;"),
               QStringLiteral("Nombre"), true, QStringLiteral("Index"));
    txtDesc->setPlainText(CampoTexto(QStringLiteral("Cursos"), QStringLiteral("Desc"), actual_));
}

void FrmCursos::Refresca()
{
    // The number is kept before the list is refilled. If course 7 was shown and still exists,
    // Mostrar(7) brings it back, even without a row; if it has been deleted, the first row is
    // taken instead.
    const std::int32_t c = actual_;
    LlenaListaCallada(lstCursos, callado_, kCursos, QStringLiteral("Nombre"));
    if (Existe(c))
        Mostrar(c);
    else
        SeleccionaFila(0);
}

void FrmCursos::Añadir()
{
    Protegido(windowTitle(), [&] {
        const std::int32_t c = frmEditaCurso::Nuevo();
        // Zero means that no course was created, so the list stays as it is.
        if (c == 0) return;
        if (!lstCursos->isEnabled()) EnfocaListaLlena(lstCursos, this);
        // The name is read back from the database, so the row shows what was stored. The row goes
        // in silently, and Mostrar then selects it and loads its details.
        AñadeFilaDato(lstCursos, CampoTexto(QStringLiteral("Cursos"), QStringLiteral("Nombre"), c), c, callado_);
        Mostrar(c);
    });
}

void FrmCursos::Propiedades()
{
    Protegido(windowTitle(), [&] {
        if (actual_ == 0) return;
        // A true result means there is nothing to update. The lines below run only after false,
        // when the stored name and description have to be read again.
        if (frmEditaCurso::Editar(actual_)) return;
        // The course may have gone in the meantime; there would then be no name to read, so the
        // whole window is reloaded.
        if (!Existe(actual_)) {
            Refresca();
            return;
        }
        RenombraDato(lstCursos, actual_, CampoTexto(QStringLiteral("Cursos"), QStringLiteral("Nombre"), actual_), callado_);
        txtDesc->setPlainText(CampoTexto(QStringLiteral("Cursos"), QStringLiteral("Desc"), actual_));
    });
}

void FrmCursos::Borrar()
{
    Protegido(windowTitle(), [&] {
        // The course shown, whether or not the list holds its row.
        const std::int32_t c = actual_;
        if (c == 0) {
            MsgBoxPlus(Consts(4), {}, EstiloMsg::Informacion, Consts(2));
            return;
        }
        if (MsgBoxPlus(Consts(5), Consts(6), EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2, Consts(2))
            != RespuestaMsg::Si)
            return;
        BorraCurso(c);
        // The row is looked up by course number because the course may be shown without one. When
        // QuitaFilaLista returns true, the details are cleared as well.
        if (QuitaFilaLista(lstCursos, FilaDeDato(lstCursos, c), callado_, TextoSinElementos())) MuestraCurso(0);
    });
}

void FrmCursos::AñadirGrupo()
{
    if (actual_ == 0) return;
    const std::int32_t g = frmSelGrupo::Mostrar();
    if (g == 0) return;
    // Both records are checked after the selection dialog closes, as either may have been deleted
    // while it was open. Without this, a link could be made to a record that no longer exists.
    if (!HayRegistros(QStringLiteral("select Index from Cursos where Index = ") + N(actual_) + u';')
        || !HayRegistros(QStringLiteral("select Index from Grupos where Index = ") + N(g) + u';')) {
        Mensaje(QStringLiteral("El curso o el grupo ya no existen en la base de datos."), 64, Consts(3));
        Refresca();
        return;
    }
    // False means the group already belongs to the course; the list is then left alone.
    if (!AñadeGrupoCurso(actual_, g)) {
        MsgBoxPlus(Consts(1), Consts(15), 64, Consts(3));
        return;
    }
    // A disabled groups list holds no real groups, only filler text. It is emptied and enabled
    // first, or that text would stay beside the new group.
    if (!lstGrupos->isEnabled()) {
        lstGrupos->clear();
        lstGrupos->setEnabled(true);
    }
    // Giving the list as parent appends the item and hands over its ownership. The group number
    // under Qt::UserRole is what QuitarGrupo reads later.
    auto* e = new QListWidgetItem(CampoTexto(QStringLiteral("Grupos"), QStringLiteral("Nombre"), g), lstGrupos);
    e->setData(Qt::UserRole, g);
    lstGrupos->setCurrentItem(e);
}

void FrmCursos::QuitarGrupo()
{
    const auto sel = lstGrupos->selectedItems();
    // The disabled state is tested too, because a filler row could be selected without standing
    // for a group.
    if (!lstGrupos->isEnabled() || sel.isEmpty() || actual_ == 0) {
        MsgBoxPlus(Consts(7), {}, 64, Consts(12));
        return;
    }
    if (MsgBoxPlus(Consts(8), Consts(9), 292, Consts(12)) != RespuestaMsg::Si) return;
    const int fila = lstGrupos->row(sel.first());
    const std::int32_t g = sel.first()->data(Qt::UserRole).toInt();
    // Only the link between course and group is deleted; the group's own record remains.
    BD().Execute(QStringLiteral("delete from GruposCurso where Curso = ") + N(actual_) + QStringLiteral(" and Grupo = ") + N(g)
                 + u';');
    // takeItem gives up ownership of the item, so it has to be deleted here.
    delete lstGrupos->takeItem(fila);
    // An emptied list gets its filler back through a query for no group. Otherwise the selection
    // stays at the same position or falls back to the new last row: removing row 2 of rows 0 to 2
    // leaves two, so row 1 is selected, while removing row 0 selects the new row 0.
    if (lstGrupos->count() == 0)
        LlenaLista(lstGrupos, QStringLiteral("select * from Grupos where Index = -1;"), QStringLiteral("Nombre"), true,
                   QStringLiteral("Index"));
    else
        lstGrupos->setCurrentRow(fila < lstGrupos->count() ? fila : lstGrupos->count() - 1);
}

void FrmCursos::TerminarCursoEscolar()
{
    if (MsgBoxPlus(Consts(10), Consts(11), 292, Consts(13)) != RespuestaMsg::Si) return;
    const std::int32_t n = TerminaCursoEscolar();
    Mensaje(QStringLiteral("Se han cerrado %1 matrículas.").arg(n), 64, Consts(13));
    // Closing enrolments affects what other windows show. The groups window is reached through the
    // generic Operacion interface, and a missing window simply gives a null cast.
    if (principal_)
        if (auto* g = dynamic_cast<VentanaEntidad*>(principal_->Ventana(QStringLiteral("frmGrupos"))))
            g->Operacion(QStringLiteral("Refresca"), {});
    if (VentanaAbierta(QStringLiteral("Alumnos")) && Seguimiento().RefrescarListaPorHacer) Seguimiento().RefrescarListaPorHacer();
}

QMenu* FrmCursos::ObtieneMenuAcciones(FrmMain& principal)
{
    const bool añadir = actual_ != 0;
    if (QAction* a = principal.Accion(QStringLiteral("cmdAccCursosAñadirGrupo"))) a->setEnabled(añadir);
    // Uses the same conditions as QuitarGrupo, so the action is offered only when a real group is
    // selected.
    if (QAction* a = principal.Accion(QStringLiteral("cmdAccCursosQuitarGrupo")))
        a->setEnabled(añadir && lstGrupos->isEnabled() && !lstGrupos->selectedItems().isEmpty());
    if (QAction* a = principal.Accion(QStringLiteral("cmdAccCursosTerminarCursoEscolar"))) a->setEnabled(true);
    return principal.Menu(QStringLiteral("mnuAccCursos"));
}

// Maps the action names to methods and ignores the arguments. A new action needs a branch here, as
// an unknown name ends in LanzaNoAdmitido.
void FrmCursos::Operacion(const QString& nombre, const QVariantList&)
{
    Protegido(windowTitle(), [&] {
        if (nombre == QStringLiteral("AñadirGrupo")) AñadirGrupo();
        else if (nombre == QLatin1String("QuitarGrupo")) QuitarGrupo();
        else if (nombre == QLatin1String("TerminarCursoEscolar")) TerminarCursoEscolar();
        else if (nombre == QLatin1String("Refresca")) Refresca();
        else LanzaNoAdmitido(nombre);
    });
}

bool FrmCursos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString verbo = VerboDeTecla(k->key(), k->modifiers());
        // The courses have no search: Ctrl+F goes on to the main window.
        if (o == lstCursos && verbo != QLatin1String("Buscar") && AtiendeTeclaVerbo(*this, k)) return true;
        // Reached only when AtiendeTeclaVerbo did not take the key.
        if (o == lstCursos && verbo == QLatin1String("Propiedades")) {
            Propiedades();
            return true;
        }
        // In the groups list the delete key takes the group out of the course. QuitarGrupo and
        // AñadirGrupo have no Protegido of their own, so it is supplied here, whereas Propiedades
        // brings its own.
        if (o == lstGrupos && verbo == QLatin1String("Borrar")) {
            Protegido(windowTitle(), [&] { QuitarGrupo(); });
            return true;
        }
        if (o == lstGrupos && verbo == QStringLiteral("Añadir")) {
            Protegido(windowTitle(), [&] { AñadirGrupo(); });
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// --- The course dialog

FrmEditaCurso::FrmEditaCurso(QWidget* dueño) : QDialog(dueño), consts_(TablaEdita())
{
    setObjectName(QStringLiteral("frmEditaCurso"));
    auto* v = new QVBoxLayout(this);
    // Adds a label with its field below it. The buddy link makes the letter after the ampersand
    // move the focus to that field.
    auto etiqueta = [&](const QString& texto, QWidget* amigo) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(amigo);
        v->addWidget(l);
        v->addWidget(amigo);
    };
    txtNombre = new QLineEdit(this);
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    txtNombre->setMaxLength(50);
    etiqueta(QStringLiteral("&Nombre del curso:"), txtNombre);
    txtDesc = new QPlainTextEdit(this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setTabChangesFocus(true);
    etiqueta(QStringLiteral("&Descripción:"), txtDesc);
    txtNotas = new QPlainTextEdit(this);
    txtNotas->setObjectName(QStringLiteral("txtNotas"));
    txtNotas->setTabChangesFocus(true);
    etiqueta(QStringLiteral("N&otas:"), txtNotas);
    v->addLayout(FilaAceptarCancelar(this, cmdAceptar, cmdCancelar));
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { Protegido(windowTitle(), [&] { Aceptar(); }); });
    ContextoUI::LocalizaFormulario(this);
    // Set after the form is localized, so that the title from the table prevails. Carga changes it
    // when an existing course is opened.
    setWindowTitle(Consts(2));
    FijaTamañoDialogo(*this);
}

// Prepares the dialog for one course, with 0 meaning a new one. The number kept in curso_ later
// decides whether Aceptar adds or edits. Returns false, after telling the user, if the record no
// longer exists.
bool FrmEditaCurso::Carga(std::int32_t curso)
{
    curso_ = curso;
    if (curso == 0) {
        setWindowTitle(Consts(2));
        return true;
    }
    setWindowTitle(Consts(1));
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Cursos where Index = ") + N(curso) + u';');
    if (rs->Eof()) {
        rs->CloseEx();
        Mensaje(QStringLiteral("El curso ya no existe en la base de datos."), 64, windowTitle());
        return false;
    }
    txtNombre->setText(VarToStr(rs->Fields(QStringLiteral("Nombre"))->ValueEx(false, {})));
    txtDesc->setPlainText(VarToStr(rs->Fields(QStringLiteral("Desc"))->ValueEx(false, {})));
    txtNotas->setPlainText(VarToStr(rs->Fields(QStringLiteral("Notas"))->ValueEx(false, {})));
    rs->CloseEx();
    return true;
}

void FrmEditaCurso::Aceptar()
{
    const QString nombre = txtNombre->text();
    // Trimming serves only to reject a name made of blanks; the name is stored as typed, with any
    // spaces around it.
    if (nombre.trimmed().isEmpty()) {
        MsgBoxPlus(Consts(3), {}, 64, windowTitle());
        txtNombre->setFocus();
        return;
    }
    cDatabase& bd = BD();
    // Opened before the check for duplicates so that the check and the write belong to one
    // transaction. The early returns below leave without reaching Confirma.
    TransaccionBD tr(bd);
    // The course's own record is excluded, so course 7 can be saved with its name unchanged. For a
    // new course curso_ is 0. The typed name goes through Cita because it becomes part of the SQL
    // text.
    if (HayRegistros(QStringLiteral("select Index from Cursos where Nombre = ") + bd.Cita(nombre)
                     + QStringLiteral(" and Index <> ") + N(curso_) + u';')) {
        MsgBoxPlus(Consts(4), Consts(5), 64, windowTitle());
        txtNombre->setFocus();
        return;
    }
    // For a new course the query uses -1, to open a recordset with no existing record, needed only
    // for AddNew.
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Cursos where Index = ") + N(curso_ == 0 ? -1 : curso_) + u';');
    if (curso_ == 0) {
        rs->AddNew();
    } else {
        // The course may have been deleted while the dialog was open. There is nothing left to
        // edit, so the dialog closes as rejected.
        if (rs->Eof()) {
            rs->CloseEx();
            Mensaje(QStringLiteral("El curso ya no existe en la base de datos."), 64, windowTitle());
            reject();
            return;
        }
        rs->Edit();
    }
    rs->Fields(QStringLiteral("Nombre"))->Value(nombre);
    rs->Fields(QStringLiteral("Desc"))->Value(txtDesc->toPlainText());
    rs->Fields(QStringLiteral("Notas"))->Value(txtNotas->toPlainText());
    rs->Update();
    if (curso_ == 0) {
        // The record just added is made current through LastModified before its Index is read.
        // From then on curso_ holds the new course's number.
        rs->Bookmark(rs->LastModified());
        curso_ = VarToLong(rs->Fields(QStringLiteral("Index"))->ValueEx(false, {}));
    }
    rs->CloseEx();
    // Confirmed before cancelado_ is cleared and the dialog accepted, so an exception in the save
    // never leads to a result that reports success.
    tr.Confirma();
    cancelado_ = false;
    accept();
}
