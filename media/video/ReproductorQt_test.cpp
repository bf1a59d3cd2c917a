// The player on the real back end, with a clip the check makes itself; it
// skips where GStreamer's tools or the playback cannot be had.
#include "media/video/ReproductorQt.h"

#include <QElapsedTimer>
#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Runs the event loop until the condition holds or the time runs out.
bool EsperaHasta(const std::function<bool()>& listo, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!listo() && t.elapsed() < ms) {
        QEventLoop bucle;
        QTimer::singleShot(10, &bucle, &QEventLoop::quit);
        bucle.exec();
    }
    return listo();
}

void Pausa(int ms)
{
    EsperaHasta([] { return false; }, ms);
}

class ReproductorReal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString gst = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
        if (gst.isEmpty())
            GTEST_SKIP() << "gst-launch-1.0 no está instalado";
        clip = dir.filePath(QStringLiteral("clip.avi"));
        QProcess p;
        p.start(gst, {QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=40"),
                      QStringLiteral("!"), QStringLiteral("video/x-raw,width=160,height=120,framerate=20/1"),
                      QStringLiteral("!"), QStringLiteral("jpegenc"), QStringLiteral("!"), QStringLiteral("avimux"),
                      QStringLiteral("!"), QStringLiteral("filesink"), QStringLiteral("location=") + clip});
        if (!p.waitForFinished(30000) || p.exitCode() != 0 || !QFile::exists(clip))
            GTEST_SKIP() << "no se pudo generar el vídeo de prueba";
        video = std::make_unique<ReproductorQt>();
        video->resize(160, 120);
        video->show();
        video->OpenFile(clip);
        if (video->Length() < 0)
            GTEST_SKIP() << "reproducción no disponible: " << video->Error().toStdString();
    }

    QTemporaryDir dir;
    QString clip;
    std::unique_ptr<ReproductorQt> video;
};
}

TEST_F(ReproductorReal, AbreConSuDuracionYTamaño)
{
    EXPECT_NEAR(video->Length(), 2000, 100);
    video->Play();
    video->Pause();
    std::int32_t w = 0, h = 0;
    video->GetVideoSize(w, h);
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    EXPECT_EQ(video->Position(), 0);
}

TEST_F(ReproductorReal, ElTamañoSeConoceSinReproducirAntes)
{
    std::int32_t w = 0, h = 0;
    video->GetVideoSize(w, h);
    EXPECT_EQ(QSize(w, h), QSize(160, 120));
}

TEST_F(ReproductorReal, AlTerminarAvisaUnaVez)
{
    int fin = 0;
    QObject::connect(video.get(), &ReproductorVideo::PlaybackEnded, [&] { ++fin; });
    video->Play();
    ASSERT_TRUE(EsperaHasta([&] { return fin > 0; }, 8000));
    Pausa(300);
    EXPECT_EQ(fin, 1);
    // Rewound, it plays to the end again.
    video->SeekTo(0);
    video->Play();
    ASSERT_TRUE(EsperaHasta([&] { return fin > 1; }, 8000));
    EXPECT_EQ(fin, 2);
}

TEST_F(ReproductorReal, BuscarEnPausaSigueEnPausa)
{
    video->Play();
    video->Pause();
    video->SeekTo(0);
    Pausa(200);
    EXPECT_EQ(video->Reproductor()->playbackState(), QMediaPlayer::PausedState);
    EXPECT_EQ(video->Position(), 0);
    video->SeekTo(1000);
    Pausa(300);
    EXPECT_EQ(video->Reproductor()->playbackState(), QMediaPlayer::PausedState);
    EXPECT_NEAR(video->Position(), 1000, 100);
}

TEST_F(ReproductorReal, UnTextoConNombreDeVideoNoSeAbre)
{
    const QString falso = dir.filePath(QStringLiteral("texto.avi"));
    QFile f(falso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Esto no es un vídeo, solo texto.\n");
    f.close();
    QElapsedTimer t;
    t.start();
    video->OpenFile(falso);
    EXPECT_LT(t.elapsed(), ReproductorQt::kEsperaMs);
    EXPECT_EQ(video->Length(), -1);
    EXPECT_FALSE(video->Error().isEmpty());
    // The player stays usable on the next file.
    video->OpenFile(clip);
    EXPECT_NEAR(video->Length(), 2000, 100);
}

// A FIFO, a device or a link to one where a video is expected: the player
// refuses it at once, without handing it to the back end (whose thread would
// wait on it for ever), and opens the next file as before.
TEST_F(ReproductorReal, FifoYDispositivosNoSeAbren)
{
    const QString fifo = dir.filePath(QStringLiteral("tubo.avi"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString cero = dir.filePath(QStringLiteral("cero.avi"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), cero));
    for (const QString& ruta : {fifo, cero, QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom")}) {
        QElapsedTimer t;
        t.start();
        video->OpenFile(ruta);
        EXPECT_LT(t.elapsed(), 1000) << ruta.toStdString();
        EXPECT_EQ(video->Length(), -1);
        EXPECT_EQ(video->Error(), QStringLiteral("«%1» no es un archivo de vídeo.").arg(ruta));
    }
    video->OpenFile(clip);
    EXPECT_NEAR(video->Length(), 2000, 100);
}

namespace {
// A frame of one colour, as the back end would hand it.
QVideoFrame Fotograma(QSize tamaño, QColor color)
{
    QVideoFrame f(QVideoFrameFormat(tamaño, QVideoFrameFormat::Format_BGRA8888));
    if (!f.map(QVideoFrame::WriteOnly))
        return {};
    const quint32 pixel = color.rgba();
    for (int y = 0; y < tamaño.height(); ++y) {
        auto* fila = reinterpret_cast<quint32*>(f.bits(0) + y * f.bytesPerLine(0));
        for (int x = 0; x < tamaño.width(); ++x)
            fila[x] = pixel;
    }
    f.unmap();
    return f;
}

// How many pixels of the picture are not the colour.
int Distintos(const QImage& i, QColor color)
{
    int n = 0;
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            n += i.pixelColor(x, y).rgb() != color.rgb();
    return n;
}
} // namespace

TEST(PantallaVideo, CadaFotogramaCubreTodaLaCaja)
{
    PantallaVideo p;
    p.resize(200, 120);
    // Black before any frame, not whatever was behind.
    EXPECT_EQ(Distintos(p.grab().toImage(), Qt::black), 0);
    const QVideoFrame f = Fotograma(QSize(32, 16), QColor(200, 30, 40));
    ASSERT_TRUE(f.isValid());
    p.MuestraFotograma(f);
    for (QSize tamaño : {QSize(200, 120), QSize(333, 77), QSize(64, 300)}) {
        p.resize(tamaño);
        const QImage i = p.grab().toImage();
        EXPECT_EQ(Distintos(i, QColor(200, 30, 40)), 0) << tamaño.width() << "x" << tamaño.height();
    }
    // A closed file leaves the box black again.
    p.Vacia();
    EXPECT_EQ(Distintos(p.grab().toImage(), Qt::black), 0);
}
