/*
 * Exercises the writing of new students and the rules on groups that hang from it, on both
 * engines. The tests either save through GuardaAlumnoNuevo and count the rows left in Alumnos,
 * GruposAlumno and CarpetaEspera, or build enrolments with the fixture's helpers and ask for the
 * main group and the members. Failures are provoked by a repeated NIF and by the hook that runs
 * before the commit; both must leave the tables as they were.
 */
#include "students/Alumnos.h"

#include "students/AlumnosPrueba.h"
#include "students/Programas.h"

namespace {
class Alumnos : public AlumnosPrueba {};

TEST_P(Alumnos, UnRegistroNuevoLlevaLosValoresPorDefecto)
{
    auto rs = bd().OpenRecordset(QStringLiteral("select * from Alumnos where Index = -1;"));
    NuevoRegistroAlumno(*rs);
    rs->Update();
    auto f = bd().OpenRecordset(QStringLiteral("select * from Alumnos;"));
    ASSERT_EQ(f->RecordCount(), 1);
    auto v = [&](const char* c) { return f->Fields(QString::fromLatin1(c))->Value(); };
    EXPECT_TRUE(v("Alumno").toBool());
    EXPECT_EQ(v("ModoTst").toInt(), 2);
    EXPECT_EQ(v("Caduca").toDateTime(), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
    EXPECT_EQ(v("MaxTest").toInt(), 0);
    EXPECT_EQ(v("MaxTiempo").toInt(), 0);
    EXPECT_EQ(v("Grupo").toInt(), 0);
    EXPECT_EQ(v("Clave").toInt(), 0);
    // The clock stands at 11:20, yet the date is kept at midnight: the time of day must not get
    // in.
    EXPECT_EQ(v("FTstRep").toDateTime(), QDateTime(QDate(2004, 3, 5), QTime(0, 0)));
    EXPECT_EQ(v("NIF").toString(), QString());
}

TEST_P(Alumnos, DosAlumnosSinNIFConviven)
{
    DatosAlumno d;
    d.Nombre = QStringLiteral("Uno");
    // Group 0 still counts as a group given: it produces one enrolment row, as the next test's
    // count of GruposAlumno shows.
    const auto a = GuardaAlumnoNuevo(d, {0}, QDate(2004, 3, 5));
    d.Nombre = QStringLiteral("Dos");
    const auto b = GuardaAlumnoNuevo(d, {0}, QDate(2004, 3, 5));
    EXPECT_NE(a, b);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Alumnos where NIF = '';")), 2);
    // The two rows with an empty NIF do not count as holders of it, otherwise the second student
    // without NIF could not be saved.
    EXPECT_EQ(AlumnoConNIF(QString()), 0);
}

TEST_P(Alumnos, UnNIFRepetidoNoEscribeNada)
{
    DatosAlumno d;
    d.Nombre = QStringLiteral("Uno");
    d.NIF = QStringLiteral("12345678Z");
    const auto a = GuardaAlumnoNuevo(d, {0}, QDate(2004, 3, 5));
    EXPECT_EQ(AlumnoConNIF(QStringLiteral("12345678Z")), a);
    // With a as excepto the student does not clash with himself, as when his own row is edited.
    EXPECT_EQ(AlumnoConNIF(QStringLiteral("12345678Z"), a), 0);
    d.Nombre = QStringLiteral("Dos");
    EXPECT_THROW(GuardaAlumnoNuevo(d, {0}, QDate(2004, 3, 5)), NIFRepetido);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Alumnos;")), 1);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposAlumno;")), 1);
    // The exception must also close the transaction, or later writes would fall inside it.
    EXPECT_FALSE(bd().InTransaction());
}

TEST_P(Alumnos, NormalizaElNIF)
{
    // The letter comes from the remainder by 23: 12345678 leaves 14, which is Z.
    EXPECT_EQ(NormalizaNIF(QStringLiteral("12345678")), QStringLiteral("12345678Z"));
    EXPECT_EQ(NormalizaNIF(QStringLiteral("x1234567l")), QStringLiteral("X1234567L"));
    // Seven digits are not completed with a letter; the text comes back unchanged.
    EXPECT_EQ(NormalizaNIF(QStringLiteral("0123456")), QStringLiteral("0123456"));
}

TEST_P(Alumnos, GrupoPrincipal)
{
    const auto a = Grupo(QStringLiteral("A")), b = Grupo(QStringLiteral("B")), c = Grupo(QStringLiteral("C"));
    const auto x = Alumno(QStringLiteral("X"));
    // The earliest active enrolment wins: c is the oldest of the three but inactive, so b (1
    // September) beats a (15 September).
    Matricula(x, a, QDate(2008, 9, 15));
    Matricula(x, c, QDate(2008, 8, 1), false);
    Matricula(x, b, QDate(2008, 9, 1));
    EXPECT_EQ(ActualizaGrupoPrincipal(x), b);
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Grupo"), x), b);

    const auto y = Alumno(QStringLiteral("Y"));
    // Equal dates: the enrolment written first decides, so c wins although a is the older group.
    Matricula(y, c, QDate(2008, 9, 1));
    Matricula(y, a, QDate(2008, 9, 1));
    EXPECT_EQ(ActualizaGrupoPrincipal(y), c);

    // Starts with a as main group and no active enrolment, so the stored value has to be cleared
    // to 0, not just left alone.
    const auto z = Alumno(QStringLiteral("Z"), {}, a);
    Matricula(z, a, QDate(2008, 9, 1), false);
    EXPECT_EQ(ActualizaGrupoPrincipal(z), 0);
    EXPECT_EQ(CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Grupo"), z), 0);
}

TEST_P(Alumnos, MiembrosDeUnGrupo)
{
    const auto a = Grupo(QStringLiteral("A")), b = Grupo(QStringLiteral("B"));
    const auto x = Alumno(QStringLiteral("X")), y = Alumno(QStringLiteral("Y")), z = Alumno(QStringLiteral("Z"));
    // Two active enrolments in the same group must give the student once; y, inactive, does not
    // appear.
    Matricula(x, a, QDate(2008, 9, 1));
    Matricula(x, a, QDate(2009, 9, 1));
    Matricula(y, a, QDate(2008, 9, 1), false);
    Matricula(z, b, QDate(2008, 9, 1));
    EXPECT_EQ(MiembrosGrupo(a), std::vector<std::int32_t>{x});
    EXPECT_EQ(Columna(SQLMiembrosGrupo(a)), QList<std::int32_t>{x});
    EXPECT_EQ(MiembrosGrupo(b), std::vector<std::int32_t>{z});
}

TEST_P(Alumnos, UnFalloAlGuardarNoDejaNada)
{
    const auto g = Grupo(QStringLiteral("A"));
    // The programme gives the save a waiting folder to write, so that the zero count in
    // CarpetaEspera below proves something.
    AlPrograma(g, Carpeta(QStringLiteral("C1")));
    FijaPruebaGuardaAlumno([](std::int32_t) { throw std::runtime_error("fallo"); });
    DatosAlumno d;
    d.Nombre = QStringLiteral("Uno");
    EXPECT_THROW(GuardaAlumnoNuevo(d, {g}, QDate(2004, 3, 5)), std::runtime_error);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Alumnos;")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from GruposAlumno;")), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from CarpetaEspera;")), 0);
}

INSTANTIATE_TEST_SUITE_P(Motores, Alumnos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
