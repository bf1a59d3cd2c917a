// A grid or list whose box cannot be seen yet leaves its drawing to the
// box's first paint, and ends with the same picture as one drawn at once.
#include "platform/PictureBox.h"
#include "ui/COwnerDrawnGrid.h"
#include "ui/cOwnerDrawnList.h"

#include <QApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {
struct RejillaEnCajas {
    QWidget ventana;
    PictureBox* marco = new PictureBox(&ventana);
    PictureBox* cabecera = new PictureBox(marco);
    PictureBox* lista = new PictureBox(marco);
    QScrollBar* barra = new QScrollBar(Qt::Vertical, marco);
    COwnerDrawnGrid grid;
    int pintadasCabecera = 0;

    explicit RejillaEnCajas(bool cableadaAntes)
    {
        marco->setGeometry(0, 0, 300, 160);
        lista->BackColor(ColorSistema::Ventana);
        auto cablea = [this] {
            cabecera->AlPintar = [this] {
                ++pintadasCabecera;
                grid.PaintFlexBar();
            };
            lista->AlPintar = [this] { grid.PaintList(); };
            marco->AlRedimensionar = [this] { grid.ResizeFrame(); };
        };
        if (cableadaAntes)
            cablea();
        grid.Init(marco, cabecera, lista, barra);
        grid.AddColum(QStringLiteral("Título"), 0, 1, 1, true);
        grid.AddColum(QStringLiteral("Fecha"), 1, 1200, 1, false);
        grid.AddColum(QStringLiteral("Nota"), 1, 900, 1, false);
        grid.AddLastColum();
        if (!cableadaAntes)
            cablea();
        for (int i = 0; i < 20; ++i)
            grid.AddRow(QStringLiteral("Test de repaso %1\t05/03/04\t%2").arg(i).arg(i % 10));
    }
};
} // namespace

TEST(RejillaAplazada, AHeaderNotYetSeenIsDrawnOnceWhenShownAsIfDrawnAtOnce)
{
    FijaTwipsPorPixel(15, 15);
    RejillaEnCajas antes(true), despues(false);
    // Not drawn while its window was not shown.
    EXPECT_EQ(antes.pintadasCabecera, 0);
    for (RejillaEnCajas* r : {&antes, &despues}) {
        r->ventana.resize(320, 200);
        r->ventana.show();
    }
    QApplication::processEvents();
    EXPECT_EQ(antes.pintadasCabecera, 1);
    EXPECT_EQ(antes.cabecera->Imagen(), despues.cabecera->Imagen());
    EXPECT_EQ(antes.lista->Imagen(), despues.lista->Imagen());
    EXPECT_EQ(antes.cabecera->grab().toImage(), despues.cabecera->grab().toImage());
    // Once seen, a new column draws at once.
    antes.grid.AddColum(QStringLiteral("Más"), 0, 300, 1, false);
    despues.grid.AddColum(QStringLiteral("Más"), 0, 300, 1, false);
    EXPECT_EQ(antes.cabecera->Imagen(), despues.cabecera->Imagen());
    FijaTwipsPorPixel(0, 0);
}

// A list whose box cannot be seen leaves its rows to the box's first paint;
// read while hidden, the box still holds them, drawn by its owner.
TEST(RejillaAplazada, AListOnABoxNotSeenDrawsItsRowsInTheOwnersPaint)
{
    FijaTwipsPorPixel(15, 15);
    QWidget ventana;
    ventana.resize(200, 120);
    auto* caja = new PictureBox(&ventana);
    caja->setGeometry(0, 0, 200, 120);
    caja->BackColor(RGB(255, 255, 255));
    cOwnerDrawnList lista;
    lista.Output = caja;
    int filas = 0;
    lista.Eventos.PaintRow = [&](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel) {
        ++filas;
        o.FilledBox(x0, y0, xf, y0 + lista.ItemHeight() - 15, i < 0 ? RGB(255, 255, 255) : sel ? RGB(0, 0, 255) : RGB(0, 160, 0));
    };
    caja->AlPintar = [&] {
        caja->Cls();
        lista.Paint();
    };
    for (int i = 0; i < 3; ++i)
        lista.AddItem(QStringLiteral("fila %1").arg(i));
    lista.ListIndex(1);
    EXPECT_EQ(filas, 0);
    const QImage oculta = caja->Imagen();
    EXPECT_GT(filas, 0);
    EXPECT_EQ(oculta.pixelColor(5, 5), QColor(0, 160, 0));
    EXPECT_EQ(oculta.pixelColor(5, 16 + 5), QColor(0, 0, 255));
    EXPECT_EQ(oculta.pixelColor(5, 3 * 16 + 5), QColor(255, 255, 255));
    lista.ListIndex(2);
    ventana.show();
    QApplication::processEvents();
    const QImage vista = caja->Imagen();
    EXPECT_EQ(vista.pixelColor(5, 16 + 5), QColor(0, 160, 0));
    EXPECT_EQ(vista.pixelColor(5, 2 * 16 + 5), QColor(0, 0, 255));
    // Once seen, a selection draws its rows at once.
    filas = 0;
    lista.ListIndex(0);
    EXPECT_EQ(filas, 2);
    FijaTwipsPorPixel(0, 0);
}
