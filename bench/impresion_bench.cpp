// A 100-question test (about 300 characters each with two styles, a formula
// in every other question, a picture in every fifth) on an embedded
// database: every page laid out through cDocumento, then printed through
// cImpresora to a PDF; against the same plain texts drawn with bare
// QPainter::drawText in rectangles and the same pictures with drawImage, on
// the same kind of PDF page. Goal: within 4x. Layout and drawing are shown
// apart as notes.
#include "Pareado.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "platform/Fuentes.h"
#include "printing/ImpresoraQt.h"
#include "printing/cDocumento.h"
#include "printing/cImpresora.h"
#include "runtime/Claves.h"
#include "shell/Opciones.h"
#include "tests/calificacion/Calificacion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
constexpr int kPreguntas = 100;
constexpr int kTest = 500;

QTemporaryDir& Carpeta()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-bench-XXXXXX"));
    return dir;
}

QString Texto(int i)
{
    QString t = QStringLiteral("{N}Pregunta %1.{N} Lee con atención el enunciado sobre el movimiento de los cuerpos y "
                               "elige la respuesta correcta entre las cuatro opciones. {C}Solo una de ellas es "
                               "válida{C}; las demás contienen algún error de cálculo o de unidades que conviene "
                               "buscar con calma antes de contestar.")
                    .arg(i + 1);
    if (i % 2 == 0)
        t += QStringLiteral(" Calcula {F:Times New Roman}{FO:@frc[-b @sym[177] @sqr[b@exp[2] - 4ac],2a]}{F}.");
    return t;
}

QString Plano(QString t)
{
    static const QRegularExpression marca(QStringLiteral("\\{[^{}]*\\}"));
    return t.replace(marca, QStringLiteral(" "));
}

cDatabase& Base()
{
    static cDatabase bd;
    static bool hecho = false;
    if (hecho)
        return bd;
    hecho = true;
    const QString ruta = Carpeta().filePath(QStringLiteral("BD.mdb"));
    EscribePlantillaSQLite(ruta);
    bd.OpenMDB(ruta);
    Contexto& c = ContextoDatos();
    c.bd = &bd;
    c.creadorPropio = 1;
    c.hashContraseña = [](QString& s) { return HashContraseña(s); };
    InstalaCalificacion();
    bool actualizar = true;
    CompruebaVersionBD(actualizar);
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    img.save(Carpeta().filePath(QStringLiteral("dibujo.png")));
    Opciones().ImagesPath = Carpeta().path();
    Opciones().LeftMargin = Opciones().RightMargin = Opciones().TopMargin = Opciones().BottomMargin = 400;
    Opciones().TestEnc1 = Opciones().TestEnc2 = ParOpcion{0, 0};
    bd.Execute(QStringLiteral("insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (1, 1, 1, 0, 'd', "
                              "'dibujo.png');"));
    bd.Execute(QStringLiteral("insert into Tests (Index, Creador, Cod, Titulo, Categ, Nivel) values (%1, 1, %1, "
                              "'Física', 0, 1);")
                   .arg(kTest));
    for (int i = 0; i < kPreguntas; ++i) {
        bd.Execute(QStringLiteral("insert into Preguntas (Index, Creador, Cod, Preg, Resp1, Resp2, Resp3, Resp4, "
                                  "NumResp, Correcta, Nivel, Categ, Img) values (%1, 1, %1, %2, 'Diez metros por "
                                  "segundo', 'Veinte metros', 'Cinco segundos', 'Ninguna de las anteriores', 4, 1, 1, "
                                  "0, %3);")
                       .arg(i + 1)
                       .arg(bd.Cita(Texto(i)))
                       .arg(i % 5 == 0 ? 1 : 0));
        bd.Execute(QStringLiteral("insert into PregTest (Test, NumPreg, Preg, Resp) values (%1, %2, %2, 0);")
                       .arg(kTest)
                       .arg(i + 1));
    }
    return bd;
}

double g_maquetar = 0, g_imprimir = 0;

double Sujeto()
{
    Base();
    const QString pdf = Carpeta().filePath(QStringLiteral("test.pdf"));
    auto impresora = ImpresoraQt::PDF(pdf);
    cDocumento doc;
    doc.Configura(QStringLiteral("Test"), kTest);
    cImpresora imp(impresora.get());
    imp.SetDoc(&doc);
    std::int16_t paginas = 0;
    const double a = pareado::Cronometra([&] { paginas = doc.GetNumPags(); });
    pareado::Exige(paginas > 1, "el test no tiene páginas");
    const double b = pareado::Cronometra([&] { imp.Imprimir(true); });
    pareado::Exige(QFile(pdf).size() > 0, "no se escribió el PDF");
    g_maquetar += a;
    g_imprimir += b;
    return a + b;
}

double Base_()
{
    Base();
    const QImage img(Carpeta().filePath(QStringLiteral("dibujo.png")));
    QStringList planos;
    for (int i = 0; i < kPreguntas; ++i)
        planos << Plano(Texto(i)) + QStringLiteral(" a. Diez metros por segundo b. Veinte metros c. Cinco segundos "
                                                   "d. Ninguna de las anteriores");
    return pareado::Cronometra([&] {
        QPdfWriter pdf(Carpeta().filePath(QStringLiteral("base.pdf")));
        pdf.setResolution(1440);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&pdf);
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(10);
        p.setFont(f);
        const double alto = pdf.height();
        double y = 400;
        for (int i = 0; i < kPreguntas; ++i) {
            if (y > alto - 3000) {
                pdf.newPage();
                y = 400;
            }
            QRectF usado;
            p.drawText(QRectF(4000, y, 7000, alto - y), Qt::TextWordWrap, planos[i], &usado);
            if (i % 5 == 0)
                p.drawImage(QRectF(640, y, 2835, 1890), img);
            y += std::max(usado.height(), i % 5 == 0 ? 1890.0 : 0.0) + 480;
        }
        p.end();
    });
}

void Impresion(benchmark::State& st)
{
    g_maquetar = g_imprimir = 0;
    pareado::Ronda(st, "test/100 preguntas", 4.0, Sujeto, Base_);
    const double n = double(st.iterations());
    pareado::Nota("maquetar " + std::to_string(int(g_maquetar / n * 1e3)) + " ms, imprimir "
                  + std::to_string(int(g_imprimir / n * 1e3)) + " ms por ronda (media)");
}
}

BENCHMARK(Impresion)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegistraFuentes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    return 0;
}
