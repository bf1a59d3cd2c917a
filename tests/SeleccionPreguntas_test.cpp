/*
 * Tests how questions are picked for a test: by rules on category, level and keyword, at random,
 * and by how often students missed them. A typical case builds a small bank with the BancoPrueba
 * helpers, calls one filler, then reads the test's rows back through Filas and the notices raised
 * through avisos. Seleccion is the shared fixture; Errores adds students with stored results, and
 * Depuracion switches the timing notice on and off. The suites run once per engine, so expected
 * rows are built from the ids returned when the questions were inserted, or from positions among
 * them. Cases that need a repeatable draw fix the generator's state first.
 */
#include "questions/BancoPrueba.h"
#include "tests/NuevoTest.h"

#include <map>
#include <set>

namespace {

using namespace Qt::StringLiterals;

class Seleccion : public BancoPrueba {
protected:
    std::int32_t Categ(const QString& ruta) { return BuscaOCreaCategoria(ruta); }
    // Inserts n questions inside one transaction and returns their ids in creation order.
    // UnaSemillaDaElMismoTestEnCadaMotor relies on that order to turn ids into positions.
    std::vector<std::int32_t> Varias(std::int32_t categ, int n, int nivel = 1)
    {
        std::vector<std::int32_t> r;
        bd().BeginTrans();
        for (int i = 0; i < n; ++i) r.push_back(Pregunta(categ, 4, 1, nivel));
        bd().CommitTrans();
        return r;
    }
    // The set drops both order and repeats. To prove that no question was repeated, a test must
    // also compare the size of this set with the number of rows in Filas.
    std::set<std::int32_t> Preguntas(std::int32_t test)
    {
        std::set<std::int32_t> r;
        for (const auto& f : Filas(test)) r.insert(f.preg);
        return r;
    }
    // Last id handed out by the Errores helpers, which increment it before use, so the first one
    // is 5001. Students and results draw from the same counter and therefore never share a number
    // within a test.
    std::int32_t siguiente = 5000;
};

TEST_P(Seleccion, LaCondicionDeUnaRegla)
{
    // Rules count from 1. ReglaIndice is filled by hand here because the condition names the
    // category list by that number: rule 1 with 12 gives "Base = 12". No list has to exist, since
    // only the text is checked.
    DatosNuevoTest d;
    d.AñadeRegla(u"/Preguntas"_s, 3, u"suma"_s, 5);
    d.AñadeRegla(u"/Preguntas"_s, 0, {}, 5);
    d.AñadeRegla(u"/Preguntas"_s, 0, u"O'Donnell"_s, 5);
    d.ReglaIndice[1] = 12;
    d.ReglaIndice[2] = 7;
    d.ReglaIndice[3] = 7;
    QString esperada = u"(Preguntas.Categ = ListaCategs.Categ and Base = 12) and Nivel = 3 and (Preg like '*suma*'"_s;
    // The keyword is looked for in the question and in its six answers, all joined by "or" within
    // one bracket. The bracket is closed in the comparison below; without it the "or" would escape
    // the category and level conditions.
    for (int r = 1; r <= 6; ++r) esperada += u" or Resp%1 like '*suma*'"_s.arg(r);
    EXPECT_EQ(CondicionRegla(d, 1), esperada + u')');
    // Level 0 and an empty keyword add no condition, so only the category part is left.
    EXPECT_EQ(CondicionRegla(d, 2), u"(Preguntas.Categ = ListaCategs.Categ and Base = 7)"_s);
    // The quote in the keyword is doubled so that it stays inside the SQL literal.
    EXPECT_TRUE(CondicionRegla(d, 3).contains(u"Resp6 like '*O''Donnell*')"_s)) << CondicionRegla(d, 3).toStdString();
}

TEST_P(Seleccion, LaPalabraClaveSeBuscaTalCual)
{
    const auto c = Categ(u"/Preguntas/Claves"_s);
    const auto odonnell = Pregunta(c, 4, 1, 1, u"¿Quién era O'Donnell?"_s);
    const auto cincuenta = Pregunta(c, 4, 1, 1, u"El 50% de 8"_s);
    const auto cincuentaX = Pregunta(c, 4, 1, 1, u"El 50X de 8"_s);
    const auto subrayado = Pregunta(c, 4, 1, 1, u"la variable a_b"_s);
    const auto sinSubrayado = Pregunta(c, 4, 1, 1, u"la variable axb"_s);
    const auto suma = Pregunta(c, 4, 1, 1, u"Una SUMA larga"_s);
    const auto resta = Pregunta(c, 4, 1, 1, u"Una resta"_s);
    // Puts the keyword into an answer only: "Una resta" must then be found by "suma" although its
    // own text lacks the word.
    Ej(u"update Preguntas set Resp3 = 'la suma' where Index = %1;"_s.arg(resta));
    const struct {
        QString clave;
        std::set<std::int32_t> esperadas;
    } casos[] = {
        {u"O'Donnell"_s, {odonnell}},
        {u"50%"_s, {cincuenta}},
        {u"a_b"_s, {subrayado}},
        {u"suma"_s, {suma, resta}},
        {u"s*a"_s, {suma, resta}},
        {u"a?b"_s, {subrayado, sinSubrayado}},
        {u"nada de esto"_s, {}},
    };
    (void)cincuentaX;
    // "%" and "_" must match only themselves: "50%" may not find "El 50X de 8", nor "a_b" find
    // "axb". "*" and "?" do act as wildcards, and "suma" finds "SUMA", so case is ignored. Ten
    // questions are asked for, more than any case matches, so the result is the full set of
    // matches, and a new test per case keeps earlier rows out of it.
    for (const auto& caso : casos) {
        const auto t = Test();
        DatosNuevoTest d;
        d.PregsPorTest = 10;
        d.AñadeRegla(u"/Preguntas/Claves"_s, 0, caso.clave, 10);
        AñadePreguntasPorReglas(t, d);
        EXPECT_EQ(Preguntas(t), caso.esperadas) << caso.clave.toStdString();
    }
}

TEST_P(Seleccion, LasReglasSeRepartenElTotal)
{
    const auto muchas = Varias(Categ(u"/Preguntas/Muchas"_s), 100);
    const auto dos = Varias(Categ(u"/Preguntas/Dos"_s), 2);
    const auto tresA = Varias(Categ(u"/Preguntas/TresA"_s), 3);
    const auto tresB = Varias(Categ(u"/Preguntas/TresB"_s), 3);
    // Counts how many questions of one category ended up in the test.
    const auto cuenta = [](const std::set<std::int32_t>& s, const std::vector<std::int32_t>& de) {
        int n = 0;
        for (auto q : de) n += int(s.count(q));
        return n;
    };
    {
        const auto t = Test();
        DatosNuevoTest d;
        d.PregsPorTest = 10;
        d.AñadeRegla(u"/Preguntas/Muchas"_s, 0, {}, 5);
        // The trailing slash must lead to the same category as the path without it.
        d.AñadeRegla(u"/Preguntas/Dos/"_s, 0, {}, 5);
        EXPECT_EQ(AñadePreguntasPorReglas(t, d), 10);
        const auto s = Preguntas(t);
        // Each rule asks for 5, but the second category holds only 2. The missing 3 pass to the
        // first rule: 5 + 3 = 8, and 8 + 2 makes the 10 asked for, so no notice is due.
        EXPECT_EQ(cuenta(s, muchas), 8);
        EXPECT_EQ(cuenta(s, dos), 2);
        EXPECT_TRUE(avisos->pedidas.empty());
        const auto f = Filas(t);
        // Rows must be numbered 1 to 10 without gaps, in the order Filas gives them.
        for (size_t i = 0; i < f.size(); ++i) EXPECT_EQ(f[i], (FilaPregTest{int(i) + 1, f[i].preg, 0}));
    }
    {
        const auto t = Test();
        DatosNuevoTest d;
        d.PregsPorTest = 10;
        d.AñadeRegla(u"/Preguntas/TresA"_s, 0, {}, 5);
        // A category that does not exist supplies nothing and raises no error. The other two give
        // all they have, 3 + 3 = 6 of the 10, and the shortage is reported in one notice.
        d.AñadeRegla(u"/Preguntas/NoExiste"_s, 0, {}, 5);
        d.AñadeRegla(u"/Preguntas/TresB"_s, 0, {}, 5);
        EXPECT_EQ(AñadePreguntasPorReglas(t, d), 6);
        EXPECT_EQ(Preguntas(t).size(), 6u);
        EXPECT_EQ(Mensajes(), QStringList{u"Añadir preguntas|Sólo se añadieron 6 preguntas porque no había más que "
                                          "cumplieran las reglas indicadas.|"_s});
    }
    // Every closure list was released.
    EXPECT_EQ(CuentaRegistros(u"select * from ListaListasCategs;"_s), 0);
    EXPECT_EQ(CuentaRegistros(u"select * from ListaCategs;"_s), 0);
}

TEST_P(Seleccion, ReglasSolapadasNoRepitenPregunta)
{
    // The rule on the parent also covers the child, so the candidates overlap: 3 + 6 + 4 = 13
    // questions for the first rule, 10 for the second and 6 for the third.
    const auto madre = Categ(u"/Preguntas/Madre"_s);
    const auto hija = Categ(u"/Preguntas/Madre/Hija"_s);
    Varias(madre, 3, 2);
    Varias(hija, 6, 2);
    Varias(hija, 4, 1);
    // The rules ask for 6 + 6 + 1 = 13, the whole bank, so one repeated question would leave
    // another out. Several seeds vary which rule takes the shared questions first.
    for (std::uint32_t semilla : {1u, 2u, 3u, 12345u}) {
        Aleatorio::FijaEstado(semilla);
        const auto t = Test();
        DatosNuevoTest d;
        d.PregsPorTest = 13;
        d.AñadeRegla(u"/Preguntas/Madre"_s, 0, {}, 6);
        d.AñadeRegla(u"/Preguntas/Madre/Hija"_s, 0, {}, 6);
        d.AñadeRegla(u"/Preguntas/Madre/Hija"_s, 2, {}, 1);
        EXPECT_EQ(AñadePreguntasPorReglas(t, d), 13);
        EXPECT_EQ(Preguntas(t).size(), 13u) << semilla;
        EXPECT_EQ(Filas(t).size(), 13u);
    }
}

TEST_P(Seleccion, UnaSemillaDaElMismoTestEnCadaMotor)
{
    const auto c = Categ(u"/Preguntas/Semilla"_s);
    const auto ps = Varias(c, 40);
    // The expected sequence holds for this state only. Drawing one number more or less, or reading
    // the candidates in another order, changes it.
    Aleatorio::FijaEstado(0x3039);
    const auto t = Test();
    DatosNuevoTest d;
    d.PregsPorTest = 5;
    d.AñadeRegla(u"/Preguntas/Semilla"_s, 0, {}, 5);
    AñadePreguntasPorReglas(t, d);
    std::vector<int> posiciones;
    // Compares positions within ps instead of ids, so the expected list does not depend on how the
    // questions are numbered. A question from outside ps would show up as 40.
    for (const auto& f : Filas(t)) posiciones.push_back(int(std::find(ps.begin(), ps.end(), f.preg) - ps.begin()));
    // The same on both engines, since candidates come ordered.
    EXPECT_EQ(posiciones, (std::vector<int>{36, 3, 33, 35, 6}));
}

TEST_P(Seleccion, AlAzarTerminaSiempre)
{
    // Leaves no questions but those created below, so that ps is the whole bank for the later
    // checks.
    Ej(u"delete from Preguntas;"_s);
    const auto t = Test();
    EXPECT_EQ(AñadePreguntasAleatorias(t, 10), 0);   // empty bank
    const auto c = Categ(u"/Preguntas/Azar"_s);
    const auto ps = Varias(c, 8);
    const auto u = TestCon({ps[0], ps[1], ps[2]});
    // The test holds 3 of the 8 questions, so of the 20 asked for only 5 can be added. The call
    // must stop there instead of drawing on for an unused question.
    EXPECT_EQ(AñadePreguntasAleatorias(u, 20), 5);
    const auto f = Filas(u);
    ASSERT_EQ(f.size(), 8u);
    // New rows go on from the last number: 1 to 3 were there, 4 to 8 are added.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(f[i].numPreg, int(i) + 1);
    EXPECT_EQ(Preguntas(u), std::set<std::int32_t>(ps.begin(), ps.end()));
    // With the whole bank already in the test there is nothing left to draw. Unlike the rules, a
    // random fill that runs short raises no notice.
    EXPECT_EQ(AñadePreguntasAleatorias(u, 3), 0);
    EXPECT_TRUE(avisos->pedidas.empty());
}

TEST_P(Seleccion, AlAzarSeParaEnElLimite)
{
    const auto c = Categ(u"/Preguntas/Limite"_s);
    // With 1005 questions and 995 in the test, 10 are still unused, enough for the request. What
    // stops the fill is therefore the limit of 999 and not the bank: 999 - 995 = 4.
    const auto ps = Varias(c, 1005);
    const auto t = Test();
    bd().BeginTrans();
    for (int i = 0; i < 995; ++i) Fila(t, i + 1, ps[size_t(i)]);
    bd().CommitTrans();
    EXPECT_EQ(AñadePreguntasAleatorias(t, 10), 4);
    EXPECT_EQ(Filas(t).size(), 999u);
    EXPECT_EQ(Preguntas(t).size(), 999u);
    EXPECT_EQ(Mensajes(), QStringList{u"Añadir preguntas|No se pudieron añadir todas las preguntas pedidas porque se "
                                      "llegó al límite de 999 preguntas por test.|"_s});
}

TEST_P(Seleccion, AlAzarEsUniforme)
{
    if (GetParam() != Motor::Archivo) GTEST_SKIP() << "the draw does not depend on the engine";
    const auto ps = Varias(Categ(u"/Preguntas/Uniforme"_s), 5);
    std::map<std::int32_t, int> veces;
    const auto t = TestCon({ps[0]});
    // The fixed state makes the counts the same on each run, so the statistical check below cannot
    // fail by chance.
    Aleatorio::FijaEstado(99);
    for (int i = 0; i < 800; ++i) {
        AñadePreguntasAleatorias(t, 1);
        const auto f = Filas(t);
        ++veces[f.back().preg];
        // Removes the question just drawn, row 2, so that each of the 800 draws starts from the
        // same test with only ps[0] in it.
        Ej(u"delete from PregTest where Test = %1 and NumPreg = 2;"_s.arg(t));
    }
    EXPECT_EQ(veces.count(ps[0]), 0u);
    double chi = 0;
    // Four questions remain to be drawn, so 800 / 4 = 200 are expected of each. Counts of 190,
    // 210, 205 and 195 would give (100 + 100 + 25 + 25) / 200 = 1.25.
    for (size_t i = 1; i < 5; ++i) chi += (veces[ps[i]] - 200.0) * (veces[ps[i]] - 200.0) / 200.0;
    EXPECT_LT(chi, 16.3);   // 3 degrees of freedom, 0.1%
}

class Errores : public Seleccion {
protected:
    std::int32_t Alumno()
    {
        const auto i = ++siguiente;
        // The single argument replaces both places marked %1, the id and the number in the name.
        Ej(u"insert into Alumnos (Index, Nombre) values (%1, 'Alumno %1');"_s.arg(i));
        return i;
    }
    void EnGrupo(std::int32_t alumno, std::int32_t grupo, bool activo)
    {
        Ej(u"insert into GruposAlumno (Alumno, Grupo, Activo) values (%1, %2, %3);"_s.arg(alumno).arg(grupo).arg(
            bd().Cita(activo)));
    }
    // A result of the student on that date with the answers (question, mask).
    void Resultado(std::int32_t alumno, const QDateTime& fecha, const std::vector<std::pair<std::int32_t, int>>& resp)
    {
        // This id names the result, and it is what the answers carry in their Test column; the
        // result itself points to test 0. Answers are numbered from 1 in list order, so one
        // question may appear twice in a result.
        const auto i = ++siguiente;
        Ej(u"insert into TestAlum (Index, Alumno, Test, Fecha, Estado) values (%1, %2, 0, %3, 2);"_s.arg(i).arg(alumno).arg(
            bd().Cita(fecha)));
        int n = 0;
        for (const auto& [q, r] : resp)
            Ej(u"insert into Respuestas (Test, Pregunta, Resp, NumPreg) values (%1, %2, %3, %4);"_s.arg(i).arg(q).arg(r).arg(++n));
    }
    // Keeps the row order, which Preguntas loses; the ranking tests need it.
    std::vector<std::int32_t> Orden(std::int32_t test)
    {
        std::vector<std::int32_t> r;
        for (const auto& f : Filas(test)) r.push_back(f.preg);
        return r;
    }
};

TEST_P(Errores, LosMasFalladosPrimero)
{
    const auto c = Categ(u"/Preguntas/Err"_s);
    const auto otra = Categ(u"/Otra"_s);
    // Correct answer 1 everywhere: mask 1 is right, 2 wrong, 0 blank.
    const auto a = Pregunta(c), b = Pregunta(c), e = Pregunta(c), f = Pregunta(otra), g = Pregunta(c);
    const auto ana = Alumno(), luis = Alumno(), eva = Alumno();
    const int grupo = 3;
    EnGrupo(ana, grupo, true);
    EnGrupo(luis, grupo, false);
    const QDateTime hoy(QDate(2024, 3, 15), QTime(9, 0));
    // Blanks count as misses. For g that is one from luis and three from eva (2, 4 and 0), 4 in
    // all, while ana's right answer adds none. For b it is ana's blank plus her wrong answer three
    // months earlier, 2 in all.
    Resultado(ana, hoy, {{a, 2}, {b, 0}, {e, 1}, {g, 1}});
    Resultado(ana, hoy.addMonths(-3), {{b, 2}, {f, 2}});
    Resultado(luis, hoy.addDays(-2), {{e, 2}, {e, 0}, {g, 2}});
    Resultado(eva, hoy.addYears(-2), {{g, 2}, {g, 4}, {g, 0}, {a, 8}});
    Resultado(eva, hoy.addDays(-400), {{e, 2}});

    const struct {
        const char* nombre;
        std::int32_t grupo, categ;
        QDate desde, hasta;
        std::vector<std::int32_t> esperado;
    } casos[] = {
        // Everything: g 4, e 3, a 2, b 2 (tie by Index), f 1.
        {"todo", 0, 0, QDate(1900, 1, 1), QDate(1900, 1, 1), {g, e, a, b, f}},
        // Only the active members of the group: ana's a, b and f.
        {"grupo", grupo, 0, QDate(1900, 1, 1), QDate(1900, 1, 1), {b, a, f}},
        // The category, within the last year up to today (today included).
        {"categoria", 0, c, QDate(1900, 1, 1), QDate(1900, 1, 1), {b, e, a, g}},
        {"ventana", 0, c, QDate(2024, 3, 1), QDate(2024, 3, 14), {e, g}},
        {"grupo y categoria", grupo, c, QDate(1900, 1, 1), QDate(1900, 1, 1), {b, a}},
    };
    // Without a category the 1900 dates set no limit, so eva's results of two years ago count.
    // With one, they mean the last year, which drops both of eva's results. The window of 1 to 14
    // March leaves only luis on the 13th: e twice, g once.
    for (const auto& caso : casos) {
        const auto t = Test();
        const auto n = AñadePreguntasPorErrores(t, 10, caso.grupo, caso.categ, caso.desde, caso.hasta);
        EXPECT_EQ(Orden(t), caso.esperado) << caso.nombre;
        EXPECT_EQ(n, std::int32_t(caso.esperado.size()));
        ASSERT_EQ(avisos->pedidas.size(), 1u) << caso.nombre;
        EXPECT_EQ(avisos->pedidas[0].mensaje, u"Sólo se añadieron %1 preguntas porque no había más que cumplieran las "
                                              "reglas indicadas."_s.arg(n));
        // Notices pile up across calls, so they are cleared for the next case to find exactly one.
        avisos->pedidas.clear();
    }
    EXPECT_EQ(CuentaRegistros(u"select * from ListaListasCategs;"_s), 0);

    // Fewer asked than missed: the most missed, after the test's last question.
    const auto t = TestCon({b});
    // b is already in row 1 and is not added again. The two most missed, g with 4 and e with 3,
    // follow in rows 2 and 3.
    EXPECT_EQ(AñadePreguntasPorErrores(t, 2, 0, 0, QDate(1900, 1, 1), QDate(1900, 1, 1)), 2);
    EXPECT_EQ(Filas(t), (std::vector<FilaPregTest>{{1, b, 0}, {2, g, 0}, {3, e, 0}}));
    EXPECT_TRUE(avisos->pedidas.empty());
}

TEST_P(Errores, UnTestDeErroresBarajado)
{
    const auto c = Categ(u"/Preguntas/Err"_s);
    std::vector<std::int32_t> ps;
    for (int i = 0; i < 6; ++i) ps.push_back(Pregunta(c));
    const auto ana = Alumno();
    std::vector<std::pair<std::int32_t, int>> resp;
    for (auto q : ps) resp.push_back({q, 2});
    Resultado(ana, QDateTime(QDate(2024, 3, 10), QTime(12, 0)), resp);
    DatosNuevoTest d;
    d.Metodo = 3;
    d.TituloTest = u"Errores"_s;
    d.CategTest = u"/Tests"_s;
    d.PregsPorTest = 6;
    d.NumTests = 1;
    const auto t = GeneraNuevoTest(d);
    ASSERT_NE(t, 0);
    // The rows of a generated test are shuffled, so only the set of questions is compared. Six are
    // asked for and six were missed, hence no notice.
    EXPECT_EQ(Preguntas(t), std::set<std::int32_t>(ps.begin(), ps.end()));
    EXPECT_TRUE(avisos->pedidas.empty());
}

// GoogleTest applies this to all tests of the suite in the program, including those defined
// further down.
INSTANTIATE_TEST_SUITE_P(Motores, Seleccion, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
INSTANTIATE_TEST_SUITE_P(Motores, Errores, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace

namespace {

class Depuracion : public Seleccion {
protected:
    // The switch outlives the test object, so it is put back here. TearDown also runs when an
    // ASSERT has ended the test body early.
    void TearDown() override
    {
        FijaDepuracionNuevoTest(false);
        Seleccion::TearDown();
    }
};

TEST_P(Depuracion, ElTiempoSoloEnModoDepuracion)
{
    Varias(Categ(u"/Preguntas/Crono"_s), 3);
    Varias(Categ(u"/Preguntas/Barra\\Inv"_s), 2);
    for (bool depuracion : {false, true}) {
        FijaDepuracionNuevoTest(depuracion);
        avisos->pedidas.clear();
        DatosNuevoTest d;
        d.PregsPorTest = 3;
        d.AñadeRegla(u"/Preguntas/Crono"_s, 0, {}, 3);
        EXPECT_EQ(AñadePreguntasPorReglas(Test(), d), 3);
        // Three questions are asked for and three exist, so no shortage notice can mix with the
        // timing one.
        ASSERT_EQ(avisos->pedidas.size(), depuracion ? 1u : 0u);
        if (depuracion) {
            EXPECT_EQ(avisos->pedidas[0].titulo, u"Añadir preguntas"_s);
            EXPECT_TRUE(avisos->pedidas[0].mensaje.startsWith(u"Tiempo empleado: "_s));
        }
    }
}

TEST_P(Depuracion, UnaClaveConBarraInvertida)
{
    const auto c = Categ(u"/Preguntas/Barra"_s);
    const auto con = Pregunta(c, 4, 1, 1, u"C:\\temp\\notas"_s);
    Pregunta(c, 4, 1, 1, u"C:/temp/notas"_s);
    DatosNuevoTest d;
    d.PregsPorTest = 5;
    d.AñadeRegla(u"/Preguntas/Barra"_s, 0, u"\\temp\\"_s, 5);
    const auto t = Test();
    AñadePreguntasPorReglas(t, d);
    EXPECT_EQ(Preguntas(t), std::set<std::int32_t>{con});

    const auto comilla = Pregunta(c, 4, 1, 1, u"dijo a\\'b"_s);
    const struct {
        QString clave;
        std::set<std::int32_t> esperadas;
    } casos[] = {
        {u"\\'"_s, {comilla}},
        {u"\\' or 1=1 or '' = '"_s, {}},
        {u"\\"_s, {con, comilla}},
    };
    // A backslash must not cancel the doubling of the quote after it. If it did, the second key
    // would end the literal and its "1=1" would match the whole category; as plain text it matches
    // nothing.
    for (const auto& caso : casos) {
        DatosNuevoTest e;
        e.PregsPorTest = 5;
        e.AñadeRegla(u"/Preguntas/Barra"_s, 0, caso.clave, 5);
        const auto u = Test();
        AñadePreguntasPorReglas(u, e);
        EXPECT_EQ(Preguntas(u), caso.esperadas) << caso.clave.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Depuracion, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace

namespace {

TEST_P(Seleccion, UnErrorSueltaLasListasRetenidas)
{
    Varias(Categ(u"/Preguntas/Suelta"_s), 3);
    const auto t = Test();
    // With the table gone, the query for candidates fails while the rules are being filled.
    Ej(u"drop table Preguntas;"_s);
    bd().OlvidaColumnas();
    // The caller's own transaction goes on after the error, so the lists
    // must have been let go by the filler itself.
    bd().BeginTrans();
    DatosNuevoTest d;
    d.PregsPorTest = 3;
    d.AñadeRegla(u"/Preguntas/Suelta"_s, 0, {}, 3);
    d.AñadeRegla(u"/Preguntas"_s, 0, {}, 3);
    EXPECT_THROW(AñadePreguntasPorReglas(t, d), ErrorEjecucion);
    // Commits on purpose: a rollback would remove the list rows by itself and the counts below
    // would prove nothing.
    bd().CommitTrans();
    EXPECT_EQ(CuentaRegistros(u"select * from ListaListasCategs;"_s), 0);
    EXPECT_EQ(CuentaRegistros(u"select * from ListaCategs;"_s), 0);
}

} // namespace
