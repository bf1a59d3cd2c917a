/*
 * Drives the group, course and enrolment forms directly, through their public widgets and methods,
 * and then checks the messages they asked for and the rows they left. The fixture's avisos stands
 * in for the user: it records each request in pedidas and answers from Responde or from the
 * responder callback. The parameterised tests run once for each database engine, starting from the
 * groups Alfa and Beta. Expected dates such as 5 March 2004 are the fixture's idea of today.
 */
#include "students/DialogosGrupos.h"
#include "students/frmCursos.h"
#include "students/frmEditaGrupo.h"
#include "students/frmGruposAlumno.h"
#include "students/frmMatricular.h"
#include "students/frmSelGrupo.h"

#include "shell/Opciones.h"
#include "students/AlumnosPrueba.h"

#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Adds two groups and a few helpers to the students fixture. The names Alfa and Beta matter, since
// several tests search for them or rely on their alphabetical order.
class DialogosGrupos : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        // A skip in the base SetUp returns only from that function, so without this test the
        // inserts below would still run, with no database prepared for them.
        if (IsSkipped()) return;
        a = Grupo(QStringLiteral("Alfa"));
        b = Grupo(QStringLiteral("Beta"));
    }
    void TearDown() override
    {
        // The options are global and outlive the test, so the flag is put back for whatever runs
        // next.
        Opciones().ActivarCursos = false;
        AlumnosPrueba::TearDown();
    }
    // The empty case is handled apart because back() on an empty container is undefined behaviour.
    QString UltimoMensaje() const { return avisos->pedidas.empty() ? QString() : avisos->pedidas.back().mensaje; }
    QList<std::int32_t> Datos(QListWidget* l)
    {
        QList<std::int32_t> r;
        // A disabled list holds no real entries but may show a hint row such as "(Seleccione un
        // curso)", so it counts as empty and the hint is not read as an Index.
        if (!l->isEnabled()) return r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->data(Qt::UserRole).toInt();
        return r;
    }
    // Writes the course with SQL, without going through the dialog, and links it to the given
    // groups. The Index is found again by name, so each name should be used once per test.
    std::int32_t CursoDe(const QString& nombre, std::initializer_list<std::int32_t> grupos)
    {
        Ej(QStringLiteral("insert into Cursos (Nombre) values (%1);").arg(bd().Cita(nombre)));
        const auto c = Cuenta(QStringLiteral("select Index from Cursos where Nombre = %1;").arg(bd().Cita(nombre)));
        for (auto g : grupos) Ej(QStringLiteral("insert into GruposCurso (Curso, Grupo) values (%1, %2);").arg(c).arg(g));
        return c;
    }
    std::int32_t a = 0, b = 0;
};

// --- Group dialog

TEST_P(DialogosGrupos, GrupoValidaCadaCampo)
{
    // One row per refusal, in the order in which the form checks its fields: each row is right up
    // to the field that fails. Thus 11 and 1000 stop at the number of questions, while 12 passes
    // and the next field is tested. mensaje is the number given to Consts to get the expected
    // text. BETA is refused because names are compared without regard to case, and the blank name
    // because blanks alone do not count.
    struct Caso {
        const char* nombre;
        const char* npt;
        bool conTests;
        const char* tests;
        bool conTiempo;
        const char* horas;
        const char* mins;
        int mensaje; // 0: saved
    } casos[] = {
        {"  ", "40", false, "", false, "", "", 3},
        {"BETA", "40", false, "", false, "", "", 4},
        {"Nuevo", "abc", false, "", false, "", "", 5},
        {"Nuevo", "11", false, "", false, "", "", 6},
        {"Nuevo", "1000", false, "", false, "", "", 6},
        {"Nuevo", "12", true, "0", false, "", "", 7},
        {"Nuevo", "12", false, "", true, "x", "0", 8},
        {"Nuevo", "12", false, "", true, "1", "60", 9},
        {"Nuevo", "12", false, "", true, "0", "0", 10},
        {"Nombre", "999", false, "7", true, "1", "30", 0},
    };
    for (const Caso& c : casos) {
        // Each row needs its own record, or the message of an earlier row would make a silent
        // refusal look reported.
        avisos->pedidas.clear();
        FrmEditaGrupo f;
        ASSERT_TRUE(f.Carga(0));
        f.txtNombre->setText(QString::fromUtf8(c.nombre));
        f.txtNPTstRep->setText(QString::fromUtf8(c.npt));
        f.chkMaxTest->setChecked(c.conTests);
        f.txtMaxTest->setText(QString::fromUtf8(c.tests));
        f.chkMaxTiempo->setChecked(c.conTiempo);
        f.txtMaxTiempoHoras->setText(QString::fromUtf8(c.horas));
        f.txtMaxTiempoMins->setText(QString::fromUtf8(c.mins));
        f.Aceptar();
        if (c.mensaje == 0) {
            EXPECT_TRUE(avisos->pedidas.empty()) << UltimoMensaje().toStdString();
            EXPECT_FALSE(f.Cancelado());
            // 1 hour and 30 minutes are stored as 90 minutes.
            EXPECT_EQ(Cuenta(QStringLiteral("select MaxTiempo from Grupos where Index = %1;").arg(f.Grupo())), 90);
            // The row typed 7 tests but left the box unticked, so the number is ignored and 0 is
            // stored.
            EXPECT_EQ(Cuenta(QStringLiteral("select MaxTest from Grupos where Index = %1;").arg(f.Grupo())), 0);
            EXPECT_EQ(Cuenta(QStringLiteral("select NPTstRep from Grupos where Index = %1;").arg(f.Grupo())), 999);
        } else {
            ASSERT_FALSE(avisos->pedidas.empty()) << c.nombre << " " << c.npt;
            EXPECT_EQ(UltimoMensaje(), f.Consts(c.mensaje)) << c.nombre << " " << c.npt;
            EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Nuevo grupo"));
            EXPECT_TRUE(f.Cancelado());
        }
    }
    // Alfa, Beta, the one saved row and a group that the database had from the start; none of the
    // nine refused rows was written.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Grupos;")), 4);
    // A group called like a column neither matches every group nor is refused.
    FrmSelGrupo s;
    s.txtNombre->setText(QStringLiteral("Nombre"));
    s.Buscar();
    EXPECT_EQ(Datos(s.lstBuscados).size(), 1);
}

// Checks the parser by itself, with no form or database. Failures 1 and 2 are hours and minutes
// that cannot be used, 3 is minutes over 59 and 4 is a limit of zero. The largest accepted value
// is 99:59, which is 99*60+59 = 5999. The minutes are compared only on success, so nothing is
// fixed about the output after a failure.
TEST(LimiteTiempo, HorasYMinutos)
{
    struct Caso {
        const char *horas, *mins;
        int fallo;
        std::int32_t minutos;
    } casos[] = {{"1", "30", 0, 90}, {"100", "0", 1, 0}, {"-1", "0", 1, 0}, {"1", "", 2, 0},
                 {"1", "60", 3, 0},  {"0", "0", 4, 0},   {"99", "59", 0, 5999}};
    for (const Caso& c : casos) {
        std::int32_t m = 0;
        EXPECT_EQ(LeeLimiteTiempo(QString::fromLatin1(c.horas), QString::fromLatin1(c.mins), m), c.fallo) << c.horas << ":" << c.mins;
        if (c.fallo == 0) EXPECT_EQ(m, c.minutos);
    }
}

// The stored 135 minutes must come back as 2 hours and 15 minutes with the box ticked, while a
// group without a test limit shows that box clear and its field disabled. Renaming Alfa to ALFA
// must be accepted: the duplicate check ignores case, so it has to leave out the group being
// edited.
TEST_P(DialogosGrupos, GrupoEditaYCancela)
{
    Ej(QStringLiteral("update Grupos set MaxTiempo = 135, Desc = 'd' where Index = %1;").arg(a));
    {
        FrmEditaGrupo f;
        ASSERT_TRUE(f.Carga(a));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Propiedades del grupo"));
        EXPECT_TRUE(f.chkMaxTiempo->isChecked());
        EXPECT_EQ(f.txtMaxTiempoHoras->text(), QStringLiteral("2"));
        EXPECT_EQ(f.txtMaxTiempoMins->text(), QStringLiteral("15"));
        EXPECT_FALSE(f.chkMaxTest->isChecked());
        EXPECT_FALSE(f.txtMaxTest->isEnabled());
        f.txtNombre->setText(QStringLiteral("ALFA"));
        f.Aceptar();
        EXPECT_FALSE(f.Cancelado());
        EXPECT_TRUE(avisos->pedidas.empty());
    }
    EXPECT_EQ(CampoTexto(QStringLiteral("Grupos"), QStringLiteral("Nombre"), a), QStringLiteral("ALFA"));
    // Queues the 0 that a cancelled dialog answers. Nuevo passes it on, while Editar turns the
    // same 0 into true.
    avisos->Responde(0);
    EXPECT_EQ(frmEditaGrupo::Nuevo(), 0);
    avisos->Responde(0);
    EXPECT_TRUE(frmEditaGrupo::Editar(a));
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::EditaGrupo);
}

// --- Group picker

TEST_P(DialogosGrupos, SelectorDeGrupos)
{
    // "mañana" occurs only in this description, so finding Beta by it below shows that the search
    // looks beyond the name and copes with letters outside ASCII.
    Ej(QStringLiteral("update Grupos set Desc = 'tercero de la mañana' where Index = %1;").arg(b));
    FrmSelGrupo f;
    EXPECT_FALSE(f.lstBuscados->isEnabled());
    EXPECT_FALSE(f.cmdAceptar->isEnabled());
    f.Buscar();
    // An empty text lists both groups and leaves out the built-in one for students without a
    // group. With two rows nothing is chosen, so the accept button stays disabled.
    EXPECT_EQ(Datos(f.lstBuscados), (QList<std::int32_t>{a, b}));
    EXPECT_FALSE(f.cmdAceptar->isEnabled());
    f.txtNombre->setText(QStringLiteral("mañana"));
    f.Buscar();
    EXPECT_EQ(Datos(f.lstBuscados), QList<std::int32_t>{b});
    // The only group found is chosen already.
    EXPECT_EQ(f.lstBuscados->currentRow(), 0);
    EXPECT_TRUE(f.cmdAceptar->isEnabled());
    // The percent sign is a wildcard in SQL. Taken literally it matches no name or description
    // here, so the list ends up disabled.
    f.txtNombre->setText(QStringLiteral("%"));
    f.Buscar();
    EXPECT_FALSE(f.lstBuscados->isEnabled());
    EXPECT_FALSE(f.cmdAceptar->isEnabled());
    f.txtNombre->setText(QStringLiteral("Alf"));
    f.Buscar();
    f.lstBuscados->item(0)->setSelected(true);
    EXPECT_TRUE(f.cmdAceptar->isEnabled());
    f.Aceptar();
    EXPECT_EQ(f.Elegido(), a);
    avisos->Responde(0);
    EXPECT_EQ(frmSelGrupo::Mostrar(), 0);
}

// --- Courses

TEST_P(DialogosGrupos, CursosVacios)
{
    FrmCursos f(nullptr);
    EXPECT_FALSE(f.lstCursos->isEnabled());
    EXPECT_FALSE(f.lstGrupos->isEnabled());
    EXPECT_EQ(f.lstGrupos->item(0)->text(), QStringLiteral("(Seleccione un curso)"));
    f.Borrar();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Debe seleccionar un curso antes de eliminarlo."));
    EXPECT_EQ(f.CursoActual(), 0);
    avisos->responder = [this](const Peticion& p) -> QVariant {
        // Does what the real dialog would do on saving: the row exists by the time the Index is
        // returned, so the window can find it.
        if (p.tipo == TipoPeticion::EditaCurso) return CursoDe(QStringLiteral("Primero"), {});
        if (p.tipo == TipoPeticion::SelGrupo) return a;
        return RespuestaPorDefecto(p);
    };
    f.Añadir();
    EXPECT_NE(f.CursoActual(), 0);
    f.AñadirGrupo();
    EXPECT_EQ(Datos(f.lstGrupos), QList<std::int32_t>{a});
    f.AñadirGrupo();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("El grupo seleccionado ya pertenece al curso."));
    EXPECT_EQ(avisos->pedidas.back().extendido, QStringLiteral("Un grupo se puede añadir una sola vez a un curso."));
    // Kept now, because after the delete CursoActual no longer gives this Index and the links
    // could not be looked up.
    const auto c = f.CursoActual();
    avisos->responder = [](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::Mensaje ? QVariant(RespuestaMsg::Si) : RespuestaPorDefecto(p);
    };
    f.Borrar();
    EXPECT_FALSE(f.lstCursos->isEnabled());
    EXPECT_EQ(f.lstGrupos->item(0)->text(), QStringLiteral("(Seleccione un curso)"));
    // Deleting a course must also remove its rows in GruposCurso; otherwise they would point to a
    // course that is gone.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposCurso where Curso = %1;").arg(c)), 0);
}

// The window can show a course that its list does not contain. Delete must then act on the course
// shown, not on the row that was selected before, or the teacher would lose a different course.
TEST_P(DialogosGrupos, CursoNuevoMostradoEsElQueSeBorra)
{
    const auto uno = CursoDe(QStringLiteral("Uno"), {});
    const auto dos = CursoDe(QStringLiteral("Dos"), {});
    FrmCursos f(nullptr);
    ASSERT_NE(f.CursoActual(), 0);
    // Made after the list was filled: shown with its groups, no row selected.
    const auto tres = CursoDe(QStringLiteral("Tres"), {a, b});
    f.Mostrar(tres);
    EXPECT_EQ(f.CursoActual(), tres);
    EXPECT_TRUE(f.lstCursos->selectedItems().isEmpty());
    EXPECT_EQ(Datos(f.lstGrupos), (QList<std::int32_t>{a, b}));
    avisos->responder = [](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::Mensaje ? QVariant(RespuestaMsg::Si) : RespuestaPorDefecto(p);
    };
    f.Borrar();
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Cursos where Index = %1;").arg(tres)), 0);
    for (const auto queda : {uno, dos})
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Cursos where Index = %1;").arg(queda)), 1);
    EXPECT_EQ(Datos(f.lstCursos).size(), 2);
    // After the delete the window moves on to one of the two courses left, so CursoActual is
    // neither 0 nor the Index just removed.
    EXPECT_NE(f.CursoActual(), 0);
    EXPECT_NE(f.CursoActual(), tres);
}

TEST_P(DialogosGrupos, ElPrimerCursoTomaElFocoYLaDescripcionSoloSeMuestra)
{
    FrmCursos f(nullptr);
    f.show();
    // Qt reports a focus widget only while one of the program's windows is active, so the checks
    // below need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_TRUE(f.txtDesc->isReadOnly());
    // The empty list cannot take the focus: it sits in the description.
    f.txtDesc->setFocus();
    avisos->responder = [this](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::EditaCurso) return CursoDe(QStringLiteral("Primero"), {});
        return RespuestaPorDefecto(p);
    };
    f.Añadir();
    // Lets pending events run, so that a focus change the window has queued is done before the
    // check.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.lstCursos);
    // With courses listed, the focus stays where the teacher left it.
    f.txtDesc->setFocus();
    avisos->responder = [this](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::EditaCurso) return CursoDe(QStringLiteral("Segundo"), {});
        return RespuestaPorDefecto(p);
    };
    f.Añadir();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.txtDesc);
}

// Three rules for names: a course may change the case of its own name, it may not take another's
// even in different case, and a new name is saved without trimming its leading blanks.
TEST_P(DialogosGrupos, NombresDeCursos)
{
    const auto uno = CursoDe(QStringLiteral("Uno"), {});
    CursoDe(QStringLiteral("Dos"), {});
    {
        FrmEditaCurso f;
        ASSERT_TRUE(f.Carga(uno));
        f.txtNombre->setText(QStringLiteral("UNO"));
        f.Aceptar();
        EXPECT_FALSE(f.Cancelado());
    }
    EXPECT_EQ(CampoTexto(QStringLiteral("Cursos"), QStringLiteral("Nombre"), uno), QStringLiteral("UNO"));
    {
        FrmEditaCurso f;
        ASSERT_TRUE(f.Carga(uno));
        f.txtNombre->setText(QStringLiteral("dos"));
        f.Aceptar();
        // The refused name keeps the dialog from being accepted, so the row still reads UNO.
        EXPECT_TRUE(f.Cancelado());
        EXPECT_EQ(UltimoMensaje(), QStringLiteral("Ya existe un curso con el nombre especificado."));
        EXPECT_EQ(avisos->pedidas.back().extendido,
                  QStringLiteral("No puede haber dos cursos con el mismo nombre. Especifique otro nombre para el curso."));
    }
    FrmEditaCurso f;
    f.Carga(0);
    f.txtNombre->setText(QStringLiteral("  Tres  "));
    f.Aceptar();
    // The server's text columns drop trailing blanks; the leading ones stay.
    const QString guardado = CampoTexto(QStringLiteral("Cursos"), QStringLiteral("Nombre"), f.Curso());
    EXPECT_EQ(guardado.toStdString(), GetParam() == Motor::Archivo ? "  Tres  " : "  Tres");
}

// Ending the school year closes the one open enrolment and says how many it closed. The student's
// main group, set just before by ActualizaGrupoPrincipal, must still be Alfa afterwards.
TEST_P(DialogosGrupos, TerminarCursoEscolarDiceCuantas)
{
    const auto s = Alumno(QStringLiteral("S"));
    Matricula(s, a, QDate(2003, 9, 1));
    ActualizaGrupoPrincipal(s);
    FrmCursos f(nullptr);
    avisos->Responde(RespuestaMsg::Si);
    f.TerminarCursoEscolar();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Se han cerrado 1 matrículas."));
    EXPECT_EQ(Cuenta(QStringLiteral("select Grupo from Alumnos where Index = %1;").arg(s)), a);
}

// --- Enrolment pickers

TEST_P(DialogosGrupos, MatricularEnGrupo)
{
    // A course without groups, needed to reach the second refusal. The combo box then has two
    // entries: this course and a first one that offers the groups used below.
    const auto vacio = CursoDe(QStringLiteral("Vacío"), {});
    FrmMatricularEnGrupo f;
    EXPECT_EQ(f.cmbCurso->count(), 2);
    f.cmbGrupo->setCurrentIndex(f.cmbGrupo->findText(QStringLiteral("(Alumnos sin grupo)")));
    f.Aceptar();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("No puede matricular a un alumno en el grupo (Alumnos sin grupo)."));
    EXPECT_EQ(avisos->pedidas.back().extendido, f.Consts(5));
    f.cmbCurso->setCurrentIndex(f.cmbCurso->findData(vacio));
    EXPECT_FALSE(f.cmbGrupo->isEnabled());
    f.Aceptar();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("El curso seleccionado no contiene grupos."));
    EXPECT_TRUE(avisos->pedidas.back().extendido.contains(QStringLiteral("debe seleccionar un curso")));
    // Two refused attempts leave the dialog as cancelled; only the third, with Beta chosen,
    // changes that.
    EXPECT_TRUE(f.Cancelado());
    // Back to the first entry, which refills the group box; Beta could not be found while the
    // empty course was selected.
    f.cmbCurso->setCurrentIndex(0);
    f.cmbGrupo->setCurrentIndex(f.cmbGrupo->findText(QStringLiteral("Beta")));
    f.Aceptar();
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(f.Grupo(), b);
    EXPECT_EQ(f.Fecha(), QDate(2004, 3, 5));
}

TEST_P(DialogosGrupos, MatricularEnCursoYGruposDelAlumno)
{
    // The variables start with values opposite to the expected ones, so the test notices if
    // Mostrar leaves any of them unset. No answer is scripted, and the default one counts as a
    // cancel.
    bool cancelado = false;
    std::int32_t curso = 9;
    QDate fecha;
    frmMatricularEnCurso::Mostrar(cancelado, curso, fecha);
    EXPECT_TRUE(cancelado);
    EXPECT_EQ(curso, 0);
    EXPECT_EQ(fecha, QDate(2004, 3, 5));
    FrmMatricularEnCurso c;
    c.Aceptar();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Debe seleccionar un curso de la lista."));
    const auto s = Alumno(QStringLiteral("S"));
    FrmSelGrupoAlumno g;
    g.Carga(QStringLiteral("Título"), QStringLiteral("Elija"), s);
    EXPECT_FALSE(g.lstGrupos->isEnabled());
    EXPECT_FALSE(g.cmdAceptar->isEnabled());
    EXPECT_EQ(g.Resultado(), 0);
    Matricula(s, b, QDate(2003, 9, 1));
    // The same form is loaded a second time, now with one open enrolment, so Carga has to replace
    // the earlier hint and enable the list again.
    g.Carga(QStringLiteral("Título"), QStringLiteral("Elija"), s);
    // The student's only group is chosen already.
    EXPECT_EQ(g.lstGrupos->currentRow(), 0);
    EXPECT_TRUE(g.cmdAceptar->isEnabled());
    g.Aceptar();
    EXPECT_EQ(g.Resultado(), b);
}

TEST_P(DialogosGrupos, ElUnicoCursoSeProponeYLasOrdenesDelMenuLleganALaVentana)
{
    Ej(QStringLiteral("insert into Cursos (Nombre) values ('Único');"));
    // The course was inserted by plain SQL, so its Index is read back as the highest one.
    const auto curso = Cuenta(QStringLiteral("select max(Index) from Cursos;"));
    FrmMatricularEnCurso c;
    ASSERT_EQ(c.lstCursos->count(), 1);
    EXPECT_TRUE(c.lstCursos->item(0)->isSelected());
    // Enter presses "Aceptar", which takes it.
    c.Aceptar();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(c.Curso(), curso);
    // The Actions entries of the courses window reach it by name, as do
    // Ins and Del in its lists.
    FrmCursos f(nullptr);
    ASSERT_EQ(f.CursoActual(), curso);
    avisos->responder = [this](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::SelGrupo) return a;
        // Says yes only to messages with one of the low four bits set in estilo; the rest get the
        // default answer.
        if (p.tipo == TipoPeticion::Mensaje && (p.estilo & 15) != 0) return RespuestaMsg::Si;
        return RespuestaPorDefecto(p);
    };
    avisos->pedidas.clear();
    f.Operacion(QStringLiteral("AñadirGrupo"), {});
    EXPECT_EQ(Datos(f.lstGrupos), QList<std::int32_t>{a});
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposCurso where Curso = %1;").arg(curso)), 1);
    for (const Peticion& p : avisos->pedidas) EXPECT_FALSE(p.mensaje.contains(QStringLiteral("438"))) << p.mensaje.toStdString();
    // QuitarGrupo acts on the selected group, so a row has to be current first.
    f.lstGrupos->setCurrentRow(0);
    f.Operacion(QStringLiteral("QuitarGrupo"), {});
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposCurso where Curso = %1;").arg(curso)), 0);
    // Enrolling in a course without groups says so.
    const auto s = Alumno(QStringLiteral("S"));
    FrmGruposAlumno g;
    g.Carga(s);
    avisos->responder = [curso](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::MatricularEnCurso)
            return QVariantMap{{QStringLiteral("curso"), curso}, {QStringLiteral("fecha"), QDate(2004, 3, 5)}};
        return RespuestaPorDefecto(p);
    };
    g.MatricularCurso();
    EXPECT_TRUE(UltimoMensaje().startsWith(QStringLiteral("El curso seleccionado no tiene grupos."))) << UltimoMensaje().toStdString();
    // Ins in the course list adds a course, not its properties.
    int pedidasCurso = 0;
    // The callback holds the counter by reference and is therefore good only while this test body
    // runs. The default answer cancels the dialog, so the test counts requests and creates no
    // course.
    avisos->responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::EditaCurso) {
            ++pedidasCurso;
            // Zero is the request for a new course; the Index of the selected one here would mean
            // that Ins had opened its properties.
            EXPECT_EQ(p.extra.value(QStringLiteral("curso")).toInt(), 0);
        }
        return RespuestaPorDefecto(p);
    };
    QKeyEvent ins(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // sendEvent delivers the key at once and straight to the list, so the window needs no focus
    // and the event can live on the stack.
    QApplication::sendEvent(f.lstCursos, &ins);
    EXPECT_EQ(pedidasCurso, 1);
}

// --- Enrolments dialog

TEST_P(DialogosGrupos, RejillaDeMatriculas)
{
    const auto s = Alumno(QStringLiteral("S"));
    Matricula(s, b, QDate(2008, 9, 1));
    FrmGruposAlumno f;
    f.Carga(s);
    ASSERT_EQ(f.Filas(), 1);
    EXPECT_EQ(f.Fila(0), QStringLiteral("2\tBeta\t1/9/08"));
    // Enrolling again in Beta is refused.
    avisos->responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::MatricularEnGrupo)
            return QVariantMap{{QStringLiteral("curso"), 0}, {QStringLiteral("grupo"), b}, {QStringLiteral("fecha"), QDate(2008, 10, 1)}};
        return RespuestaPorDefecto(p);
    };
    f.MatricularGrupo();
    EXPECT_EQ(UltimoMensaje(), f.Consts(10));
    EXPECT_EQ(avisos->pedidas.back().extendido, f.Consts(11));
    // Untick, enrol again, then ticking the closed one is refused.
    f.Marca(0);
    EXPECT_EQ(f.Fila(0), QStringLiteral("1\tBeta\t1/9/08"));
    // Accepted this time, because the earlier enrolment in Beta is closed. The new row goes below
    // it and is selected.
    f.MatricularGrupo();
    ASSERT_EQ(f.Filas(), 2);
    EXPECT_EQ(f.Seleccionada(), 1);
    // Reopening the first row would give Beta two open enrolments, so the tick is refused and the
    // row keeps its 1.
    f.Marca(0);
    EXPECT_EQ(UltimoMensaje(), f.Consts(10));
    EXPECT_EQ(f.Fila(0), QStringLiteral("1\tBeta\t1/9/08"));
    // Deleting both leaves the group-0 enrolment, ticked and selected.
    avisos->responder = [](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::Mensaje ? QVariant(RespuestaMsg::Si) : RespuestaPorDefecto(p);
    };
    f.Selecciona(0);
    f.EliminarGrupo();
    // Row 0 again: after the first delete the remaining enrolment has moved up.
    f.Selecciona(0);
    f.EliminarGrupo();
    ASSERT_EQ(f.Filas(), 1);
    EXPECT_EQ(f.Fila(0), QStringLiteral("2\t(Alumnos sin grupo)\t5/3/04"));
    EXPECT_EQ(f.Seleccionada(), 0);
    // The stored main group follows the grid, so it is now 0, the group for students without one.
    EXPECT_EQ(Cuenta(QStringLiteral("select Grupo from Alumnos where Index = %1;").arg(s)), 0);
}

// Runs every TEST_P above once on each engine, with NombreMotor supplying the suffix of the test
// name. The plain TEST for the time limit needs no database and runs once.
INSTANTIATE_TEST_SUITE_P(Motores, DialogosGrupos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
