/*
 * Checks the stopwatch against a clock that is fixed at a set time and then moved by hand, so
 * every expected value is exact. The fixture sets the clock before each test.
 */
#include "runtime/cCronometro.h"

#include "platform/Reloj.h"

#include <gtest/gtest.h>

namespace {
class Cronometro : public ::testing::Test {
protected:
    void SetUp() override { Reloj::Fija(QDateTime(QDate(2026, 1, 1), QTime(8, 0))); }
    void TearDown() override { Reloj::Fija({}); }
};
}

TEST_F(Cronometro, NuevoEstaAcero)
{
    cCronometro c;
    EXPECT_EQ(c.Time(), 0);
    EXPECT_EQ(c.Lap(), 0);
    EXPECT_EQ(c.TimeStr(), QStringLiteral("0.000"));
}

TEST_F(Cronometro, PausaYReanuda)
{
    cCronometro c;
    c.Start();
    Reloj::Avanza(1500);
    c.Start(); // keeps the first mark
    Reloj::Avanza(500);
    EXPECT_EQ(c.Lap(), 2000);
    c.Pause();
    EXPECT_EQ(c.Time(), 2000);
    Reloj::Avanza(10000);
    // A second Pause adds nothing: the 10000 ms passed while stopped.
    c.Pause();
    EXPECT_EQ(c.Time(), 2000);
    EXPECT_EQ(c.Lap(), 0);
    c.Start();
    Reloj::Avanza(45);
    EXPECT_EQ(c.Lap(), 45);
    // 2000 ms stored by the first Pause plus the 45 of this lap.
    EXPECT_EQ(c.Time(), 2045);
    c.Reset();
    EXPECT_EQ(c.Time(), 0);
    Reloj::Avanza(7);
    EXPECT_EQ(c.Time(), 7); // still running, from the reset
    c.Pause();
    c.Reset();
    Reloj::Avanza(100);
    EXPECT_EQ(c.Time(), 0);
    c.Clear();
    EXPECT_EQ(c.Time(), 0);
}

TEST_F(Cronometro, TextoDelTiempo)
{
    // The last case is 12 days plus 3600000 + 120000 + 3000 + 4 ms: one hour, two minutes, three
    // seconds and four.
    struct { qint64 ms; const char* texto; } casos[] = {
        {7045, "7.045"}, {65000, "1:05.000"}, {59999, "59.999"}, {60000, "1:00.000"},
        {3600000, "1:00:00.000"}, {3599999, "59:59.999"}, {86400000, "1d 0:00:00.000"},
        {90000000, "1d 1:00:00.000"}, {12 * 86400000LL + 3723004, "12d 1:02:03.004"}};
    for (const auto& c : casos) {
        cCronometro k;
        k.Start();
        Reloj::Avanza(c.ms);
        k.Pause();
        EXPECT_EQ(k.TimeStr(), QString::fromUtf8(c.texto)) << c.ms;
    }
}
