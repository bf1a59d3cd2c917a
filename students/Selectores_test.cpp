/*
 * Drives the dialogs that search for and choose students, by clicks and by keys, and checks the
 * lists, the enabled buttons and the answer they give. Two kinds of test are mixed: some build the
 * form and work its widgets directly, others call the static Mostrar functions, whose user is
 * replaced by an answer prepared with avisos->Responde. A null answer there plays the part of a
 * cancel. Students are created in the database first, as the searches read them from it.
 */
#include "students/DialogosAlumnos.h"
#include "students/frmBuscarAlumno.h"
#include "students/frmSelAlumno.h"
#include "students/frmSelAlumnos.h"

#include "students/AlumnosPrueba.h"

#include <QApplication>
#include <QTest>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {
class Selectores : public AlumnosPrueba {
protected:
    // Gives the student Index stored in each item, in the order shown, so a comparison checks the
    // sorting as well as the contents.
    QList<std::int32_t> Datos(QListWidget* l)
    {
        QList<std::int32_t> r;
        for (int i = 0; i < l->count(); ++i) r << l->item(i)->data(Qt::UserRole).toInt();
        return r;
    }
    // Enter in the focused widget, as the keyboard sends it.
    static void Enter(QWidget* w)
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
        // Runs what the key press left in the event queue, such as focus changes, before the test
        // looks at the result.
        QCoreApplication::processEvents();
    }
    // Shown as the program shows it, the keys in the name box.
    template <class Dialogo>
    static void Muestra(Dialogo& f)
    {
        f.show();
        // Qt reports a focus widget only for the active window, so without this the focus checks
        // and the keys sent to it would have no target.
        QApplication::setActiveWindow(&f);
        f.txtNombre()->setFocus();
        QCoreApplication::processEvents();
    }
    void SeleccionaTodo(QListWidget* l)
    {
        for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(true);
    }
};

// Only the box of the chosen field can be written in. A malformed NIF is reported and the dialog
// goes on counting as cancelled; a good one is accepted.
TEST_P(Selectores, BuscarAlumnoComprueba)
{
    FrmBuscarAlumno f;
    EXPECT_TRUE(f.Caja(CampoBusquedaAlumno::Nombre)->isEnabled());
    EXPECT_FALSE(f.Caja(CampoBusquedaAlumno::NIF)->isEnabled());
    f.Opcion(CampoBusquedaAlumno::NIF)->click();
    EXPECT_TRUE(f.Caja(CampoBusquedaAlumno::NIF)->isEnabled());
    EXPECT_FALSE(f.Caja(CampoBusquedaAlumno::Nombre)->isEnabled());
    f.Caja(CampoBusquedaAlumno::NIF)->setText(QStringLiteral("1234"));
    f.cmdBuscar()->click();
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].mensaje, QStringLiteral("El DNI o NIF introducido es erróneo. El formato no es correcto."));
    EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Buscar alumno"));
    EXPECT_EQ(avisos->pedidas[0].estilo, 64);
    // Cancelado starts true and turns false only when a search is accepted, so closing after an
    // error is the same as cancelling.
    EXPECT_TRUE(f.Cancelado());
    f.Caja(CampoBusquedaAlumno::NIF)->setText(QStringLiteral("12345678Z"));
    f.cmdBuscar()->click();
    EXPECT_FALSE(f.Cancelado());
    // The letter is taken off on acceptance, in the box as well as in the criterion: 12345678Z
    // becomes 12345678.
    EXPECT_EQ(f.Caja(CampoBusquedaAlumno::NIF)->text(), QStringLiteral("12345678"));
    EXPECT_EQ(f.Criterio().texto, QStringLiteral("12345678"));
    EXPECT_EQ(f.Criterio().campo, CampoBusquedaAlumno::NIF);
}

// After a cancel desde comes back empty while condicion is left alone, so a caller must look at
// desde to know whether there is a search to run.
TEST_P(Selectores, BuscarAlumnoCanceladoDejaLaCondicion)
{
    QString desde = QStringLiteral("x"), condicion = QStringLiteral("sin tocar");
    avisos->Responde(QVariant());
    frmBuscarAlumno::Mostrar(desde, condicion);
    EXPECT_EQ(desde, QString());
    EXPECT_EQ(condicion, QStringLiteral("sin tocar"));
    avisos->Responde(QVariantMap{{QStringLiteral("campo"), 0}, {QStringLiteral("texto"), QStringLiteral("ar")}});
    frmBuscarAlumno::Mostrar(desde, condicion);
    EXPECT_EQ(desde, QStringLiteral("Alumnos"));
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::BuscarAlumno);
    // Created after the condition was built: the condition is only text, and the students are read
    // when the query runs.
    const auto m = Alumno(QStringLiteral("MARTA"));
    Alumno(QStringLiteral("Luis"));
    // "ar" is found inside MARTA despite the difference in case; Luis does not contain it.
    EXPECT_EQ(Columna(SQLBusquedaAlumnos(desde, condicion)), QList<std::int32_t>{m});
}

// Follows several searches whose finds pile up in the chosen list. The list stays alphabetical
// however they were added, and the answer follows the list.
TEST_P(Selectores, VariosAlumnosEnOrdenAlfabetico)
{
    const auto ruiz = Alumno(QStringLiteral("Ruiz")), alba = Alumno(QStringLiteral("Alba")), mora = Alumno(QStringLiteral("Mora"));
    Alumno(QStringLiteral("Zoe"));
    FrmSelAlumnos f;
    EXPECT_FALSE(f.lstBuscados()->isEnabled());
    EXPECT_FALSE(f.lstSel()->isEnabled());
    EXPECT_FALSE(f.boton("cmdAceptar")->isEnabled());
    // An empty search shows every student, and asks nothing.
    f.boton("cmdMostrar")->click();
    EXPECT_TRUE(avisos->pedidas.empty());
    EXPECT_EQ(f.lstBuscados()->count(), 4);
    f.txtNombre()->setText(QStringLiteral("r"));
    f.boton("cmdMostrar")->click();
    // Of the four students only Mora and Ruiz contain an r; they come by name, not in the order of
    // creation.
    EXPECT_EQ(Datos(f.lstBuscados()), (QList<std::int32_t>{mora, ruiz}));
    EXPECT_TRUE(f.boton("cmdAddAll")->isEnabled());
    // Moving all needs only a filled list, while moving some needs a selection, and with two found
    // nothing is selected yet.
    EXPECT_FALSE(f.boton("cmdAdd")->isEnabled());
    f.boton("cmdAddAll")->click();
    // The students moved leave the list they came from.
    EXPECT_FALSE(f.lstBuscados()->isEnabled());
    EXPECT_FALSE(f.boton("cmdAddAll")->isEnabled());
    f.txtNombre()->setText(QStringLiteral("a"));
    f.boton("cmdMostrar")->click();
    // Alba, Mora: Mora is already chosen and is not offered again.
    EXPECT_EQ(Datos(f.lstBuscados()), QList<std::int32_t>{alba});
    SeleccionaTodo(f.lstBuscados());
    f.boton("cmdAdd")->click();
    // Alba was added last but goes first: new students are placed by name among those already
    // chosen.
    EXPECT_EQ(Datos(f.lstSel()), (QList<std::int32_t>{alba, mora, ruiz}));
    EXPECT_EQ(f.lstSel()->selectedItems().size(), 1); // only the one just added
    EXPECT_TRUE(f.boton("cmdAceptar")->isEnabled());
    f.boton("cmdAceptar")->click();
    // The answer is the Index values joined by commas, in the order of the list and not in the
    // order of choice.
    EXPECT_EQ(f.Respuesta(), QStringLiteral("%1,%2,%3").arg(alba).arg(mora).arg(ruiz));
}

// With the keyboard alone: from the list Tab reaches ">" beside it, and
// after each move the keys are back in the list to choose the next one.
TEST_P(Selectores, ElTecladoEligeUnoTrasOtro)
{
    const auto alba = Alumno(QStringLiteral("Alba")), mora = Alumno(QStringLiteral("Mora"));
    const auto ruiz = Alumno(QStringLiteral("Ruiz"));
    FrmSelAlumnos f;
    Muestra(f);
    // Sends the key to whatever has the focus now, not to a fixed widget, so a wrong step in the
    // focus order shows up as a failure.
    const auto tecla = [](Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
    };
    // The name box is empty, so this Enter finds all three students and moves the focus to the
    // list.
    Enter(f.txtNombre());
    ASSERT_EQ(QApplication::focusWidget(), f.lstBuscados());
    // Home always picks the first row. Alba is there in the first round; once she has moved, Mora
    // is first in the second.
    for (const auto elegido : {alba, mora}) {
        tecla(Qt::Key_Home);
        tecla(Qt::Key_Space);
        tecla(Qt::Key_Tab);
        // Stops the test if Tab went elsewhere, since the next Space would press another button.
        ASSERT_EQ(QApplication::focusWidget(), f.boton("cmdAdd")) << elegido;
        tecla(Qt::Key_Space);
        EXPECT_TRUE(Datos(f.lstSel()).contains(elegido));
        // The button is disabled once nothing is selected, so the focus must be handed back or the
        // keyboard user would lose his place.
        EXPECT_EQ(QApplication::focusWidget(), f.lstBuscados()) << elegido;
    }
    EXPECT_EQ(Datos(f.lstBuscados()), QList<std::int32_t>{ruiz});
    // With nothing chosen in it, Tab passes over ">" to ">>", which empties
    // the list: the keys go to the chosen ones, and "<<" is the stop back.
    tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.boton("cmdAddAll"));
    tecla(Qt::Key_Space);
    EXPECT_EQ(Datos(f.lstSel()), (QList<std::int32_t>{alba, mora, ruiz}));
    EXPECT_EQ(QApplication::focusWidget(), f.lstSel());
    // Goes backwards from the chosen list, where nothing is selected: "<" is disabled and skipped,
    // so the stop is "<<".
    QTest::keyClick(f.lstSel(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.boton("cmdDelAll"));
}

// A search that finds one student offers it chosen: "Añadir" takes it.
TEST_P(Selectores, ElUnicoEncontradoYaEstaElegido)
{
    const auto a = Alumno(QStringLiteral("Alba"));
    Alumno(QStringLiteral("Luis"));
    FrmSelAlumnos f;
    f.txtNombre()->setText(QStringLiteral("alb"));
    f.boton("cmdMostrar")->click();
    // Only Alba contains "alb", which gives the single find that the form selects by itself.
    ASSERT_EQ(Datos(f.lstBuscados()), QList<std::int32_t>{a});
    EXPECT_TRUE(f.lstBuscados()->item(0)->isSelected());
    ASSERT_TRUE(f.boton("cmdAdd")->isEnabled());
    f.boton("cmdAdd")->click();
    EXPECT_EQ(Datos(f.lstSel()), QList<std::int32_t>{a});
    // Two found: the teacher chooses.
    f.txtNombre()->clear();
    // Alba is still among the chosen, so this search offers Luis alone. Only after "cmdDel" gives
    // her back does the next search find two.
    f.boton("cmdMostrar")->click();
    f.lstSel()->item(0)->setSelected(true);
    f.boton("cmdDel")->click();
    f.boton("cmdMostrar")->click();
    EXPECT_EQ(f.lstBuscados()->count(), 2);
    // With two found the form must not choose for the user.
    EXPECT_TRUE(f.lstBuscados()->selectedItems().isEmpty());
}

// Taking out the last chosen student has to undo all that choosing enabled: the list, both removal
// buttons and the accept button.
TEST_P(Selectores, QuitarElUltimoDeshabilita)
{
    const auto a = Alumno(QStringLiteral("Alba"));
    FrmSelAlumnos f;
    f.txtNombre()->setText(QStringLiteral("alba"));
    f.boton("cmdMostrar")->click();
    f.boton("cmdAddAll")->click();
    EXPECT_EQ(Datos(f.lstSel()), QList<std::int32_t>{a});
    EXPECT_FALSE(f.lstBuscados()->isEnabled());
    // The removal button acts on the selection, so the student has to be selected before the
    // click.
    f.lstSel()->item(0)->setSelected(true);
    f.boton("cmdDel")->click();
    // Taken out, the student can be chosen again.
    EXPECT_EQ(Datos(f.lstBuscados()), QList<std::int32_t>{a});
    EXPECT_FALSE(f.lstSel()->isEnabled());
    EXPECT_FALSE(f.boton("cmdDel")->isEnabled());
    EXPECT_FALSE(f.boton("cmdDelAll")->isEnabled());
    EXPECT_FALSE(f.boton("cmdAceptar")->isEnabled());
    // With nobody chosen the answer is empty, the same value that the multiple selector returns
    // after a cancel.
    EXPECT_EQ(f.Respuesta(), QString());
}

TEST_P(Selectores, BuscarDesdeElSelectorMultiple)
{
    // The name holds an apostrophe, which is also the quote of SQL text, so the search for 'N
    // fails unless it is escaped on the way to the query.
    const auto a = Alumno(QStringLiteral("O'Neill")), b = Alumno(QStringLiteral("Otro"));
    (void)b;
    FrmSelAlumnos f;
    avisos->Responde(QVariantMap{{QStringLiteral("campo"), 0}, {QStringLiteral("texto"), QStringLiteral("'N")}});
    f.boton("cmdBuscar")->click();
    EXPECT_EQ(Datos(f.lstBuscados()), QList<std::int32_t>{a});
    avisos->Responde(QVariant());
    f.boton("cmdBuscar")->click();
    // Cancelling the search form leaves the earlier results in the list instead of emptying it.
    EXPECT_EQ(Datos(f.lstBuscados()), QList<std::int32_t>{a});
}

// Enter in the name box must search and nothing more. If it also pressed a default button the
// dialog would close, hence the checks that it is still visible.
TEST_P(Selectores, EnterEnLaCajaBusca)
{
    const auto a = Alumno(QStringLiteral("Alba"));
    {
        // The inner blocks destroy the first dialog before the second is shown, so the two do not
        // compete for the active window and the focus.
        FrmSelAlumnos f;
        Muestra(f);
        f.txtNombre()->setText(QStringLiteral("alb"));
        Enter(f.txtNombre());
        EXPECT_EQ(Datos(f.lstBuscados()), QList<std::int32_t>{a});
        EXPECT_TRUE(f.isVisible());
    }
    {
        FrmSelAlumno f;
        Muestra(f);
        f.txtNombre()->setText(QStringLiteral("alb"));
        Enter(f.txtNombre());
        EXPECT_EQ(Datos(f.lstBuscados()), QList<std::int32_t>{a});
        EXPECT_TRUE(f.isVisible());
    }
}

// One box serves for both NIF and name. The students are chosen so that similar numbers and names
// show exactly what each text finds.
TEST_P(Selectores, UnAlumnoPorNIFONombre)
{
    const auto z = Alumno(QStringLiteral("Zeta"), QStringLiteral("12345678Z"));
    const auto sin = Alumno(QStringLiteral("Sin letra"), QStringLiteral("12345678"));
    const auto otro = Alumno(QStringLiteral("Otro"), QStringLiteral("123456789"));
    const auto ana = Alumno(QStringLiteral("Ana María"), QStringLiteral("X1234567L"));
    const auto mari = Alumno(QStringLiteral("Mariano"));
    (void)sin;
    FrmSelAlumno f;
    EXPECT_FALSE(f.lstBuscados()->isEnabled());
    // The number followed by exactly one character.
    f.txtNombre()->setText(QStringLiteral("12345678"));
    f.cmdBuscar()->click();
    // 12345678Z and 123456789 have one character after the number and are found. The student
    // stored as plain 12345678 has none and is left out.
    EXPECT_EQ(Datos(f.lstBuscados()), (QList<std::int32_t>{otro, z}));
    f.txtNombre()->setText(QStringLiteral("12345678Z"));
    f.cmdBuscar()->click();
    // With its letter the NIF is taken whole, so 123456789 no longer matches.
    EXPECT_EQ(Datos(f.lstBuscados()), QList<std::int32_t>{z});
    f.txtNombre()->setText(QStringLiteral("x1234567l"));
    f.cmdBuscar()->click();
    // A small x and l find X1234567L, so case does not matter in a NIF either.
    EXPECT_EQ(Datos(f.lstBuscados()), QList<std::int32_t>{ana});
    f.txtNombre()->setText(QStringLiteral("mar"));
    f.cmdBuscar()->click();
    // "mar" is found inside Ana María as well as at the start of Mariano; two finds leave nothing
    // selected, so accepting is still disabled.
    EXPECT_EQ(Datos(f.lstBuscados()), (QList<std::int32_t>{ana, mari}));
    EXPECT_FALSE(f.cmdAceptar()->isEnabled());
    // Row 1 is Mariano, as the list goes by name with Ana María first.
    f.lstBuscados()->item(1)->setSelected(true);
    EXPECT_TRUE(f.cmdAceptar()->isEnabled());
    f.cmdAceptar()->click();
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(f.Elegido(), mari);
}

// A cancel gives a neutral value in either selector: 0 from the single one and an empty string
// from the multiple one. Accepted answers pass through unchanged, 7 and "3,4".
TEST_P(Selectores, CanceladoDespuesDeElegirEsCero)
{
    avisos->Responde(7);
    EXPECT_EQ(frmSelAlumno::Mostrar(), 7);
    avisos->Responde(QVariant());
    EXPECT_EQ(frmSelAlumno::Mostrar(), 0);
    FrmSelAlumno f;
    // The form itself, without a prepared answer: its cancel button must leave Cancelado true.
    f.cmdCancelar()->click();
    EXPECT_TRUE(f.Cancelado());
    avisos->Responde(QStringLiteral("3,4"));
    EXPECT_EQ(frmSelAlumnos::Mostrar(), QStringLiteral("3,4"));
    avisos->Responde(QVariant());
    EXPECT_EQ(frmSelAlumnos::Mostrar(), QString());
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::SelAlumnos);
}

// The searches and their alphabetical order depend on queries, so the same expectations are run
// against both engines.
INSTANTIATE_TEST_SUITE_P(Motores, Selectores, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
}
