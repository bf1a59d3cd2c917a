/*
 * Checks the frame lines against a recording surface and the placement helpers against real
 * widgets. The fixture fixes the twips per pixel, so the expected numbers do not depend on the
 * display; the window tests work out their positions from the actual screen.
 */
#include "platform/SuperficieDePrueba.h"
#include "ui/Auto_3D.h"
#include "ui/ImprimeQt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Both the scale and the frame flag are global, so TearDown resets them for whatever test runs
// next.
struct Marcos : ::testing::Test {
    void SetUp() override { FijaTwipsPorPixel(15, 15); }
    void TearDown() override
    {
        FijaTwipsPorPixel(0, 0);
        Auto_3D::FijaInterfaz3D(false);
    }
};
}

TEST_F(Marcos, FrameIsDrawnOnlyOnceTheFlagIsSet)
{
    SuperficieDePrueba s(1500, 600);
    // Cleared explicitly, so the result does not depend on what ran before.
    Auto_3D::FijaInterfaz3D(false);
    Auto_3D::Dibuja3D(s);
    EXPECT_TRUE(s.llamadas.empty());
    Auto_3D::IniciaAuto3D();
    Auto_3D::Dibuja3D(s);
    // At 15 twips per pixel on a 1500 by 600 surface, the outer dark edge lies one pixel in, at
    // 1485 and 585, and the inner one two pixels in, at 1470 and 570.
    EXPECT_EQ(s.Registro(), (QStringList{
                                "Line 0 0 1500 0 &H80000014",
                                "Line 0 0 0 600 &H80000014",
                                "Line 15 15 1500 15 &H80000016",
                                "Line 15 15 15 600 &H80000016",
                                "Line 1470 570 1470 0 &H80000010",
                                "Line 1470 570 0 570 &H80000010",
                                "Line 1485 585 1485 -15 &H80000015",
                                "Line 1485 585 -15 585 &H80000015",
                            }));
}

TEST_F(Marcos, Placement)
{
    QWidget padre;
    QWidget texto(&padre), etiqueta(&padre), boton(&padre), linea(&padre), segunda(&padre);
    texto.setGeometry(100, 50, 120, 20); // 300 twips high
    etiqueta.setGeometry(10, 0, 80, 30);
    // The label is 30 high and the text 20: half of -10 is -5, and 50 - 5 puts it at 45, with x
    // unchanged.
    Auto_3D::CentraEtiqueta(&etiqueta, &texto);
    EXPECT_EQ(etiqueta.pos(), QPoint(10, 45)) << "a taller label rises by half the difference";
    Auto_3D::ColocaBotonAlLado(&texto, &boton);
    // 100 + 120 + 2 gives x = 222, and the side is the text's height of 20.
    EXPECT_EQ(boton.geometry(), QRect(222, 50, 20, 20));
    linea.setGeometry(5, 5, 200, 1);
    Auto_3D::DesplazaLinea(&linea, &segunda);
    EXPECT_EQ(segunda.geometry(), QRect(6, 6, 200, 1));
    LineaTwips l{0, 100, 3000, 100}, s;
    // One pixel is 15 twips, so each end moves by 15 both ways.
    Auto_3D::DesplazaLinea(l, s);
    EXPECT_EQ(s.X1, 15);
    EXPECT_EQ(s.X2, 3015);
    EXPECT_EQ(s.Y1, 115);
    EXPECT_EQ(s.Y2, 115);
}

// The first window of a program: centred at the size it is shown with,
// whether it was given one or takes its hint; one placed on purpose stays.
TEST_F(Marcos, CentraAlAbrirCentresTheFirstWindow)
{
    const QRect z = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget dado;
    // resize marks the size as given, so 300 by 200 is used and not the hint.
    dado.resize(300, 200);
    Auto_3D::CentraAlAbrir(&dado);
    EXPECT_EQ(dado.pos(), QPoint(z.left() + (z.width() - 300) / 2, z.top() + (z.height() - 200) / 2));

    QWidget conPista;
    auto* l = new QVBoxLayout(&conPista);
    auto* b = new QPushButton(QStringLiteral("Reparar"), &conPista);
    // This window is given no size, so its hint comes from the layout around the button. The
    // expected position is worked out from the size it has once shown, as margins vary with the
    // style.
    b->setMinimumSize(250, 120);
    l->addWidget(b);
    Auto_3D::CentraAlAbrir(&conPista);
    conPista.show();
    QCoreApplication::processEvents();
    const QSize t = conPista.size();
    EXPECT_EQ(conPista.pos(), QPoint(z.left() + (z.width() - t.width()) / 2, z.top() + (z.height() - t.height()) / 2))
        << t.width() << "x" << t.height();

    QWidget puesta;
    // This move sets WA_Moved, which is what CentraAlAbrir looks at.
    puesta.move(7, 9);
    Auto_3D::CentraAlAbrir(&puesta);
    EXPECT_EQ(puesta.pos(), QPoint(7, 9));

    // The main window of Velmora Tutor opens maximised, and stays so.
    QWidget maxima;
    maxima.resize(300, 200);
    maxima.setWindowState(Qt::WindowMaximized);
    Auto_3D::CentraAlAbrir(&maxima);
    // WA_Moved still clear proves that no move was made, since any move would have set it.
    EXPECT_FALSE(maxima.testAttribute(Qt::WA_Moved));
    EXPECT_TRUE(maxima.windowState() & Qt::WindowMaximized);
}

TEST_F(Marcos, CentraVentanaCentresOnTheScreen)
{
    QWidget v;
    v.resize(200, 100);
    Auto_3D::CentraVentana(&v);
    // The whole screen, not its free area. The expected values use the frame's size, so they hold
    // whether or not the window has a frame yet.
    const QRect p = v.screen()->geometry();
    EXPECT_EQ(v.x(), p.left() + (p.width() - v.frameGeometry().width()) / 2);
    EXPECT_EQ(v.y(), p.top() + (p.height() - v.frameGeometry().height()) / 2);
}
