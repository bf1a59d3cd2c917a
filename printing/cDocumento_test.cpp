/*
 * Checks how a document shares its questions out over pages, when those pages get built, and how
 * the options callbacks change it. Each test makes its question data, creates a document through
 * Doc, asks for pages, and then compares question ranges, page counts or the calls logged by a
 * recording surface. Margins, headers and quotas are set before the document is created, so that
 * its pages are laid out with them. The suite runs once for each of the two engines named at the
 * end.
 */
#include "printing/cDocumento.h"

#include "printing/ImpresionPrueba.h"
#include "printing/cDocPag.h"
#include "printing/cImpresora.h"

namespace {
class Documento : public ImpresionPrueba {
protected:
    // A test document on the recording printer.
    std::unique_ptr<cDocumento> Doc(std::int32_t test, const QString& tipo = QStringLiteral("Test"))
    {
        // The printer gets a plain pointer while the caller owns the document, so a test has to
        // keep the returned pointer alive while imp is using it.
        auto d = std::make_unique<cDocumento>();
        d->Configura(tipo, test);
        imp.SetDoc(d.get());
        return d;
    }
    // The height one of these questions takes.
    double AlturaPregunta()
    {
        // Measured from a real layout instead of written as a constant, so that margins and
        // headers derived from it hold whatever the fonts measure.
        const std::int32_t t = TestCon(Preguntas(1));
        auto d = Doc(t);
        EXPECT_TRUE(d->ValidatePage(1));
        return d->Pagina(1).Pregunta(0).Altura();
    }
    std::vector<std::pair<int, int>> Rangos(cDocumento& d)
    {
        std::vector<std::pair<int, int>> r;
        // Covers only the pages built so far; a test that wants the full list calls GetNumPags
        // first.
        for (int n = 1; n <= d.PaginasHechas(); ++n)
            r.emplace_back(d.Pagina(n).PregIni, d.Pagina(n).PregFin);
        return r;
    }
    cImpresora imp{&destino};
};
}

TEST_P(Documento, CuotasDeLaLista)
{
    const std::int32_t t = TestCon(Preguntas(13));
    auto d = Doc(t);
    EXPECT_EQ(d->GetNumPags(), 3);
    // With six questions to a page, 13 questions split as 6 + 6 + 1.
    EXPECT_EQ(Rangos(*d), (std::vector<std::pair<int, int>>{{1, 6}, {7, 12}, {13, 13}}));
    EXPECT_TRUE(d->IsLastPage(3));
    EXPECT_FALSE(d->IsLastPage(2));
    EXPECT_FALSE(d->ValidatePage(4));
}

TEST_P(Documento, LaFaltaPasaALaPaginaSiguiente)
{
    const double h = AlturaPregunta();
    // A first-page header that leaves room for four questions and a half.
    Plantilla(1, 1, float(destino.medida.ScaleHeight() - 4.5 * h));
    Opciones().TestEnc1 = ParOpcion{1, 1};
    const std::int32_t t = TestCon(Preguntas(13));
    auto d = Doc(t);
    ASSERT_TRUE(d->ValidatePage(2));
    EXPECT_EQ(d->Pagina(1).PregFin, 4);
    // Page 1 had a quota of 6 but room for 4 whole questions, so the 2 missing are added to the
    // next quota: 6 + 2 = 8.
    EXPECT_EQ(d->Pagina(2).MaxPregs, 8);
    EXPECT_EQ(d->Pagina(2).PregIni, 5);
}

TEST_P(Documento, PaginasBajoDemanda)
{
    const std::int32_t t = TestCon(Preguntas(13));
    auto d = Doc(t);
    EXPECT_TRUE(d->ValidatePage(1));
    // Asking for page 1 builds that page alone; the remaining pages wait until they are needed.
    EXPECT_EQ(d->PaginasHechas(), 1);
    EXPECT_FALSE(d->IsLastPage(2));
    EXPECT_TRUE(d->ValidatePage(3));
    EXPECT_FALSE(d->ValidatePage(4));
    EXPECT_TRUE(d->IsLastPage(3));
    EXPECT_FALSE(d->IsLastPage(5));
    // The failed request for page 4 leaves the count at the three real pages.
    EXPECT_EQ(d->PaginasHechas(), 3);
}

TEST_P(Documento, PaginaSinCuotaNoDejaDeficitNegativo)
{
    // The list gives page 1 a quota of 0 and page 2 a quota of 6. A quota of 0 sets no limit, so
    // page 1 takes as many questions as fit.
    Opciones().QuestionsPerPage = QStringLiteral("0,6");
    const std::int32_t t = TestCon(Preguntas(30));
    auto d = Doc(t);
    ASSERT_TRUE(d->ValidatePage(2));
    EXPECT_EQ(d->Pagina(1).MaxPregs, 0);
    EXPECT_GT(d->Pagina(1).PregFin, 6);
    EXPECT_EQ(d->Pagina(2).MaxPregs, 6);
    // Page 1 places more than its quota of 0. Counted as a shortfall that would be negative, and
    // page 2 would be left with fewer than its 6.
    EXPECT_GE(d->Deficit(), 0);
}

TEST_P(Documento, PreguntaMasAltaQueLaPaginaAvanza)
{
    const double h = AlturaPregunta();
    // Leaves a body half a question high, so no question fits whole. Each page must still take
    // one, or the paging would not advance.
    Opciones().TopMargin = float(destino.medida.ScaleHeight() - h / 2);
    const std::int32_t t = TestCon(Preguntas(3));
    auto d = Doc(t);
    EXPECT_EQ(d->GetNumPags(), 3);
    EXPECT_EQ(Rangos(*d), (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(d->Pagina(1).MargenExtra(), 0);
    // Drawn clipped to the body.
    SuperficieDePrueba s(destino.medida.ScaleWidth(), destino.medida.ScaleHeight());
    d->PrintPage(s, 1);
    EXPECT_FALSE(s.Registro(QStringLiteral("Clip")).isEmpty());
}

TEST_P(Documento, HojaDeRespuestas)
{
    const std::int32_t a = TestCon(Preguntas(30));
    const std::int32_t b = TestCon(Preguntas(85));
    const std::int32_t c = TestCon(Preguntas(40));
    auto d = Doc(a, QStringLiteral("Corr"));
    EXPECT_EQ(d->Tests[0], a); // set up at once, before any page
    d->Tests[1] = b;
    d->Tests[2] = c;
    // The longest test decides the count, not the sum: 85 questions need three pages, the last one
    // showing 81 to 85, while the 40 of test c fit on one.
    EXPECT_EQ(d->GetNumPags(), 3);
    EXPECT_TRUE(d->IsLastPage(3));
    SuperficieDePrueba s(destino.medida.ScaleWidth(), destino.medida.ScaleHeight());
    d->PrintPage(s, 3);
    const QStringList t = Textos(s);
    EXPECT_TRUE(t.contains(QStringLiteral("81")));
    EXPECT_TRUE(t.contains(QStringLiteral("85")));
    EXPECT_FALSE(t.contains(QStringLiteral("86")));

    auto uno = Doc(c, QStringLiteral("Corr"));
    EXPECT_EQ(uno->GetNumPags(), 1);
    EXPECT_FALSE(uno->ValidatePage(2));
}

TEST_P(Documento, HojaDeRespuestasSinPreguntasNoTienePaginas)
{
    const std::int32_t t = Test();
    auto d = Doc(t, QStringLiteral("Corr"));
    EXPECT_EQ(d->GetNumPags(), 0);
    EXPECT_FALSE(d->ValidatePage(1));
    auto e = Doc(t);
    EXPECT_EQ(e->GetNumPags(), 0);
    EXPECT_FALSE(e->ValidatePage(1));
}

TEST_P(Documento, OpcionesSinDialogoDicenNoDisponible)
{
    Impresion().OpcionesTest = nullptr;
    const std::int32_t t = TestCon(Preguntas(2));
    auto d = Doc(t);
    // Starts as true so that the check below proves ShowOptions writes false when there is no
    // dialog.
    bool cambiado = true;
    d->ShowOptions(cambiado);
    EXPECT_FALSE(cambiado);
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].mensaje,
              QStringLiteral("La función Opciones de impresión no está disponible en esta versión del programa."));
}

TEST_P(Documento, OpcionesDeUnFalso)
{
    const std::int32_t t = TestCon(Preguntas(2));
    auto d = Doc(t);
    Impresion().OpcionesTest = [](bool& cancelado, bool& marcar) {
        EXPECT_FALSE(marcar);
        marcar = true;
        cancelado = false;
    };
    bool cambiado = false;
    d->ShowOptions(cambiado);
    EXPECT_TRUE(cambiado);
    EXPECT_TRUE(d->GetMarcarCorrectas());
    // Cancelled: nothing changes.
    Impresion().OpcionesTest = [](bool& cancelado, bool& marcar) {
        // The handler changes marcar and then cancels, so the document must ignore the value it
        // was handed back and stay at true.
        marcar = false;
        cancelado = true;
    };
    d->ShowOptions(cambiado);
    EXPECT_FALSE(cambiado);
    EXPECT_TRUE(d->GetMarcarCorrectas());

    const std::int32_t b = TestCon(Preguntas(50));
    auto c = Doc(t, QStringLiteral("Corr"));
    EXPECT_EQ(c->GetNumPags(), 1);
    Impresion().OpcionesCorrectores = [b](bool& cancelado, TestsHojaRespuestas& tests) {
        tests[1] = b;
        cancelado = false;
    };
    c->ShowOptions(cambiado);
    EXPECT_TRUE(cambiado);
    // The page count was already taken as 1 before the dialog; adding a test of 50 questions must
    // make the document count again.
    EXPECT_EQ(c->GetNumPags(), 2);
    // Both handlers are unset so that later users of the same Impresion() do not meet these fakes.
    Impresion().OpcionesTest = nullptr;
    Impresion().OpcionesCorrectores = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Motores, Documento, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
