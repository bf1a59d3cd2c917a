#include "platform/Aleatorio.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"

#include <gtest/gtest.h>

TEST(Avisos, RespuestaSilenciosaSegunEstilo)
{
    struct { int estilo; int esperada; } casos[] = {
        {0, 1},            // OK only: OK
        {1, 2},            // OK/Cancel: Cancel
        {2, 3},            // Abort/Retry/Ignore: no cancel, default Abort
        {2 + 256, 4},      // …second button as default: Retry
        {3, 2},            // Yes/No/Cancel: Cancel
        {4, 6},            // Yes/No: default Yes
        {4 + 256, 7},      // Yes/No, second default: No
        {4 + 32 + 256, 7}, // icon bits do not matter
        {5, 2},            // Retry/Cancel: Cancel
    };
    for (auto c : casos)
        EXPECT_EQ(Mensaje(QStringLiteral("x"), c.estilo), c.esperada) << c.estilo;
}

TEST(Avisos, ElContestadorDePruebaRegistraYResponde)
{
    {
        AvisosDePrueba avisos;
        avisos.Responde(RespuestaMsg::No);
        EXPECT_EQ(Mensaje(QStringLiteral("¿Borrar?"), 4 + 32, QStringLiteral("Preguntas")), RespuestaMsg::No);
        EXPECT_EQ(Mensaje(QStringLiteral("Hecho")), RespuestaMsg::Aceptar);
        ASSERT_EQ(avisos.pedidas.size(), 2u);
        EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Preguntas"));
        EXPECT_EQ(avisos.pedidas[0].estilo, 36);
    }
    // Uninstalled when it goes out of scope.
    EXPECT_EQ(Mensaje(QStringLiteral("x"), 4), RespuestaMsg::Si);
}

TEST(Aleatorio, SecuenciaDelGeneradorOriginal)
{
    Aleatorio::FijaEstado(0x50000);
    // First values of the classic runtime's Rnd without Randomize.
    EXPECT_NEAR(Aleatorio::Rnd(), 0.7055475f, 1e-6);
    EXPECT_NEAR(Aleatorio::Rnd(), 0.533424f, 1e-6);
    EXPECT_NEAR(Aleatorio::Rnd(), 0.5795186f, 1e-6);
    Aleatorio::FijaEstado(123);
    for (int i = 0; i < 1000; ++i) {
        const int n = Aleatorio::Entero(3, 7);
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 7);
    }
}

TEST(Reloj, FijoYAvanza)
{
    const QDateTime t(QDate(2008, 3, 7), QTime(9, 5));
    Reloj::Fija(t);
    EXPECT_EQ(Reloj::Ahora(), t);
    Reloj::Avanza(1500);
    EXPECT_EQ(Reloj::Milisegundos(), 1500);
    EXPECT_EQ(Reloj::Ahora(), t.addMSecs(1500));
    Reloj::Fija({});
    EXPECT_NE(Reloj::Ahora(), t.addMSecs(1500));
}
