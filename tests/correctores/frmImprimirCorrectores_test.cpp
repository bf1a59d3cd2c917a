/*
 * Exercises the answer-key options dialog, first through its widgets and methods, then through
 * frmImprimirCorrectores::Mostrar, the entry point its callers use. Each test creates its rows in
 * the database, loads the dialog with a ten-slot array and works the two lists without showing a
 * window. Messages and viewer requests are collected in avisos->pedidas, so a test that counts
 * them has to clear or filter what earlier steps left there. Results are read back as slots, where
 * 0 stands for an empty one.
 */
#include "questions/PanelCategorias.h"
#include "tests/DialogosTests.h"
#include "tests/correctores/HojaCorrectores.h"
#include "tests/correctores/PruebaCorrectores.h"
#include "tests/correctores/frmImprimirCorrectores.h"
#include "ui/frmMsgBoxPlus.h"

#include <QListWidget>
#include <QPushButton>

namespace {
// Fixture that runs each test against both engines. Añade goes through the real left-hand list, so
// a title must be visible in the category being shown.
class HojaCorrectores : public PruebaCorrectores {
protected:
    // Selects the test with that title in the left-hand list and adds it.
    void Añade(FrmImprimirCorrectores& f, const QString& titulo)
    {
        const auto l = f.lstTests->findItems(titulo, Qt::MatchExactly);
        // An ASSERT failing here leaves only this helper; the calling test carries on with its
        // next statement.
        ASSERT_EQ(l.size(), 1);
        f.lstTests->setCurrentItem(l.first());
        ASSERT_TRUE(f.cmdAñadir->isEnabled());
        f.Añadir();
    }
    static std::vector<std::int32_t> Datos(const QListWidget* l)
    {
        std::vector<std::int32_t> r;
        // The Index of each test travels in the row's UserRole, so order can be checked without
        // relying on titles.
        for (int i = 0; i < l->count(); ++i)
            r.push_back(l->item(i)->data(Qt::UserRole).toInt());
        return r;
    }
};
}

TEST_P(HojaCorrectores, DiezComoMaximoSinRepetirNiMultiples)
{
    std::vector<std::int32_t> t;
    // Two-digit padding gives T01 to T11, and t[0] holds T01, so t[9] is T10.
    for (int i = 1; i <= 11; ++i)
        t.push_back(Test(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'))));
    const std::int32_t multi = Test(QStringLiteral("Multi"));
    Ej(QStringLiteral("update Tests set MultiResp = %1 where Index = %2;").arg(bd().Cita(true)).arg(multi));
    FrmImprimirCorrectores f;
    f.Carga({t[0]});
    EXPECT_EQ(f.lstCategs->Path(), QStringLiteral("/Tests/"));
    EXPECT_EQ(Textos(f.lstCorrectores), QStringList{QStringLiteral("T01")});
    EXPECT_EQ(f.lstCorrectores->currentRow(), 0);
    // Nothing is selected on the left after loading, so there is nothing to add; the single row on
    // the right is both first and last and can't move either way.
    EXPECT_FALSE(f.cmdAñadir->isEnabled());
    EXPECT_TRUE(f.cmdQuitar->isEnabled());
    EXPECT_FALSE(f.cmdSubir->isEnabled());
    EXPECT_FALSE(f.cmdBajar->isEnabled());

    // T01 is already listed and Multi admits several answers: each is refused with one message and
    // the list stays at one row.
    Añade(f, QStringLiteral("T01"));
    Añade(f, QStringLiteral("Multi"));
    ASSERT_EQ(avisos->pedidas.size(), 2u);
    EXPECT_EQ(avisos->pedidas[0].mensaje, QStringLiteral("El test seleccionado ya ha sido añadido al corrector."));
    EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Añadir test al corrector"));
    EXPECT_EQ(avisos->pedidas[1].mensaje, QStringLiteral("El test seleccionado admite más de una respuesta por pregunta."));
    EXPECT_EQ(avisos->pedidas[1].extendido,
              QStringLiteral("Sólo puede imprimirse el corrector de aquellos tests que admiten una sola respuesta por "
                             "pregunta."));
    EXPECT_TRUE(avisos->pedidas[1].extra.value(QString::fromLatin1(kPeticionMsgBoxPlus)).toBool());
    EXPECT_EQ(f.lstCorrectores->count(), 1);
    // T02 to T10 add nine rows to the one loaded, which reaches the limit of ten. The newest row
    // becomes the current one, hence row 9.
    for (int i = 2; i <= 10; ++i)
        Añade(f, QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(f.lstCorrectores->count(), 10);
    EXPECT_EQ(f.lstCorrectores->currentRow(), 9);
    // Drops the two earlier refusals so that the next check counts just the messages of the full
    // list.
    avisos->pedidas.clear();
    // A full list refuses every test, also one already listed.
    Añade(f, QStringLiteral("T11"));
    Añade(f, QStringLiteral("T01"));
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje),
              QStringList(2, QStringLiteral("Ya hay diez tests en la lista del corrector. Para añadir un nuevo test debe "
                                            "antes quitar alguno de la lista.")));
    EXPECT_EQ(f.lstCorrectores->count(), 10);
    f.Aceptar();
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(f.Tests()[9], t[9]);
}

TEST_P(HojaCorrectores, SubirYAceptar)
{
    const std::int32_t t1 = Test(QStringLiteral("Uno")), t2 = Test(QStringLiteral("Dos")), t3 = Test(QStringLiteral("Tres"));
    FrmImprimirCorrectores f;
    f.Carga({t1, t2, t3});
    // Row 1 of three is the one position here with a neighbour on both sides, so both buttons must
    // be enabled.
    f.lstCorrectores->setCurrentRow(1);
    EXPECT_TRUE(f.cmdSubir->isEnabled());
    EXPECT_TRUE(f.cmdBajar->isEnabled());
    f.cmdSubir->click();
    EXPECT_EQ(f.lstCorrectores->currentRow(), 0);
    EXPECT_FALSE(f.cmdSubir->isEnabled());
    // The selection follows the moved test: t2 goes from row 1 to row 0 and t1 drops to row 1.
    EXPECT_EQ(Datos(f.lstCorrectores), (std::vector<std::int32_t>{t2, t1, t3}));
    f.cmdImprimir->click();
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(f.Tests(), (TestsHojaCorrectores{t2, t1, t3, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_P(HojaCorrectores, PrimeraEntradaVaciaAbreEnLaRaiz)
{
    const std::int32_t t = Test(QStringLiteral("Solo"));
    FrmImprimirCorrectores f;
    // An empty first slot gives no test whose category could be opened, so the pane starts at the
    // root. The 0 gets no row, and accepting packs the list: the test that came in slot 1 leaves
    // in slot 0.
    f.Carga({0, t});
    EXPECT_EQ(f.lstCategs->Path(), QStringLiteral("/"));
    EXPECT_EQ(Textos(f.lstCorrectores), QStringList{QStringLiteral("Solo")});
    f.Aceptar();
    EXPECT_EQ(f.Tests(), (TestsHojaCorrectores{t}));
}

TEST_P(HojaCorrectores, NoSeQuitaElUltimo)
{
    const std::int32_t t1 = Test(QStringLiteral("Uno")), t2 = Test(QStringLiteral("Dos"));
    FrmImprimirCorrectores f;
    f.Carga({t1});
    f.Quitar();
    EXPECT_EQ(Pedidos(TipoPeticion::Mensaje),
              QStringList{QStringLiteral("No puede quitar el último test de la lista. Debe haber al menos un test en la "
                                         "hoja de correctores.")});
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Opciones de impresión"));
    EXPECT_EQ(f.lstCorrectores->count(), 1);
    Añade(f, QStringLiteral("Dos"));
    f.lstCorrectores->setCurrentRow(0);
    f.Quitar();
    EXPECT_EQ(Datos(f.lstCorrectores), std::vector<std::int32_t>{t2});
    // Removing a row leaves none selected, even with another test still listed, and so Quitar is
    // disabled until the user picks again.
    EXPECT_TRUE(f.lstCorrectores->selectedItems().isEmpty());
    EXPECT_FALSE(f.cmdQuitar->isEnabled());
}

TEST_P(HojaCorrectores, CancelarDevuelveLoQueEntro)
{
    const std::int32_t t1 = Test(QStringLiteral("Uno")), t2 = Test(QStringLiteral("Dos"));
    const TestsHojaCorrectores entrada{t1, t2};
    FrmImprimirCorrectores f;
    f.Carga(entrada);
    f.lstCorrectores->setCurrentRow(1);
    // Reorders before cancelling, to prove that Tests() still gives the loaded order and not the
    // one on screen.
    f.Mover(-1);
    f.cmdCancelar->click();
    EXPECT_TRUE(f.Cancelado());
    EXPECT_EQ(f.Tests(), entrada);
    // Through the seam: cancelled, the entries as they came in.
    TestsHojaCorrectores t = entrada;
    // Starts at the opposite of the expected value, so the check fails if Mostrar leaves it
    // untouched.
    bool cancelado = false;
    frmImprimirCorrectores::Mostrar(cancelado, t);
    EXPECT_TRUE(cancelado);
    EXPECT_EQ(t, entrada);
    // The request carries all ten slots, empty ones included. The reply may be shorter: two tests
    // come back and the other eight slots end as 0.
    Contesta({{TipoPeticion::ImprimirCorrectores, [&](const Peticion& p) -> QVariant {
                   EXPECT_EQ(p.extra.value(QStringLiteral("tests")).toList().size(), 10);
                   return QVariantList{t2, t1};
               }}});
    frmImprimirCorrectores::Mostrar(cancelado, t);
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(t, (TestsHojaCorrectores{t2, t1}));
}

TEST_P(HojaCorrectores, VistasPreviasAbrenElVisorDeTests)
{
    const std::int32_t t1 = Test(QStringLiteral("Uno"));
    FrmImprimirCorrectores f;
    f.Carga({t1});
    f.cmdVistaPrevia2->click();
    // The add itself is refused as a duplicate, but the test stays selected on the left, which is
    // what cmdVistaPrevia1 shows.
    Añade(f, QStringLiteral("Uno")); // selects it on the left
    f.cmdVistaPrevia1->click();
    std::vector<int> vistos;
    // The refused add left a message among the requests, so only those of type MostrarTest are
    // gathered.
    for (const auto& p : avisos->pedidas)
        if (p.tipo == TipoPeticion::MostrarTest)
            vistos.push_back(p.extra.value(QStringLiteral("test")).toInt());
    EXPECT_EQ(vistos, (std::vector<int>{t1, t1}));
}

INSTANTIATE_TEST_SUITE_P(Motores, HojaCorrectores, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
