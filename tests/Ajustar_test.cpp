/*
 * Checks adjustments by the rows they store, the letters those rows then show and the messages
 * asked for, in both modes and on both database engines. The cases build questions and tests
 * through BancoPrueba, set ModoAjuste, call one of the two entries and compare. Letras works the
 * shown letters out again from the stored rows, so most cases need not know which question went
 * where.
 */
#include "questions/BancoPrueba.h"
#include "questions/Rotacion.h"
#include "tests/Ajustar.h"
#include "ui/frmMsgBoxPlus.h"

namespace {

using namespace Qt::StringLiterals;

class Ajuste : public BancoPrueba {
protected:
    void TearDown() override
    {
        // ModoAjuste is a global, so a mode left here would carry over into the next test.
        ModoAjuste = 0;
        BancoPrueba::TearDown();
    }
    // Stores an answer key and returns its index. The indexes come from the fixture's own counter,
    // starting at 7001, so one test can store many keys.
    std::int32_t Corrector(const QString& datos)
    {
        const auto i = ++siguiente;
        Ej(u"insert into Correctores (Index, Categ, Titulo, Datos) values (%1, '', 'C', %2);"_s.arg(i).arg(bd().Cita(datos)));
        return i;
    }
    // The letters the test shows for its correct answers.
    QString Letras(std::int32_t test)
    {
        // Gives one letter per row in the order of Filas. LetraCorrecta counts from 1, hence the 1
        // taken off: a correct answer shown third gives C.
        QString r;
        for (const auto& f : Filas(test)) {
            const int n = VarToLong(CampoPregunta(f.preg, u"NumResp"_s));
            const int c = VarToLong(CampoPregunta(f.preg, u"Correcta"_s));
            r += QChar(u'A' + LetraCorrecta(std::int16_t(c), f.resp, n) - 1);
        }
        return r;
    }
    // The question must exist, as the first row is read without looking at Eof.
    QVariant CampoPregunta(std::int32_t p, const QString& campo)
    {
        auto rs = bd().OpenRecordset(u"select "_s + campo + u" from Preguntas where Index = %1;"_s.arg(p));
        return rs->Fields(0)->ValueEx(false, {});
    }
    std::int32_t siguiente = 7000;
};

TEST_P(Ajuste, UnCorrectorEnLosDosModos)
{
    const auto r = Raiz();
    // The last argument is the Correcta bits: 1, 2 and 4 make answers 1, 2 and 3 the correct ones.
    const auto q1 = Pregunta(r, 4, 1), q2 = Pregunta(r, 4, 2), q3 = Pregunta(r, 4, 4);
    // In mode 0 the key CAB is served as C, B, A: C takes q1, B takes q2 and A is left with q3,
    // hence the order q1, q3, q2. In mode 3 q2 stays second and needs rotation 3 to bring answer 2
    // past 3 and 4 round to A. Lower case gives the same result, and the extra D's are valid
    // letters that go unused.
    const struct {
        int modo;
        const char* clave;
        std::vector<FilaPregTest> esperado;
    } casos[] = {
        {0, "CAB", {{1, q1, 2}, {2, q3, 2}, {3, q2, 0}}},
        {3, "CAB", {{1, q1, 2}, {2, q2, 3}, {3, q3, 3}}},
        {0, "cab", {{1, q1, 2}, {2, q3, 2}, {3, q2, 0}}},
        {3, "cAbDDDD", {{1, q1, 2}, {2, q2, 3}, {3, q3, 3}}},
    };
    for (const auto& c : casos) {
        // Each case needs a fresh test, since the one before has been rewritten.
        const auto t = TestCon({q1, q2, q3});
        ModoAjuste = c.modo;
        AjustarTestACorrector(t, Corrector(QString::fromLatin1(c.clave)));
        EXPECT_TRUE(AjusteRealizado()) << c.clave;
        EXPECT_EQ(Filas(t), c.esperado) << c.modo << " " << c.clave;
        EXPECT_EQ(Letras(t), u"CAB"_s);
    }
    EXPECT_TRUE(avisos->pedidas.empty());
}

TEST_P(Ajuste, LoImposibleNoEscribeNada)
{
    const auto r = Raiz();
    const auto q = Pregunta(r, 4, 1);
    std::vector<std::int32_t> ocho;
    for (int i = 0; i < 8; ++i) ocho.push_back(Pregunta(r, 4, 1));
    const auto perdida = Pregunta(r, 4, 1);
    const QString noAjustado = u"El test no se ha podido ajustar."_s;
    // Each case meets a different refusal: no question long enough, a letter too high for its
    // question, a short key, a digit in the key, a space beyond the test's length, and a lost
    // question.
    const struct {
        int modo;
        QString clave;
        std::vector<std::int32_t> test;
        QString esperado;   // title|message|detail
    } casos[] = {
        {0, u"F"_s, {q}, u"Ajustar test|"_s + noAjustado +
                            u"|En el corrector hay más respuestas F de las que se pueden cubrir con las preguntas "
                            "existentes en el test. Intente añadirle algunas respuestas de relleno a las preguntas que "
                            "tienen menos de 6 respuestas."_s},
        {3, u"F"_s, {q}, u"Ajustar test|"_s + noAjustado +
                            u"|La respuesta 1 del corrector es la F , pero la pregunta 1 del test sólo tiene 4 respuestas."_s},
        {0, u"ABCDA"_s, ocho, u"Ajustar test a corrector|El corrector tomado como modelo tiene menos respuestas que "
                               "preguntas el test a ajustar.|Seleccione como modelo un corrector que tenga al menos 8 "
                               "respuestas."_s},
        {0, u"CA1"_s, {q, q, q}, u"Ajustar test a corrector|"_s + noAjustado +
                                    u"|La respuesta 3 del corrector no es ninguna de las letras de la A a la F."_s},
        {3, u"AB G"_s, {q, q}, u"Ajustar test a corrector|"_s + noAjustado +
                                  u"|La respuesta 3 del corrector no es ninguna de las letras de la A a la F."_s},
        {3, u"AB"_s, {q, perdida}, u"Ajustar test a corrector|"_s + noAjustado +
                                      u"|La pregunta 2 del test ya no existe en el banco de preguntas."_s},
    };
    // Deleted before the rows are built, so the last case gets a row that points to a question no
    // longer there.
    Ej(u"delete from Preguntas where Index = %1;"_s.arg(perdida));
    for (const auto& c : casos) {
        const auto t = Test();
        int n = 0;
        // The rows start at rotation 1, so a refusal that wrongly set it to 0 would show in the
        // comparison.
        for (auto p : c.test) Fila(t, ++n, p, 1);
        const auto antes = Filas(t);
        // A success before must not linger.
        ModoAjuste = 3;
        AjustarTestACorrector(TestCon({q}), Corrector(u"A"_s));
        ASSERT_TRUE(AjusteRealizado());
        // Clears what was asked before, so that the single message compared below belongs to the
        // refused adjustment.
        avisos->pedidas.clear();
        ModoAjuste = c.modo;
        AjustarTestACorrector(t, Corrector(c.clave));
        EXPECT_FALSE(AjusteRealizado()) << c.clave.toStdString();
        EXPECT_EQ(Filas(t), antes);
        EXPECT_EQ(Mensajes(), QStringList{c.esperado}) << c.clave.toStdString();
        ASSERT_FALSE(avisos->pedidas.empty());
        EXPECT_EQ(avisos->pedidas[0].estilo, 64);
        EXPECT_TRUE(avisos->pedidas[0].extra.contains(QString::fromLatin1(kPeticionMsgBoxPlus)));
    }
}

TEST_P(Ajuste, AUnTestModelo)
{
    const auto r = Raiz();
    std::vector<std::int32_t> ps;
    const int correctas[] = {1, 2, 4, 8, 1, 2};
    // Questions of 4, 5, 6, 4, 5 and 6 answers, with answers 1, 2, 3, 4, 1 and 2 correct.
    for (int i = 0; i < 6; ++i) ps.push_back(Pregunta(r, 4 + i % 3, correctas[i]));
    const auto modelo = Test();
    // The rotations come out as 1, 1, 5, 0, 1 and 2, each below its question's number of answers,
    // so the model shows BCBDBD. The third one wraps: answer 3 of 6 moved 5 places lands on B.
    for (int i = 0; i < 6; ++i) Fila(modelo, i + 1, ps[size_t(i)], (i * 5 + 1) % (4 + i % 3));
    const auto letras = Letras(modelo);

    // Adjusted to itself in mode 3: nothing changes.
    const auto antes = Filas(modelo);
    ModoAjuste = 3;
    AjustarTestATest(modelo, modelo);
    EXPECT_TRUE(AjusteRealizado());
    EXPECT_EQ(Filas(modelo), antes);
    // In mode 0 every position keeps its letter.
    ModoAjuste = 0;
    // Questions may change places here, so the letters are compared and not the rows.
    AjustarTestATest(modelo, modelo);
    EXPECT_TRUE(AjusteRealizado());
    EXPECT_EQ(Letras(modelo), letras);

    // Another test made to show the model's letters.
    std::vector<std::int32_t> otras;
    // Six answers each let these questions show whatever letter the model has. The test has five
    // positions and the model six, so the last letter goes unused.
    for (int i = 0; i < 5; ++i) otras.push_back(Pregunta(r, 6, 1 << i));
    const auto t = TestCon(otras);
    for (int modo : {0, 3}) {
        ModoAjuste = modo;
        AjustarTestATest(t, modelo);
        EXPECT_TRUE(AjusteRealizado());
        EXPECT_EQ(Letras(t), letras.left(5)) << modo;
    }
    // A model shorter than the test.
    const auto corto = TestCon({ps[0]});
    // The length is checked before the mode is looked at, so the mode left by the loop makes no
    // difference.
    AjustarTestATest(t, corto);
    EXPECT_FALSE(AjusteRealizado());
    EXPECT_EQ(Mensajes().value(0), u"Ajustar test|El test tomado como modelo tiene menos preguntas que el test a "
                                   "ajustar.|Seleccione como modelo un test que tenga al menos 5 preguntas."_s);
}

TEST_P(Ajuste, SeisRespuestasAdmitenCualquierClave)
{
    const auto r = Raiz();
    std::vector<std::int32_t> ps;
    // Answers 1 to 6 are correct in turn, so with the keys below, each correct answer is rotated
    // to each of the six letters in mode 3.
    for (int i = 0; i < 6; ++i) ps.push_back(Pregunta(r, 6, 1 << i));
    for (const char* clave : {"FFFFFF", "ABCDEF", "FEDCBA", "AAAAAA", "CBFDAE"}) {
        for (int modo : {0, 3}) {
            const auto t = TestCon(ps);
            ModoAjuste = modo;
            AjustarTestACorrector(t, Corrector(QString::fromLatin1(clave)));
            EXPECT_TRUE(AjusteRealizado()) << clave << " " << modo;
            EXPECT_EQ(Letras(t), QString::fromLatin1(clave));
            // Mode 3 must also leave the questions in place, which the letters alone would not
            // show.
            if (modo == 3)
                for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Filas(t)[i].preg, ps[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Ajuste, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
