// Grading of finished tests and the totals per student, on a database at the
// current version (embedded file, and the MariaDB server when
// VELMORA_TEST_DSN names one).
#include "tests/calificacion/Calificacion.h"
#include "data/BasePrueba.h"
#include "tests/calificacion/BaseCalificadaPrueba.h"
#include "data/Consultas.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/Generales.h"

#include <QLocale>
#include "data/MotoresPrueba.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Runs each grading test once per database engine. SetUp opens a fresh database, the helpers fill
// it with plain SQL, and Lee reads back the TestAlum row the grading wrote. The grading functions
// take only a row or student number and work on the main database, so the base must be open before
// one is called. Most tests share the same fixed keys: test 1, attempt 100, student 5.
class Calificar : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        base = std::make_unique<BasePrueba>(GetParam() == Motor::Servidor);
        QString motivo;
        // A database that cannot be opened skips the test with its reason instead of failing it;
        // the body then does not run, but TearDown still does.
        if (!AbreBaseCalificada(*base, &motivo, false)) GTEST_SKIP() << motivo.toStdString();
    }
    void TearDown() override
    {
        // The default locale belongs to the whole process, and some tests switch it to Spanish.
        // Resetting it here covers a test that ends early too, so the next one does not inherit
        // the decimal comma.
        QLocale::setDefault(QLocale::c());
        base.reset();
    }
    void Ej(const QString& s) { base->bd.Execute(s); }

    // Test 1 with n questions (1..n, all with answer mask `correcta`), and
    // the attempt 100 of student 5.
    void Test(int n, bool blancas, int maxFallos = 4, int maxTiempo = 40, const QString& nota = {},
              const QString& corr = {}, int correcta = 1)
    {
        // An empty nota or corr selects the default formula, so a test that wants a truly empty
        // formula must update the row afterwards. The two formulas go in through one two-argument
        // arg call, which fills both places in a single pass: a percent sign inside a formula is
        // not taken for a placeholder.
        Ej(u"insert into Tests (Index, Titulo, Blancas, MaxFallos, MaxTiempo, FormNota, FormCorr) values (1, 'T', %1, %2, %3, %4, %5);"_s
               .arg(blancas ? -1 : 0)
               .arg(maxFallos)
               .arg(maxTiempo)
               .arg(base->bd.Cita(nota.isEmpty() ? QString::fromUtf16(kFormulaNotaPredeterminada) : nota),
                    base->bd.Cita(corr.isEmpty() ? QString::fromUtf16(kFormulaCorreccionPredeterminada) : corr)));
        // Question number and position are the same here, which is what lets Responde derive the
        // question from numPreg.
        for (int i = 1; i <= n; ++i) {
            Ej(u"insert into Preguntas (Index, Correcta) values (%1, %2);"_s.arg(i).arg(correcta));
            Ej(u"insert into PregTest (Test, Preg, NumPreg) values (1, %1, %1);"_s.arg(i));
        }
        // Estado 1 is an attempt still open; FinalizaTestAlumno turns it into 2. The grade columns
        // are left null.
        Ej(u"insert into TestAlum (Index, Alumno, Test, Estado, Tiempo) values (100, 5, 1, 1, 0);"_s);
    }
    // resp is a mask of the options marked, 0 being a blank answer. A negative pregunta means the
    // question numbered like the position; passing one separates the two, for answers that do not
    // match the test.
    void Responde(int numPreg, int resp, int testAlum = 100, int pregunta = -1)
    {
        Ej(u"insert into Respuestas (Test, Pregunta, NumPreg, Resp, Tiempo, Duda) values (%1, %2, %3, %4, 0, 0);"_s
               .arg(testAlum)
               .arg(pregunta < 0 ? numPreg : pregunta)
               .arg(numPreg)
               .arg(resp));
    }
    // Tiempo is in seconds, while MaxTiempo in Tests is in minutes.
    void Tiempo(int segundos) { Ej(u"update TestAlum set Tiempo = %1 where Index = 100;"_s.arg(segundos)); }
    struct Fila {
        float nota;
        bool aprobado;
        int numPregs, aciertos, fallos, estado;
    };
    Fila Lee(int testAlum = 100)
    {
        auto rs = base->bd.OpenRecordset(u"select * from TestAlum where Index = %1;"_s.arg(testAlum));
        Fila f{VarToSingle(rs->Fields(u"Nota"_s)->Value()), rs->Fields(u"Aprobado"_s)->ValueEx(false, {}).toBool(),
               VarToLong(rs->Fields(u"NumPregs"_s)->Value()), VarToLong(rs->Fields(u"Aciertos"_s)->Value()),
               VarToLong(rs->Fields(u"Fallos"_s)->Value()), VarToLong(rs->Fields(u"Estado"_s)->Value())};
        rs->CloseEx();
        return f;
    }

    std::unique_ptr<BasePrueba> base;
};

TEST_P(Calificar, EjemploConLasFormulasPredeterminadas)
{
    // The last case repeats the first with 2500 s, past the 40 minutes (2400 s) allowed: the grade
    // stays 7.5 and only the pass is lost. The third has 5 wrong answers against a maximum of 4.
    const struct {
        int bien, mal, segundos;
        float nota;
        bool aprobado;
    } casos[] = {{18, 2, 1800, 7.5f, true}, {20, 0, 1800, 10.0f, true}, {15, 5, 1800, 4.6875f, false},
                 {18, 2, 2500, 7.5f, false}};
    Test(20, false);
    for (const auto& c : casos) {
        // The cases share attempt 100, so the answers of the one before must go first.
        Ej(u"delete * from Respuestas;"_s);
        for (int i = 1; i <= 20; ++i)
            if (i <= c.bien) Responde(i, 1);
            else if (i <= c.bien + c.mal) Responde(i, 2);
        Tiempo(c.segundos);
        CalificaTestAlumno(100);
        const Fila f = Lee();
        EXPECT_FLOAT_EQ(f.nota, c.nota) << c.bien;
        EXPECT_EQ(f.aprobado, c.aprobado) << c.bien;
        EXPECT_EQ(f.numPregs, 20);
        EXPECT_EQ(f.aciertos, c.bien);
        EXPECT_EQ(f.fallos, c.mal);
        // Grading again must give the same grade: it is worked out from the answers, not added to
        // what the row holds.
        CalificaTestAlumno(100);
        EXPECT_FLOAT_EQ(Lee().nota, c.nota);
    }
}

TEST_P(Calificar, BlancosSegunElTestYAlFinalizar)
{
    for (bool blancas : {false, true}) {
        SCOPED_TRACE(blancas);
        // Test inserts the same keys in both rounds, so all five tables are emptied first.
        Ej(u"delete * from Tests;"_s);
        Ej(u"delete * from Preguntas;"_s);
        Ej(u"delete * from PregTest;"_s);
        Ej(u"delete * from TestAlum;"_s);
        Ej(u"delete * from Respuestas;"_s);
        // NumBlancas reaches the formula as the grade.
        Test(10, blancas, 4, 40, u"NumBlancas"_s, u"NumIncorr"_s);
        // Five right answers, two blank rows, and no row at all for questions 8 to 10.
        for (int i = 1; i <= 5; ++i) Responde(i, 1);
        Responde(6, 0);
        Responde(7, 0);
        CalificaTestAlumno(100);
        Fila f = Lee();
        // Where the test allows blanks, the 2 blank rows and the 3 missing ones make 5. Where it
        // does not, a blank row counts as wrong, which leaves 2 wrong and only the 3 missing as
        // blanks.
        EXPECT_FLOAT_EQ(f.nota, blancas ? 5.0f : 3.0f);
        EXPECT_EQ(f.fallos, blancas ? 0 : 2);
        FinalizaTestAlumno(100);
        f = Lee();
        EXPECT_EQ(f.estado, 2);
        EXPECT_EQ(CuentaRegistros(u"select * from Respuestas where Test = 100;"_s), 10);
        // Finalizing turns the 3 missing answers into blank rows. Without blanks allowed they
        // become wrong too: 2 + 3 = 5 wrong and none blank.
        EXPECT_FLOAT_EQ(f.nota, blancas ? 5.0f : 0.0f);
        EXPECT_EQ(f.fallos, blancas ? 0 : 5);
        FinalizaTestAlumno(100);   // nothing more to add
        EXPECT_EQ(CuentaRegistros(u"select * from Respuestas where Test = 100;"_s), 10);
    }
}

TEST_P(Calificar, FinalizarConUnaRespuestaFueraDelTest)
{
    // A negative grade is stored as 0, which would hide a negative count of blanks; the added 100
    // keeps it visible as a grade below 100.
    Test(3, false, 4, 40, u"NumBlancas + 100"_s, u"1"_s);
    Responde(1, 1);
    Responde(7, 1, 100, 2);   // question 2, filed under a position the test lacks
    Responde(0, 2, 100, 50);  // a question the test does not hold
    FinalizaTestAlumno(100);
    const Fila f = Lee();
    EXPECT_EQ(f.estado, 2);
    // Only question 3 was missing.
    EXPECT_EQ(CuentaRegistros(u"select * from Respuestas where Test = 100 and Resp = 0;"_s), 1);
    // The added blank takes the question's own position in the test. Question 2 gets none, since
    // its answer is matched by question and not by the position 7 it was filed under.
    EXPECT_EQ(CuentaRegistros(u"select * from Respuestas where Test = 100 and NumPreg = 3;"_s), 1);
    EXPECT_GE(f.nota, 100.0f);   // no negative blanks
}

TEST_P(Calificar, VariasRespuestasCorrectas)
{
    Test(3, false, 4, 40, u"NumCorr"_s, u"NumIncorr"_s, 5);   // A and C
    // The mask must match exactly: 5 is right, 1 marks only one of the two correct options, and 7
    // adds a wrong one to both.
    Responde(1, 5);
    Responde(2, 1);
    Responde(3, 7);
    Responde(4, 5, 100, 999);   // a question with no row: neither right nor wrong
    CalificaTestAlumno(100);
    const Fila f = Lee();
    EXPECT_EQ(f.aciertos, 1);
    EXPECT_EQ(f.fallos, 2);
    EXPECT_FLOAT_EQ(f.nota, 1.0f);
}

TEST_P(Calificar, FormulasDeNotaYAprobado)
{
    // Grades below 0 become 0, but nothing caps them at 10. Any nonzero result of FormCorr passes,
    // -1 and 0.5 included, and there Nota is the grade just computed. In FormNota it is worth 0,
    // even though the row still holds the 12 of the case before. Tiempo counts whole minutes: 119
    // s give 1.
    const struct {
        const char *nota, *corr;
        int segundos;
        float esperada;
        bool aprobado;
    } casos[] = {
        {"0 - 2.5", "1", 0, 0.0f, true},      {"12", "0", 0, 12.0f, false},    {"Nota", "0.5", 0, 0.0f, true},
        {"4.5", "Nota >= 4.5", 0, 4.5f, true}, {"4.4", "Nota >= 4.5", 0, 4.4f, false}, {"3", "0 - 1", 0, 3.0f, true},
        {"Tiempo", "1", 119, 1.0f, true},     {"", "", 0, 0.0f, false},        {"10 / 3", "Nota", 0, 3.333333f, true},
    };
    Test(2, false);
    // Formulas use a decimal point whatever the locale; with the Spanish comma in force, 4.5 must
    // still be read and stored as 4.5.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    for (const auto& c : casos) {
        // Written straight to the row because Test would replace the empty formulas with the
        // default ones.
        Ej(u"update Tests set FormNota = %1, FormCorr = %2;"_s.arg(base->bd.Cita(QString::fromUtf8(c.nota)),
                                                                   base->bd.Cita(QString::fromUtf8(c.corr))));
        Tiempo(c.segundos);
        CalificaTestAlumno(100);
        const Fila f = Lee();
        EXPECT_NEAR(f.nota, c.esperada, 1e-5) << c.nota;
        EXPECT_EQ(f.aprobado, c.aprobado) << c.nota << " / " << c.corr;
    }
}

TEST_P(Calificar, FaltaElTestOElResultado)
{
    Test(2, false);
    EXPECT_THROW(CalificaTestAlumno(555), ErrorEjecucion);
    // The attempt exists but its test does not, which is an error as well.
    Ej(u"update TestAlum set Test = 9 where Index = 100;"_s);
    EXPECT_THROW(CalificaTestAlumno(100), ErrorEjecucion);
    Ej(u"update TestAlum set Test = 1 where Index = 100;"_s);
    Ej(u"update Tests set MaxFallos = null;"_s);
    try {
        CalificaTestAlumno(100);
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 94);
    }
    // The failed grading wrote nothing: Nota is still null, as it was inserted.
    EXPECT_TRUE(base->bd.OpenRecordset(u"select Nota from TestAlum where Index = 100;"_s)->Fields(0)->ValueEx(false, {}).isNull());
}

// A grade is written as a number the column holds, in the Spanish locale
// too; one beyond the range of a single-precision grade is an overflow
// that names the test, and leaves the row as it was.
TEST_P(Calificar, NotasQueNoCabenSonDesbordamiento)
{
    Test(2, false);
    Ej(u"update Tests set Titulo = 'Química de 2º';"_s);
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // Values near the single-precision limit are kept, while one too small for it, 1E-50, becomes
    // 0 without an error.
    const struct {
        const char* formula;
        float nota;
    } caben[] = {{"3E+38", 3e38f}, {"0 - 3E+38", 0.0f}, {"1234567.891", 1234568.0f}, {"1 / 3E+30", 3.333333e-31f},
                 {"1E-50", 0.0f}};
    for (const auto& c : caben) {
        Ej(u"update Tests set FormNota = %1, FormCorr = 'Nota > 1000';"_s.arg(base->bd.Cita(QString::fromUtf8(c.formula))));
        CalificaTestAlumno(100);
        EXPECT_FLOAT_EQ(Lee().nota, c.nota) << c.formula;
        EXPECT_EQ(Lee().aprobado, c.nota > 1000) << c.formula;
    }
    // These results all fit in a double, so it is the step to single precision that overflows. The
    // negative one fails too: the range is checked before negative grades are raised to 0.
    for (const char* formula : {"1E+39", "0 - 1E+39", "1E+300 * 10", "NumPregs * 1E+300"}) {
        Ej(u"update Tests set FormNota = %1;"_s.arg(base->bd.Cita(QString::fromUtf8(formula))));
        for (bool todos : {false, true}) {
            try {
                if (todos) CalificaTodosLosResultados();
                else CalificaTestAlumno(100);
                ADD_FAILURE() << formula;
            } catch (const ErrorEjecucion& e) {
                EXPECT_EQ(e.Numero(), CodigoError::Desbordamiento) << formula;
                EXPECT_TRUE(e.Descripcion().contains(u"«Química de 2º» (número 1)"_s)) << e.Descripcion().toStdString();
            }
            EXPECT_FLOAT_EQ(Lee().nota, 0.0f) << formula;   // the last grade that fitted
        }
    }
}

TEST_P(Calificar, TodosALaVezComoUnoAUno)
{
    // Several tests and attempts; the whole-table grading writes what the
    // row-by-row grading writes.
    Test(6, true);
    // Test 2 differs from test 1 in blanks, limits, formulas and number of questions, so that
    // settings of one test applied to another would show.
    Ej(u"insert into Tests (Index, Titulo, Blancas, MaxFallos, MaxTiempo, FormNota, FormCorr) values (2, 'U', 0, 1, 10, 'NumCorr / 3', 'NumBlancas < 2');"_s);
    for (int i = 1; i <= 3; ++i) Ej(u"insert into PregTest (Test, Preg, NumPreg) values (2, %1, %1);"_s.arg(i));
    // Attempts divisible by 3 belong to test 2, which has three questions, so their answers 4 to 6
    // fall outside it. In the others the answers mix: attempt 101 gets wrong, right, blank, no
    // row, right, blank.
    for (int ta = 101; ta <= 140; ++ta) {
        Ej(u"insert into TestAlum (Index, Alumno, Test, Estado, Tiempo) values (%1, %2, %3, 2, %4);"_s.arg(ta).arg(ta % 4).arg(ta % 3 == 0 ? 2 : 1).arg(ta * 37 % 3000));
        for (int i = 1; i <= 6; ++i)
            if ((ta + i) % 5 != 0) Responde(i, (ta * i) % 3, ta);
    }
    // Graded alone, this row would throw; the whole-table grading must get past it. The
    // comparisons stop at 140 and leave it out.
    Ej(u"insert into TestAlum (Index, Alumno, Test, Estado, Tiempo) values (141, 1, 77, 2, 0);"_s);   // its test is gone
    CalificaTodosLosResultados();
    std::vector<Fila> todos;
    for (int ta = 100; ta <= 140; ++ta) todos.push_back(Lee(ta));
    // The results are erased so that the second pass cannot agree merely by finding the first
    // one's values.
    Ej(u"update TestAlum set Nota = null, Aprobado = 0, NumPregs = null, Aciertos = null, Fallos = null;"_s);
    for (int ta = 100; ta <= 140; ++ta) {
        CalificaTestAlumno(ta);
        const Fila f = Lee(ta);
        const Fila& g = todos[size_t(ta - 100)];
        // Compared exactly, not within a tolerance: both ways must store the same grade.
        EXPECT_EQ(f.nota, g.nota) << ta;
        EXPECT_EQ(f.aprobado, g.aprobado) << ta;
        EXPECT_EQ(f.numPregs, g.numPregs) << ta;
        EXPECT_EQ(f.aciertos, g.aciertos) << ta;
        EXPECT_EQ(f.fallos, g.fallos) << ta;
    }
}

TEST_P(Calificar, TotalesDelAlumno)
{
    // A student with no attempts gets 0, the average included, rather than a division by zero.
    EXPECT_FLOAT_EQ(NotaMediaAlumno(5), 0.0f);
    EXPECT_EQ(TotalAciertosAlumno(5), 0);
    EXPECT_EQ(TestsTerminadosAlumno(5), 0);
    Test(2, false, 4, 0);
    Ej(u"insert into Tests (Index, Titulo, MaxTiempo) values (2, 'U', 10);"_s);
    // The results are written by hand, so the totals are tested apart from the grading. Attempt
    // 102 is unfinished and 103 belongs to another student; neither may count.
    Ej(u"update TestAlum set Estado = 2, Nota = 6, Aprobado = -1, Aciertos = 3, NumPregs = 4, Tiempo = 30 where Index = 100;"_s);
    Ej(u"insert into TestAlum (Index, Alumno, Test, Estado, Nota, Aprobado, Aciertos, NumPregs, Tiempo) values (101, 5, 2, 2, 3, 0, 1, 4, 700);"_s);
    Ej(u"insert into TestAlum (Index, Alumno, Test, Estado, Nota, Aprobado, Aciertos, NumPregs, Tiempo) values (102, 5, 2, 1, 9, -1, 4, 4, 5);"_s);
    Ej(u"insert into TestAlum (Index, Alumno, Test, Estado, Nota, Aprobado, Aciertos, NumPregs, Tiempo) values (103, 6, 2, 2, 9, -1, 4, 4, 5);"_s);
    // (6 + 3) / 2, from attempts 100 and 101; counting the unfinished one would give 6.
    EXPECT_FLOAT_EQ(NotaMediaAlumno(5), 4.5f);
    EXPECT_EQ(TotalAciertosAlumno(5), 4);
    EXPECT_EQ(TotalPreguntasAlumno(5), 8);
    EXPECT_EQ(TestsAprobadosAlumno(5), 1);
    EXPECT_EQ(TestsFueraDeTiempoAlumno(5), 2);   // 30 s against 0 minutes, 700 s against 10
    EXPECT_EQ(TestsTerminadosAlumno(5), 2);
    EXPECT_EQ(TiempoTotalAlumno(5), 730);
}

INSTANTIATE_TEST_SUITE_P(Motores, Calificar, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
