/*
 * Checks the printing host at two levels. The first tests use a recording surface and exact
 * numbers for field replacement, the fixed style and question mode. The others use registered
 * fonts on a 1440 dpi PDF page, where measured heights, line ends and the grouping of words into
 * runs are compared with what is drawn. Small subclasses override HazTexto to note each text on
 * its way to the page, and so see how the renderer cuts a line.
 */
#include "richtext/cOurMCPrinter.h"
#include "platform/Fuentes.h"
#include "platform/PaginaImpresora.h"
#include "platform/PictureBox.h"
#include "platform/SuperficieDePrueba.h"
#include "testsupport/Prueba.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>
#include <cstdio>
#include <ostream>

// googletest finds PrintTo by argument-dependent lookup, so with this declaration failed
// comparisons print a QString through it.
void PrintTo(const QString& s, std::ostream* os);

namespace {
// Notes every text with the bold state and x in force when it is drawn. The three lists run in
// parallel, so the same index in each belongs to the same call.
class Grabadora : public SuperficieDePrueba {
public:
    using SuperficieDePrueba::SuperficieDePrueba;
    QStringList textos;
    QList<bool> negritas;
    QList<double> xs;

protected:
    void HazTexto(double x, double y, const QString& l) override
    {
        SuperficieDePrueba::HazTexto(x, y, l);
        textos << l;
        negritas << FontBold();
        xs << x;
    }
};
}

TEST(HostImpresion, PreprocessReplacesFieldsOnce)
{
    cOurMCPrinter h;
    // Answers x with the field itself, which would loop forever if values were scanned again.
    // Other names are left as they come, so {@otro} becomes otro.
    h.Evaluate = [](QString& e) {
        if (e == u"x")
            e = QStringLiteral("{@x}");
    };
    struct Caso {
        const char* entrada;
        const char* salida;
    };
    // Besides plain replacement, the cases cover a field with no closing brace that runs to the
    // end of the text, a brace nested in a field, upper-case escapes and a text without fields.
    const Caso casos[] = {
        {"a{@:la}b", "a{b"},
        {"ab{@:lc", "ab}"},
        {"{@a{b}c}", "{@a{b}c}"},
        {"{@:CA}texto{@:cc}", "\u00ABtexto\u00BB"},
        {"1{@x}2", "1{@x}2"},
        {"{@otro} y {@:la}", "otro y {"},
        {"sin campos", "sin campos"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(h.Preprocess(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida)) << c.entrada;
}

TEST(HostImpresion, HouseStyleEscapesAndQuestionMode)
{
    Grabadora s(3000, 2000);
    cOurMCPrinter h;
    EXPECT_FALSE(h.ModoPregunta);
    EXPECT_EQ(h.DefaultFont(), QStringLiteral("Arial"));
    h.Ctrl(&s);
    // Set only to be overruled: DrawText puts the colour back to 0 before drawing, which the loop
    // over llamadas confirms.
    h.DefaultColor(RGB(255, 0, 0));
    // The result is the y below the text: one line of 200 starting at 100 gives 300. Evaluate is
    // not set here, so {@precio} prints as its name.
    EXPECT_EQ(h.DrawText(QStringLiteral("{@:la}x{@:lc} {@:CA}texto{@:cc} {@precio}"), 100, 0, 0, -1), 300);
    EXPECT_EQ(s.textos.join(QString()), QStringLiteral("{x} \u00ABtexto\u00BB precio"));
    EXPECT_EQ(s.xs.first(), 0); // no margins
    for (const auto& l : s.llamadas)
        EXPECT_EQ(l.color, 0); // black again at every drawing
    EXPECT_FALSE(s.negritas.contains(true));
    h.ModoPregunta = true;
    s.textos.clear();
    s.negritas.clear();
    // Measuring must draw nothing: the lists were just emptied, and after the DrawText that
    // follows negritas holds exactly one entry.
    EXPECT_EQ(h.SizeText(QStringLiteral("pregunta"), 0, 0, 0, -1), 200);
    h.DrawText(QStringLiteral("pregunta"), 0, 0, 0, -1);
    EXPECT_EQ(s.negritas, QList<bool>{true});
    // The text's own tags still apply after the prefix.
    s.xs.clear();
    // Centred, the two letters take 200 of the 3000 wide surface, so they start at (3000 - 200) /
    // 2 = 1400.
    h.DrawText(QStringLiteral("{J:2}ab"), 0, 0, 0, -1);
    EXPECT_EQ(s.xs, QList<double>{1400});
    // The alignment tag in the text acts on that text alone and leaves the renderer's defaults as
    // they were.
    EXPECT_EQ(h.MC.DefaultSize, 10);
    EXPECT_EQ(h.MC.DefaultAlign, 0);
}

// --- Real fonts on paper, in a PDF, and on a preview picture box

namespace {
struct Muestra {
    const char* nombre;
    const char* texto;
    // Heights measured on a 1440 dpi PDF page with lines 9000 twips wide,
    // in question mode and out of it.
    double altoPregunta, altoRespuesta;
};

// The heights follow from the line breaks. With lines of about 223.45, the first sample takes
// three in question mode (670.36) and two out of it (446.91). A change to a text, its tags or the
// font means new heights here.
const Muestra Muestras[] = {
    {"acentos",
     "{N}\u00BFCu\u00E1l es la capital de Espa\u00F1a?{N} Elige la respuesta correcta entre las opciones: Madrid, "
     "Barcelona, Sevilla o Valencia. Palabras con acentos: \u00E1rbol, cami\u00F3n, ping\u00FCino, ni\u00F1o, "
     "coraz\u00F3n y \u00D1and\u00FA.",
     670.36, 446.91},
    {"colores",
     "El {Q:rojo}rojo{Q}, el {Q:azul}azul{Q} y el {Q:verde_o}verde oscuro{Q} son colores; {C}esto va en "
     "cursiva{C}, {U}esto subrayado{U} y {N}esto en negrita{N}. {J:3}Un p\u00E1rrafo justificado que ocupa "
     "varias l\u00EDneas para que los huecos entre palabras se repartan por igual hasta el margen derecho.",
     670.36, 670.36},
    {"tabla",
     "Observa la tabla:{TB:3,3,0,1}{N}Pa\u00EDs{N}{!}{N}Capital{N}{!}{N}Habitantes{N}{-}Espa\u00F1a{!}Madrid{!}{J:1}3,3 "
     "M{-}Francia{!}Par\u00EDs{!}{J:1}2,1 M{\\}\u00BFQu\u00E9 ciudad tiene m\u00E1s habitantes?",
     1797.27, 1797.27},
    {"imagen",
     "Mira la imagen {G:dibujo.png} y responde: \u00BFqu\u00E9 figura aparece?\r\n{J:2}Texto centrado con "
     "{T:14}tama\u00F1o 14{T} y un {G:falta.png} hueco donde falta una imagen.",
     1440, 1440},
};

void CreaDibujo(const QString& ruta)
{
    QImage i(60, 40, QImage::Format_RGB32);
    i.fill(Qt::white);
    QPainter p(&i);
    p.setBrush(QColor(30, 120, 200));
    p.setPen(Qt::black);
    p.drawEllipse(5, 5, 50, 30);
    // The painter has to let go of the image before it is saved.
    p.end();
    // A failed ASSERT_TRUE returns from this helper only, and needs it to return void; the calling
    // test goes on.
    ASSERT_TRUE(i.save(ruta, "PNG"));
}

// Height of the rows holding ink, in pixels from the top.
int AltoTinta(const QImage& img)
{
    // Scans from the bottom up, so the first pixel that is not white lies in the lowest inked row.
    // With ink down to row 41 the result is 42, and a blank image gives 0. It relies on a pure
    // white background.
    for (int y = img.height() - 1; y >= 0; --y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return y + 1;
    return 0;
}

// googletest builds a new fixture for each test, so each one gets its own folder object and
// registers the fonts before its body runs.
struct ImpresionReal : ::testing::Test {
    void SetUp() override { RegistraFuentes(); }
    CarpetaTemporal dir;
};
}

TEST_F(ImpresionReal, MeasuredHeightsMatchDrawnOnesOnPaperAndOnScreen)
{
    // Only dibujo.png is created. The sample that also names falta.png thereby covers a picture
    // that cannot be read.
    CreaDibujo(dir.Ruta(QStringLiteral("dibujo.png")));
    // When this variable names a folder, the pictures and the PDF are also saved there for
    // viewing; otherwise they stay in the test's folder.
    const QString carpetaMuestras = qEnvironmentVariable("VELMORA_MUESTRAS");

    QPdfWriter pdf(dir.Ruta(QStringLiteral("muestras.pdf")));
    // At 1440 dots per inch one device unit is one twip, so heights need no conversion.
    pdf.setResolution(1440);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    PaginaImpresora pagina(&pdf);
    ASSERT_TRUE(pagina.Activa());
    const double derecha = pagina.ScaleWidth() - 9000 - 720;

    PictureBox caja;
    // The margins of 120 on either side leave the same line width of 9000 as on paper, so both
    // should break lines in nearly the same places.
    caja.Move(0, 0, 9000 + 2 * 120, 12000);
    caja.BackColor(RGB(255, 255, 255));
    caja.Imagen();

    cOurMCPrinter host;
    host.BasePath(dir.Ruta());
    double y = 720;
    for (const Muestra& m : Muestras) {
        for (bool pregunta : {true, false}) {
            host.ModoPregunta = pregunta;
            host.Ctrl(&pagina);
            // Measured from 0 but drawn at y, so the comparison also shows that the height does
            // not depend on the position on the page.
            const double medido = host.SizeText(QString::fromUtf8(m.texto), 0, 720, derecha, -1);
            const double fin = host.DrawText(QString::fromUtf8(m.texto), y, 720, derecha, -1);
            EXPECT_DOUBLE_EQ(fin - y, medido) << m.nombre;
            // With this variable set the measured heights are printed in the order of the table's
            // columns instead of being compared with them.
            if (qEnvironmentVariableIsSet("VELMORA_ALTOS"))
                printf("%s %d %.3f\n", m.nombre, int(pregunta), medido);
            else
                EXPECT_NEAR(medido, pregunta ? m.altoPregunta : m.altoRespuesta, 2) << m.nombre << " " << pregunta;
            EXPECT_TRUE(host.MC.Finished);
            // Eight blocks of about 8930 in total, with gaps of 240 and a start at 720, end near
            // 11330, within the 16838 twips of an A4 page.
            y = fin + 240;

            // The same text on a preview box: what it measures is what it draws,
            // and the ink stays inside the measured height.
            host.Ctrl(&caja);
            // Wipes the previous sample, whose ink would otherwise count in AltoTinta.
            caja.Cls();
            const double enCaja = host.SizeText(QString::fromUtf8(m.texto), 0, 120, 120, -1);
            EXPECT_DOUBLE_EQ(host.DrawText(QString::fromUtf8(m.texto), 0, 120, 120, -1), enCaja) << m.nombre;
            const QImage img = caja.Imagen();
            const int tinta = AltoTinta(img);
            EXPECT_GT(tinta, 0) << m.nombre;
            // The height in twips is rounded up to whole pixels, with one to spare. At 15 twips a
            // pixel, 670.36 gives 45, so ink may reach 46 rows.
            EXPECT_LE(tinta, std::ceil(enCaja / TwipsPorPixelY()) + 1) << m.nombre;
            // Screen metrics are hinted: a line may break one word earlier or
            // later than on paper, but no more.
            EXPECT_NEAR(enCaja, medido, medido * 0.1 + 240) << m.nombre;
            // The file name holds only the sample's name, so one of the two modes is saved; the
            // other would land on the same file.
            if (!carpetaMuestras.isEmpty() && pregunta)
                img.copy(0, 0, img.width(), tinta + 4)
                    .save(carpetaMuestras + QStringLiteral("/%1.png").arg(QString::fromLatin1(m.nombre)));
        }
    }
    // QPdfWriter completes the file when painting ends, so the page is closed before the file is
    // read back.
    pagina.Termina();
    QFile f(dir.Ruta(QStringLiteral("muestras.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_GT(f.size(), 5000);
    if (!carpetaMuestras.isEmpty())
        QFile::copy(dir.Ruta(QStringLiteral("muestras.pdf")), carpetaMuestras + QStringLiteral("/muestras.pdf"));
}

TEST_F(ImpresionReal, QuestionModeMeasuresOneBoldLine)
{
    QPdfWriter pdf(dir.Ruta(QStringLiteral("uno.pdf")));
    pdf.setResolution(1440);
    PaginaImpresora pagina(&pdf);
    cOurMCPrinter host;
    host.Ctrl(&pagina);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10);
    // Metrics taken on the PDF device come out in its 1440 dpi units, the same as SizeText
    // returns. Ten points are 200 twips, hence 1.117 em is 223.4.
    const double normal = QFontMetricsF(f, &pdf).height();
    f.setBold(true);
    const double negrita = QFontMetricsF(f, &pdf).height();
    EXPECT_DOUBLE_EQ(host.SizeText(QStringLiteral("Una l\u00EDnea"), 0, 0, 0, -1), normal);
    host.ModoPregunta = true;
    EXPECT_DOUBLE_EQ(host.SizeText(QStringLiteral("Una l\u00EDnea"), 0, 0, 0, -1), negrita);
    // Ascent and descent of Arial: 1.117 em.
    EXPECT_NEAR(negrita, 223.4, 1);
}

namespace {
// Keeps where each text starts and how wide it is, so a test can work out where a line ends.
class PaginaGrabada : public PaginaImpresora {
public:
    using PaginaImpresora::PaginaImpresora;
    struct Impreso {
        double x, ancho;
        QString texto;
    };
    std::vector<Impreso> textos;

protected:
    void HazTexto(double x, double y, const QString& l) override
    {
        PaginaImpresora::HazTexto(x, y, l);
        // The width is taken here, while the font of this run is still selected; later runs may
        // change it.
        textos.push_back({x, MideLinea(l).width(), l});
    }
};
}

// With a real font, whose pairs such as "a A" or "T " are kerned, a
// right-aligned line ends at the right edge of its box and a centred one
// stays centred.
TEST_F(ImpresionReal, LinesEndWhereTheyWereMeasured)
{
    QPdfWriter pdf(dir.Ruta(QStringLiteral("pares.pdf")));
    pdf.setResolution(1440);
    PaginaGrabada pagina(&pdf);
    cOurMCPrinter host;
    host.Ctrl(&pagina);
    const double izquierda = 720, derecha = 720;
    const double borde = pagina.ScaleWidth() - derecha;
    for (const char* texto : {"{J:1}Vota la Asamblea. Ya T Ay", "{J:2}Vota la Asamblea. Ya T Ay"}) {
        // Emptied for each text, so that front and back are the first and last runs of this line
        // alone.
        pagina.textos.clear();
        host.DrawText(QString::fromUtf8(texto), 0, izquierda, derecha, -1);
        ASSERT_FALSE(pagina.textos.empty());
        const auto& primero = pagina.textos.front();
        const auto& ultimo = pagina.textos.back();
        const double fin = ultimo.x + ultimo.ancho;
        // Character 3 is the digit of the leading {J:1} or {J:2}. Right-aligned, the last run must
        // end at the edge; centred, the space left of the first run must equal the space right of
        // the last.
        if (texto[3] == '1')
            EXPECT_NEAR(fin, borde, 1e-6) << texto;
        else
            EXPECT_NEAR(primero.x - izquierda, borde - fin, 1e-6) << texto;
    }
    pagina.Termina();
}

namespace {
// A 1440 dpi page drawn into a picture, measured on the PDF device. It notes
// every text it is given; split, it draws each word of a text (its letters
// and the blanks after them) alone, where the word was measured to start.
class PaginaPorPalabras : public PaginaImpresora {
public:
    PaginaPorPalabras(QPagedPaintDevice* d, bool porPalabras, QSize tamaño)
        : PaginaImpresora(d), imagen(tamaño, QImage::Format_RGB32), porPalabras_(porPalabras)
    {
        // 1440 dots per inch is about 56693 per metre, which gives the picture the resolution of
        // the PDF it is measured on.
        imagen.setDotsPerMeterX(qRound(1440 / 0.0254));
        imagen.setDotsPerMeterY(qRound(1440 / 0.0254));
        imagen.fill(Qt::white);
        pintor_.begin(&imagen);
        PreparaPintor(pintor_);
    }
    // Painting ends here, before the members are destroyed, because the painter works on imagen.
    ~PaginaPorPalabras() override { pintor_.end(); }
    QImage imagen;
    QStringList textos;

protected:
    QPainter* Pintor() override { return &pintor_; }
    void HazTexto(double x, double y, const QString& l) override
    {
        if (!porPalabras_) {
            textos << l;
            return PaginaImpresora::HazTexto(x, y, l);
        }
        int desde = 0;
        // A word ends at the end of the text or where a blank is followed by something else. " Lee
        // con" splits into " ", "Lee " and "con", which put together give the whole text again. An
        // empty text draws and notes nothing.
        for (int i = 1; i <= int(l.size()); ++i)
            if (i == int(l.size()) || (l[i - 1] == u' ' && l[i] != u' ')) {
                const QString palabra = l.mid(desde, i - desde);
                textos << palabra;
                PaginaImpresora::HazTexto(x, y, palabra);
                // The next word starts where this one, blanks included, was measured to end.
                x += MideLinea(palabra).width();
                desde = i;
            }
    }

private:
    QPainter pintor_;
    bool porPalabras_;
};
}

// A line prints one text per run of one style, as a question's words come:
// the words after an opening tag and those carrying a closing one join the
// words around them.
TEST_F(ImpresionReal, EachRunOfAStyleOnALineIsOneText)
{
    QPdfWriter pdf(dir.Ruta(QStringLiteral("tramos.pdf")));
    pdf.setResolution(1440);
    PaginaGrabada pagina(&pdf);
    cOurMCPrinter host;
    host.Ctrl(&pagina);
    struct Caso {
        const char* texto;
        QStringList impresos;
    };
    // A blank belongs to the run whose style it has: after the closing {N} it opens the next text,
    // as in " Lee con...", and before {C} it ends the previous one.
    const Caso casos[] = {
        {"{N}Pregunta 12.{N} Lee con atenci\u00F3n y {C}elige la respuesta{C} correcta.",
         {"Pregunta 12.", " Lee con atenci\u00F3n y ", "elige la respuesta", " correcta."}},
        {"{J:1}Vota la {U}Asamblea{U} hoy", {"Vota la ", "Asamblea", " hoy"}},
        {"Dos {Q:rojo}colores{Q} en una l\u00EDnea", {"Dos ", "colores", " en una l\u00EDnea"}},
    };
    for (const Caso& c : casos) {
        pagina.textos.clear();
        // Without margins each text has the whole page width; a line break would add texts of its
        // own to the list.
        host.DrawText(QString::fromUtf8(c.texto), 0, 0, 0, -1);
        QStringList impresos;
        for (const auto& t : pagina.textos)
            impresos << t.texto;
        EXPECT_EQ(impresos, c.impresos) << c.texto;
    }
    pagina.Termina();
}

// Joined, the words land on the page where each would have been drawn
// alone: the picture of a text printed in runs is the picture of the same
// text printed word by word.
TEST_F(ImpresionReal, JoinedWordsDrawWhereEachWasMeasured)
{
    // Between them the texts cover wrapped lines, table cells, right and centred alignment, kerned
    // pairs, nested styles, a second font and size, and a formula.
    const char* const textos[] = {
        "{N}Pregunta 12.{N} Lee con atenci\u00F3n el siguiente enunciado sobre la fotos\u00EDntesis y elige la "
        "respuesta correcta. {C}Recuerda que solo una de las opciones es v\u00E1lida{C} y que las dem\u00E1s "
        "contienen alg\u00FAn error.{TB:2,2,0,1}Dato{!}Valor{-}A\u00F1o{!}1812{\\}\u00BFQu\u00E9 afirmaci\u00F3n "
        "es cierta seg\u00FAn la tabla?",
        "{J:1}Vota la {U}Asamblea{U}. Ya T Ay, {Q:rojo}rojo{Q} y {N}{C}negrita cursiva{C} sola{N} fin",
        "{J:2}{T:14}Centrado{T} en {F:Times New Roman}otra fuente{F} y {FO:@frc[1,2]} una f\u00F3rmula",
    };
    for (const char* texto : textos) {
        QImage imagenes[2];
        int impresos[2] = {0, 0};
        // The counter serves both as the flag for splitting and as the index of the results: 0 is
        // joined, 1 is word by word. Each pass has its own page and host, so nothing carries over.
        for (int porPalabras = 0; porPalabras < 2; ++porPalabras) {
            QPdfWriter pdf(dir.Ruta(QStringLiteral("palabras.pdf")));
            pdf.setResolution(1440);
            PaginaPorPalabras pagina(&pdf, porPalabras, QSize(3600, 1600));
            cOurMCPrinter host;
            host.Ctrl(&pagina);
            // The right margin puts the edge at 3500, so lines run from 100 to 3500 and stay
            // within the picture's width of 3600.
            host.DrawText(QString::fromUtf8(texto), 100, 100, pagina.ScaleWidth() - 3500, -1);
            imagenes[porPalabras] = pagina.imagen;
            impresos[porPalabras] = int(pagina.textos.size());
            pagina.Termina();
        }
        // Two blank pictures would also be equal, so ink below row 400 is required first.
        EXPECT_GT(AltoTinta(imagenes[0]), 400) << texto;
        EXPECT_TRUE(imagenes[0] == imagenes[1]) << texto;
        // The split pass must have drawn more texts, or both passes did the same and their
        // equality would prove nothing.
        EXPECT_GT(impresos[1], impresos[0]) << texto;
    }
}
