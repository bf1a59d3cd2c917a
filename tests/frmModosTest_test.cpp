/*
 * Tests the choice of the majority mode on plain numbers, and the dialog against a database filled
 * by the fixture. The database tests are parameterized and run once for each engine listed at the
 * end. Alumno creates the data and Modo reads back what the dialog stored.
 */
#include "tests/frmModosTest.h"

#include "questions/BancoPrueba.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
class ModosTest : public BancoPrueba {
protected:
    // Inserts a student and the matching enrolment under a new number, the first being 101, and
    // returns it. With activo false the enrolment exists but is closed.
    std::int32_t Alumno(int modo, std::int32_t grupo, bool activo = true)
    {
        const int i = ++n_;
        // One arg(i) fills both places of %1, so student 101 is named A101.
        Ej(QStringLiteral("insert into Alumnos (Index, Nombre, ModoTst, Grupo, Alumno) values (%1, 'A%1', %2, %3, %4);")
               .arg(i)
               .arg(modo)
               .arg(grupo)
               .arg(bd().Cita(true)));
        Ej(QStringLiteral("insert into GruposAlumno (Alumno, Grupo, Matricula, Activo) values (%1, %2, %3, %4);")
               .arg(i)
               .arg(grupo)
               .arg(bd().Cita(QDateTime(QDate(2024, 1, 1), QTime(0, 0))))
               .arg(bd().Cita(activo)));
        return i;
    }
    int Modo(std::int32_t alumno)
    {
        auto rs = bd().OpenRecordset(QStringLiteral("select ModoTst from Alumnos where Index = %1;").arg(alumno));
        return rs->Fields(0)->Value().toInt();
    }
    int n_ = 100;
};

TEST(ModoMayoritario, EmpatesAlModoMasBajo)
{
    // Most cases are ties, which must go to the lower mode; three zeros stand for an empty group.
    struct Caso {
        std::array<std::int32_t, 3> cuentas;
        int modo;
    } casos[] = {{{23, 45, 2}, 2}, {{5, 5, 5}, 1}, {{0, 3, 3}, 2}, {{0, 0, 0}, 1}, {{1, 2, 3}, 3}, {{4, 1, 4}, 1}};
    for (const Caso& c : casos) EXPECT_EQ(ModoMayoritario(c.cuentas), c.modo) << c.cuentas[0] << c.cuentas[1] << c.cuentas[2];
}

TEST_P(ModosTest, GrupoVacio)
{
    FrmModosTest f;
    f.Carga(5);
    for (QLabel* l : {f.lblAyuda, f.lblNormal, f.lblExamen, f.lblTotal}) EXPECT_EQ(l->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.optModoTst[1]->isChecked());
    // The total of 0 equals the count of the selected mode, so there is nothing to apply.
    EXPECT_FALSE(f.cmdAplicar->isEnabled());
}

TEST_P(ModosTest, AplicarSoloALasMatriculasActivas)
{
    // Three students count, one in mode 1 and two in mode 2. The closed enrolment and the one in
    // group 6 must be neither counted nor changed.
    const auto x = Alumno(1, 5), y = Alumno(2, 5), z = Alumno(2, 5), cerrada = Alumno(1, 5, false), otro = Alumno(1, 6);
    FrmModosTest f;
    f.Carga(5);
    EXPECT_EQ(f.lblAyuda->text(), QStringLiteral("1"));
    EXPECT_EQ(f.lblNormal->text(), QStringLiteral("2"));
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("3"));
    EXPECT_TRUE(f.optModoTst[2]->isChecked());
    EXPECT_TRUE(f.cmdAplicar->isEnabled());
    // click emits the clicked signal, so ClicModo runs just as for a user; setChecked would skip
    // it.
    f.optModoTst[3]->click();
    f.cmdAplicar->click();
    for (auto s : {x, y, z}) EXPECT_EQ(Modo(s), 3);
    EXPECT_EQ(Modo(cerrada), 1);
    EXPECT_EQ(Modo(otro), 1);
    EXPECT_TRUE(f.optModoTst[3]->isChecked());
    EXPECT_FALSE(f.cmdAplicar->isEnabled());
    EXPECT_EQ(f.lblExamen->text(), QStringLiteral("3"));
}

TEST_P(ModosTest, SeAbrePorLaCostura)
{
    // The request is recorded instead of opening a window, so its contents can be checked.
    frmModosTest::Mostrar(7);
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].tipo, TipoPeticion::ModosTest);
    EXPECT_EQ(avisos->pedidas[0].extra.value(QStringLiteral("grupo")).toInt(), 7);
}

INSTANTIATE_TEST_SUITE_P(Motores, ModosTest, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
