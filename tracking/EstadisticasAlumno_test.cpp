/*
 * Checks the statistics rows and their bar from the database to the pixels. The bar tests paint
 * into an off-screen picture through Barra and read single pixels back. The row tests insert
 * finished tests with known figures, run PasoEstadisticas and compare the texts, once per database
 * engine; one of them also compares the grade with the printed listing and the grid. Cutting a row
 * into value and shares is tested on plain strings.
 */
#include "tracking/EstadisticasAlumno.h"

#include "platform/Avisos.h"
#include "platform/PictureBox.h"
#include "printing/DestinoDePrueba.h"
#include "shell/Usuarios.h"
#include "students/AlumnosPrueba.h"
#include "tracking/FilasAlumnos.h"
#include "tracking/ListadoTests.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {
// Paints the bar over the first 100 pixels of a white picture 140 wide, so that anything drawn
// past its right end shows up on the white that remains.
QImage Barra(const QString& texto)
{
    PictureBox p;
    p.BorderStyle(0);
    p.AutoRedraw(true);
    p.resize(140, 16);
    p.BackColor(RGB(255, 255, 255));
    p.Cls();
    const double px = TwipsPorPixelX(), py = TwipsPorPixelY();
    DibujaBarraProporcion(texto, p, 0, 100 * px, 0, 16 * py);
    return p.Imagen();
}
QColor En(const QImage& i, int x, int y) { return QColor(i.pixel(x, y)); }
}

TEST(BarraProporcion, DegradadosDeLasDosImagenes)
{
    const QImage v = ImagenBarraProporcion(1), r = ImagenBarraProporcion(2);
    EXPECT_EQ(v.size(), QSize(32, 14));
    // A row has one colour from side to side, so column 5 stands for the whole row.
    EXPECT_EQ(QColor(r.pixel(5, 1)), QColor(254, 43, 43));
    EXPECT_EQ(QColor(v.pixel(5, 13)), QColor(71, 166, 127));
}

TEST(BarraProporcion, TodoRojoConSuContorno)
{
    const QImage i = Barra(QStringLiteral("0,100"));
    // The picture starts one pixel below the top of the row, so y = 2 shows its row 1; y = 1
    // carries the upper outline.
    EXPECT_EQ(En(i, 50, 2), QColor(254, 43, 43));
    EXPECT_EQ(En(i, 50, 1), QColor(198, 89, 151));
    EXPECT_EQ(En(i, 0, 6), QColor(198, 89, 151));
}

TEST(BarraProporcion, NotaPorEncimaDeDiezNoSeSale)
{
    // The shares that grades of 12 and -0.5 produce. Clamped to 120,0 and 0,105, they fill the bar
    // with one colour.
    for (const char* t : {"120,-20", "-5,105"}) {
        const QImage i = Barra(QString::fromLatin1(t));
        // Starting at 102 leaves room for the outline and fill at the bar's right end, around x =
        // 100.
        for (int x = 102; x < 140; ++x) EXPECT_EQ(En(i, x, 5), QColor(255, 255, 255)) << t << " x=" << x;
    }
    // The split falls at pixel 60, so x = 30 is in the green part and x = 80 in the red one.
    const QImage i = Barra(QStringLiteral("60,40"));
    EXPECT_EQ(En(i, 30, 5).green(), 254);
    EXPECT_EQ(En(i, 80, 5).red(), 254);
}

namespace {
// Fixture that writes results straight into TestAlum and collects the rows the steps make of them.
class EstadisticasDeUnAlumno : public AlumnosPrueba {
protected:
    // Every row the seven steps add.
    QStringList Filas(std::int32_t alumno)
    {
        const QStringList consts = ConstsAlumnos2();
        TotalesEstadisticas t;
        QStringList r;
        // The same t goes through the steps in ascending order, since the percentages need the
        // totals of steps 0 and 2. A step without a row leaves no gap in the list.
        for (int paso = 0; paso < 7; ++paso)
            if (auto fila = PasoEstadisticas(paso, alumno, t, consts)) r << *fila;
        return r;
    }
    void Terminado(std::int32_t alumno, std::int32_t test, bool aprobado, int segundos, float nota)
    {
        // Each arg fills the lowest marker left, so the calls have to follow the numbering. Estado
        // 2 marks the test as finished, and 6 right answers of 10 are fixed, so five such tests
        // give 30 of 50.
        Ej(QStringLiteral("insert into TestAlum (Alumno, Test, Grupo, Examen, Estado, Fecha, Tiempo, Nota, Aprobado, "
                          "NumPregs, Aciertos, Fallos) values (%1, %2, 0, %3, 2, %4, %5, %6, %7, 10, 6, 4);")
               .arg(alumno)
               .arg(test)
               .arg(bd().Cita(false))
               .arg(bd().Cita(QDateTime(QDate(2004, 3, 1), QTime(9, 0))))
               .arg(segundos)
               .arg(QString::number(double(nota)))
               .arg(bd().Cita(aprobado)));
    }
};
}

TEST_P(EstadisticasDeUnAlumno, CincoTestsTresAprobadosUnoFueraDeTiempo)
{
    const auto s = Alumno(QStringLiteral("Ana"));
    const auto otro = Alumno(QStringLiteral("Bea"));
    const auto t = Test(QStringLiteral("Quince minutos"));
    Ej(QStringLiteral("update Tests set MaxTiempo = 15 where Index = %1;").arg(t));
    // 3480 seconds in five tests: 11.6 minutes each; only 1080 s passes 15 min.
    Terminado(s, t, true, 600, 8);
    Terminado(s, t, true, 600, 6);
    Terminado(s, t, true, 600, 5);
    Terminado(s, t, false, 600, 4);
    Terminado(s, t, false, 1080, 2);
    // A started test and another student's do not count.
    Ej(QStringLiteral("insert into TestAlum (Alumno, Test, Grupo, Examen, Estado, Tiempo) values (%1, %2, 0, %3, 1, 5000);")
           .arg(s)
           .arg(t)
           .arg(bd().Cita(false)));
    Terminado(otro, t, false, 5000, 1);
    // Three passed of five are 60%, one late of five is 20%, and the grades 8, 6, 5, 4 and 2
    // average 5, which splits the bar 50,50.
    EXPECT_EQ(Filas(s), QStringList({QStringLiteral("Nº de tests realizados,5"),
                                     QStringLiteral("Tests aprobados,3 (60%),60,40"),
                                     QStringLiteral("Nº de preguntas respondidas,50"),
                                     QStringLiteral("Preguntas acertadas,30 (60%),60,40"),
                                     QStringLiteral("% de tests fuera de tiempo,20% (1),80,20"),
                                     QStringLiteral("Tiempo promedio de test,12 mins."),
                                     QStringLiteral("Calificación global,5,50,50")}));
}

// A grade reads the same in the statistics tab and on the printed listing,
// with a decimal comma and a half rounded away from zero; the finished
// tests' grid shows it with two decimals.
TEST_P(EstadisticasDeUnAlumno, LaNotaSeLeeIgualEnLaVentanaYEnElPapel)
{
    // 5.45f is stored slightly below 5.45 and is still expected as "5,5", so rounding its exact
    // binary value would fail here.
    struct Caso {
        float nota;
        const char* unDecimal;
        const char* rejilla;
    } casos[] = {
        {3.75f, "3,8", "3,75"}, {5.45f, "5,5", "5,45"}, {2.25f, "2,3", "2,25"},   {7.25f, "7,3", "7,25"},
        {-2.25f, "-2,3", "-2,25"}, {7.0f, "7", "7,00"}, {10.0f, "10", "10,00"}, {4.6875f, "4,7", "4,69"},
        {0.04f, "0", "0,04"},
    };
    // The current user outlives the test, so the print right given here is taken back at the end
    // by assigning a fresh Usuario.
    UsuarioActual().Derechos.Imprimir = true;
    const auto t = Test(QStringLiteral("Señales"));
    const QStringList consts = ConstsAlumnos2();
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nota);
        // A new student for each case keeps the average equal to the single grade inserted.
        const auto s = Alumno(QStringLiteral("Alumno %1").arg(++n));
        Terminado(s, t, true, 600, c.nota);
        // The statistics tab: the grade before the bar's shares.
        TotalesEstadisticas tot;
        // Step 0 does not run here, and with numTests at 0 step 6 would answer "Sin resultados"
        // instead of a grade.
        tot.numTests = 1;
        const auto fila = PasoEstadisticas(6, s, tot, consts);
        ASSERT_TRUE(fila);
        ASSERT_TRUE(fila->startsWith(consts.value(55)));
        // The label is cut off first. For -2.25 the rest is "-2,3,-22.5,122.5", and the last two
        // commas leave "-2,3" as the value.
        EXPECT_EQ(PartesFilaEstadistica(fila->mid(consts.value(55).size())).first, QString::fromUtf8(c.unDecimal));
        // The printed listing: title, seven headers, then the row; the grade
        // is its fourth cell.
        DestinoDePrueba destino;
        // EditaInforme is answered with true, and other requests get the default answer.
        avisos->responder = [](const Peticion& p) -> QVariant {
            return p.tipo == TipoPeticionListado::EditaInforme ? QVariant(true) : RespuestaPorDefecto(p);
        };
        ListadoTests(s, &destino);
        QStringList impresos;
        for (const auto& l : destino.hoja.llamadas)
            if (l.operacion == QLatin1String("Print")) impresos << l.texto;
        ASSERT_EQ(impresos.size(), 1 + 7 + 7) << impresos.join(u'|').toStdString();
        // Title and headers take indexes 0 to 7, so the student's row starts at 8 and its fourth
        // cell is 11.
        EXPECT_EQ(impresos[8 + 3], QString::fromUtf8(c.unDecimal));
        EXPECT_EQ(CeldaNota(true, c.nota, 0, 0), QString::fromUtf8(c.rejilla));
    }
    UsuarioActual() = Usuario{};
}

// The value shown and the bar's shares of a row, the value holding a decimal
// comma or not, and rows without a bar.
TEST(EstadisticasAlumno, PartesDeUnaFila)
{
    using P = std::pair<QString, QString>;
    // Three commas, the first one decimal: counting from the end is what keeps "5,4" whole.
    EXPECT_EQ(PartesFilaEstadistica(QStringLiteral("5,4,54,46")), P(QStringLiteral("5,4"), QStringLiteral("54,46")));
    EXPECT_EQ(PartesFilaEstadistica(QStringLiteral("3 (60%),60,40")), P(QStringLiteral("3 (60%)"), QStringLiteral("60,40")));
    EXPECT_EQ(PartesFilaEstadistica(QStringLiteral("10,100,0")), P(QStringLiteral("10"), QStringLiteral("100,0")));
    EXPECT_EQ(PartesFilaEstadistica(QStringLiteral("12 mins.")), P(QStringLiteral("12 mins."), QString()));
    // A null QString compares equal to an empty one, so isNull is needed to tell them apart.
    EXPECT_TRUE(PartesFilaEstadistica(QStringLiteral("Sin resultados")).second.isNull());
}

// Runs the TEST_P cases of this fixture once with each of the two engines; the plain TEST cases
// run once.
INSTANTIATE_TEST_SUITE_P(Motores, EstadisticasDeUnAlumno, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
