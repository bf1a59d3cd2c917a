/*
 * Checks the thumbnail grid on two recording surfaces and a real scroll bar, at a scale fixed at
 * 15 twips per pixel. Positions, presses and keys are compared with twip values worked out from
 * that scale, drawing with the log the inner box keeps, and file reading with the grid's own read
 * counter. The fixture feeds the bar's value changes back to the grid, so a selection that moves
 * the bar also moves the inner box.
 */
#include "platform/SuperficieDePrueba.h"
#include "testsupport/Prueba.h"
#include "ui/ImprimeQt.h"
#include "ui/cImageSelect.h"

#include <QBuffer>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
// Frame 5500 × 4000 twips with a 17-pixel scroll bar: box 5245 wide, cells
// 1740 across (3 columns) and 1865 high (2 visible rows).
struct Miniaturas : ::testing::Test {
    // The grid keeps plain pointers to both surfaces and the bar, so they are declared before it
    // and destroyed after it.
    SuperficieDePrueba marco{5500, 4000}, caja{100, 100};
    QScrollBar barra{Qt::Vertical};
    cImageSelect sel;
    int clics = 0;
    CarpetaTemporal tmp;

    void SetUp() override
    {
        FijaTwipsPorPixel(15, 15);
        // 17 pixels × 15 twips = 255, which leaves the inner box 5500 − 255 = 5245 wide.
        barra.setFixedWidth(17);
        sel.Eventos.Click = [this] { ++clics; };
        // Connected before Init, so that any value change made there already reaches the grid.
        QObject::connect(&barra, &QScrollBar::valueChanged, [this] { sel.ScrollChange(); });
        sel.Init(&marco, &caja, &barra);
    }
    void TearDown() override { FijaTwipsPorPixel(0, 0); }
    QString Imagen(const QString& nombre, int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString ruta = tmp.Ruta(nombre);
        img.save(ruta);
        return ruta;
    }
    void Llena(int n)
    {
        for (int i = 0; i < n; ++i)
            sel.AddImage(QStringLiteral("img%1").arg(i), QString(), 100 + i);
        // Clicks raised while filling are dropped, so a test counts only its own.
        clics = 0;
    }
};
}

TEST_F(Miniaturas, GeometryAndCellPositions)
{
    EXPECT_DOUBLE_EQ(caja.Width(), 5245);
    EXPECT_FLOAT_EQ(sel.Paso(), 1740);
    EXPECT_FLOAT_EQ(sel.AltoCelda(), 1865);
    EXPECT_EQ(sel.Columnas(), 3);
    EXPECT_EQ(sel.FilasVisibles(), 2);
    // Four items take two rows. Item 2 lies in the third column at 150 + 2 × 1740 = 3630, and item
    // 3 opens the second row at 150 + 1865 = 2015. The box comes to 3865 twips, less than the
    // frame's 4000, so no bar is needed.
    Llena(4);
    EXPECT_EQ(sel.Posicion(0), QPointF(150, 150));
    EXPECT_EQ(sel.Posicion(2), QPointF(3630, 150));
    EXPECT_EQ(sel.Posicion(3), QPointF(150, 2015));
    EXPECT_DOUBLE_EQ(caja.Height(), 2015 + 1865 - 15);
    EXPECT_TRUE(barra.isHidden());
    EXPECT_EQ(sel.ItemData(3), 103);
}

TEST_F(Miniaturas, ScrollBarAppearsWhenRowsExceedTheFrameAndClearStartsAgain)
{
    Llena(12);
    EXPECT_FALSE(barra.isHidden());
    EXPECT_EQ(barra.maximum(), 240);
    EXPECT_EQ(barra.pageStep(), 258);
    // The bar counts pixels, not twips: 100 × 15 moves the box up by 1500.
    barra.setValue(100);
    EXPECT_DOUBLE_EQ(caja.Top(), -1500);
    sel.Clear();
    EXPECT_TRUE(barra.isHidden());
    EXPECT_DOUBLE_EQ(caja.Top(), 0);
    EXPECT_EQ(sel.ListCount(), 0);
    // Clearing with nothing selected raises no Click here, unlike cOwnerDrawnList::Clear.
    EXPECT_EQ(clics, 0);
    sel.AddImage(QStringLiteral("x"), QString(), 1);
    EXPECT_EQ(sel.Posicion(0), QPointF(150, 150));
}

TEST_F(Miniaturas, ItemUnderAPoint)
{
    Llena(5);
    struct Caso {
        double x, y;
        int item;
    };
    const Caso casos[] = {
        {149, 500, -1},   // left margin
        {150, 150, 0},
        {1590, 500, 0},   // right edge of the picture
        {1591, 500, -1},  // in the 20-pixel gap
        {1890, 500, 1},
        {5300, 500, -1},  // a fourth column does not exist
        {150, 149, -1},   // top margin
        {150, 1865, 0},   // the caption line still belongs to the cell
        {150, 1866, -1},  // the 10 pixels below the caption
        {1890, 2100, 4},
        {3630, 2100, -1}, // past the last item
    };
    // Across, a cell answers for the picture's 1440 twips with both edges included: 150 to 1590 in
    // column 0, and from 150 + 1740 = 1890 in column 1. The point (3630, 2100) falls in row 1,
    // column 2, which would be item 5 of a list that ends at 4.
    for (const Caso& c : casos)
        EXPECT_EQ(sel.ItemEn(c.x, c.y), c.item) << c.x << "," << c.y;
}

TEST_F(Miniaturas, PressSelectsOrClears)
{
    Llena(5);
    sel.MouseDown(1, 0, 200, 200);
    EXPECT_EQ(sel.ListIndex(), 0);
    EXPECT_EQ(clics, 1);
    // Button 2 over another picture leaves the selection alone.
    sel.MouseDown(2, 0, 1900, 200);
    EXPECT_EQ(sel.ListIndex(), 0);
    sel.MouseDown(1, 0, 1600, 200); // gap
    EXPECT_EQ(sel.ListIndex(), -1);
    EXPECT_EQ(clics, 2);
    // The selection is already empty, so a second press in the gap changes nothing and raises no
    // Click.
    sel.MouseDown(1, 0, 1600, 200);
    EXPECT_EQ(clics, 2);
}

TEST_F(Miniaturas, KeyboardNavigation)
{
    Llena(14); // rows of 3; 2 rows in view
    struct Caso {
        int tecla, esperado;
    };
    // With nothing chosen, the first move key picks the first picture.
    const Caso casos[] = {{37, 0}, {39, 1}, {40, 4}, {34, 10}, {34, 13}, {39, 13}, {38, 10},
                          {33, 4},  {33, 0}, {37, 0}, {35, 13}, {36, 0}, {65, 0}};
    // The cases run in order, each from the selection the one before left. A page is two rows of
    // three: 34 goes from 4 to 10, then 16 is cut to the last item, 13, and 33 from 4 would give
    // −2 and stops at 0.
    for (const Caso& c : casos) {
        sel.KeyDown(c.tecla, 0);
        EXPECT_EQ(sel.ListIndex(), c.esperado) << c.tecla;
    }
    sel.ListIndex(-1);
    sel.KeyDown(38, 0);
    EXPECT_EQ(sel.ListIndex(), 0) << "Up with nothing selected selects the first";
    sel.ListIndex(-1);
    sel.KeyDown(36, 0);
    EXPECT_EQ(sel.ListIndex(), 0);
}

TEST_F(Miniaturas, SelectingScrollsTheCellIntoView)
{
    Llena(12);
    sel.ListIndex(9); // row 3, top 5745
    // 240 is the bar's maximum with 12 items; 240 × 15 = 3600 puts the cell's top at 5745 − 3600 =
    // 2145 in the frame.
    EXPECT_EQ(barra.value(), 240);
    EXPECT_DOUBLE_EQ(caja.Top(), -3600);
    sel.ListIndex(0);
    EXPECT_EQ(barra.value(), 0);
    sel.ListIndex(4); // already in view
    EXPECT_EQ(barra.value(), 0);
}

TEST_F(Miniaturas, PicturesAreFittedAndCentred)
{
    caja.Olvida();
    sel.AddImage(QStringLiteral("ancha"), Imagen("a.png", 200, 100), 1);
    sel.AddImage(QStringLiteral("alta"), Imagen("b.png", 100, 200), 2);
    const QStringList fotos = caja.Registro("Picture");
    ASSERT_EQ(fotos.size(), 2);
    // The longer side fills the 1440-twip square and the shorter one is centred: 720 high gives a
    // top of 150 + (1440 − 720) / 2 = 510. In the second cell the same 360 is added to the left
    // edge, 1890 + 360 = 2250. The stored thumbnail is 192 pixels on its longer side, twice the 96
    // drawn.
    EXPECT_EQ(fotos[0], "Picture 150 510 1440 720 0 0 192 96 '192x96' &H0");
    EXPECT_EQ(fotos[1], "Picture 2250 150 720 1440 0 0 96 192 '96x192' &H0");
}

TEST_F(Miniaturas, SelectionSquareAndCaption)
{
    sel.AddImage(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), QString(), 1);
    sel.AddImage(QString(), QString(), 2);
    caja.Olvida();
    sel.Paint();
    // Both squares lie around the picture area, one and two pixels out from 150. An item without a
    // caption gets neither the filled strip nor the text.
    EXPECT_EQ(caja.Registro(), (QStringList{
                                   "Box 120 120 1605 1605 &H8000000F",
                                   "Box 135 135 1590 1590 &H8000000F",
                                   "FilledBox 170 1665 1555 1850 &H8000000F",
                                   "Print 170 1665 'abcdefghijk...' &H80000012",
                                   "Box 1860 120 3345 1605 &H8000000F",
                                   "Box 1875 135 3330 1590 &H8000000F",
                               }));
    caja.Olvida();
    // Selecting redraws only the outer square and the caption of that cell, in the highlight
    // colours; the inner square and the other cell are left as they were.
    sel.ListIndex(0);
    EXPECT_EQ(caja.Registro(), (QStringList{
                                   "Box 120 120 1605 1605 &H8000000D",
                                   "FilledBox 170 1665 1555 1850 &H8000000D",
                                   "Print 170 1665 'abcdefghijk...' &H8000000E",
                               }));
    EXPECT_EQ(caja.DrawWidth(), 3);
    EXPECT_FALSE(caja.AutoRedraw()) << "the tall inner box keeps only what the frame shows";
    EXPECT_EQ(caja.ForeColor(), ColorSistema::TextoBoton);
}

TEST_F(Miniaturas, UnreadablePictureIsMarkedAndNotReadAgain)
{
    tmp.Escribe("roto.jpg", "esto no es una imagen");
    sel.AddImage(QStringLiteral("roto"), tmp.Ruta("roto.jpg"), 1);
    sel.AddImage(QStringLiteral("otra vez"), tmp.Ruta("ROTO.jpg"), 2);
    // The two paths differ only in letter case and still count as one file.
    EXPECT_EQ(sel.Lecturas(), 1) << "items with the same file share one read";
    EXPECT_TRUE(sel.Fallida(0));
    EXPECT_TRUE(sel.Fallida(1));
    caja.Olvida();
    sel.Paint();
    sel.Paint();
    EXPECT_EQ(sel.Lecturas(), 1);
    EXPECT_TRUE(caja.Registro("Picture").isEmpty());
    // Two crossing lines × two cells × two paints.
    EXPECT_EQ(caja.Registro("Line").size(), 8) << "a crossed square in each cell, each paint";
}

TEST_F(Miniaturas, HugePictureIsRefusedWithoutDecoding)
{
    // A bitmap header that claims 100000 × 100000 pixels.
    QByteArray bmp("BM");
    // Bitmap headers store numbers with the low byte first, so 54 becomes the bytes 54, 0, 0, 0.
    auto le32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) bmp.append(char((v >> (8 * i)) & 255)); };
    auto le16 = [&](quint16 v) { bmp.append(char(v & 255)); bmp.append(char(v >> 8)); };
    // File size, reserved word, pixel offset, header size, width, height, planes and bits per
    // pixel. At 24 bits the claimed picture would need about 30 GB, while the file holds 16 bytes
    // of pixels. Each side is over LadoMaximo, 20000.
    le32(54 + 16); le32(0); le32(54); le32(40); le32(100000); le32(100000); le16(1); le16(24);
    le32(0); le32(16); le32(2835); le32(2835); le32(0); le32(0);
    bmp.append(QByteArray(16, '\0'));
    tmp.Escribe("enorme.bmp", bmp);
    sel.AddImage(QStringLiteral("enorme"), tmp.Ruta("enorme.bmp"), 1);
    EXPECT_TRUE(sel.Fallida(0));
    EXPECT_TRUE(cImageSelect::LeeMiniatura(tmp.Ruta("enorme.bmp"), 192).isNull());
}

TEST_F(Miniaturas, PicturesAreReadOnlyWhenTheirCellComesIntoView)
{
    const QString ruta = Imagen("c.png", 50, 50);
    // Cutting the five characters of "c.png" leaves the folder, so each item gets a path of its
    // own and none can share another's read.
    for (int i = 0; i < 12; ++i)
        sel.AddImage(QString::number(i), ruta.left(ruta.size() - 5) + QStringLiteral("%1.png").arg(i), i);
    // Only the first rows are in view; none of those files exist but c.png.
    const int leidas = sel.Lecturas();
    EXPECT_LT(leidas, 12);
    sel.ListIndex(11);
    sel.Paint();
    // The files do not exist, so the counter must include failed attempts for this to rise.
    EXPECT_GT(sel.Lecturas(), leidas);
}

TEST_F(Miniaturas, TableGrowsByAHundred)
{
    EXPECT_EQ(sel.Capacidad(), 101u);
    Llena(101);
    // A table of 101 has a slot for index 100, yet it has already grown by the time the 101st item
    // is in.
    EXPECT_EQ(sel.Capacidad(), 201u);
    EXPECT_EQ(sel.ItemData(100), 200);
    EXPECT_EQ(sel.FindFile(QString(), -1), 0);
}
