// Date patterns are read once and kept: what they write must still follow
// the regional patterns of the moment, the sections, and the local clock
// around midnight and the changes of summer time.
#include "runtime/Conversiones.h"
#include "runtime/FormatoFechas.h"
#include "platform/ZonaPrueba.h"

#include <gtest/gtest.h>

#include <QFile>
#include <ctime>

namespace {

class FormatoFechas : public ::testing::Test {
protected:
    void SetUp() override { Regional() = ConfiguracionRegional{}; }
    void TearDown() override { Regional() = ConfiguracionRegional{}; }
};

TEST_F(FormatoFechas, LosPatronesRegionalesCambianAunqueElPatronSeGuarde)
{
    const QDateTime f(QDate(2004, 3, 5), QTime(9, 5, 7));
    EXPECT_EQ(Format(f, QStringLiteral("ddddd")), QStringLiteral("05/03/2004"));
    EXPECT_EQ(Format(f, QStringLiteral("ttttt")), QStringLiteral("9:05:07"));
    EXPECT_EQ(Format(f, QStringLiteral("c")), QStringLiteral("05/03/2004 9:05:07"));
    Regional().fechaCorta = QStringLiteral("yyyy.m.d");
    Regional().horaLarga = QStringLiteral("hh\"h\"nn");
    Regional().separadorFecha = u'-';
    EXPECT_EQ(Format(f, QStringLiteral("ddddd")), QStringLiteral("2004.3.5"));
    EXPECT_EQ(Format(f, QStringLiteral("ttttt")), QStringLiteral("09h05"));
    EXPECT_EQ(Format(f, QStringLiteral("c")), QStringLiteral("2004.3.5 09h05"));
    EXPECT_EQ(Format(f, QStringLiteral("d/m")), QStringLiteral("5-3"));
}

// A pattern given to Format takes its first section; a regional pattern is
// taken whole, whatever it holds.
TEST_F(FormatoFechas, SeccionesDelPatron)
{
    const QDateTime f(QDate(2004, 3, 5), QTime(21, 5, 7));
    struct {
        const char* patron;
        const char* texto;
    } casos[] = {{"d/m;yyyy", "5/3"},
                 {"\"a;b\" d;x", "a;b 5"},
                 {"d\\;m;x", "5;3"},
                 {"h:m:s", "21:5:7"},
                 {"m", "3"},
                 {"h m", "21 5"},
                 {"m\":\"s", "5:7"},
                 {"m/s", "3/7"},
                 {"hh:nn A/P", "09:05 P"},
                 {"HH:NN aM/pm", "09:05 pm"},
                 {"AM/pm h", "PM 9"},
                 {"\"sin cierre", "sin cierre"}};
    for (const auto& c : casos)
        EXPECT_EQ(FechaConPatron(f, QString::fromUtf8(c.patron)), QString::fromUtf8(c.texto)) << c.patron;
    Regional().fechaCorta = QStringLiteral("d;m");
    EXPECT_EQ(Format(f, QStringLiteral("ddddd")), QStringLiteral("5;3"));
    EXPECT_EQ(TextoDeFechaGeneral(QDateTime(QDate(2004, 3, 5), QTime(0, 0))), QStringLiteral("5;3"));
}

// Rounded to the second, a moment may pass midnight; one already on a whole
// second is written as it is.
TEST_F(FormatoFechas, AlrededorDeMedianoche)
{
    const QString p = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    struct {
        QTime hora;
        const char* texto;
    } casos[] = {{QTime(23, 59, 59, 499), "31/12/2003 23:59:59"},
                 {QTime(23, 59, 59, 500), "01/01/2004 00:00:00"},
                 {QTime(0, 0), "31/12/2003 00:00:00"},
                 {QTime(0, 0, 0, 1), "31/12/2003 00:00:00"}};
    for (const auto& c : casos)
        EXPECT_EQ(FechaConPatron(QDateTime(QDate(2003, 12, 31), c.hora), p), QString::fromUtf8(c.texto)) << c.texto;
    EXPECT_EQ(FechaConPatron(QDateTime(), p), QStringLiteral("00/00/0 00:00:00"));
}

// In a zone with summer time, each moment is written with its own local
// date and time, on the days the clock moves as on the others.
TEST_F(FormatoFechas, CambiosDeHoraDeVerano)
{
    if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Madrid")))
        GTEST_SKIP() << "sin datos de zonas";
    const EnZonaPrueba zona(":Europe/Madrid");
    const QString p = QStringLiteral("yyyy-mm-dd hh:nn:ss");
    // 28 March 2004: 2:00 became 3:00; 31 October 2004: 3:00 became 2:00.
    for (const QDate dia : {QDate(2004, 3, 28), QDate(2004, 10, 31), QDate(2004, 3, 27), QDate(2004, 11, 1)}) {
        const QDateTime inicio(dia, QTime(0, 0));
        for (int minutos = -30; minutos <= 26 * 60; minutos += 15) {
            const QDateTime m = inicio.addSecs(qint64(minutos) * 60);
            ASSERT_TRUE(m.isValid());
            EXPECT_EQ(FechaConPatron(m, p), m.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) << minutos;
        }
    }
    // Rounded into the hour that does not exist, the clock's reading is
    // written rounded.
    EXPECT_EQ(FechaConPatron(QDateTime(QDate(2004, 3, 28), QTime(1, 59, 59, 700)), p),
              QStringLiteral("2004-03-28 02:00:00"));
}

} // namespace
