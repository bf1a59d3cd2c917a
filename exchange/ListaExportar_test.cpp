/*
 * Checks the export list through its public methods, with no database or widgets. A stub callback
 * supplies predictable category texts, and a helper turns the list into pairs that can be compared
 * whole. The cases cover adding, growth of the arrays, removal of blocks and rereading, and they
 * compare grid rows as well as elements, because the two are stored apart and could drift.
 */
#include "exchange/ListaExportar.h"

#include "runtime/ErrorEjecucion.h"

#include <gtest/gtest.h>

namespace {
// The category text depends on the key, as in "cat/10", so a row built with the wrong key shows
// up. Type 6 gets a fixed text to prove that the type reaches the callback too.
ListaExportar Lista()
{
    return ListaExportar([](std::int16_t tipo, std::int32_t clave) {
        return tipo == 6 ? QStringLiteral("propia") : QStringLiteral("cat/%1").arg(clave);
    });
}

// Reads through Tipo and Elem from 1 to ElemCount, so the spare slots of the arrays never enter a
// comparison.
std::vector<std::pair<std::int16_t, std::int32_t>> Pares(const ListaExportar& l)
{
    std::vector<std::pair<std::int16_t, std::int32_t>> v;
    for (std::int32_t i = 1; i <= l.ElemCount(); ++i)
        v.emplace_back(l.Tipo(i), l.Elem(i));
    return v;
}
}

TEST(ListaExportar, UnParRepetidoQuedaEnUnaFila)
{
    ListaExportar l = Lista();
    // The blank row counts as a row: the size is 1 both before and after the first element, and
    // only the contents tell the two states apart.
    ASSERT_EQ(l.Filas().size(), 1u);
    EXPECT_EQ(l.Filas()[0], FilaExportar{});
    EXPECT_EQ(l.AgregarElemento(3, 10, QStringLiteral("Examen")), 0);
    // The refused repeat must leave the row count alone as well as return 1.
    EXPECT_EQ(l.AgregarElemento(3, 10, QStringLiteral("Examen")), 1);
    ASSERT_EQ(l.Filas().size(), 1u);
    EXPECT_EQ(l.Filas()[0], (FilaExportar{QStringLiteral("Test"), QStringLiteral(" cat/10"), QStringLiteral("Examen")}));
    EXPECT_EQ(l.ElemCount(), 1);
    // The same key under another type is another element.
    EXPECT_EQ(l.AgregarElemento(0, 10, QStringLiteral("P")), 0);
    EXPECT_EQ(l.ElemCount(), 2);
    // A type the list does not take changes nothing.
    EXPECT_EQ(l.AgregarElemento(4, 1, QStringLiteral("x")), 3);
    EXPECT_EQ(l.ElemCount(), 2);
}

TEST(ListaExportar, TextosDeCategoriaPorTipo)
{
    ListaExportar l = Lista();
    l.AgregarElemento(5, 1, QStringLiteral("Mi carpeta"));
    l.AgregarElemento(12, 2, QStringLiteral("1º A"));
    l.AgregarElemento(6, 3, QStringLiteral("Clave"));
    l.AgregarElemento(0, 4, QStringLiteral("¿?"));
    ASSERT_EQ(l.Filas().size(), 4u);
    EXPECT_EQ(l.Filas()[0], (FilaExportar{QStringLiteral("Carpeta"), QStringLiteral(" (Todas)"), QStringLiteral("Mi carpeta")}));
    // A group never asks the callback, so only the leading space is left; a "cat/2" here would
    // mean that it did.
    EXPECT_EQ(l.Filas()[1], (FilaExportar{QStringLiteral("Grupo"), QStringLiteral(" "), QStringLiteral("1º A")}));
    EXPECT_EQ(l.Filas()[2].categoria, QStringLiteral(" propia"));
    EXPECT_EQ(l.Filas()[3].tipo, QStringLiteral("Pregunta"));
}

TEST(ListaExportar, TextoDeLaListaCortadoACien)
{
    // Exactly 100 characters is the longest text left whole.
    const QString cien(100, u'x');
    EXPECT_EQ(TextoElementoLista(cien), cien);
    // The change from a to b falls at the cut, so keeping one character too many or too few
    // changes the result: 120 characters become 97 a's and three dots.
    const QString largo = QString(97, u'a') + QString(23, u'b');
    EXPECT_EQ(TextoElementoLista(largo), QString(97, u'a') + QStringLiteral("..."));
    EXPECT_EQ(TextoElementoLista(largo).size(), 100);
}

TEST(ListaExportar, CientoUnoSeLeenTodos)
{
    ListaExportar l = Lista();
    // The arrays start with room for 100 elements, so the last addition makes them grow.
    // Alternating types 0 and 1 show that both arrays keep their values.
    for (int i = 1; i <= 101; ++i)
        ASSERT_EQ(l.AgregarElemento(i % 2 ? 0 : 1, 1000 + i, QString::number(i)), 0);
    EXPECT_EQ(l.ElemCount(), 101);
    for (int i = 1; i <= 101; ++i) {
        EXPECT_EQ(l.Elem(i), 1000 + i);
        EXPECT_EQ(l.Tipo(i), i % 2 ? 0 : 1);
    }
    EXPECT_EQ(l.Filas().size(), 101u);
    EXPECT_EQ(l.Filas()[100].texto, QStringLiteral("101"));
    EXPECT_THROW(l.Elem(0), ErrorEjecucion);
    // Position 102 lies inside the grown arrays but past the count, so this checks the limit
    // against the elements and not against the storage.
    EXPECT_THROW(l.Elem(102), ErrorEjecucion);
    EXPECT_THROW(l.Tipo(102), ErrorEjecucion);
}

TEST(ListaExportar, QuitarUnBloqueEnCualquierSentido)
{
    auto llena = [] {
        ListaExportar l = Lista();
        for (int i = 1; i <= 6; ++i)
            l.AgregarElemento(3, i, QStringLiteral("t%1").arg(i));
        return l;
    };
    // Two equal lists lose the same block, one given from the top and the other from the bottom.
    ListaExportar bajando = llena(), subiendo = llena();
    bajando.QuitaBloque(2, 4);
    subiendo.QuitaBloque(4, 2);
    EXPECT_EQ(Pares(bajando), Pares(subiendo));
    EXPECT_EQ(Pares(bajando), (std::vector<std::pair<std::int16_t, std::int32_t>>{{3, 1}, {3, 5}, {3, 6}}));
    ASSERT_EQ(bajando.Filas().size(), 3u);
    // Rows stay matched with their elements.
    EXPECT_EQ(bajando.Filas()[1].texto, QStringLiteral("t5"));
    EXPECT_EQ(bajando.Filas()[2].texto, QStringLiteral("t6"));
    // Row 2 was removed, and the current row now points to the element that took its place, t5.
    EXPECT_EQ(bajando.FilaActual(), 2);
    EXPECT_TRUE(bajando.PuedeQuitar());
}

TEST(ListaExportar, QuitarTodoDejaLaFilaEnBlanco)
{
    ListaExportar l = Lista();
    for (int i = 1; i <= 3; ++i)
        l.AgregarElemento(1, i, QStringLiteral("i"));
    EXPECT_TRUE(l.PuedeQuitar() && l.PuedeQuitarTodo() && l.PuedeExportar());
    // The block runs over the whole list in reverse order, which leads to the same state as Vacia.
    l.QuitaBloque(3, 1);
    EXPECT_EQ(l.ElemCount(), 0);
    EXPECT_TRUE(l.EsVacia());
    ASSERT_EQ(l.Filas().size(), 1u);
    EXPECT_EQ(l.Filas()[0], FilaExportar{});
    EXPECT_FALSE(l.PuedeQuitar());
    EXPECT_FALSE(l.PuedeQuitarTodo());
    EXPECT_FALSE(l.PuedeExportar());
    // Removing from an empty list leaves it empty; adding afterwards
    // replaces the blank row again.
    l.QuitaBloque(1, 1);
    // The blank row must survive a removal on an empty list, since it stands for no element.
    EXPECT_EQ(l.Filas().size(), 1u);
    l.AgregarElemento(1, 9, QStringLiteral("nueva"));
    ASSERT_EQ(l.Filas().size(), 1u);
    EXPECT_EQ(l.Filas()[0].texto, QStringLiteral("nueva"));
    EXPECT_EQ(l.Elem(1), 9);
}

// Read again after a restore: the elements whose rows are gone leave the
// list, the others keep their order with their texts as they are now; with
// none left the blank row is back.
TEST(ListaExportar, ReleerQuitaLasIdasYRenombraLasDemas)
{
    ListaExportar l = Lista();
    l.AgregarElemento(3, 1, QStringLiteral("t1"));
    l.AgregarElemento(6, 2, QStringLiteral("Clave cancelada"));
    l.AgregarElemento(0, 3, QStringLiteral("p3"));
    // Selects the last row, which will no longer exist once one of the three elements leaves.
    l.FilaActual(3);
    const auto texto = [](std::int16_t tipo, std::int32_t clave) -> std::optional<QString> {
        // Type 6 stands for the element whose row is gone; the others return a new text, so an old
        // one left in a row would be noticed.
        if (tipo == 6)
            return std::nullopt;
        return QStringLiteral("ahora %1").arg(clave);
    };
    EXPECT_EQ(l.Relee(texto), 1);
    EXPECT_EQ(Pares(l), (std::vector<std::pair<std::int16_t, std::int32_t>>{{3, 1}, {0, 3}}));
    ASSERT_EQ(l.Filas().size(), 2u);
    EXPECT_EQ(l.Filas()[0],
              (FilaExportar{QStringLiteral("Test"), QStringLiteral(" cat/1"), QStringLiteral("ahora 1")}));
    EXPECT_EQ(l.Filas()[1].texto, QStringLiteral("ahora 3"));
    // The saved row 3 is brought down to the two rows that remain.
    EXPECT_EQ(l.FilaActual(), 2);
    // Both remaining elements leave in one pass, which takes the reread through its empty ending.
    EXPECT_EQ(l.Relee([](std::int16_t, std::int32_t) -> std::optional<QString> { return std::nullopt; }), 2);
    EXPECT_TRUE(l.EsVacia());
    ASSERT_EQ(l.Filas().size(), 1u);
    EXPECT_EQ(l.Filas()[0], FilaExportar{});
    EXPECT_FALSE(l.PuedeExportar());
}
