/*
 * Checks key matching, value search, removal and growth through the public methods, building a
 * fresh dictionary in each test.
 */
#include "runtime/cDictionary.h"

#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

TEST(cDictionary, ClavesSinDistinguirMayusculas)
{
    cDictionary d;
    EXPECT_EQ(d.Entry(QStringLiteral("Pag")), QString());
    d.Entry(QStringLiteral("Pag"), QStringLiteral("1"));
    d.Entry(QStringLiteral("PAG"), QStringLiteral("2"));
    EXPECT_EQ(d.ListCount(), 1);
    EXPECT_EQ(d.List(0), QStringLiteral("Pag"));
    EXPECT_EQ(d.Entry(QStringLiteral("pag")), QStringLiteral("2"));
    EXPECT_TRUE(d.Exists(QStringLiteral("pAG")));
    EXPECT_FALSE(d.Exists(QStringLiteral("Fecha")));
    d.Entry(QStringLiteral("Título"), QStringLiteral("x"));
    // Í and í match as capitals of one letter, while the next check shows that i without its
    // accent is another key.
    EXPECT_EQ(d.Find(QStringLiteral("TÍTULO")), 1);
    EXPECT_EQ(d.Find(QStringLiteral("titulo")), -1);
}

TEST(cDictionary, BorradoYBusquedaDeValores)
{
    cDictionary d;
    d.Entry(QStringLiteral("a"), QStringLiteral("uno"));
    d.Entry(QStringLiteral("b"), QStringLiteral("Dos"));
    d.Entry(QStringLiteral("c"), QStringLiteral("dos"));
    // Both b and c hold this value once capitals are ignored; b was stored first.
    EXPECT_EQ(d.FindValue(QStringLiteral("DOS")), QStringLiteral("b"));
    EXPECT_EQ(d.FindValue(QStringLiteral("tres")), QString());
    d.RemoveEntry(QStringLiteral("B"));
    ASSERT_EQ(d.ListCount(), 2);
    EXPECT_EQ(d.List(0), QStringLiteral("a"));
    EXPECT_EQ(d.List(1), QStringLiteral("c"));
    d.RemoveEntry(QStringLiteral("zz"));
    EXPECT_EQ(d.ListCount(), 2);
    try {
        // With two entries left, 2 is the first position out of range; ADD_FAILURE runs only if
        // nothing is raised.
        d.List(2);
        ADD_FAILURE();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.Numero(), CodigoError::FueraDeIntervalo);
    }
    d.Clear();
    EXPECT_EQ(d.ListCount(), 0);
}

// Clear reserves room for 100 entries, so the 101st goes past that and must leave earlier entries
// and their order intact.
TEST(cDictionary, CienYUnaEntradas)
{
    cDictionary d;
    for (int i = 0; i < 101; ++i)
        d.Entry(QStringLiteral("k%1").arg(i), QString::number(i));
    ASSERT_EQ(d.ListCount(), 101);
    for (int i = 0; i < 101; ++i) {
        EXPECT_EQ(d.List(i), QStringLiteral("k%1").arg(i));
        EXPECT_EQ(d.Entry(QStringLiteral("K%1").arg(i)), QString::number(i));
    }
}
