// The date-literal probe on an embedded database and the date routines.
#include "shell/FechasSQL.h"

#include "platform/Reloj.h"
#include "shell/testdata/BDSesionPrueba.h"

#include <gtest/gtest.h>

namespace {

TEST(FechasSQL, SondeoSobreLaBaseDeDatos)
{
    CarpetaTemporal tmp;
    cDatabase db;
    CreaBDSesion(db, tmp.Ruta(QStringLiteral("BD.mdb")));
    // The order is static and outlives a test, so it is emptied first: what is read below can then
    // come only from the probe.
    FijaFormatoFechaSQL(QString());
    SondeaFormatoFecha(db);
    // The engine reads "#…#" literals month first.
    EXPECT_EQ(FormatoFechaSQL(), "m/d/yyyy");
    auto rs = db.OpenRecordset(QStringLiteral("select * from Valores where Clave = 'FFecha';"));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields(QStringLiteral("ValorDate"))->Value().toDateTime().date(), QDate(2002, 2, 2));
    EXPECT_EQ(rs->Fields(QStringLiteral("ValorInt"))->Value().toInt(), 0);
    rs->CloseEx();

    // An existing probe row is left as it is.
    db.Execute(QStringLiteral("update Valores set ValorInt = 7 where Clave = 'FFecha';"));
    // The 7 marks the row: a second probe that added or rewrote it would change one of the two
    // counts.
    SondeaFormatoFecha(db);
    EXPECT_EQ(CuentaFilas(db, QStringLiteral("select * from Valores where Clave = 'FFecha';")), 1);
    EXPECT_EQ(CuentaFilas(db, QStringLiteral("select * from Valores where ValorInt = 7;")), 1);

    // A literal written in the probed order reads back as the same date.
    db.Execute(QStringLiteral("insert into Valores (Clave, ValorDate) values ('X', ") + FechaSQL(5, 3, 2008) +
               QStringLiteral(");"));
    auto x = db.OpenRecordset(QStringLiteral("select * from Valores where Clave = 'X';"));
    ASSERT_FALSE(x->Eof());
    // Day 5 and month 3 are both valid months, so a literal read in the wrong order would give 3
    // May and not an error.
    EXPECT_EQ(x->Fields(QStringLiteral("ValorDate"))->Value().toDateTime().date(), QDate(2008, 3, 5));
}

TEST(FechasSQL, LiteralEnCadaOrden)
{
    struct Caso {
        const char* formato;
        const char* literal;
    } casos[] = {{"d/m/yyyy", "#5/3/2008#"}, {"m/d/yyyy", "#3/5/2008#"}, {"yyyy/m/d", "#2008/3/5#"}};
    for (const auto& c : casos) {
        FijaFormatoFechaSQL(QString::fromUtf8(c.formato));
        EXPECT_EQ(FechaSQL(5, 3, 2008), QString::fromUtf8(c.literal)) << c.formato;
    }
    FijaFormatoFechaSQL(QStringLiteral("d/m/yyyy"));
    // 2008 is a leap year, so 31 February lies two days past the 29th.
    EXPECT_EQ(FechaSQL(31, 2, 2008), "#2/3/2008#");   // rolls over into March
    // Leaves the shared order empty again, as before any probe.
    FijaFormatoFechaSQL(QString());
}

TEST(FechasSQL, CalculaFecha)
{
    // With the clock in 2008 the two-digit limit is 9, which puts the change of century between
    // the years 9 and 10 tested below.
    Reloj::Fija(QDateTime(QDate(2008, 6, 1), QTime(12, 0)));
    EXPECT_EQ(CalculaFecha(29, 2, 2007), QDate(2007, 3, 1));
    EXPECT_EQ(CalculaFecha(1, 13, 2007), QDate(2008, 1, 1));
    EXPECT_EQ(CalculaFecha(1, 1, 5), QDate(2005, 1, 1));
    EXPECT_EQ(CalculaFecha(1, 1, 9), QDate(2009, 1, 1));
    EXPECT_EQ(CalculaFecha(1, 1, 10), QDate(1910, 1, 1));
    EXPECT_EQ(CalculaFecha(1, 1, 50), QDate(1950, 1, 1));
    // Day 0 steps back to the last day of the month before.
    EXPECT_EQ(CalculaFecha(0, 3, 2008), QDate(2008, 2, 29));
    Reloj::Fija(QDateTime());
}

TEST(FechasSQL, DiasDelMes)
{
    struct Caso {
        int m, y, dias;
    } casos[] = {{2, 1900, 28}, {2, 2000, 29}, {2, 2004, 29}, {2, 2007, 28}, {13, 2000, 0},
                 {0, 2000, 0}, {4, 2000, 30}, {12, 2000, 31}, {9, 2001, 30}};
    for (const auto& c : casos) {
        std::int16_t y = std::int16_t(c.y);
        EXPECT_EQ(DiasDelMes(std::int16_t(c.m), y), c.dias) << c.m << "/" << c.y;
        // A year other than -1 must come back unchanged.
        EXPECT_EQ(y, c.y);
    }
    // 2012 is a leap year, so the 29 days show that the year was taken from the clock before
    // February was worked out.
    Reloj::Fija(QDateTime(QDate(2012, 6, 1), QTime(12, 0)));
    std::int16_t y = -1;
    EXPECT_EQ(DiasDelMes(2, y), 29);
    EXPECT_EQ(y, 2012);
    Reloj::Fija(QDateTime());
}

} // namespace
