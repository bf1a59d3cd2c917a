/*
 * Runs the tests window against a database fixture and compares what its lists show with what the
 * tables hold. A test writes its questions and tests first, opens the window through the fixture,
 * and then drives it by direct calls, button clicks, key events or drops. Dialogs are answered by
 * a replaceable function that the fixture sets, and the requests they made are kept in order, so
 * message texts can be compared too. The suite is run once for each of the two storage engines
 * named at the end.
 */
#include "tests/frmTests2.h"

#include "data/CambiosBD.h"
#include "data/Contexto.h"
#include "platform/PictureBox.h"
#include "printing/EntradasImpresion.h"
#include "questions/DialogosPreguntas.h"
#include "questions/PanelCategorias.h"
#include "questions/Procedimientos.h"
#include "questions/VisoresElementos.h"
#include "shell/RegistroVentanas.h"
#include "shell/TecladoHijas.h"
#include "shell/frmMain.h"
#include "tests/Ajustar.h"
#include "tests/DialogosPrueba.h"
#include "tests/DialogosTests.h"
#include "tests/OpcionesImpresion.h"
#include "tests/OperacionesTests.h"
#include "ui/frmMsgBoxPlus.h"
#include "ui/frmStatus.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>

using namespace Qt::StringLiterals;

// GoogleTest finds these two functions by argument-dependent lookup, so they stay in the global
// namespace where QString lives. Inside the unnamed namespace below they would not be found for a
// QString, and a failed comparison would print raw bytes or the single characters instead of the
// text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Items are joined with a bar, so a list of A and B prints as [A|B] and a wrong order or an extra
// row shows in the failure text.
void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u"|").toStdString() << ']'; }

namespace {

// Character 1 leads the rows that are notices and not questions. The expected texts carry it too,
// so a notice that lost its mark fails the comparison.
const QChar kAviso(1);

// Fixture shared by the tests below. It owns the main window and the window under test, and adds
// helpers that fill the tables, answer dialogs and imitate drags. Helpers that use w need Abre()
// to have run first, since the pointer is null until then.
class VentanaTests : public DialogosPrueba {
protected:
    using BancoPrueba::Filas;
    // A skip raised in the base SetUp returns from that function alone, so it has to be asked
    // about here before going on. The options and rights are set before the main window is built.
    // With MuestraSubcategs off, a category lists its own tests and not those of its
    // subcategories, which several expected lists depend on.
    void SetUp() override
    {
        DialogosPrueba::SetUp();
        if (IsSkipped()) return;
        Opciones().MuestraSubcategs = false;
        UsuarioActual().Derechos.Imprimir = true;
        UsuarioActual().Derechos.Tests = true;
        principal = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
    }
    // Runs after a skipped SetUp as well, where both pointers are still null and reset() does
    // nothing. The tests window goes first because it was built on a reference to the main one.
    // The hooks and ModoAjuste live outside the fixture, and some hooks capture locals of a test
    // by reference, so they are emptied here to keep the next test from calling into a finished
    // one.
    void TearDown() override
    {
        w.reset();
        principal.reset();
        Impresion().ImprimirTest = nullptr;
        Visores().SeleccionaCorrector = nullptr;
        ModoAjuste = 0;
        FijaAsistenteNuevoTest({});
        DialogosPrueba::TearDown();
    }
    // Builds the window after the test has written its rows, so its first listing already finds
    // them. A second call would replace the previous window. The fixed size keeps the layout the
    // same from run to run.
    FrmTests2& Abre()
    {
        w = std::make_unique<FrmTests2>(*principal);
        w->resize(1000, 640);
        return *w;
    }
    // Reads the rows as the window shows them, number prefix included. Comparing this with
    // Filas(), which reads the table, tells a wrong screen from wrong data.
    QStringList FilasLista() const
    {
        QStringList r;
        auto& l = w->PreguntasTest();
        for (int i = 0; i < l.ListCount(); ++i) r << l.List(i);
        return r;
    }
    // Writes n questions in a single transaction, which matters for the tests that ask for up to
    // 2000 of them. The indexes come back in order of creation. With no text given, a question
    // reads "Pregunta" and its index, which the expected rows rely on.
    std::vector<std::int32_t> Preguntas(int n, const QString& texto = {})
    {
        std::vector<std::int32_t> r;
        bd().BeginTrans();
        for (int i = 0; i < n; ++i) r.push_back(Pregunta(Raiz(), 4, 1, 1, texto));
        bd().CommitTrans();
        return r;
    }
    // Puts the first n entries of q into a new test, numbered from 1: with n = 3 the rows are 1,
    // 2, 3 for q[0], q[1], q[2]. The vector must hold at least n entries, as the index is not
    // checked.
    std::int32_t TestGrande(const std::vector<std::int32_t>& q, int n, const QString& titulo = u"T"_s)
    {
        const auto t = Test(titulo);
        bd().BeginTrans();
        for (int i = 0; i < n; ++i) Fila(t, i + 1, q[size_t(i)]);
        bd().CommitTrans();
        return t;
    }
    // Answers input boxes with the queue, messages with boton.
    void Responde(std::vector<QVariant> entradas, int boton = RespuestaMsg::Si)
    {
        // The queue is held by a shared pointer because the responder outlives this call and
        // because its call operator is const: it can still take answers out of the queue it points
        // to. Copies of the function share the same remaining answers.
        auto cola = std::make_shared<std::deque<QVariant>>(entradas.begin(), entradas.end());
        avisos->responder = [cola, boton](const Peticion& p) -> QVariant {
            if (p.tipo == TipoPeticion::Entrada) {
                // With the queue used up, an input box gets an invalid QVariant, so a test that
                // passes no answers still gets a definite reply if a box opens.
                if (cola->empty()) return QVariant();
                QVariant v = cola->front();
                cola->pop_front();
                return v;
            }
            // The low four bits of the style tell a question from a plain notice. If they are not
            // zero the reply is boton, Yes unless the test says otherwise; if they are zero the
            // reply is Aceptar, whatever boton is.
            if (p.tipo == TipoPeticion::Mensaje) return (p.estilo & 15) ? boton : RespuestaMsg::Aceptar;
            return RespuestaPorDefecto(p);
        };
    }
    // Keeps the order in which the requests were made and drops those of other types, so input
    // boxes do not appear among the messages. The requests pile up until a test clears
    // avisos->pedidas, which is why the tests clear it between steps.
    QStringList TextosPedidos(const QString& tipo = TipoPeticion::Mensaje) const
    {
        QStringList r;
        for (const auto& p : avisos->pedidas)
            if (p.tipo == tipo) r << p.mensaje;
        return r;
    }
    // A drag enters the list, then drops there.
    void Suelta(const QString& texto)
    {
        QMimeData datos;
        datos.setText(texto);
        QDragEnterEvent entra(QPoint(10, 10), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        // QApplication hands a drop to the widget that accepted the drag's entry. Without this
        // event, or when the text is refused here, the drop has no target and nothing reaches the
        // list.
        QApplication::sendEvent(w->CajaPreguntasTest(), &entra);
        QDropEvent e(QPointF(10, 10), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->CajaPreguntasTest(), &e);
    }
    // Sends the entry without a drop, so it tells whether the list would take this text and leaves
    // the test's rows alone. Both the acceptance and the copy action are required.
    bool Arrastrable(const QString& texto)
    {
        QMimeData datos;
        datos.setText(texto);
        QDragEnterEvent e(QPoint(10, 10), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->CajaPreguntasTest(), &e);
        return e.isAccepted() && e.dropAction() == Qt::CopyAction;
    }

    // The order of these three matters: members are destroyed from the last to the first, so the
    // registry outlives the main window that holds its address, and the main window outlives the
    // tests window. TearDown keeps the same order by hand.
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> principal;
    std::unique_ptr<FrmTests2> w;
};

TEST_P(VentanaTests, AbreEnLosTestsDeTestsConElPrimeroElegido)
{
    const auto q = Preguntas(3);
    const auto b = Test(u"B"_s);
    const auto a = Test(u"A"_s);
    // The rows go in as 2, 3, 1, and test B was created before A. The expected lists can therefore
    // come out right only by sorting, questions by their number and tests by title, and not by
    // order of insertion.
    Fila(a, 2, q[1]);
    Fila(a, 3, q[2]);
    Fila(a, 1, q[0]);
    Fila(b, 1, q[2]);
    Abre();
    EXPECT_EQ(w->Panel()->Path(), u"/Tests/"_s);
    EXPECT_EQ(Textos(w->ListaTests()), QStringList({u"A"_s, u"B"_s}));
    EXPECT_EQ(w->TestActual(), a);
    EXPECT_EQ(FilasLista(), QStringList({u"1) Pregunta %1"_s.arg(q[0]), u"2) Pregunta %1"_s.arg(q[1]),
                                    u"3) Pregunta %1"_s.arg(q[2])}));
    EXPECT_EQ(w->PreguntasTest().ListIndex(), 0);
    EXPECT_TRUE(w->CajaPreguntasTest()->isEnabled());
    // The first row is selected, so there is nowhere further up to move it, while the other end is
    // still open.
    EXPECT_FALSE(w->BotonInicio()->isEnabled());
    EXPECT_TRUE(w->BotonFinal()->isEnabled());
}

TEST_P(VentanaTests, CategoriaSinTestsYTextoLargo)
{
    BuscaOCreaCategoria(u"/Tests/Vacia"_s);
    const auto q = Pregunta(Raiz(), 4, 1, 1, QString(1500, u'x'));
    TestCon({q});
    Abre();
    // The cut applies to the question's text and not to the whole row: 997 characters and three
    // dots make 1000, and the "1) " before them brings the row to 1003. The stored text has 1500.
    EXPECT_EQ(FilasLista(), QStringList({u"1) "_s + QString(997, u'x') + u"..."_s}));
    w->Panel()->Path(u"/Tests/Vacia"_s);
    EXPECT_FALSE(w->ListaTests()->isEnabled());
    // A category without tests still shows one row, a notice, so count() cannot be used to tell
    // whether there are tests. The disabled list and a TestActual() of 0 are what mark the state.
    EXPECT_EQ(w->ListaTests()->count(), 1);
    EXPECT_EQ(FilasLista(), QStringList({kAviso + u"(Seleccione un test)"_s}));
    EXPECT_EQ(w->TestActual(), 0);
    EXPECT_FALSE(w->CajaPreguntasTest()->isEnabled());
    for (QPushButton* b : {w->BotonInicio(), w->BotonSubir(), w->BotonBajar(), w->BotonFinal()})
        EXPECT_FALSE(b->isEnabled());
}

TEST_P(VentanaTests, MenuDeAcciones)
{
    const auto q = Preguntas(2);
    const QStringList todas{u"AñadirPregunta"_s, u"BorrarPregunta"_s, u"NumPregs"_s, u"Barajar"_s,
                            u"BarajarEx"_s, u"BarajarRespuestas"_s, u"ReestablecerRespuestas"_s,
                            u"CopiarYModificarPregunta"_s, u"DuplicarTest"_s, u"AjustarCorrector"_s,
                            u"AjustarTest"_s, u"AjustarCorrector2"_s, u"AjustarTest2"_s, u"ImprimirTest"_s,
                            u"ImprimirCorrectores"_s};
    // Asks the window for its menu first and then reads the main window's actions, so the states
    // belong to the test and row shown at that moment. The result follows the order of todas,
    // which lets it be compared with that list directly.
    auto estados = [&] {
        QStringList activas;
        EXPECT_EQ(w->ObtieneMenuAcciones(*principal), principal->Menu(u"mnuAccTests"_s));
        for (const QString& op : todas) {
            QAction* a = principal->Accion(u"cmdAccTests"_s + op);
            EXPECT_NE(a, nullptr) << op.toStdString();
            if (a && a->isEnabled()) activas << op;
        }
        return activas;
    };
    Abre();
    // The database has no tests yet, so nothing can be acted on and the whole menu is off.
    EXPECT_TRUE(estados().isEmpty());
    const auto t = TestCon(q);
    w->Mostrar(t);
    ASSERT_EQ(w->TestActual(), t);
    EXPECT_EQ(estados(), todas);
    // Without a selected row, the two actions that work on one question go off and the other
    // thirteen stay on.
    w->PreguntasTest().ListIndex(-1);
    QStringList sinFila = todas;
    sinFila.removeAll(u"BorrarPregunta"_s);
    sinFila.removeAll(u"CopiarYModificarPregunta"_s);
    EXPECT_EQ(estados(), sinFila);
    // An empty test has only its notice row.
    const auto vacio = Test(u"Vacío"_s);
    w->Mostrar(vacio);
    EXPECT_EQ(FilasLista(), QStringList({kAviso + u"(El test no tiene preguntas)"_s}));
    // The notice row does not count as a question: deleting and copying stay off as they do with
    // no row selected, although the list is not empty.
    EXPECT_EQ(estados(), sinFila);
}

TEST_P(VentanaTests, BusquedaDeTests)
{
    const auto sub = BuscaOCreaCategoria(u"/Tests/Sub"_s);
    const auto subsub = BuscaOCreaCategoria(u"/Tests/Sub/Más"_s);
    const auto fuera = BuscaOCreaCategoria(u"/Otros"_s);
    // Test() gives no choice of category, so the row is moved afterwards by writing Categ
    // directly. That has to happen before the window opens and lists the tests.
    auto test = [&](const QString& titulo, std::int32_t categ) {
        const auto t = Test(titulo);
        Ej(u"update Tests set Categ = %1 where Index = %2;"_s.arg(categ).arg(t));
        return t;
    };
    test(u"Tráfico uno"_s, sub);
    test(u"Tráfico dos"_s, subsub);
    test(u"Tráfico fuera"_s, fuera);
    test(u"Otra cosa"_s, sub);
    Abre();
    avisos->responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::BuscarTests)
            return QVariantMap{{u"categ"_s, sub}, {u"texto"_s, u"Tráfico"_s}, {u"usaFecha"_s, false},
                               {u"fecha"_s, QDate()}};
        return RespuestaPorDefecto(p);
    };
    w->Buscar();
    // The search goes down into subcategories even with MuestraSubcategs off: "Tráfico dos" is in
    // /Tests/Sub/Más. "Tráfico fuera" matches the text but lies outside the category, and "Otra
    // cosa" lies inside but does not match.
    EXPECT_EQ(Textos(w->ListaTests()), QStringList({u"Tráfico dos"_s, u"Tráfico uno"_s}));
    // The results hang from a root of their own, in namespace 1, next to the category tree in
    // namespace 0. Path() gives that root's name while it is the one shown.
    EXPECT_EQ(w->Panel()->Lista().NameSpace(1), u"Resultados de la búsqueda"_s);
    EXPECT_EQ(w->Panel()->Path(), u"Resultados de la búsqueda"_s);
    EXPECT_EQ(w->ListaTests()->currentRow(), 0);
    // Choosing a category removes the results, also the one shown before.
    w->Panel()->Path(u"/Tests/Sub"_s);
    EXPECT_TRUE(w->Panel()->Lista().NameSpace(1).isEmpty());
    // The category lists its own tests and no more, so "Tráfico dos", found a moment ago in the
    // subcategory, is gone, and "Otra cosa" is back.
    EXPECT_EQ(Textos(w->ListaTests()), QStringList({u"Otra cosa"_s, u"Tráfico uno"_s}));
    // The question search has its six conditions.
    const QString s = SentenciaBuscarPreguntas(u"x"_s, false, true);
    EXPECT_EQ(s.count(u" like "_s), 6);
    // Six conditions need five joins. The two counts together catch a condition added without its
    // "or", or an "or" left over after one is removed.
    EXPECT_EQ(s.count(u") or"_s), 5);
}

// After a search the pane lists the first level, as it lists the levels of
// any search: a category highlighted there, by a click or the arrows, lists
// its tests at once, Enter opens it, and the search's entry lists its
// results again. A search that finds nothing leaves the keys in the pane.
TEST_P(VentanaTests, TrasBuscarLaCategoriaResaltadaListaSusTests)
{
    const auto repaso = BuscaOCreaCategoria(u"/Repaso/"_s);
    for (int i = 1; i <= 3; ++i) {
        const auto t = Test(u"Ana (5/3/24-%1)"_s.arg(i));
        Ej(u"update Tests set Categ = %1 where Index = %2;"_s.arg(repaso).arg(t));
    }
    Test(u"Tráfico"_s);
    Abre();
    w->show();
    // Focus exists within the active window, so without showing and activating it the hasFocus()
    // checks further down would fail whatever the window did.
    QApplication::setActiveWindow(w.get());
    QString texto = u"Ana"_s;
    avisos->responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::BuscarTests)
            return QVariantMap{{u"categ"_s, IndiceCategoria(u"/Tests"_s)}, {u"texto"_s, texto},
                               {u"usaFecha"_s, false}, {u"fecha"_s, QDate()}};
        return RespuestaPorDefecto(p);
    };
    w->Buscar();
    EXPECT_FALSE(w->ListaTests()->isEnabled());
    PanelCategorias* panel = w->Panel();
    EXPECT_TRUE(panel->hasFocus() || panel->Caja()->hasFocus());
    const QStringList filas = panel->Lista().Filas();
    // A row reads as level, namespace and name. Positions count from 0, so the search's entry is
    // at 7 and /Repaso at 3, which is why the moves below go in fours.
    EXPECT_EQ(filas, (QStringList{u"0,0,"_s, u"1,0,Imágenes"_s, u"1,0,Preguntas"_s, u"1,0,Repaso"_s, u"1,0,Tests"_s,
                                  u"1,0,Textos"_s, u"1,0,Vídeos"_s, u"0,1,Resultados de la búsqueda"_s}));
    const QStringList deRepaso{u"Ana (5/3/24-1)"_s, u"Ana (5/3/24-2)"_s, u"Ana (5/3/24-3)"_s};
    // Highlighted with the arrows: listed, the first one shown.
    EXPECT_TRUE(panel->Lista().TeclaAbajo(38));
    EXPECT_TRUE(panel->Lista().TeclaAbajo(38));
    EXPECT_TRUE(panel->Lista().TeclaAbajo(38));
    // The fourth step up, from row 7 to row 3. Each call returns true to say that the key was
    // used.
    EXPECT_TRUE(panel->Lista().TeclaAbajo(38));
    EXPECT_EQ(panel->Lista().Filas().value(panel->Lista().FilaSeleccionada()), u"1,0,Repaso"_s);
    EXPECT_EQ(Textos(w->ListaTests()), deRepaso);
    EXPECT_EQ(w->ListaTests()->currentRow(), 0);
    // Back on the search's entry: its results.
    for (int i = 0; i < 4; ++i) panel->Lista().TeclaAbajo(40);
    // Four steps down lead back to row 7. Its results are still none, so the list is disabled
    // again; had the tests of /Repaso stayed listed, it would be enabled.
    EXPECT_FALSE(w->ListaTests()->isEnabled());
    // Enter opens the highlighted category.
    for (int i = 0; i < 4; ++i) panel->Lista().TeclaAbajo(38);
    EXPECT_TRUE(panel->Lista().TeclaAbajo(13));
    // Highlighting listed the tests without opening the category. After Enter the path is that
    // category's, with its closing slash, and the same three tests stay listed.
    EXPECT_EQ(panel->Path(), u"/Repaso/"_s);
    EXPECT_EQ(Textos(w->ListaTests()), deRepaso);
    // A search that finds them lists them and keeps the keys in the list.
    texto = u"Ana"_s;
    avisos->responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::BuscarTests)
            return QVariantMap{{u"categ"_s, 0}, {u"texto"_s, texto}, {u"usaFecha"_s, false}, {u"fecha"_s, QDate()}};
        return RespuestaPorDefecto(p);
    };
    w->Buscar();
    EXPECT_EQ(Textos(w->ListaTests()), deRepaso);
    EXPECT_TRUE(w->ListaTests()->hasFocus());
}

TEST_P(VentanaTests, AñadirPreguntasRecortaAlLimite)
{
    // The bank is far larger than the limit, so the reduction can come only from the limit of 999
    // and not from running out of questions. With 995 in the test and 10 asked for, 999 - 995
    // leaves 4.
    const auto q = Preguntas(2000);
    const auto t = TestGrande(q, 995);
    Abre();
    w->Mostrar(t);
    Responde({u"10"_s});
    w->AñadirPreguntas();
    EXPECT_EQ(TextosPedidos(), QStringList({u"El número de preguntas a añadir al test es mayor que el número de "
                                            "preguntas permitidas por test, y se reducirá a 4 preguntas"_s}));
    ASSERT_EQ(NumPreguntasTest(t), 999);
    EXPECT_EQ(w->PreguntasTest().ListCount(), 999);
    // Rows count from 0 and question numbers from 1, so the last of 999 questions is row 998.
    EXPECT_TRUE(w->PreguntasTest().List(998).startsWith(u"999) "_s));
}

TEST_P(VentanaTests, AñadirPreguntasComprobaciones)
{
    const auto q = Preguntas(30);
    const auto t = TestGrande(q, 25);
    Abre();
    w->Mostrar(t);
    // Of the 30 questions in the bank 25 are already in the test, so 5 of the 8 asked for can be
    // added. The limit of 999 is far off and plays no part.
    Responde({u"8"_s});
    w->AñadirPreguntas();
    EXPECT_EQ(TextosPedidos(), QStringList({u"El número de preguntas a añadir al test es mayor que el número de "
                                            "preguntas disponibles en la base de datos, y se reducirá a 5 preguntas."_s}));
    EXPECT_EQ(NumPreguntasTest(t), 30);
    const QString rango = u"El número de preguntas a añadir debe estar entre 1 y 999 ."_s;
    // 0 and 1000 lie just outside the two ends of the range. 1000 is refused outright, unlike a
    // number within the range that does not fit, which is reduced. None of the three answers may
    // change the test.
    const std::pair<const char*, QString> casos[] = {
        {"0", rango}, {"1000", rango}, {"abc", u"El número de preguntas introducido no es correcto."_s}};
    const auto t2 = TestGrande(q, 3, u"U"_s);
    w->Mostrar(t2);
    for (const auto& [respuesta, mensaje] : casos) {
        avisos->pedidas.clear();
        Responde({QString::fromUtf8(respuesta)});
        w->AñadirPreguntas();
        EXPECT_EQ(TextosPedidos(), QStringList({mensaje})) << respuesta;
        EXPECT_EQ(NumPreguntasTest(t2), 3);
    }
    // A test holding the whole bank.
    avisos->pedidas.clear();
    // The first step filled this test up to all 30 questions, so there is nothing left to offer.
    w->Mostrar(t);
    w->AñadirPreguntas();
    EXPECT_EQ(TextosPedidos(), QStringList({u"El test ya contiene todas las preguntas de la base de datos. Para "
                                            "añadir más preguntas al test, debe antes introducirlas o importarlas."_s}));
}

TEST_P(VentanaTests, NumeroDePreguntas)
{
    const auto q = Preguntas(35);
    const auto t = TestGrande(q, 10);
    Abre();
    w->Mostrar(t);
    // Wrong answers are asked again; 7 with Yes keeps the first seven.
    Responde({u"x"_s, u"0"_s, u"7"_s});
    w->NumPregs();
    const auto pedidas = TextosPedidos();
    ASSERT_EQ(pedidas.size(), 3);
    EXPECT_EQ(pedidas[0], u"Debe introducir un número."_s);
    EXPECT_EQ(pedidas[2], u"Ha especificado un número de preguntas menor al actual, por lo que se eliminarán las "
                          "últimas 3 preguntas. ¿Desea continuar?"_s);
    std::vector<FilaPregTest> esperadas;
    // Shortening keeps the front of the test as it was: the same questions, the same numbers and
    // no rotation of the answers.
    for (int i = 0; i < 7; ++i) esperadas.push_back({i + 1, q[size_t(i)], 0});
    EXPECT_EQ(Filas(t), esperadas);
    EXPECT_EQ(w->PreguntasTest().ListCount(), 7);
    // 40 on 7 with 28 free: reduced, then added.
    avisos->pedidas.clear();
    // The number typed is the total wanted and not how many to add. Going from 7 to 40 needs 33,
    // but 35 - 7 = 28 are free, so the request is reduced first and the question that follows
    // already says 28. The ones added are random, so the total is checked and not which they are.
    Responde({u"40"_s});
    w->NumPregs();
    EXPECT_EQ(TextosPedidos(), QStringList({u"El número de preguntas a añadir al test es mayor que el número de "
                                            "preguntas disponibles en la base de datos, y se reducirá a 28 preguntas."_s,
                                            u"¿Desea añadir 28 preguntas aleatorias al test?"_s}));
    EXPECT_EQ(NumPreguntasTest(t), 35);
    // A test holding the whole bank can still be shortened.
    avisos->pedidas.clear();
    Responde({u"20"_s});
    w->NumPregs();
    EXPECT_EQ(NumPreguntasTest(t), 20);
}

TEST_P(VentanaTests, UnTestLlenoSePuedeAcortar)
{
    const auto q = Preguntas(999);
    // This test is at the limit of 999 and also holds the whole bank. Neither state may stop a
    // request for fewer questions, since both concern adding.
    const auto t = TestGrande(q, 999);
    Abre();
    w->Mostrar(t);
    Responde({u"500"_s});
    w->NumPregs();
    EXPECT_EQ(NumPreguntasTest(t), 500);
    EXPECT_EQ(w->PreguntasTest().ListCount(), 500);
}

TEST_P(VentanaTests, BorrarPreguntaYCopiarla)
{
    const auto q = Preguntas(5);
    const auto t = TestCon(q);
    Abre();
    w->Mostrar(t);
    // Row 2 is question 3. After it is removed the ones behind move up, so q[3] goes from 4 to 3
    // and q[4] from 5 to 4, leaving no gap in the numbers.
    w->PreguntasTest().ListIndex(2);
    Responde({});
    w->BorrarPregunta();
    EXPECT_EQ(TextosPedidos(), QStringList({u"¿Desea retirar la pregunta 3 del test seleccionado?"_s}));
    EXPECT_EQ(Filas(t), (std::vector<FilaPregTest>{{1, q[0], 0}, {2, q[1], 0}, {3, q[3], 0}, {4, q[4], 0}}));
    EXPECT_EQ(FilasLista().value(2), u"3) Pregunta %1"_s.arg(q[3]));
    // Without a row nothing is asked.
    avisos->pedidas.clear();
    w->PreguntasTest().ListIndex(-1);
    w->BorrarPregunta();
    EXPECT_TRUE(avisos->pedidas.empty());
    // The copy takes the row's place.
    Ej(u"update PregTest set Resp = 2 where Test = %1 and NumPreg = 2;"_s.arg(t));
    w->Mostrar(t);
    w->PreguntasTest().ListIndex(1);
    ContextoDatos().creadorPropio = 77;
    // The last code used by creator 77 is read before copying, because the copy is expected to
    // take the next one.
    const auto cod = UltimoCodigo(u"Preguntas"_s, 77);
    w->CopiarYModificarPregunta();
    const auto f = Filas(t);
    EXPECT_EQ(f[1].numPreg, 2);
    EXPECT_EQ(f[1].resp, 2);
    // The row keeps its number and rotation but now points at a new question, so the original in
    // the bank is left for the other tests that use it.
    EXPECT_NE(f[1].preg, q[1]);
    EXPECT_EQ(CampoLong(u"Preguntas"_s, u"Cod"_s, f[1].preg), cod + 1);
}

TEST_P(VentanaTests, SoltarPreguntas)
{
    const auto q = Preguntas(5);
    const auto t = Test(u"Vacío"_s);
    Abre();
    w->Mostrar(t);
    EXPECT_FALSE(w->CajaPreguntasTest()->isEnabled());
    // The bank's drag makes the empty test take the drop.
    w->EmpiezaArrastre();
    EXPECT_TRUE(Arrastrable(u"VelmoraTutor.Preg:%1,%2"_s.arg(q[0]).arg(q[1])));
    // One space after a comma is enough to refuse the text. The indexes must come straight after
    // the prefix, separated by single commas.
    EXPECT_FALSE(Arrastrable(u"VelmoraTutor.Preg:1, 2"_s));
    EXPECT_FALSE(Arrastrable(u"otra cosa"_s));
    Suelta(u"VelmoraTutor.Preg:%1,%2,%3"_s.arg(q[2]).arg(q[0]).arg(q[1]));
    // The list was enabled for the drag although the test was empty. Once the drag is over it
    // stays enabled because it now has questions.
    w->TerminaArrastre();
    EXPECT_TRUE(w->CajaPreguntasTest()->isEnabled());
    // The questions keep the order they have in the dragged text, not that of their indexes, and
    // the last one added ends up selected.
    EXPECT_EQ(FilasLista(),
              QStringList({u"1) Pregunta %1"_s.arg(q[2]), u"2) Pregunta %1"_s.arg(q[0]), u"3) Pregunta %1"_s.arg(q[1])}));
    EXPECT_EQ(w->PreguntasTest().ListIndex(), 2);
    // Questions already there are skipped; a refused text adds nothing.
    Suelta(u"velmoratutor.preg:%1,%2,%3"_s.arg(q[0]).arg(q[3]).arg(q[4]));
    Suelta(u"VelmoraTutor.Preg:%1,,%2"_s.arg(q[0]).arg(q[1]));
    Suelta(u"VelmoraTutor.Preg:"_s);
    // The first of these drops writes the prefix in small letters and is taken; its q[0] is
    // skipped, and q[3] and q[4] go to the end as 4 and 5, although the drop falls near the top of
    // the list. The doubled comma and the prefix with no indexes are refused whole, so the valid
    // q[0] and q[1] around the comma do not count either.
    EXPECT_EQ(Filas(t), (std::vector<FilaPregTest>{{1, q[2], 0}, {2, q[0], 0}, {3, q[1], 0}, {4, q[3], 0},
                                                   {5, q[4], 0}}));
    EXPECT_EQ(w->PreguntasTest().ListCount(), 5);
}

TEST_P(VentanaTests, SoltarEnUnTestCasiLleno)
{
    const auto q = Preguntas(1002);
    const auto t = TestGrande(q, 997);
    Abre();
    w->Mostrar(t);
    // Five questions are dropped on 997. The first two fill the test to 999 and the other three
    // are left out, with one message for all of them.
    Suelta(u"VelmoraTutor.Preg:%1,%2,%3,%4,%5"_s.arg(q[997]).arg(q[998]).arg(q[999]).arg(q[1000]).arg(q[1001]));
    EXPECT_EQ(NumPreguntasTest(t), 999);
    EXPECT_EQ(w->PreguntasTest().ListCount(), 999);
    EXPECT_EQ(TextosPedidos(), QStringList({u"El test ha llegado al número máximo de preguntas permitidas, y no se le "
                                            "han añadido todas las preguntas seleccionadas."_s}));
}

TEST_P(VentanaTests, Reordenar)
{
    const auto q = Preguntas(10);
    const auto t = TestCon(q);
    Abre();
    w->Mostrar(t);
    w->PreguntasTest().ListIndex(1);
    ASSERT_TRUE(w->BotonBajar()->isEnabled());
    w->BotonBajar()->click();
    // The selection moves along with the question, from row 1 to row 2. That is why the click on
    // the up button below brings back the same question and undoes the move.
    EXPECT_EQ(w->PreguntasTest().ListIndex(), 2);
    EXPECT_EQ(Filas(t)[1].preg, q[2]);
    EXPECT_EQ(Filas(t)[2].preg, q[1]);
    EXPECT_EQ(FilasLista().value(2), u"3) Pregunta %1"_s.arg(q[1]));
    w->BotonSubir()->click();
    EXPECT_EQ(Filas(t)[1].preg, q[1]);
    // The first to the end.
    w->PreguntasTest().ListIndex(0);
    EXPECT_FALSE(w->BotonInicio()->isEnabled());
    w->BotonFinal()->click();
    std::vector<FilaPregTest> esperadas;
    // With q[0] taken to the end, the nine behind it each move up one place: q[1] becomes number 1
    // and q[9] number 9, and q[0] takes 10.
    for (int i = 1; i < 10; ++i) esperadas.push_back({i, q[size_t(i)], 0});
    esperadas.push_back({10, q[0], 0});
    EXPECT_EQ(Filas(t), esperadas);
    EXPECT_EQ(w->PreguntasTest().ListIndex(), 9);
    EXPECT_EQ(FilasLista().value(9), u"10) Pregunta %1"_s.arg(q[0]));
    EXPECT_FALSE(w->BotonFinal()->isEnabled());
    EXPECT_FALSE(w->BotonBajar()->isEnabled());
    w->BotonInicio()->click();
    EXPECT_EQ(Filas(t)[0].preg, q[0]);
}

TEST_P(VentanaTests, DuplicarTest)
{
    const auto q = Preguntas(3);
    const auto t = TestCon(q, u"T"_s);
    // This title is taken beforehand, so the proposal for a copy of T has to be a numbered one,
    // "Copia (2) de T".
    Test(u"Copia de T"_s);
    Abre();
    w->Mostrar(t);
    // The proposal taken, then a free title.
    Responde({u"Copia de T"_s, u"El \"otro\" T"_s});
    w->DuplicarTest();
    // The requests come as input, message and input. The repeated title is refused, and the second
    // box starts from the text just typed and not from the first proposal.
    ASSERT_GE(avisos->pedidas.size(), 3u);
    EXPECT_EQ(avisos->pedidas[0].valor, u"Copia (2) de T"_s);
    EXPECT_EQ(avisos->pedidas[0].longitudMaxima, 40);
    EXPECT_EQ(avisos->pedidas[1].mensaje, u"Ya existe otro test con el título indicado en la misma categoría."_s);
    EXPECT_EQ(avisos->pedidas[2].valor, u"Copia de T"_s);
    const auto nuevo = w->TestActual();
    EXPECT_NE(nuevo, t);
    // The title has double quotes in it, so reading it back unchanged shows that it went through
    // the SQL statement intact.
    EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, nuevo), u"El \"otro\" T"_s);
    EXPECT_EQ(Filas(nuevo), Filas(t));
    EXPECT_EQ(w->ListaTests()->currentItem()->text(), u"El \"otro\" T"_s);
    // A typed title is cut to 40 characters.
    avisos->pedidas.clear();
    // The responder stands in for the box and ignores its maximum length, so the 60 letters reach
    // the window whole and the window has to cut them itself.
    Responde({QString(60, u'z')});
    w->DuplicarTest();
    EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, w->TestActual()), QString(40, u'z'));
}

TEST_P(VentanaTests, BorrarTests)
{
    const auto q = Preguntas(2);
    const auto a = TestCon(q, u"A"_s), b = TestCon(q, u"B"_s), c = TestCon(q, u"C"_s);
    // A row in TestAlum that points to a test is enough to keep it from being deleted. The refusal
    // must also leave its questions in PregTest.
    Ej(u"insert into TestAlum (Alumno, Test) values (1, %1);"_s.arg(b));
    Abre();
    w->Mostrar(b);
    Responde({});
    w->Borrar();
    EXPECT_EQ(TextosPedidos().value(0).left(40), u"El test seleccionado no se puede elimina"_s);
    EXPECT_TRUE(HayRegistros(u"select * from PregTest where Test = %1;"_s.arg(b)));
    // The last row: the new last is selected.
    Ej(u"delete from TestAlum;"_s);
    w->Mostrar(c);
    w->Borrar();
    EXPECT_EQ(Textos(w->ListaTests()), QStringList({u"A"_s, u"B"_s}));
    // C was the last of three rows, so its place no longer exists and the selection falls back to
    // B. Deleting A, the first, leaves B in that same place.
    EXPECT_EQ(w->TestActual(), b);
    // Another row: the next takes its place.
    w->Mostrar(a);
    w->Borrar();
    EXPECT_EQ(w->TestActual(), b);
    w->Borrar();
    // With the last test gone, the list shows a notice and is disabled, and the questions' list
    // asks for a test, so TestActual() has nothing to give to the next deletion.
    EXPECT_FALSE(w->ListaTests()->isEnabled());
    EXPECT_EQ(Textos(w->ListaTests()), QStringList({u"(No se encontraron elementos)"_s}));
    EXPECT_EQ(FilasLista(), QStringList({kAviso + u"(Seleccione un test)"_s}));
    // With nothing selected.
    avisos->pedidas.clear();
    w->Borrar();
    EXPECT_EQ(TextosPedidos(), QStringList({u"Debe seleccionar un test antes de eliminarlo."_s}));
}

TEST_P(VentanaTests, AjustarACorrector)
{
    const auto q = Preguntas(12);
    const auto t = TestCon(q);
    // Title and data are the same text, so the new row can be found again by its title. The length
    // of the data is what is matched against the number of questions: 10 letters are too few for
    // the 12 of this test, and 12 are just enough.
    auto corrector = [&](const QString& datos) {
        Ej(u"insert into Correctores (Categ, Titulo, Datos) values ('', %1, %2);"_s.arg(bd().Cita(datos), bd().Cita(datos)));
        return IndicePorNombre(u"Correctores"_s, u"Titulo"_s, datos);
    };
    const auto corto = corrector(u"AAAAAAAAAA"_s), justo = corrector(u"AAAAAAAAAAAA"_s),
               imposible = corrector(u"FFFFFFFFFFFF"_s);
    Abre();
    w->Mostrar(t);
    // Unset, the picker is not available.
    w->AjustarCorrector();
    EXPECT_TRUE(TextosPedidos().value(0).contains(u"no está disponible"_s));
    // The picker reads this variable through a reference, so assigning another index changes what
    // the next call chooses without setting the hook again.
    std::int32_t elegido = corto;
    Visores().SeleccionaCorrector = [&] { return elegido; };
    avisos->pedidas.clear();
    w->AjustarCorrector();
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].mensaje.left(40), u"El número de preguntas del test seleccio"_s);
    EXPECT_EQ(avisos->pedidas[0].extendido.left(40), u"Elija como modelo un corrector que tenga"_s);
    EXPECT_EQ(avisos->pedidas[0].titulo, u"Ajustar test a corrector"_s);
    elegido = justo;
    avisos->pedidas.clear();
    w->AjustarCorrector();
    EXPECT_TRUE(AjusteRealizado());
    // A failed keep-in-place adjustment leaves the mode at 0.
    elegido = imposible;
    w->AjustarCorrector2();
    // The adjustment before this one succeeded, so a false here comes from the new attempt and is
    // not left over from an earlier state.
    EXPECT_FALSE(AjusteRealizado());
    EXPECT_EQ(ModoAjuste, 0);
}

TEST_P(VentanaTests, ImprimirYMultirrespuesta)
{
    const auto q = Preguntas(3);
    const auto multi = Pregunta(Raiz(), 4, 3, 1, {}, true);
    const auto vacio = Test(u"A vacío"_s);
    const auto t = TestCon({q[0], multi, q[1]}, u"B multi"_s);
    // The multiple-answer mark is kept with the test, so it is set here after a question of that
    // kind was put in by hand.
    ActualizaMultiResp(t, true);
    Abre();
    w->Mostrar(vacio);
    // Without the right, before any other check.
    UsuarioActual().Derechos.Imprimir = false;
    // The empty test is the one shown, so this call has two reasons to refuse. The message about
    // the right shows which is checked first; the one about the empty test comes once the right is
    // back.
    w->ImprimirTest();
    w->ImprimirCorrectores();
    EXPECT_EQ(TextosPedidos(), QStringList({u"No tiene permiso para imprimir."_s, u"No tiene permiso para imprimir."_s}));
    UsuarioActual().Derechos.Imprimir = true;
    avisos->pedidas.clear();
    w->ImprimirTest();
    EXPECT_EQ(TextosPedidos(), QStringList({u"El test seleccionado está vacío. Seleccione un test que tenga preguntas."_s}));
    // A multi-answer test prints, but not its key, and is not adjusted.
    w->Mostrar(t);
    avisos->pedidas.clear();
    // No printing function has been set yet, so a test that passes the other checks ends in the
    // notice that printing is not available.
    w->ImprimirTest();
    EXPECT_EQ(TextosPedidos(),
              QStringList({u"La función Imprimir test no está disponible en esta versión del programa."_s}));
    std::vector<std::pair<std::int32_t, bool>> impresos;
    Impresion().ImprimirTest = [&](std::int32_t test, bool hoja) { impresos.emplace_back(test, hoja); };
    avisos->pedidas.clear();
    w->ImprimirTest();
    w->ImprimirCorrectores();
    // One call for two requests: the test went to the printing function with false as its second
    // argument, and the answer key was refused before reaching it.
    ASSERT_EQ(impresos.size(), 1u);
    EXPECT_EQ(impresos[0], std::make_pair(t, false));
    EXPECT_EQ(TextosPedidos(), QStringList({u"No se puede imprimir el corrector de un test que tiene más de una "
                                            "respuesta por pregunta."_s}));
    avisos->pedidas.clear();
    w->AjustarCorrector();
    w->AjustarTest();
    ASSERT_EQ(avisos->pedidas.size(), 2u);
    EXPECT_EQ(avisos->pedidas[0].mensaje,
              u"No se puede ajustar a corrector un test que tiene más de una respuesta por pregunta."_s);
    EXPECT_EQ(avisos->pedidas[1].titulo, u"Ajustar test"_s);
    Responde({});
    w->Barajar();
    // Shuffling is still allowed with several answers per question, and none of the three rows is
    // lost.
    EXPECT_EQ(Filas(t).size(), 3u);
}

TEST_P(VentanaTests, BarajarYRespuestas)
{
    const auto q = Preguntas(8);
    const auto t = Test();
    // The rotations run 0, 1, 2, 3, 0, 1, 2, 3. Having different ones is what makes it visible if
    // a shuffle mixes up questions and rotations.
    for (int i = 0; i < 8; ++i) Fila(t, i + 1, q[size_t(i)], i % 4);
    std::map<int, int> rotacion;
    for (const auto& f : Filas(t)) rotacion[f.preg] = f.resp;
    Abre();
    w->Mostrar(t);
    Responde({});
    w->Barajar();
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].mensaje, u"¿Realmente desea barajar el test mostrado?"_s);
    EXPECT_EQ(avisos->pedidas[0].extendido, u"Esta acción no puede deshacerse."_s);
    const auto f = Filas(t);
    // The new order is random and could even be the old one, so it is not compared. What must hold
    // is that the numbers run from 1 to 8 without gaps and that each question carries the rotation
    // it had before.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(f[size_t(i)].numPreg, i + 1);
        EXPECT_EQ(f[size_t(i)].resp, rotacion[f[size_t(i)].preg]);
    }
    w->BarajarEx();
    // This shuffle gives new rotations too, so only their range, 0 to 3, can be checked. Resetting
    // then puts them back to 0, which gives the last step a known state to compare with.
    for (const auto& x : Filas(t)) EXPECT_TRUE(x.resp >= 0 && x.resp < 4);
    w->ReestablecerRespuestas();
    for (const auto& x : Filas(t)) EXPECT_EQ(x.resp, 0);
    // No leaves it as it is.
    Responde({}, RespuestaMsg::No);
    w->BarajarRespuestas();
    for (const auto& x : Filas(t)) EXPECT_EQ(x.resp, 0);
}

TEST_P(VentanaTests, NuevoTestDelAsistenteALaLista)
{
    Preguntas(5);
    TestCon({}, u"Viejo"_s);
    Abre();
    w->Pestañas().Selected(1);
    // The data the wizard will return: a test of three questions taken by one rule from
    // /Preguntas/, to be filed in a category that does not exist yet.
    DatosNuevoTest d;
    d.Metodo = 1;
    d.TituloTest = u"Nuevo"_s;
    d.CategTest = u"/Tests/Nuevos/"_s;
    d.NivelTest = 1;
    d.PregsPorTest = 3;
    d.AñadeRegla(u"/Preguntas/"_s, 0, QString(), 3);
    QString categoriaPropuesta;
    // The window reaches the wizard through this function. The responder below takes the wizard's
    // request, notes the category proposed and answers with the data as if the user had filled it
    // in.
    FijaAsistenteNuevoTest([](DatosNuevoTest& datos) { return frmAsistenteNuevoTest::Mostrar(datos); });
    avisos->responder = [&](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::AsistenteNuevoTest) {
            categoriaPropuesta = p.extra.value(u"categ"_s).toString();
            return MapaDeDatos(d);
        }
        return RespuestaPorDefecto(p);
    };
    w->Añadir();
    // Asked from the bank, the category proposed is the tests' one.
    EXPECT_EQ(categoriaPropuesta, u"/Tests/"_s);
    // The window had been left on the bank's tab. Adding a test brings it to the tests' tab, opens
    // the new category and selects the new test, so "Viejo" is not in the list.
    EXPECT_EQ(w->Pestañas().Selected(), 0);
    EXPECT_FALSE(w->ListaTests()->isHidden());
    EXPECT_EQ(w->Panel()->Path(), u"/Tests/Nuevos/"_s);
    ASSERT_NE(w->TestActual(), 0);
    EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, w->TestActual()), u"Nuevo"_s);
    EXPECT_EQ(Textos(w->ListaTests()), QStringList({u"Nuevo"_s}));
    EXPECT_EQ(w->PreguntasTest().ListCount(), 3);
    EXPECT_TRUE(w->PreguntasTest().List(2).startsWith(u"3) "_s));
    EXPECT_FALSE(FrmStatus::Cargado());
    // From the tests' tab, the category shown there.
    w->Añadir();
    EXPECT_EQ(categoriaPropuesta, u"/Tests/Nuevos/"_s);
    w->Pestañas().Selected(1);
    w->Panel()->Path(u"/Preguntas/"_s);
    w->Añadir();
    // The pane stands on /Preguntas/ in the bank's tab, yet the proposal is still the category
    // last shown in the tests' tab: each tab keeps its own.
    EXPECT_EQ(categoriaPropuesta, u"/Tests/Nuevos/"_s);
    // Cancelled, nothing changes.
    avisos->responder = [](const Peticion& p) { return RespuestaPorDefecto(p); };
    const auto antes = w->TestActual();
    w->Añadir();
    EXPECT_EQ(w->TestActual(), antes);
}

// An import or a restore replaced the rows while the bank's tab was shown:
// its list, the hidden list of tests and the questions of the test shown are
// all read again; the test shown stays shown while it is there.
TEST_P(VentanaTests, TrasUnaRestauracionAmbasListasYElTestSeLeenDeNuevo)
{
    const auto q = Preguntas(2);
    const auto cancelada = Pregunta(Raiz(), 4, 1, 1, u"Pregunta cancelada"_s);
    const auto t = TestCon({q[0], cancelada}, u"Sigue"_s);
    const auto ido = TestCon({q[1]}, u"Test cancelado"_s);
    Abre();
    w->ListaTests()->setCurrentRow(0);
    ASSERT_EQ(w->TestActual(), t);
    // From here the list of tests is hidden, which is the case being tried: the notice of changes
    // must refresh it as well and not just the visible list.
    w->Pestañas().Selected(1);
    ASSERT_TRUE(Textos(w->ListaPreguntas()).contains(u"Pregunta cancelada"_s));

    // The rows are changed by SQL, without the window knowing. Nothing on screen has to change
    // until AvisaCambiosBD() tells it.
    Ej(u"delete from PregTest where Preg = %1;"_s.arg(cancelada));
    Ej(u"delete from Preguntas where Index = %1;"_s.arg(cancelada));
    Ej(u"delete from PregTest where Test = %1;"_s.arg(ido));
    Ej(u"delete from Tests where Index = %1;"_s.arg(ido));
    Pregunta(Raiz(), 4, 1, 1, u"Pregunta traída"_s);
    TestCon({q[1]}, u"Test traído"_s);
    AvisaCambiosBD();
    EXPECT_EQ(w->Pestañas().Selected(), 1);
    EXPECT_FALSE(Textos(w->ListaPreguntas()).contains(u"Pregunta cancelada"_s));
    EXPECT_TRUE(Textos(w->ListaPreguntas()).contains(u"Pregunta traída"_s));
    EXPECT_EQ(Textos(w->ListaTests()), (QStringList{u"Sigue"_s, u"Test traído"_s}));
    EXPECT_EQ(w->TestActual(), t);
    // The test shown had two questions and one was deleted, so one row is left. Two rows would
    // mean that the tests were read again but not the questions.
    EXPECT_EQ(FilasLista().size(), 1);

    // The test shown gone too: the first one listed, back on the tests' tab.
    w->Pestañas().Selected(0);
    Ej(u"delete from PregTest where Test = %1;"_s.arg(t));
    Ej(u"delete from Tests where Index = %1;"_s.arg(t));
    AvisaCambiosBD();
    EXPECT_EQ(Textos(w->ListaTests()), QStringList{u"Test traído"_s});
    EXPECT_EQ(CampoTexto(u"Tests"_s, u"Titulo"_s, w->TestActual()), u"Test traído"_s);
    EXPECT_TRUE(avisos->pedidas.empty());
}

TEST_P(VentanaTests, EnElBancoUnClicOEnterListanLaCategoria)
{
    const auto geo = BuscaOCreaCategoria(u"/Preguntas/Geometría"_s);
    const auto alg = BuscaOCreaCategoria(u"/Preguntas/Álgebra"_s);
    const auto g = Pregunta(geo, 4, 1, 1, u"Un triángulo"_s), a = Pregunta(alg, 4, 1, 1, u"Una ecuación"_s);
    Abre();
    w->Pestañas().Selected(1);
    PanelCategorias* panel = w->Panel();
    panel->Path(u"/Preguntas"_s);
    auto datos = [&] {
        QList<std::int32_t> r;
        for (int i = 0; i < w->ListaPreguntas()->count(); ++i) r << w->ListaPreguntas()->item(i)->data(Qt::UserRole).toInt();
        return r;
    };
    // Gives the row of a category at level 2, or -1 if it is not unfolded. The assertion below
    // catches that before the number is used to select a row.
    auto fila = [&](const QString& nombre) { return std::int32_t(panel->Lista().Filas().indexOf(u"2,0,"_s + nombre)); };
    // One click: the highlighted category is listed, the pane stays where it was.
    ASSERT_GE(fila(u"Geometría"_s), 0);
    panel->Lista().SeleccionaFila(fila(u"Geometría"_s));
    // Selecting the row by code does not stand for a click, so the signal is sent by hand
    // afterwards. Each category has a single question, so the index listed tells which one was
    // opened.
    emit panel->Lista().Click();
    EXPECT_EQ(datos(), QList<std::int32_t>{g});
    EXPECT_EQ(panel->Path(), u"/Preguntas/"_s);
    // Enter on another one opens it and lists it.
    panel->Lista().SeleccionaFila(fila(u"Álgebra"_s));
    EXPECT_TRUE(panel->Lista().TeclaAbajo(13));
    EXPECT_EQ(panel->Path(), u"/Preguntas/Álgebra/"_s);
    EXPECT_EQ(datos(), QList<std::int32_t>{a});
    // In the tests' tab a click only highlights.
    w->Pestañas().Selected(0);
    panel->Path(u"/Preguntas"_s);
    panel->Lista().SeleccionaFila(fila(u"Geometría"_s));
    emit panel->Lista().Click();
    w->Pestañas().Selected(1);
    // The bank still lists the question of /Preguntas/Álgebra. Had the click on Geometría in the
    // other tab reached it, the list would hold g.
    EXPECT_EQ(datos(), QList<std::int32_t>{a});
}

// The bank reached by keyboard alone: the tab opens on the category pane
// while nothing is listed, and Insert puts the selected questions into the
// test as a drag would.
TEST_P(VentanaTests, EnElBancoInsertAñadeLasElegidasAlTest)
{
    const auto geo = BuscaOCreaCategoria(u"/Preguntas/Geometría"_s);
    const auto g1 = Pregunta(geo, 4, 1, 1, u"Uno"_s), g2 = Pregunta(geo, 4, 1, 1, u"Dos"_s);
    const auto g3 = Pregunta(geo, 4, 1, 1, u"Tres"_s);
    const auto t = Test(u"A mano"_s);
    Abre();
    w->show();
    QApplication::setActiveWindow(w.get());
    w->Mostrar(t);
    w->Pestañas().Selected(1);
    // Nothing is listed in the bank yet, so the keys go to the pane. The pane passes its focus on
    // to another widget, and that one is compared.
    EXPECT_EQ(QApplication::focusWidget(), w->Panel()->focusProxy());
    w->Panel()->Path(u"/Preguntas/Geometría"_s);
    QListWidget* banco = w->ListaPreguntas();
    ASSERT_EQ(banco->count(), 3);
    // The rows carry the question's index as user data, which identifies them whatever their order
    // or text. The cast gives both returns of the lambda the same type.
    auto fila = [&](std::int32_t q) {
        for (int i = 0; i < banco->count(); ++i)
            if (banco->item(i)->data(Qt::UserRole).toInt() == q) return banco->item(i);
        return static_cast<QListWidgetItem*>(nullptr);
    };
    // The event goes straight to the list, so this does not depend on which widget has the focus.
    // The result tells whether the list used the key.
    auto inserta = [&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        QApplication::sendEvent(banco, &e);
        return e.isAccepted();
    };
    banco->clearSelection();
    fila(g2)->setSelected(true);
    fila(g3)->setSelected(true);
    EXPECT_TRUE(inserta());
    // In the list's order, as a drag carries them.
    EXPECT_EQ(Filas(t), (std::vector<FilaPregTest>{{1, g2, 0}, {2, g3, 0}}));
    EXPECT_EQ(w->PreguntasTest().ListCount(), 2);
    // Once more with one already there: only the new one is added.
    fila(g1)->setSelected(true);
    inserta();
    EXPECT_EQ(Filas(t), (std::vector<FilaPregTest>{{1, g2, 0}, {2, g3, 0}, {3, g1, 0}}));
    // Back in the tab with a list, the list has the keys.
    w->Pestañas().Selected(0);
    w->Pestañas().Selected(1);
    EXPECT_EQ(QApplication::focusWidget(), banco);
}

TEST_P(VentanaTests, TecladoEnLaListaDePreguntas)
{
    const auto q = Preguntas(3);
    const auto t = TestCon(q);
    Abre();
    w->Mostrar(t);
    auto tecla = [&](int k, Qt::KeyboardModifiers m) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(w->CajaPreguntasTest(), &e);
    };
    // The menu keys of this list open the window's Actions menu.
    EXPECT_TRUE(w->CajaPreguntasTest()->property(kListaPropia).toBool());
    tecla(Qt::Key_Down, Qt::ControlModifier);
    // The order is now q[1], q[0], q[2]. Ctrl+End then gives q[1], q[2], q[0], with the selection
    // following q[0] to row 2.
    EXPECT_EQ(Filas(t)[1].preg, q[0]);
    EXPECT_EQ(w->PreguntasTest().ListIndex(), 1);
    tecla(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Filas(t)[2].preg, q[0]);
    tecla(Qt::Key_Up, Qt::NoModifier);
    // Without Ctrl the arrow moves the selection and not the question. Row 1 is now q[2], so
    // Delete asks about question 2 and leaves q[1] and q[0].
    EXPECT_EQ(w->PreguntasTest().ListIndex(), 1);
    Responde({});
    tecla(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(TextosPedidos(), QStringList({u"¿Desea retirar la pregunta 2 del test seleccionado?"_s}));
    EXPECT_EQ(Filas(t), (std::vector<FilaPregTest>{{1, q[1], 0}, {2, q[0], 0}}));
}

// Fills the window with realistic texts and takes a picture of it. The drawing is checked on each
// run, but a file is written only when the environment variable names a folder.
TEST_P(VentanaTests, Captura)
{
    const QStringList textos{
        u"¿Qué distancia mínima debe guardarse con el vehículo que circula delante en autopista?"_s,
        u"En un paso de peatones sin semáforo, ¿quién tiene preferencia?"_s,
        u"¿Cuándo deben encenderse las luces de cruce?"_s,
        u"Si un agente ordena detenerse con el semáforo en verde, ¿qué debe hacer?"_s,
        u"¿Cuál es la velocidad máxima en una vía urbana de un solo carril por sentido?"_s,
        u"¿Está permitido adelantar en un cambio de rasante con visibilidad reducida?"_s,
        u"¿Qué indica una línea longitudinal discontinua?"_s,
        u"¿Qué documentación es obligatorio llevar en el vehículo?"_s,
        u"En una glorieta, ¿qué vehículos tienen preferencia?"_s,
        u"¿Cuándo es obligatorio el uso del cinturón de seguridad?"_s,
        u"¿Qué debe hacer ante una señal de ceda el paso?"_s,
        u"¿A qué distancia deben colocarse los triángulos de preseñalización?"_s,
    };
    std::vector<std::int32_t> q;
    for (const QString& t : textos) q.push_back(Pregunta(Raiz(), 4, 1, 1, t));
    // The first ten questions go to the test shown and the last two to another, so both lists have
    // something in them while the bank offers all twelve.
    const auto t = TestCon(std::vector<std::int32_t>(q.begin(), q.begin() + 10), u"Normas de circulación"_s);
    TestCon({q[10], q[11]}, u"Señales"_s);
    Abre();
    w->resize(1000, 600);
    w->Mostrar(t);
    w->Pestañas().Selected(1);
    w->ListaPreguntas()->item(1)->setSelected(true);
    w->ListaPreguntas()->item(3)->setSelected(true);
    w->PreguntasTest().ListIndex(2);
    const QImage img = w->grab().toImage();
    ASSERT_FALSE(img.isNull());
    const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS");
    // Both engines would write the same tests.png, so just one of them saves it and the other does
    // not overwrite it.
    if (!carpeta.isEmpty() && GetParam() == Motor::Archivo) {
        QDir().mkpath(carpeta);
        EXPECT_TRUE(img.save(QDir(carpeta).filePath(u"tests.png"_s)));
    }
}

// Each test above runs twice, once per engine, with NombreMotor giving the suffix that tells the
// runs apart in the results. A new TEST_P needs nothing added here.
INSTANTIATE_TEST_SUITE_P(Motores, VentanaTests, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
