#include "tracking/FallosAlumno.h"

#include "data/ControlVersiones.h"
#include "data/cDatabase.h"
#include "data/cTableDef.h"
#include "students/AlumnosPrueba.h"

#include <gtest/gtest.h>

TEST(FallosAlumno, CifrasConUnDecimalYMitadesHaciaArriba)
{
    struct Caso {
        int n, w;
        const char* cifras;
        const char* partes;
    };
    const Caso casos[] = {
        {3, 1, "33,3% (1 de 3)", "66.6666666666667,33.3333333333333"},
        {16, 1, "6,3% (1 de 16)", "93.75,6.25"},
        {6, 1, "16,7% (1 de 6)", "83.3333333333333,16.6666666666667"},
        {8, 1, "12,5% (1 de 8)", "87.5,12.5"},
        {4, 1, "25% (1 de 4)", "75,25"},
        {7, 0, "0% (0 de 7)", "100,0"},
        {2, 2, "100% (2 de 2)", "0,100"},
        {300, 1, "0,3% (1 de 300)", "99.6666666666667,.333333333333333"},
        {2000, 1, "0,1% (1 de 2000)", "99.95,.05"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(CifrasFallos(c.n, c.w, QStringLiteral(" de ")), QString::fromUtf8(c.cifras)) << c.n << ' ' << c.w;
        EXPECT_EQ(PartesFallos(c.n, c.w), QString::fromUtf8(c.partes)) << c.n << ' ' << c.w;
    }
}

TEST(FallosAlumno, FilaConSangriaNombreCifrasYBarra)
{
    EXPECT_EQ(FilaFallos(1, QStringLiteral("Historia"), 4, 1, QStringLiteral(" of ")),
              QStringLiteral(" Historia\t25% (1 of 4)\t75,25"));
    EXPECT_EQ(FilaFallos(5, QStringLiteral("Roma"), 2, 0, QStringLiteral(" de ")),
              QStringLiteral("     Roma\t0% (0 de 2)\t100,0"));
}

TEST(FallosAlumno, QueFilasCierraUnDobleClic)
{
    const QStringList filas = {
        QStringLiteral(" A\t"),         // 0
        QStringLiteral("     A1\t"),    // 1
        QStringLiteral("         A1x\t"), // 2
        QStringLiteral("     A2\t"),    // 3
        QStringLiteral("         A2x\t"), // 4
        QStringLiteral(" B\t"),         // 5
        QStringLiteral("     B1\t"),    // 6
    };
    struct Caso {
        int fila, cierra;
    };
    // Every deeper row goes, whatever its depth, down to the next row of the
    // same level or higher; a row without deeper rows after it opens.
    const Caso casos[] = {{0, 4}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}, {-1, 0}, {7, 0}};
    for (const Caso& c : casos) EXPECT_EQ(FilasQueCierra(filas, c.fila), c.cierra) << c.fila;
}

TEST(FallosAlumno, AnchoDeLaBarraSegunLaVentana)
{
    const double W = 12000, m = 375, fw = 2100;
    // Up to 800 pixels the bar is 1800 twips long and ends at W - m.
    EXPECT_DOUBLE_EQ(InicioBarraFallos(640, W, m, fw), W - m - 1800);
    {
        // The figures' column is as wide as the longest figures of the rows.
        const QStringList filas{QStringLiteral("Área 1\t33.3% (4768 de 14302)\t1,2"), QStringLiteral("Área 2\t5% (1 de 20)\t1,2"),
                                QStringLiteral("(sin cifras)")};
        const auto fila = [&](std::int32_t i) { return filas[i]; };
        EXPECT_EQ(PlantillaCifrasFallos(2, fila), QStringLiteral(" 00.0% (0000 de 00000) "));
        EXPECT_EQ(PlantillaCifrasFallos(0, fila), QStringLiteral(" 00.0% (000 de 000) "));
        EXPECT_EQ(PlantillaCifrasFallos(3, [&](std::int32_t i) { return filas[2 - i]; }).size(), 23);
    }
    EXPECT_DOUBLE_EQ(InicioBarraFallos(800, W, m, fw), W - m - 1800);
    // Wider, name and bar share what the figures leave.
    const double c = InicioBarraFallos(801, W, m, fw);
    EXPECT_DOUBLE_EQ(c - fw, (W - m) - c);
}

namespace {
class ArbolFallos : public AlumnosPrueba {
protected:
    std::int32_t Cat(const char* ruta) { return BuscaOCreaCategoria(QString::fromUtf8(ruta)); }
    std::vector<FilaCategoriaFallos> Filas(std::int32_t alumno, std::int32_t madre, int blancos)
    {
        return FilasSubcategorias(alumno, madre, blancos, QStringLiteral(" de "));
    }
};
}

TEST_P(ArbolFallos, CadaCategoriaCuentaTodoSuSubarbol)
{
    const auto s = Alumno(QStringLiteral("Ana"));
    const auto otro = Alumno(QStringLiteral("Bea"));
    const auto algebra = Cat("/Preguntas/Algebra");
    const auto historia = Cat("/Preguntas/Historia");
    const auto roma = Cat("/Preguntas/Historia/Roma");
    const auto grecia = Cat("/Preguntas/Historia/Grecia");
    const auto atenas = Cat("/Preguntas/Historia/Grecia/Atenas");
    Cat("/Preguntas/Historia/Vacia");
    const auto musica = Cat("/Preguntas/Musica");
    // Algebra: 1 wrong of 3, answered in the category itself; a blank
    // answer is wrong.
    const auto p1 = Pregunta(algebra, 4, 1);
    Responde(s, p1, 1);
    Responde(s, p1, 1);
    Responde(s, Pregunta(algebra, 4, 2), 0);
    // Historia: answers only below it, one level and two levels down.
    const auto p2 = Pregunta(roma, 4, 5);
    Responde(s, p2, 5);
    Responde(s, p2, 5);
    Responde(s, Pregunta(atenas, 4, 1), 4);
    // Musica: answered only by another student.
    Responde(otro, Pregunta(musica, 4, 1), 2);

    using F = FilaCategoriaFallos;
    EXPECT_EQ(Filas(s, Raiz(), 1),
              (std::vector<F>{{QStringLiteral(" Algebra\t33,3% (1 de 3)\t66.6666666666667,33.3333333333333"), algebra},
                              {QStringLiteral(" Historia\t33,3% (1 de 3)\t66.6666666666667,33.3333333333333"), historia}}));
    EXPECT_EQ(Filas(s, historia, 5), (std::vector<F>{{QStringLiteral("     Grecia\t100% (1 de 1)\t0,100"), grecia},
                                                     {QStringLiteral("     Roma\t0% (0 de 2)\t100,0"), roma}}));
    EXPECT_EQ(Filas(s, grecia, 9), (std::vector<F>{{QStringLiteral("         Atenas\t100% (1 de 1)\t0,100"), atenas}}));
    EXPECT_TRUE(Filas(s, atenas, 13).empty());
    EXPECT_TRUE(Filas(s, musica, 5).empty());
    const auto sinRespuestas = Alumno(QStringLiteral("Carla"));
    EXPECT_TRUE(Filas(sinRespuestas, Raiz(), 1).empty());
    EXPECT_FALSE(FilaCategoria(otro, algebra, QStringLiteral("Algebra"), 1, QStringLiteral(" de ")).has_value());
}

// The counts read through the index the program keeps on the questions'
// category and right answer, and without it (a server user who could not
// make it, a file opened read-only) by the table: the same.
TEST_P(ArbolFallos, ConElIndiceDelProgramaOSinElLasCuentasSonLasMismas)
{
    // As the programs open a database.
    bool actualizar = true;
    CompruebaVersionBD(actualizar);
    ASSERT_TRUE(ExisteIndicePrograma("Preguntas", kIndiceCategCorrecta));
    const auto s = Alumno(QStringLiteral("Ana"));
    const std::int32_t cats[] = {Cat("/Preguntas/A"), Cat("/Preguntas/A/A1"), Cat("/Preguntas/B")};
    for (int i = 0; i < 30; ++i)
        Responde(s, Pregunta(cats[i % 3], 4, 1 + i % 4), i % 5);
    // A question moved and its right answer changed after it was answered.
    const auto movida = Pregunta(cats[0], 4, 2);
    Responde(s, movida, 2);
    Ej(QStringLiteral("update Preguntas set Categ = %1, Correcta = 3 where Index = %2;").arg(cats[2]).arg(movida));
    const auto conIndice = CuentasSubcategorias(s, Raiz());
    ASSERT_EQ(conIndice.size(), 2u);
    BD().TableDefs(QStringLiteral("Preguntas"))->RemoveIndex(QString::fromLatin1(kIndiceCategCorrecta));
    ASSERT_FALSE(ExisteIndicePrograma("Preguntas", kIndiceCategCorrecta));
    const auto sinIndice = CuentasSubcategorias(s, Raiz());
    ASSERT_EQ(sinIndice.size(), conIndice.size());
    for (size_t i = 0; i < conIndice.size(); ++i) {
        EXPECT_EQ(conIndice[i].categoria, sinIndice[i].categoria);
        EXPECT_EQ(conIndice[i].n, sinIndice[i].n);
        EXPECT_EQ(conIndice[i].w, sinIndice[i].w);
    }
    // B: its ten answers and the moved question's, which is now wrong.
    EXPECT_EQ(conIndice[1].n, 11);
}

INSTANTIATE_TEST_SUITE_P(Motores, ArbolFallos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

namespace {
class CuentasFallos : public ArbolFallos {};
}

// The grouped count of a node's children gives, for every child, what counting
// that child alone gives, also in a tree damaged by a loop between two nodes.
TEST_P(CuentasFallos, ElRecuentoAgrupadoCoincideConElDeCadaCategoria)
{
    const auto s = Alumno(QStringLiteral("Ana"));
    const auto otro = Alumno(QStringLiteral("Bea"));
    const std::int32_t cats[] = {Cat("/Preguntas/A"), Cat("/Preguntas/A/A1"), Cat("/Preguntas/A/A1/A1x"),
                                 Cat("/Preguntas/A/A2"), Cat("/Preguntas/B"), Cat("/Preguntas/B/B1"),
                                 Cat("/Preguntas/C")};
    for (int i = 0; i < 20; ++i) {
        const std::int32_t c = cats[i % 7];
        Responde(i % 5 == 4 ? otro : s, Pregunta(c, 4, 1 + i % 3), i % 4);
    }
    // B1 and B1's new child point at each other below B.
    const auto lazo = Cat("/Preguntas/B/B1/Lazo");
    Responde(s, Pregunta(lazo, 4, 1), 2);
    Ej(QStringLiteral("update Categs2 set Madre = %1 where Index = %2;").arg(lazo).arg(cats[5]));
    Responde(s, Pregunta(cats[5], 4, 1), 1);
    for (std::int32_t madre : {Raiz(), cats[0], cats[1], cats[4], cats[5], lazo, cats[6]}) {
        const auto cuentas = CuentasSubcategorias(s, madre);
        for (const CuentaCategoriaFallos& c : cuentas) {
            const auto uno = FilaCategoria(s, c.categoria, c.nombre, 1, QStringLiteral(" de "));
            if (c.n == 0) {
                EXPECT_FALSE(uno.has_value()) << c.nombre.toStdString();
                continue;
            }
            ASSERT_TRUE(uno.has_value()) << c.nombre.toStdString();
            EXPECT_EQ(uno->texto, FilaFallos(1, c.nombre, c.n, c.w, QStringLiteral(" de "))) << c.nombre.toStdString();
        }
    }
    EXPECT_EQ(CuentasSubcategorias(s, Raiz()).size(), 3u);
    EXPECT_TRUE(CuentasSubcategorias(s, cats[6]).empty());
}

INSTANTIATE_TEST_SUITE_P(Motores, CuentasFallos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
