/*
 * Checks the shuffle of a group's programme and the rules of the waiting lists against the stored
 * rows, on two engines. The Programa helper fills a programme in bulk and returns its folders in
 * order; the shuffle tests compare that list with the one read afterwards. The waiting-list tests
 * build small cases by hand and look at the order and the flags of the queued rows.
 */
#include "students/Programas.h"

#include "students/AlumnosPrueba.h"

namespace {
class Programas : public AlumnosPrueba {
protected:
    // n folders in the group's programme, written in one go.
    QList<std::int32_t> Programa(std::int32_t g, int n)
    {
        // One transaction for up to a thousand inserts, which would otherwise be committed one by
        // one.
        TransaccionBD tr(bd());
        for (int i = 1; i <= n; ++i) {
            Ej(QStringLiteral("insert into Carpetas (Nombre, ModoTst) values ('c%1', 0);").arg(i));
        }
        // Takes all the rows of Carpetas, not only the n just inserted, so the result has n
        // folders only if the table was empty before.
        Ej(QStringLiteral("insert into Programa (Grupo, Carpeta) select %1, Index from Carpetas order by Index;").arg(g));
        tr.Confirma();
        return Columna(QStringLiteral("select Carpeta from Programa where Grupo = %1 order by Index;").arg(g));
    }
};

// 1001 is the first size refused. The user gets one message and the programme keeps its order.
TEST_P(Programas, MasDeMilCarpetasNoSeBarajan)
{
    const auto g = Grupo(QStringLiteral("A"));
    const auto antes = Programa(g, 1001);
    ASSERT_EQ(antes.size(), 1001);
    EXPECT_FALSE(BarajaProgramaGrupo(g));
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].mensaje, QStringLiteral("No se pueden barajar programas que contengan más de 1000 carpetas."));
    EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Barajar programa"));
    EXPECT_EQ(Columna(QStringLiteral("select Carpeta from Programa where Grupo = %1 order by Index;").arg(g)), antes);
}

// 1000 is the largest size accepted. The rows keep their Index and only the folders change places.
TEST_P(Programas, MilCarpetasSeBarajanSinCambiarLasFilas)
{
    const auto g = Grupo(QStringLiteral("A"));
    const auto antes = Programa(g, 1000);
    const auto indices = Columna(QStringLiteral("select Index from Programa where Grupo = %1 order by Index;").arg(g));
    EXPECT_TRUE(BarajaProgramaGrupo(g));
    const auto despues = Columna(QStringLiteral("select Carpeta from Programa where Grupo = %1 order by Index;").arg(g));
    EXPECT_EQ(Columna(QStringLiteral("select Index from Programa where Grupo = %1 order by Index;").arg(g)), indices);
    // A shuffle could in theory return the same order, but for 1000 folders the chance is one in
    // 1000 factorial.
    EXPECT_NE(despues, antes);
    auto a = antes, d = despues;
    // Sorted, both lists must match, which shows that no folder was lost or repeated.
    std::sort(a.begin(), a.end());
    std::sort(d.begin(), d.end());
    EXPECT_EQ(a, d);
    EXPECT_TRUE(avisos->pedidas.empty());
}

// Both sizes succeed with nothing to change: an empty programme returns early, and a single folder
// can only be drawn into position 1.
TEST_P(Programas, UnProgramaVacioOUnaCarpetaNoCambian)
{
    const auto g = Grupo(QStringLiteral("A"));
    EXPECT_TRUE(BarajaProgramaGrupo(g));
    // Fills the programme only after the empty case has been tried on the same group.
    const auto una = Programa(g, 1);
    EXPECT_TRUE(BarajaProgramaGrupo(g));
    EXPECT_EQ(Columna(QStringLiteral("select Carpeta from Programa where Grupo = %1;").arg(g)), una);
}

TEST_P(Programas, AlEntrarEnUnGrupoSeAñadenLasCarpetasQueFaltan)
{
    const auto g = Grupo(QStringLiteral("G"));
    const auto a = Carpeta(QStringLiteral("A")), b = Carpeta(QStringLiteral("B")), c = Carpeta(QStringLiteral("C")),
               z = Carpeta(QStringLiteral("Z"));
    AlPrograma(g, a);
    AlPrograma(g, b);
    AlPrograma(g, c);
    const auto x = Alumno(QStringLiteral("X"));
    // Z is outside the programme and B is in it. Both wait before the programme is queued, so the
    // test covers a foreign folder and one already there.
    EXPECT_TRUE(AñadeCarpetaEspera(x, z));
    EXPECT_TRUE(AñadeCarpetaEspera(x, b));
    EXPECT_FALSE(AñadeCarpetaEspera(x, b));
    ActualizaCarpetasEspera(x, g);
    const QString sql = QStringLiteral("select Carpeta from CarpetaEspera where Alumno = %1 order by Index;").arg(x);
    // B keeps its place after Z instead of moving to programme order; only A and C are missing and
    // go to the end, in programme order.
    EXPECT_EQ(Columna(sql), (QList<std::int32_t>{z, b, a, c}));
    // Group 0 must add nothing, and queueing the same programme again finds all its folders
    // waiting, so the list stays the same.
    ActualizaCarpetasEspera(x, 0);
    ActualizaCarpetasEspera(x, g);
    EXPECT_EQ(Columna(sql), (QList<std::int32_t>{z, b, a, c}));
}

TEST_P(Programas, TestsEnEspera)
{
    const auto x = Alumno(QStringLiteral("X"));
    const auto c = Carpeta(QStringLiteral("C"));
    const auto t1 = Test(), t2 = Test(), t3 = Test();
    // T2 is never queued by itself: it only belongs to folder C, which makes it the case for the
    // second query of TestYaEnEspera.
    Ej(QStringLiteral("insert into TestCarpeta (Carpeta, Test) values (%1, %2);").arg(c).arg(t2));
    AñadeCarpetaEspera(x, c);
    AñadeTestEspera(x, t1);
    // An end-of-folder mark, which must be accepted although no test has Index 0.
    AñadeTestEspera(x, 0);
    AñadeTestEspera(x, t3, true, 9);
    EXPECT_TRUE(TestYaEnEspera(x, t1));
    EXPECT_TRUE(TestYaEnEspera(x, t2));
    EXPECT_TRUE(TestYaEnEspera(x, t3));
    // An Index beyond the tests created here, so neither query can find it.
    EXPECT_FALSE(TestYaEnEspera(x, t3 + 100));
    // Of the three rows queued, only the exam copy has Examen set and group 9; the other two took
    // the defaults.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from TestEspera where Alumno = %1 and Examen <> 0 and Grupo = 9 "
                                    "and ModoTst = 0 and Curso = 0;")
                         .arg(x)),
              1);
}

INSTANTIATE_TEST_SUITE_P(Motores, Programas, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
