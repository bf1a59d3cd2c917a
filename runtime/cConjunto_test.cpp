#include "runtime/cConjunto.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>

TEST(cConjunto, Vacio)
{
    cConjunto c;
    EXPECT_FALSE(c.FindItem(0));
    EXPECT_FALSE(c.FindItem(std::numeric_limits<std::int32_t>::min()));
    EXPECT_EQ(c.ItemCount(), 0);
}

TEST(cConjunto, FusionaAlLlenarseElBuffer)
{
    cConjunto c;
    for (int i = 0; i < 99; ++i)
        c.AddItem(1000 - i * 7);
    EXPECT_EQ(c.EnBuffer(), 99);
    EXPECT_EQ(c.Fusionados(), 0);
    c.AddItem(5);
    EXPECT_EQ(c.EnBuffer(), 0);
    EXPECT_EQ(c.Fusionados(), 100);
    for (int i = 0; i < 99; ++i)
        EXPECT_TRUE(c.FindItem(1000 - i * 7)) << i;
    EXPECT_TRUE(c.FindItem(5));
    EXPECT_FALSE(c.FindItem(6));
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
    EXPECT_EQ(c.Fusionados(), 200);
    EXPECT_EQ(c.EnBuffer(), 50);
    for (int i = 0; i < 250; ++i)
        EXPECT_TRUE(c.FindItem(i * 3));
    EXPECT_FALSE(c.FindItem(1));
    c.AddItem(0);   // merged
    c.AddItem(747); // buffered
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
    EXPECT_EQ(d.Fusionados(), 100);
    EXPECT_TRUE(d.FindItem(3));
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
