/*
 * Drives the test generator end to end and reads the results back from the database. The fixture's
 * helpers fill a bank of questions, build a request by rules and list the tests made, while the
 * messages raised land in avisos->pedidas, which cases sharing a test body clear between them. The
 * database tests run once on each of the two engines; the title test and the wizard test need no
 * fixture. Expected titles and sizes are written out literally, so a change to the wording or to
 * the 40-character limit has to be made here too.
 */
#include "questions/BancoPrueba.h"
#include "tests/NuevoTest.h"

#include <set>

namespace {

using namespace Qt::StringLiterals;

// Checks both title styles. In style 1 the number is padded to the digits of n, so test 7 of 100
// becomes "T 007" and test 3 of 3 becomes "T 3"; a style other than 0 or 1 leaves the title as it
// is.
TEST(TituloSerie, ElNumeroSobreviveEntero)
{
    // At 38 characters the suffix no longer fits in 40, so the title is cut and not the number: "
    // (1 de 3)" takes 9 and leaves 31, " 12" takes 3 and leaves 37. With 60 characters, " (999 de
    // 999)" takes 13 and leaves 27.
    const QString largo = QString(38, u'x');
    const struct {
        QString titulo;
        int c, n, estilo;
        QString esperado;
    } casos[] = {
        {u"T"_s, 2, 3, 0, u"T (2 de 3)"_s},
        {u"T"_s, 2, 12, 1, u"T 02"_s},
        {u"T"_s, 12, 12, 1, u"T 12"_s},
        {u"T"_s, 3, 3, 1, u"T 3"_s},
        {u"T"_s, 7, 100, 1, u"T 007"_s},
        {u"T"_s, 2, 3, 5, u"T"_s},
        // One test is no series: it keeps its title.
        {u"T"_s, 1, 1, 0, u"T"_s},
        {u"T"_s, 1, 1, 1, u"T"_s},
        {largo, 1, 3, 0, QString(31, u'x') + u" (1 de 3)"_s},
        {largo, 12, 12, 1, QString(37, u'x') + u" 12"_s},
        {QString(60, u'y'), 999, 999, 0, QString(27, u'y') + u" (999 de 999)"_s},
    };
    for (const auto& c : casos) {
        const QString t = TituloSerie(c.titulo, c.c, c.n, std::int16_t(c.estilo));
        EXPECT_EQ(t, c.esperado) << c.titulo.toStdString() << " " << c.c;
        // The bound grows with the title because a lone test keeps its title uncut, even one
        // longer than 40.
        EXPECT_LE(t.size(), qMax(40, c.titulo.size()));
    }
}

class NuevoTest : public BancoPrueba {
protected:
    // n questions in a new category below /Preguntas.
    std::vector<std::int32_t> Banco(const QString& nombre, int n, int nivel = 1)
    {
        const auto c = BuscaOCreaCategoria(u"/Preguntas/"_s + nombre);
        std::vector<std::int32_t> r;
        bd().BeginTrans();
        for (int i = 0; i < n; ++i) r.push_back(Pregunta(c, 4, 1, nivel));
        bd().CommitTrans();
        return r;
    }
    // A request with a single rule for any level and no key. The rule's count is that of one test,
    // so 10 questions and 3 tests need 30 from the category.
    DatosNuevoTest PorReglas(const QString& categ, int pregs, int tests, int estilo = 0)
    {
        DatosNuevoTest d;
        d.Metodo = 1;
        d.TituloTest = u"T"_s;
        d.AutorTest = u"Ana"_s;
        d.CategTest = u"/Tests/Serie"_s;
        d.PregsPorTest = pregs;
        d.NumTests = tests;
        d.EstiloSerie = std::int16_t(estilo);
        d.AñadeRegla(categ, 0, {}, pregs);
        return d;
    }
    // The tests whose title begins with "T", by Index.
    std::vector<std::pair<QString, std::vector<FilaPregTest>>> Serie()
    {
        std::vector<std::pair<QString, std::vector<FilaPregTest>>> r;
        // Ordering by Index gives the order of creation, which is the order of the series. The
        // pattern takes in whatever begins with "T", so tests that generate several series delete
        // those rows before the next one.
        auto rs = bd().OpenRecordset(u"select Index, Titulo from Tests where Titulo like 'T*' order by Index;"_s);
        for (; !rs->Eof(); rs->MoveNext())
            r.push_back({rs->Fields(1)->Value().toString(), Filas(VarToLong(rs->Fields(0)->ValueEx(false, {})))});
        return r;
    }
    int NumTests() { return CuentaRegistros(u"select * from Tests;"_s); }
};

// Creates an empty test twice: with a type that exists, whose formulas are copied into the test,
// and with an unknown type, which still gives a test but leaves the formulas empty.
TEST_P(NuevoTest, UnTestVacioConSusDatos)
{
    const auto tipo = IndicePorNombre(u"TiposTest"_s, u"Nombre"_s, u"Tipo predeterminado"_s);
    ASSERT_NE(tipo, 0);
    const struct {
        std::int32_t tipo;
        bool conFormulas;
    } casos[] = {{tipo, true}, {987654, false}};
    for (const auto& c : casos) {
        DatosNuevoTest d;
        d.Metodo = 0;
        // The apostrophe checks that the title survives being written to the database.
        d.TituloTest = u"Vacío de O'Brien"_s;
        d.AutorTest = u"Ana"_s;
        // The category doesn't exist yet and ends in a slash; the test must land in the same path
        // without the slash, created on the way.
        d.CategTest = u"/Tests/Nueva/Sub/"_s;
        d.NivelTest = 2;
        d.TiempoMax = 30;
        d.FallosMax = 3;
        d.TipoTest = c.tipo;
        // Codes run per creator, so the last code of creator 77 is read before generating and the
        // new test must take the next one.
        const auto antes = UltimoCodigo(u"Tests"_s, 77);
        const auto t = GeneraNuevoTest(d);
        ASSERT_NE(t, 0);
        EXPECT_EQ(CampoTest(t, u"Titulo"_s).toString(), d.TituloTest);
        EXPECT_EQ(CampoTest(t, u"Autor"_s).toString(), u"Ana"_s);
        EXPECT_EQ(VarToLong(CampoTest(t, u"Categ"_s)), IndiceCategoria(u"/Tests/Nueva/Sub"_s));
        EXPECT_NE(IndiceCategoria(u"/Tests/Nueva/Sub"_s), 0);
        // A fixed day at midnight: the date comes through the seam for today's date, not from the
        // clock.
        EXPECT_EQ(CampoTest(t, u"Fecha"_s).toDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
        EXPECT_EQ(VarToLong(CampoTest(t, u"Creador"_s)), 77);
        EXPECT_EQ(VarToLong(CampoTest(t, u"Cod"_s)), antes + 1);
        EXPECT_EQ(VarToLong(CampoTest(t, u"Nivel"_s)), 2);
        EXPECT_EQ(VarToLong(CampoTest(t, u"MaxTiempo"_s)), 30);
        EXPECT_EQ(VarToLong(CampoTest(t, u"MaxFallos"_s)), 3);
        EXPECT_EQ(VarToLong(CampoTest(t, u"MultiResp"_s)), 0);
        EXPECT_EQ(VarToLong(CampoTest(t, u"Supuesto"_s)), 0);
        EXPECT_EQ(VarToLong(CampoTest(t, u"Cuenta"_s)), 0);
        EXPECT_EQ(VarToLong(CampoTest(t, u"Blancas"_s)), 0);
        EXPECT_EQ(VarToStr(CampoTest(t, u"FormNota"_s)).startsWith(u"(NumIncorr"_s), c.conFormulas);
        EXPECT_EQ(VarToStr(CampoTest(t, u"FormCorr"_s)).isEmpty(), !c.conFormulas);
        EXPECT_EQ(VarToStr(CampoTest(t, u"Bloques"_s)), QString());
        EXPECT_TRUE(Filas(t).empty());
    }
}

// Three tests of 10 from a bank of 40, which leaves questions to spare, so no message may appear.
TEST_P(NuevoTest, UnaSeriePorReglas)
{
    const auto banco = Banco(u"Serie"_s, 40);
    auto d = PorReglas(u"/Preguntas/Serie"_s, 10, 3);
    const auto t = GeneraNuevoTest(d);
    ASSERT_NE(t, 0);
    // The generator works with the total of the series, 30 here, but has to hand the request back
    // with the counts per test.
    EXPECT_EQ(d.PregsPorTest, 10);
    EXPECT_EQ(d.ReglaNumPregs[1], 10);
    // The rule filler writes the index of the rule's category into the caller's request, and that
    // value stays.
    EXPECT_NE(d.ReglaIndice[1], 0);
    const auto serie = Serie();
    ASSERT_EQ(serie.size(), 3u);
    EXPECT_EQ(serie[0].first, u"T (1 de 3)"_s);
    EXPECT_EQ(serie[1].first, u"T (2 de 3)"_s);
    EXPECT_EQ(serie[2].first, u"T (3 de 3)"_s);
    // Shared by the three tests, so a question repeated anywhere in the series fails, not just one
    // repeated within a test.
    std::set<int> vistas;
    for (const auto& [titulo, filas] : serie) {
        ASSERT_EQ(filas.size(), 10u) << titulo.toStdString();
        for (size_t i = 0; i < filas.size(); ++i) {
            // Numbering starts again at 1 in each test of the series.
            EXPECT_EQ(filas[i].numPreg, int(i) + 1);
            EXPECT_EQ(filas[i].resp, 0);
            EXPECT_TRUE(vistas.insert(filas[i].preg).second) << "repeated " << filas[i].preg;
        }
    }
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(u'\n').toStdString();
    // Each test of the series has a code of its own.
    EXPECT_EQ(CuentaRegistros(u"select distinct Cod from Tests where Creador = 77;"_s),
              CuentaRegistros(u"select * from Tests where Creador = 77;"_s));
}

// Covers the numbered titles and then series that come out shorter than requested because the bank
// runs dry.
TEST_P(NuevoTest, EstiloNumeradoYSeriesMasCortas)
{
    Banco(u"Doce"_s, 12);
    {
        auto d = PorReglas(u"/Preguntas/Doce"_s, 1, 12, 1);
        ASSERT_NE(GeneraNuevoTest(d), 0);
        const auto serie = Serie();
        ASSERT_EQ(serie.size(), 12u);
        // Width 2 with zero fill gives "T 01" to "T 12", since 12 tests need two digits.
        for (int i = 0; i < 12; ++i) EXPECT_EQ(serie[size_t(i)].first, u"T %1"_s.arg(i + 1, 2, 10, QLatin1Char('0')));
        Ej(u"delete from Tests where Titulo like 'T*';"_s);
    }
    {
        auto d = PorReglas(u"/Preguntas/Doce"_s, 4, 3, 1);
        ASSERT_NE(GeneraNuevoTest(d), 0);
        const auto serie = Serie();
        ASSERT_EQ(serie.size(), 3u);
        // The same 12 questions in tests of 4 make 3 tests, so the numbers take one digit.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(serie[size_t(i)].first, u"T %1"_s.arg(i + 1));
        Ej(u"delete from Tests where Titulo like 'T*';"_s);
    }
    // Each case asks for 3 tests of 10. A bank of 25 fills 10, 10 and 5; one of 15 gives only 2
    // tests, and the titles count the tests really made; one of 10 gives a single test that is not
    // split.
    const struct {
        int banco;
        std::vector<size_t> tamaños;
        const char* de;
    } casos[] = {{25, {10, 10, 5}, " de 3)"}, {15, {10, 5}, " de 2)"}, {10, {10}, nullptr}};
    int k = 0;
    for (const auto& c : casos) {
        // A category for each case keeps the banks apart; otherwise the second case would also
        // find the 25 questions of the first.
        const QString categ = u"Corta%1"_s.arg(++k);
        Banco(categ, c.banco);
        auto d = PorReglas(u"/Preguntas/"_s + categ, 10, 3);
        avisos->pedidas.clear();
        ASSERT_NE(GeneraNuevoTest(d), 0);
        const auto serie = Serie();
        ASSERT_EQ(serie.size(), c.tamaños.size()) << c.banco;
        for (size_t i = 0; i < serie.size(); ++i) {
            EXPECT_EQ(serie[i].second.size(), c.tamaños[i]);
            if (c.de) EXPECT_TRUE(serie[i].first.endsWith(QString::fromLatin1(c.de))) << serie[i].first.toStdString();
            else EXPECT_EQ(serie[i].first, u"T"_s);   // not split, title kept
        }
        // Exactly one message for the whole series, giving the number of questions found and not
        // the 30 requested.
        EXPECT_EQ(Mensajes(), QStringList{u"Añadir preguntas|Sólo se añadieron %1 preguntas porque no había más que "
                                          "cumplieran las reglas indicadas.|"_s.arg(c.banco)});
        Ej(u"delete from Tests where Titulo like 'T*';"_s);
    }
}

// The limit applies to questions per test times tests: 33 x 1000 is 33000 and is refused although
// each factor is small, and 32768 x 1 exceeds it by one.
TEST_P(NuevoTest, SeRechazaUnaSerieDemasiadoGrande)
{
    Banco(u"Grande"_s, 5);
    const int antes = NumTests();
    const struct {
        int pregs, tests;
    } casos[] = {{999, 999}, {33, 1000}, {32768, 1}};
    for (const auto& c : casos) {
        auto d = PorReglas(u"/Preguntas/Grande"_s, c.pregs, c.tests);
        avisos->pedidas.clear();
        EXPECT_EQ(GeneraNuevoTest(d), 0);
        // A refusal must also leave the request's counts as the caller set them.
        EXPECT_EQ(d.PregsPorTest, c.pregs);
        EXPECT_EQ(d.ReglaNumPregs[1], c.pregs);
        ASSERT_EQ(avisos->pedidas.size(), 1u);
        EXPECT_TRUE(avisos->pedidas[0].mensaje.contains(u"32767"_s));
        EXPECT_EQ(NumTests(), antes);
    }
    // At the limit it runs.
    auto d = PorReglas(u"/Preguntas/Grande"_s, 32767, 1);
    // What counts is the number requested, not the number available: the bank holds 5 questions,
    // yet a request for 32767 is accepted.
    EXPECT_NE(GeneraNuevoTest(d), 0);
}

// Makes the generation fail by dropping a table, then checks that tests, rows and categories are
// as they were before.
TEST_P(NuevoTest, UnFalloNoDejaNadaAMedias)
{
    Banco(u"Fallo"_s, 30);
    const int antes = NumTests();
    const int categorias = CuentaRegistros(u"select * from Categs2;"_s);
    Ej(u"drop table ListaCategs;"_s);
    bd().OlvidaColumnas();
    auto d = PorReglas(u"/Preguntas/Fallo"_s, 10, 3);
    // A category that doesn't exist, so its creation has to be undone along with the test; the
    // count of Categs2 checks that.
    d.CategTest = u"/Tests/Nunca"_s;
    EXPECT_EQ(GeneraNuevoTest(d), 0);
    EXPECT_EQ(NumTests(), antes);
    EXPECT_EQ(CuentaRegistros(u"select * from PregTest;"_s), 0);
    EXPECT_EQ(CuentaRegistros(u"select * from Categs2;"_s), categorias);
    EXPECT_EQ(d.PregsPorTest, 10);
    // Only the failure is reported; messages held during the generation are dropped with the
    // rollback.
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].titulo, u"Nuevo test"_s);
}

TEST_P(NuevoTest, DividirEnSerieSinTamañoNoHaceNada)
{
    const auto banco = Banco(u"Cero"_s, 4);
    const auto t = TestCon(banco);
    const int antes = NumTests();
    // Zero and negative sizes can't divide anything, and with 4 questions a size of 4 or 9 leaves
    // a single test, so neither the test nor its title changes.
    for (int k : {0, -3, 4, 9}) {
        DivideEnSerie(t, k, 0);
        EXPECT_EQ(NumTests(), antes) << k;
        EXPECT_EQ(Filas(t).size(), 4u);
        EXPECT_EQ(CampoTest(t, u"Titulo"_s).toString(), u"T"_s);
    }
}

// The copy keeps author, level, category and rows, but belongs to creator 77 with the next code of
// that creator, not to creator 5 with code 9.
TEST_P(NuevoTest, DuplicarCopiaLasFilasComoCreadorPropio)
{
    const auto banco = Banco(u"Dup"_s, 3);
    const auto t = Test(u"Original"_s, 5);
    // Questions out of bank order and different Resp values, so a copy that reorders the rows or
    // resets the answers is noticed.
    Fila(t, 1, banco[2], 3);
    Fila(t, 2, banco[0], 1);
    Fila(t, 3, banco[1], 0);
    Ej(u"update Tests set Cod = 9, Autor = 'Luis', Nivel = 4 where Index = %1;"_s.arg(t));
    const auto cod = UltimoCodigo(u"Tests"_s, 77);
    const auto copia = DuplicaTest(t, u"X"_s, -1);
    ASSERT_NE(copia, 0);
    EXPECT_NE(copia, t);
    EXPECT_EQ(CampoTest(copia, u"Titulo"_s).toString(), u"X"_s);
    EXPECT_EQ(VarToLong(CampoTest(copia, u"Creador"_s)), 77);
    EXPECT_EQ(VarToLong(CampoTest(copia, u"Cod"_s)), cod + 1);
    EXPECT_EQ(VarToLong(CampoTest(copia, u"Categ"_s)), VarToLong(CampoTest(t, u"Categ"_s)));
    EXPECT_EQ(CampoTest(copia, u"Autor"_s).toString(), u"Luis"_s);
    EXPECT_EQ(VarToLong(CampoTest(copia, u"Nivel"_s)), 4);
    EXPECT_EQ(Filas(copia), Filas(t));
    EXPECT_EQ(VarToLong(CampoTest(t, u"Creador"_s)), 5);

    const auto otra = DuplicaTest(t, u"Y"_s, IndiceCategoria(u"/Preguntas/Dup"_s));
    EXPECT_EQ(VarToLong(CampoTest(otra, u"Categ"_s)), IndiceCategoria(u"/Preguntas/Dup"_s));
    // The first copy took cod + 1, so the second must move on to cod + 2.
    EXPECT_EQ(VarToLong(CampoTest(otra, u"Cod"_s)), cod + 2);
    EXPECT_EQ(DuplicaTest(999999, u"Z"_s, -1), 0);
}

// Runs each TEST_P above on both engines, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Motores, NuevoTest, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

// Checks the wizard seam alone: accepted answers reach the caller's request field by field, and
// cancelled ones are discarded.
TEST(PideDatosNuevoTest, CopiaLasRespuestasDelAsistente)
{
    QString categoriaVista;
    FijaAsistenteNuevoTest([&](DatosNuevoTest& r) {
        categoriaVista = r.CategTest;
        r.Metodo = 3;
        r.AutorTest = u"Ana"_s;
        r.TituloTest = u"Repaso"_s;
        r.CategTest = u"/Tests/Otra/"_s;
        r.NivelTest = 2;
        r.PregsPorTest = 20;
        r.AñadeRegla(u"/Preguntas/A"_s, 3, u"suma"_s, 7);
        r.AñadeRegla(u"/Preguntas/B"_s, 0, {}, 13);
        r.TipoTest = 4;
        r.TiempoMax = 50;
        r.FallosMax = 6;
        r.NumTests = 2;
        r.EstiloSerie = 1;
        r.GrupoFiltro = 8;
        r.CategFiltro = 9;
        r.FechaDesde = QDate(2023, 1, 2);
        r.FechaHasta = QDate(2023, 6, 7);
        return true;
    });
    DatosNuevoTest d;
    // Set beforehand to show that an accepted wizard clears it.
    d.Cancelado = true;
    d.CategTest = u"/Tests/Actual/"_s;
    PideDatosNuevoTest(d);
    EXPECT_EQ(categoriaVista, u"/Tests/Actual/"_s);
    EXPECT_FALSE(d.Cancelado);
    EXPECT_EQ(d.Metodo, 3);
    EXPECT_EQ(d.AutorTest, u"Ana"_s);
    EXPECT_EQ(d.TituloTest, u"Repaso"_s);
    EXPECT_EQ(d.CategTest, u"/Tests/Otra/"_s);
    EXPECT_EQ(d.NivelTest, 2);
    EXPECT_EQ(d.PregsPorTest, 20);
    ASSERT_EQ(d.NumReglas, 2);
    EXPECT_EQ(d.ReglaCateg[2], u"/Preguntas/B"_s);
    EXPECT_EQ(d.ReglaNivel[1], 3);
    EXPECT_EQ(d.ReglaClave[1], u"suma"_s);
    EXPECT_EQ(d.ReglaNumPregs[2], 13);
    EXPECT_EQ(d.TipoTest, 4);
    EXPECT_EQ(d.TiempoMax, 50);
    EXPECT_EQ(d.FallosMax, 6);
    EXPECT_EQ(d.NumTests, 2);
    EXPECT_EQ(d.EstiloSerie, 1);
    EXPECT_EQ(d.GrupoFiltro, 8);
    EXPECT_EQ(d.CategFiltro, 9);
    EXPECT_EQ(d.FechaDesde, QDate(2023, 1, 2));
    EXPECT_EQ(d.FechaHasta, QDate(2023, 6, 7));

    // Cancelled: only the caller's category survives.
    FijaAsistenteNuevoTest([](DatosNuevoTest& r) {
        // Answers filled in before cancelling must not leak into the request.
        r.TituloTest = u"No"_s;
        r.AñadeRegla(u"/x"_s, 1, {}, 1);
        return false;
    });
    d.CategTest = u"/Tests/Actual/"_s;
    PideDatosNuevoTest(d);
    EXPECT_TRUE(d.Cancelado);
    EXPECT_EQ(d.CategTest, u"/Tests/Actual/"_s);
    EXPECT_EQ(d.TituloTest, QString());
    EXPECT_EQ(d.NumReglas, 0);
    EXPECT_EQ(d.Metodo, 0);
    EXPECT_EQ(d.PregsPorTest, 0);
    // A cancelled request ends with 0 tests, not with the 1 that a new DatosNuevoTest starts with.
    EXPECT_EQ(d.NumTests, 0);
    // With no wizard installed the request counts as cancelled. This also leaves the global seam
    // empty for the tests that follow.
    FijaAsistenteNuevoTest({});
    d.CategTest = u"/Tests/"_s;
    PideDatosNuevoTest(d);
    EXPECT_TRUE(d.Cancelado);
}

} // namespace
