// A thousand printed question texts (about 300 characters, a bold and an
// italic run and a small bordered table each) laid out and drawn by the
// rich-text renderer on a PDF page, against the same texts drawn with bare
// Qt on the same kind of page: the runs measured word by word in their own
// fonts, the lines broken where the renderer breaks them and each run of a
// line drawn with one drawText call in its font; the table's cells measured,
// its rules drawn and each cell's text drawn centred in its box with one
// drawText call. The bare side splits each text's markup into its runs and
// cells inside the clock, as the renderer reads it: a bare scan of its
// tags. Both sides
// must end on the same number of pages. A second row measures every text
// before drawing it, as the printing of tests does, against the bare side
// measuring its lines before drawing them. Goal: within 1.3x.
#include "Palabras.h"
#include "Pareado.h"
#include "platform/Fuentes.h"
#include "platform/PaginaImpresora.h"
#include "richtext/cOurMCPrinter.h"

#include <QApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>

#include <array>
#include <cstdlib>

namespace {
constexpr int Textos = 1000;
constexpr double Ancho = 9000, Margen = 1000, Entre = 200;

const char* const Temas[] = {"la fotosíntesis", "el sistema solar", "la Revolución francesa",
                             "las ecuaciones de segundo grado", "el ciclo del agua", "la célula"};

QString Tema(int i) { return QString::fromUtf8(Temas[i % 6]); }
QString Año(int i) { return QString::number(1800 + i % 200); }

QStringList Marcados()
{
    QStringList r;
    for (int i = 0; i < Textos; ++i)
        r << QStringLiteral("{N}Pregunta %1.{N} Lee con atención el siguiente enunciado sobre %2 y elige la "
                            "respuesta correcta. {C}Recuerda que solo una de las opciones es válida{C} y que las "
                            "demás contienen algún error.{TB:2,2,0,1}Dato{!}Valor{-}Año{!}%3{\\}¿Qué afirmación "
                            "sobre %2 es cierta según la tabla?")
                 .arg(i + 1)
                 .arg(Tema(i))
                 .arg(Año(i));
    return r;
}

// --- The bare side's input: the same texts as runs of one style each.
enum Estilo { Normal, Negrita, Cursiva };
struct Tramo {
    Estilo estilo;
    QString texto;
};
struct Pregunta {
    std::vector<Tramo> antes, despues; // the paragraphs above and below the table
    std::array<QString, 4> celdas;     // by rows
    int columnas = 0, filas = 0;
};

bool operator==(const Tramo& a, const Tramo& b)
{
    return a.estilo == b.estilo && a.texto == b.texto;
}
bool operator==(const Pregunta& a, const Pregunta& b)
{
    return a.antes == b.antes && a.despues == b.despues && a.celdas == b.celdas && a.columnas == b.columnas
           && a.filas == b.filas;
}

// The bare reading of a text's markup: {N} and {C} turn bold and italic on
// and off; {TB:columns,rows,...} starts a table whose cells end at {!}, its
// rows at {-}, and the table at {\}.
Pregunta Separa(const QString& t)
{
    Pregunta p;
    std::vector<Tramo>* tramos = &p.antes;
    bool negrita = false, cursiva = false;
    int celda = -1; // outside the table
    qsizetype desde = 0;
    const auto corta = [&](qsizetype hasta) {
        if (hasta <= desde)
            return;
        const QStringView trozo = QStringView(t).mid(desde, hasta - desde);
        if (celda >= 0 && celda < 4)
            p.celdas[std::size_t(celda)] += trozo;
        else if (celda < 0)
            tramos->push_back({negrita ? Negrita : cursiva ? Cursiva : Normal, trozo.toString()});
    };
    for (qsizetype i = t.indexOf(u'{'); i >= 0; i = t.indexOf(u'{', desde)) {
        const qsizetype fin = t.indexOf(u'}', i + 1);
        if (fin < 0)
            break;
        corta(i);
        const QStringView etiqueta = QStringView(t).mid(i + 1, fin - i - 1);
        if (etiqueta == u"N")
            negrita = !negrita;
        else if (etiqueta == u"C")
            cursiva = !cursiva;
        else if (etiqueta.startsWith(u"TB:")) {
            const auto args = etiqueta.mid(3).split(u',');
            p.columnas = args.value(0).toInt();
            p.filas = args.value(1).toInt();
            celda = 0;
        } else if (etiqueta == u"!" || etiqueta == u"-")
            ++celda;
        else if (etiqueta == u"\\") {
            celda = -1;
            tramos = &p.despues;
        }
        desde = fin + 1;
    }
    corta(t.size());
    return p;
}

std::vector<Pregunta> Llanas()
{
    std::vector<Pregunta> r;
    for (int i = 0; i < Textos; ++i) {
        Pregunta p;
        p.antes = {{Negrita, QStringLiteral("Pregunta %1.").arg(i + 1)},
                   {Normal, QStringLiteral(" Lee con atención el siguiente enunciado sobre %1 y elige la respuesta "
                                           "correcta. ")
                                .arg(Tema(i))},
                   {Cursiva, QStringLiteral("Recuerda que solo una de las opciones es válida")},
                   {Normal, QStringLiteral(" y que las demás contienen algún error.")}};
        p.despues = {{Normal, QStringLiteral("¿Qué afirmación sobre %1 es cierta según la tabla?").arg(Tema(i))}};
        p.celdas = {QStringLiteral("Dato"), QStringLiteral("Valor"), QStringLiteral("Año"), Año(i)};
        p.columnas = p.filas = 2;
        r.push_back(std::move(p));
    }
    return r;
}

// The bare drawing: three fonts as the page prints text (Arial 10, no
// kerning), their metrics on the PDF device, made once a round.
class Llano {
public:
    explicit Llano(QPdfWriter& pdf) : pdf_(pdf), pintor_(&pdf)
    {
        for (int e = 0; e < 3; ++e) {
            QFont f(QStringLiteral("Arial"));
            f.setPointSizeF(10);
            f.setKerning(false);
            f.setBold(e == Negrita);
            f.setItalic(e == Cursiva);
            fuentes_[std::size_t(e)] = f;
            medidas_.emplace_back(f, &pdf);
        }
        pintor_.setFont(fuentes_[0]);
        pintor_.setPen(Qt::black);
        alto_ = medidas_[0].height();
        borde_ = 20;
        relleno_ = 200;
        // The renderer's rule on a page: 8 printer pixels of 2.4 twips.
        QPen pluma(Qt::black);
        pluma.setWidthF(8 * 2.4);
        pluma.setCapStyle(Qt::RoundCap);
        pintor_.setPen(pluma);
    }

    // Lays the text out from y; draws it unless only measuring. Returns the
    // y below it.
    double Pregunta_(const Pregunta& p, double y, bool dibujar)
    {
        y = Parrafo(p.antes, y, dibujar);
        y = Tabla(p.celdas, y, dibujar);
        return Parrafo(p.despues, y, dibujar);
    }

    void NuevaPagina() { pdf_.newPage(); }
    void Termina() { pintor_.end(); }
    double AltoPagina() const { return pdf_.height(); }

private:
    struct Pieza {
        Estilo estilo;
        int tramo, desde, largo;
        double ancho;
    };
    // A word: its letters and the blanks after them, in one or more styles.
    struct Palabra {
        double ancho = 0;
        int primera = 0, piezas = 0;
    };

    // Texts recur from question to question: each width is measured once.
    double Mide(Estilo e, QStringView texto)
    {
        QHash<QString, double>& anchos = anchos_[std::size_t(e)];
        const QString clave = texto.toString();
        auto it = anchos.constFind(clave);
        if (it == anchos.constEnd())
            it = anchos.insert(clave, medidas_[std::size_t(e)].horizontalAdvance(clave));
        return *it;
    }

    void Fuente(Estilo e)
    {
        if (e != actual_) {
            pintor_.setFont(fuentes_[std::size_t(e)]);
            actual_ = e;
        }
    }

    double Parrafo(const std::vector<Tramo>& tramos, double y, bool dibujar)
    {
        piezas_.clear();
        palabras_.clear();
        // Words end after their trailing blanks; a word may cross a change of style.
        Palabra w;
        bool blanco = false;
        for (int t = 0; t < int(tramos.size()); ++t) {
            const QString& s = tramos[std::size_t(t)].texto;
            const Estilo e = tramos[std::size_t(t)].estilo;
            palabras::Parte(
                s, blanco,
                [&](int desde, int largo) {
                    const double a = Mide(e, QStringView(s).mid(desde, largo));
                    w.ancho += a;
                    piezas_.push_back({e, t, desde, largo, a});
                    ++w.piezas;
                },
                [&] {
                    palabras_.push_back(w);
                    w = Palabra{0, int(piezas_.size()), 0};
                });
        }
        if (w.piezas)
            palabras_.push_back(w);
        // Lines filled while the next word, blanks included, fits.
        const double asc = medidas_[0].ascent();
        std::size_t k = 0;
        while (k < palabras_.size()) {
            std::size_t fin = k;
            double ancho = 0;
            while (fin < palabras_.size() && (fin == k || ancho + palabras_[fin].ancho <= Ancho))
                ancho += palabras_[fin++].ancho;
            if (dibujar)
                Linea(tramos, k, fin, y + asc);
            y += alto_;
            k = fin;
        }
        return y;
    }

    // Each stretch of one style on the line is one drawText; the last word's
    // blanks are left out.
    void Linea(const std::vector<Tramo>& tramos, std::size_t desde, std::size_t hasta, double base)
    {
        double x = Margen;
        const int p0 = palabras_[desde].primera;
        const int p1 = palabras_[hasta - 1].primera + palabras_[hasta - 1].piezas;
        int i = p0;
        while (i < p1) {
            const Pieza& a = piezas_[std::size_t(i)];
            int j = i + 1;
            while (j < p1 && piezas_[std::size_t(j)].tramo == a.tramo)
                ++j;
            const Pieza& z = piezas_[std::size_t(j - 1)];
            QStringView visible = QStringView(tramos[std::size_t(a.tramo)].texto).mid(a.desde, z.desde + z.largo - a.desde);
            if (j == p1)
                while (!visible.isEmpty() && visible.back() == u' ')
                    visible.chop(1);
            if (!visible.isEmpty()) {
                Fuente(a.estilo);
                pintor_.drawText(QPointF(x, base), visible.toString());
            }
            for (; i < j; ++i)
                x += piezas_[std::size_t(i)].ancho;
        }
    }

    // Two by two, one rule of the border's width around every cell, each
    // cell's text centred in its box.
    double Tabla(const std::array<QString, 4>& celdas, double y, bool dibujar)
    {
        std::array<double, 4> w{};
        for (std::size_t c = 0; c < 4; ++c)
            w[c] = Mide(Normal, celdas[c]);
        const double b = borde_, p = relleno_;
        const double W[2] = {p + std::max(w[0], w[2]) + 2 * b, p + std::max(w[1], w[3]) + 2 * b};
        const double R = p + alto_ + 2 * b;
        const double ancho = W[0] + W[1] - b, alto = 2 * R - b;
        if (dibujar) {
            const double X[3] = {Margen, Margen + W[0] - b, Margen + W[0] + W[1] - 2 * b};
            for (double x : X)
                pintor_.drawLine(QPointF(x, y), QPointF(x, y + alto));
            for (int r = 0; r <= 2; ++r)
                pintor_.drawLine(QPointF(Margen, y + r * (R - b)), QPointF(Margen + ancho, y + r * (R - b)));
            Fuente(Normal);
            const double asc = medidas_[0].ascent();
            for (std::size_t c = 0; c < 4; ++c)
                pintor_.drawText(QPointF(X[c % 2] + (W[c % 2] - w[c]) / 2 + 20, y + (c / 2) * (R - b) + p / 2 + b + asc),
                                 celdas[c]);
        }
        return y + alto;
    }

    QPdfWriter& pdf_;
    QPainter pintor_;
    std::array<QFont, 3> fuentes_;
    std::vector<QFontMetricsF> medidas_;
    std::array<QHash<QString, double>, 3> anchos_;
    Estilo actual_ = Normal;
    double alto_ = 0, borde_ = 0, relleno_ = 0;
    std::vector<Pieza> piezas_;
    std::vector<Palabra> palabras_;
};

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

// Page breaks: measuring first, a text that does not fit goes to the next
// page; drawing alone, a new page once three margins are left.
struct Resultado {
    int paginas = 0;
    double segundos = 0;
};

Resultado Renderer(const QStringList& textos, bool medirAntes)
{
    Resultado r;
    r.segundos = pareado::Cronometra([&] {
        Pdf pdf;
        PaginaImpresora pagina(pdf.pdf.get());
        cOurMCPrinter host;
        host.Ctrl(&pagina);
        const double derecha = pagina.ScaleWidth() - Margen - Ancho;
        double y = Margen;
        for (const QString& t : textos) {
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
            y = host.DrawText(t, y, Margen, derecha, -1) + Entre;
        }
        r.paginas = pagina.Pagina();
        pagina.Termina();
        pareado::Exige(pdf.buffer.size() > 0, "el renderer no escribió el PDF");
    });
    return r;
}

Resultado Base(const QStringList& textos, bool medirAntes)
{
    Resultado r;
    r.segundos = pareado::Cronometra([&] {
        Pdf pdf;
        Llano llano(*pdf.pdf);
        const double altoPagina = llano.AltoPagina();
        int paginas = 1;
        double y = Margen;
        for (const QString& t : textos) {
            const Pregunta p = Separa(t);
            if (medirAntes) {
                const double alto = llano.Pregunta_(p, 0, false);
                if (y + alto > altoPagina - Margen) {
                    llano.NuevaPagina();
                    ++paginas;
                    y = Margen;
                }
            } else if (y > altoPagina - 3 * Margen) {
                llano.NuevaPagina();
                ++paginas;
                y = Margen;
            }
            y = llano.Pregunta_(p, y, true) + Entre;
        }
        llano.Termina();
        r.paginas = paginas;
        pareado::Exige(pdf.buffer.size() > 0, "la base no escribió el PDF");
    });
    return r;
}

void Dibujo(benchmark::State& st)
{
    const bool medirAntes = st.range(0) != 0;
    const QStringList textos = Marcados();
    // The bare reading gives the runs and cells the texts were made of.
    const std::vector<Pregunta> preguntas = Llanas();
    for (int i = 0; i < Textos; ++i)
        pareado::Exige(Separa(textos[i]) == preguntas[std::size_t(i)], "la lectura llana de las marcas difiere");
    int paginasR = 0, paginasB = 0;
    pareado::Ronda(
        st, medirAntes ? "1000 textos, medidos y dibujados" : "1000 textos, dibujados", 1.3,
        [&] {
            const Resultado r = Renderer(textos, medirAntes);
            paginasR = r.paginas;
            return r.segundos;
        },
        [&] {
            const Resultado r = Base(textos, medirAntes);
            paginasB = r.paginas;
            return r.segundos;
        });
    pareado::Exige(paginasR == paginasB, "el renderer y la base no ocupan las mismas páginas");
    pareado::Nota(std::to_string(paginasR) + " páginas");
}

std::string Carga()
{
    double c[3] = {0, 0, 0};
    if (getloadavg(c, 3) < 1)
        return "?";
    char s[32];
    std::snprintf(s, sizeof s, "%.1f", c[0]);
    return s;
}
}

BENCHMARK(Dibujo)->Arg(0)->Arg(1)->Iterations(pareado::Rondas())->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegistraFuentes();
    const std::string antes = Carga();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pareado::Imprime();
    std::printf("carga media (1 min): %s al empezar, %s al terminar\n", antes.c_str(), Carga().c_str());
    return 0;
}
