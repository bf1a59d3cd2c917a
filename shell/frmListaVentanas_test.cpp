/*
 * Checks the window list against a real main window whose children are test windows. The fixture
 * registers four of them, opens the main window with every right granted and offers helpers to
 * open a child and read the captions listed. The cases then drive the list through its own
 * methods, without running it modally, and look at the entries, the buttons, the result and the
 * notices recorded.
 */
#include "shell/frmListaVentanas.h"

#include "platform/Avisos.h"
#include "shell/PruebaShell.h"

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class Lista : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each caption is the name without its first three letters: "frmTests2" is listed as
        // "Tests2".
        for (const char* n : {"frmTests2", "frmAlumnos2", "frmPreguntas", "frmCursos"}) {
            const QString nombre = QString::fromLatin1(n);
            registro.RegistraVentana(nombre, ModoVentana::HijaMdi, [nombre](FrmMain&) {
                return new VentanaDePrueba(nombre, nombre.mid(3));
            });
        }
        // The main window gets the fixture's own registry, not the global one.
        f = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
        f->PonDerechos(DerechosUsuario::Todos());
        f->resize(900, 700);
        f->show();
    }
    QStringList Textos(const FrmListaVentanas& l) const
    {
        QStringList t;
        for (int i = 0; i < l.lstVentanas->count(); ++i)
            t << l.lstVentanas->item(i)->text();
        return t;
    }
    VentanaDePrueba* Abre(const char* n)
    {
        // Null when the window opened is not a VentanaDePrueba.
        return dynamic_cast<VentanaDePrueba*>(f->AbreVentana(QString::fromLatin1(n)));
    }

    AvisosDePrueba avisos;
    RegistroVentanas registro;
    // Declared last so that it is destroyed first, while the registry it points to still exists.
    std::unique_ptr<FrmMain> f;
};

TEST_F(Lista, OrdenAlfabeticoYVentanaActivaElegida)
{
    // Called by hand to bring up the welcome menu without waiting for the timer. The menu is not
    // among the entries expected once other windows are open.
    f->Tick();
    Abre("frmTests2");
    Abre("frmAlumnos2");
    Abre("frmPreguntas");
    Procesa();
    // Asking for an open window again must bring it to the front, not add a fourth entry.
    f->AbreVentana(QStringLiteral("frmAlumnos2"));
    FrmListaVentanas l(*f);
    EXPECT_EQ(Textos(l), QStringList({"Alumnos2", "Preguntas", "Tests2"}));
    ASSERT_NE(l.lstVentanas->currentItem(), nullptr);
    EXPECT_EQ(l.lstVentanas->currentItem()->text(), QStringLiteral("Alumnos2"));
    EXPECT_TRUE(l.cmdAceptar->isEnabled());
    EXPECT_TRUE(l.cmdCerrarVentana->isEnabled());
    EXPECT_EQ(l.Resultado(), nullptr);

    // Row 1 is "Preguntas" by alphabet, although that window was opened third.
    l.lstVentanas->setCurrentRow(1);
    l.IrA();
    EXPECT_EQ(l.Resultado(), f->Ventana(QStringLiteral("frmPreguntas")));
}

TEST_F(Lista, SoloElMenuNoSePuedeCerrar)
{
    f->Tick();
    FrmListaVentanas l(*f);
    EXPECT_EQ(Textos(l), QStringList({"Bienvenido a Velmora Tutor"}));
    EXPECT_EQ(l.lstVentanas->currentRow(), 0);
    l.CerrarVentana();
    // ASSERT rather than EXPECT, because the lines below index the first notice.
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("No se puede cerrar el menú."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Cerrar ventana"));
    EXPECT_EQ(avisos.pedidas[0].estilo, 64);
    EXPECT_EQ(l.lstVentanas->count(), 1);
    EXPECT_NE(f->MenuBienvenida(), nullptr);
}

TEST_F(Lista, CerrarQuitaLaEntradaSoloSiLaVentanaSeCerro)
{
    auto* tests = Abre("frmTests2");
    Abre("frmCursos");
    tests->rehusaCerrar = true;
    FrmListaVentanas l(*f);
    // "Cursos" sorts before "Tests2", although it was opened later.
    l.lstVentanas->setCurrentRow(1); // "Tests2"
    l.CerrarVentana();
    EXPECT_EQ(Textos(l), QStringList({"Cursos", "Tests2"}));
    // The window was asked just once, and its refusal left both entries in place.
    EXPECT_EQ(tests->vecesPreguntada, 1);

    l.lstVentanas->setCurrentRow(0);
    l.CerrarVentana();
    // Lets the closing and the list's deferred rebuild finish; the entry that remains must not
    // become selected by itself.
    Procesa();
    EXPECT_EQ(Textos(l), QStringList({"Tests2"}));
    EXPECT_EQ(f->Ventana(QStringLiteral("frmCursos")), nullptr);
    EXPECT_FALSE(l.cmdCerrarVentana->isEnabled());
    EXPECT_FALSE(l.cmdAceptar->isEnabled());
}

TEST_F(Lista, TitulosIgualesActuanCadaUnoSobreSuVentana)
{
    auto* a = Abre("frmTests2");
    auto* b = Abre("frmCursos");
    // With equal captions only the stored pointers tell the two entries apart.
    b->setWindowTitle(a->windowTitle());
    FrmListaVentanas l(*f);
    ASSERT_EQ(Textos(l), QStringList({"Tests2", "Tests2"}));
    QWidget* primera = l.VentanaDe(0);
    QWidget* segunda = l.VentanaDe(1);
    EXPECT_NE(primera, segunda);
    l.lstVentanas->setCurrentRow(1);
    l.IrA();
    EXPECT_EQ(l.Resultado(), segunda);
}

TEST_F(Lista, CancelarNoDevuelveNada)
{
    Abre("frmTests2");
    FrmListaVentanas l(*f);
    // The active window is already selected in the list, but a selection alone is not a result.
    l.cmdCancelar->click();
    EXPECT_EQ(l.Resultado(), nullptr);
}

} // namespace
