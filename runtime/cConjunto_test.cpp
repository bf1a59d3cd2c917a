#include "runtime/cConjunto.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>
#include <vector>

TEST(cConjunto, Vacio)
{
    cConjunto c;
    EXPECT_FALSE(c.FindItem(0));
    EXPECT_FALSE(c.FindItem(std::numeric_limits<std::int32_t>::min()));
    EXPECT_EQ(c.ItemCount(), 0);
}

// Values the table's hash (times 2654435769, the high bits) sends to its
// first and last slots, both signs: one run of taken slots that wraps past
// the end of the table, through every doubling.
TEST(cConjunto, CreceSinPerderValores)
{
    std::uint32_t inverso = 2654435769u; // its inverse, by Newton's steps
    for (int i = 0; i < 5; ++i)
        inverso *= 2 - 2654435769u * inverso;
    ASSERT_EQ(inverso * 2654435769u, 1u);
    const auto valor = [&](std::int32_t i) { return std::int32_t(std::uint32_t(i) * inverso); };
    cConjunto c;
    std::vector<std::int32_t> puestos;
    for (std::int32_t i = -600; i < 600; ++i) {
        c.AddItem(valor(i));
        puestos.push_back(valor(i));
        // Just past each doubling every value is still there.
        if ((puestos.size() & (puestos.size() - 1)) == 0 || puestos.size() % 12 == 0)
            for (const std::int32_t p : puestos)
                ASSERT_TRUE(c.FindItem(p)) << p << " tras " << puestos.size();
        ASSERT_EQ(c.ItemCount(), int(puestos.size()));
    }
    for (std::int32_t i = 600; i < 1200; ++i)
        EXPECT_FALSE(c.FindItem(valor(i))) << i;
    c.AddItem(valor(-600));
    c.AddItem(valor(0));
    EXPECT_EQ(c.ItemCount(), 1200);
}

TEST(cConjunto, MuchosValoresDesordenados)
{
    cConjunto c;
    std::set<std::int32_t> referencia;
    std::mt19937 gen(7);
    std::uniform_int_distribution<std::int32_t> d(-5000, 5000);
    for (int i = 0; i < 1234; ++i) {
        const std::int32_t v = d(gen);
        c.AddItem(v);
        referencia.insert(v);
    }
    EXPECT_EQ(c.ItemCount(), int(referencia.size()));
    for (int v = -5001; v <= 5001; ++v)
        EXPECT_EQ(c.FindItem(v), referencia.count(v) == 1) << v;
}

TEST(cConjunto, DoscientosCincuenta)
{
    cConjunto c;
    for (int i = 0; i < 250; ++i)
        c.AddItem(i * 3);
    EXPECT_EQ(c.ItemCount(), 250);
    for (int i = 0; i < 250; ++i)
        EXPECT_TRUE(c.FindItem(i * 3));
    EXPECT_FALSE(c.FindItem(1));
    c.AddItem(0);
    c.AddItem(747);
    EXPECT_EQ(c.ItemCount(), 250);
}

TEST(cConjunto, ExtremosYDuplicados)
{
    cConjunto c;
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    c.AddItem(min);
    c.AddItem(max);
    EXPECT_TRUE(c.FindItem(min));
    for (int i = 0; i < 200; ++i)
        c.AddItem(i);
    EXPECT_TRUE(c.FindItem(min));
    EXPECT_TRUE(c.FindItem(max));
    EXPECT_EQ(c.ItemCount(), 202);

    cConjunto d;
    d.AddItemFast(3);
    d.AddItemFast(3);
    EXPECT_EQ(d.ItemCount(), 2);
    EXPECT_TRUE(d.FindItem(3));
    for (int i = 0; i < 98; ++i)
        d.AddItemFast(3);
    d.AddItem(3);
    EXPECT_EQ(d.ItemCount(), 100);
    EXPECT_TRUE(d.FindItem(3));
    d.AddItemFast(min);
    d.AddItemFast(min);
    d.AddItem(min);
    EXPECT_EQ(d.ItemCount(), 102);
    EXPECT_TRUE(d.FindItem(min));
    d.Clear();
    EXPECT_EQ(d.ItemCount(), 0);
    EXPECT_FALSE(d.FindItem(3));
}

// Past a few thousand merged values the merge moves blocks; the order, the
// duplicates and the answers must be those of the plain merge.
TEST(cConjunto, MuchosValoresConDuplicados)
{
    cConjunto c;
    std::multiset<std::int32_t> referencia;
    std::mt19937 gen(3);
    std::uniform_int_distribution<std::int32_t> d(std::numeric_limits<std::int32_t>::min(), 20000);
    for (int i = 0; i < 30000; ++i) {
        std::int32_t v = d(gen);
        if (v < -20000)
            v = std::numeric_limits<std::int32_t>::min() - v % 3; // min, min + 1 or min + 2
        if (i % 7 == 0) {
            c.AddItemFast(v);
            referencia.insert(v);
        } else if (!c.FindItem(v)) {
            c.AddItem(v);
            referencia.insert(v);
        }
    }
    EXPECT_EQ(c.ItemCount(), int(referencia.size()));
    for (std::int32_t v = -20001; v <= 20001; ++v)
        ASSERT_EQ(c.FindItem(v), referencia.count(v) > 0) << v;
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(c.FindItem(std::numeric_limits<std::int32_t>::min() + k),
                  referencia.count(std::numeric_limits<std::int32_t>::min() + k) > 0);
}

// A value FindItem missed and another call then added is not added twice.
TEST(cConjunto, AddItemTrasFindItemYCambio)
{
    cConjunto c;
    EXPECT_FALSE(c.FindItem(9));
    c.AddItemFast(9);
    c.AddItem(9);
    EXPECT_EQ(c.ItemCount(), 1);
    EXPECT_FALSE(c.FindItem(4));
    c.Clear();
    c.AddItem(4);
    c.AddItem(4);
    EXPECT_EQ(c.ItemCount(), 1);
}

// Every operation in a random order on few values, the extremes among them,
// against a plain multiset: a search that missed must not lend its place to
// a later insertion of the same value once anything else went in.
TEST(cConjunto, ComoUnConjuntoCualquiera)
{
    const std::int32_t min = std::numeric_limits<std::int32_t>::min();
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    std::vector<std::int32_t> valores{min, min + 1, -1, 0, 1, max, max - 1};
    std::mt19937 gen(5);
    for (int i = 0; i < 40; ++i)
        valores.push_back(std::int32_t(gen()));
    std::uniform_int_distribution<int> cual(0, int(valores.size()) - 1), que(0, 99);
    cConjunto c;
    std::multiset<std::int32_t> referencia;
    for (int paso = 0; paso < 200000; ++paso) {
        const std::int32_t v = valores[size_t(cual(gen))];
        const int q = que(gen);
        if (q < 45) {
            ASSERT_EQ(c.FindItem(v), referencia.count(v) > 0) << paso;
        } else if (q < 85) {
            c.AddItem(v);
            if (referencia.count(v) == 0)
                referencia.insert(v);
        } else if (q < 99) {
            c.AddItemFast(v);
            referencia.insert(v);
        } else if (gen() % 50 == 0) {
            c.Clear();
            referencia.clear();
        }
        ASSERT_EQ(c.ItemCount(), int(referencia.size())) << paso;
    }
    for (const std::int32_t v : valores)
        EXPECT_EQ(c.FindItem(v), referencia.count(v) > 0) << v;
}
