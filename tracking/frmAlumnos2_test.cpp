/*
 * Tests the student tracking window against a real database, each test once per database engine. A
 * test writes its rows with SQL through the fixture's helpers, opens the window so that it reads
 * them, then works its lists, tabs and commands and checks both what the lists show and what the
 * tables hold. Rows must be written before the window opens, or the window told to read again.
 * Dialogs and messages do not wait for a user: they are recorded as requests and answered by the
 * test. The tests of background jobs call the job step by hand, without running the event loop, so
 * the number of steps can be counted.
 */
#include "tracking/frmAlumnos2.h"

#include "platform/Avisos.h"
#include "questions/VisoresElementos.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "students/DialogosAlumnos.h"
#include "students/AlumnosPrueba.h"
#include "tracking/BorradoAlumno.h"
#include "tracking/frmSesiones.h"
#include "tracking/frmMostrarTestAlumno.h"
#include "tests/frmSelTests.h"
#include "students/DialogosCarpetas.h"
#include "tests/DialogosTests.h"
#include "data/Consultas.h"

#include "platform/PictureBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <map>

namespace {
// Holds the window under test and builds the rows it reads. The helpers return the new keys where
// later statements or expectations need them, so no test relies on fixed key values.
class VentanaAlumnos2 : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        // A skip raised in the base set-up only leaves that function, so it has to be asked for
        // here before going on.
        if (IsSkipped()) return;
        // Both options are process-wide state. Tests that need the course year filter switch it on
        // themselves, and TearDown puts both back to false so that the next test does not inherit
        // them.
        Opciones().ActivarCursos = false;
        Opciones().MostrarNota = true;
    }
    void TearDown() override
    {
        // The window goes first, while everything the base class set up still stands. When the
        // set-up was skipped there is no window and this does nothing.
        f.reset();
        Opciones().ActivarCursos = false;
        Opciones().MostrarNota = false;
        AlumnosPrueba::TearDown();
    }
    // Builds and shows the window, then runs the pending events so that its first paint and any
    // calls posted meanwhile are done before the test goes on. The lists are read while the window
    // is built, so a row inserted after this call is not seen until something makes the window
    // read again.
    FrmAlumnos2& Abre()
    {
        f = std::make_unique<FrmAlumnos2>(nullptr);
        f->resize(900, 600);
        f->show();
        QApplication::processEvents();
        return *f;
    }
    // Creates a student and then sets the enrolled flag by a separate update. The boolean goes
    // through Cita because the two engines may write it differently. The window lists only
    // enrolled students at first, so passing false makes one that is hidden until the check box is
    // clicked.
    std::int32_t Matriculado(const QString& nombre, bool alumno = true)
    {
        const auto s = Alumno(nombre);
        Ej(QStringLiteral("update Alumnos set Alumno = %1 where Index = %2;").arg(bd().Cita(alumno)).arg(s));
        return s;
    }
    // Puts a row in the student's waiting list. A test key of 0 is not a test but an end-of-folder
    // mark. No key is returned: tests that need it read it back from the table.
    void Espera(std::int32_t s, std::int32_t test, bool examen = false)
    {
        Ej(QStringLiteral("insert into TestEspera (Alumno, Test, ModoTst, Examen, Grupo, Curso) values (%1, %2, 0, %3, 0, 0);")
               .arg(s)
               .arg(test)
               .arg(bd().Cita(examen)));
    }
    // Records a test taken by the student, always dated 5 March 2004 at 9:00. State 1 is a test
    // begun but not finished, state 2 a finished one. As all rows share one date, only the order
    // of insertion tells which is newer.
    std::int32_t Resultado(std::int32_t s, std::int32_t test, int estado, bool aprobado, float nota)
    {
        Ej(QStringLiteral("insert into TestAlum (Alumno, Test, Grupo, Examen, Estado, Fecha, Nota, Aprobado, Fallos, "
                          "NumPregs) values (%1, %2, 0, %3, %4, %5, %6, %7, 3, 20);")
               .arg(s)
               .arg(test)
               .arg(bd().Cita(false))
               .arg(estado)
               .arg(bd().Cita(QDateTime(QDate(2004, 3, 5), QTime(9, 0))))
               .arg(QString::number(double(nota)))
               .arg(bd().Cita(aprobado)));
        // The row just inserted has the highest key, since nothing else writes to the table during
        // the test.
        return Cuenta(QStringLiteral("select max(Index) from TestAlum;"));
    }
    QStringList Filas(const cOwnerDrawnList& l)
    {
        QStringList r;
        for (int i = 0; i < l.ListCount(); ++i) r << l.List(i);
        return r;
    }
    // Chooses a student by key, not by row, because the list is sorted by name. Changing the
    // current row makes the window load that student; a key that is not listed leaves the choice
    // as it was.
    void Selecciona(std::int32_t s)
    {
        for (int i = 0; i < f->lstAls->count(); ++i)
            if (f->lstAls->item(i)->data(Qt::UserRole).toInt() == s) f->lstAls->setCurrentRow(i);
    }
    // Sends the key straight to the widget and returns once it has been handled, so the effect can
    // be checked on the next line without running the event loop.
    void Tecla(QWidget* w, int tecla, Qt::KeyboardModifiers m)
    {
        QKeyEvent e(QEvent::KeyPress, tecla, m);
        QApplication::sendEvent(w, &e);
    }
    std::unique_ptr<FrmAlumnos2> f;
};
}

// Zoe is not enrolled, so two of the three students are listed until the check box is clicked. The
// first student is chosen without any action, and only the data panel is filled: panels 1 to 4
// stay pending until their tab is opened.
TEST_P(VentanaAlumnos2, SoloMatriculadosYSeleccionaElPrimero)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    Matriculado(QStringLiteral("Zoe"), false);
    const auto bea = Matriculado(QStringLiteral("Bea"));
    Ej(QStringLiteral("update Alumnos set Dir = 'Calle 1', Tlf = '91', Tlf2 = '92' where Index = %1;").arg(ana));
    Abre();
    ASSERT_EQ(f->lstAls->count(), 2);
    EXPECT_EQ(f->lstAls->item(0)->text(), QStringLiteral("Ana"));
    EXPECT_EQ(f->AlumnoActual(), ana);
    EXPECT_FALSE(f->cmbCurso->isVisibleTo(f.get()));
    EXPECT_FALSE(f->cmbMatricula->isVisibleTo(f.get()));
    const QStringList datos = Filas(f->lstDatos);
    ASSERT_EQ(datos.size(), 7);
    EXPECT_EQ(datos[0], QStringLiteral("Nombre,Ana"));
    EXPECT_EQ(datos[1], QStringLiteral("Dirección,Calle 1"));
    // Both telephone columns share one row, joined by a space: '91' and '92' give "91 92".
    EXPECT_EQ(datos[5], QStringLiteral("Teléfono(s),91 92"));
    EXPECT_EQ(datos[6], QStringLiteral("E-mail,"));
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(f->PanelPendiente(i)) << i;
    Selecciona(bea);
    EXPECT_EQ(f->AlumnoActual(), bea);
    f->chkMatriculados->click();
    EXPECT_EQ(f->lstAls->count(), 3);
}

// A filter that matches nobody must also clear what was shown for the previous student, or Ana's
// waiting list would stay on screen with no student chosen.
TEST_P(VentanaAlumnos2, UnFiltroSinAlumnosLoVaciaTodo)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    const auto g = Grupo(QStringLiteral("Vacío"));
    Espera(ana, Test());
    Abre();
    EXPECT_EQ(f->odgTests.ODL.ListCount(), 1);
    const int fila = f->cmbGrupo->findData(g);
    ASSERT_GT(fila, 0);
    f->cmbGrupo->setCurrentIndex(fila);
    // In Qt, setCurrentIndex does not emit activated, which is kept for choices made by the user,
    // so the test emits it to make the window apply the filter.
    emit f->cmbGrupo->activated(fila);
    EXPECT_FALSE(f->lstAls->isEnabled());
    // The one row is a placeholder text in a disabled list, not a student, which is why the
    // current student is 0 although the count is 1.
    EXPECT_EQ(f->lstAls->count(), 1);
    EXPECT_EQ(f->AlumnoActual(), 0);
    EXPECT_EQ(f->odgTests.ODL.ListCount(), 0);
    EXPECT_EQ(f->lstDatos.ListCount(), 0);
}

// A course year runs from 1 October to 30 September. Of the three enrolments, 1 October 2007 is
// the first day of 2007-08, 30 September 2007 falls one day before it and 1 October 2008 one day
// after it, so only the first passes the filter.
TEST_P(VentanaAlumnos2, FiltroDeAñoPorMatricula)
{
    Opciones().ActivarCursos = true;
    // The clock stands on the last day of course 2007-08, so that course must still be the last
    // one offered; one day later would belong to the next.
    Reloj::Fija(QDateTime(QDate(2008, 9, 30), QTime(12, 0)));
    const auto g = Grupo(QStringLiteral("G"));
    const auto dentro = Matriculado(QStringLiteral("Dentro"));
    const auto antes = Matriculado(QStringLiteral("Antes"));
    const auto limite = Matriculado(QStringLiteral("Limite"));
    Matricula(dentro, g, QDate(2007, 10, 1));
    Matricula(antes, g, QDate(2007, 9, 30));
    Matricula(limite, g, QDate(2008, 10, 1));
    Abre();
    EXPECT_EQ(f->cmbMatricula->itemText(f->cmbMatricula->count() - 1), QStringLiteral("Curso 2007-08"));
    EXPECT_EQ(f->cmbMatricula->itemData(0).toInt(), 0);
    EXPECT_EQ(f->cmbMatricula->itemText(1), QStringLiteral("Curso 2000-01"));
    // The year can be chosen only once a group is, because it filters by the date of enrolment in
    // that group.
    EXPECT_FALSE(f->cmbMatricula->isEnabled());
    const int fg = f->cmbGrupo->findData(g);
    f->cmbGrupo->setCurrentIndex(fg);
    emit f->cmbGrupo->activated(fg);
    EXPECT_TRUE(f->cmbMatricula->isEnabled());
    EXPECT_EQ(f->lstAls->count(), 3);
    // The entries carry the year in which the course starts, so 2007 finds "Curso 2007-08". The
    // first entry carries 0 and does not filter.
    const int fy = f->cmbMatricula->findData(2007);
    f->cmbMatricula->setCurrentIndex(fy);
    emit f->cmbMatricula->activated(fy);
    ASSERT_EQ(f->lstAls->count(), 1);
    EXPECT_EQ(f->lstAls->item(0)->data(Qt::UserRole).toInt(), dentro);
}

// The first column of a row is a code: 3 for a test, 4 for an end-of-folder mark and 5 for a
// folder in the waiting list; in the finished list, 0 for an unfinished test and 1 for a passed
// one. The exam goes first although it was inserted last, then the other rows in order of
// insertion, then the folders.
TEST_P(VentanaAlumnos2, ListasDeEsperaYHechos)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    const auto t1 = Test(QStringLiteral("Uno"));
    const auto t2 = Test(QStringLiteral("Dos"));
    const auto c = Carpeta(QStringLiteral("Carpeta"));
    Espera(ana, t1);
    Espera(ana, 0);
    Espera(ana, t2, true);
    Ej(QStringLiteral("insert into CarpetaEspera (Alumno, Carpeta) values (%1, %2);").arg(ana).arg(c));
    Resultado(ana, t1, 2, true, 7.5f);
    Resultado(ana, t2, 1, false, 0);
    Abre();
    ASSERT_EQ(f->odgTests.ODL.ListCount(), 4);
    EXPECT_EQ(f->odgTests.ODL.List(0), QStringLiteral("3\tDos"));
    EXPECT_EQ(f->odgTests.ODL.ItemData(0), t2);
    EXPECT_EQ(f->odgTests.ODL.List(1), QStringLiteral("3\tUno"));
    EXPECT_EQ(f->odgTests.ODL.List(2), QStringLiteral("4\t[Fin de carpeta]"));
    EXPECT_EQ(f->odgTests.ODL.ItemData(2), 0);
    EXPECT_EQ(f->odgTests.ODL.List(3), QStringLiteral("5\tCarpeta"));
    // A folder row carries the folder's key plus 1073741824, which keeps it apart from a test row
    // with the same key: folder 7 is held as 1073741831.
    EXPECT_EQ(f->odgTests.ODL.ItemData(3), c + 1073741824);
    EXPECT_EQ(f->odgTests.ODL.ListIndex(), -1);
    ASSERT_EQ(f->odgHechos.ODL.ListCount(), 2);
    // Both results have the same date, so the one inserted later comes first. Its test is
    // unfinished, so the grade column stays empty even though the table holds 0.
    EXPECT_EQ(f->odgHechos.ODL.List(0), QStringLiteral("0\tDos\t5/3/04\t"));
    EXPECT_EQ(f->odgHechos.ODL.List(1), QStringLiteral("1\tUno\t5/3/04\t7,50"));
}

// Rows written by hand or by another program may leave columns empty.
TEST_P(VentanaAlumnos2, ColumnasNulasSeMuestranVacias)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    Ej(QStringLiteral("update Alumnos set Dir = null, Poblacion = null, CP = null, Tlf = null, Tlf2 = null, Email = null "
                      "where Index = %1;")
           .arg(ana));
    const auto t = Test(QStringLiteral("Uno"));
    Ej(QStringLiteral("insert into TestAlum (Alumno, Test, Estado) values (%1, %2, 2);").arg(ana).arg(t));
    Ej(QStringLiteral("insert into Sesiones (Alumno, Tests, Duracion) values (%1, 1, 5);").arg(ana));
    // Made before the window opens, so that an error message raised while the lists load is
    // recorded too and fails the check below.
    AvisosDePrueba avisos;
    Abre();
    f->tbTabs.Selected(4);
    f->tbTabs.Eventos.Click(4);
    // This period also takes in sessions older than the last week; the session written here has no
    // date at all.
    f->cmbPeriodo->setCurrentIndex(2);
    EXPECT_TRUE(avisos.pedidas.empty()) << avisos.pedidas.front().mensaje.toStdString();
    ASSERT_GE(f->lstDatos.ListCount(), 2);
    EXPECT_EQ(f->lstDatos.List(1), f->Consts(62));
    ASSERT_EQ(f->odgHechos.ODL.ListCount(), 1);
    // A finished test with no pass flag is shown as failed, code 2, and its missing grade as 0,00.
    // The blank grade is kept for unfinished tests.
    EXPECT_EQ(f->odgHechos.ODL.List(0), QStringLiteral("2\tUno\t\t0,00"));
    EXPECT_EQ(Filas(f->lstSesiones), QStringList({QStringLiteral(" ,,,1,5 min.")}));
}

// Inside the main window's area, Ctrl+Tab still moves between the student's tabs.
TEST_P(VentanaAlumnos2, CtrlTabDentroDelAreaMdi)
{
    Matriculado(QStringLiteral("Ana"));
    QMdiArea area;
    area.resize(1000, 700);
    f = std::make_unique<FrmAlumnos2>(nullptr);
    QMdiSubWindow* sub = area.addSubWindow(f.get());
    area.addSubWindow(new QWidget)->show(); // a second window Ctrl+Tab could switch to
    area.show();
    sub->show();
    area.setActiveSubWindow(sub);
    QApplication::processEvents();
    f->picTestsList->setFocus();
    Tecla(f->picTestsList, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(f->tbTabs.Selected(), 1);
    // Qt reports Tab pressed together with Shift as a key of its own, Key_Backtab, so the backward
    // move has to be sent that way.
    Tecla(f->picTestsList, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f->tbTabs.Selected(), 0);
    EXPECT_EQ(area.activeSubWindow(), sub);
    // The subwindow owns the widget placed in it, and so does the fixture's pointer. Without
    // detaching it here, the area would delete the window at the end of the test and TearDown
    // would delete it again.
    sub->setWidget(nullptr);
    f->setParent(nullptr);
}

TEST_P(VentanaAlumnos2, ElPrimerAlumnoTomaElFoco)
{
    Abre();
    // Qt reports a focus widget only while one of the application's windows is active, so the
    // check at the end means nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    ASSERT_FALSE(f->lstAls->isEnabled());
    // The empty list cannot take the focus: a filter holds it.
    f->cmbGrupo->setFocus();
    // Stands in for the new student dialog: it writes the student to the database and returns the
    // key, and the window has to read the list again by itself.
    avisos->responder = [this](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::AsistenteNuevoAlumno) return Matriculado(QStringLiteral("Ana"));
        return RespuestaPorDefecto(p);
    };
    f->Añadir();
    QApplication::processEvents();
    ASSERT_TRUE(f->lstAls->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f->lstAls);
}

// An unfinished test may have no grade at all. Its row must look the same as one whose grade is 0,
// and reading the null must not raise a message.
TEST_P(VentanaAlumnos2, UnTestEmpezadoSinNotaSeLista)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    const auto t = Test(QStringLiteral("Uno"));
    const auto r = Resultado(ana, t, 1, false, 0);
    Ej(QStringLiteral("update TestAlum set Nota = NULL where Index = %1;").arg(r));
    AvisosDePrueba avisos;
    Abre();
    EXPECT_TRUE(avisos.pedidas.empty());
    ASSERT_EQ(f->odgHechos.ODL.ListCount(), 1);
    EXPECT_EQ(f->odgHechos.ODL.List(0), QStringLiteral("0\tUno\t5/3/04\t"));
}

// The student list is in the engine's text order (Spanish, without regard to
// case) whatever order the rows are stored in; each row keeps its student.
TEST_P(VentanaAlumnos2, ListaDeAlumnosEnOrdenConAcentos)
{
    const char* nombres[] = {"Óscar", "ana", "Zoe", "Álvaro", "Ñuño", "nuria", "Beatriz", "ANA"};
    // The map tells upper from lower case, so "ana" and "ANA" keep separate keys and each row can
    // be checked against its own student.
    std::map<QString, std::int32_t> claves;
    for (const char* n : nombres) claves[QString::fromUtf8(n)] = Matriculado(QString::fromUtf8(n));
    Abre();
    QStringList orden;
    for (int i = 0; i < f->lstAls->count(); ++i) {
        orden << f->lstAls->item(i)->text();
        EXPECT_EQ(f->lstAls->item(i)->data(Qt::UserRole).toInt(), claves[orden.back()]) << i;
    }
    ASSERT_EQ(orden.size(), 8);
    EXPECT_EQ(orden.mid(0, 1), QStringList{QStringLiteral("Álvaro")});
    // The two names are equal in this order, so either may come first and the comparison ignores
    // their case.
    EXPECT_EQ(QStringList(orden.mid(1, 2)).join(u'|').toLower(), QStringLiteral("ana|ana"));
    // Ñ counts as a letter of its own after N. Taken as an N with an accent, "Ñuño" would go
    // before "nuria", as n comes before r in the third place.
    EXPECT_EQ(orden.mid(3), (QStringList{QStringLiteral("Beatriz"), QStringLiteral("nuria"), QStringLiteral("Ñuño"),
                                         QStringLiteral("Óscar"), QStringLiteral("Zoe")}));
    EXPECT_EQ(f->AlumnoActual(), claves[QStringLiteral("Álvaro")]);
}

// The finished list, newest first, and the waiting list take their titles in
// the same read: a test removed meanwhile leaves its row without a title.
TEST_P(VentanaAlumnos2, FilasSinSuTestNoLlevanTitulo)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    const auto uno = Test(QStringLiteral("Uno"));
    const auto dos = Test(QStringLiteral("Dos"));
    Resultado(ana, uno, 2, true, 7.5f);
    Resultado(ana, dos, 2, false, 2.5f);
    Resultado(ana, uno, 1, false, 0);
    Espera(ana, dos);
    Espera(ana, uno, true);
    Ej(QStringLiteral("delete from Tests where Index = %1;").arg(dos));
    Abre();
    QStringList hechos;
    for (int i = 0; i < f->odgHechos.ODL.ListCount(); ++i) hechos << f->odgHechos.ODL.List(i);
    // The three results come out in reverse order of insertion. The one whose test was deleted
    // keeps its code, date and grade, and only the title is empty.
    EXPECT_EQ(hechos, (QStringList{QStringLiteral("0\tUno\t5/3/04\t"), QStringLiteral("2\t\t5/3/04\t2,50"),
                                   QStringLiteral("1\tUno\t5/3/04\t7,50")}));
    ASSERT_EQ(f->odgTests.ODL.ListCount(), 2);
    EXPECT_EQ(f->odgTests.ODL.List(0), QStringLiteral("3\tUno"));
    EXPECT_EQ(f->odgTests.ODL.List(1), QStringLiteral("3\t"));
    // The row still carries the key of the deleted test, so it stays tied to its waiting entry.
    EXPECT_EQ(f->odgTests.ODL.ItemData(1), dos);
}

// Nothing is drawn before the window first shows, and nothing is lost: the
// lists filled meanwhile are drawn at their first paint.
TEST_P(VentanaAlumnos2, LoLlenadoAntesDeMostrarseSeDibujaAlMostrarse)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    Resultado(ana, Test(QStringLiteral("Uno")), 2, true, 7.5f);
    f = std::make_unique<FrmAlumnos2>(nullptr);
    ASSERT_EQ(f->odgHechos.ODL.ListCount(), 1);
    f->resize(900, 600);
    f->show();
    QApplication::processEvents();
    f->picHechosList->repaint();
    const QImage img = f->picHechosList->Imagen();
    // With a single row in the list the bottom right corner is empty, so its colour serves as the
    // background. Pixels that differ from it in the top 16 lines are the text of that row, and
    // asking for more than 20 keeps a stray mark from passing as text.
    const QColor fondo = img.pixelColor(img.width() - 1, img.height() - 1);
    int distintos = 0;
    for (int y = 0; y < 16 && y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) distintos += img.pixelColor(x, y) != fondo;
    EXPECT_GT(distintos, 20);
    // The data panel too, at the window's size.
    const QImage datos = f->picPaneles[0]->Imagen();
    EXPECT_EQ(datos.size(), f->picPaneles[0]->contentsRect().size());
}

// The line between the panes shows in its colour, as a style sheet giving
// that colour draws it.
TEST_P(VentanaAlumnos2, LaLineaDivisoriaEnSuColor)
{
    Abre();
    // Two pixels more on each side, so that the edges of the neighbouring panes are compared as
    // well.
    const QRect zona = f->picSplit->geometry().adjusted(-2, 0, 2, 0);
    const QImage linea = f->grab(zona).toImage();
    f->picSplit->setStyleSheet(QStringLiteral("color: rgb(141, 129, 253);"));
    const QImage esperada = f->grab(zona).toImage();
    ASSERT_FALSE(linea.isNull());
    EXPECT_TRUE(linea == esperada);
    // Two equal images would also result if the line were missing from both, so its colour is
    // looked for across the middle of the first one.
    int enColor = 0;
    for (int x = 0; x < linea.width(); ++x) enColor += linea.pixelColor(x, linea.height() / 2) == QColor(141, 129, 253);
    EXPECT_GE(enColor, 1);
}

TEST_P(VentanaAlumnos2, ConectadosYListadoLlegaDesdeLasAcciones)
{
    Abre();
    AvisosDePrueba avisos;
    f->Operacion(QStringLiteral("Sesiones"), {});
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].tipo, TipoPeticionListado::Sesiones);
    // With no student chosen the listing asks for one (or for the right to
    // print); either way it is no longer a missing function.
    avisos.pedidas.clear();
    f->Operacion(QStringLiteral("ListadoTests"), {});
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_FALSE(avisos.pedidas[0].mensaje.contains(QStringLiteral("no está disponible")));
}

// The three rows are end-of-folder marks that look the same on screen, so only the key of each row
// can tell which one to delete. With keys a, b, c: removing row 2 leaves a and b, and removing row
// 0 then leaves b. The selection stays at the same position, or moves to the new last row when the
// last was removed, and becomes -1 once the list is empty.
TEST_P(VentanaAlumnos2, QuitarBorraLaFilaSeleccionadaYNoOtra)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    for (int i = 0; i < 3; ++i) Espera(ana, 0);
    const QList<std::int32_t> marcas = Columna(QStringLiteral("select Index from TestEspera order by Index;"));
    Abre();
    AvisosDePrueba avisos;
    f->odgTests.ODL.ListIndex(2);
    avisos.Responde(RespuestaMsg::Si);
    f->Quitar();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, f->Consts(24));
    EXPECT_EQ(Columna(QStringLiteral("select Index from TestEspera order by Index;")), marcas.mid(0, 2));
    EXPECT_EQ(f->odgTests.ODL.ListIndex(), 1);
    // Answering no to the confirmation must leave the table as it was.
    avisos.Responde(RespuestaMsg::No);
    f->Quitar();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestEspera;")), 2);
    f->odgTests.ODL.ListIndex(0);
    avisos.Responde(RespuestaMsg::Si);
    f->Quitar();
    EXPECT_EQ(Columna(QStringLiteral("select Index from TestEspera order by Index;")), marcas.mid(1, 1));
    EXPECT_EQ(f->odgTests.ODL.ListIndex(), 0);
    avisos.Responde(RespuestaMsg::Si);
    f->Quitar();
    EXPECT_EQ(f->odgTests.ODL.ListCount(), 0);
    EXPECT_EQ(f->odgTests.ODL.ListIndex(), -1);
}

// The row on screen is deleted behind the window and another with the same student and test takes
// its place. Only the key differs, so removing by student and test would delete the wrong one. The
// second request is the message that follows the confirmation when the row is no longer there.
TEST_P(VentanaAlumnos2, UnaFilaBorradaEntretantoNoSeToca)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    Espera(ana, 0);
    Abre();
    Ej(QStringLiteral("delete from TestEspera;"));
    Espera(ana, 0);
    AvisosDePrueba avisos;
    avisos.Responde(RespuestaMsg::Si);
    f->odgTests.ODL.ListIndex(0);
    f->Quitar();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestEspera;")), 1);
    EXPECT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_EQ(f->odgTests.ODL.ListCount(), 1);
}

TEST_P(VentanaAlumnos2, MarcaDeFinDeCarpeta)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    Abre();
    f->AñadirMarcaFinCarpeta();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestEspera where Test = 0 and Examen = %1 and Alumno = %2;")
                         .arg(bd().Cita(false))
                         .arg(ana)),
              1);
    ASSERT_EQ(f->odgTests.ODL.ListCount(), 1);
    EXPECT_EQ(f->odgTests.ODL.ListIndex(), 0);
    // ClaveEspera gives the key of the waiting entry itself, unlike ItemData, which for a mark is
    // 0.
    EXPECT_EQ(f->ClaveEspera(0), Cuenta(QStringLiteral("select max(Index) from TestEspera;")));
}

TEST_P(VentanaAlumnos2, CtrlMayusCSegunLaFila)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    const auto t = Test(QStringLiteral("Uno"));
    Resultado(ana, t, 1, false, 0);
    Abre();
    // The key and the window verb refuse alike.
    const std::vector<std::function<void()>> formas{
        [&] { Tecla(f->picHechosList, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier); },
        [&] { f->Operacion(QStringLiteral("CorregirTest"), {}); }};
    // Each way starts with a fresh recorder. The first request comes from having no row chosen,
    // the second from a row whose test is in state 1.
    for (std::size_t i = 0; i < formas.size(); ++i) {
        AvisosDePrueba avisos;
        f->odgHechos.ODL.ListIndex(-1);
        formas[i]();
        ASSERT_EQ(avisos.pedidas.size(), 1u) << i;
        EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Seleccione el test que desea corregir.")) << i;
        f->odgHechos.ODL.ListIndex(0);
        formas[i]();
        ASSERT_EQ(avisos.pedidas.size(), 2u) << i;
        EXPECT_EQ(avisos.pedidas[1].mensaje, QStringLiteral("No se puede corregir un test que no está terminado.")) << i;
    }
}

// The last week starts at midnight seven days before today and includes that instant. With the
// clock on 5 March 2004, a leap year, the limit is 27 February at 0:00, so the session of 26
// February at 23:00 is left out until a longer period is chosen.
TEST_P(VentanaAlumnos2, LasSesionesDeLaUltimaSemana)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    auto sesion = [&](QDateTime fecha, int dur) {
        Ej(QStringLiteral("insert into Sesiones (Alumno, Fecha, Equipo, Tests, Duracion) values (%1, %2, 'PC01', 3, %3);")
               .arg(ana)
               .arg(bd().Cita(fecha))
               .arg(dur));
    };
    sesion(QDateTime(QDate(2004, 3, 5), QTime(9, 5)), 60);
    sesion(QDateTime(QDate(2004, 2, 27), QTime(0, 0)), 61);  // today's midnight minus 7 days
    sesion(QDateTime(QDate(2004, 2, 26), QTime(23, 0)), 125);
    Abre();
    f->tbTabs.Selected(4);
    f->tbTabs.Eventos.Click(4);
    EXPECT_EQ(Filas(f->lstSesiones),
              QStringList({QStringLiteral(" PC01,5/3/2004,9:05,3,60 min."), QStringLiteral(" PC01,27/2/2004,0:00,3,1 h. 1 min.")}));
    f->cmbPeriodo->setCurrentIndex(2);
    EXPECT_EQ(f->lstSesiones.ListCount(), 3);
}

TEST_P(VentanaAlumnos2, SeRegistraYFijaLasEntradas)
{
    // The entry points are process-wide, so they are emptied at both ends: here to prove that
    // registering sets them, and at the end so that other tests do not find them set.
    Seguimiento() = {};
    RegistraVentanasSeguimiento();
    EXPECT_NE(RegistroVentanas::Global().Ventana(QStringLiteral("frmAlumnos2")), nullptr);
    EXPECT_NE(DialogoRegistrado(TipoPeticion::MostrarTestAlumno), nullptr);
    ASSERT_TRUE(Seguimiento().RefrescarListaPorHacer);
    Seguimiento().RefrescarListaPorHacer(); // no window: nothing happens
    const auto ana = Matriculado(QStringLiteral("Ana"));
    Abre();
    Espera(ana, 0);
    Seguimiento().RefrescarListaPorHacer();
    EXPECT_EQ(f->odgTests.ODL.ListCount(), 1);
    Seguimiento() = {};
}


// Tests in the review category go with the student unless someone else has a result for them. R1
// was taken only by Ana and is deleted with its questions; R2 was also taken by Bea and stays; N
// is not in the category and stays although only Ana took it. Bea's own result must survive as
// well.
TEST_P(VentanaAlumnos2, BorrarSeLlevaTodoLoSuyoYSoloEso)
{
    const auto s = Matriculado(QStringLiteral("Ana"));
    const auto otro = Matriculado(QStringLiteral("Bea"));
    const auto repaso = BuscaOCreaCategoria(QStringLiteral("/Repaso/"));
    const auto p = Pregunta(0);
    const auto r1 = TestCon({p}, QStringLiteral("R1"));
    const auto r2 = TestCon({p}, QStringLiteral("R2"));
    const auto normal = TestCon({p}, QStringLiteral("N"));
    Ej(QStringLiteral("update Tests set Categ = %1 where Index in (%2, %3);").arg(repaso).arg(r1).arg(r2));
    const auto a1 = Resultado(s, r1, 2, true, 5);
    Resultado(s, r2, 2, true, 5);
    Resultado(otro, r2, 2, true, 5);
    Resultado(s, normal, 2, true, 5);
    Ej(QStringLiteral("insert into Respuestas (Test, Pregunta, Resp, Duda) values (%1, %2, 1, %3);").arg(a1).arg(p).arg(bd().Cita(false)));
    Espera(s, 0);
    Espera(otro, 0);
    Ej(QStringLiteral("insert into CarpetaEspera (Alumno, Carpeta) values (%1, 1);").arg(s));
    Matricula(s, 0, QDate(2003, 9, 1));
    Ej(QStringLiteral("insert into Sesiones (Alumno, Fecha, Equipo, Tests, Duracion) values (%1, %2, 'PC', 1, 5);")
           .arg(s)
           .arg(bd().Cita(QDateTime(QDate(2004, 3, 1), QTime(9, 0)))));
    ASSERT_TRUE(BorraAlumno(s));
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Tests where Index = %1;").arg(r1)), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from PregTest where Test = %1;").arg(r1)), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from PregTest where Test = %1;").arg(r2)), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Tests where Index = %1;").arg(normal)), 1);
    for (const char* t : {"TestAlum", "TestEspera", "CarpetaEspera", "GruposAlumno", "Sesiones"})
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from %1 where Alumno = %2;").arg(QString::fromLatin1(t)).arg(s)), 0) << t;
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Respuestas;")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Alumnos where Index = %1;").arg(s)), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestAlum where Alumno = %1;").arg(otro)), 1);
    // The student is gone by now, so a second deletion reports false.
    EXPECT_FALSE(BorraAlumno(s));
}

// Deleting has to look up the review category, and an index of 0 means it does not exist. Creating
// it along the way would leave an empty category behind, which the second lookup would find.
TEST_P(VentanaAlumnos2, BorrarNoCreaLaCategoriaDeRepaso)
{
    const auto s = Matriculado(QStringLiteral("Ana"));
    ASSERT_EQ(IndiceCategoria(QStringLiteral("/Repaso/")), 0);
    Abre();
    AvisosDePrueba avisos;
    avisos.Responde(RespuestaMsg::Si);
    f->Borrar();
    EXPECT_EQ(IndiceCategoria(QStringLiteral("/Repaso/")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Alumnos where Index = %1;").arg(s)), 0);
    EXPECT_FALSE(f->lstAls->isEnabled());
    ASSERT_EQ(f->lstAls->count(), 1);
    EXPECT_EQ(f->lstAls->item(0)->text(), QStringLiteral("(No se encontraron elementos)"));
    EXPECT_EQ(f->AlumnoActual(), 0);
}

TEST_P(VentanaAlumnos2, EstadisticasSinTestsTerminados)
{
    Matriculado(QStringLiteral("Ana"));
    Abre();
    f->tbTabs.Selected(1);
    f->tbTabs.Eventos.Click(1);
    EXPECT_TRUE(f->TrabajosActivos());
    // Choosing the tab only queues the job. It becomes the current one at the first step, so no
    // job is current yet although the timer runs.
    EXPECT_EQ(f->TrabajoActual(), 0);
    int ticks = 0;
    // The limit of 50 ends the loop if a job never finishes. Events are not processed here, so no
    // timer tick comes in between and each step is counted.
    while (f->TrabajosActivos() && ticks < 50) {
        f->Paso();
        ++ticks;
    }
    EXPECT_EQ(ticks, 2); // the seven steps in one tick, and the tick that stops the timer
    EXPECT_EQ(Filas(f->lstEstads), QStringList({QStringLiteral("Nº de tests realizados,0"),
                                                QStringLiteral("Nº de preguntas respondidas,0"),
                                                QStringLiteral("Calificación global,Sin resultados")}));
    EXPECT_FALSE(f->PanelPendiente(1));
}

TEST_P(VentanaAlumnos2, EstadisticasUnPasoPorTicSinTiempo)
{
    Matriculado(QStringLiteral("Ana"));
    Abre();
    // With a slice of 0 the time is up as soon as the first statistic is done, so each step makes
    // exactly one. The slice is shared by all windows, so it is put back before the checks.
    const int antes = FrmAlumnos2::FijaTramoTrabajos(0);
    f->tbTabs.Selected(1);
    int ticks = 0;
    std::vector<int> filas;
    while (f->TrabajosActivos() && ticks < 50) {
        f->Paso();
        filas.push_back(f->lstEstads.ListCount());
        ++ticks;
    }
    FrmAlumnos2::FijaTramoTrabajos(antes);
    // Seven steps, one a tick, and the tick that stops the timer; rows appear as they are made.
    EXPECT_EQ(ticks, 8);
    // The first, third and seventh statistics give a row here and the other four give none. The
    // last value repeats because the eighth step only finds the queue empty.
    EXPECT_EQ(filas, (std::vector<int>{1, 1, 2, 2, 2, 2, 3, 3}));
}

TEST_P(VentanaAlumnos2, OtroAlumnoDetieneElTrabajo)
{
    Matriculado(QStringLiteral("Ana"));
    const auto bea = Matriculado(QStringLiteral("Bea"));
    Abre();
    // With the normal slice one step could finish all seven statistics. A slice of 0 leaves the
    // job two steps in, with something still to be stopped.
    const int antes = FrmAlumnos2::FijaTramoTrabajos(0);
    f->tbTabs.Selected(1);
    f->tbTabs.Eventos.Click(1);
    f->Paso();
    f->Paso();
    FrmAlumnos2::FijaTramoTrabajos(antes);
    EXPECT_EQ(f->TrabajoActual(), 2);
    Selecciona(bea);
    EXPECT_EQ(f->TrabajoActual(), 0);
    // Changing student drops the job but leaves the timer running. The next step finds nothing
    // queued and stops it. The panel is pending again because what it holds was worked out for
    // Ana.
    f->Paso();
    EXPECT_FALSE(f->TrabajosActivos());
    EXPECT_TRUE(f->PanelPendiente(1));
}

// Of the five tests chosen, Dos already waits by itself and Cuatro is inside a folder that waits,
// so three are added, in the picker's order and not by key. They go at the end of the list, after
// the folder, giving 2 + 3 = 5 rows, and the last one added is selected.
TEST_P(VentanaAlumnos2, AñadirTestsSaltaLosQueYaEsperan)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    std::vector<std::int32_t> t;
    for (const char* n : {"Uno", "Dos", "Tres", "Cuatro", "Cinco"}) t.push_back(Test(QString::fromLatin1(n)));
    const auto c = Carpeta(QStringLiteral("Carpeta"));
    Ej(QStringLiteral("insert into TestCarpeta (Carpeta, Test) values (%1, %2);").arg(c).arg(t[3]));
    Ej(QStringLiteral("insert into CarpetaEspera (Alumno, Carpeta) values (%1, %2);").arg(ana).arg(c));
    Espera(ana, t[1]);
    Abre();
    ASSERT_EQ(f->odgTests.ODL.ListCount(), 2);
    // The picker's order: Tres, Dos (waiting), Cinco, Cuatro (in a waiting folder), Uno.
    const QVariantList elegidos{t[2], t[1], t[4], t[3], t[0]};
    avisos->responder = [&](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::SelTests ? QVariant(elegidos) : RespuestaPorDefecto(p);
    };
    f->AñadirTest();
    ASSERT_EQ(f->odgTests.ODL.ListCount(), 5);
    const QStringList añadidas{f->odgTests.ODL.List(2), f->odgTests.ODL.List(3), f->odgTests.ODL.List(4)};
    EXPECT_EQ(añadidas, QStringList({QStringLiteral("3\tTres"), QStringLiteral("3\tCinco"), QStringLiteral("3\tUno")}));
    EXPECT_EQ(f->odgTests.ODL.ItemData(4), t[0]);
    EXPECT_EQ(f->odgTests.ODL.ListIndex(), 4);
    EXPECT_EQ(Columna(QStringLiteral("select Test from TestEspera where Alumno = %1 and ModoTst = 0 and Examen = %2 "
                                     "and Grupo = 0 and Curso = 0 order by Index;")
                          .arg(ana)
                          .arg(bd().Cita(false))),
              (QList<std::int32_t>{t[1], t[2], t[4], t[0]}));
    EXPECT_EQ(f->ClaveEspera(4), Cuenta(QStringLiteral("select max(Index) from TestEspera;")));
    EXPECT_TRUE(avisos->pedidas.size() == 1u);

    // Everything chosen waits already: said, nothing written.
    f->AñadirTest();
    // The count goes from 1 to 3: the picker again, and then the message.
    ASSERT_EQ(avisos->pedidas.size(), 3u);
    EXPECT_EQ(avisos->pedidas[2].mensaje, QStringLiteral("Los tests seleccionados ya estaban en la lista de espera del alumno."));
    EXPECT_EQ(f->odgTests.ODL.ListCount(), 5);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestEspera;")), 4);

    // Cancelled: nothing at all.
    avisos->responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    f->AñadirTest();
    EXPECT_EQ(avisos->pedidas.size(), 4u);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestEspera;")), 4);
}

TEST_P(VentanaAlumnos2, AñadirCarpetaUnaSolaVez)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    const auto bea = Matriculado(QStringLiteral("Bea"));
    const auto c = Carpeta(QStringLiteral("Carpeta"));
    // Waiting for another student does not count.
    Ej(QStringLiteral("insert into CarpetaEspera (Alumno, Carpeta) values (%1, %2);").arg(bea).arg(c));
    Abre();
    ASSERT_EQ(f->AlumnoActual(), ana);
    // The answer is captured by reference, so changing it changes what the next folder dialog
    // returns. 0 stands for a cancelled dialog.
    std::int32_t respuesta = 0;
    avisos->responder = [&](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::SelCarpeta ? QVariant(respuesta) : RespuestaPorDefecto(p);
    };
    f->AñadirCarpeta(); // cancelled
    EXPECT_EQ(f->odgTests.ODL.ListCount(), 0);
    respuesta = c;
    f->AñadirCarpeta();
    ASSERT_EQ(f->odgTests.ODL.ListCount(), 1);
    EXPECT_EQ(f->odgTests.ODL.List(0), QStringLiteral("5\tCarpeta"));
    EXPECT_EQ(f->odgTests.ODL.ItemData(0), c + 1073741824);
    EXPECT_EQ(f->odgTests.ODL.ListIndex(), 0);
    // For a folder row the key comes from CarpetaEspera, not from TestEspera, so the same call can
    // return keys of two tables depending on the row.
    EXPECT_EQ(f->ClaveEspera(0),
              Cuenta(QStringLiteral("select Index from CarpetaEspera where Alumno = %1;").arg(ana)));
    avisos->pedidas.clear();
    f->AñadirCarpeta();
    ASSERT_EQ(avisos->pedidas.size(), 2u);
    EXPECT_EQ(avisos->pedidas[1].mensaje, QStringLiteral("La carpeta seleccionada ya ha sido añadida a la lista de espera del alumno."));
    EXPECT_EQ(avisos->pedidas[1].titulo, QStringLiteral("Añadir carpeta a lista de espera"));
    EXPECT_EQ(avisos->pedidas[1].estilo, 64);
    EXPECT_EQ(f->odgTests.ODL.ListCount(), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera where Alumno = %1;").arg(ana)), 1);
}

// The student is deleted after the window has read the list. Adding a test finds this out after
// the picker and says so, and the current student becomes 0. Adding a folder then asks nothing,
// which is why two requests are expected in all: the test picker and the message.
TEST_P(VentanaAlumnos2, UnAlumnoBorradoEntretantoNoRecibeNada)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    const auto t = Test(QStringLiteral("Uno"));
    const auto c = Carpeta(QStringLiteral("Carpeta"));
    Abre();
    Ej(QStringLiteral("delete from Alumnos where Index = %1;").arg(ana));
    avisos->responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::SelTests) return QVariantList{t};
        if (p.tipo == TipoPeticion::SelCarpeta) return c;
        return RespuestaPorDefecto(p);
    };
    f->AñadirTest();
    f->AñadirCarpeta();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestEspera;")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera;")), 0);
    ASSERT_EQ(avisos->pedidas.size(), 2u);
    EXPECT_EQ(avisos->pedidas[1].mensaje, QStringLiteral("El alumno seleccionado ya no existe."));
    EXPECT_EQ(f->AlumnoActual(), 0);
}

TEST_P(VentanaAlumnos2, DobleClicYEnterAbrenCadaFila)
{
    const auto ana = Matriculado(QStringLiteral("Ana"));
    const auto t = Test(QStringLiteral("Uno"));
    const auto c = Carpeta(QStringLiteral("Carpeta"));
    Espera(ana, t);
    Espera(ana, 0);
    Ej(QStringLiteral("insert into CarpetaEspera (Alumno, Carpeta) values (%1, %2);").arg(ana).arg(c));
    const auto hecho = Resultado(ana, t, 2, true, 7.5f);
    Abre();
    ASSERT_EQ(f->odgTests.ODL.ListCount(), 3);
    // One row of a list and what opening it must ask for. An empty type means that nothing may be
    // asked; otherwise the named extra value must hold the key.
    struct Caso {
        bool hechos;
        int fila;
        QString tipo;
        QString clave;
        std::int32_t valor;
    } casos[] = {
        {false, 0, TipoPeticion::MostrarTest, QStringLiteral("test"), t},
        {false, 1, QString(), QString(), 0}, // an end-of-folder mark opens nothing
        {false, 2, TipoPeticion::MostrarCarpeta, QStringLiteral("carpeta"), c},
        {true, 0, TipoPeticion::MostrarTestAlumno, QStringLiteral("testAlum"), hecho},
        {false, -1, QString(), QString(), 0},
        {true, -1, QString(), QString(), 0},
    };
    for (const auto& caso : casos)
        for (bool enter : {false, true}) {
            avisos->pedidas.clear();
            COwnerDrawnGrid& g = caso.hechos ? f->odgHechos : f->odgTests;
            PictureBox* lista = caso.hechos ? f->picHechosList : f->picTestsList;
            g.ODL.ListIndex(caso.fila);
            if (enter) Tecla(lista, Qt::Key_Return, Qt::NoModifier);
            else lista->AlDobleClic();
            const QString que = QStringLiteral("%1 %2 %3").arg(caso.hechos).arg(caso.fila).arg(enter);
            if (caso.tipo.isEmpty()) {
                EXPECT_TRUE(avisos->pedidas.empty()) << que.toStdString();
                continue;
            }
            ASSERT_EQ(avisos->pedidas.size(), 1u) << que.toStdString();
            EXPECT_EQ(avisos->pedidas[0].tipo, caso.tipo) << que.toStdString();
            EXPECT_EQ(avisos->pedidas[0].extra.value(caso.clave).toInt(), caso.valor) << que.toStdString();
        }

    // The result is gone meanwhile: said, and the list read again.
    Ej(QStringLiteral("delete from TestAlum where Index = %1;").arg(hecho));
    avisos->pedidas.clear();
    f->odgHechos.ODL.ListIndex(0);
    // The Enter key of the numeric pad is a different key in Qt from Return, used above, and must
    // open the row as well.
    Tecla(f->picHechosList, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].mensaje, QStringLiteral("El test del alumno ya no existe."));
    EXPECT_EQ(f->odgHechos.ODL.ListCount(), 0);
}

// Runs every test above on both engines, the file one and the server one, with the engine's name
// added to the test's name.
INSTANTIATE_TEST_SUITE_P(Motores, VentanaAlumnos2, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
