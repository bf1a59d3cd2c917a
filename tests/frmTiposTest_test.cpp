/*
 * Drives the form that lists and edits types of test, and the dialog that picks one, against a
 * real table, by calling their methods and reading their widgets. A test queues the answer to the
 * next prompt in avisos, calls the form, then checks the messages kept in avisos->pedidas, the
 * widgets and the stored row. An answer has to be queued before the call that asks for it. Prompts
 * and notices share that one list, so a test clears it when it needs to know what a single call
 * said.
 */
#include "tests/frmTiposTest.h"

#include "shell/RegistroVentanas.h"
#include "tests/DialogosPrueba.h"
#include "tests/DialogosTests.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using namespace Qt::StringLiterals;

// The fixture keeps the index of the type every test starts with, so that a test can compare a
// result with it without assuming its number.
class TiposTest : public DialogosPrueba {
protected:
    void SetUp() override
    {
        DialogosPrueba::SetUp();
        // A skip raised in the base SetUp only returns from that function, so this one has to stop
        // by itself before it queries the table.
        if (IsSkipped())
            return;
        predeterminado = IndicePorNombre(u"TiposTest"_s, u"Nombre"_s, u"Tipo predeterminado"_s);
    }
    // Fills the five fields by setText, which works on read-only fields too, so it proves nothing
    // about the form being in edit mode. The default formulas let a test that is only about the
    // numbers pass the formula checks.
    void Rellena(FrmTiposTest& f, const QString& n, const QString& fallos, const QString& tiempo,
                 const QString& nota = u"NumCorr"_s, const QString& corr = u"Nota >= 5"_s)
    {
        f.txtNumPregs->setText(n);
        f.txtMaxFallos->setText(fallos);
        f.txtMaxTiempo->setText(tiempo);
        f.txtFormNota->setPlainText(nota);
        f.txtFormCorr->setPlainText(corr);
    }
    std::int32_t predeterminado = 0;
};

TEST_P(TiposTest, CargaMuestraElPrimero)
{
    FrmTiposTest f;
    f.Carga();
    EXPECT_EQ(f.windowTitle(), u"Tipos de tests"_s);
    EXPECT_EQ(Textos(f.lstTipos), QStringList{u"Tipo predeterminado"_s});
    EXPECT_EQ(f.txtNumPregs->text(), u"40"_s);
    EXPECT_EQ(f.txtMaxFallos->text(), u"4"_s);
    EXPECT_TRUE(f.txtNumPregs->isReadOnly());
    EXPECT_FALSE(f.chkBlancas->isEnabled());
    // isHidden() tells whether the button itself was hidden, which holds even if its window was
    // never put on screen.
    EXPECT_TRUE(f.cmdAceptar->isHidden());
    EXPECT_TRUE(f.cmdModificar->isEnabled());
    EXPECT_TRUE(f.txtFormNota->isReadOnly());
}

TEST_P(TiposTest, NuevoConNombreRepetidoOLargo)
{
    FrmTiposTest f;
    f.Carga();
    avisos->Responde(u"Tipo predeterminado"_s);
    f.Nuevo();
    // One refused name leaves two entries, the prompt at 0 and the notice after it. The assert
    // stops the test before it indexes an empty list.
    ASSERT_GE(avisos->pedidas.size(), 2u);
    EXPECT_EQ(avisos->pedidas[0].mensaje, u"Introduzca el nombre del nuevo tipo de test."_s);
    EXPECT_EQ(avisos->pedidas[0].titulo, u"Nuevo tipo de test"_s);
    EXPECT_EQ(avisos->pedidas[0].longitudMaxima, 50);
    EXPECT_EQ(Ultimo(), u"Ya existe un tipo de test con el nombre especificado."_s);
    EXPECT_FALSE(f.Editando());
    EXPECT_EQ(f.lstTipos->count(), 1);

    // A name past the column's size is cut to it.
    avisos->Responde(QString(60, u'n'));
    // The queued name has 60 letters and the row shows 50, the same limit the prompt was given as
    // longitudMaxima above.
    f.Nuevo();
    ASSERT_TRUE(f.Editando());
    EXPECT_EQ(f.lstTipos->currentItem()->text(), QString(50, u'n'));
    Rellena(f, u"10"_s, u"2"_s, u"30"_s);
    f.Aceptar();
    EXPECT_FALSE(f.Editando());
    // The lookup uses the cut name, and 0 stands for no such row, so anything else shows that the
    // row was stored.
    EXPECT_NE(IndicePorNombre(u"TiposTest"_s, u"Nombre"_s, QString(50, u'n')), 0);
}

// The checks run in a fixed order: questions, failures, time, mark formula, correction formula.
// Most cases leave the fields after the faulty one empty, so a check made out of turn would give
// another message. One form stays in edit mode throughout, which shows that a refused save loses
// nothing and can be tried again.
TEST_P(TiposTest, ComprobacionesEnOrden)
{
    FrmTiposTest f;
    f.Carga();
    avisos->Responde(u"Nuevo"_s);
    f.Nuevo();
    ASSERT_TRUE(f.Editando());
    EXPECT_EQ(f.TipoEdicion(), 1);
    EXPECT_TRUE(f.txtNumPregs->text().isEmpty());
    // The limits show in the values: questions refuse 0, -1 and 2,5; failures refuse -1; time
    // refuses 501. A time of 0 is accepted, as the case with 5, 1 and 0 gets as far as asking for
    // the mark formula.
    const struct {
        QString n, fallos, tiempo, nota, corr, mensaje;
        const char* foco;
    } casos[] = {
        {{}, {}, {}, {}, {}, u"Debe introducir el número de preguntas predeterminado para este tipo de test."_s,
         "txtNumPregs"},
        {u"2,5"_s, u"1"_s, u"1"_s, u"a"_s, u"b"_s, u"El número de preguntas introducido no es correcto."_s,
         "txtNumPregs"},
        {u"-1"_s, u"1"_s, u"1"_s, u"a"_s, u"b"_s, u"El número de preguntas introducido no es correcto."_s,
         "txtNumPregs"},
        {u"0"_s, u"1"_s, u"1"_s, u"a"_s, u"b"_s, u"El número de preguntas introducido no es correcto."_s,
         "txtNumPregs"},
        {u"5"_s, {}, {}, {}, {}, u"Debe introducir el número de fallos permitidos para este tipo de test."_s,
         "txtMaxFallos"},
        {u"5"_s, u"-1"_s, {}, {}, {}, u"El número de fallos introducido no es correcto."_s,
         "txtMaxFallos"},
        {u"5"_s, u"1"_s, {}, {}, {}, u"Debe introducir el tiempo máximo para este tipo de test."_s,
         "txtMaxTiempo"},
        {u"5"_s, u"1"_s, u"501"_s, {}, {}, u"El tiempo máximo introducido no es correcto."_s,
         "txtMaxTiempo"},
        {u"5"_s, u"1"_s, u"0"_s, {}, {}, u"Debe introducir la fórmula de nota para este tipo de test."_s,
         "txtFormNota"},
        {u"5"_s, u"1"_s, u"0"_s, u"a"_s, {}, u"Debe introducir la fórmula de corrección para este tipo de test."_s,
         "txtFormCorr"},
    };
    for (const auto& c : casos) {
        Rellena(f, c.n, c.fallos, c.tiempo, c.nota, c.corr);
        // Without this, a save that said nothing would be judged by the message of the case
        // before.
        avisos->pedidas.clear();
        f.Aceptar();
        EXPECT_EQ(Ultimo(), c.mensaje) << c.n.toStdString();
        EXPECT_TRUE(f.Editando());
        // focusWidget() gives the child that last asked for the focus, even when the window is not
        // active, so the check needs no real keyboard focus.
        ASSERT_NE(f.focusWidget(), nullptr);
        EXPECT_EQ(f.focusWidget()->objectName(), QString::fromLatin1(c.foco)) << c.mensaje.toStdString();
    }
    // None of the refused saves may have written the row.
    EXPECT_EQ(IndicePorNombre(u"TiposTest"_s, u"Nombre"_s, u"Nuevo"_s), 0);
    Rellena(f, u"5"_s, u"1"_s, u"0"_s, u"NumCorr"_s, u"Nota >= 5"_s);
    f.chkSupuesto->setChecked(true);
    f.Aceptar();
    EXPECT_FALSE(f.Editando());
    const std::int32_t nuevo = IndicePorNombre(u"TiposTest"_s, u"Nombre"_s, u"Nuevo"_s);
    ASSERT_NE(nuevo, 0);
    // Each list item carries the index of its row under Qt::UserRole; after the save the new item
    // must hold the one the database gave.
    EXPECT_EQ(f.lstTipos->currentItem()->data(Qt::UserRole).toInt(), nuevo);
    EXPECT_EQ(CampoLong(u"TiposTest"_s, u"NumPregs"_s, nuevo), 5);
    EXPECT_EQ(CampoLong(u"TiposTest"_s, u"MaxTiempo"_s, nuevo), 0);
    EXPECT_NE(CampoLong(u"TiposTest"_s, u"Supuesto"_s, nuevo), 0);
    // QString() compares equal to an empty string, so a null and an empty field both pass.
    EXPECT_EQ(CampoTexto(u"TiposTest"_s, u"Bloques"_s, nuevo), QString());
    EXPECT_EQ(CampoTexto(u"TiposTest"_s, u"FormCorr"_s, nuevo), u"Nota >= 5"_s);

    // Modificar changes the row in place.
    f.lstTipos->setCurrentRow(0);
    f.Modificar();
    EXPECT_EQ(f.TipoEdicion(), 2);
    f.txtMaxFallos->setText(u"9"_s);
    // The leading space is deliberate: the formula must reach the table exactly as typed,
    // untrimmed.
    avisos->Responde(u" NumCorr * 2"_s);
    f.ModificarNota();
    EXPECT_EQ(avisos->pedidas.back().titulo, u"Fórmula de nota"_s);
    f.Aceptar();
    const std::int32_t fila0 = f.lstTipos->item(0)->data(Qt::UserRole).toInt();
    EXPECT_EQ(CampoLong(u"TiposTest"_s, u"MaxFallos"_s, fila0), 9);
    EXPECT_EQ(CampoTexto(u"TiposTest"_s, u"FormNota"_s, fila0), u" NumCorr * 2"_s);
}

TEST_P(TiposTest, CancelarUnNuevoLoQuita)
{
    TipoTest(u"B"_s);
    TipoTest(u"C"_s);
    FrmTiposTest f;
    f.Carga();
    ASSERT_EQ(f.lstTipos->count(), 3);
    avisos->Responde(u"D"_s);
    f.Nuevo();
    ASSERT_EQ(f.lstTipos->count(), 4);
    f.Cancelar();
    EXPECT_FALSE(f.Editando());
    EXPECT_EQ(f.lstTipos->count(), 3);
    // The list goes from 3 to 4 and back to 3, and the selection lands on the last remaining row,
    // number 2.
    EXPECT_EQ(f.lstTipos->currentRow(), 2);
    EXPECT_EQ(IndicePorNombre(u"TiposTest"_s, u"Nombre"_s, u"D"_s), 0);

    // Cancelling a change shows the stored fields again.
    f.lstTipos->setCurrentRow(0);
    f.Modificar();
    f.txtNumPregs->setText(u"7"_s);
    f.Cancelar();
    // The expected value is read from the table through the item's own index, so the test does not
    // depend on which type sorts first.
    EXPECT_EQ(f.txtNumPregs->text(), QString::number(CampoLong(u"TiposTest"_s, u"NumPregs"_s,
                                                               f.lstTipos->item(0)->data(Qt::UserRole).toInt())));
}

// A type deleted by another program while it was being changed: the save
// says so, writes nothing and reads the list again.
TEST_P(TiposTest, GuardarUnTipoYaBorradoLoDice)
{
    const std::int32_t b = TipoTest(u"B"_s);
    FrmTiposTest f;
    f.Carga();
    // The row is found by its name, so its place in the list does not matter.
    const auto fila = f.lstTipos->findItems(u"B"_s, Qt::MatchExactly);
    ASSERT_EQ(fila.size(), 1);
    f.lstTipos->setCurrentItem(fila[0]);
    f.Modificar();
    Rellena(f, u"12"_s, u"3"_s, u"30"_s);
    // The row goes while the form is still editing it, and straight through SQL, so the form
    // learns of it only when it saves.
    Ej(u"delete from TiposTest where Index = %1;"_s.arg(b));
    avisos->pedidas.clear();
    f.Aceptar();
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].mensaje, u"El tipo de test ya no existe en la base de datos."_s);
    EXPECT_FALSE(f.Editando());
    EXPECT_EQ(Textos(f.lstTipos), QStringList{u"Tipo predeterminado"_s});
    EXPECT_EQ(IndicePorNombre(u"TiposTest"_s, u"Nombre"_s, u"B"_s), 0);
    // One row left, the default one: the save did not insert B again.
    EXPECT_EQ(CuentaRegistros(u"select * from TiposTest;"_s), 1);
}

TEST_P(TiposTest, TablaVacia)
{
    Ej(u"delete from TiposTest;"_s);
    FrmTiposTest f;
    f.Carga();
    EXPECT_EQ(Textos(f.lstTipos), QStringList{u"(No se encontraron elementos)"_s});
    EXPECT_FALSE(f.lstTipos->isEnabled());
    EXPECT_FALSE(f.cmdModificar->isEnabled());
    // Called directly, since a disabled button would not: the method itself has to refuse when
    // there is no type to change.
    f.Modificar();
    EXPECT_FALSE(f.Editando());
    avisos->Responde(u"Primero"_s);
    f.Nuevo();
    ASSERT_TRUE(f.Editando());
    // The placeholder text is still a list row at this point, so the new type makes two. Once
    // saved, the list is read as holding only the new one.
    EXPECT_EQ(f.lstTipos->count(), 2);
    f.Cancelar();
    // Cancelling the only type must bring back the disabled state of an empty table, not leave an
    // enabled list with nothing in it.
    EXPECT_FALSE(f.lstTipos->isEnabled());
    EXPECT_FALSE(f.cmdModificar->isEnabled());
    avisos->Responde(u"Primero"_s);
    f.Nuevo();
    Rellena(f, u"5"_s, u"1"_s, u"0"_s);
    f.Aceptar();
    EXPECT_EQ(Textos(f.lstTipos), QStringList{u"Primero"_s});
    EXPECT_TRUE(f.lstTipos->isEnabled());
}

TEST_P(TiposTest, Selector)
{
    TipoTest(u"Alfa"_s);
    FrmSelTipoTest f;
    f.Carga({});
    EXPECT_EQ(f.windowTitle(), u"Seleccionar tipo de test"_s);
    EXPECT_EQ(Textos(f.lstTipos), (QStringList{u"Alfa"_s, u"Tipo predeterminado"_s}));
    EXPECT_FALSE(f.cmdAceptar->isEnabled());
    // The method is called although its button is disabled, to reach the message for an empty
    // selection.
    f.Aceptar();
    EXPECT_EQ(Ultimo(), u"Seleccione un tipo de test."_s);
    f.lstTipos->setCurrentRow(1);
    EXPECT_TRUE(f.cmdAceptar->isEnabled());
    // The signal is emitted by hand in place of a real double click; it must accept the dialog
    // with the index of row 1, the default type.
    emit f.lstTipos->itemDoubleClicked(f.lstTipos->item(1));
    EXPECT_EQ(f.Resultado(), predeterminado);

    FrmSelTipoTest g;
    g.Carga(u"Cambiar tipo de test"_s);
    EXPECT_EQ(g.windowTitle(), u"Cambiar tipo de test"_s);
    g.reject();
    // 0 means that nothing was chosen, so a caller can tell a rejected dialog from any real index.
    EXPECT_EQ(g.Resultado(), 0);
}

TEST_P(TiposTest, RegistradaEnLaVentanaPrincipal)
{
    RegistraVentanasTests();
    const DefinicionVentana* v = RegistroVentanas::Global().Ventana(u"frmTiposTest"_s);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->modo, ModoVentana::Modal);
    ASSERT_NE(DialogoRegistrado(TipoPeticion::EditaFormula), nullptr);
    ASSERT_NE(DialogoRegistrado(TipoPeticion::SelTipoTest), nullptr);
    FijaAsistenteNuevoTest({});
}

// Each test above runs twice, once per engine, and NombreMotor supplies the suffix that tells the
// two runs apart.
INSTANTIATE_TEST_SUITE_P(Motores, TiposTest, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
