/*
 * Checks the layout and drawing of printed test pages and of the answer-key sheet against a
 * recording surface. A page is prepared on the fixture's measuring surface, which fixes how many
 * questions it takes, and is then drawn on a surface of the same size, whose logged calls give the
 * texts, positions and fonts to compare. Options are shared state read while pages are built and
 * drawn, so each test sets them before the page or sheet that depends on them. The database tests
 * run once per engine, while the two tests of static helpers need no fixture.
 */
#include "printing/cDocPag.h"

#include "printing/DocumentoDePrueba.h"
#include "printing/ImpresionPrueba.h"
#include "printing/cDocPagCorr.h"
#include "printing/cDocumento.h"
#include "printing/cImpresora.h"

#include <QImage>

namespace {
class Pagina : public ImpresionPrueba {
protected:
    // Fills in every input before Preparar, which chooses the questions from PregIni on and
    // measures them. A max of 0 means no quota, so only the height of the body limits the page.
    std::unique_ptr<cDocPag> Pag(std::int32_t test, int numPag, int pregIni, int max)
    {
        auto p = std::make_unique<cDocPag>();
        p->Doc = &doc;
        p->Test = test;
        p->NumPag = std::int16_t(numPag);
        p->PregIni = pregIni;
        p->MaxPregs = std::int16_t(max);
        p->Preparar(destino.medida);
        return p;
    }
    // Height of one question without spare space, used as the unit for expected page fits. It
    // depends on the side margins in force, since they set where the text wraps, so call it before
    // working out a layout and leave those margins alone afterwards.
    double AlturaPregunta()
    {
        auto p = Pag(TestCon(Preguntas(1)), 1, 1, 0);
        return p->Pregunta(0).Altura();
    }
    // Same size as the measuring surface, so the right-edge correction in cDocPregunta::Imprimir
    // is zero and the drawn text wraps as measured.
    SuperficieDePrueba Hoja() { return SuperficieDePrueba(destino.medida.ScaleWidth(), destino.medida.ScaleHeight()); }
    DocumentoDePrueba doc;
};
}

// Page 1 takes its header from TestEnc1 and later pages from TestEnc2, so the same test gives
// header heights of 900 and 600.
TEST_P(Pagina, EncabezadosDePrimeraYSiguientes)
{
    Plantilla(1, 1, 900, {QStringLiteral("Titulo")});
    Plantilla(1, 2, 600, {QStringLiteral("Titulo"), QStringLiteral("Pag")});
    Opciones().TestEnc1 = ParOpcion{1, 1};
    Opciones().TestEnc2 = ParOpcion{1, 2};
    Opciones().LeftMargin = 600;
    Opciones().RightMargin = 1000;
    Opciones().TopMargin = 700;
    const std::int32_t t = TestCon(Preguntas(3), QStringLiteral("Historia"));
    auto p1 = Pag(t, 1, 1, 0);
    auto p2 = Pag(t, 2, 1, 0);
    EXPECT_EQ(p1->AlturaEncabezado(), 900);
    EXPECT_EQ(p2->AlturaEncabezado(), 600);
    auto s = Hoja();
    p2->Imprimir(s);
    EXPECT_EQ(Textos(s).mid(0, 2), QStringList({"Historia", "2"}));
    // Centred between the side margins, at the top margin.
    const double x = 600 + (s.ScaleWidth() - 600 - 1000 - 6000) / 2;
    EXPECT_DOUBLE_EQ(p2->PosicionEncabezado().x(), x);
    EXPECT_DOUBLE_EQ(p2->PosicionEncabezado().y(), 700);

    // The same template on both: each page prints its own number.
    Opciones().TestEnc1 = ParOpcion{1, 2};
    // New pages are built because p1 and p2 were prepared under the earlier options. Page 3 still
    // reads TestEnc2, which already names the same template.
    auto q1 = Pag(t, 1, 1, 0);
    auto q3 = Pag(t, 3, 1, 0);
    auto a = Hoja(), b = Hoja();
    q1->Imprimir(a);
    q3->Imprimir(b);
    EXPECT_EQ(Textos(a).at(1), QStringLiteral("1"));
    EXPECT_EQ(Textos(b).at(1), QStringLiteral("3"));
}

// Covers a header that loads, an unset option, a pair with no stored row and a row whose data does
// not load. The last three must give height 0 and leave the whole sheet to the body instead of
// failing.
TEST_P(Pagina, SinPlantillaNoHayRoomDeEncabezado)
{
    struct Caso {
        ParOpcion par;
        bool fila;
        double alto;
    };
    Plantilla(1, 1, 900);
    auto rs = bd().OpenRecordset(QStringLiteral("Formularios"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Creador"))->Value(1);
    rs->Fields(QStringLiteral("Cod"))->Value(9);
    rs->Fields(QStringLiteral("Datos"))->Value(QStringLiteral("9$cFormEdit999$"));
    rs->Update();
    const std::int32_t t = TestCon(Preguntas(1));
    for (const Caso c : {Caso{{1, 1}, true, 900}, Caso{{0, 0}, false, 0}, Caso{{1, 5}, false, 0},
                         Caso{{1, 9}, false, 0}}) {
        Opciones().TestEnc1 = c.par;
        auto p = Pag(t, 1, 1, 0);
        EXPECT_EQ(p->AlturaEncabezado(), c.alto) << c.par.a << "," << c.par.b;
        // The header is the only thing taken off here: a 900 header leaves ScaleHeight - 900, and
        // a missing one leaves the full height.
        EXPECT_EQ(p->AlturaCuerpo(), destino.medida.ScaleHeight() - c.alto);
    }
}

// Ten equal questions show the three outcomes of a layout: full by height, full by quota, and a
// last page short of its quota. Only the second spreads its spare height.
TEST_P(Pagina, AjusteYMargenExtra)
{
    const double h = AlturaPregunta();
    const std::int32_t t = TestCon(Preguntas(10));
    // A question that exactly fills the rest of the body is placed.
    Opciones().TopMargin = float(destino.medida.ScaleHeight() - 3 * h);
    // The top margin leaves a body of exactly three question heights, so questions 1 to 3 go in
    // and nothing is left to share.
    auto justa = Pag(t, 1, 1, 0);
    EXPECT_EQ(justa->PregFin, 3);
    EXPECT_EQ(justa->MargenExtra(), 0);
    Opciones().TopMargin = 0;
    // Quota 6 of ten that fit: spare shared by 6.
    auto seis = Pag(t, 1, 1, 6);
    EXPECT_EQ(seis->PregFin, 6);
    EXPECT_NEAR(seis->MargenExtra(), (destino.medida.ScaleHeight() - 6 * h) / 6, 1e-6);
    // Last page with 2 questions and quota 7: packed.
    auto ultima = Pag(t, 2, 9, 7);
    // Starting at question 9 of 10 leaves two for a quota of 7. The unused height stays at the
    // foot, as sharing it would stretch two questions over a whole page.
    EXPECT_TRUE(ultima->EsUltimaPag());
    EXPECT_EQ(ultima->NumPreguntas(), 2);
    EXPECT_EQ(ultima->MargenExtra(), 0);
}

// One question with rotation 1 and two correct answers checks that order, letters and check marks
// agree. The letters run a to d in printed order whatever the rotation; only the answer texts
// move.
TEST_P(Pagina, PreguntaRotadaYMarcada)
{
    const std::int32_t q = Pregunta(Raiz(), 4, 5); // answers 1 and 3
    const std::int32_t t = Test();
    Fila(t, 1, q, 1);
    Opciones().LeftMargin = 500;
    auto p = Pag(t, 1, 1, 0);
    const cDocPregunta& pr = p->Pregunta(0);
    EXPECT_EQ(pr.Resp, 1);
    std::vector<int> mostradas;
    for (int i = 1; i <= 4; ++i)
        mostradas.push_back(pr.RespuestaEnPosicion(i));
    // Position i shows answer i - 1, wrapped into 1 to 4: position 1 gives 0, which becomes 4, and
    // positions 2 to 4 give 1 to 3.
    EXPECT_EQ(mostradas, (std::vector<int>{4, 1, 2, 3}));
    // Left margin 500 plus the 240 inset; without a picture no column is reserved.
    EXPECT_EQ(pr.X0(), 740);

    auto s = Hoja();
    p->Imprimir(s);
    EXPECT_EQ(Textos(s).filter(QRegularExpression(QStringLiteral("^[a-d]\\.$"))),
              QStringList({"a.", "b.", "c.", "d."}));
    // Stored answers d, a, b, c shown in the test's order.
    const QStringList t1 = Textos(s);
    EXPECT_LT(t1.indexOf(QStringLiteral("d")), t1.indexOf(QStringLiteral("a")));
    EXPECT_TRUE(s.Registro(QStringLiteral("Print")).filter(QStringLiteral("Marlett")).isEmpty());

    // Marking is asked of the document at drawing time, so the page already prepared can be drawn
    // again with marks and no new layout.
    doc.marcar = true;
    auto m = Hoja();
    p->Imprimir(m);
    QStringList marcas;
    for (const auto& l : m.llamadas)
        if (l.operacion == QLatin1String("Print") && l.fuente.startsWith(QLatin1String("Marlett")))
            marcas << l.texto;
    EXPECT_EQ(marcas, QStringList({"a", "a"}));
    // Before the letters "b." and "d.": the positions showing answers 1 and 3.
    QStringList siguientes;
    for (size_t i = 0; i + 1 < m.llamadas.size(); ++i)
        if (m.llamadas[i].fuente.startsWith(QLatin1String("Marlett")))
            siguientes << m.llamadas[i + 1].texto;
    EXPECT_EQ(siguientes, QStringList({"b.", "d."}));
}

// Covers the picture column and the way spare height is split inside a question: a third above the
// number, a third before the answers and a third below them.
TEST_P(Pagina, ImagenYMargenExtraEnTercios)
{
    QImage img(100, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("dibujo.png"))));
    Ej(QStringLiteral("insert into Imagenes (Index, Creador, Cod, Categ, Desc, Arch) values (5001, 77, 5001, 0, 'd', 'dibujo.png');"));
    const std::int32_t q = Pregunta(Raiz());
    // The picture must be linked before the page is prepared, because Preparar reads Img and
    // reserves the column from it.
    Ej(QStringLiteral("update Preguntas set Img = 5001 where Index = %1;").arg(q));
    const std::int32_t t = TestCon({q});
    Opciones().LeftMargin = 300;
    auto p = Pag(t, 1, 1, 0);
    const cDocPregunta& pr = p->Pregunta(0);
    // The inset, the 2835 picture column and a second inset come to 240 + 2835 + 240 = 3315.
    EXPECT_EQ(pr.X0(), 300 + 3315);
    SuperficieDePrueba a = Hoja();
    // The page hands out its questions as const, but drawing one rebinds its text printer to the
    // target surface, hence the cast. Printing directly lets the test choose the spare height.
    const_cast<cDocPregunta&>(pr).Imprimir(a, 1000, 0);
    SuperficieDePrueba b = Hoja();
    const_cast<cDocPregunta&>(pr).Imprimir(b, 1000, 300);
    // The number 100 lower, the first answer 200 lower, the frame 300 taller.
    const auto* na = PrimerTexto(a, QStringLiteral("1"));
    const auto* nb = PrimerTexto(b, QStringLiteral("1"));
    ASSERT_TRUE(na && nb);
    EXPECT_NEAR(nb->valores[1] - na->valores[1], 100, 1e-6);
    const auto* ra = PrimerTexto(a, QStringLiteral("a."));
    const auto* rb = PrimerTexto(b, QStringLiteral("a."));
    EXPECT_NEAR(rb->valores[1] - ra->valores[1], 200, 1e-6);
    ASSERT_EQ(a.Registro(QStringLiteral("Picture")).size(), 1);
    // A wide picture fills the column's width.
    const auto pic = std::find_if(a.llamadas.begin(), a.llamadas.end(),
                                  [](const LlamadaDibujo& l) { return l.operacion == QLatin1String("Picture"); });
    EXPECT_NEAR(pic->valores[2], 2835, 1e-6);
    EXPECT_NEAR(pic->valores[0], 300 + 240, 1e-6);
    // The picture is 100 by 10, so at the full width of 2835 its height is 2835 * 10 / 100 =
    // 283.5.
    EXPECT_NEAR(pic->valores[3], 283.5, 1e-6);
    // Gone or unreadable: no picture, the rest prints.
    QFile::remove(dir.filePath(QStringLiteral("dibujo.png")));
    SuperficieDePrueba c = Hoja();
    const_cast<cDocPregunta&>(pr).Imprimir(c, 1000, 0);
    EXPECT_TRUE(c.Registro(QStringLiteral("Picture")).isEmpty());
    EXPECT_TRUE(PrimerTexto(c, QStringLiteral("d.")));
}

// The correct answer's number plus the rotation, wrapped at numResp, gives the letter. Mask 2 is
// answer 2: rotation 1 puts it at 3, "c", and rotation 3 at 5, which wraps to 1, "a". Mask 16
// names answer 5, outside four answers, so the cell stays empty.
TEST(HojaRespuestas, Letras)
{
    struct Caso {
        int correcta, numResp, resp;
        const char* letra;
    };
    const Caso casos[] = {
        {2, 4, 1, "c"}, {2, 4, 3, "a"}, {1, 4, 0, "a"}, {8, 4, 0, "d"}, {8, 4, 1, "a"},
        {0, 4, 0, ""},  {16, 4, 0, ""}, {32, 6, 2, "b"}, {1, 0, 0, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cDocPagCorr::Letra(std::int16_t(c.correcta), std::int16_t(c.numResp), std::int16_t(c.resp)),
                  QString::fromUtf8(c.letra))
            << c.correcta << " " << c.numResp << " " << c.resp;
}

// A legend row has three columns and a shorter row is centred, so the start is (3 - n) / 2
// columns.
TEST(HojaRespuestas, FilasDeLaLeyenda)
{
    EXPECT_EQ(cDocPagCorr::InicioFilaLeyenda(3), 0);
    EXPECT_EQ(cDocPagCorr::InicioFilaLeyenda(2), 0.5);
    EXPECT_EQ(cDocPagCorr::InicioFilaLeyenda(1), 1);
}

// Seven tests share one question whose correct answer is 2, which checks the cells, the legend and
// the grid of a whole sheet.
TEST_P(Pagina, HojaDeRespuestasDibujada)
{
    const std::int32_t q = Pregunta(Raiz(), 4, 2);
    std::vector<std::int32_t> tests;
    for (int i = 0; i < 7; ++i) {
        const std::int32_t t = Test(QStringLiteral("Test %1").arg(i + 1));
        Fila(t, 1, q, i == 0 ? 1 : 3);
        tests.push_back(t);
    }
    // Slots past the seventh stay 0, which marks them as unused, so no eighth letter or legend
    // entry may appear.
    TestsHojaRespuestas huecos{};
    for (size_t i = 0; i < tests.size(); ++i)
        huecos[i] = tests[i];
    Opciones().TopMargin = 500;
    cDocPagCorr hoja;
    EXPECT_EQ(hoja.AlturaEncabezado(), 480);
    auto s = Hoja();
    hoja.Imprimir(s, huecos, 1);
    const QStringList t = Textos(s);
    // Rotation 1 shows c, rotation 3 shows a.
    EXPECT_EQ(t.filter(QRegularExpression(QStringLiteral("^[a-d]$"))),
              QStringList({"c", "a", "a", "a", "a", "a", "a"}));
    // Legend rows of 3, 3 and 1: the last one a third of the width in.
    std::vector<double> filas;
    double xUltima = 0;
    for (const auto& l : s.llamadas)
        if (l.operacion == QLatin1String("Print") && l.texto.endsWith(QLatin1String(": "))) {
            // A new row is counted when the vertical position changes, which relies on the entries
            // of a row being drawn one after another.
            if (filas.empty() || filas.back() != l.valores[1])
                filas.push_back(l.valores[1]);
            xUltima = l.valores[0];
        }
    EXPECT_EQ(filas.size(), 3u);
    EXPECT_NEAR(xUltima, s.ScaleWidth() / 3, 1e-6);
    // Grid at the top margin + 480; grey rows unless dot matrix.
    bool arriba = false;
    for (const auto& l : s.llamadas)
        if (l.operacion == QLatin1String("Line") && std::abs(l.valores[1] - 980) < 1e-6)
            arriba = true;
    EXPECT_TRUE(arriba);
    EXPECT_TRUE(s.Registro(QStringLiteral("FilledBox")).isEmpty()); // one question: no even row

    // Six questions have three even rows, 2, 4 and 6, and those are the shaded ones.
    const std::int32_t largo = TestCon(Preguntas(6));
    TestsHojaRespuestas uno{largo};
    auto g = Hoja();
    hoja.Imprimir(g, uno, 1);
    EXPECT_EQ(g.Registro(QStringLiteral("FilledBox")).size(), 3);
    Opciones().DotMatrix = true;
    auto m = Hoja();
    hoja.Imprimir(m, uno, 1);
    EXPECT_TRUE(m.Registro(QStringLiteral("FilledBox")).isEmpty());
}

// Stored data that does not load falls back to 360 + 120 = 480, while a template of height 1000
// gives 1120. The second sheet is a new object because the template is loaded in the constructor.
TEST_P(Pagina, PlantillaQueNoCargaEnLaHojaDeRespuestas)
{
    auto rs = bd().OpenRecordset(QStringLiteral("Formularios"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Creador"))->Value(1);
    rs->Fields(QStringLiteral("Cod"))->Value(3);
    rs->Fields(QStringLiteral("Datos"))->Value(QStringLiteral("basura"));
    rs->Update();
    Opciones().CorrEnc = ParOpcion{1, 3};
    cDocPagCorr hoja;
    EXPECT_EQ(hoja.AlturaEncabezado(), 480);
    Plantilla(1, 4, 1000);
    Opciones().CorrEnc = ParOpcion{1, 4};
    cDocPagCorr otra;
    EXPECT_EQ(otra.AlturaEncabezado(), 1120);
}

// Every test on the Pagina fixture runs against both database engines, so a query that works on
// only one of them shows up here.
INSTANTIATE_TEST_SUITE_P(Motores, Pagina, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
