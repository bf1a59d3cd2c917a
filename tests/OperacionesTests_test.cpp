/*
 * Checks the drag text of questions and the writes on a test's rows: appending, removing,
 * trimming, moving, copying and deleting, along with the titles proposed for copies. The drag-text
 * cases need only strings and a list widget. The others build questions and tests through the
 * BancoPrueba fixture, run one operation or a chain of them, and read the rows back. Numbers and
 * questions are compared apart, since an operation could renumber correctly and still keep the
 * wrong question.
 */
#include "tests/OperacionesTests.h"

#include "data/Contexto.h"
#include "questions/BancoPrueba.h"
#include "shell/Globales.h"

#include <QListWidget>

namespace {

// The helpers are protected because TEST_P derives a class from this one for each case, and the
// case bodies call them as members.
class OperacionesTests : public BancoPrueba {
protected:
    // Creates n questions in the root category and returns their indexes in order of creation, so
    // that q[0] is the first one made. One transaction spans the whole loop, which matters for the
    // case that asks for 1002.
    std::vector<std::int32_t> Preguntas(int n)
    {
        std::vector<std::int32_t> r;
        bd().BeginTrans();
        for (int i = 0; i < n; ++i) r.push_back(Pregunta(Raiz()));
        bd().CommitTrans();
        return r;
    }
    // The position numbers alone; the cases expect them to run from 1 without gaps.
    std::vector<int> Numeros(std::int32_t t)
    {
        std::vector<int> r;
        for (const auto& f : Filas(t)) r.push_back(f.numPreg);
        return r;
    }
    // The question held at each row, the counterpart of Numeros.
    std::vector<int> PreguntasDe(std::int32_t t)
    {
        std::vector<int> r;
        for (const auto& f : Filas(t)) r.push_back(f.preg);
        return r;
    }
};

// The numbers come from Qt::UserRole. Rows 3, 0 and 2 are selected in that order, which would read
// 33, 12, 7 by selection; the expected text follows the rows instead: 12, 7, 33.
TEST(TextoArrastre, EscribeLasFilasElegidasEnOrdenDeLista)
{
    QListWidget l;
    for (int d : {12, 5, 7, 33}) {
        auto* it = new QListWidgetItem(QString::number(d), &l);
        it->setData(Qt::UserRole, d);
    }
    l.setSelectionMode(QAbstractItemView::MultiSelection);
    // Chosen in another order than the list's.
    l.item(3)->setSelected(true);
    l.item(0)->setSelected(true);
    l.item(2)->setSelected(true);
    EXPECT_EQ(TextoArrastrePreguntas(&l), QStringLiteral("VelmoraTutor.Preg:12,7,33"));
}

// Each text goes through the check and then through the reader, which must agree, with one
// exception. The prefix alone is valid and gives an empty list, which is not the same as no value;
// the prefix also matches in lower case, while a space, a sign, a decimal point or an empty piece
// between commas fails.
TEST(TextoArrastre, ComprobacionYNumeros)
{
    struct Caso {
        const char* texto;
        bool valido;
        std::vector<std::int32_t> numeros;
    } casos[] = {
        {"VelmoraTutor.Preg:12,7,33", true, {12, 7, 33}},
        {"velmoratutor.preg:1,2", true, {1, 2}},
        {"VelmoraTutor.Preg:1,,2", false, {}},
        {"VelmoraTutor.Preg:1, 2", false, {}},
        {"VelmoraTutor.Preg:", true, {}},
        {"VelmoraTutor.Preg:-1", false, {}},
        {"VelmoraTutor.Preg:1.5", false, {}},
        {"VelmoraTutor.Pre:1", false, {}},
        {"1,2,3", false, {}},
        {"VelmoraTutor.Preg:99999999999", true, {}},
    };
    for (const Caso& c : casos) {
        const QString t = QString::fromUtf8(c.texto);
        EXPECT_EQ(ValidaArrastrePreguntas(t), c.valido) << c.texto;
        const auto n = NumerosArrastre(t);
        // 99999999999 is above 2147483647, so the check accepts its digits but the reader gives
        // nothing. It has to leave the loop here, because the comparison below expects a value
        // wherever the check passes.
        if (QString::fromUtf8(c.texto).endsWith(QStringLiteral("99999999999"))) {
            // Passes the check but names no whole number of ours.
            EXPECT_FALSE(n.has_value());
            continue;
        }
        ASSERT_EQ(n.has_value(), c.valido) << c.texto;
        if (n) {
            EXPECT_EQ(*n, c.numeros) << c.texto;
        }
    }
}

// A row that does not start with a number gives 0, which no question position uses.
TEST(TextoArrastre, NumeroDeFila)
{
    EXPECT_EQ(NumeroDeFila(QStringLiteral("12) texto (a)")), 12);
    EXPECT_EQ(NumeroDeFila(QStringLiteral("texto")), 0);
}

// The test holds q[0] and q[1]. Of the five numbers dropped, q[1] is already there, 999999 is not
// in the bank and the second q[2] repeats one just added, so only q[2] and q[3] go in, as numbers
// 3 and 4.
TEST_P(OperacionesTests, SoltarSaltaLasQueFaltanYLasRepetidas)
{
    const auto q = Preguntas(5);
    const auto t = TestCon({q[0], q[1]});
    const auto r = AñadePreguntasSoltadas(t, {q[1], 999999, q[2], q[3], q[2]});
    EXPECT_FALSE(r.lleno);
    ASSERT_EQ(r.filas.size(), 2u);
    EXPECT_EQ(r.filas[0].numPreg, 3);
    EXPECT_EQ(r.filas[1].pregunta, q[3]);
    EXPECT_EQ(PreguntasDe(t), (std::vector<int>{q[0], q[1], q[2], q[3]}));
    EXPECT_EQ(Numeros(t), (std::vector<int>{1, 2, 3, 4}));
}

// 1002 questions are 997 already in the test plus five to drop. Two fit, as 998 and 999, and three
// are left over, so lleno is true. Reaching 999 with nothing left over must leave it false, which
// the second test checks.
TEST_P(OperacionesTests, SoltarSeDetieneEn999)
{
    const auto q = Preguntas(1002);
    const auto t = Test();
    bd().BeginTrans();
    for (int i = 0; i < 997; ++i) Fila(t, i + 1, q[size_t(i)]);
    bd().CommitTrans();
    const auto r = AñadePreguntasSoltadas(t, {q[997], q[998], q[999], q[1000], q[1001]});
    EXPECT_TRUE(r.lleno);
    ASSERT_EQ(r.filas.size(), 2u);
    EXPECT_EQ(r.filas[1].numPreg, 999);
    EXPECT_EQ(NumPreguntasTest(t), 999);
    // Two more fit exactly: no overflow.
    const auto t2 = Test(QStringLiteral("U"));
    bd().BeginTrans();
    for (int i = 0; i < 997; ++i) Fila(t2, i + 1, q[size_t(i)]);
    bd().CommitTrans();
    EXPECT_FALSE(AñadePreguntasSoltadas(t2, {q[997], q[998]}).lleno);
}

// The steps share one test, so each expectation builds on the list left by the step before. The
// two refused moves at the end ask for a question 9 in a test of five and for a position 0.
TEST_P(OperacionesTests, QuitarRecortarYMover)
{
    const auto q = Preguntas(10);
    const auto t = TestCon(q);
    // Question 3 of 10 goes; the later ones move up.
    auto rs = bd().OpenRecordset(QStringLiteral("select Index from PregTest where Test = %1 and NumPreg = 3;").arg(t));
    // QuitaPreguntaTest takes both the row's Index and its number, so the Index is looked up
    // first, while number 3 still points at that row.
    const auto indice = VarToLong(rs->Fields(0)->ValueEx(false, {}));
    rs->CloseEx();
    QuitaPreguntaTest(t, indice, 3);
    EXPECT_EQ(Numeros(t), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(PreguntasDe(t), (std::vector<int>{q[0], q[1], q[3], q[4], q[5], q[6], q[7], q[8], q[9]}));
    RecortaTest(t, 5);
    EXPECT_EQ(PreguntasDe(t), (std::vector<int>{q[0], q[1], q[3], q[4], q[5]}));
    // The first to the end and back; then one place down.
    ASSERT_TRUE(MuevePregunta(t, 1, 5));
    EXPECT_EQ(PreguntasDe(t), (std::vector<int>{q[1], q[3], q[4], q[5], q[0]}));
    ASSERT_TRUE(MuevePregunta(t, 5, 1));
    EXPECT_EQ(PreguntasDe(t), (std::vector<int>{q[0], q[1], q[3], q[4], q[5]}));
    // A move by one place swaps neighbours: q[1] and q[3] change places and the other three rows
    // stay put.
    ASSERT_TRUE(MuevePregunta(t, 2, 3));
    EXPECT_EQ(PreguntasDe(t), (std::vector<int>{q[0], q[3], q[1], q[4], q[5]}));
    EXPECT_EQ(Numeros(t), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(MuevePregunta(t, 9, 1));
    EXPECT_FALSE(MuevePregunta(t, 1, 0));
}

// 30 questions less the 25 in the test leaves 5. The extra row makes 26 rows, and subtracting rows
// from questions would then give 4; the count has to look only at questions still in the bank.
TEST_P(OperacionesTests, PreguntasLibresNoCuentaLasQueSalieronDelBanco)
{
    const auto q = Preguntas(30);
    const auto t = TestCon(std::vector<std::int32_t>(q.begin(), q.begin() + 25));
    EXPECT_EQ(PreguntasLibres(t), 5);
    // A row whose question left the bank.
    Fila(t, 26, 888888);
    EXPECT_EQ(PreguntasLibres(t), 5);
}

// The rows carry different fourth values (0, 2, 1), so the check on row 2 shows that the copy
// replaces the question and leaves that row's number and its value 2 alone.
TEST_P(OperacionesTests, CopiaDeLaPreguntaDelTest)
{
    const auto q = Preguntas(3);
    const auto t = Test();
    Fila(t, 1, q[0], 0);
    Fila(t, 2, q[1], 2);
    Fila(t, 3, q[2], 1);
    ContextoDatos().creadorPropio = 77;
    // Read before the copy is made, because the copy must take the next code of creator 77, that
    // is cod + 1.
    const auto cod = UltimoCodigo(QStringLiteral("Preguntas"), 77);
    auto rs = bd().OpenRecordset(QStringLiteral("select Index from PregTest where Test = %1 and NumPreg = 2;").arg(t));
    const auto indice = VarToLong(rs->Fields(0)->ValueEx(false, {}));
    rs->CloseEx();
    const auto q2 = CopiaPreguntaDelTest(indice);
    EXPECT_NE(q2, q[1]);
    EXPECT_EQ(Filas(t)[1], (FilaPregTest{2, q2, 2}));
    EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Cod"), q2), cod + 1);
    EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Creador"), q2), 77);
    EXPECT_EQ(CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), q2),
              CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), q[1]));
}

// Each title proposed is then taken by a new test, which forces the next proposal: no number at
// first, then (2), then (3).
TEST_P(OperacionesTests, PropuestasDeTitulo)
{
    const auto c = IndiceCategoria(QStringLiteral("/Tests"));
    Test(QStringLiteral("T"));
    EXPECT_EQ(PropuestaTituloCopia(QStringLiteral("T"), c), QStringLiteral("Copia de T"));
    Test(QStringLiteral("Copia de T"));
    EXPECT_EQ(PropuestaTituloCopia(QStringLiteral("T"), c), QStringLiteral("Copia (2) de T"));
    Test(QStringLiteral("Copia (2) de T"));
    EXPECT_EQ(PropuestaTituloCopia(QStringLiteral("T"), c), QStringLiteral("Copia (3) de T"));
    // "Copia de " has 9 characters, so with 39 more the proposal would be 48 long and has to be
    // cut to 40.
    const QString largo(39, u'x');
    EXPECT_EQ(PropuestaTituloCopia(largo, c).size(), 40);
    // Quotes, and a title that names a column.
    const QString comillas = QStringLiteral("El \"mejor\" test");
    Test(comillas);
    EXPECT_TRUE(TituloTestOcupado(comillas, c));
    // An engine that read the quoted text as the column Titulo would compare the column with
    // itself and find a match in any row, so this must be false.
    EXPECT_FALSE(TituloTestOcupado(QStringLiteral("Titulo"), c));
    EXPECT_FALSE(TituloTestOcupado(QStringLiteral("T"), c + 1000));
}

// Both tests hold the same questions and have folder and waiting entries, but only otro has a
// TestAlum row. The refusal comes first, so the later checks on otro show that neither the refused
// deletion nor the one of t removed its rows.
TEST_P(OperacionesTests, BorrarUnTest)
{
    const auto q = Preguntas(2);
    const auto t = TestCon(q), otro = TestCon(q, QStringLiteral("Otro"));
    for (auto x : {t, otro}) {
        Ej(QStringLiteral("insert into TestCarpeta (Carpeta, Test) values (1, %1);").arg(x));
        Ej(QStringLiteral("insert into TestEspera (Alumno, Test) values (1, %1);").arg(x));
    }
    Ej(QStringLiteral("insert into TestAlum (Alumno, Test) values (1, %1);").arg(otro));
    EXPECT_FALSE(BorraTestCompleto(otro));
    EXPECT_TRUE(BorraTestCompleto(t));
    for (const char* tabla : {"PregTest", "TestCarpeta", "TestEspera"}) {
        EXPECT_FALSE(HayRegistros(QStringLiteral("select * from %1 where Test = %2;").arg(QLatin1String(tabla)).arg(t)));
        EXPECT_TRUE(HayRegistros(QStringLiteral("select * from %1 where Test = %2;").arg(QLatin1String(tabla)).arg(otro)));
    }
    EXPECT_FALSE(HayRegistros(QStringLiteral("select * from Tests where Index = %1;").arg(t)));
    EXPECT_TRUE(HayRegistros(QStringLiteral("select * from Tests where Index = %1;").arg(otro)));
    // The questions stay in the bank.
    EXPECT_TRUE(HayRegistros(QStringLiteral("select * from Preguntas where Index = %1;").arg(q[0])));
}

// Runs each TEST_P case once per engine, so a query that only one of them accepts fails here; the
// plain TEST cases run once.
INSTANTIATE_TEST_SUITE_P(Motores, OperacionesTests, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
