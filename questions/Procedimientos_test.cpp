/*
 * Checks the several-answers flag and the renumbering against a database, once for each of the two
 * engines. Each case builds its own questions and tests through the fixture, calls the function
 * and reads the rows back. The level calculation is not exercised here.
 */
#include "questions/BancoPrueba.h"
#include "questions/Procedimientos.h"

namespace {

class Procedimientos : public BancoPrueba {};

TEST_P(Procedimientos, ElIndicadorSigueALasPreguntasDeVariasRespuestas)
{
    const auto r = Raiz();
    const auto simple = Pregunta(r), multiple = Pregunta(r, 4, 3, 1, {}, true);
    const struct {
        std::vector<std::int32_t> preguntas;
        bool esperado;
    } casos[] = {{{}, false}, {{simple}, false}, {{simple, multiple}, true}, {{multiple}, true}};
    for (const auto& c : casos) {
        // Starting from both values shows that the flag is cleared as well as raised.
        for (bool inicial : {false, true}) {
            const auto t = TestCon(c.preguntas);
            Ej(QStringLiteral("update Tests set MultiResp = %1 where Index = %2;").arg(bd().Cita(inicial)).arg(t));
            ActualizaMultiResp(t);
            EXPECT_EQ(VarToLong(CampoTest(t, QStringLiteral("MultiResp"))) != 0, c.esperado)
                << c.preguntas.size() << " " << inicial;
        }
    }
    // A question gone from the bank no longer counts.
    const auto t = TestCon({simple, multiple});
    ActualizaMultiResp(t);
    Ej(QStringLiteral("delete from Preguntas where Index = %1;").arg(multiple));
    ActualizaMultiResp(t);
    EXPECT_EQ(VarToLong(CampoTest(t, QStringLiteral("MultiResp"))), 0);
}

TEST_P(Procedimientos, SinForzarNoEscribeUnIndicadorCorrecto)
{
    if (GetParam() != Motor::Archivo) GTEST_SKIP() << "the write log uses a trigger of the embedded engine";
    const auto t = TestCon({Pregunta(Raiz())});
    auto* m = bd().GetConnection();
    ASSERT_TRUE(m->EsSQLite());
    Ej(QStringLiteral("create table Escrituras (Index integer primary key autoincrement, Test integer);"));
    // The trigger logs every update of a row in Tests, even one that writes the same value, which
    // reading the flag back could not reveal. Index is an SQL keyword, hence the quotes.
    bd().GetConnection()->Ejecuta(QStringLiteral("create trigger AnotaEscritura after update on Tests begin "
                                                 "insert into Escrituras (Test) values (new.\"Index\"); end;"),
                                  {});
    ActualizaMultiResp(t);
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Escrituras;")), 0);
    ActualizaMultiResp(t, true);
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Escrituras;")), 1);
    Ej(QStringLiteral("update Tests set MultiResp = Null where Index = %1;").arg(t));
    ActualizaMultiResp(t);
    EXPECT_EQ(VarToLong(CampoTest(t, QStringLiteral("MultiResp"))), 0);
    // Tells a written 0 from a Null that was left in place.
    EXPECT_FALSE(CampoTest(t, QStringLiteral("MultiResp")).isNull());
}

TEST_P(Procedimientos, RenumerarCierraLosHuecosEnSuOrden)
{
    const auto r = Raiz();
    const auto a = Pregunta(r), b = Pregunta(r), c = Pregunta(r);
    const auto t = Test(), otro = TestCon({a, b});
    // The rows go in out of order, and the last value differs in each, so the check also shows
    // that it stays with its question while the number changes.
    Fila(t, 7, c, 2);
    Fila(t, 2, a, 1);
    Fila(t, 5, b, 0);
    RenumeraPreguntas(t);
    EXPECT_EQ(Filas(t), (std::vector<FilaPregTest>{{1, a, 1}, {2, b, 0}, {3, c, 2}}));
    // The other test shares questions a and b; its rows must not be touched.
    EXPECT_EQ(Filas(otro), (std::vector<FilaPregTest>{{1, a, 0}, {2, b, 0}}));
    RenumeraPreguntas(Test());   // an empty test
}

INSTANTIATE_TEST_SUITE_P(Motores, Procedimientos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
