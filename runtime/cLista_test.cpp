/*
 * Fills cLista and cItemList, searches, removes and sorts, and compares the entries with what they
 * should be. Entries are built so that text and datum both tell the original position, which makes
 * a lost, doubled or reordered entry show. Sorting is checked against a fixed table and against a
 * plain exchange sort run beside the list. Calls that must fail go through a helper that turns the
 * thrown ErrorEjecucion into its number.
 */
#include "runtime/cLista.h"

#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include <functional>

namespace {
// Gives the number carried by the ErrorEjecucion that f throws, or 0 when f returns normally; an
// exception of another type passes through and fails the test.
int NumeroDeError(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErrorEjecucion& e) {
        return e.Numero();
    }
    return 0;
}

// Entry 7 holds "e7" and 70, so either half tells where an entry started.
cLista ListaDe(int n)
{
    cLista l;
    for (int i = 0; i < n; ++i)
        l.AddItem(QStringLiteral("e%1").arg(i), i * 10);
    return l;
}
}

TEST(cLista, CreceSinPerderEntradas)
{
    // One entry more than the 100 places reserved at the start, so that growth is exercised too.
    cLista l = ListaDe(101);
    EXPECT_EQ(l.ListCount(), 101);
    EXPECT_EQ(l.NewIndex(), 100);
    for (int i = 0; i < 101; ++i) {
        EXPECT_EQ(l.List(i), QStringLiteral("e%1").arg(i));
        EXPECT_EQ(l.ItemData(i), i * 10);
    }
    l.Clear();
    EXPECT_EQ(l.ListCount(), 0);
    EXPECT_EQ(l.NewIndex(), -1);
}

TEST(cLista, MuchasEntradas)
{
    cLista l = ListaDe(5000);
    ASSERT_EQ(l.ListCount(), 5000);
    EXPECT_EQ(l.Find(QStringLiteral("e4999")), 4999);
    EXPECT_EQ(l.FindItemData(49990), 4999);
    // 4999 entries stay, each one place lower: the old entry 4999 is now at 4998, still with
    // 49990.
    l.RemoveItem(0);
    EXPECT_EQ(l.List(0), QStringLiteral("e1"));
    EXPECT_EQ(l.ItemData(4998), 49990);
    l.AddFrom(l);
    EXPECT_EQ(l.ListCount(), 9998);
    EXPECT_EQ(l.List(9997), QStringLiteral("e4999"));
    EXPECT_EQ(l.NewIndex(), 9997);
}

TEST(cLista, CopyFromYAddFrom)
{
    // Empty, single, exactly the first reserve, twice that, and one beyond.
    for (int n : {0, 1, 100, 200, 201}) {
        cLista origen = ListaDe(n);
        // The target starts with three entries, so a copy that added instead of replacing would
        // show in the count, even for n = 0.
        cLista copia = ListaDe(3);
        copia.CopyFrom(origen);
        ASSERT_EQ(copia.ListCount(), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(copia.List(i), origen.List(i));
            EXPECT_EQ(copia.ItemData(i), origen.ItemData(i));
        }
    }
    cLista a = ListaDe(2);
    a.AddFrom(ListaDe(3));
    ASSERT_EQ(a.ListCount(), 5);
    EXPECT_EQ(a.List(4), QStringLiteral("e2"));
    a.AddFrom(a);
    EXPECT_EQ(a.ListCount(), 10);
}

TEST(cLista, BusquedasYBorrado)
{
    cLista l;
    l.AddItem(QStringLiteral("Uno"), 1);
    l.AddItem(QStringLiteral("dos"), 2);
    l.AddItem(QStringLiteral("Uno"), 3);
    EXPECT_EQ(l.Find(QStringLiteral("Uno")), 0);
    EXPECT_EQ(l.Find(QStringLiteral("uno")), -1);
    EXPECT_EQ(l.FindItemData(3), 2);
    EXPECT_EQ(l.FindItemData(9), -1);
    l.ItemData(1, 20);
    EXPECT_EQ(l.ItemData(1), 20);
    l.RemoveItem(0);
    EXPECT_EQ(l.ListCount(), 2);
    EXPECT_EQ(l.List(0), QStringLiteral("dos"));
    EXPECT_EQ(l.ItemData(1), 3);
    // Two entries remain, so 2 equals the count and is the first index too high.
    EXPECT_EQ(NumeroDeError([&] { l.List(2); }), CodigoError::FueraDeIntervalo);
    EXPECT_EQ(NumeroDeError([&] { l.RemoveItem(-1); }), CodigoError::FueraDeIntervalo);
}

TEST(cLista, OrderEsEstableYPorUnidadesDeCodigo)
{
    cLista l;
    const char* textos[] = {"b", "B", "a", "Zeta", "ábaco", "b", "A", "10", "9"};
    int i = 0;
    for (const char* t : textos)
        l.AddItem(QString::fromUtf8(t), i++);
    l.Order();
    // "ábaco" sorts after "zeta" by code unit, not by a collation.
    const char* orden[] = {"10", "9", "a", "A", "b", "B", "b", "Zeta", "ábaco"};
    // The data are the positions before sorting: the three entries with key "b" stay in the order
    // 0, 1, 5 and the two with key "a" in the order 2, 6.
    const int datos[] = {7, 8, 2, 6, 0, 1, 5, 3, 4};
    ASSERT_EQ(l.ListCount(), 9);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(l.List(k), QString::fromUtf8(orden[k])) << k;
        EXPECT_EQ(l.ItemData(k), datos[k]) << k;
    }
    cLista vacia;
    vacia.Order();
    EXPECT_EQ(vacia.ListCount(), 0);
    cLista una = ListaDe(1);
    una.Order();
    EXPECT_EQ(una.List(0), QStringLiteral("e0"));
}

TEST(cLista, OrderComoElIntercambioDesdeAtras)
{
    // Many texts equal but for case, so stability shows.
    std::mt19937 gen(3);
    // One to three letters out of four give at most 4 + 16 + 64 = 84 keys once lower-cased, so 700
    // entries must share many.
    std::uniform_int_distribution<int> letra(0, 3), mayuscula(0, 1), largo(1, 3);
    QStringList textos;
    for (int i = 0; i < 700; ++i) {
        QString t;
        for (int k = largo(gen); k > 0; --k)
            t += QChar(char16_t((mayuscula(gen) ? u'A' : u'a') + letra(gen)));
        textos << t;
    }
    // The exchange sort the list has always done, step by step.
    std::vector<std::pair<QString, int>> esperado;
    for (int i = 0; i < textos.size(); ++i)
        esperado.emplace_back(textos[i], i);
    const int n = int(esperado.size());
    // Each pass carries the smallest remaining key down to place i - 1; the strict comparison
    // leaves equal neighbours alone, so they keep their order.
    for (int i = 1; i < n; ++i)
        for (int j = n - 1; j >= i; --j)
            if (esperado[j].first.toLower() < esperado[j - 1].first.toLower())
                std::swap(esperado[j], esperado[j - 1]);

    cLista l;
    for (int i = 0; i < textos.size(); ++i)
        l.AddItem(textos[i], i);
    l.Order();
    ASSERT_EQ(l.ListCount(), n);
    for (int k = 0; k < n; ++k) {
        EXPECT_EQ(l.List(k), esperado[k].first) << k;
        EXPECT_EQ(l.ItemData(k), esperado[k].second) << k;
    }
    // Still a list that grows as before.
    l.AddItem(QStringLiteral("nuevo"), -1);
    EXPECT_EQ(l.NewIndex(), n);
}

TEST(cItemList, AltaInsercionYBusqueda)
{
    cItemList l;
    l.AddItem(5, -1, 1);
    l.AddItem(7, -1, 2);
    l.AddItem(5, -1, 3);
    l.AddItem(9, 0, 4); // at the front
    l.AddItem(8, 4, 5); // at the end
    ASSERT_EQ(l.ListCount(), 5);
    const int items[] = {9, 5, 7, 5, 8};
    const int tipos[] = {4, 1, 2, 3, 5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(l.ItemData(i), items[i]);
        EXPECT_EQ(l.ItemType(i), tipos[i]);
    }
    EXPECT_EQ(l.FindItem(5, -1), 1);
    EXPECT_EQ(l.FindItem(5, 3), 3);
    EXPECT_EQ(l.FindItem(5, 2), -1);
    EXPECT_EQ(l.FindItem(6, -1), -1);
    l.ItemType(2, 9);
    EXPECT_EQ(l.FindItem(7, 9), 2);
    for (int i = 0; i < 300; ++i)
        l.AddItem(1000 + i, -1, 0);
    EXPECT_EQ(l.ListCount(), 305);
    EXPECT_EQ(l.ItemData(304), 1299);
    l.Clear();
    EXPECT_EQ(l.ListCount(), 0);
}

TEST(cItemList, IndiceFueraDeIntervaloEsError380)
{
    cItemList l;
    l.AddItem(1, -1, 1);
    EXPECT_EQ(NumeroDeError([&] { l.ItemType(1); }), 380);
    EXPECT_EQ(NumeroDeError([&] { l.ItemType(-1, 2); }), 380);
    EXPECT_EQ(NumeroDeError([&] { l.ItemData(1); }), 380);
    // With one pair in the list the positions accepted are -1, 0 and 1; a wrong position raises
    // FueraDeIntervalo, a wrong index 380.
    EXPECT_EQ(NumeroDeError([&] { l.AddItem(2, 3, 0); }), CodigoError::FueraDeIntervalo);
}
