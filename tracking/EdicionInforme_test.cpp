// The layout editor's logic on the listing of tests (no database needed:
// only the definition's fields are edited).
#include "tracking/EdicionInforme.h"

#include "tracking/cInforme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Seven fields whose widths show as 1.90, 5.08, 1.78, 0.89 and three more of 1.90 cm, 15.35 in
// total. The tests below depend on these figures and on this order.
void Define(cInforme& i)
{
    i.CampoOrden = u"TestAlum.Fecha"_s;
    i.NuevoCampo(u"TestAlum.Fecha"_s, 1080, 1, u"Fecha"_s);
    i.NuevoCampo(u"Titulo"_s, 2880, 0, u"Título"_s);
    // With no title given, the row is expected to show the name in its place.
    i.NuevoCampo(u"Aprobado"_s, 1008, 0);
    i.NuevoCampo(u"Nota"_s, 504, 1);
    i.NuevoCampo(u"NumPregs"_s, 1080, 1, u"Nº pregs."_s);
    i.NuevoCampo(u"Aciertos"_s, 1080, 1);
    i.NuevoCampo(u"Fallos"_s, 1080, 1);
}

struct Editor : ::testing::Test {
    cInforme informe;
    std::unique_ptr<EdicionInforme> e;
    void SetUp() override
    {
        Define(informe);
        e = std::make_unique<EdicionInforme>(informe);
    }
    // Follows the order a user would: select the row, enter the box, type. The text is left
    // pending, so each test chooses what applies it.
    void Escribe(int fila, const QString& texto)
    {
        e->ClicCelda(2, fila);
        e->EntraCaja();
        e->CambiaCaja(texto);
    }
};

} // namespace

TEST_F(Editor, AbreConLosSieteCampos)
{
    const char* filas[] = {"1\tFecha\t1,90 cm.\tTestAlum.Fecha", "1\tTítulo\t5,08 cm.\tTitulo",
                           "1\tAprobado\t1,78 cm.\tAprobado",     "1\tNota\t0,89 cm.\tNota",
                           "1\tNº pregs.\t1,90 cm.\tNumPregs",   "1\tAciertos\t1,90 cm.\tAciertos",
                           "1\tFallos\t1,90 cm.\tFallos"};
    ASSERT_EQ(e->Filas().size(), 7u);
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(e->TextoFila(n), QString::fromUtf8(filas[n]));
    // The sum of the rounded widths; adding the raw twips first would give 15,37.
    EXPECT_EQ(e->TextoTotal(), u"15,35"_s);
    EXPECT_FALSE(e->TotalExcedido());
    EXPECT_EQ(e->OrdenInicial(), 0);
    EXPECT_EQ(e->FilaSeleccionada(), 0);
    EXPECT_EQ(e->TextoCaja(), u"1,90"_s);
}

TEST_F(Editor, MarcasYTotal)
{
    // Column 1 toggles the mark, so Título's 5.08 leaves the total and the second click brings it
    // back.
    e->ClicCelda(1, 1);
    EXPECT_EQ(e->TextoTotal(), u"10,27"_s);
    e->ClicCelda(1, 1);
    EXPECT_EQ(e->TextoTotal(), u"15,35"_s);
    // 15,35 + 0,65 = 16: not yet red; one hundredth more is.
    Escribe(3, u"1,54"_s);
    ASSERT_TRUE(e->IntroCaja());
    EXPECT_EQ(e->TextoTotal(), u"16,00"_s);
    EXPECT_FALSE(e->TotalExcedido());
    // No new EntraCaja is needed, because Enter keeps row 3 as the edited one. The total becomes
    // 16.01, past the limit of 16.
    e->CambiaCaja(u"1,55"_s);
    ASSERT_TRUE(e->IntroCaja());
    EXPECT_TRUE(e->TotalExcedido());
}

TEST_F(Editor, CajaDeAncho)
{
    // Every case types into Nota, 504 twips or 0.89 cm. The upper bound of 10 is accepted, and
    // zero is accepted as an unmark that leaves both width and box text alone. The same "abc"
    // appears twice because leaving the box restores the old figure while Enter keeps the refused
    // text.
    struct Caso {
        QString texto;
        bool intro;        // Enter, else leaving the box
        bool aceptado;
        QString caja;
        QString fila;
        bool marca;
    } casos[] = {
        {u"10"_s, true, true, u"10,00"_s, u"10,00 cm."_s, true},
        {u"2,5"_s, false, true, u"2,50"_s, u"2,50 cm."_s, true},
        {u"0"_s, true, true, u"0"_s, u"0,89 cm."_s, false},
        {u"10,5"_s, false, false, u"0,89"_s, u"0,89 cm."_s, true},
        {u"-1"_s, false, false, u"0,89"_s, u"0,89 cm."_s, true},
        {u"abc"_s, false, false, u"0,89"_s, u"0,89 cm."_s, true},
        {u"abc"_s, true, false, u"abc"_s, u"0,89 cm."_s, true},
    };
    for (const auto& c : casos) {
        // A fresh definition and editor for each case, so no width or mark carries over from the
        // one before.
        cInforme i;
        Define(i);
        EdicionInforme ed(i);
        ed.ClicCelda(2, 3);
        ed.EntraCaja();
        ed.CambiaCaja(c.texto);
        const bool r = c.intro ? ed.IntroCaja() : ed.SaleCaja();
        EXPECT_EQ(r, c.aceptado) << c.texto.toStdString();
        EXPECT_EQ(ed.TextoCaja(), c.caja) << c.texto.toStdString();
        // Section 2 of the tab-separated row is the width with its unit.
        EXPECT_EQ(ed.TextoFila(3).section(u'\t', 2, 2), c.fila) << c.texto.toStdString();
        EXPECT_EQ(ed.Filas()[3].marca, c.marca) << c.texto.toStdString();
        // Leaving after a refused Enter changes nothing either.
        if (c.intro && !c.aceptado) {
            // The refused Enter already cleared the pending state, so leaving has nothing to apply
            // and returns true.
            EXPECT_TRUE(ed.SaleCaja());
            EXPECT_EQ(ed.TextoFila(3).section(u'\t', 2, 2), c.fila);
        }
        // Nothing reaches the definition before accepting.
        EXPECT_EQ(i.Campos(3).Ancho, 504);
        EXPECT_TRUE(i.Campos(3).Incluir);
    }
}

TEST_F(Editor, AceptarSinCambiosNoTocaLosAnchos)
{
    // Unedited widths must be written back exactly. Converting the shown 1,90 back would give
    // 1077.3 twips instead of 1080, which is why only edited rows store a width.
    e->Acepta(e->OrdenInicial());
    const double anchos[] = {1080, 2880, 1008, 504, 1080, 1080, 1080};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(informe.Campos(n).Ancho, anchos[n]) << n;
    EXPECT_EQ(informe.CampoOrden, u"TestAlum.Fecha"_s);
}

TEST_F(Editor, AceptarEscribeLoEditado)
{
    // The width is still pending here; the next click has to apply it to row 1 although it selects
    // row 2.
    Escribe(1, u"4"_s);
    e->ClicCelda(1, 2);          // applies the pending width silently, unmarks Aprobado
    e->Acepta(3);                // sort by Nota
    EXPECT_DOUBLE_EQ(informe.Campos(1).Ancho, 4 * 567);
    EXPECT_FALSE(informe.Campos(2).Incluir);
    EXPECT_EQ(informe.CampoOrden, u"Nota"_s);
    // No sort entry keeps the definition's.
    cInforme otro;
    Define(otro);
    // A negative entry skips the assignment of CampoOrden.
    EdicionInforme(otro).Acepta(-1);
    EXPECT_EQ(otro.CampoOrden, u"TestAlum.Fecha"_s);
}

TEST_F(Editor, ArrastrarSoloReordena)
{
    e->ClicCelda(2, 3);
    // The pointer passes over column 1 of rows 2, 1 and 0 while dragging.
    for (int fila = 2; fila >= 0; --fila) {
        // The drag flag keeps these column 1 clicks from toggling marks. Each step then swaps Nota
        // with the row above it, from 3 to 2, 1 and 0.
        e->ClicCelda(1, fila, true);
        e->Arrastra(fila + 1, fila);
    }
    EXPECT_EQ(e->Filas()[0].nombre, u"Nota"_s);
    EXPECT_EQ(e->Filas()[1].nombre, u"TestAlum.Fecha"_s);
    for (const auto& f : e->Filas())
        EXPECT_TRUE(f.marca) << f.nombre.toStdString();
    // Entry 0 still means Fecha, the first field at load, although Nota now holds row 0.
    e->Acepta(e->OrdenInicial());
    EXPECT_EQ(informe.Campos(0).Nombre, u"Nota"_s);
    EXPECT_EQ(informe.Campos(1).Nombre, u"TestAlum.Fecha"_s);
    EXPECT_EQ(informe.Campos(0).Ancho, 504);
    EXPECT_EQ(informe.CampoOrden, u"TestAlum.Fecha"_s);
}

TEST_F(Editor, ListaDeOrdenConTodos)
{
    // Unmarks Aciertos, which has to stay in the sort list: entries match load positions, so
    // dropping one would shift those after it.
    e->ClicCelda(1, 5);
    EXPECT_EQ(e->ListaOrden(), (QStringList{u"Fecha"_s, u"Título"_s, u"Aprobado"_s, u"Nota"_s, u"Nº pregs."_s,
                                            u"Aciertos"_s, u"Fallos"_s}));
    // An excluded field can still be the sort field.
    e->Acepta(5);
    EXPECT_FALSE(informe.Campos(5).Incluir);
    EXPECT_EQ(informe.CampoOrden, u"Aciertos"_s);
}
