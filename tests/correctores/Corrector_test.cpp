/*
 * Checks the parts of the answer key that need no window: the grid that lays numbered answers out
 * in columns, the letters shown and worked out for an answer, and the random fill. Most tests run
 * a table of hand-computed cases. The grid is also checked by a round trip, from an answer's
 * number to its pixel and back.
 */
#include "platform/Aleatorio.h"
#include "tests/correctores/Corrector.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(RejillaCorrector, ColumnasDeDiezFilas)
{
    struct Caso {
        int letras, columnas;
    };
    // 205 / 20 leaves 10 whole rows, and the columns are rounded up: 25 letters need 3, 999 need
    // 100. No letters give 0 columns, so the width is not compared there, as 600 / 0 has no
    // meaning.
    for (const Caso c : {Caso{25, 3}, Caso{20, 2}, Caso{10, 1}, Caso{1, 1}, Caso{0, 0}, Caso{999, 100}}) {
        // Rows of 20 pixels in a box 205 high: R = 10.
        const GeometriaRejilla g = CalculaRejilla(c.letras, 600, 205, 20);
        EXPECT_EQ(g.filas, 10);
        EXPECT_EQ(g.columnas, c.columnas) << c.letras;
        if (c.columnas > 0) {
            EXPECT_DOUBLE_EQ(g.ancho, 600.0 / c.columnas);
        }
    }
    // 25 letters: 1-10, 11-20, 21-25 down the columns.
    const GeometriaRejilla g = CalculaRejilla(25, 600, 205, 20);
    EXPECT_EQ(g.Columna(10), 0);
    EXPECT_EQ(g.Columna(11), 1);
    EXPECT_EQ(g.Fila(11), 0);
    EXPECT_EQ(g.Columna(25), 2);
    EXPECT_EQ(g.Fila(25), 4);
    // Three columns share 600 pixels, 200 each, so answer 21, the first of the third column,
    // starts at 400. Answer 25 is in row 4, at 4 · 20 = 80.
    EXPECT_DOUBLE_EQ(g.X(21), 400.0);
    EXPECT_EQ(g.Y(25), 80);
}

TEST(RejillaCorrector, RespuestaBajoUnPunto)
{
    const GeometriaRejilla g = CalculaRejilla(25, 600, 205, 20);
    struct Caso {
        double x, y;
        int respuesta;
    };
    // For (405, 85) the column is 405 / 200 = 2 and the row 85 / 20 = 4, which gives 2 · 10 + 4 +
    // 1 = 25. A point outside every answer gives 0.
    const Caso casos[] = {
        {5, 5, 1},        {5, 199, 10},    {205, 5, 11},  {405, 85, 25},
        {405, 105, 0},    // below the last answer of the last column
        {605, 5, 0},      // right of the last column
        {5, 205, 0},      // below the last row
        {-3, 5, 0},       {5, -1, 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(g.RespuestaEn(c.x, c.y), c.respuesta) << c.x << "," << c.y;
    // n = c·R + r + 1 over every cell.
    for (int n = 1; n <= 25; ++n)
        EXPECT_EQ(g.RespuestaEn(g.X(n) + 1, g.Y(n) + 1), n);
}

TEST(RejillaCorrector, CajaMasBajaQueUnaFilaTieneUna)
{
    // None of these heights holds a row of 20, yet one row is kept. The three answers then stand
    // side by side, 30 pixels each, and x = 65 falls in the third.
    for (double alto : {0.0, 5.0, 19.0}) {
        const GeometriaRejilla g = CalculaRejilla(3, 90, alto, 20);
        EXPECT_EQ(g.filas, 1);
        EXPECT_EQ(g.columnas, 3);
        EXPECT_EQ(g.RespuestaEn(65, 2), 3);
    }
    // Nor does a row height of 0 divide by zero.
    EXPECT_EQ(CalculaRejilla(4, 10, 10, 0).alto, 1);
    EXPECT_EQ(CalculaRejilla(4, 0.2, 10, 5).RespuestaEn(0, 0), 1);
}

TEST(LetrasCorrector, OtrosCaracteresSeVenComoInterrogacion)
{
    const std::pair<QChar, QString> casos[] = {{u'A', "A"}, {u'F', "F"}, {u'G', "?"}, {u'a', "?"},
                                               {u'1', "?"}, {u'@', "?"}, {u' ', "?"}};
    for (const auto& [c, visto] : casos)
        EXPECT_EQ(LetraVisible(c), visto);
    EXPECT_EQ(PosicionLetra(u'C'), 2);
    EXPECT_EQ(PosicionLetra(u'X'), -1);
}

TEST(LetrasCorrector, LetraDeCadaPregunta)
{
    struct Caso {
        std::int16_t correcta;
        int resp, numResp;
        QChar letra;
    };
    // correcta is a bit mask, bit 0 for answer 1, and resp is added to the bit's position modulo
    // numResp: 4 is bit 2, and (2 + 2) % 4 = 0 gives A.
    const Caso casos[] = {
        {4, 2, 4, u'A'},  // answer 3 rotated by 2 of 4
        {5, 0, 4, u'C'},  // answers 1 and 3: the highest
        {1, 0, 2, u'A'},  {32, 1, 6, u'A'}, {2, 3, 4, u'A'},
        {0, 0, 4, QChar()},  // no correct answer
        {64, 0, 6, QChar()}, // beyond F
        {-1, 0, 4, QChar()},
        {8, 0, 3, QChar()},  // answer 4 of a question of 3
        {1, 0, 0, QChar()},  // no answers at all
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LetraDePregunta(c.correcta, c.resp, c.numResp), c.letra) << c.correcta << " " << c.resp;
}

TEST(LetrasCorrector, NumeroDeRespuestas)
{
    EXPECT_EQ(AjustaNumeroRespuestas(QStringLiteral("ABCDEFABCD"), 7), QStringLiteral("ABCDEFA"));
    EXPECT_EQ(AjustaNumeroRespuestas(QStringLiteral("BC"), 5), QStringLiteral("BCAAA"));
    EXPECT_EQ(AjustaNumeroRespuestas(QStringLiteral("B?"), 2), QStringLiteral("B?"));
    EXPECT_EQ(AjustaNumeroRespuestas(QString(), 999).size(), 999);
}

TEST(LetrasCorrector, AleatoriasEntreLasPrimerasLetras)
{
    for (int letras = 2; letras <= 6; ++letras) {
        Aleatorio::FijaEstado(0x1234);
        const QString r = RespuestasAleatorias(400, letras);
        ASSERT_EQ(r.size(), 400);
        QSet<QChar> vistas;
        for (QChar c : r) {
            EXPECT_GE(c, u'A');
            EXPECT_LT(c.unicode(), u'A' + letras);
            vistas.insert(c);
        }
        // With 400 draws every letter turns up.
        EXPECT_EQ(vistas.size(), letras);
        // The seeded generator repeats.
        Aleatorio::FijaEstado(0x1234);
        EXPECT_EQ(RespuestasAleatorias(400, letras), r);
    }
    EXPECT_TRUE(RespuestasAleatorias(0, 3).isEmpty());
}
