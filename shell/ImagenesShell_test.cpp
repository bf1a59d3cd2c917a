// The toolbar's pictures: a picture of the icon theme for each command, on
// the bar's own colour, and the lettered one when the theme is missing.
#include "shell/ImagenesShell.h"

#include "testsupport/Prueba.h"
#include "ui/IconosTema.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QColor kColorBarra(141, 129, 253);

class ImagenesBarra : public ::testing::Test {
protected:
    void TearDown() override { FijaCarpetasIconos({}); }
    CarpetaTemporal tmp;
};

// Every command has its own picture, and the installed theme has each one.
TEST_F(ImagenesBarra, CadaOrdenTieneSuIconoEnElTema)
{
    QSet<QString> vistos;
    for (int n = 0; n < 20; ++n) {
        const QString nombre = NombreIconoBarra(n);
        if (n == 11) {
            EXPECT_TRUE(nombre.isEmpty());
            continue;
        }
        ASSERT_FALSE(nombre.isEmpty()) << n;
        EXPECT_FALSE(vistos.contains(nombre)) << nombre.toStdString();
        vistos.insert(nombre);
    }
    bool hayTema = false;
    for (const QString& c : CarpetasIconos())
        hayTema = hayTema || QFileInfo::exists(c);
    if (!hayTema)
        GTEST_SKIP() << "icon theme not installed";
    for (const QString& nombre : vistos)
        EXPECT_FALSE(ArchivoIconoTema(nombre, 24).isEmpty()) << nombre.toStdString();
}

TEST_F(ImagenesBarra, SinTemaQuedaLaLetra)
{
    FijaCarpetasIconos({tmp.Ruta(QStringLiteral("vacia"))});
    for (int n : {0, 6, 15})
        for (bool pulsado : {false, true})
            EXPECT_EQ(DibujoBarra(n, pulsado), DibujoBarraSinTema(n, pulsado)) << n;
}

TEST_F(ImagenesBarra, ElIconoSobreElColorDeLaBarra)
{
    const QString carpeta = tmp.Ruta(QStringLiteral("tema/24x24/actions"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    QImage rojo(24, 24, QImage::Format_ARGB32);
    rojo.fill(Qt::red);
    ASSERT_TRUE(rojo.save(carpeta + QStringLiteral("/edit-delete.png")));
    FijaCarpetasIconos({tmp.Ruta(QStringLiteral("tema"))});
    const QImage normal = DibujoBarra(15, false), pulsado = DibujoBarra(15, true);
    ASSERT_EQ(normal.size(), QSize(32, 32));
    EXPECT_EQ(QColor(normal.pixel(16, 16)), QColor(Qt::red));
    EXPECT_EQ(QColor(normal.pixel(0, 0)), kColorBarra);
    EXPECT_EQ(QColor(pulsado.pixel(0, 0)), kColorBarra);
    EXPECT_NE(normal, pulsado);
    EXPECT_NE(normal, DibujoBarraSinTema(15, false));
    // A command whose icon the theme lacks keeps its lettered picture.
    EXPECT_EQ(DibujoBarra(6, false), DibujoBarraSinTema(6, false));
}

} // namespace
