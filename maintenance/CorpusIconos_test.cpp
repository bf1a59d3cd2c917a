// The icon inputs kept in fuzz/regresion/icono go through the fuzz target's
// steps on every build.
#include "fuzz/ArnesIconos.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// One test hands the bytes of each listed seed to EjercitaIconos and checks no result, so only a
// crash or an escaping exception fails it; the other loads known executables by path and checks
// what cFileIcon reports.
TEST(CorpusIconos, LasSemillasSeLeenSinFallar)
{
    const QDir corpus(QDir(CarpetaFuentes()).filePath(QStringLiteral("fuzz/regresion/icono")));
    const QStringList archivos = corpus.entryList(QDir::Files);
    // A missing or empty folder lists nothing, and the loop would then pass without reading a
    // seed.
    ASSERT_FALSE(archivos.isEmpty());
    for (const QString& a : archivos) {
        QFile f(corpus.filePath(a));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << a.toStdString();
        EjercitaIconos(f.readAll());
    }
}

TEST(CorpusIconos, ElEjecutableDeLasSemillasTieneSusIconos)
{
    const QString ruta = QDir(CarpetaFuentes()).filePath(QStringLiteral("fuzz/regresion/icono/servidor.exe"));
    cFileIcon i;
    ASSERT_TRUE(i.LoadIconFromEXE(ruta, 1, {}));
    ASSERT_EQ(i.ImageCount(), 3);
    EXPECT_EQ(i.ImageColourCount(1), 16);
    EXPECT_EQ(i.ImageColourCount(2), 256);
    // 2^32, one past the largest 32-bit unsigned value, hence the floating-point literal.
    EXPECT_EQ(i.ImageColourCount(3), 4294967296.0);
    EXPECT_TRUE(i.ImageHasAlphaChannel(3));
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(i.Imagen(n).isNull()) << n;
    // Loaded into the same object: 2 images, not 3 + 2, show that a load replaces the previous
    // one.
    ASSERT_TRUE(i.LoadIconFromEXE(ruta, 0, QStringLiteral("PRINCIPAL")));
    EXPECT_EQ(i.ImageCount(), 2);
    EXPECT_EQ(i.ImageWidth(1), 32);
    EXPECT_THROW(i.LoadIconFromEXE(QDir(CarpetaFuentes()).filePath(QStringLiteral("fuzz/regresion/icono/servidor-cortado.exe")), 1, {}),
                 ErrorEjecucion);
    // The failed load also drops the 2 images held before it.
    EXPECT_EQ(i.ImageCount(), 0);
}
