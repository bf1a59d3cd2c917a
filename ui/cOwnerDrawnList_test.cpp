/*
 * Checks the owner-drawn list by writing its Click, PaintRow and UpdateScrollBar calls as lines of
 * text in one list, so that a test can compare both what was raised and in which order. The
 * fixture gives the list a recording surface and a fixed scale of 15 twips per pixel. Tests fill
 * it silently, act, and read the event lines, the selection and the first visible row.
 */
#include "platform/SuperficieDePrueba.h"
#include "ui/cOwnerDrawnList.h"

#include "ui/ImprimeQt.h"

#include <gtest/gtest.h>

namespace {
// A list on a recording surface 3000 × 1920 twips: rows of 240 twips, 8 whole rows.
struct Lista : ::testing::Test {
    // Declared before the list, which holds a pointer to it, so it is destroyed later.
    SuperficieDePrueba caja{3000, 1920};
    cOwnerDrawnList lista;
    QStringList eventos;

    void SetUp() override
    {
        FijaTwipsPorPixel(15, 15);
        lista.Output = &caja;
        lista.Eventos.Click = [this] { eventos << QStringLiteral("Click"); };
        lista.Eventos.UpdateScrollBar = [this](std::int32_t m) { eventos << QStringLiteral("Scroll %1").arg(m); };
        lista.Eventos.PaintRow = [this](SuperficieDibujo&, float x0, float xf, float y0, std::int32_t i, bool sel) {
            // Left edge, right edge, top and index, with " sel" added for the selected row.
            eventos << QStringLiteral("Row %1 %2 %3 %4%5").arg(x0).arg(xf).arg(y0).arg(i).arg(sel ? " sel" : "");
        };
    }
    void TearDown() override { FijaTwipsPorPixel(0, 0); }
    void Llena(int n)
    {
        // Turning Updatable off stops the row painting but not the scroll bar calls, so the events
        // are cleared at the end as well. Rows are added after those already there.
        lista.Updatable = false;
        for (int i = 0; i < n; ++i)
            lista.AddItem(QStringLiteral("Elemento %1").arg(i), -1, 100 + i);
        lista.Updatable = true;
        eventos.clear();
    }
};
}

TEST_F(Lista, EmptyListPaintsBlankRowsDownToAPartlyVisibleLastRow)
{
    caja.FijaTamañoInterior(3000, 1000); // 4 whole rows and a part
    lista.Paint();
    // Tops go up by 240 while they are below 1000, so the fifth row at 960 is painted though only
    // 40 twips of it show. Index −1 marks a row without an item.
    EXPECT_EQ(eventos, (QStringList{"Row 0 2985 0 -1", "Row 0 2985 240 -1", "Row 0 2985 480 -1", "Row 0 2985 720 -1",
                                    "Row 0 2985 960 -1"}));
}

TEST_F(Lista, NothingIsPaintedWhileNotUpdatableOrHidden)
{
    Llena(3);
    lista.Updatable = false;
    lista.Paint();
    lista.Updatable = true;
    // Each condition is tried alone: first a visible box with Updatable off, then Updatable on
    // with a hidden box.
    caja.Visible(false);
    lista.Paint();
    EXPECT_TRUE(eventos.isEmpty());
}

TEST_F(Lista, TopIndexIsClampedAndAnnouncedBeforeTheRepaint)
{
    Llena(10);
    EXPECT_EQ(lista.GetVisibleItems(), 8);
    EXPECT_EQ(lista.GetScrollMax(), 2);
    lista.TopIndex(5);
    // 10 items less 8 visible rows leave 2 as the highest top row, so 5 is cut to 2.
    EXPECT_EQ(lista.TopIndex(), 2);
    ASSERT_GE(eventos.size(), 2);
    EXPECT_EQ(eventos[0], "Scroll 2");
    EXPECT_EQ(eventos[1], "Row 0 2985 0 2");
    eventos.clear();
    lista.TopIndex(2);
    // Asking for the current top row raises no event and paints nothing.
    EXPECT_TRUE(eventos.isEmpty());
    lista.TopIndex(-3);
    EXPECT_EQ(lista.TopIndex(), 0);
}

TEST_F(Lista, SelectingRepaintsTheTwoRowsThenClicks)
{
    Llena(10);
    lista.ListIndex(1);
    eventos.clear();
    lista.ListIndex(3);
    // The new row comes first, at 3 × 240 = 720, then the old one at 240 without the mark, and
    // Click last, when both are painted.
    EXPECT_EQ(eventos, (QStringList{"Row 0 2985 720 3 sel", "Row 0 2985 240 1", "Click"}));
    eventos.clear();
    // The row already selected, one past the end and one below −1 are all ignored.
    for (int n : {3, 10, -2})
        lista.ListIndex(n);
    EXPECT_TRUE(eventos.isEmpty());
    EXPECT_EQ(lista.ListIndex(), 3);
}

TEST_F(Lista, RowUnderAPoint)
{
    Llena(10);
    lista.TopIndex(1);
    struct Caso {
        double y;
        int esperado;
    };
    // Y is clamped into the box; X plays no part.
    const Caso casos[] = {{0, 1}, {239, 1}, {240, 2}, {-500, 1}, {1919, 8}, {1920, 9}, {5000, 9}};
    for (const Caso& c : casos) {
        lista.MouseDown(99999, c.y);
        EXPECT_EQ(lista.ListIndex(), c.esperado) << c.y;
    }
}

TEST_F(Lista, PressBelowTheLastItemSelectsNothing)
{
    Llena(3);
    // 1000 / 240 gives row 4 of a list that ends at 2, so ListIndex refuses it and the selection
    // stays at −1.
    lista.MouseDown(10, 1000);
    EXPECT_EQ(lista.ListIndex(), -1);
    EXPECT_FALSE(eventos.contains("Click"));
}

TEST_F(Lista, PressAtTheBottomEdgePicksTheRowAfterTheLastWholeOne)
{
    Llena(12);
    lista.MouseDown(0, 1920);
    EXPECT_EQ(lista.ListIndex(), 8);
    // A press selects without scrolling. MakeVisible then takes the selected row, 8, and moves the
    // top to 8 + 1 − 8 = 1.
    EXPECT_EQ(lista.TopIndex(), 0);
    lista.MakeVisible();
    EXPECT_EQ(lista.TopIndex(), 1);
}

TEST_F(Lista, AddInsertRemoveAndStorageGrowth)
{
    lista.AddItem(QStringLiteral("a"));
    EXPECT_EQ(lista.NewIndex(), 0);
    EXPECT_EQ(lista.ListCount(), 1);
    lista.AddItem(QStringLiteral("c"), -1, 3);
    lista.AddItem(QStringLiteral("b"), 1, 2);
    EXPECT_EQ(lista.List(1), "b");
    EXPECT_EQ(lista.ItemData(2), 3);
    lista.RemoveItem(0);
    EXPECT_EQ(lista.List(0), "b");
    EXPECT_EQ(lista.ListCount(), 2);
    // Two items are left after the removal, so 98 more fill the 100 slots exactly and the next one
    // makes the tables grow to 150.
    for (int i = 0; i < 98; ++i)
        lista.AddItem(QString::number(i));
    EXPECT_EQ(lista.Capacidad(), 100u);
    lista.AddItem(QStringLiteral("101"));
    EXPECT_EQ(lista.Capacidad(), 150u);
    EXPECT_EQ(lista.List(100), "101");
    lista.Clear();
    // Clear drops the items but not the room.
    EXPECT_EQ(lista.Capacidad(), 150u);
    EXPECT_EQ(lista.NewIndex(), -1);
}

TEST_F(Lista, ClearClicksEvenWithoutSelection)
{
    Llena(2);
    lista.Clear();
    // The blank rows are painted too, so the Click is picked out by its text; the scroll call must
    // close the sequence.
    EXPECT_EQ(eventos.filter("Click").size(), 1);
    EXPECT_EQ(eventos.last(), "Scroll 0");
}

TEST_F(Lista, ReplacingATextRepaintsOnlyWhenItDiffers)
{
    Llena(2);
    lista.List(1, QStringLiteral("Elemento 1"));
    EXPECT_TRUE(eventos.isEmpty());
    // Only the case of the first letter differs, which is enough to count as another text.
    lista.List(1, QStringLiteral("elemento 1"));
    EXPECT_EQ(eventos, QStringList{"Row 0 2985 240 1"});
}

TEST_F(Lista, MakeVisibleScrollsTheLeastAmount)
{
    Llena(20);
    lista.MakeVisible(15);
    // Row 15 becomes the last visible one, 15 + 1 − 8 = 8. Row 10 is then within 8 to 15 and moves
    // nothing, and row 3, above the view, becomes the top.
    EXPECT_EQ(lista.TopIndex(), 8);
    lista.MakeVisible(10);
    EXPECT_EQ(lista.TopIndex(), 8);
    lista.MakeVisible(3);
    EXPECT_EQ(lista.TopIndex(), 3);
}

TEST_F(Lista, FixHeightRoundsToWholeRows)
{
    caja.BorderStyle(1); // 60 twips of border
    caja.FijaTamañoInterior(3000, 1000);
    // 1000 / 240 is about 4.2, so 4 rows give 960 inside and 960 + 60 = 1020 outside. For 1100 the
    // ratio is about 4.6, which rounds up to 5 rows.
    lista.FixHeight();
    EXPECT_DOUBLE_EQ(caja.ScaleHeight(), 960);
    EXPECT_DOUBLE_EQ(caja.Height(), 1020);
    caja.FijaTamañoInterior(3000, 1100);
    lista.FixHeight();
    EXPECT_DOUBLE_EQ(caja.ScaleHeight(), 1200);
}

TEST_F(Lista, CutTextHalvesToTheLongestFittingPrefix)
{
    // 100 twips per character on the recording surface.
    struct Caso {
        const char* texto;
        double ancho;
        bool puntos;
        const char* esperado;
    };
    const Caso casos[] = {
        {"abc def ghi", 1100, false, "abc def ghi"},
        {"abc def ghi", 650, false, "abc"},     // six characters fit, cut at the word
        {"abc def ghi", 650, true, "abc..."},   // 3 + 3 dots
        {"abcdefghij", 650, false, "abcdef"},   // no space: the prefix
        {"abc def ghi", 50, true, "..."},
        {"abc def ghi", 50, false, ""},
        {"ab cdefgh", 800, false, "ab"},
    };
    // With dots in 650 twips, 300 go to the dots and 350 to letters, so 3 letters stay. In 50
    // twips no letter fits, yet the dots are returned whole. "ab cdefgh" is cut at its space
    // although 8 characters fit, because the ninth would split the word.
    for (const Caso& c : casos)
        EXPECT_EQ(cOwnerDrawnList::CutText(caja, QString::fromUtf8(c.texto), c.ancho, c.puntos), c.esperado)
            << c.texto << " " << c.ancho;
}

TEST_F(Lista, KeyboardNavigationMovesAndScrolls)
{
    Llena(20);
    struct Caso {
        int tecla, indice, top;
    };
    const Caso casos[] = {{40, 0, 0}, {40, 1, 0}, {38, 0, 0}, {38, 0, 0}, {34, 7, 0},
                          {34, 14, 7}, {35, 19, 12}, {33, 12, 12}, {36, 0, 0}};
    // Each key starts from the state the last one left. A page is 7 rows: 7 is still the last
    // visible row with the top at 0, while 14 needs a top of 14 + 1 − 8 = 7. Paging up from 19
    // gives 12, which is already the top row.
    for (const Caso& c : casos) {
        EXPECT_TRUE(lista.Navega(c.tecla));
        EXPECT_EQ(lista.ListIndex(), c.indice) << c.tecla;
        EXPECT_EQ(lista.TopIndex(), c.top) << c.tecla;
    }
    EXPECT_FALSE(lista.Navega(65));

    // Paging with nothing selected goes from the first item: a page down
    // selects the last whole row, a page up the first item.
    for (auto [tecla, indice] : {std::pair{34, 7}, std::pair{33, 0}}) {
        // Clear takes the selection back to −1, and Llena then fills the list without selecting a
        // row.
        lista.Clear();
        Llena(20);
        EXPECT_TRUE(lista.Navega(tecla));
        EXPECT_EQ(lista.ListIndex(), indice) << tecla;
        EXPECT_EQ(lista.TopIndex(), 0) << tecla;
    }
    lista.Clear();
    EXPECT_FALSE(lista.Navega(40)) << "an empty list takes no key";
}

// A letter typed goes to the next row that begins with it, round to the
// first, and scrolls it into view; a letter no row begins with moves nothing.
TEST_F(Lista, UnaLetraLlevaALaSiguienteFilaQueEmpiezaPorElla)
{
    lista.Clear();
    for (const char* t : {"Este equipo", " tmp", "alumnos", "bash_1", "bash_2", "camino", "Compila", "datos"})
        lista.AddItem(QString::fromUtf8(t));
    // These rows take the list well past the 8 visible ones, so the last item, at index 8 + 12 =
    // 20, can only be seen after scrolling.
    for (int i = 0; i < 12; ++i)
        lista.AddItem(QStringLiteral("z%1").arg(i));
    lista.AddItem(QStringLiteral("Último"));
    struct Caso {
        char16_t letra;
        int indice;
    };
    const Caso casos[] = {{u'c', 5}, {u'C', 6}, {u'c', 5}, {u'b', 3}, {u'b', 4}, {u't', 1},
                          {u'ú', 20}, {u'e', 0}, {u'q', 0}, {u'-', 0}};
    // The search starts after the selected row, so c goes to 5, then 6, then round to 5 again.
    // From 4, t comes round to " tmp" at 1, its leading space skipped. No row begins with q, and -
    // is neither letter nor digit, so both leave 0 selected.
    for (const Caso& c : casos) {
        lista.SaltaAInicial(QChar(c.letra));
        EXPECT_EQ(lista.ListIndex(), c.indice) << char(c.letra);
    }
    EXPECT_FALSE(lista.SaltaAInicial(QChar(u'q')));
    // Row 20 is selected from row 0, which moves the top to 20 + 1 − 8 = 13.
    lista.SaltaAInicial(QChar(u'ú'));
    EXPECT_GE(lista.ListIndex(), lista.TopIndex());
    EXPECT_LT(lista.ListIndex(), lista.TopIndex() + lista.GetVisibleItems()) << "the row is brought into view";
    lista.Clear();
    EXPECT_FALSE(lista.SaltaAInicial(QChar(u'a')));
}

// A batch leaves the list as adding its rows one by one would, at the end or
// inside, across a growth of the storage, and paints the rows once.
TEST_F(Lista, RowsAddedInOneBatchPaintOnce)
{
    struct Caso {
        int antes, nuevas, pos;
    };
    // The case that grows the tables has to come last: Clear keeps the room, so a later small case
    // would compare 200 slots with the 100 of a new list.
    const Caso casos[] = {{0, 3, -1}, {3, 2, 0}, {3, 2, 1}, {3, 2, 3}, {0, 0, -1}, {95, 60, 40}};
    for (const Caso& c : casos) {
        // The reference list has no Output and no handlers, so filling it adds nothing to the
        // recorded events.
        cOwnerDrawnList uno;
        Llena(c.antes);
        for (int i = 0; i < c.antes; ++i)
            uno.AddItem(QStringLiteral("Elemento %1").arg(i), -1, 100 + i);
        std::vector<std::pair<QString, std::int32_t>> filas;
        for (int i = 0; i < c.nuevas; ++i) {
            filas.emplace_back(QStringLiteral("Nueva %1").arg(i), i);
            // Each row goes one place after the last, since adding them all at the same Pos would
            // turn their order round.
            uno.AddItem(filas.back().first, c.pos == -1 ? -1 : c.pos + i, i);
        }
        lista.AddItems(filas, c.pos);
        ASSERT_EQ(lista.ListCount(), uno.ListCount()) << c.antes << ' ' << c.pos;
        for (int i = 0; i < uno.ListCount(); ++i) {
            EXPECT_EQ(lista.List(i), uno.List(i)) << i;
            EXPECT_EQ(lista.ItemData(i), uno.ItemData(i)) << i;
        }
        EXPECT_EQ(lista.NewIndex(), uno.NewIndex());
        EXPECT_EQ(lista.Capacidad(), uno.Capacidad());
        if (c.nuevas > 0) {
            // The row at height 0 is drawn once in each full paint, so counting it counts the
            // repaints.
            EXPECT_EQ(eventos.filter(QStringLiteral("Row 0 2985 0 ")).size(), 1) << c.antes << ' ' << c.pos;
            EXPECT_EQ(eventos.filter(QStringLiteral("Scroll")).size(), 1);
        } else {
            EXPECT_TRUE(eventos.isEmpty());
        }
        lista.Clear();
        eventos.clear();
    }
}
