/*
 * Runs the grid with a real scroll bar and surfaces that record their drawing calls, so layout,
 * cell text, presses, scrolling and painting are checked by exact numbers. The fixture plays the
 * owner's part: it fixes the pixel ratio, calls Init, collects the reported clicks and connects
 * the bar's valueChanged to ScrollChange. Painting tests clear the list's record first and then
 * paint a single row or the whole list, so that calls made while loading do not count.
 */
#include "platform/SuperficieDePrueba.h"
#include "ui/COwnerDrawnGrid.h"
#include "ui/ImprimeQt.h"

#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
// Frame 3000 × 2000 twips, scroll bar 17 pixels (255 twips), rows of 240.
struct Rejilla : ::testing::Test {
    // Header and list start at 100 by 100, so the sizes expected later can only come from the
    // grid's layout.
    SuperficieDePrueba marco{3000, 2000}, cabecera{100, 100}, lista{100, 100};
    QScrollBar barra{Qt::Vertical};
    COwnerDrawnGrid grid;
    QStringList clics;

    void SetUp() override
    {
        FijaTwipsPorPixel(15, 15);
        barra.setFixedWidth(17);
        // This goes before Init, which copies the list's colour to the frame.
        lista.BackColor(ColorSistema::Ventana);
        grid.Init(&marco, &cabecera, &lista, &barra);
        grid.Eventos.CellClic = [this](std::int32_t c, std::int32_t r) { clics << QStringLiteral("%1,%2").arg(c).arg(r); };
        // Without this connection a drag of the bar would not reach the list.
        QObject::connect(&barra, &QScrollBar::valueChanged, [this] { grid.ScrollChange(); });
    }
    void TearDown() override { FijaTwipsPorPixel(0, 0); }
    void Columnas()
    {
        grid.AddColum(QStringLiteral("Nombre"), 0, 1, 1, true);
        grid.AddColum(QStringLiteral("Nota"), 1, 900, 1, false);
        grid.AddLastColum();
    }
};
}

TEST_F(Rejilla, LaysOutHeaderListAndScrollBar)
{
    EXPECT_EQ(marco.BackColor(), ColorSistema::Ventana);
    EXPECT_DOUBLE_EQ(cabecera.Height(), 240);
    EXPECT_DOUBLE_EQ(cabecera.Width(), 3000);
    EXPECT_DOUBLE_EQ(lista.Top(), 240);
    // The list gets 3000 - 255 = 2745 across and 2000 - 240 = 1760 down.
    EXPECT_DOUBLE_EQ(lista.Width(), 2745);
    EXPECT_DOUBLE_EQ(lista.Height(), 1760);
    // In pixels: 2745 / 15 = 183, 240 / 15 = 16, and 1760 / 15 is 117 and a fraction.
    EXPECT_EQ(barra.geometry(), QRect(183, 16, 17, 117));
    EXPECT_TRUE(barra.isHidden());
    EXPECT_EQ(barra.pageStep(), 6); // 7 visible rows
    Columnas();
    EXPECT_FLOAT_EQ(grid.FB.Panel(3).Width, 255);
    EXPECT_FLOAT_EQ(grid.FB.Panel(1).Width, 3000 - 900 - 255);
}

TEST_F(Rejilla, CellsReadAndWrite)
{
    grid.AddRow(QStringLiteral("a"));
    grid.AddRow(QStringLiteral("a\tb\tc"));
    grid.AddRow(QStringLiteral("a\tb"));
    grid.Cell(3, 0, QStringLiteral("x"));
    EXPECT_EQ(grid.ODL.List(0), "a\t\tx");
    grid.Cell(2, 1, QStringLiteral("x"));
    EXPECT_EQ(grid.ODL.List(1), "a\tx\tc");
    // Only the "x" is stored; the "y" after the TAB must not become a new cell.
    grid.Cell(2, 1, QStringLiteral("x\ty"));
    EXPECT_EQ(grid.ODL.List(1), "a\tx\tc");
    grid.Cell(1, 1, QStringLiteral("z"));
    EXPECT_EQ(grid.ODL.List(1), "z\tx\tc");
    // There is no row 7, so the write is ignored.
    grid.Cell(1, 7, QStringLiteral("z"));
    struct Caso {
        int col, fila;
        const char* esperado;
    };
    // The last case reads the empty cell that writing column 3 of the first row had to add.
    const Caso casos[] = {{3, 2, ""}, {2, 2, "b"}, {1, 2, "a"}, {3, 1, "c"}, {1, -1, ""}, {1, 3, ""}, {2, 0, ""}};
    for (const Caso& c : casos)
        EXPECT_EQ(grid.Cell(c.col, c.fila), c.esperado) << c.col << "," << c.fila;
}

TEST_F(Rejilla, PressesReportColumnAndRow)
{
    Columnas(); // columns 0..1845, 1845..2745, 2745..3000
    for (int i = 0; i < 10; ++i)
        grid.AddRow(QStringLiteral("fila %1\t%2").arg(i).arg(i));
    // With row 2 on top and rows of 240, heights 10, 250 and 500 fall on rows 2, 3 and 4.
    grid.ODL.TopIndex(2);
    grid.MouseDownList(100, 10);
    grid.MouseDownList(2000, 250);
    grid.MouseDownList(2900, 500);
    grid.MouseDownList(3100, 500); // right of the last column
    grid.MouseDownList(100, -300); // above: the row reported lies above the first visible
    // This press reports no click, yet it moves the selection to the last row, 9.
    grid.MouseDownList(100, 5000); // below the rows
    EXPECT_EQ(clics, (QStringList{"1,2", "2,3", "3,4", "0,4", "1,1"}));
    EXPECT_EQ(grid.ODL.ListIndex(), 9);
}

TEST_F(Rejilla, ScrollBarFollowsTheRange)
{
    Columnas();
    for (int i = 0; i < 10; ++i)
        grid.AddRow(QString::number(i));
    EXPECT_FALSE(barra.isHidden());
    // Ten rows less the 7 visible ones leave 3 as the highest top row.
    EXPECT_EQ(barra.maximum(), 3);
    barra.setValue(2);
    EXPECT_EQ(grid.ODL.TopIndex(), 2);
    grid.Clear();
    EXPECT_TRUE(barra.isHidden());
    EXPECT_DOUBLE_EQ(lista.Width(), 2745) << "the list keeps its narrower width";
}

// The keyboard scrolls the list without the bar: the bar must follow it,
// or its handle stays where it was and a drag jumps the list back.
TEST_F(Rejilla, ScrollBarFollowsTheKeyboard)
{
    Columnas();
    for (int i = 0; i < 30; ++i)
        grid.AddRow(QString::number(i));
    ASSERT_EQ(barra.maximum(), 23);
    // The cases run in order, each from the state the one before it left: the same key 34 first
    // leaves the top row at 0 and then moves it to 6. The bar must match after each key.
    const struct {
        int tecla;
        std::int32_t arriba;
    } casos[] = {{34, 0}, {34, 6}, {35, 23}, {38, 23}, {33, 22}, {36, 0}};
    for (const auto& c : casos) {
        ASSERT_TRUE(grid.ODL.Navega(c.tecla));
        EXPECT_EQ(grid.ODL.TopIndex(), c.arriba) << c.tecla;
        EXPECT_EQ(barra.value(), c.arriba) << c.tecla;
    }
    // The list is scrolled away from the top first, so the 0 expected after Clear is a real
    // change.
    grid.ODL.Navega(35);
    grid.Clear();
    EXPECT_EQ(barra.value(), 0);
    EXPECT_TRUE(barra.isHidden());
}

TEST_F(Rejilla, RowsLoadedBeforeTheFrameHadItsSizeLeaveNoBar)
{
    // The header takes the whole 240, which leaves the list no height, so even one row needs the
    // bar.
    marco.Move(0, 0, 3000, 240); // only the header fits
    grid.ResizeFrame();
    Columnas();
    grid.AddRow(QStringLiteral("uno"));
    EXPECT_FALSE(barra.isHidden());
    marco.Move(0, 0, 3000, 2000);
    // The new size alone changes nothing on the bar; ResizeFrame works out the range again and
    // hides it.
    grid.ResizeFrame();
    EXPECT_TRUE(barra.isHidden());
    EXPECT_EQ(grid.ODL.TopIndex(), 0);
}

TEST(RejillaSinBarraMedida, TheBarGetsTheUsualWidth)
{
    FijaTwipsPorPixel(15, 15);
    SuperficieDePrueba marco{3000, 2000}, cabecera{100, 100}, lista{100, 100};
    QScrollBar barra{Qt::Vertical};
    COwnerDrawnGrid grid;
    // The bar has no fixed width here, so Init sets 17 pixels before the list's width is worked
    // out.
    grid.Init(&marco, &cabecera, &lista, &barra);
    EXPECT_EQ(barra.width(), 17);
    EXPECT_DOUBLE_EQ(lista.Width(), 3000 - 17 * 15);
    FijaTwipsPorPixel(0, 0);
}

// An empty row reaches as far right as the cells of a row may (the list's
// width less one pixel), so a removed highlighted row leaves no strip behind.
TEST_F(Rejilla, AnEmptyRowCoversWhatARowCovers)
{
    grid.AddColum(QStringLiteral("A"), 0, 1000, 1, false);
    grid.AddColum(QStringLiteral("B"), 0, 1000, 1, false);
    // The three columns add up to 2745, the list's full width, so the last cell's fill ends at
    // 2745 - 15 = 2730.
    grid.AddColum(QStringLiteral("C"), 0, 745, 1, false);
    grid.AddRow(QStringLiteral("a\tb\tc"));
    lista.Olvida();
    grid.ODL.Paint();
    const QStringList cajas = lista.Registro().filter(QStringLiteral("FilledBox"));
    ASSERT_GE(cajas.size(), 4);
    EXPECT_EQ(cajas[2].section(u' ', 3, 3), QStringLiteral("2730")) << "the row's last cell";
    EXPECT_EQ(cajas[3].section(u' ', 2, 2), QStringLiteral("240")) << "the first empty row";
    EXPECT_EQ(cajas[3].section(u' ', 3, 3), QStringLiteral("2730"));
}

TEST_F(Rejilla, RowPaintingFillsCellsBordersAndTrailingCells)
{
    grid.AddColum(QStringLiteral("A"), 0, 1000, 1, false);
    grid.AddColum(QStringLiteral("B"), 2, 1000, 1, false);
    grid.AddColum(QStringLiteral("C"), 1, 745, 1, false);
    // Blue sits in the high byte of the colour, so it is recorded as &HFF0000.
    grid.CellBorder = RGB(0, 0, 255);
    // The text ends right after its TAB, so the second column already counts as trailing.
    grid.AddRow(QStringLiteral("ab\t"));
    grid.AddRow(QStringLiteral("ab\t\tc"));
    lista.Olvida();
    grid.ODL.PaintItem(0);
    // A row that ends early: the cells after it get the background only.
    EXPECT_EQ(lista.Registro(), (QStringList{
                                    "FilledBox 0 0 985 225 &H80000005",
                                    "Print 200 20 'ab' &H80000012",
                                    "Line 0 225 1000 225 &HFF0000",
                                    "Line 985 0 985 240 &HFF0000",
                                    "FilledBox 1000 0 1985 225 &H80000005",
                                    "FilledBox 2000 0 2730 225 &H80000005",
                                }));
    lista.Olvida();
    // The first four records belong to the first cell and are skipped. The "c" is right-aligned:
    // 2000 + 745 less 300 for the letter and two spaces gives 2445.
    grid.ODL.PaintItem(1);
    // An empty cell between two TABs gets its borders.
    EXPECT_EQ(lista.Registro().mid(4), (QStringList{
                                           "FilledBox 1000 240 1985 465 &H80000005",
                                           "Line 1000 465 2000 465 &HFF0000",
                                           "Line 1985 240 1985 480 &HFF0000",
                                           "FilledBox 2000 240 2730 465 &H80000005",
                                           "Print 2445 260 'c' &H80000012",
                                           "Line 2000 465 2745 465 &HFF0000",
                                           "Line 2730 240 2730 480 &HFF0000",
                                       }));
}

TEST_F(Rejilla, SelectedRowUsesSelectionColoursAndAlignsText)
{
    grid.AddColum(QStringLiteral("A"), 1, 1000, 1, false);
    grid.AddColum(QStringLiteral("B"), 2, 1000, 1, false);
    // The first text starts at 1000 - 500 = 500. The second has 1000 - 400 = 600 twips, room for
    // three letters and the dots, and is centred at 1000 + (1000 - 600) / 2 = 1200.
    grid.AddRow(QStringLiteral("abc\tabcdefghijk"));
    grid.ODL.ListIndex(0);
    lista.Olvida();
    grid.ODL.PaintItem(0);
    EXPECT_EQ(lista.Registro(), (QStringList{
                                    "FilledBox 0 0 985 225 &H8000000D",
                                    "Print 500 20 'abc' &H8000000E",
                                    "FilledBox 1000 0 1985 225 &H8000000D",
                                    "Print 1200 20 'abc...' &H8000000E",
                                }));
    // The selection colour must not remain on the surface after the row is painted.
    EXPECT_EQ(lista.ForeColor(), ColorSistema::TextoBoton);
}

TEST_F(Rejilla, PictureCellsAskTheOwner)
{
    grid.AddColum(QString(), 2, 240, 2, false);
    grid.AddColum(QString(), 0, 240, 2, false);
    grid.AddRow(QStringLiteral("1\t2"));
    QStringList pedidas;
    grid.Eventos.GetImage = [&](std::int32_t c, std::int32_t r, const QString& item, QImage& img) {
        pedidas << QStringLiteral("%1,%2,%3").arg(c).arg(r).arg(item);
        // The second cell's picture stays null, so that cell gets its background and nothing else.
        if (item == QLatin1String("1"))
            img = QImage(8, 8, QImage::Format_RGB32);
    };
    lista.Olvida();
    grid.ODL.PaintItem(0);
    EXPECT_EQ(pedidas, (QStringList{"1,0,1", "2,0,2"}));
    // The picture is 8 * 15 = 120 twips, centred in a cell of 240 by 240 at (240 - 120) / 2 = 60.
    EXPECT_EQ(lista.Registro(), (QStringList{"FilledBox 0 0 225 225 &H80000005",
                                             "Picture 60 60 120 120 0 0 8 8 '8x8' &H0",
                                             "FilledBox 240 0 465 225 &H80000005"}));
}

TEST_F(Rejilla, FixHeightFitsTheFrameToWholeRows)
{
    grid.FixHeight();
    // Of the 1760 available, 7 whole rows of 240 take 1680.
    EXPECT_DOUBLE_EQ(lista.ScaleHeight(), 1680);
    EXPECT_DOUBLE_EQ(marco.Height(), 240 + 1680);
}
