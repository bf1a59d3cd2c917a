/*
 * Checks the import and acquisition dialogs and the helpers they share. The plain tests call the
 * helpers directly, on sizes, names, captions and files built in temporary folders. The dialog
 * tests run through a fixture that supplies the images folder, records what would be shown to the
 * user and answers questions through Contesta. They drive each dialog by its methods rather than
 * by opening it, then read its labels, its buttons, Destino and Cancelado. Cancelado still true
 * after Importar means that nothing was saved.
 */
#include "media/ImportacionImagen.h"
#include "media/PruebaImagenes.h"
#include "media/frmAdquirir.h"
#include "media/frmImportarImagen.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include "ui/frmStatus.h"
#include "testsupport/LimiteArchivos.h"

#include <sys/stat.h>

using namespace Importacion;

// Each option fits the picture into its box and keeps the proportions. For 300 × 200 in 320 × 240
// the width is the tighter side: the factor is 320 / 300, so the height is 213.3 and becomes 213.
// In 640 × 480 it is 426.7 and becomes 427.
TEST(Importacion, TitulosDeLasOpciones)
{
    struct Caso {
        QSize imagen;
        QStringList titulos;
    } casos[] = {
        {{1600, 1200}, {"Original (1600,1200)", "Pequeño (320,240)", "Mediano (480,360)", "Grande (640,480)"}},
        {{200, 400}, {"Original (200,400)", "Pequeño (120,240)", "Mediano (180,360)", "Grande (240,480)"}},
        {{100, 50}, {"Original (100,50)", "Pequeño (320,160)", "Mediano (480,240)", "Grande (640,320)"}},
        {{300, 200}, {"Original (300,200)", "Pequeño (320,213)", "Mediano (480,320)", "Grande (640,427)"}},
    };
    // The starts carry the opening parenthesis, because TituloOpcion adds only the numbers, the
    // comma and the closing one.
    const QString inicios[] = {"Original (", "Pequeño (", "Mediano (", "Grande ("};
    for (const Caso& c : casos) {
        const auto t = Tamaños(c.imagen);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(TituloOpcion(inicios[i], t[std::size_t(i)]), c.titulos[i]);
            // The way back must give the same size, so a caption can serve as the record of the
            // size it shows.
            EXPECT_EQ(TamañoDeTitulo(c.titulos[i]), t[std::size_t(i)]);
        }
    }
}

// An ending that is already a JPEG one is kept with its case. Another ending counts as part of the
// name, so playa2.png gains .jpg instead of losing .png.
TEST(Importacion, NombresYTamaños)
{
    struct Caso {
        const char* escrito;
        const char* queda;
    } casos[] = {{"playa2", "playa2.jpg"}, {"playa2.JPEG", "playa2.JPEG"}, {"playa2.jpe", "playa2.jpe"},
                 {"playa2.png", "playa2.png.jpg"}};
    for (const Caso& c : casos)
        EXPECT_EQ(ConExtensionJPEG(QString::fromUtf8(c.escrito)), QString::fromUtf8(c.queda));
    // Two dots are refused anywhere, even in "a..b", which would not leave the folder; both kinds
    // of slash are refused too.
    for (const char* malo : {"../x", "..\\..\\x", "/x", "a/b", "a..b"})
        EXPECT_FALSE(NombreSeguro(QString::fromUtf8(malo))) << malo;
    EXPECT_TRUE(NombreSeguro(QStringLiteral("Sin título")));
    // Kilobytes are rounded down: 1023 bytes give 0, and 24000 / 1024 = 23.4 gives 23.
    EXPECT_EQ(TextoKb(1023), QStringLiteral("0 Kb"));
    EXPECT_EQ(TextoKb(2048), QStringLiteral("2 Kb"));
    EXPECT_EQ(TextoKb(24000), QStringLiteral("23 Kb"));
}

// The preview buffer is a quarter of the raw size. For 16 × 16 that is 256 bytes even at four
// bytes a pixel, less than the headers and tables of an ordinary JPEG take, so there is no
// preview. For 160 × 120 it is thousands of bytes and the picture fits. Saving has no such limit.
TEST(Importacion, ImagenDiminutaSinPreviaPeroSeGuarda)
{
    QImage i(16, 16, QImage::Format_RGB32);
    i.fill(Qt::red);
    EXPECT_FALSE(Previsualiza(i, 60));
    QImage g(160, 120, QImage::Format_RGB32);
    g.fill(Qt::blue);
    const auto v = Previsualiza(g, 60);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->imagen.size(), QSize(160, 120));
    EXPECT_GT(v->bytes, 0);
    QTemporaryDir d;
    EXPECT_TRUE(Guarda(i, 60, d.filePath(QStringLiteral("p.jpg")), nullptr));
}

// Three ways to fail give the same null picture: text under a JPEG name, a file that does not
// exist, and a header that claims a side above LadoMaximo.
TEST(Importacion, ArchivosMalosNoSeLeen)
{
    QTemporaryDir d;
    const QString texto = d.filePath(QStringLiteral("no.jpg"));
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("esto no es una imagen");
    f.close();
    EXPECT_TRUE(LeeImagen(texto).isNull());
    EXPECT_TRUE(LeeImagen(d.filePath(QStringLiteral("falta.png"))).isNull());
    // A picture whose header claims 30000 × 30000 pixels.
    const QByteArray datos = QByteArray("P6\n30000 30000\n255\n") + QByteArray(300, '\x7f');
    const QString enorme = d.filePath(QStringLiteral("enorme.ppm"));
    QFile e(enorme);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.write(datos);
    e.close();
    // The header must be readable by itself, so that the claimed size is really there for
    // LeeImagen to judge.
    QImageReader lector(enorme);
    EXPECT_EQ(lector.size(), QSize(30000, 30000));
    EXPECT_TRUE(LeeImagen(enorme).isNull());
}

// Where a picture file is expected, a FIFO, a device or a link to one: the
// reader returns at once with nothing.
TEST(Importacion, SoloArchivosRegulares)
{
    QTemporaryDir d;
    const QString fifo = d.filePath(QStringLiteral("tubo.jpg"));
    // Nobody writes to this FIFO, so an ordinary blocking open for reading would wait here for
    // good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString cero = d.filePath(QStringLiteral("cero.png"));
    // The link has a picture's name but leads to a device whose data never ends.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), cero));
    const QString bien = d.filePath(QStringLiteral("bien.png"));
    QImage muestra(4, 3, QImage::Format_RGB32);
    muestra.fill(Qt::blue);
    ASSERT_TRUE(muestra.save(bien));
    const QString enlace = d.filePath(QStringLiteral("enlace.png"));
    ASSERT_TRUE(QFile::link(bien, enlace));
    // An empty size marks what must be refused, the folder itself included. A link is judged by
    // its target, so the one to a regular picture is read.
    const std::pair<QString, QSize> casos[] = {
        {fifo, {}}, {cero, {}}, {QStringLiteral("/dev/zero"), {}}, {QStringLiteral("/dev/urandom"), {}},
        {d.path(), {}}, {bien, {4, 3}}, {enlace, {4, 3}},
    };
    // A default QSize is invalid (-1, -1), while a null QImage reports 0 × 0; the expected value
    // is converted to match.
    for (const auto& [ruta, tamaño] : casos)
        EXPECT_EQ(LeeImagen(ruta).size(), tamaño.isValid() ? tamaño : QSize(0, 0)) << ruta.toStdString();
}

namespace {
class Importar : public PruebaImagenes {};
}

// A picture larger than the 640 × 480 box opens with that option, index 3, chosen. The two small
// ones keep the original size, index 0, so they are not enlarged unless the user asks.
TEST_P(Importar, CaptionsYSeleccion)
{
    struct Caso {
        int w, h, elegida;
    } casos[] = {{1600, 1200, 3}, {200, 400, 0}, {100, 50, 0}};
    for (const Caso& c : casos) {
        const QString f = Dibujo(QStringLiteral("fuera/f%1.bmp").arg(c.w), c.w, c.h, dir.path());
        FrmImportarImagen d(f, Carpeta());
        EXPECT_EQ(d.OpcionElegida(), c.elegida) << c.w;
        // The dialog puts "&" before the caption for the keyboard shortcut; TituloOpcion itself
        // does not add it.
        EXPECT_EQ(d.Opcion(0)->text(), QStringLiteral("&Original (%1,%2)").arg(c.w).arg(c.h));
        EXPECT_TRUE(d.BotonImportar()->isEnabled());
    }
}

// The file takes the source's base name with .jpg. While that name is free nothing is asked; the
// second import finds it taken and has to ask.
TEST_P(Importar, NombreLibreSinPreguntaYOcupadoPregunta)
{
    const QString f = Dibujo(QStringLiteral("fuera/playa.bmp"), 100, 80, dir.path());
    {
        FrmImportarImagen d(f, Carpeta());
        d.Importar();
        EXPECT_FALSE(d.Cancelado());
        EXPECT_EQ(d.Destino(), QDir(Carpeta()).filePath(QStringLiteral("playa.jpg")));
        EXPECT_TRUE(avisos->pedidas.empty());
    }
    // Taken now: the prompt proposes playa.jpg; "../x" is refused, then
    // playa2.png becomes playa2.png.jpg.
    std::vector<QVariant> respuestas{QStringLiteral("../x"), QStringLiteral("playa2.png")};
    std::vector<QString> propuestas;
    // Each question records the name it proposes and uses up one answer, so the two answers must
    // cover exactly two questions.
    Contesta({{TipoPeticion::Entrada, [&](const Peticion& p) {
                   propuestas.push_back(p.valor);
                   QVariant r = respuestas.front();
                   respuestas.erase(respuestas.begin());
                   return r;
               }}});
    FrmImportarImagen d(f, Carpeta());
    d.Importar();
    ASSERT_EQ(propuestas.size(), 2u);
    EXPECT_EQ(propuestas[0], QStringLiteral("playa.jpg"));
    // The one message is the refusal of "../x"; a name that is merely taken leads to a question,
    // not a message.
    EXPECT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(d.Destino(), QDir(Carpeta()).filePath(QStringLiteral("playa2.png.jpg")));
    // The refused name must not have written anything in the parent folder either.
    EXPECT_FALSE(QFile::exists(QDir(Carpeta()).filePath(QStringLiteral("../x.jpg"))));
}

// A picture too small for a preview can still be imported, while a file that cannot be decoded
// leaves the dialog with nothing to import.
TEST_P(Importar, DiminutaYNoImagen)
{
    const QString f = Dibujo(QStringLiteral("fuera/mini.bmp"), 16, 16, dir.path());
    FrmImportarImagen d(f, Carpeta());
    EXPECT_EQ(d.EtiquetaTamaño()->text(), QStringLiteral("0 Kb"));
    EXPECT_TRUE(d.Previa().isNull());
    d.Importar();
    EXPECT_FALSE(d.Cancelado());
    EXPECT_TRUE(QFile::exists(d.Destino()));

    const QString malo = dir.filePath(QStringLiteral("fuera/malo.gif"));
    QFile m(malo);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("GIF89a roto");
    m.close();
    // Forgets what the first dialog asked, so that the count below belongs to the constructor of
    // the second.
    avisos->pedidas.clear();
    FrmImportarImagen e(malo, Carpeta());
    EXPECT_FALSE(e.BotonImportar()->isEnabled());
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_TRUE(Mensajes()[0].mensaje.startsWith(QStringLiteral("No se pudo cargar la imagen seleccionada.")));
    // Called directly, past the disabled button: with no picture loaded it must end as cancelled.
    e.Importar();
    EXPECT_TRUE(e.Cancelado());
}

// In a folder that does not exist no name is taken, so no question comes up and the failure
// appears only at the write. The dialog stays cancelled, with the system's reason in the extended
// text.
TEST_P(Importar, FalloAlEscribirDiceElMotivoYSigueAbierto)
{
    const QString f = Dibujo(QStringLiteral("fuera/playa.bmp"), 100, 80, dir.path());
    const QString sinCarpeta = dir.filePath(QStringLiteral("no-existe"));
    FrmImportarImagen d(f, sinCarpeta);
    d.Importar();
    EXPECT_TRUE(d.Cancelado());
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].mensaje,
              QStringLiteral("No se pudo guardar la imagen importada. Compruebe que el disco no esté lleno."));
    EXPECT_FALSE(Mensajes()[0].extendido.isEmpty());
}

// The write of the picture is stopped half way (by a limit on the size of
// files, as a full disk would stop it): the reason says why, and no part of
// the picture is left in the folder.
TEST_P(Importar, DiscoLlenoLoDice)
{
    const QString f = Dibujo(QStringLiteral("fuera/playa.bmp"), 400, 300, dir.path());
    // Hidden files are listed too, so a temporary file left behind would show up in the
    // comparison.
    const QStringList antes = QDir(Carpeta()).entryList(QDir::Files | QDir::Hidden);
    FrmImportarImagen d(f, Carpeta());
    {
        // The limit lasts only for this block, so the checks that follow run without it.
        LimiteTamañoArchivos lleno(2000);
        d.Importar();
    }
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_TRUE(Mensajes()[0].extendido.contains(MotivoLimiteTamaño()))
        << Mensajes()[0].extendido.toStdString();
    EXPECT_EQ(QDir(Carpeta()).entryList(QDir::Files | QDir::Hidden), antes);
}

// Seven quick changes move the label at once but only leave a preview pending. It is made when the
// event loop runs, from the last value, so dragging the slider does not encode at every step.
TEST_P(Importar, LaPreviaSigueALaCalidadUnaVezPorVuelta)
{
    const QString f = Dibujo(QStringLiteral("fuera/playa.bmp"), 300, 200, dir.path());
    FrmImportarImagen d(f, Carpeta());
    for (int v = 20; v <= 80; v += 10)
        d.Calidad()->setValue(v);
    EXPECT_EQ(d.EtiquetaCalidad()->text(), QStringLiteral("80"));
    EXPECT_TRUE(d.PreviaPendiente());
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.PreviaPendiente());
    EXPECT_FALSE(d.Previa().isNull());
}

namespace {
class Adquirir : public PruebaImagenes {};
QImage Lienzo(int w, int h)
{
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(qRgb(10, 120, 200));
    return i;
}
}

// Until a picture arrives only the choice of device is open. Adquirir and Seleccionar each report
// the missing device once, which makes two messages.
TEST_P(Adquirir, AntesDeAdquirirNadaSePuedeUsar)
{
    FrmAdquirir d;
    EXPECT_FALSE(d.Calidad()->isEnabled());
    EXPECT_FALSE(d.BotonImportar()->isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(d.Opcion(i)->isEnabled());
    EXPECT_TRUE(d.BotonSeleccionar()->isEnabled());
    // No device: the message, and nothing changes.
    d.Adquirir();
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].mensaje, QStringLiteral("No se encontró ningún escáner ni cámara. Compruebe que el "
                                                    "dispositivo está conectado y encendido."));
    d.Seleccionar();
    EXPECT_EQ(Mensajes().size(), 2u);
    EXPECT_FALSE(d.BotonImportar()->isEnabled());
}

TEST_P(Adquirir, TamañosYGrandeQueSeQueda)
{
    fuente.dispositivos = {{QStringLiteral("falso:1"), QStringLiteral("Escáner")}};
    // The source hands these out in order, one for each Adquirir; the null picture plays the part
    // of a cancel on the device.
    fuente.imagenes = {Lienzo(2048, 1536), Lienzo(300, 200), QImage()};
    FrmAdquirir d;
    d.Adquirir();
    EXPECT_EQ(d.Opcion(0)->text(), QStringLiteral("&Original (2048,1536)"));
    EXPECT_EQ(d.Opcion(3)->text(), QStringLiteral("&Grande (640,480)"));
    EXPECT_EQ(d.OpcionElegida(), 3);
    EXPECT_TRUE(d.BotonImportar()->isEnabled());
    d.Adquirir();
    EXPECT_EQ(d.Opcion(3)->text(), QStringLiteral("&Grande (640,427)"));
    // The option chosen for the first picture survives the second, although 300 × 200 has to be
    // enlarged to 640 × 427 for it.
    EXPECT_EQ(d.OpcionElegida(), 3);
    // A cancel on the device leaves everything as it was.
    d.Adquirir();
    EXPECT_EQ(d.Opcion(0)->text(), QStringLiteral("&Original (300,200)"));
    EXPECT_EQ(d.Adquirida().size(), QSize(300, 200));
    EXPECT_TRUE(Mensajes().empty());
}

// With more than one device the user picks from a list. The answer is a position, so 1 stands for
// the second device, and the source is then asked for its identifier "b" rather than its visible
// name.
TEST_P(Adquirir, VariosDispositivosPreguntaYNombrePropuesto)
{
    fuente.dispositivos = {{QStringLiteral("a"), QStringLiteral("Uno")}, {QStringLiteral("b"), QStringLiteral("Dos")}};
    fuente.imagenes = {Lienzo(400, 300)};
    QString propuesto;
    Contesta({{TipoPeticion::Lista, [](const Peticion& p) {
                   EXPECT_EQ(p.opciones, QStringList({"Uno", "Dos"}));
                   return 1;
               }},
              {TipoPeticion::Entrada, [&](const Peticion& p) {
                   propuesto = p.valor;
                   return p.valor;
               }}});
    FrmAdquirir d;
    d.Adquirir();
    ASSERT_EQ(fuente.usados.size(), 1u);
    EXPECT_EQ(fuente.usados[0], QStringLiteral("b"));
    d.Importar();
    // An acquired picture has no file name to start from, so the dialog asks even when the name is
    // free. The proposal has no extension; it is added to the answer.
    EXPECT_EQ(propuesto, QStringLiteral("Sin título"));
    EXPECT_FALSE(d.Cancelado());
    EXPECT_EQ(d.Destino(), QDir(Carpeta()).filePath(QStringLiteral("Sin título.jpg")));
    EXPECT_TRUE(QFile::exists(d.Destino()));
}


namespace {
// A slow device read on a worker: it waits until it is cancelled.
class FuenteLenta : public FuenteImagenesPrueba {
public:
    bool EnSegundoPlano(const QString&) const override { return true; }
    QImage Adquiere(const QString&, const std::atomic<bool>& cancelar, QString&) override
    {
        // At most 500 waits of 10 ms, about five seconds, so a cancel that never arrives fails the
        // test instead of hanging it.
        for (int i = 0; i < 500 && !cancelar; ++i)
            QThread::msleep(10);
        cancelado = cancelar.load();
        return {};
    }
    // Written on the worker's thread and read by the test, hence atomic.
    std::atomic<bool> cancelado{false};
};
}

// Adquirir does not return until the scan ends, so the click on cancel has to be set up
// beforehand. A cancelled scan gives the dialog back enabled, with no picture and no message.
TEST_P(Adquirir, ElProgresoPermiteCancelarElEscaneo)
{
    FuenteLenta lenta;
    lenta.dispositivos = {{QStringLiteral("lento"), QStringLiteral("Escáner lento")}};
    InstalaFuenteImagenes(&lenta);
    FrmAdquirir d;
    bool deshabilitado = false;
    // Fires while Adquirir is still waiting, which also shows that events are handled during the
    // scan.
    QTimer::singleShot(100, [&] {
        deshabilitado = !d.isEnabled();
        FrmStatus::Global().BotonCancelar()->click();
    });
    d.Adquirir();
    EXPECT_TRUE(lenta.cancelado);
    EXPECT_TRUE(deshabilitado);
    EXPECT_TRUE(d.isEnabled());
    EXPECT_TRUE(d.Adquirida().isNull());
    EXPECT_FALSE(d.BotonImportar()->isEnabled());
    EXPECT_TRUE(Mensajes().empty());
}

// Every dialog test runs twice, once for each value of Motor.
INSTANTIATE_TEST_SUITE_P(Motores, Importar, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
INSTANTIATE_TEST_SUITE_P(Motores, Adquirir, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
