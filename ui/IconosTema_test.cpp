// Finding an icon of the theme by file: which size is taken, and nothing
// when the theme is missing.
#include "ui/IconosTema.h"

#include "testsupport/Prueba.h"

#include <QColor>
#include <QDir>
#include <gtest/gtest.h>

namespace {

// Writes a plain square of one colour where the theme search looks for it. A failed ASSERT leaves
// this helper only; the test that called it goes on.
void PonIcono(const QString& raiz, int lado, const char* contexto, const QString& nombre, const QColor& color)
{
    const QString carpeta = QStringLiteral("%1/%2x%2/%3").arg(raiz).arg(lado).arg(QLatin1String(contexto));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    QImage img(lado, lado, QImage::Format_ARGB32);
    img.fill(color);
    ASSERT_TRUE(img.save(carpeta + QLatin1Char('/') + nombre + QStringLiteral(".png")));
}

class Iconos : public ::testing::Test {
protected:
    // The folder list outlives the test, so the default is put back before the temporary folder
    // goes.
    void TearDown() override { FijaCarpetasIconos({}); }
    CarpetaTemporal tmp;
};

TEST_F(Iconos, EligeElTamañoExactoOElMayorMasCercano)
{
    struct Caso {
        std::vector<int> hay;
        int pedido;
        int tomado;   // 0: none
    } casos[] = {
        {{16, 24, 32, 48}, 24, 24},
        {{16, 32, 48}, 24, 32},   // scaled down from the nearest larger
        {{16, 22}, 24, 22},       // no larger one: the nearest smaller
        {{8, 16}, 24, 16},
        {{}, 24, 0},
    };
    int n = 0;
    for (const Caso& c : casos) {
        // A root of its own for each case, so that sizes written for an earlier case are not
        // found.
        const QString raiz = tmp.Ruta(QStringLiteral("tema%1").arg(n++));
        // The case with no sizes still gets its root: there the folder exists and offers nothing,
        // unlike a missing theme.
        QDir().mkpath(raiz);
        for (int t : c.hay)
            PonIcono(raiz, t, "actions", QStringLiteral("edit-delete"), Qt::red);
        FijaCarpetasIconos({raiz});
        const QString archivo = ArchivoIconoTema(QStringLiteral("edit-delete"), c.pedido);
        if (c.tomado == 0) {
            EXPECT_TRUE(archivo.isEmpty());
            EXPECT_TRUE(IconoTema(QStringLiteral("edit-delete"), c.pedido).isNull());
            continue;
        }
        // The path tells which size was taken; the picture cannot, as it is scaled to the size
        // asked.
        EXPECT_TRUE(archivo.contains(QStringLiteral("/%1x%1/").arg(c.tomado))) << archivo.toStdString();
        const QImage img = IconoTema(QStringLiteral("edit-delete"), c.pedido);
        EXPECT_EQ(img.size(), QSize(c.pedido, c.pedido));
        // In a picture of one colour the centre keeps that colour after scaling, away from any
        // effect at the borders.
        EXPECT_EQ(QColor(img.pixel(c.pedido / 2, c.pedido / 2)), QColor(Qt::red));
    }
}

TEST_F(Iconos, BuscaEnCadaContextoYEnCadaCarpeta)
{
    const QString a = tmp.Ruta(QStringLiteral("a")), b = tmp.Ruta(QStringLiteral("b"));
    PonIcono(a, 32, "places", QStringLiteral("folder-documents"), Qt::blue);
    PonIcono(b, 32, "mimetypes", QStringLiteral("image-x-generic"), Qt::green);
    PonIcono(b, 32, "places", QStringLiteral("folder-documents"), Qt::red);
    // The folder that does not exist goes first, to show that the search passes over it and goes
    // on to the others.
    FijaCarpetasIconos({tmp.Ruta(QStringLiteral("no-existe")), a, b});
    // The first folder that has it wins.
    EXPECT_EQ(QColor(IconoTema(QStringLiteral("folder-documents"), 32).pixel(3, 3)), QColor(Qt::blue));
    // Only b has this icon, and under another context, so the search must go through all of a
    // without a find first.
    EXPECT_EQ(QColor(IconoTema(QStringLiteral("image-x-generic"), 32).pixel(3, 3)), QColor(Qt::green));
    EXPECT_TRUE(IconoTema(QStringLiteral("no-existe"), 32).isNull());
}

} // namespace
