#include "ui/EstiloVelmora.h"

#include "ui/IconoVelmora.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {
// Fusion, noting the height of each picture a bar is drawn on.
struct Registro : QProxyStyle {
    Registro() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) { }
    void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w = nullptr) const override
    {
        altos.push_back(p->device()->height());
        QProxyStyle::drawComplexControl(c, o, p, w);
    }
    mutable std::vector<int> altos;
};

struct Barra {
    const char* caso;
    int alto;
    int valor; // of 0 .. 500
    bool activa;
    QStyle::SubControl pulsado;
    int escala;
    QPoint origen;
    QRect parte; // of the frame to paint; empty: all
    bool bandas; // drawn in bands
};

// The bar in a frame, as a window paints it.
QImage Pinta(QStyle* estilo, const Barra& b)
{
    QWidget marco;
    marco.resize(60, b.alto + 40);
    QScrollBar barra(Qt::Vertical, &marco);
    barra.setStyle(estilo);
    barra.setRange(0, 500);
    barra.setPageStep(15);
    barra.setValue(b.valor);
    barra.setEnabled(b.activa);
    barra.setGeometry(QRect(b.origen, QSize(17, b.alto)));
    if (b.pulsado != QStyle::SC_None) {
        QStyleOptionSlider o;
        o.initFrom(&barra);
        o.orientation = Qt::Vertical;
        o.maximum = 500;
        o.pageStep = 15;
        o.sliderPosition = o.sliderValue = b.valor;
        const QPoint en = estilo->subControlRect(QStyle::CC_ScrollBar, &o, b.pulsado, &barra).center();
        QMouseEvent pulsa(QEvent::MouseButtonPress, en, barra.mapToGlobal(en), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&barra, &pulsa);
    }
    QImage img(marco.size() * b.escala, QImage::Format_RGB32);
    img.setDevicePixelRatio(b.escala);
    img.fill(QColor(90, 160, 30));
    marco.render(&img, QPoint(), b.parte.isEmpty() ? QRegion() : QRegion(b.parte), QWidget::DrawChildren);
    return img;
}
} // namespace

// A bar drawn in bands is the bar the style draws whole: every size about
// the band's height, the handle at each end and between, pressed parts, a
// disabled bar, a bar away from the frame's corner, a paint of part of it.
// On a screen of doubled scale the style draws otherwise: the bar is whole.
TEST(EstiloVelmora, BarsDrawnInBandsMatchTheStyle)
{
    const Barra casos[] = {
        {"short", 60, 0, true, QStyle::SC_None, 1, {}, {}, false},
        {"one band", 95, 100, true, QStyle::SC_None, 1, {}, {}, false},
        {"one row over", 96, 100, true, QStyle::SC_None, 1, {}, {}, true},
        {"tall, top", 600, 0, true, QStyle::SC_None, 1, {}, {}, true},
        {"tall, middle", 601, 250, true, QStyle::SC_None, 1, {}, {}, true},
        {"tall, end", 433, 500, true, QStyle::SC_None, 1, {}, {}, true},
        {"handle pressed", 300, 250, true, QStyle::SC_ScrollBarSlider, 1, {}, {}, true},
        {"arrow pressed", 300, 250, true, QStyle::SC_ScrollBarAddLine, 1, {}, {}, true},
        {"disabled", 300, 40, false, QStyle::SC_None, 1, {}, {}, true},
        {"doubled scale", 250, 125, true, QStyle::SC_None, 2, {}, {}, false},
        {"moved", 250, 125, true, QStyle::SC_None, 1, {7, 13}, {}, true},
        {"part painted", 400, 300, true, QStyle::SC_None, 1, {3, 5}, {0, 120, 60, 150}, true},
    };
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_NE(fusion, nullptr);
    auto* registro = new Registro;
    EstiloVelmora bandas(registro);
    for (const Barra& b : casos) {
        SCOPED_TRACE(b.caso);
        registro->altos.clear();
        EXPECT_TRUE(Pinta(fusion.get(), b) == Pinta(&bandas, b));
        ASSERT_FALSE(registro->altos.empty());
        for (int alto : registro->altos)
            if (b.bandas)
                EXPECT_LE(alto, EstiloVelmora::kFilasBanda);
            else
                EXPECT_GE(alto, b.alto);
    }
}

// A painter that is not a widget's paint (a picture, a print) may let the
// style draw past the bar: the bar is drawn whole.
TEST(EstiloVelmora, OutsideAWidgetsPaintTheBarIsWhole)
{
    auto* registro = new Registro;
    EstiloVelmora bandas(registro);
    QStyleOptionSlider o;
    o.rect = QRect(0, 0, 17, 400);
    o.state = QStyle::State_Enabled;
    o.subControls = QStyle::SC_All;
    o.orientation = Qt::Vertical;
    o.maximum = 500;
    o.pageStep = 15;
    QImage img(40, 440, QImage::Format_RGB32);
    QPainter p(&img);
    p.setClipRect(o.rect);
    bandas.drawComplexControl(QStyle::CC_ScrollBar, &o, &p);
    ASSERT_EQ(registro->altos.size(), 1u);
    EXPECT_EQ(registro->altos[0], 440);
}

// Other styles are drawn as they draw themselves.
TEST(EstiloVelmora, OtherStylesAreLeftAlone)
{
    EstiloVelmora windows(QStyleFactory::create(QStringLiteral("Windows")));
    std::unique_ptr<QStyle> plano(QStyleFactory::create(QStringLiteral("Windows")));
    const Barra b{"windows", 400, 200, true, QStyle::SC_None, 1, {}, {}, false};
    EXPECT_TRUE(Pinta(plano.get(), b) == Pinta(&windows, b));
}

// A program that set its look shows the Velmora mark in the title bar of
// every window, its dialogs too, at the sizes window managers ask for.
TEST(EstiloVelmora, CadaVentanaLlevaLaMarcaDeVelmora)
{
    const QString estilo = QApplication::style()->name();
    const QIcon antes = QApplication::windowIcon();
    InstalaEstiloVelmora();
    QWidget ventana;
    QDialog dialogo(&ventana);
    for (QWidget* w : {&ventana, static_cast<QWidget*>(&dialogo)}) {
        const QIcon icono = w->windowIcon();
        EXPECT_FALSE(icono.isNull());
        for (int lado : {16, 32, 48})
            EXPECT_TRUE(icono.availableSizes().contains(QSize(lado, lado))) << lado;
        EXPECT_EQ(icono.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32),
                  IconoVelmora(32).convertToFormat(QImage::Format_ARGB32));
    }
    QApplication::setStyle(QStyleFactory::create(estilo));
    QApplication::setWindowIcon(antes);
}

// The mark is the same whatever font the system gives for its letter's
// family: drawn without one, it waits for no font list at start. Each
// drawing on a thread of its own, which keeps its own font cache.
TEST(EstiloVelmora, LaMarcaNoDependeDeLasFuentes)
{
    if (!QFontDatabase::families().contains(QStringLiteral("DejaVu Serif")))
        GTEST_SKIP() << "sin DejaVu Serif";
    const QString arial = QStringLiteral("Arial");
    const QStringList antes = QFont::substitutes(arial);
    const auto dibuja = [&](const QString& sustituta) {
        QFont::removeSubstitutions(arial);
        QFont::insertSubstitution(arial, sustituta);
        QImage img;
        std::thread([&] { img = IconoVelmora(37); }).join();
        return img;
    };
    const QImage sinSerifa = dibuja(QStringLiteral("Liberation Sans"));
    const QImage conSerifa = dibuja(QStringLiteral("DejaVu Serif"));
    QFont::removeSubstitutions(arial);
    QFont::insertSubstitutions(arial, antes);
    EXPECT_EQ(sinSerifa, conSerifa);
    // The letter is there: white at the foot of the V, not at its top centre.
    EXPECT_EQ(conSerifa.pixelColor(18, 24), QColor(Qt::white));
    EXPECT_NE(conSerifa.pixelColor(18, 11), QColor(Qt::white));
}
