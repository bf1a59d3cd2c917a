/*
 * Exercises the enrolment and course functions on a prepared database and reads the outcome back
 * with plain SQL and with the text of the grid rows. SetUp leaves two groups, a and b, and one
 * student, s, with no enrolments added yet; the tests insert their rows, call the function under
 * test, then compare the main group stored in Alumnos, the grid texts and row counts. The suite is
 * instantiated for two engines, so an expectation has to hold on both.
 */
#include "students/Matriculas.h"

#include "shell/Opciones.h"
#include "students/AlumnosPrueba.h"

namespace {
class Matriculas : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one must stop by
        // itself before it writes to a database that may not be there.
        if (IsSkipped()) return;
        a = Grupo(QStringLiteral("A"));
        b = Grupo(QStringLiteral("B"));
        s = Alumno(QStringLiteral("S"));
    }
    // Reads the main group as stored in Alumnos, not worked out from the enrolments, so it shows
    // whether the function under test really rewrote it.
    std::int32_t Principal() { return Cuenta(QStringLiteral("select Grupo from Alumnos where Index = %1;").arg(s)); }
    std::int32_t Indice(std::int32_t grupo)
    {
        // A student can have several enrolments in one group, one active and others closed;
        // max(Index) takes the row inserted last.
        return Cuenta(QStringLiteral("select max(Index) from GruposAlumno where Alumno = %1 and Grupo = %2;").arg(s).arg(grupo));
    }
    QStringList Textos()
    {
        QStringList r;
        // Keeps the order in which MatriculasAlumno returns the rows, so comparing the list checks
        // both sorting and formatting.
        for (const auto& f : MatriculasAlumno(s)) r << f.Texto();
        return r;
    }
    std::int32_t Curso(const QString& nombre, std::initializer_list<std::int32_t> grupos)
    {
        Ej(QStringLiteral("insert into Cursos (Nombre) values (%1);").arg(bd().Cita(nombre)));
        // The new course is found again by its name, so two courses of one test need different
        // names.
        const auto c = Cuenta(QStringLiteral("select Index from Cursos where Nombre = %1;").arg(bd().Cita(nombre)));
        for (auto g : grupos) Ej(QStringLiteral("insert into GruposCurso (Curso, Grupo) values (%1, %2);").arg(c).arg(g));
        return c;
    }
    std::int32_t a = 0, b = 0, s = 0;
};

// The main group is that of the active enrolment with the oldest date. B from 1/9 wins over A from
// 15/9; once A is moved back to 1/8, A wins.
TEST_P(Matriculas, ElPrincipalSigueLaFechaMasAntigua)
{
    Matricula(s, b, QDate(2008, 9, 1));
    Matricula(s, a, QDate(2008, 9, 15));
    // The date is the one the row already has. The call still succeeds and ends by recomputing the
    // main group, which the next check relies on.
    EXPECT_EQ(CambiaFechaMatricula(Indice(b), QDate(2008, 9, 1)), ResultadoMatricula::Hecho);
    EXPECT_EQ(Principal(), b);
    // Active rows go by group name, so A comes first although its date is later.
    EXPECT_EQ(Textos(), (QStringList{QStringLiteral("2\tA\t15/9/08"), QStringLiteral("2\tB\t1/9/08")}));
    EXPECT_EQ(CambiaFechaMatricula(Indice(a), QDate(2008, 8, 1)), ResultadoMatricula::Hecho);
    EXPECT_EQ(Principal(), a);
    EXPECT_EQ(CambiaActivoMatricula(Indice(a), false), ResultadoMatricula::Hecho);
    EXPECT_EQ(CambiaActivoMatricula(Indice(b), false), ResultadoMatricula::Hecho);
    EXPECT_EQ(Principal(), 0);
    // Closing the last active enrolment sets the main group to 0 but must not add a group-0 row;
    // only deleting the last enrolment does that.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposAlumno where Alumno = %1 and Grupo = 0;").arg(s)), 0);
    // Closed rows go from the newest date, so B of 1/9 now precedes A of 1/8, the reverse of the
    // order by name.
    EXPECT_EQ(Textos(), (QStringList{QStringLiteral("1\tB\t1/9/08"), QStringLiteral("1\tA\t1/8/08")}));
    EXPECT_EQ(CambiaFechaMatricula(99999, QDate(2008, 1, 1)), ResultadoMatricula::NoExiste);
}

// With equal dates the lower Index decides. B is inserted first and stays the main group, though A
// comes first by name and is the row being changed.
TEST_P(Matriculas, EmpatesPorElIndiceMenor)
{
    Matricula(s, b, QDate(2008, 9, 1));
    Matricula(s, a, QDate(2008, 9, 1));
    EXPECT_EQ(CambiaFechaMatricula(Indice(a), QDate(2008, 9, 1)), ResultadoMatricula::Hecho);
    EXPECT_EQ(Principal(), b);
}

TEST_P(Matriculas, BorrarLaUnicaDejaElGrupoCero)
{
    Matricula(s, a, QDate(2008, 9, 1));
    std::int32_t nueva = -1;
    EXPECT_EQ(EliminaMatricula(s, Indice(a), nueva), ResultadoMatricula::Hecho);
    EXPECT_NE(nueva, 0);
    // The replacement enrolment is dated today, so this text depends on the fixture holding the
    // clock at 5 March 2004.
    EXPECT_EQ(Textos(), QStringList{QStringLiteral("2\t(Alumnos sin grupo)\t5/3/04")});
    EXPECT_EQ(Principal(), 0);
    EXPECT_EQ(EliminaMatricula(s, 99999, nueva), ResultadoMatricula::NoExiste);
}

TEST_P(Matriculas, MatricularQuitaElGrupoCero)
{
    Matricula(s, 0, QDate(2008, 9, 1));
    std::int32_t nueva = 0;
    EXPECT_EQ(MatriculaEnGrupo(s, a, QDate(2008, 10, 1), nueva), ResultadoMatricula::Hecho);
    EXPECT_EQ(Textos(), QStringList{QStringLiteral("2\tA\t1/10/08")});
    EXPECT_EQ(nueva, Indice(a));
    EXPECT_EQ(Principal(), a);
    // Kept apart because the later calls receive nueva by reference and may overwrite it.
    const auto primera = nueva;
    EXPECT_EQ(MatriculaEnGrupo(s, a, QDate(2008, 10, 2), nueva), ResultadoMatricula::YaActiva);
    // A closed enrolment cannot be ticked while another in the group is active.
    EXPECT_EQ(CambiaActivoMatricula(primera, false), ResultadoMatricula::Hecho);
    // Once the first enrolment is closed the group accepts a second one, which leaves two rows for
    // A: the older closed, the newer active.
    EXPECT_EQ(MatriculaEnGrupo(s, a, QDate(2008, 10, 3), nueva), ResultadoMatricula::Hecho);
    // The group-0 row was dropped by the first enrolment, so the lowest Index left is that of the
    // closed row in A.
    const auto cerrada = Cuenta(QStringLiteral("select min(Index) from GruposAlumno where Alumno = %1;").arg(s));
    EXPECT_EQ(CambiaActivoMatricula(cerrada, true), ResultadoMatricula::YaActiva);
    // The refusal must also leave the row as it was, not just return YaActiva.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposAlumno where Index = %1 and Activo <> 0;").arg(cerrada)), 0);
}

// The student is already active in A, yet enrolling in the course is not refused: the old row is
// closed first, then A and B are opened on the new date. That gives three rows, and the folders of
// both programmes are queued.
TEST_P(Matriculas, MatricularEnCurso)
{
    const auto ca = Carpeta(QStringLiteral("CA")), cb = Carpeta(QStringLiteral("CB"));
    AlPrograma(a, ca);
    AlPrograma(b, cb);
    Matricula(s, a, QDate(2008, 9, 1));
    const auto c = Curso(QStringLiteral("Primero"), {a, b});
    EXPECT_EQ(MatriculaEnCurso(s, c, QDate(2009, 9, 1)), ResultadoMatricula::Hecho);
    EXPECT_EQ(Textos(), (QStringList{QStringLiteral("2\tA\t1/9/09"), QStringLiteral("2\tB\t1/9/09"),
                                     QStringLiteral("1\tA\t1/9/08")}));
    EXPECT_EQ(Conjunto(QStringLiteral("select Carpeta from CarpetaEspera where Alumno = %1;").arg(s)),
              (QSet<std::int32_t>{ca, cb}));
    // Both new rows share a date, so the lower Index decides: A has to be enrolled before B.
    EXPECT_EQ(Principal(), a);
}

TEST_P(Matriculas, FinDeCursoCierraTodoYNadaMas)
{
    const auto t = Alumno(QStringLiteral("T"));
    Matricula(s, a, QDate(2008, 9, 1));
    Matricula(t, b, QDate(2008, 9, 1));
    Matricula(t, a, QDate(2008, 9, 2), false);
    // Sets both main groups before closing, so that the last two checks can tell a kept value from
    // one never written.
    ActualizaGrupoPrincipal(s);
    ActualizaGrupoPrincipal(t);
    const auto filas = Cuenta(QStringLiteral("select count(*) from GruposAlumno;"));
    // Two of the three rows were open; T's enrolment in A was already closed and is not counted.
    EXPECT_EQ(TerminaCursoEscolar(), 2);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposAlumno where Activo <> 0;")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposAlumno;")), filas);
    // Unlike unticking the last enrolment, which leaves 0, the end of the school year keeps the
    // main group the student had.
    EXPECT_EQ(Principal(), a);
    EXPECT_EQ(Cuenta(QStringLiteral("select Grupo from Alumnos where Index = %1;").arg(t)), b);
}

// A group may belong to several courses but once to each. Deleting the first course removes its
// own link to A and leaves the link of the second.
TEST_P(Matriculas, CursosYSusGrupos)
{
    const auto c = Curso(QStringLiteral("Primero"), {});
    EXPECT_TRUE(AñadeGrupoCurso(c, a));
    EXPECT_FALSE(AñadeGrupoCurso(c, a));
    const auto d = Curso(QStringLiteral("Segundo"), {});
    EXPECT_TRUE(AñadeGrupoCurso(d, a));
    BorraCurso(c);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposCurso where Curso = %1;").arg(c)), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposCurso where Curso = %1;").arg(d)), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Cursos where Index = %1;").arg(c)), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, Matriculas, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
