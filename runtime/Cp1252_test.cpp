/*
 * Checks the code page conversion in both directions, then the number, texts and origin carried by
 * the error type.
 */
#include "runtime/Cp1252.h"
#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

TEST(Cp1252, IdaYVueltaDeTodosLosBytes)
{
    QByteArray todos;
    for (int i = 0; i < 256; ++i)
        todos.append(char(i));
    // Holds for all 256 bytes because the five holes map to themselves; otherwise they would come
    // back as "?".
    EXPECT_EQ(ACp1252(DeCp1252(todos)), todos);
}

TEST(Cp1252, CaracteresDelTramoAlto)
{
    // 0x81 is one of the holes, while 0xF1, 0xE1 and 0xBF lie above the table and keep their
    // value.
    struct { unsigned char byte; char16_t unicode; } casos[] = {
        {0x80, 0x20AC}, {0x93, 0x201C}, {0x94, 0x201D}, {0x96, 0x2013}, {0x85, 0x2026},
        {0xF1, 0x00F1}, {0xE1, 0x00E1}, {0xBF, 0x00BF}, {0x81, 0x0081}};
    for (auto c : casos) {
        EXPECT_EQ(DeCp1252(QByteArray(1, char(c.byte))), QString(QChar(c.unicode))) << int(c.byte);
        EXPECT_EQ(CodigoAnsi(QChar(c.unicode)), c.byte);
    }
}

TEST(Cp1252, FueraDeLaTablaEsInterrogacion)
{
    EXPECT_EQ(ACp1252(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
    EXPECT_EQ(ACp1252(QStringLiteral("año €")), QByteArray("a\xF1o \x80"));
}

TEST(ErrorEjecucion, TextoConNumeroYDescripcion)
{
    try {
        LanzaError(CodigoError::Desbordamiento);
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), 6);
        EXPECT_EQ(e.Texto(), QStringLiteral("Desbordamiento (código 6)"));
    }
    // 3021 has a standard description, but the one given takes precedence.
    ErrorEjecucion propio(3021, QStringLiteral("Sin fila"), QStringLiteral("cRecordset"));
    EXPECT_EQ(propio.Origen(), QStringLiteral("cRecordset"));
    EXPECT_STREQ(propio.what(), "Sin fila (código 3021)");
}
