/*
 * Checks the group operations by the rows they leave in the tables, on two database engines. The
 * fixture creates groups A and B before each test and turns ActivarCursos off; tests that need
 * courses switch it on themselves. A typical test enrols students with Miembro, calls one
 * operation and compares its result, the active groups, the number of rows and the stored main
 * group. The setting lives outside the fixture, so TearDown turns it off again for whatever runs
 * next.
 */
#include "students/Grupos.h"
#include "students/Matriculas.h"

#include "data/Consultas.h"
#include "shell/Opciones.h"
#include "students/AlumnosPrueba.h"

#include <algorithm>

namespace {
class Grupos : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this return the
        // groups would still be created.
        if (IsSkipped()) return;
        Opciones().ActivarCursos = false;
        a = Grupo(QStringLiteral("A"));
        b = Grupo(QStringLiteral("B"));
    }
    void TearDown() override
    {
        Opciones().ActivarCursos = false;
        AlumnosPrueba::TearDown();
    }
    // Reads the stored value instead of working it out, so it shows whether the operation under
    // test recomputed it.
    std::int32_t Principal(std::int32_t s) { return Cuenta(QStringLiteral("select Grupo from Alumnos where Index = %1;").arg(s)); }
    // A set hides repeats: two active rows in one group look like one. Filas counts rows, closed
    // ones included, and exposes them.
    QSet<std::int32_t> Activas(std::int32_t s)
    {
        return Conjunto(QStringLiteral("select Grupo from GruposAlumno where Alumno = %1 and Activo <> 0;").arg(s));
    }
    std::int32_t Filas(std::int32_t s) { return Cuenta(QStringLiteral("select count(*) from GruposAlumno where Alumno = %1;").arg(s)); }
    // A student enrolled in the groups given, his main group computed.
    std::int32_t Miembro(const QString& nombre, std::initializer_list<std::int32_t> grupos)
    {
        const auto s = Alumno(nombre);
        // Each enrolment is dated a day after the one before: {a, b} gives 1 September 2003 for A
        // and 2 September for B. Tests rely on the older one becoming the main group, so the order
        // of the list matters.
        int d = 1;
        for (std::int32_t g : grupos) Matricula(s, g, QDate(2003, 9, d++));
        ActualizaGrupoPrincipal(s);
        return s;
    }
    std::int32_t a = 0, b = 0;
};

TEST_P(Grupos, BorrarSinCursosLlevaLosMiembrosAlGrupoCero)
{
    const auto x = Miembro(QStringLiteral("X"), {a});
    AlPrograma(a, Carpeta(QStringLiteral("C")));
    const auto curso = 7;
    Ej(QStringLiteral("insert into GruposCurso (Curso, Grupo) values (%1, %2);").arg(curso).arg(a));
    EXPECT_TRUE(GrupoConAlumnosMatriculados(a));
    EXPECT_TRUE(BorraGrupo(a));
    EXPECT_EQ(Activas(x), QSet<std::int32_t>{0});
    EXPECT_EQ(Principal(x), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Grupos where Index = %1;").arg(a)), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Programa where Grupo = %1;").arg(a)), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposCurso where Grupo = %1;").arg(a)), 0);
    // The first call removed the row of Grupos, so this one finds none and returns false; 0 is
    // refused before the database is asked.
    EXPECT_FALSE(BorraGrupo(a));
    EXPECT_FALSE(BorraGrupo(0));
}

TEST_P(Grupos, BorrarConCursosDejaElOtroGrupoComoPrincipal)
{
    Opciones().ActivarCursos = true;
    const auto x = Miembro(QStringLiteral("X"), {a, b});
    const auto y = Miembro(QStringLiteral("Y"), {a});
    // Pins the starting point: without it, B as main group at the end would not prove a
    // recalculation.
    ASSERT_EQ(Principal(x), a);
    EXPECT_TRUE(BorraGrupo(a));
    EXPECT_EQ(Activas(x), QSet<std::int32_t>{b});
    EXPECT_EQ(Principal(x), b);
    EXPECT_EQ(Activas(y), QSet<std::int32_t>{0});
    EXPECT_EQ(Principal(y), 0);
}

// With courses off, sin has no row and is given one, while cero has his row moved by
// PasaAGrupoSinCursos. The other two are skipped: ya is already active in A, and 9999 is no
// student.
TEST_P(Grupos, AñadirMatriculaAQuienNoTeniaNinguna)
{
    const auto sin = Alumno(QStringLiteral("Sin matrícula"));
    const auto cero = Miembro(QStringLiteral("Cero"), {0});
    const auto ya = Miembro(QStringLiteral("Ya"), {a});
    AlPrograma(a, Carpeta(QStringLiteral("C")));
    EXPECT_EQ(AñadeAlumnosGrupo({sin, cero, ya, 9999}, a), (std::vector<std::int32_t>{sin, cero}));
    for (auto s : {sin, cero}) {
        EXPECT_EQ(Activas(s), QSet<std::int32_t>{a});
        EXPECT_EQ(Principal(s), a);
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera where Alumno = %1;").arg(s)), 1);
    }
    EXPECT_EQ(Filas(ya), 1);
}

TEST_P(Grupos, AñadirConCursosMueveElGrupoCeroOSuma)
{
    Opciones().ActivarCursos = true;
    const auto cero = Miembro(QStringLiteral("Cero"), {0});
    const auto enB = Miembro(QStringLiteral("EnB"), {b});
    AñadeAlumnosGrupo({cero, enB}, a);
    EXPECT_EQ(Activas(cero), QSet<std::int32_t>{a});
    // One row shows that the place-holder was reused; a new enrolment beside it would make two.
    EXPECT_EQ(Filas(cero), 1);
    EXPECT_EQ(Activas(enB), (QSet<std::int32_t>{a, b}));
    // B's enrolment is older: it stays the main group.
    EXPECT_EQ(Principal(enB), b);
}

TEST_P(Grupos, QuitarRecalculaElPrincipal)
{
    Opciones().ActivarCursos = true;
    const auto x = Miembro(QStringLiteral("X"), {a, b});
    const auto y = Miembro(QStringLiteral("Y"), {a});
    EXPECT_EQ(QuitaAlumnosGrupo({x, y}, a), (std::vector<std::int32_t>{x, y}));
    EXPECT_EQ(Activas(x), QSet<std::int32_t>{b});
    EXPECT_EQ(Principal(x), b);
    EXPECT_EQ(Activas(y), QSet<std::int32_t>{0});
    EXPECT_EQ(Principal(y), 0);
}

TEST_P(Grupos, SoltarSinCursosMueveYCambiaElPrincipal)
{
    const auto x = Miembro(QStringLiteral("X"), {a});
    const auto y = Miembro(QStringLiteral("Y"), {a});
    const auto c = Carpeta(QStringLiteral("C"));
    AlPrograma(b, c);
    EXPECT_EQ(SueltaAlumnosGrupo({x, y}, a, b), (std::vector<std::int32_t>{x, y}));
    for (auto s : {x, y}) {
        EXPECT_EQ(Activas(s), QSet<std::int32_t>{b});
        EXPECT_EQ(Principal(s), b);
        EXPECT_EQ(Columna(QStringLiteral("select Carpeta from CarpetaEspera where Alumno = %1;").arg(s)),
                  QList<std::int32_t>{c});
    }
}

TEST_P(Grupos, SoltarConCursos)
{
    Opciones().ActivarCursos = true;
    const auto x = Miembro(QStringLiteral("X"), {a});
    const auto y = Miembro(QStringLiteral("Y"), {a, b});
    // Onto B: x is enrolled there today, y already was.
    EXPECT_TRUE(SueltaAlumnosGrupo({x, y}, a, b).empty());
    EXPECT_EQ(Activas(x), (QSet<std::int32_t>{a, b}));
    // Equality on the date works because the enrolment is stored at midnight, here of 5 March
    // 2004, the day the test clock gives.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposAlumno where Alumno = %1 and Grupo = %2 and Matricula = %3;")
                         .arg(x)
                         .arg(b)
                         .arg(bd().Cita(QDateTime(QDate(2004, 3, 5), QTime(0, 0))))),
              1);
    EXPECT_EQ(Filas(y), 2);
    // Onto group 0: y keeps B, x keeps his new B enrolment.
    const auto z = Miembro(QStringLiteral("Z"), {a});
    // y has two active rows, so the one in A is deleted; z has one, so it is moved to 0. Both
    // leave A and are returned.
    EXPECT_EQ(SueltaAlumnosGrupo({y, z}, a, 0), (std::vector<std::int32_t>{y, z}));
    EXPECT_EQ(Activas(y), QSet<std::int32_t>{b});
    EXPECT_EQ(Principal(y), b);
    EXPECT_EQ(Activas(z), QSet<std::int32_t>{0});
    EXPECT_EQ(Principal(z), 0);
}

TEST_P(Grupos, SoltarDesdeElGrupoCeroSiempreMueve)
{
    for (bool cursos : {false, true}) {
        Opciones().ActivarCursos = cursos;
        // Both passes share one database, so the student gets a different name in each.
        const auto s = Miembro(cursos ? QStringLiteral("S1") : QStringLiteral("S0"), {0});
        EXPECT_EQ(SueltaAlumnosGrupo({s}, 0, a), std::vector<std::int32_t>{s});
        EXPECT_EQ(Activas(s), QSet<std::int32_t>{a});
        // The row is moved in both modes, unlike a drop from A onto B with courses on, which adds
        // a second one.
        EXPECT_EQ(Filas(s), 1);
        EXPECT_EQ(Principal(s), a);
    }
}

// "(Alumnos sin grupo)" holds every student without an active enrolment in
// another group: enrolled in it, left with none by the end of the school
// year, or added by a package import, which enrols nobody. Dropped on a
// group, each of them lands there.
TEST_P(Grupos, SinGrupoEstanTodosLosQueNoTienenGrupo)
{
    for (bool cursos : {false, true}) {
        SCOPED_TRACE(cursos);
        Opciones().ActivarCursos = cursos;
        const QString n = cursos ? QStringLiteral("1") : QStringLiteral("0");
        const auto enCero = Miembro(QStringLiteral("en cero ") + n, {0});
        const auto enA = Miembro(QStringLiteral("en A ") + n, {a});
        const auto importado = Alumno(QStringLiteral("importado ") + n);
        const auto cerrado = Miembro(QStringLiteral("cerrado ") + n, {b});
        const auto ceroYCerrado = Miembro(QStringLiteral("cero y cerrado ") + n, {0});
        // An active row in 0 plus a closed one in A: the closed one must not count as membership
        // of A.
        Matricula(ceroYCerrado, a, QDate(2002, 9, 1), false);
        Ej(QStringLiteral("update GruposAlumno set Activo = %1 where Alumno = %2;").arg(bd().Cita(false)).arg(cerrado));
        const std::vector<std::int32_t> sinGrupo{enCero, importado, cerrado, ceroYCerrado};
        for (std::int32_t s : sinGrupo) {
            const auto m = MiembrosGrupo(0);
            EXPECT_NE(std::find(m.begin(), m.end(), s), m.end()) << s;
        }
        auto m = MiembrosGrupo(0);
        EXPECT_EQ(std::find(m.begin(), m.end(), enA), m.end());
        // importado and cerrado have no active row and receive a new one; enCero and ceroYCerrado
        // have their active row moved from 0. All four leave group 0, so the result equals the
        // input, order included.
        EXPECT_EQ(SueltaAlumnosGrupo(sinGrupo, 0, a), sinGrupo);
        for (std::int32_t s : sinGrupo)
            EXPECT_EQ(Activas(s), QSet<std::int32_t>{a}) << s;
        m = MiembrosGrupo(0);
        for (std::int32_t s : sinGrupo)
            EXPECT_EQ(std::find(m.begin(), m.end(), s), m.end()) << s;
        // The whole school year ended: everybody is without a group.
        TerminaCursoEscolar();
        m = MiembrosGrupo(0);
        EXPECT_NE(std::find(m.begin(), m.end(), enA), m.end());
        // Compared with the table's own count because the second pass still has the students of
        // the first.
        EXPECT_EQ(m.size(), std::size_t(Cuenta(QStringLiteral("select count(*) from Alumnos;"))));
    }
}

// Without course management a student belongs to one group: added to a
// group or dropped on it, all his enrolments go there, and one whose
// enrolments the end of a school year closed is a member there, not left
// outside it with his closed rows.
TEST_P(Grupos, SinCursosLasMatriculasCerradasNoDejanFueraDelGrupo)
{
    const auto cerradas = Miembro(QStringLiteral("Cerradas"), {b, 0});
    const auto activaYCerrada = Miembro(QStringLiteral("Activa y cerrada"), {b});
    // One active row in B and a closed one in 0: both move to A and nothing is added, hence the 2
    // rows expected below.
    Matricula(activaYCerrada, 0, QDate(2002, 9, 1), false);
    const auto soltado = Miembro(QStringLiteral("Soltado"), {b});
    for (auto s : {cerradas, soltado})
        Ej(QStringLiteral("update GruposAlumno set Activo = %1 where Alumno = %2;").arg(bd().Cita(false)).arg(s));
    const struct {
        const char* nombre;
        std::int32_t alumno;
        bool soltar; // dropped from group 0, else added
        // Total rows afterwards, closed ones included: those he had, plus one when none was
        // active. Cerradas had 2 and ends with 3, Soltado had 1 and ends with 2.
        std::int32_t filas;
    } casos[] = {
        {"sólo cerradas, añadido", cerradas, false, 3},
        {"una activa y una cerrada, añadido", activaYCerrada, false, 2},
        {"sólo cerrada, soltado desde el grupo cero", soltado, true, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::vector<std::int32_t> uno{c.alumno};
        EXPECT_EQ(c.soltar ? SueltaAlumnosGrupo(uno, 0, a) : AñadeAlumnosGrupo(uno, a), uno);
        EXPECT_EQ(Activas(c.alumno), QSet<std::int32_t>{a});
        // There is no Activo filter here: the closed rows must have followed him to A as well.
        EXPECT_EQ(Conjunto(QStringLiteral("select Grupo from GruposAlumno where Alumno = %1;").arg(c.alumno)),
                  QSet<std::int32_t>{a});
        EXPECT_EQ(Filas(c.alumno), c.filas);
        EXPECT_EQ(Principal(c.alumno), a);
        const auto m = MiembrosGrupo(a);
        EXPECT_NE(std::find(m.begin(), m.end(), c.alumno), m.end());
        const auto sin = MiembrosGrupo(0);
        EXPECT_EQ(std::find(sin.begin(), sin.end(), c.alumno), sin.end());
    }
}

TEST_P(Grupos, ExamenesSinFinalizarYListaIndices)
{
    EXPECT_TRUE(ExamenesSinFinalizar(a).empty());
    EXPECT_EQ(ListaIndices(QStringLiteral("3,x,,5, 7,-2")), (std::vector<std::int32_t>{3, 5, 7}));
}

// Each TEST_P above is instantiated once per engine, with NombreMotor supplying the ending of the
// test name.
INSTANTIATE_TEST_SUITE_P(Motores, Grupos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
