// A thousand printed question texts (about 300 characters, two styles and a
// small table each) laid out and drawn by the rich-text renderer on a PDF
// page, against the same plain texts drawn with QPainter::drawText in a
// rectangle on the same kind of page.
#include "platform/Fuentes.h"
#include "platform/PaginaImpresora.h"
#include "richtext/cOurMCPrinter.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

namespace {
constexpr int Textos = 1000;
constexpr double Ancho = 9000, Margen = 1000;

QStringList Preguntas()
{
    static const char* const temas[] = {"la fotosíntesis", "el sistema solar", "la Revolución francesa",
                                        "las ecuaciones de segundo grado", "el ciclo del agua", "la célula"};
    QStringList r;
    for (int i = 0; i < Textos; ++i) {
        const QString tema = QString::fromUtf8(temas[i % 6]);
        r << QStringLiteral("{N}Pregunta %1.{N} Lee con atención el siguiente enunciado sobre %2 y elige la "
                            "respuesta correcta. {C}Recuerda que solo una de las opciones es válida{C} y que las "
                            "demás contienen algún error.{TB:2,2,0,1}Dato{!}Valor{-}Año{!}%3{\\}¿Qué afirmación "
                            "sobre %2 es cierta según la tabla?")
                 .arg(i + 1)
                 .arg(tema)
                 .arg(1800 + i % 200);
    }
    return r;
}

// The same texts without their markup, table cells as plain words.
QStringList Planos(const QStringList& marcados)
{
    static const QRegularExpression etiqueta(QStringLiteral("\\{[^{}]*\\}"));
    QStringList r;
    for (QString t : marcados)
        r << t.replace(etiqueta, QStringLiteral(" "));
    return r;
}

struct Pdf {
    QBuffer buffer;
    std::unique_ptr<QPdfWriter> pdf;
    Pdf()
    {
        buffer.open(QIODevice::WriteOnly);
        pdf = std::make_unique<QPdfWriter>(&buffer);
        pdf->setResolution(1440);
        pdf->setPageSize(QPageSize(QPageSize::A4));
        pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
    }
};

void BM_RendererEnPdf(benchmark::State& st)
{
    const QStringList textos = Preguntas();
    const bool medirAntes = st.range(0) != 0;
    for (auto _ : st) {
        Pdf pdf;
        PaginaImpresora pagina(pdf.pdf.get());
        cOurMCPrinter host;
        host.Ctrl(&pagina);
        const double derecha = pagina.ScaleWidth() - Margen - Ancho;
        double y = Margen;
        for (const QString& t : textos) {
            // The printing of tests measures every question before it draws it.
            if (medirAntes) {
                const double alto = host.SizeText(t, 0, Margen, derecha, -1);
                if (y + alto > pagina.ScaleHeight() - Margen) {
                    pagina.NuevaPagina();
                    y = Margen;
                }
            } else if (y > pagina.ScaleHeight() - 3 * Margen) {
                pagina.NuevaPagina();
                y = Margen;
            }
            y = host.DrawText(t, y, Margen, derecha, -1) + 200;
        }
        pagina.Termina();
        benchmark::DoNotOptimize(pdf.buffer.size());
    }
    st.SetItemsProcessed(st.iterations() * Textos);
}

void BM_QPainterDrawTextEnPdf(benchmark::State& st)
{
    const QStringList textos = Planos(Preguntas());
    for (auto _ : st) {
        Pdf pdf;
        QPainter p(pdf.pdf.get());
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(10);
        p.setFont(f);
        const double alto = pdf.pdf->height();
        double y = Margen;
        for (const QString& t : textos) {
            if (y > alto - 3 * Margen) {
                pdf.pdf->newPage();
                y = Margen;
            }
            QRectF usado;
            p.drawText(QRectF(Margen, y, Ancho, alto - y), Qt::TextWordWrap, t, &usado);
            y += usado.height() + 200;
        }
        p.end();
        benchmark::DoNotOptimize(pdf.buffer.size());
    }
    st.SetItemsProcessed(st.iterations() * Textos);
}
}

BENCHMARK(BM_RendererEnPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterDrawTextEnPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegistraFuentes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
