/*
 * Runs the groups window against a prepared database and checks both what its lists show and what
 * the tables hold. The fixture creates groups A and B, a test adds its members and folders, and
 * Abre builds the window, which loads a group's members and programme when the group is chosen.
 * Dialogs do not wait for a user: avisos gives the answers a test has queued or computes in a
 * responder, and keeps every request for later checks. Data must therefore be in place before the
 * group is chosen, and answers before the command is called.
 */
#include "students/frmGrupos.h"

#include "questions/VisoresElementos.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "students/DialogosAlumnos.h"
#include "students/DialogosGrupos.h"
#include "students/Grupos.h"
#include "students/DialogosCarpetas.h"
#include "students/ProgramaGrupo.h"
#include "tests/DialogosTests.h"
#include "tests/frmGenerarTests.h"
#include "tests/frmSelTests.h"
#include "platform/Reloj.h"
#include "students/AlumnosPrueba.h"
#include "ui/frmStatus.h"

#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QScopeGuard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
// Adds to the database fixture the two groups, the window under test and helpers that address rows
// by the record number stored in them, so tests do not depend on row positions.
class VentanaGrupos : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        // The base fixture may skip the test; going on would create groups without a database
        // prepared for them.
        if (IsSkipped()) return;
        // The options outlive a single test, so the course mode is set here and again in TearDown;
        // a test that turns it on cannot affect the next one.
        Opciones().ActivarCursos = false;
        a = Grupo(QStringLiteral("A"));
        b = Grupo(QStringLiteral("B"));
    }
    void TearDown() override
    {
        // The window goes first, while the database it works on is still there.
        f.reset();
        // A test may have installed a handler that captures its own local variables by reference;
        // these are gone by now, so the handler must not remain.
        Seguimiento() = {};
        Opciones().ActivarCursos = false;
        AlumnosPrueba::TearDown();
    }
    FrmGrupos& Abre()
    {
        f = std::make_unique<FrmGrupos>(nullptr);
        f->resize(800, 500);
        f->show();
        QApplication::processEvents();
        return *f;
    }
    // Enrols a new student in the groups in the order given, one day apart: {b, a} gives b on 1
    // September 2003 and a on the 2nd. The main group is worked out afterwards, once all the
    // enrolments exist.
    std::int32_t Miembro(const QString& nombre, std::initializer_list<std::int32_t> grupos)
    {
        const auto s = Alumno(nombre);
        int d = 1;
        for (auto g : grupos) Matricula(s, g, QDate(2003, 9, d++));
        ActualizaGrupoPrincipal(s);
        return s;
    }
    // Goes through the current row as a click would, so the window loads the group's members and
    // programme. The group has to be in the list already.
    void Elige(std::int32_t grupo) { f->lstGrupos->setCurrentRow(BuscaItemDataLista(f->lstGrupos, grupo)); }
    QList<std::int32_t> Datos(QListWidget* l)
    {
        QList<std::int32_t> r;
        // A disabled list shows only an explanatory entry with no record behind it, so it counts
        // as empty. Textos makes no such exception and can be used to read that entry.
        if (!l->isEnabled()) return r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->data(Qt::UserRole).toInt();
        return r;
    }
    QStringList Textos(QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
        return r;
    }
    void SeleccionaMiembros(std::initializer_list<std::int32_t> alumnos)
    {
        f->lstAls->clearSelection();
        // setSelected adds to the selection, which allows several members at once; the clearing
        // above makes the result exactly the ones given, or none for an empty list. Each student
        // must be listed at this moment.
        for (auto s : alumnos) f->lstAls->item(BuscaItemDataLista(f->lstAls, s))->setSelected(true);
    }
    // A drag event on the row of the group, handed to the window as the list
    // delivers it (an offscreen application has no drag in progress to carry
    // one through the event loop).
    bool Suelta(QMimeData* datos, std::int32_t grupo, QEvent::Type tipo = QEvent::Drop)
    {
        const int fila = BuscaItemDataLista(f->lstGrupos, grupo);
        const QPoint p = f->lstGrupos->visualItemRect(f->lstGrupos->item(fila)).center();
        bool aceptado = false;
        if (tipo == QEvent::Drop) {
            QDropEvent e(p, Qt::CopyAction | Qt::MoveAction, datos, Qt::LeftButton, Qt::NoModifier);
            // The event starts refused, so an accepted result can only come from the window's own
            // handling.
            e.ignore();
            // The call goes through QObject, where eventFilter is public, and still reaches the
            // window's override. The viewport is the watched object because that is where item
            // views receive their drag events.
            static_cast<QObject*>(f.get())->eventFilter(f->lstGrupos->viewport(), &e);
            aceptado = e.isAccepted();
        } else {
            QDragMoveEvent e(p, Qt::CopyAction | Qt::MoveAction, datos, Qt::LeftButton, Qt::NoModifier);
            e.ignore();
            static_cast<QObject*>(f.get())->eventFilter(f->lstGrupos->viewport(), &e);
            // A move counts as accepted only if it also leaves a real drop action.
            aceptado = e.isAccepted() && e.dropAction() != Qt::IgnoreAction;
        }
        // Drop events do not own their data, so this helper takes ownership of what it is given
        // and each call needs a new QMimeData.
        delete datos;
        return aceptado;
    }
    // Marks the data as coming from this window; ArrastresAjenosOSobreElPropioGrupoNoHacenNada
    // checks that another source is refused.
    QMimeData* Arrastre(std::vector<std::int32_t> alumnos) { return DatosArrastreAlumnos(f.get(), alumnos); }
    std::unique_ptr<FrmGrupos> f;
    std::int32_t a = 0, b = 0;
};

TEST_P(VentanaGrupos, ElGrupoIntegradoVaPrimeroYDeshabilitaLosBotones)
{
    const auto sin = Miembro(QStringLiteral("Sin grupo"), {0});
    Abre();
    // Group 0 is the built-in one for students without a group. It is listed ahead of A and B and
    // is the current row when the window opens.
    EXPECT_EQ(Datos(f->lstGrupos), (QList<std::int32_t>{0, a, b}));
    EXPECT_EQ(f->lstGrupos->currentRow(), 0);
    EXPECT_EQ(Datos(f->lstAls), QList<std::int32_t>{sin});
    for (QPushButton* p : {f->cmdPropiedades, f->cmdAñadir, f->cmdAsignar, f->cmdPrograma, f->cmdComandos})
        EXPECT_FALSE(p->isEnabled()) << p->objectName().toStdString();
    EXPECT_EQ(Textos(f->lstPrograma), QStringList{QStringLiteral("(El grupo no tiene programa)")});
    Elige(a);
    for (QPushButton* p : {f->cmdPropiedades, f->cmdAñadir, f->cmdAsignar, f->cmdPrograma, f->cmdComandos})
        EXPECT_TRUE(p->isEnabled()) << p->objectName().toStdString();
}

TEST_P(VentanaGrupos, BorrarElGrupoIntegradoNoSePuede)
{
    Abre();
    f->Borrar();
    // A single request means that the refusal comes at once, with no confirmation asked first. The
    // count of 3 below is the built-in group plus A and B.
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].mensaje, QStringLiteral("No se puede eliminar el grupo (Alumnos sin grupo)."));
    EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Eliminar grupo"));
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Grupos;")), 3);
}

TEST_P(VentanaGrupos, BorrarUnGrupoConMatriculadosPregunta)
{
    const auto x = Miembro(QStringLiteral("X"), {a});
    Abre();
    Elige(a);
    // Two questions are asked in turn: the usual confirmation, then a second one because students
    // are still enrolled. Yes followed by No must leave the group in place.
    avisos->Responde(RespuestaMsg::Si);
    avisos->Responde(RespuestaMsg::No);
    f->Borrar();
    ASSERT_EQ(avisos->pedidas.size(), 2u);
    EXPECT_EQ(avisos->pedidas[1].mensaje,
              QStringLiteral("El grupo seleccionado tiene aún alumnos matriculados. ¿Desea continuar?"));
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Grupos where Index = %1;").arg(a)), 1);
    avisos->Responde(RespuestaMsg::Si);
    avisos->Responde(RespuestaMsg::Si);
    f->Borrar();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Grupos where Index = %1;").arg(a)), 0);
    // The entry that moved into its place is selected.
    EXPECT_EQ(f->GrupoActual(), b);
    Elige(0);
    // Deleting the group does not delete its student, who now appears in the built-in group.
    EXPECT_EQ(Datos(f->lstAls), QList<std::int32_t>{x});
}

TEST_P(VentanaGrupos, BorrarLaUltimaFilaYAñadirUnGrupo)
{
    Abre();
    Elige(b);
    // One answer is enough here, since B has no members and the second question is not asked. With
    // no row below to move up, the selection falls on A.
    avisos->Responde(RespuestaMsg::Si);
    f->Borrar();
    EXPECT_EQ(Datos(f->lstGrupos), (QList<std::int32_t>{0, a}));
    EXPECT_EQ(f->GrupoActual(), a);
    // Plays the part of the group editor: it creates the group in the database while the request
    // is being answered and returns its number, from which the window adds the row.
    avisos->responder = [this](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::EditaGrupo) return Grupo(QStringLiteral("Nuevo"));
        return RespuestaPorDefecto(p);
    };
    f->Añadir();
    EXPECT_EQ(Textos(f->lstGrupos).last(), QStringLiteral("Nuevo"));
    EXPECT_EQ(f->lstGrupos->currentRow(), 2);
    EXPECT_NE(f->GrupoActual(), 0);
}

TEST_P(VentanaGrupos, MostrarUnGrupoNuevoYBorrarBorraElMostrado)
{
    Abre();
    Elige(a);
    // Made after the list was filled: shown with its members, no row selected.
    const auto c = Grupo(QStringLiteral("Gamma"));
    const auto x = Miembro(QStringLiteral("X"), {c});
    f->Mostrar(c);
    // The shown group is tracked apart from the list's selection. Deleting must act on this group
    // and not on A, the row chosen earlier, which is why A and B are both checked afterwards.
    EXPECT_EQ(f->GrupoActual(), c);
    EXPECT_TRUE(f->lstGrupos->selectedItems().isEmpty());
    EXPECT_EQ(Datos(f->lstAls), QList<std::int32_t>{x});
    EXPECT_TRUE(f->cmdPropiedades->isEnabled());
    avisos->responder = [](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::Mensaje ? QVariant(RespuestaMsg::Si) : RespuestaPorDefecto(p);
    };
    f->Borrar();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Grupos where Index = %1;").arg(c)), 0);
    for (const auto queda : {a, b})
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Grupos where Index = %1;").arg(queda)), 1);
    EXPECT_EQ(Datos(f->lstGrupos), (QList<std::int32_t>{0, a, b}));
    // The built-in group shown through Mostrar is still refused.
    f->Mostrar(0);
    ASSERT_EQ(f->lstGrupos->currentRow(), 0);
    // Earlier requests are dropped so that the last one found below can only come from this
    // attempt.
    avisos->pedidas.clear();
    f->Borrar();
    ASSERT_FALSE(avisos->pedidas.empty());
    EXPECT_EQ(avisos->pedidas.back().mensaje, QStringLiteral("No se puede eliminar el grupo (Alumnos sin grupo)."));
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Grupos;")), 3);
}

TEST_P(VentanaGrupos, BuscarSeleccionaSuGrupoYSoloAEl)
{
    const auto x = Miembro(QStringLiteral("X"), {b});
    const auto y = Miembro(QStringLiteral("Y"), {b});
    Abre();
    SeleccionaMiembros({});
    // The window opened on the built-in group, so finding Y has to change group as well. X shares
    // that group and comes first by name, which tells selecting the right student from selecting
    // the first row.
    avisos->Responde(y);
    f->Buscar();
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::SelAlumno);
    EXPECT_EQ(f->GrupoActual(), b);
    ASSERT_EQ(f->lstAls->selectedItems().size(), 1);
    EXPECT_EQ(f->lstAls->selectedItems()[0]->data(Qt::UserRole).toInt(), y);
    (void)x;
}

TEST_P(VentanaGrupos, SoltarSinCursosMueveYDejaElGrupoSeleccionado)
{
    const auto x = Miembro(QStringLiteral("X"), {a});
    const auto y = Miembro(QStringLiteral("Y"), {a});
    const auto z = Miembro(QStringLiteral("Z"), {a});
    // A folder in B's programme shows the other effect of a move: each student who arrives gets it
    // in the waiting list, once.
    AlPrograma(b, Carpeta(QStringLiteral("C")));
    Abre();
    Elige(a);
    EXPECT_TRUE(Suelta(Arrastre({x, y}), b));
    // Without courses a drop is a move. X and Y leave the list while the window stays on A, the
    // group the teacher was working in.
    EXPECT_EQ(Datos(f->lstAls), QList<std::int32_t>{z});
    EXPECT_EQ(f->GrupoActual(), a);
    EXPECT_EQ(f->lstGrupos->currentItem()->data(Qt::UserRole).toInt(), a);
    for (auto s : {x, y}) {
        EXPECT_EQ(Cuenta(QStringLiteral("select Grupo from Alumnos where Index = %1;").arg(s)), b);
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera where Alumno = %1;").arg(s)), 1);
    }
}

TEST_P(VentanaGrupos, SoltarConCursosSumaYSeQuedanEnLaLista)
{
    // With courses a student can belong to several groups, so a drop adds an enrolment and nobody
    // leaves A. Y is already in B and must still have one enrolment there, not two.
    Opciones().ActivarCursos = true;
    const auto x = Miembro(QStringLiteral("X"), {a});
    const auto y = Miembro(QStringLiteral("Y"), {a, b});
    Abre();
    Elige(a);
    Suelta(Arrastre({x, y}), b);
    EXPECT_EQ(Datos(f->lstAls), (QList<std::int32_t>{x, y}));
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposAlumno where Alumno = %1 and Grupo = %2;").arg(y).arg(b)), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposAlumno where Alumno = %1 and Grupo = %2;").arg(x).arg(b)), 1);
}

TEST_P(VentanaGrupos, SeMueveElArrastradoNoElPrimeroDeSuNombre)
{
    const auto x1 = Miembro(QStringLiteral("Igual"), {a});
    const auto x2 = Miembro(QStringLiteral("Igual"), {a});
    Abre();
    Elige(a);
    // Both students have the same name, so only the record number carried in the drag can tell
    // them apart. The second is dragged because a search by name would find the first.
    Suelta(Arrastre({x2}), b);
    EXPECT_EQ(Datos(f->lstAls), QList<std::int32_t>{x1});
    EXPECT_EQ(Cuenta(QStringLiteral("select Grupo from Alumnos where Index = %1;").arg(x2)), b);
    EXPECT_EQ(Cuenta(QStringLiteral("select Grupo from Alumnos where Index = %1;").arg(x1)), a);
}

TEST_P(VentanaGrupos, ArrastresAjenosOSobreElPropioGrupoNoHacenNada)
{
    const auto x = Miembro(QStringLiteral("X"), {a});
    Abre();
    Elige(a);
    // Hovering over the students' own group is refused and over B accepted, but hovering alone
    // must not change the group shown.
    EXPECT_FALSE(Suelta(Arrastre({x}), a, QEvent::DragMove));
    EXPECT_TRUE(Suelta(Arrastre({x}), b, QEvent::DragMove));
    EXPECT_EQ(f->GrupoActual(), a);
    auto* texto = new QMimeData;
    texto->setText(QStringLiteral("X"));
    EXPECT_FALSE(Suelta(texto, b));
    // Another window's drag.
    int otra = 0;
    // The address of a local variable stands for a different source window, which is enough for
    // the drop to be refused although the student is real.
    EXPECT_FALSE(Suelta(DatosArrastreAlumnos(&otra, {x}), b));
    EXPECT_EQ(Cuenta(QStringLiteral("select Grupo from Alumnos where Index = %1;").arg(x)), a);
    EXPECT_EQ(Datos(f->lstAls), QList<std::int32_t>{x});
}

TEST_P(VentanaGrupos, AñadirYQuitarMiembros)
{
    const auto sin = Alumno(QStringLiteral("Sin matrícula"));
    const auto x = Miembro(QStringLiteral("X"), {a});
    Abre();
    Elige(a);
    // The picker for adding members answers with text holding the record numbers, unlike the
    // single-student search, which answers with a number.
    avisos->Responde(QString::number(sin));
    f->AñadirElems();
    EXPECT_EQ(Datos(f->lstAls), (QList<std::int32_t>{sin, x}));
    f->Refresca();
    const auto tras = Datos(f->lstAls);
    EXPECT_EQ(QSet<std::int32_t>(tras.begin(), tras.end()), (QSet<std::int32_t>{x, sin}));
    SeleccionaMiembros({x, sin});
    avisos->Responde(RespuestaMsg::Si);
    f->Quitar();
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Quitar alumnos del grupo"));
    // With both members removed only the explanatory entry is left, so the list and the buttons
    // that act on a member are disabled. X, with no other enrolment, goes back to group 0.
    EXPECT_FALSE(f->lstAls->isEnabled());
    EXPECT_FALSE(f->cmdModificar->isEnabled());
    EXPECT_FALSE(f->cmdEliminar->isEnabled());
    EXPECT_EQ(Cuenta(QStringLiteral("select Grupo from Alumnos where Index = %1;").arg(x)), 0);
}

// The members are listed by name, as the students window lists them, not in
// the order they joined; one added later takes its place among them.
TEST_P(VentanaGrupos, LosMiembrosVanPorNombre)
{
    // The names are created in reverse of the expected order. A comparison by character code would
    // also give Zoe, ana, Álvaro, as Z comes before a and a before Á, so the test passes only if
    // case and accents are set aside.
    const auto zoe = Miembro(QStringLiteral("Zoe Benítez"), {a});
    const auto ana = Miembro(QStringLiteral("ana García"), {a});
    const auto alvaro = Miembro(QStringLiteral("Álvaro Luna"), {a});
    const auto nuevo = Alumno(QStringLiteral("Beatriz Gil"));
    Abre();
    Elige(a);
    EXPECT_EQ(Textos(f->lstAls), (QStringList{QStringLiteral("Álvaro Luna"), QStringLiteral("ana García"),
                                              QStringLiteral("Zoe Benítez")}));
    avisos->Responde(QString::number(nuevo));
    f->AñadirElems();
    // Beatriz is inserted between ana and Zoe rather than appended, and is the only one selected,
    // so the teacher sees who was added.
    EXPECT_EQ(Datos(f->lstAls), (QList<std::int32_t>{alvaro, ana, nuevo, zoe}));
    EXPECT_EQ(f->lstAls->selectedItems().size(), 1);
    EXPECT_EQ(f->lstAls->selectedItems().value(0)->data(Qt::UserRole).toInt(), nuevo);
}

// The review tests are made in the background and filed away: the teacher
// is told how many.
TEST_P(VentanaGrupos, TrasGenerarRepasosDiceCuantos)
{
    Miembro(QStringLiteral("X"), {a});
    Abre();
    Elige(a);
    avisos->responder = [](const Peticion& p) -> QVariant {
        // Answering false makes the run produce no tests; the message must come all the same, with
        // a count of 0.
        if (p.tipo == TipoPeticion::GenerarTests) return false;
        return RespuestaPorDefecto(p);
    };
    f->GenerarTests();
    ASSERT_FALSE(avisos->pedidas.empty());
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::Mensaje);
    EXPECT_EQ(avisos->pedidas.back().mensaje, QStringLiteral("Se han generado 0 tests de repaso."));
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Generar tests de repaso"));
}

// The run disables the main window; when the window manager gives it back
// late (another window still active as the run starts), the button the
// command came from still has the focus at the end, not the first control
// of the window, "Cerrar".
TEST_P(VentanaGrupos, TrasGenerarRepasosElFocoVuelveAlBotonDeComandos)
{
    Miembro(QStringLiteral("X"), {a});
    Abre();
    Elige(a);
    FijaVentanaPrincipal(f.get());
    // The main window is a program-wide pointer. The guard clears it on every way out, including a
    // failed ASSERT, before TearDown destroys the window it points to.
    const auto sinPrincipal = qScopeGuard([] { FijaVentanaPrincipal(nullptr); });
    QApplication::setActiveWindow(f.get());
    f->cmdComandos->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), f->cmdComandos);
    QWidget otra;
    auto* caja = new QLineEdit(&otra);
    avisos->responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::GenerarTests) {
            // Another window takes the activation and the focus in the middle of the run, as a
            // slow window manager would leave things.
            otra.show();
            QApplication::setActiveWindow(&otra);
            caja->setFocus();
            QApplication::processEvents();
            return false;
        }
        return RespuestaPorDefecto(p);
    };
    f->GenerarTests();
    ASSERT_EQ(avisos->pedidas.back().mensaje, QStringLiteral("Se han generado 0 tests de repaso."));
    // The window becomes active again only after GenerarTests has returned, so the focus must have
    // been set to come back to the button later and not just at the end of the command.
    otra.hide();
    QApplication::setActiveWindow(f.get());
    QApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), f->cmdComandos) << QApplication::focusWidget()->objectName().toStdString();
}

TEST_P(VentanaGrupos, SuprimirEnLaListaDeMiembrosPreguntaAntesDeQuitar)
{
    const auto x = Miembro(QStringLiteral("X"), {a});
    Abre();
    Elige(a);
    SeleccionaMiembros({x});
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The key is sent straight to the list, so the test does not depend on which widget has the
    // focus.
    QApplication::sendEvent(f->lstAls, &k);
    ASSERT_FALSE(avisos->pedidas.empty());
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Quitar alumnos del grupo"));
    EXPECT_EQ(Datos(f->lstAls), QList<std::int32_t>{x}); // answered No
}

TEST_P(VentanaGrupos, FinalizarLosExamenesDelGrupo)
{
    QList<std::int32_t> finalizados;
    // Stands in for the grading code: it notes each exam it is asked to finish and marks it with
    // state 2, so the calls and the table can both be checked.
    Seguimiento().FinalizaTestAlumno = [&](std::int32_t r) {
        finalizados << r;
        Ej(QStringLiteral("update TestAlum set Estado = 2 where Index = %1;").arg(r));
    };
    Abre();
    Elige(a);
    avisos->Responde(RespuestaMsg::Si);
    f->FinalizarTests();
    // The first run finds no exams in the group: the handler is not called and the progress window
    // is not left open.
    EXPECT_TRUE(finalizados.isEmpty());
    EXPECT_FALSE(FrmStatus::Cargado());
    const auto x = Alumno(QStringLiteral("X"));
    for (int i = 0; i < 2; ++i)
        Ej(QStringLiteral("insert into TestAlum (Alumno, Test, Grupo, Estado) values (%1, %2, %3, 1);").arg(x).arg(Test()).arg(a));
    // This exam is of the same student and in the same state but belongs to B. It must remain in
    // state 1, which shows that the group decides and not the student.
    Ej(QStringLiteral("insert into TestAlum (Alumno, Test, Grupo, Estado) values (%1, %2, %3, 1);").arg(x).arg(Test()).arg(b));
    avisos->Responde(RespuestaMsg::Si);
    f->FinalizarTests();
    EXPECT_EQ(finalizados.size(), 2);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestAlum where Grupo = %1 and Estado = 2;").arg(a)), 2);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestAlum where Grupo = %1 and Estado = 1;").arg(b)), 1);
    EXPECT_FALSE(FrmStatus::Cargado());
}

TEST_P(VentanaGrupos, FinalizarSinGraduacionDiceQueNoEstaDisponible)
{
    Abre();
    Elige(a);
    // No grading handler is installed in this test, so after the confirmation the window answers
    // that the function is not available.
    avisos->Responde(RespuestaMsg::Si);
    f->FinalizarTests();
    EXPECT_EQ(avisos->pedidas.back().mensaje,
              QStringLiteral("La función Finalizar tests de examen del grupo no está disponible en esta versión del programa."));
}

TEST_P(VentanaGrupos, ModificarMuestraElNuevoNombre)
{
    const auto x = Miembro(QStringLiteral("X"), {a});
    Abre();
    Elige(a);
    SeleccionaMiembros({x});
    avisos->responder = [&](const Peticion& p) -> QVariant {
        // Changes the name in the database while the properties request is being answered, as the
        // dialog would. The list shows it only if the window reads the student again afterwards.
        if (p.tipo == TipoPeticion::PropiedadesAlumno) Ej(QStringLiteral("update Alumnos set Nombre = 'Xavier';"));
        return RespuestaPorDefecto(p);
    };
    f->PropiedadesAlumno();
    EXPECT_EQ(Textos(f->lstAls), QStringList{QStringLiteral("Xavier")});
}

TEST_P(VentanaGrupos, ProgramaSeOrdenaAmpliaYRecorta)
{
    QList<std::int32_t> c;
    for (const char* n : {"C1", "C2", "C3", "C4", "C5"}) {
        c << Carpeta(QString::fromUtf8(n));
        AlPrograma(a, c.back());
    }
    const auto extra1 = Carpeta(QStringLiteral("X1")), extra2 = Carpeta(QStringLiteral("X2"));
    Abre();
    Elige(a);
    ASSERT_EQ(Datos(f->lstPrograma), c);
    f->lstPrograma->setCurrentRow(0);
    EXPECT_FALSE(f->cmdSubir->isEnabled());
    f->lstPrograma->setCurrentRow(4);
    EXPECT_FALSE(f->cmdBajar->isEnabled());
    // Moves the last folder to the top: C1 C2 C3 C4 C5 becomes C5 C1 C2 C3 C4. The list and the
    // table are compared with the same expected order, since the window changes each of them
    // separately.
    f->cmdInicio->click();
    const QList<std::int32_t> esperado{c[4], c[0], c[1], c[2], c[3]};
    EXPECT_EQ(Datos(f->lstPrograma), esperado);
    EXPECT_EQ(f->lstPrograma->currentRow(), 0);
    EXPECT_EQ(Columna(QStringLiteral("select Carpeta from Programa where Grupo = %1 order by Index;").arg(a)), esperado);
    // Shuffling keeps the rows and the folders.
    const auto filas = Columna(QStringLiteral("select Index from Programa where Grupo = %1 order by Index;").arg(a));
    f->BarajarPrograma();
    EXPECT_EQ(Columna(QStringLiteral("select Index from Programa where Grupo = %1 order by Index;").arg(a)), filas);
    EXPECT_EQ(Conjunto(QStringLiteral("select Carpeta from Programa where Grupo = %1;").arg(a)),
              QSet<std::int32_t>(c.begin(), c.end()));
    // One already there among two others: the others added, the name said.
    avisos->responder = [&](const Peticion& p) -> QVariant {
        // C3 is already in the programme, so of the three folders chosen two are added: 5 + 2 = 7
        // rows, and C3 is the only name in the message.
        if (p.tipo == TipoPeticion::SelCarpetas) return QVariantList{extra1, c[2], extra2};
        return RespuestaPorDefecto(p);
    };
    f->AñadirCarpetas();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Programa where Grupo = %1;").arg(a)), 7);
    EXPECT_EQ(avisos->pedidas.back().mensaje, f->Consts(1));
    EXPECT_EQ(avisos->pedidas.back().extendido, QStringLiteral("C3"));
    // Removing the only folder of B's programme: the disabled empty entry.
    AlPrograma(b, c[0]);
    Elige(b);
    f->lstPrograma->setCurrentRow(0);
    avisos->responder = [](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::Mensaje ? QVariant(RespuestaMsg::Si) : RespuestaPorDefecto(p);
    };
    f->QuitarCarpeta();
    EXPECT_FALSE(f->lstPrograma->isEnabled());
    EXPECT_EQ(f->lstPrograma->count(), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Programa where Grupo = %1;").arg(b)), 0);
}

TEST_P(VentanaGrupos, AsignacionesAlosMiembrosActivos)
{
    const auto s1 = Miembro(QStringLiteral("S1"), {a}), s2 = Miembro(QStringLiteral("S2"), {a});
    const auto s3 = Miembro(QStringLiteral("S3"), {b, a});
    const auto cerrado = Alumno(QStringLiteral("Cerrado"), {}, a);
    // The last argument makes this enrolment a closed one. The student belongs to A on paper but
    // must receive nothing, as the final check confirms.
    Matricula(cerrado, a, QDate(2003, 9, 1), false);
    const auto t = Test(QStringLiteral("Modelo"));
    const auto otro = Test(QStringLiteral("Otro"));
    const auto c = Carpeta(QStringLiteral("Con el test"));
    Ej(QStringLiteral("insert into TestCarpeta (Carpeta, Test) values (%1, %2);").arg(c).arg(t));
    // S1 already waits for the folder before the assignment, so S2 and S3 receive it and S1 must
    // still have a single row.
    Ej(QStringLiteral("insert into CarpetaEspera (Alumno, Carpeta) values (%1, %2);").arg(s1).arg(c));
    Abre();
    Elige(a);
    avisos->responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::SelCarpeta) return c;
        if (p.tipo == TipoPeticion::SelTests) return QVariantList{t, otro};
        return RespuestaPorDefecto(p);
    };
    f->AsignarCarpeta();
    EXPECT_EQ(Conjunto(QStringLiteral("select Alumno from CarpetaEspera where Carpeta = %1;").arg(c)),
              (QSet<std::int32_t>{s1, s2, s3}));
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera where Alumno = %1;").arg(s1)), 1);
    // s1 waits for t through the folder... and now so do s2 and s3.
    Ej(QStringLiteral("delete from CarpetaEspera where Alumno <> %1;").arg(s1));
    f->AsignarTest();
    EXPECT_EQ(Conjunto(QStringLiteral("select Alumno from TestEspera where Test = %1;").arg(t)),
              (QSet<std::int32_t>{s2, s3}));
    EXPECT_EQ(Conjunto(QStringLiteral("select Alumno from TestEspera where Test = %1;").arg(otro)),
              (QSet<std::int32_t>{s1, s2, s3}));
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestEspera where Alumno = %1;").arg(cerrado)), 0);
}

TEST_P(VentanaGrupos, ExamenUnaCopiaBarajadaPorMiembro)
{
    // The exam category takes its name from the year and month, so the clock is set: December 2008
    // gives 08-12.
    Reloj::Fija(QDateTime(QDate(2008, 12, 10), QTime(9, 0)));
    const auto s1 = Miembro(QStringLiteral("S1"), {a}), s2 = Miembro(QStringLiteral("S2"), {a}),
               s3 = Miembro(QStringLiteral("S3"), {a});
    std::vector<std::int32_t> pregs;
    for (int i = 0; i < 6; ++i) pregs.push_back(Pregunta(Raiz()));
    const auto modelo = TestCon(pregs, QStringLiteral("Modelo"));
    Abre();
    Elige(a);
    // A cancel during the copies leaves nothing.
    avisos->responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::SelTest) return modelo;
        return RespuestaPorDefecto(p);
    };
    const int tests = Cuenta(QStringLiteral("select count(*) from Tests;"));
    // The callback allows the counts 0 and 1 and stops at 2. The result is -1, and the copies
    // already made must not remain in the tables.
    EXPECT_EQ(AsignaExamenGrupo(a, modelo, [](int n, int) { return n < 2; }), -1);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Tests;")), tests);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestEspera;")), 0);
    f->AsignarTestExamen();
    EXPECT_EQ(RutaExamenes(), QStringLiteral("08-12/Exámenes/"));
    const auto categ = IndiceCategoria(QStringLiteral("/08-12/Exámenes"));
    ASSERT_NE(categ, 0);
    const auto copias = Columna(QStringLiteral("select Index from Tests where Categ = %1 order by Index;").arg(categ));
    // One copy for each of the three members, each with all six questions of the model.
    ASSERT_EQ(copias.size(), 3);
    EXPECT_EQ(Conjunto(QStringLiteral("select Alumno from TestEspera where Examen <> 0 and Grupo = %1;").arg(a)),
              (QSet<std::int32_t>{s1, s2, s3}));
    for (auto x : copias)
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from PregTest where Test = %1;").arg(x)), 6);
}

TEST_P(VentanaGrupos, CancelarElExamenNoDejaNada)
{
    Reloj::Fija(QDateTime(QDate(2008, 12, 10), QTime(9, 0)));
    for (const char* n : {"S1", "S2", "S3"}) Miembro(QString::fromUtf8(n), {a});
    const auto modelo = TestCon({Pregunta(Raiz()), Pregunta(Raiz()), Pregunta(Raiz())}, QStringLiteral("Modelo"));
    Abre();
    Elige(a);
    avisos->responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::SelTest) return modelo;
        return RespuestaPorDefecto(p);
    };
    const int tests = Cuenta(QStringLiteral("select count(*) from Tests;"));
    // The category for the exams is created by the same command, so a cancelled run must not leave
    // that behind either.
    const int categorias = Cuenta(QStringLiteral("select count(*) from Categs2;"));
    // The cancel button pressed once that many copies are made: 3 is during
    // the last copy, before it is written.
    for (int copias : {0, 1, 2, 3}) {
        SCOPED_TRACE(copias);
        FrmStatus& st = FrmStatus::Global();
        auto pulsa = [&st, copias] {
            // Clicks only at the chosen count and only once, since the bar can report the same
            // value again.
            if (st.Value() == copias && !st.Cancelado()) st.BotonCancelar()->click();
        };
        // The button is the context object, so the connection ends when it is destroyed. The click
        // happens inside the change of value, before the command asks whether it was cancelled.
        QObject::connect(st.Bar(), &QProgressBar::valueChanged, st.BotonCancelar(), pulsa);
        // The bar starts at 0: the first events the window lets through.
        if (copias == 0) QTimer::singleShot(0, st.BotonCancelar(), pulsa);
        const auto avisosAntes = avisos->pedidas.size();
        f->AsignarTestExamen();
        EXPECT_FALSE(FrmStatus::Cargado());
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Tests;")), tests);
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestEspera;")), 0);
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Categs2;")), categorias);
        // Only the test picker was asked; no outcome is told.
        EXPECT_EQ(avisos->pedidas.size(), avisosAntes + 1);
        EXPECT_EQ(f->GrupoActual(), a);
    }
    // Not cancelled, the same command gives every member a copy.
    f->AsignarTestExamen();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Tests;")), tests + 3);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestEspera where Examen <> 0;")), 3);
}

// Every test runs once on each database engine, with the engine's name as part of the test's name.
INSTANTIATE_TEST_SUITE_P(Motores, VentanaGrupos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
