// What a picture box keeps and shows: a box only cleared holds a colour and
// no picture, a box laid out while hidden shows its drawing where it ends
// up, the screen shows the picture under any clip, and the pen moves past a
// printed text as measured in the font it was printed in.
#include "platform/PictureBox.h"
#include "platform/SuperficieDePrueba.h"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {
constexpr std::int32_t kRojoLienzo = RGB(255, 0, 0);
constexpr std::int32_t kVerdeLienzo = RGB(0, 160, 0);
constexpr std::int32_t kFondoLienzo = RGB(240, 240, 200);

struct LienzoCaja : ::testing::Test {
    void SetUp() override { FijaTwipsPorPixel(15, 15); }
    void TearDown() override { FijaTwipsPorPixel(0, 0); }
};

// What the window shows on the screen, read back from the platform.
QImage Pantalla(QWidget& ventana)
{
    ventana.repaint();
    QApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(ventana.winId()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

bool Uniforme(const QImage& img, const QColor& color)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != color)
                return false;
    return true;
}
} // namespace

TEST_F(LienzoCaja, AClearedBoxIsItsColourReadAndOnTheScreen)
{
    QWidget ventana;
    ventana.resize(120, 90);
    auto* caja = new PictureBox(&ventana);
    caja->setGeometry(10, 10, 60, 40);
    caja->BackColor(kVerdeLienzo);
    ventana.show();
    QApplication::processEvents();
    const QImage img = caja->Imagen();
    EXPECT_EQ(img.size(), QSize(60, 40));
    EXPECT_TRUE(Uniforme(img, ColorQt(kVerdeLienzo)));
    const QImage pantalla = Pantalla(ventana);
    EXPECT_TRUE(Uniforme(pantalla.copy(10, 10, 60, 40), ColorQt(kVerdeLienzo)));
    // Drawn on after the clear: the colour is under the drawing.
    caja->FilledBox(0, 0, 150, 150, kRojoLienzo);
    const QImage dibujo = caja->Imagen();
    EXPECT_EQ(dibujo.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(dibujo.pixelColor(11, 11), ColorQt(kVerdeLienzo));
    EXPECT_EQ(dibujo.pixelColor(59, 39), ColorQt(kVerdeLienzo));
}

// The owner's drawing, or drawing made while the box was hidden, shows at the
// box's new place and size once it is shown again.
TEST_F(LienzoCaja, ABoxMovedWhileHiddenShowsItsDrawingWhereItEndsUp)
{
    for (const bool propietario : {true, false}) {
        SCOPED_TRACE(propietario ? "owner's paint" : "drawn while hidden");
        QWidget ventana;
        ventana.resize(200, 150);
        auto* caja = new PictureBox(&ventana);
        caja->setGeometry(0, 0, 40, 30);
        caja->BackColor(kFondoLienzo);
        int pintadas = 0;
        if (propietario)
            caja->AlPintar = [&] {
                ++pintadas;
                caja->Cls();
                caja->FilledBox(0, 0, 150, 150, kRojoLienzo);
                caja->FilledBox(caja->ScaleWidth() - 150, caja->ScaleHeight() - 150, caja->ScaleWidth(),
                                caja->ScaleHeight(), kVerdeLienzo);
            };
        ventana.show();
        QApplication::processEvents();
        caja->hide();
        caja->Move(50 * 15, 40 * 15, 80 * 15, 60 * 15);
        if (!propietario) {
            caja->Cls();
            caja->FilledBox(0, 0, 150, 150, kRojoLienzo);
            caja->FilledBox(caja->ScaleWidth() - 150, caja->ScaleHeight() - 150, caja->ScaleWidth(),
                            caja->ScaleHeight(), kVerdeLienzo);
        }
        caja->show();
        const QImage pantalla = Pantalla(ventana);
        EXPECT_EQ(caja->Imagen().size(), QSize(80, 60));
        EXPECT_EQ(pantalla.pixelColor(50, 40), QColor(Qt::red));
        EXPECT_EQ(pantalla.pixelColor(60, 50), QColor(Qt::red));
        EXPECT_EQ(pantalla.pixelColor(61, 51), ColorQt(kFondoLienzo));
        EXPECT_EQ(pantalla.pixelColor(129, 99), ColorQt(kVerdeLienzo));
        EXPECT_EQ(pantalla.pixelColor(119, 89), ColorQt(kFondoLienzo));
        EXPECT_NE(pantalla.pixelColor(49, 40), QColor(Qt::red));
        if (propietario)
            EXPECT_LE(pintadas, 3);
    }
}

// A sibling over the middle of the box leaves a region of several rectangles
// to paint: every pixel of it is the picture's, before and after a drawing
// that touches only part of the box.
TEST_F(LienzoCaja, TheScreenShowsThePictureAroundWhatCoversIt)
{
    QWidget ventana;
    ventana.resize(200, 150);
    auto* caja = new PictureBox(&ventana);
    caja->setGeometry(0, 0, 200, 150);
    caja->BackColor(kFondoLienzo);
    auto* tapa = new QWidget(&ventana);
    tapa->setGeometry(50, 40, 100, 60);
    tapa->setAutoFillBackground(true);
    tapa->raise();
    auto dibuja = [&](int paso) {
        for (int i = 0; i < 10; ++i)
            caja->Line(0, i * 200 + paso * 30, 3000, i * 200 + 900 + paso * 30, RGB(20 * i, 0, 200));
        caja->CurrentX(120);
        caja->CurrentY(60 + paso * 300);
        caja->Print(QStringLiteral("Sesión del lunes, AULA-%1").arg(paso));
    };
    dibuja(0);
    ventana.show();
    QApplication::processEvents();
    for (int paso = 0; paso < 3; ++paso) {
        if (paso > 0)
            dibuja(paso);
        const QImage pantalla = Pantalla(ventana);
        const QImage img = caja->Imagen();
        int distintos = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                if (!tapa->geometry().contains(x, y) && pantalla.pixel(x, y) != img.pixel(x, y))
                    ++distintos;
        EXPECT_EQ(distintos, 0) << "paso " << paso;
    }
}

// The pen moves past a printed text when it is next read, by the text's width
// in the font it was printed in; a caller that places the pen itself never
// has the text measured.
TEST(AvanceTexto, ThePenAdvancesByTheTextAsPrintedAndOnlyWhenRead)
{
    struct Caso {
        const char* nombre;
        std::function<void(SuperficieDePrueba&)> despues;
        double x;
        int medidas;
    };
    const Caso casos[] = {
        {"read", [](SuperficieDePrueba&) {}, 50 + 300, 1},
        {"font grows", [](SuperficieDePrueba& s) { s.FontSize(20); }, 50 + 300, 1},
        {"bold", [](SuperficieDePrueba& s) { s.FontBold(true); }, 50 + 300, 1},
        // The pen keeps its number; the advance is the one measured in twips.
        {"scale in pixels", [](SuperficieDePrueba& s) { s.ScaleMode(EscalaModo::Pixeles); }, 50 + 300, 1},
        {"placed", [](SuperficieDePrueba& s) { s.CurrentX(700); }, 700, 0},
        {"next print", [](SuperficieDePrueba& s) { s.Print(QStringLiteral("de")); }, 50 + 300 + 200, 2},
        {"line to", [](SuperficieDePrueba& s) { s.LineTo(1000, 0); }, 1000, 1},
        {"box", [](SuperficieDePrueba& s) { s.FilledBox(10, 10, 20, 20); }, 20, 0},
        {"cleared", [](SuperficieDePrueba& s) { s.Cls(); }, 0, 0},
        {"new line", [](SuperficieDePrueba& s) { s.PrintLine(); }, 0, 2},
    };
    FijaTwipsPorPixel(15, 15);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SuperficieDePrueba s;
        s.proporcionalAlTamaño = true;
        s.FontSize(10);
        s.CurrentX(50);
        s.Print(QStringLiteral("abc"));
        c.despues(s);
        EXPECT_DOUBLE_EQ(s.CurrentX(), c.x);
        EXPECT_EQ(s.medidas, c.medidas);
    }
    SuperficieDePrueba s;
    s.CurrentX(50);
    s.Print(QStringLiteral("abc"));
    s.LineTo(1000, 0);
    EXPECT_EQ(s.Registro(QStringLiteral("Line")), QStringList{QStringLiteral("Line 350 0 1000 0 &H80000012")});
    FijaTwipsPorPixel(0, 0);
}
