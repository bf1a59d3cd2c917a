/*
 * Tests two dialogs: the print options box and the multi-test picker. Each is driven through its
 * widgets first, then through its Mostrar function with prepared answers in place of a window. The
 * picker's tests run on real rows: they create tests and categories, load the form, and compare
 * the lists and the result with the indexes created. Searches go through a responder that hands
 * back whatever the shared answer map holds at that moment.
 */
#include "tests/frmSelTests.h"

#include "questions/PanelCategorias.h"
#include "tests/DialogosPrueba.h"
#include "tests/DialogosTests.h"
#include "tests/OpcionesImpresion.h"
#include "tests/frmImprimirTest.h"

#include <QCheckBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The rows cross the box's first state, its state before the button and the button pressed. In the
// fourth, the box starts clear, is ticked and accepted, so marcar ends true; in the fifth the same
// tick is cancelled and marcar stays false.
TEST(ImprimirTest, MarcaYCancelacion)
{
    struct Caso {
        bool entrada;
        bool pulsaAceptar;
        bool marcaFinal; // the box's state before the button
        bool cancelado, marcar;
    } casos[] = {
        {true, false, false, true, true},
        {false, true, false, false, false},
        {true, true, false, false, false},
        {false, true, true, false, true},
        {false, false, true, true, false},
    };
    for (const Caso& c : casos) {
        FrmImprimirTest f;
        f.Carga(c.entrada);
        EXPECT_EQ(f.chkMarcarRespuestasCorrectas->isChecked(), c.entrada);
        f.chkMarcarRespuestasCorrectas->setChecked(c.marcaFinal);
        (c.pulsaAceptar ? f.cmdAceptar : f.cmdCancelar)->click();
        // Stands for the caller's variable: it keeps the value passed in unless the dialog was
        // accepted.
        bool marcar = c.entrada;
        if (!f.Cancelado()) marcar = f.Marcar();
        EXPECT_EQ(f.Cancelado(), c.cancelado);
        EXPECT_EQ(marcar, c.marcar);
    }
    EXPECT_EQ(FrmImprimirTest().windowTitle(), u"Opciones de impresión"_s);
}

TEST(ImprimirTest, PorLaCostura)
{
    // Two answers are queued and used in order: an empty QVariant cancels, and false accepts with
    // the box clear. The first call must therefore leave marcar at true, and the second must set
    // it to false.
    AvisosDePrueba avisos;
    avisos.Responde(QVariant());
    avisos.Responde(false);
    bool cancelado = false, marcar = true;
    frmImprimirTest::Mostrar(cancelado, marcar);
    EXPECT_TRUE(cancelado);
    EXPECT_TRUE(marcar);
    EXPECT_EQ(avisos.pedidas[0].valor, u"1"_s);
    frmImprimirTest::Mostrar(cancelado, marcar);
    EXPECT_FALSE(cancelado);
    EXPECT_FALSE(marcar);
}

class SelTests : public DialogosPrueba {
protected:
    void SetUp() override
    {
        DialogosPrueba::SetUp();
        // A skip in the base SetUp does not end this override, so it has to return here before
        // touching the options.
        if (IsSkipped()) return;
        // With subcategories off, a category lists its own tests alone; Busquedas relies on this
        // when "/Tests/Sub" shows Uno but not Dos.
        Opciones().MuestraSubcategs = false;
    }
    std::int32_t TestEn(const QString& titulo, std::int32_t categ)
    {
        const auto t = Test(titulo);
        Ej(u"update Tests set Categ = %1 where Index = %2;"_s.arg(categ).arg(t));
        return t;
    }
    // Reads the indexes in the list's order, so comparisons check the order as well as the
    // contents.
    static std::vector<std::int32_t> Lista(const cItemList& l)
    {
        std::vector<std::int32_t> r;
        for (std::int32_t i = 0; i < l.ListCount(); ++i) {
            r.push_back(l.ItemData(i));
            EXPECT_EQ(l.ItemType(i), 0);
        }
        return r;
    }
};

TEST_P(SelTests, EligeVariosEnOrdenAlfabetico)
{
    // Created as C, A, B, so that alphabetical order differs from the order of creation.
    const auto c = Test(u"C"_s), a = Test(u"A"_s), b = Test(u"B"_s);
    FrmSelTests f;
    f.Carga();
    EXPECT_EQ(Textos(f.lstTests), QStringList({u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_FALSE(f.cmdAceptar->isEnabled());
    // Ctrl+click on C, then A.
    f.lstTests->item(2)->setSelected(true);
    f.lstTests->item(0)->setSelected(true);
    EXPECT_TRUE(f.cmdAceptar->isEnabled());
    f.cmdAceptar->click();
    EXPECT_EQ(Lista(f.Resultado()), (std::vector<std::int32_t>{a, c}));
    (void)b;
    // Cancel gives an empty list.
    FrmSelTests g;
    g.Carga();
    g.lstTests->item(1)->setSelected(true);
    g.cmdCancelar->click();
    EXPECT_EQ(g.Resultado().ListCount(), 0);
    // Through the seam.
    avisos->Responde(QVariantList{b, a});
    // The prepared answer keeps its own order, b then a: Mostrar does not sort what it receives.
    EXPECT_EQ(Lista(frmSelTests::Mostrar()), (std::vector<std::int32_t>{b, a}));
    avisos->Responde(QVariant());
    EXPECT_EQ(frmSelTests::Mostrar().ListCount(), 0);
}

TEST_P(SelTests, Busquedas)
{
    const auto sub = BuscaOCreaCategoria(u"/Tests/Sub"_s), abajo = BuscaOCreaCategoria(u"/Tests/Sub/Abajo"_s);
    TestEn(u"Uno"_s, sub);
    TestEn(u"Dos"_s, abajo);
    Test(u"Fuera"_s);
    // All three tests get 10 January 2024, so a date limit takes in all of them or none.
    Ej(u"update Tests set Fecha = %1;"_s.arg(bd().Cita(QDateTime(QDate(2024, 1, 10), QTime()))));
    FrmSelTests f;
    f.Carga();
    QVariantMap respuesta{{u"categ"_s, 0}, {u"texto"_s, u"nada"_s}, {u"usaFecha"_s, false}, {u"fecha"_s, QDate()}};
    // The map is captured by reference: changing respuesta later changes the answer to the next
    // search without setting the responder again.
    avisos->responder = [&](const Peticion& p) -> QVariant {
        return p.tipo == TipoPeticion::BuscarTests ? QVariant(respuesta) : RespuestaPorDefecto(p);
    };
    f.cmdBuscar->click();
    EXPECT_FALSE(f.lstTests->isEnabled());
    // The one row is the notice that nothing was found, shown in a disabled list.
    EXPECT_EQ(f.lstTests->count(), 1);
    EXPECT_FALSE(f.cmdAceptar->isEnabled());
    EXPECT_EQ(f.lstCategs->Lista().NameSpace(1), u"Resultados de la búsqueda"_s);
    EXPECT_EQ(f.lstCategs->Path(), u"Resultados de la búsqueda"_s);
    // A category clears it.
    f.lstCategs->Path(u"/Tests/Sub"_s);
    EXPECT_TRUE(f.lstCategs->Lista().NameSpace(1).isEmpty());
    EXPECT_EQ(Textos(f.lstTests), QStringList({u"Uno"_s}));
    // A search with a category covers its subtree.
    respuesta[u"categ"_s] = sub;
    respuesta[u"texto"_s] = u"o"_s;
    f.cmdBuscar->click();
    EXPECT_EQ(Textos(f.lstTests), QStringList({u"Dos"_s, u"Uno"_s}));
    // By date alone.
    const auto q = ConsultaTests({false, 0, QString(), true, QDate(2024, 1, 1)});
    EXPECT_TRUE(q.sql.startsWith(u"select * from Tests where Fecha >= "_s));
    respuesta = {{u"categ"_s, 0}, {u"texto"_s, QString()}, {u"usaFecha"_s, true}, {u"fecha"_s, QDate(2024, 1, 1)}};
    f.cmdBuscar->click();
    EXPECT_EQ(Textos(f.lstTests), QStringList({u"Dos"_s, u"Fuera"_s, u"Uno"_s}));
    // 1 February is later than the tests' date, so the search finds nothing and the list is
    // disabled again.
    respuesta[u"fecha"_s] = QDate(2024, 2, 1);
    f.cmdBuscar->click();
    EXPECT_FALSE(f.lstTests->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Motores, SelTests, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
