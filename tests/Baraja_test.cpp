/*
 * Checks that the shuffle is even and complete, and that the stored rows keep their questions,
 * rotations and places as they should. Where an exact order matters, the generator's state is
 * fixed first, so a run can be repeated. The database cases run on both engines.
 */
#include "questions/BancoPrueba.h"
#include "tests/NuevoTest.h"

#include <algorithm>
#include <map>

namespace {

TEST(OrdenAleatorio, LasSeisOrdenacionesDeTresSalenPorIgual)
{
    Aleatorio::FijaEstado(0x123456);
    std::map<std::vector<int>, int> veces;
    const int tiradas = 6000;
    for (int i = 0; i < tiradas; ++i) ++veces[OrdenAleatorio(3)];
    ASSERT_EQ(veces.size(), 6u);
    double chi = 0;
    // 6000 draws over 6 orders should give about 1000 each. An order seen 1030 times adds 30 * 30
    // / 1000 = 0.9 to the sum.
    for (const auto& [orden, n] : veces) chi += (n - 1000.0) * (n - 1000.0) / 1000.0;
    // 5 degrees of freedom: 20.5 is the 0.1% point.
    EXPECT_LT(chi, 20.5);
    EXPECT_TRUE(OrdenAleatorio(0).empty());
    // Once sorted, the result must be 0 to 49, which proves that no number is lost or repeated.
    auto o = OrdenAleatorio(50);
    std::sort(o.begin(), o.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(o[size_t(i)], i);
}

class Barajas : public BancoPrueba {};

// Compares rows without regard to position. A multiset keeps repeated pairs, which a set would
// merge.
std::multiset<std::pair<int, int>> Pares(const std::vector<FilaPregTest>& f)
{
    std::multiset<std::pair<int, int>> r;
    for (const auto& x : f) r.insert({x.preg, x.resp});
    return r;
}

TEST_P(Barajas, BarajarPreguntasMueveLasPreguntasConSuRotacion)
{
    const auto r = Raiz();
    std::vector<std::int32_t> ps;
    for (int i = 0; i < 8; ++i) ps.push_back(Pregunta(r, 2 + i % 5));
    const auto t = Test();
    for (int i = 0; i < 8; ++i) Fila(t, i + 1, ps[size_t(i)], i % 2);
    const auto antes = Filas(t);
    // The same state is set twice, so OrdenAleatorio draws here the very order the shuffle will
    // use. This holds only while the shuffle draws nothing before its order.
    Aleatorio::FijaEstado(777);
    const auto orden = OrdenAleatorio(8);
    Aleatorio::FijaEstado(777);
    BarajaPreguntasTest(t, false);
    const auto despues = Filas(t);
    ASSERT_EQ(despues.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(despues[i].numPreg, int(i) + 1);
        EXPECT_EQ(despues[i].preg, antes[size_t(orden[i])].preg);
        EXPECT_EQ(despues[i].resp, antes[size_t(orden[i])].resp);
    }
    EXPECT_EQ(Pares(despues), Pares(antes));

    // With rotation: same questions, each rotation inside its answers.
    BarajaPreguntasTest(t, true);
    const auto rotadas = Filas(t);
    std::multiset<int> pregs, pregsAntes;
    for (const auto& f : rotadas) {
        pregs.insert(f.preg);
        EXPECT_GE(f.resp, 0);
        // Works out the question's number of answers from its index, which needs ps to have
        // consecutive indexes: ps[0] + 3 has 5 answers, so its rotation is at most 4.
        EXPECT_LT(f.resp, 2 + (f.preg - ps[0]) % 5);
    }
    for (const auto& f : antes) pregsAntes.insert(f.preg);
    EXPECT_EQ(pregs, pregsAntes);
}

TEST_P(Barajas, UnaFilaSinPreguntaSeQuedaEnSuSitio)
{
    const auto r = Raiz();
    const auto a = Pregunta(r), b = Pregunta(r), c = Pregunta(r), perdida = Pregunta(r);
    const auto t = Test();
    Fila(t, 1, a, 1);
    Fila(t, 2, perdida, 3);
    Fila(t, 3, b, 2);
    Fila(t, 4, c, 0);
    Ej(QStringLiteral("delete from Preguntas where Index = %1;").arg(perdida));
    // Each round shuffles what the last one left, so the three movable rows are compared as a set
    // of pairs.
    for (std::uint32_t semilla : {1u, 99u, 4242u, 0xABCDEu}) {
        Aleatorio::FijaEstado(semilla);
        BarajaPreguntasTest(t, false);
        const auto f = Filas(t);
        ASSERT_EQ(f.size(), 4u);
        EXPECT_EQ(f[1], (FilaPregTest{2, perdida, 3}));
        std::multiset<std::pair<int, int>> resto{{f[0].preg, f[0].resp}, {f[2].preg, f[2].resp}, {f[3].preg, f[3].resp}};
        EXPECT_EQ(resto, (std::multiset<std::pair<int, int>>{{a, 1}, {b, 2}, {c, 0}})) << semilla;
    }
}

TEST_P(Barajas, RotacionesAlAzarYVueltaAlOrden)
{
    const auto r = Raiz();
    std::vector<std::int32_t> dos;
    // With 30 questions of two answers, even draws would leave only one rotation in use about once
    // in 537 million runs, so no fixed state is needed.
    for (int i = 0; i < 30; ++i) dos.push_back(Pregunta(r, 2));
    const auto t = TestCon(dos);
    const auto otro = TestCon({dos[0], dos[1]});
    // This test shares two questions with the first. Its rotations must stay at 1, which shows
    // that the reset goes by test and not by question.
    Ej(QStringLiteral("update PregTest set Resp = 1 where Test = %1;").arg(otro));
    BarajaRespuestasTest(t);
    std::set<int> vistas;
    const auto f = Filas(t);
    for (size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].preg, dos[i]);
        vistas.insert(f[i].resp);
    }
    EXPECT_EQ(vistas, (std::set<int>{0, 1}));
    RestableceOrdenRespuestas(t);
    for (const auto& x : Filas(t)) EXPECT_EQ(x.resp, 0);
    for (const auto& x : Filas(otro)) EXPECT_EQ(x.resp, 1);

    // An empty test is left as it is.
    const auto vacio = Test();
    BarajaPreguntasTest(vacio, true);
    BarajaRespuestasTest(vacio);
    RestableceOrdenRespuestas(vacio);
    EXPECT_TRUE(Filas(vacio).empty());
}

INSTANTIATE_TEST_SUITE_P(Motores, Barajas, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
