/*
 * Checks the bitmap class and the JPEG functions that read into it and write from it. The DIB
 * tests set single blue bytes through Azul and compare resized pixels with values worked out by
 * hand, besides checking row padding, row order and what stays after ClearUp. The JPEG tests go
 * through memory buffers and a temporary folder, covering round trips, bad input, a buffer that is
 * too small and the overwriting of a file. Pictures that only need some content are filled by
 * RandomiseBits.
 */
#include "media/LibreriaJPEG.h"
#include "media/cDIBSection.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>

namespace {
// Reference to the blue byte of a pixel; green and red follow it. fila counts rows in memory, so 0
// is the bottom of the picture. The picture must not be empty.
std::uint8_t& Azul(cDIBSection& d, int x, int fila)
{
    return d.DIBSectionBitsPtr()[std::size_t(fila) * std::size_t(d.BytesPerScanLine()) + 3 * std::size_t(x)];
}
}

TEST(DIB, BytesPorFila)
{
    // Three bytes per pixel, rounded up to a multiple of 4: width 3 needs 9 and takes 12, width 5
    // needs 15 and takes 16.
    const int esperado[] = {4, 8, 12, 12, 16};
    cDIBSection d;
    for (int w = 1; w <= 5; ++w) {
        ASSERT_TRUE(d.Create(w, 1));
        EXPECT_EQ(d.BytesPerScanLine(), esperado[w - 1]) << w;
    }
    EXPECT_FALSE(d.Create(0, 3));
    EXPECT_EQ(d.DIBSectionBitsPtr(), nullptr);
}

TEST(DIB, RemuestreoRedondeaAPar)
{
    // Going from 2 to 4 columns the step is 0.25, so target column 2 lies halfway between a and b.
    // 15.5 becomes 16 and 14.5 becomes 14; the second case tells rounding to even from rounding
    // halves up, which would give 15.
    struct Caso {
        int a, b, medio;
    } casos[] = {{10, 21, 16}, {10, 19, 14}};
    for (const Caso& c : casos) {
        cDIBSection s;
        ASSERT_TRUE(s.Create(2, 2));
        Azul(s, 0, 0) = std::uint8_t(c.a);
        Azul(s, 1, 0) = std::uint8_t(c.b);
        auto d = s.Resample(4, 4);
        ASSERT_TRUE(d);
        EXPECT_EQ(Azul(*d, 0, 0), c.a);
        EXPECT_EQ(Azul(*d, 2, 0), c.medio) << c.a << "," << c.b;
    }
}

TEST(DIB, ReduccionMezclaPixelesUnoYDos)
{
    cDIBSection s;
    ASSERT_TRUE(s.Create(4, 2));
    const int fila0[] = {0, 40, 80, 200}, fila1[] = {100, 100, 100, 100};
    for (int x = 0; x < 4; ++x) {
        Azul(s, x, 0) = std::uint8_t(fila0[x]);
        Azul(s, x, 1) = std::uint8_t(fila1[x]);
    }
    // The steps are 3/2 = 1.5 across and 1/2 = 0.5 up. Target column 1 therefore mixes source
    // pixels 1 and 2, and pixel 3, with its 200, is never read.
    auto d = s.Resample(2, 2);
    ASSERT_TRUE(d);
    EXPECT_EQ(Azul(*d, 0, 0), 0);
    EXPECT_EQ(Azul(*d, 1, 0), 60);
    EXPECT_EQ(Azul(*d, 0, 1), 50);  // rows 0 and 1 mixed evenly
    // The rows mix first, (40 + 100) / 2 = 70 and (80 + 100) / 2 = 90, and then the columns,
    // giving 80.
    EXPECT_EQ(Azul(*d, 1, 1), 80);
}

TEST(DIB, AltoPrimeroYCopiaExacta)
{
    cDIBSection s;
    ASSERT_TRUE(s.Create(30, 20));
    s.RandomiseBits(true);
    auto d = s.Resample(100, 200);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Width(), 200);
    EXPECT_EQ(d->Height(), 100);
    // The same size takes the plain copy, so all 20 rows of 92 bytes must match, padding included.
    auto c = s.Resample(20, 30);
    ASSERT_TRUE(c);
    EXPECT_EQ(std::memcmp(c->DIBSectionBitsPtr(), s.DIBSectionBitsPtr(), std::size_t(s.BytesPerScanLine()) * 20), 0);
}

TEST(DIB, FuenteDeUnPixelNoSeSaleDelBuffer)
{
    // With a side of 1 there is no second column or row to mix with, so the neighbour index has to
    // stay on the only one.
    for (auto [w, h] : {std::pair{1, 5}, std::pair{5, 1}, std::pair{1, 1}}) {
        cDIBSection s;
        ASSERT_TRUE(s.Create(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Azul(s, x, y) = 77;
        auto d = s.Resample(7, 9);
        ASSERT_TRUE(d);
        // Height comes first in Resample, so the result is 9 wide and 7 high and this is its last
        // pixel.
        EXPECT_EQ(Azul(*d, 8, 6), 77);
    }
}

TEST(DIB, AleatorioSinAzulYClearUpGuardaTamaño)
{
    cDIBSection s;
    ASSERT_TRUE(s.Create(5, 3));
    s.RandomiseBits(false);
    // A single random green byte may be 0, so the test asks only that one of the 15 differs.
    bool algo = false;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(Azul(s, x, y), 0);
            algo = algo || s.DIBSectionBitsPtr()[y * s.BytesPerScanLine() + 3 * x + 1] != 0;
        }
    EXPECT_TRUE(algo);
    EXPECT_FALSE(s.CopyToClipboard(true));
    s.ClearUp();
    EXPECT_EQ(s.DIBSectionBitsPtr(), nullptr);
    EXPECT_EQ(s.Width(), 5);
    EXPECT_EQ(s.Height(), 3);
}

TEST(DIB, IdaYVueltaConQImage)
{
    QImage i(3, 2, QImage::Format_RGB32);
    i.fill(Qt::black);
    i.setPixel(0, 0, qRgb(10, 20, 30)); // top left: the last row in memory
    cDIBSection d;
    d.CreateFromPicture(i);
    ASSERT_EQ(d.Width(), 3);
    // Skips one row of 12 bytes to reach memory row 1, the top of a picture two rows high. Blue
    // comes first there, hence 30 before 10.
    const std::uint8_t* p = d.DIBSectionBitsPtr() + d.BytesPerScanLine();
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
    EXPECT_EQ(d.Picture().pixel(0, 0), qRgb(10, 20, 30));
}

TEST(JPEG, GrisSeLeeEnVeinticuatroBits)
{
    QImage g(8, 6, QImage::Format_Grayscale8);
    g.fill(100);
    QByteArray datos;
    {
        // The inner block ends the buffer's life before datos is read.
        QBuffer b(&datos);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(g.save(&b, "JPEG"));
    }
    cDIBSection d;
    ASSERT_TRUE(ReadJpegBuffer(d, reinterpret_cast<const std::uint8_t*>(datos.constData()), std::size_t(datos.size())));
    EXPECT_EQ(d.Width(), 8);
    EXPECT_EQ(d.Height(), 6);
    EXPECT_EQ(d.BytesPerScanLine(), 24);
    const std::uint8_t* p = d.DIBSectionBitsPtr();
    // JPEG loses some detail, so the grey may be off by 2, but the three channels must be exactly
    // equal.
    EXPECT_NEAR(p[0], 100, 2);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
}

TEST(JPEG, MalasEntradasDanFalso)
{
    cDIBSection d;
    ASSERT_TRUE(d.Create(4, 4));
    EXPECT_FALSE(ReadJpegFile(d, QStringLiteral("/no/existe.jpg")));
    EXPECT_EQ(d.Width(), 4); // unchanged
    EXPECT_NE(d.DIBSectionBitsPtr(), nullptr);

    cDIBSection s;
    ASSERT_TRUE(s.Create(40, 30));
    s.RandomiseBits(false);
    std::vector<std::uint8_t> buf(100000);
    // n is the room in the buffer on the way in and the length written on the way out.
    std::int32_t n = std::int32_t(buf.size());
    ASSERT_TRUE(WriteJpegBuffer(s, buf.data(), n, 60));
    // Truncated, empty, and garbage data; then a header claiming 60000 × 60000.
    for (std::size_t corte : {std::size_t(n / 2), std::size_t(0), std::size_t(2)})
        EXPECT_FALSE(ReadJpegBuffer(d, buf.data(), corte)) << corte;
    const std::uint8_t basura[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(ReadJpegBuffer(d, basura, sizeof basura));
    std::vector<std::uint8_t> enorme(buf.begin(), buf.begin() + n);
    // The bound i + 8 keeps the last of the four bytes changed below inside the vector.
    for (std::size_t i = 0; i + 8 < enorme.size(); ++i)
        if (enorme[i] == 0xFF && enorme[i + 1] == 0xC0) { // SOF0: height, width at +5, +7
            // 0xEA60 is 60000; the two sides ask for 3,600,000,000 pixels, far above
            // MaximoPixeles.
            enorme[i + 5] = 0xEA; enorme[i + 6] = 0x60; enorme[i + 7] = 0xEA; enorme[i + 8] = 0x60;
            break;
        }
    EXPECT_FALSE(ReadJpegBuffer(d, enorme.data(), enorme.size()));
}

TEST(JPEG, BufferPequeñoNoTocaLaLongitudYIdaYVuelta)
{
    cDIBSection s;
    ASSERT_TRUE(s.Create(33, 17));
    s.RandomiseBits(true);
    std::vector<std::uint8_t> buf(200);
    // Less than the vector's 200 bytes and too little for this picture; the failed write must
    // leave the number as it was.
    std::int32_t n = 150;
    EXPECT_FALSE(WriteJpegBuffer(s, buf.data(), n, 60));
    EXPECT_EQ(n, 150);
    buf.resize(100000);
    // Set again to the full room, because n still holds 150.
    n = std::int32_t(buf.size());
    ASSERT_TRUE(WriteJpegBuffer(s, buf.data(), n, 60));
    EXPECT_GT(n, 150);
    EXPECT_LT(n, 100000);
    cDIBSection d;
    ASSERT_TRUE(ReadJpegBuffer(d, buf.data(), std::size_t(n)));
    EXPECT_EQ(d.Width(), 33);
    EXPECT_EQ(d.Height(), 17);
}

TEST(JPEG, SobrescribirGuardaTiemposYModo)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("f.jpg"));
    cDIBSection s;
    ASSERT_TRUE(s.Create(10, 10));
    s.RandomiseBits(true);
    ASSERT_TRUE(WriteJpegFile(s, ruta, 60));
    const QByteArray n = QFile::encodeName(ruta);
    ::chmod(n.constData(), 0640);
    // The first entry is the access time and the second the modification time; they differ so that
    // a swap would show.
    const timespec t[2] = {{1000000000, 0}, {1100000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, n.constData(), t, 0), 0);
    ASSERT_TRUE(WriteJpegFile(s, ruta, 30));
    struct stat st{};
    // Taken before ReadJpegFile opens the file below, since reading can move the access time.
    ASSERT_EQ(::stat(n.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
    cDIBSection d;
    EXPECT_TRUE(ReadJpegFile(d, ruta));
    // A folder that is missing: false with a reason, nothing written.
    QString motivo;
    EXPECT_FALSE(WriteJpegFile(s, dir.filePath(QStringLiteral("no/f.jpg")), 60, &motivo));
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_NO_THROW(CompruebaLibreriaJPEG());
}
