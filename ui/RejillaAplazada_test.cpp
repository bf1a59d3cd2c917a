// A grid whose boxes cannot be seen yet leaves the header's drawing to the
// header's first paint, and ends with the same picture as one drawn at once.
#include "platform/PictureBox.h"
#include "ui/COwnerDrawnGrid.h"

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
