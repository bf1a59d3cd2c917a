/*
 * Tests the question checks, the row operations and the level calculation. The plain tests at the
 * top need no database; those on the Registro fixture create categories, questions and tests
 * through the helpers of BancoPrueba and compare the stored columns afterwards. They expect 77 as
 * the installation's own creator number. The suite is instantiated for two engines, so the SQL
 * written here has to work on both.
 */
#include "questions/RegistroPreguntas.h"

#include "questions/BancoPrueba.h"
#include "questions/Procedimientos.h"
#include "runtime/ErrorEjecucion.h"

using namespace RegistroPreguntas;

namespace {

// Builds a working copy with indice 0. Answers fill the boxes from the first on and marks are
// 0-based, so at most six answers and marks 0 to 5 fit the arrays. The default nivel of 2 is
// stored as 3.
DatosPregunta Datos(std::initializer_list<const char*> respuestas, std::initializer_list<int> marcas, int nivel = 2,
                    const QString& texto = QStringLiteral("¿Cuánto tiempo?"))
{
    DatosPregunta d;
    d.nivel = nivel;
    d.pregunta = texto;
    int k = 0;
    for (const char* r : respuestas) d.respuestas[size_t(k++)] = QString::fromUtf8(r);
    for (int m : marcas) d.correctas[size_t(m)] = true;
    return d;
}

TEST(RegistroPreguntas, LaPrimeraComprobacionQueFallaGana)
{
    struct Caso {
        const char* que;
        DatosPregunta d;
        int mensaje; // 0: accepted
        Foco foco;
        int posicion;
    };
    // The first case breaks two rules at once, no level and an empty text, and must report only
    // the level. The others each reach one later check, with the box or mark expected to take the
    // focus.
    const Caso casos[] = {
        {"sin nivel", Datos({"a", "b"}, {0}, -1, {}), 7, Foco::Nivel, 0},
        {"texto en blanco", Datos({"a", "b"}, {0}, 0, QStringLiteral("   \n ")), 8, Foco::Pregunta, 0},
        {"una respuesta", Datos({"a", " "}, {0}), 9, Foco::Respuesta, 1},
        {"hueco en C", Datos({"a", "b", "", "d"}, {0}), 10, Foco::Respuesta, 2},
        {"marca E sin respuesta", Datos({"a", "b", "c"}, {0, 4}), 11, Foco::Marca, 4},
        {"sin marca", Datos({"a", "b", "c"}, {}), 12, Foco::Marca, 0},
        {"correcta", Datos({"a", "b", "c"}, {1}), 0, Foco::Nivel, 0},
    };
    for (const Caso& c : casos) {
        const auto f = CompruebaPregunta(c.d);
        if (c.mensaje == 0) {
            EXPECT_FALSE(f.has_value()) << c.que;
            continue;
        }
        ASSERT_TRUE(f.has_value()) << c.que;
        EXPECT_EQ(f->mensaje, c.mensaje) << c.que;
        EXPECT_EQ(f->foco, c.foco) << c.que;
        EXPECT_EQ(f->posicion, c.posicion) << c.que;
    }
    // Ties the numbers returned by the checks to their texts; inserting an entry in the table
    // would break this.
    EXPECT_EQ(Const(10), QStringLiteral("Todas las respuestas deben ser contiguas: no debe haber huecos entre ellas."));
    EXPECT_EQ(Const(11), QStringLiteral("Se ha marcado como correcta una respuesta que no se ha introducido."));
}

TEST(RegistroPreguntas, NivelesPorCuotaDeFallos)
{
    struct Caso {
        int m;
        std::vector<int> niveles;
    };
    // The expected lists fit the share p/m of the 1-based position p: below 0.1 level 1, below 0.3
    // level 2, up to 0.7 level 3, up to 0.9 level 4, above that 5. With m = 5 the shares 0.2, 0.4,
    // 0.6, 0.8 and 1 give 2, 3, 3, 4, 5.
    const Caso casos[] = {{1, {5}},
                          {2, {3, 5}},
                          {5, {2, 3, 3, 4, 5}},
                          {10, {2, 2, 3, 3, 3, 3, 3, 4, 4, 5}},
                          {11, {1, 2, 2, 3, 3, 3, 3, 4, 4, 5, 5}},
                          {0, {}}};
    for (const Caso& c : casos) EXPECT_EQ(NivelesPorPosicion(c.m, 0.1f, 0.3f, 0.7f, 0.9f), c.niveles) << c.m;
    const auto cien = NivelesPorPosicion(100, 0.1f, 0.3f, 0.7f, 0.9f);
    // Indexed by level, so slot 0 must stay 0. Of 100 positions, 1 to 9 get level 1, 10 to 29
    // level 2, 30 to 70 level 3, 71 to 90 level 4 and 91 to 100 level 5; the exact borders show
    // whether rounding moves a position.
    std::array<int, 6> porNivel{};
    for (int n : cien) ++porNivel[size_t(n)];
    EXPECT_EQ(porNivel, (std::array<int, 6>{0, 9, 20, 41, 20, 10}));
}

// Adds column readers and an answer generator to the shared database bench. The readers go
// straight to the table instead of through LeePregunta, so an error in its conversions cannot hide
// one in the save.
class Registro : public BancoPrueba {
protected:
    // A missing row gives an invalid QVariant, not an error.
    QVariant Campo(std::int32_t p, const QString& campo)
    {
        auto rs = bd().OpenRecordset(QStringLiteral("select ") + campo + QStringLiteral(" from Preguntas where Index = ")
                                     + QString::number(p) + u';');
        return rs->Eof() ? QVariant() : rs->Fields(0)->ValueEx(false, {});
    }
    std::int32_t L(std::int32_t p, const char* campo) { return VarToLong(Campo(p, QLatin1String(campo))); }
    QString S(std::int32_t p, const char* campo) { return VarToStr(Campo(p, QLatin1String(campo))); }
    int Cuenta(const QString& sql)
    {
        auto rs = bd().OpenRecordset(sql);
        return rs->Eof() ? 0 : VarToLong(rs->Fields(0)->ValueEx(false, {}));
    }
    // Inserts the right answers first and then the wrong ones. The wrong value is 2 when the right
    // one is 1, and 1 otherwise, so it never equals correcta, which must match the value the
    // question was created with.
    void Respuestas(std::int32_t p, int bien, int mal, int correcta = 1)
    {
        for (int i = 0; i < bien + mal; ++i)
            Ej(QStringLiteral("insert into Respuestas (Test, Pregunta, Resp) values (1, %1, %2);")
                   .arg(p)
                   .arg(i < bien ? correcta : (correcta == 1 ? 2 : 1)));
    }
};

TEST_P(Registro, GuardaNuevasConSuMascaraYSuCodigo)
{
    const auto r = Raiz();
    // Taken before the first save; the three new rows must then receive consecutive codes starting
    // here.
    const std::int32_t siguiente = UltimoCodigo(QStringLiteral("Preguntas"), 77) + 1;
    struct Caso {
        DatosPregunta d;
        int correcta;
        bool multi;
        int numResp;
    };
    // Marks 0 and 2 give 1 + 4 = 5 and several answers; mark 1 alone gives 2 and a single one. The
    // last case has a third answer of blanks only, so it counts two answers and stores the third
    // as empty, and " a " is stored without its spaces.
    const Caso casos[] = {{Datos({"a", "b", "c"}, {0, 2}), 5, true, 3},
                          {Datos({"a", "b", "c"}, {1}), 2, false, 3},
                          {Datos({" a ", "b", " \t "}, {0}), 1, false, 2}};
    int i = 0;
    for (const Caso& c : casos) {
        const std::int32_t p = GuardaPregunta(c.d, r);
        EXPECT_EQ(L(p, "Correcta"), c.correcta);
        EXPECT_EQ(L(p, "MultiResp") != 0, c.multi);
        EXPECT_EQ(L(p, "NumResp"), c.numResp);
        EXPECT_EQ(L(p, "Nivel"), 3);
        EXPECT_EQ(L(p, "Categ"), r);
        EXPECT_EQ(L(p, "Creador"), 77);
        EXPECT_EQ(L(p, "Cod"), siguiente + i++);
        EXPECT_EQ(S(p, "Resp3"), c.numResp == 2 ? QString() : QStringLiteral("c"));
        EXPECT_EQ(S(p, "Resp1"), c.numResp == 2 ? QStringLiteral("a") : QStringLiteral("a"));
        EXPECT_EQ(S(p, "Resp6"), QString());
    }
}

TEST_P(Registro, UnaModificacionAjustaLosTestsSoloCuandoCambiaElIndicador)
{
    const auto r = Raiz();
    const auto p = Pregunta(r, 3, 1), otra = Pregunta(r, 3, 3, 1, {}, true);
    const auto t1 = TestCon({p}, QStringLiteral("Uno")), t2 = TestCon({otra, p}, QStringLiteral("Dos"));
    ActualizaMultiResp(t1, true);
    ActualizaMultiResp(t2, true);
    // Only the text changes: no Tests row is written, even a wrong one.
    Ej(QStringLiteral("update Tests set MultiResp = %1 where Index = %2;").arg(bd().Cita(true)).arg(t1));
    // The flag of t1 has just been set wrongly to true on purpose. If saving a new text recomputed
    // the tests, the flag would return to false and the check after the save would fail.
    auto d = *LeePregunta(p);
    d.pregunta = QStringLiteral("Otro texto");
    EXPECT_EQ(GuardaPregunta(d), p);
    EXPECT_EQ(S(p, "Preg"), QStringLiteral("Otro texto"));
    EXPECT_NE(VarToLong(CampoTest(t1, QStringLiteral("MultiResp"))), 0);
    // Puts the flag back to false, so that the next save has to be what turns it on.
    Ej(QStringLiteral("update Tests set MultiResp = %1 where Index = %2;").arg(bd().Cita(false)).arg(t1));
    // Made multi-answer: both tests follow.
    d.correctas = {true, true, false, false, false, false};
    GuardaPregunta(d);
    EXPECT_NE(VarToLong(CampoTest(t1, QStringLiteral("MultiResp"))), 0);
    EXPECT_NE(VarToLong(CampoTest(t2, QStringLiteral("MultiResp"))), 0);
    // Back to one answer: only the test without another such question.
    d.correctas = {false, true, false, false, false, false};
    GuardaPregunta(d);
    // In t1 the question was the only one, so the flag drops; t2 keeps it because of otra, which
    // still has several answers.
    EXPECT_EQ(VarToLong(CampoTest(t1, QStringLiteral("MultiResp"))), 0);
    EXPECT_NE(VarToLong(CampoTest(t2, QStringLiteral("MultiResp"))), 0);
    // Adjusting the indicator must leave the order and the rotations of the test alone.
    EXPECT_EQ(Filas(t2), (std::vector<FilaPregTest>{{1, otra, 0}, {2, p, 0}}));
}

TEST_P(Registro, UnaPreguntaQueYaNoExisteNoSeGuardaNiSeBorra)
{
    const auto r = Raiz();
    const auto p = Pregunta(r), otra = Pregunta(r);
    // Read while the row still exists, to imitate a window that keeps its copy open while the
    // question is deleted elsewhere.
    auto d = *LeePregunta(p);
    Ej(QStringLiteral("delete from Preguntas where Index = %1;").arg(p));
    // Saving, deleting and duplicating must all end in error 3021, and the loop fails if one of
    // them returns normally.
    for (auto op : {std::function<void()>([&] { GuardaPregunta(d); }), std::function<void()>([&] { BorraPregunta(p); }),
                    std::function<void()>([&] { DuplicaPregunta(p, r); })}) {
        try {
            op();
            ADD_FAILURE() << "sin error";
        } catch (const ErrorEjecucion& e) {
            EXPECT_EQ(e.Numero(), 3021);
        }
    }
    EXPECT_EQ(S(otra, "Preg"), QStringLiteral("Pregunta %1").arg(otra));
    // Only otra remains: neither the save nor the duplicate has put the deleted question back.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Preguntas;")), 1);
    // Never a save without a question number or a category.
    d.indice = 0;
    // With indice 0 the save takes the insert branch, where category 0 is refused.
    EXPECT_THROW(GuardaPregunta(d, 0), ErrorEjecucion);
}

TEST_P(Registro, BorrarNumeraLosTestsYRecalculaSuIndicador)
{
    const auto r = Raiz();
    std::vector<std::int32_t> ps;
    // Only the third question has several answers, so deleting it must clear the indicator of the
    // test.
    for (int i = 0; i < 5; ++i) ps.push_back(Pregunta(r, 4, i == 2 ? 3 : 1, 1, {}, i == 2));
    const auto t = TestCon(ps), t2 = TestCon({ps[2], ps[0]});
    ActualizaMultiResp(t, true);
    ASSERT_NE(VarToLong(CampoTest(t, QStringLiteral("MultiResp"))), 0);
    BorraPregunta(ps[2]);
    EXPECT_EQ(Filas(t), (std::vector<FilaPregTest>{{1, ps[0], 0}, {2, ps[1], 0}, {3, ps[3], 0}, {4, ps[4], 0}}));
    // The deleted question came first here, so ps[0] has to move up from position 2 to 1.
    EXPECT_EQ(Filas(t2), (std::vector<FilaPregTest>{{1, ps[0], 0}}));
    EXPECT_EQ(VarToLong(CampoTest(t, QStringLiteral("MultiResp"))), 0);
    EXPECT_FALSE(LeePregunta(ps[2]).has_value());
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from Preguntas;")), 4);
}

TEST_P(Registro, DuplicarDaUnaPreguntaPropiaFueraDeLosTests)
{
    const auto r = Raiz();
    const auto tema = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema"));
    const auto p = Pregunta(r, 3, 6, 4, QStringLiteral("Ajena"));
    // Gives the source a foreign creator, a code of its own and linked media, so that the columns
    // which must change in the copy can be told from those which must not.
    Ej(QStringLiteral("update Preguntas set Creador = 500, Cod = 9, Img = 12, Tema = 3 where Index = %1;").arg(p));
    TestCon({p});
    // Has to be read before the duplicate is made, as the copy uses up this code.
    const std::int32_t siguiente = UltimoCodigo(QStringLiteral("Preguntas"), 77) + 1;
    const auto c = DuplicaPregunta(p, tema);
    EXPECT_NE(c, p);
    EXPECT_EQ(L(c, "Creador"), 77);
    EXPECT_EQ(L(c, "Cod"), siguiente);
    EXPECT_EQ(L(c, "Categ"), tema);
    EXPECT_EQ(S(c, "Preg"), QStringLiteral("Ajena"));
    for (const char* campo : {"Nivel", "Correcta", "NumResp", "MultiResp", "Img", "Tema"})
        EXPECT_EQ(L(c, campo), L(p, campo)) << campo;
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from PregTest where Preg = %1;").arg(c)), 0);
}

TEST_P(Registro, NivelesDeUnaCategoriaSegunLasRespuestas)
{
    for (int m : {1, 2, 5, 10, 11}) {
        const auto cat = BuscaOCreaCategoria(QStringLiteral("/Preguntas/N%1").arg(m));
        std::vector<std::int32_t> ps;
        // Question i (0-based) fails i answers out of m: ascending share.
        for (int i = 0; i < m; ++i) {
            ps.push_back(Pregunta(cat, 4, 1, 1));
            Respuestas(ps.back(), m - i, i);
        }
        // One without answers keeps its level.
        const auto sin = Pregunta(cat, 4, 1, 4);
        ASSERT_TRUE(CalculaNivelesPreguntas(cat, 0.1f, 0.3f, 0.7f, 0.9f, [](int, int) { return true; }));
        // Because the share of failures grows with i, the order of creation is also the order of
        // the ranking, and the list by position can be compared index by index. The question
        // without answers is left out of m.
        const auto esperado = NivelesPorPosicion(m, 0.1f, 0.3f, 0.7f, 0.9f);
        for (int i = 0; i < m; ++i) EXPECT_EQ(L(ps[size_t(i)], "Nivel"), esperado[size_t(i)]) << m << " " << i;
        EXPECT_EQ(L(sin, "Nivel"), 4);
        // The working list of categories must have been released by the end of the calculation.
        EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from ListaListasCategs where Categ = %1;").arg(cat)), 0);
    }
}

TEST_P(Registro, UnaRespuestaEnBlancoCuentaComoFallo)
{
    const auto cat = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Blancos"));
    // Shares 0.1, 0.2, 0.3, then the question under test, then 0.4: it gets
    // level 4 only when its share lies between 0.3 and 0.4.
    const int bien[] = {9, 4, 7}, mal[] = {1, 1, 3};
    for (int i = 0; i < 3; ++i) Respuestas(Pregunta(cat, 4, 1), bien[i], mal[i]);
    const auto q = Pregunta(cat, 4, 4);
    // Resp 0 is the blank answer. With the two right ones below, the failure share is 1/3, fourth
    // of five, and 4/5 = 0.8 gives level 4. If blanks were ignored the share would be 0, first of
    // five, and 0.2 would give level 2.
    Ej(QStringLiteral("insert into Respuestas (Test, Pregunta, Resp) values (1, %1, 0);").arg(q));
    Respuestas(q, 2, 0, 4);
    Respuestas(Pregunta(cat, 4, 1), 3, 2);
    ASSERT_TRUE(CalculaNivelesPreguntas(cat, 0.1f, 0.3f, 0.7f, 0.9f, [](int, int) { return true; }));
    EXPECT_EQ(L(q, "Nivel"), 4);
}

TEST_P(Registro, UnSubarbolVacioYUnaCancelacionNoCambianNada)
{
    const auto vacia = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Vacia"));
    const auto otra = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Otra"));
    // Someone else holds the list of the empty category.
    ListaCategoriasBase(vacia);
    EXPECT_TRUE(CalculaNivelesPreguntas(vacia, 0.1f, 0.3f, 0.7f, 0.9f, [](int, int) { return true; }));
    // The holder's count must still be 1: the calculation may release only what it took itself,
    // even when it finds no questions.
    EXPECT_EQ(Cuenta(QStringLiteral("select Cuenta from ListaListasCategs where Categ = %1;").arg(vacia)), 1);
    LiberaCategoriasBase(vacia);

    std::vector<std::int32_t> ps;
    for (int i = 0; i < 5; ++i) {
        ps.push_back(Pregunta(otra, 4, 1, 1));
        Respuestas(ps.back(), 5 - i, i);
    }
    // The callback returns true for seven calls and false from the eighth on, which asks the
    // calculation to stop.
    int llamadas = 0;
    // Cancelled while writing the levels.
    EXPECT_FALSE(CalculaNivelesPreguntas(otra, 0.1f, 0.3f, 0.7f, 0.9f, [&](int v, int maximo) {
        ++llamadas;
        EXPECT_LE(v, maximo);
        return llamadas < 8;
    }));
    // Levels written before the cancellation must not remain. Five questions failing 0 to 4 of 5
    // answers would otherwise get 2, 3, 3, 4, 5.
    for (auto p : ps) EXPECT_EQ(L(p, "Nivel"), 1);
    // A cancelled run has to release its category list as well.
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from ListaListasCategs where Categ = %1;").arg(otra)), 0);
    EXPECT_EQ(Cuenta(QStringLiteral("select count(*) from ListaCategs where Base = %1;").arg(otra)), 0);
}

// Runs each TEST_P above once per engine, with NombreMotor supplying the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Motores, Registro, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
