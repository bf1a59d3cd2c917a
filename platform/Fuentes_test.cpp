// The Windows faces the forms name resolve to installed faces of the same
// widths, bold ones to a real bold face, and what is measured is what is drawn.
#include "platform/Fuentes.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QString kTexto = QStringLiteral("Nombre de usuario: ADMINISTRADOR");

// The box that holds the ink of the text drawn at x = 10 on the base line.
QRect Tinta(const QFont& f, const QString& texto, int* puntos = nullptr)
{
    QImage img(600, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPointF(10, 50), texto);
    }
    QRect r;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 160) {
                r |= QRect(x, y, 1, 1);
                ++n;
            }
    if (puntos)
        *puntos = n;
    return r;
}

class SustitucionFuentes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegistraFuentes(); }
};

TEST_F(SustitucionFuentes, CadaCaraDeWindowsTieneSuSustitutaConNegritaReal)
{
    struct Caso {
        const char* windows;
        const char* libre;
        double puntos;
    } casos[] = {
        {"Tahoma", "DejaVu Sans Condensed", 8.25},
        {"Tahoma", "DejaVu Sans Condensed", 9},
        {"MS Sans Serif", "DejaVu Sans Condensed", 8.25},
        {"Microsoft Sans Serif", "DejaVu Sans Condensed", 8.25},
        {"Arial", "Liberation Sans", 14.25},
        {"Times New Roman", "Liberation Serif", 12},
        {"Courier New", "Liberation Mono", 10},
        {"Verdana", "DejaVu Sans", 8.25},
    };
    const QStringList instaladas = QFontDatabase::families();
    for (const Caso& c : casos) {
        const QString windows = QString::fromLatin1(c.windows), libre = QString::fromLatin1(c.libre);
        EXPECT_EQ(SustitutoDe(windows), libre);
        if (!instaladas.contains(libre)) {
            ADD_FAILURE() << "falta la fuente " << c.libre << " (scripts/install-deps.sh)";
            continue;
        }
        QFont normal(windows);
        normal.setPointSizeF(c.puntos);
        QFont negrita = normal;
        negrita.setBold(true);
        EXPECT_EQ(QFontInfo(normal).family(), libre) << c.windows;
        const QFontInfo info(negrita);
        EXPECT_EQ(info.family(), libre) << c.windows;
        EXPECT_TRUE(info.bold()) << c.windows;
        // A face of its own, not the regular one made to look bold.
        EXPECT_TRUE(info.styleName().contains(QLatin1String("Bold"))) << c.windows << " "
                                                                       << info.styleName().toStdString();

        // Bold is bold: clearly more ink than the regular face.
        int tintaNormal = 0, tintaNegrita = 0;
        Tinta(normal, kTexto, &tintaNormal);
        const QRect dibujada = Tinta(negrita, kTexto, &tintaNegrita);
        EXPECT_GT(tintaNegrita, tintaNormal * 6 / 5) << c.windows;

        // What is measured is what is drawn, to the pixel at either end.
        for (const QFont& f : {normal, negrita}) {
            const QRectF medida = QFontMetricsF(f).boundingRect(kTexto).translated(10, 50);
            const QRect tinta = f.bold() ? dibujada : Tinta(f, kTexto);
            EXPECT_NEAR(tinta.left(), medida.left(), 2) << c.windows << " bold " << f.bold();
            EXPECT_NEAR(tinta.right() + 1, medida.right(), 2) << c.windows << " bold " << f.bold();
        }
    }
}

// The picture fonts keep their own glyphs.
TEST_F(SustitucionFuentes, LasFuentesDeSimbolosSonLasSuyas)
{
    for (const char* familia : {"Symbol", "Wingdings", "Marlett"}) {
        QFont f(QString::fromLatin1(familia));
        f.setPointSizeF(12);
        if (!QFontDatabase::families().contains(QString::fromLatin1(familia)))
            GTEST_SKIP() << familia << " not installed";
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(familia));
    }
    EXPECT_TRUE(SustitutoDe(QStringLiteral("Symbol")).isEmpty());
}

// The two steps a program may take make up the whole registration, each
// once; looking families up ahead on a thread changes nothing they resolve to.
TEST_F(SustitucionFuentes, EnDosPasosYPreparadasAntes)
{
    const int texto = RegistraFuentesDeTexto();
    const int simbolo = RegistraFuentesSimbolo();
    EXPECT_EQ(RegistraFuentes(), texto + simbolo);
    EXPECT_EQ(RegistraFuentesDeTexto(), texto);
    EXPECT_EQ(RegistraFuentesSimbolo(), simbolo);
    CargaConfiguracionFuentes();
    CargaConfiguracionFuentes();
    PreparaFamilias({QStringLiteral("Arial"), QStringLiteral("Tahoma")});
    PreparaFamilias({QStringLiteral("Arial")});
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(14.25);
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans"));
}

} // namespace
