/*
 * Drives the template manager, the new-form dialog and the new-template wizard through their
 * public methods and widgets, against a real table. A test usually inserts rows with Fila, loads a
 * dialog with Carga and checks the widgets, the messages shown and the stored fields. Answers to
 * prompts are queued with avisos->Responde before the call that asks for them, and are used up in
 * that order. The fixture installs a list source over the test database, so the dialogs read the
 * rows the test has just written. The whole suite runs once per database engine.
 */
#include "printing/frmSelForm.h"

#include "printing/BasePlantillas.h"
#include "printing/ComunPlantillas.h"
#include "printing/frmAsistenteNuevaPlantilla.h"
#include "printing/frmNuevoFormulario.h"
#include "ui/OrigenListasBD.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Inside these tests a bare Gestor means this fixture, so the dialog mode has to be written
// FrmSelForm::Gestor.
class Gestor : public BasePlantillas {
protected:
    void SetUp() override
    {
        BasePlantillas::SetUp();
        // A skip raised in the base SetUp returns from that function alone; without this check the
        // code below would go on with a database that may not be there.
        if (IsSkipped())
            return;
        // The source gets a function, not a reference, so bd() is evaluated when the source calls
        // it.
        origen = std::make_unique<OrigenListasBD>([this] { return &bd(); });
        InstalaOrigenListas(origen.get());
    }
    void TearDown() override
    {
        // The installed pointer is not owning. It is withdrawn here because origen is destroyed
        // with the fixture, after TearDown.
        InstalaOrigenListas(nullptr);
        // The hook set by the header test is reached through Entradas(), not through the fixture,
        // so it is emptied here to keep it out of the next test.
        Entradas().LeeEncabezado = {};
        BasePlantillas::TearDown();
    }
    // Keeps the combo's order, so comparing the result checks the sorting as well as the content.
    static QStringList Carpetas(const QComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    std::unique_ptr<OrigenListasBD> origen;
};
} // namespace

TEST_P(Gestor, CarpetasFijasYModoGestor)
{
    // The single row is in Mías, yet three folders are expected: Corvane and Personalizados are
    // listed without having rows.
    Fila(QStringLiteral("Mías"), QStringLiteral("Uno"));
    FrmSelForm f(FrmSelForm::Gestor);
    f.Carga(0);
    EXPECT_EQ(Carpetas(f.cmbCarpeta), (QStringList{"Corvane", "Mías", "Personalizados"}));
    EXPECT_EQ(f.cmbCarpeta->currentText(), QStringLiteral("Personalizados"));
    EXPECT_FALSE(f.lstForms->isEnabled());
    EXPECT_FALSE(f.cmdEditar->isEnabled());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Plantillas"));
    EXPECT_TRUE(f.cmdAceptar->isHidden());
    EXPECT_EQ(f.cmdCancelar->text(), QStringLiteral("&Cerrar"));
    EXPECT_TRUE(f.cmdEditar->isDefault());
    // With nothing selected, accepting fails and leaves exactly one message.
    EXPECT_FALSE(f.Aceptar());
    EXPECT_EQ(Mensajes(), QStringList{"Debe seleccionar una plantilla."});
}

TEST_P(Gestor, LaPlantillaNuevaSeAbreEnElDiseñador)
{
    FrmSelForm f(FrmSelForm::Gestor);
    f.Carga(0);
    std::int32_t abierta = 0;
    f.AsistenteNueva = [](QString& nombre, QString& carpeta, QString& datos, bool& cancelado) {
        nombre = QStringLiteral("Membrete");
        carpeta = QStringLiteral("Mías");
        datos = QString();
        cancelado = false;
    };
    // The designer returns false here, and the new row must still exist and stay selected
    // afterwards.
    f.Diseñador = [&](std::int32_t i) {
        abierta = i;
        return false;
    };
    f.Nueva();
    ASSERT_NE(f.Seleccionada(), 0);
    EXPECT_EQ(abierta, f.Seleccionada());
    EXPECT_EQ(Campo(abierta, QStringLiteral("Nombre")), QStringLiteral("Membrete"));
    // Cancelled, nothing opens.
    abierta = 0;
    // The other three arguments are left untouched, since a cancelled wizard must not lead to the
    // designer.
    f.AsistenteNueva = [](QString&, QString&, QString&, bool& cancelado) { cancelado = true; };
    f.Nueva();
    EXPECT_EQ(abierta, 0);
}

TEST_P(Gestor, LaCarpetaDelFabricanteNoSeToca)
{
    // Filed in another letter case, it is still the maker's.
    for (const QString& carpeta : {QStringLiteral("Corvane"), QStringLiteral("corvane")}) {
        // Empties the table so that the second pass has the lower-case folder alone.
        bd().Execute(QStringLiteral("delete from Formularios;"));
        const auto i = Fila(carpeta, QStringLiteral("Cabecera"));
        FrmSelForm f(FrmSelForm::Gestor);
        f.Carga(i);
        ASSERT_EQ(f.Seleccionada(), i);
        avisos->pedidas.clear();
        // A Yes is waiting, but the three refusals must be the only messages: no confirmation is
        // asked and the row survives.
        avisos->Responde(RespuestaMsg::Si);
        f.Editar();
        f.Renombrar();
        f.Borrar();
        EXPECT_EQ(Mensajes(), (QStringList{"No se pueden editar las plantillas de la carpeta Corvane.",
                                           "No se pueden renombrar las plantillas de la carpeta Corvane.",
                                           "No se pueden borrar las plantillas de la carpeta Corvane."}));
        EXPECT_EQ(Campo(i, QStringLiteral("Nombre")), QStringLiteral("Cabecera"));
    }
}

TEST_P(Gestor, Renombrar)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Cabecera"));
    Fila(QStringLiteral("Personalizados"), QStringLiteral("Ocupado"));
    FrmSelForm f(FrmSelForm::Gestor);
    f.Carga(i);
    ASSERT_EQ(f.Seleccionada(), i);
    // Too long, taken, then a name with quotes.
    avisos->Responde(QString(51, u'x'));
    // Each refused name is followed by the answer that dismisses its message, after which the name
    // is asked again. One call to Renombrar thus uses all five answers; the first name, with 51
    // characters, is one over the limit.
    avisos->Responde(RespuestaMsg::Aceptar);
    avisos->Responde(QStringLiteral("Ocupado"));
    avisos->Responde(RespuestaMsg::Aceptar);
    avisos->Responde(QStringLiteral("Dice \"hola\" y 'adiós'"));
    f.Renombrar();
    EXPECT_EQ(Mensajes(), (QStringList{"El nombre de una plantilla no puede tener más de 50 caracteres.",
                                       "Ya existe una plantilla con ese nombre en esta carpeta."}));
    EXPECT_EQ(Campo(i, QStringLiteral("Nombre")), QStringLiteral("Dice \"hola\" y 'adiós'"));
    EXPECT_EQ(f.lstForms->currentItem()->text(), QStringLiteral("Dice \"hola\" y 'adiós'"));
    // The same name in other letter case changes nothing.
    avisos->pedidas.clear();
    // The row's own name does not count as taken, so there is no message, and the stored spelling
    // stays as it was.
    avisos->Responde(QStringLiteral("DICE \"HOLA\" Y 'ADIÓS'"));
    f.Renombrar();
    EXPECT_TRUE(Mensajes().isEmpty());
    EXPECT_EQ(Campo(i, QStringLiteral("Nombre")), QStringLiteral("Dice \"hola\" y 'adiós'"));
    // And it is found again by its folder.
    FrmSelForm g(FrmSelForm::Selector);
    g.Carga(i);
    EXPECT_EQ(g.Seleccionada(), i);
}

TEST_P(Gestor, BorrarUnEncabezadoPreguntaAntes)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Cabecera"));
    const std::int32_t cod = CampoLong(QStringLiteral("Formularios"), QStringLiteral("Cod"), i);
    // Whatever the key, n is this template's Cod, so the deletion finds it in use as a header. Cod
    // is read from the row because it is a separate field from the Index that Fila returns.
    Entradas().LeeEncabezado = [cod](const QString& clave, std::int32_t& c, std::int32_t& n) {
        c = clave == QLatin1String("TestEnc2") ? 77 : 1;
        n = cod;
        return true;
    };
    FrmSelForm f(FrmSelForm::Gestor);
    f.Carga(i);
    // Yes to the first question and No to the second: the row must remain. The second round below
    // answers Yes twice and the row goes.
    avisos->Responde(RespuestaMsg::Si);
    avisos->Responde(RespuestaMsg::No);
    f.Borrar();
    ASSERT_EQ(Mensajes().size(), 2);
    EXPECT_TRUE(Mensajes()[1].contains(QStringLiteral("encabezado de las siguientes páginas de los tests")));
    EXPECT_EQ(avisos->pedidas[1].estilo & 0x300, 256);
    EXPECT_EQ(Campo(i, QStringLiteral("Nombre")), QStringLiteral("Cabecera"));

    avisos->Responde(RespuestaMsg::Si);
    avisos->Responde(RespuestaMsg::Si);
    f.Borrar();
    EXPECT_EQ(Campo(i, QStringLiteral("Nombre")), QString());
    EXPECT_FALSE(f.lstForms->isEnabled());
    EXPECT_FALSE(f.VistaVisible());
}

TEST_P(Gestor, VistaPreviaYPlantillaIlegible)
{
    const auto i = Fila(QStringLiteral("Personalizados"), QStringLiteral("Buena"));
    // The third argument replaces the data Fila stores by default with a text the preview cannot
    // load.
    const auto j = Fila(QStringLiteral("Personalizados"), QStringLiteral("Rota"), QStringLiteral("9$cFormEdit102$"));
    FrmSelForm f(FrmSelForm::Selector);
    f.Carga(i);
    EXPECT_TRUE(f.VistaVisible());
    EXPECT_FALSE(f.VistaIlegible());
    f.Carga(j);
    ASSERT_EQ(f.Seleccionada(), j);
    EXPECT_TRUE(f.VistaIlegible());
    EXPECT_EQ(f.imgVista->text(), QStringLiteral("No se puede mostrar la plantilla."));
    // It can still be chosen.
    EXPECT_TRUE(f.Aceptar());
    EXPECT_EQ(f.Resultado(), j);
    // The viewer of the pictures issue is not there yet.
    f.Carga(i);
    // With no viewer hooked in, AmpliaVista has to answer with a message.
    Entradas().MostrarPicture = {};
    avisos->pedidas.clear();
    f.AmpliaVista();
    EXPECT_EQ(Mensajes(),
              QStringList{"La función Mostrar imagen no está disponible en esta versión del programa."});
}

TEST_P(Gestor, NuevoFormularioNoGuardaEnCorvane)
{
    Fila(QStringLiteral("Corvane"), QStringLiteral("A"));
    FrmNuevoFormulario f;
    // Two corrections at once: 60 characters are cut to 50, and the maker's folder, even in lower
    // case, is replaced by Personalizados.
    f.Carga(QString(60, u'n'), QStringLiteral("corvane"), QStringLiteral("Duplicar plantilla"));
    EXPECT_EQ(f.txtNombre->text().size(), 50);
    ASSERT_NE(f.lstCarpeta->currentItem(), nullptr);
    EXPECT_EQ(f.lstCarpeta->currentItem()->text(), QStringLiteral("Personalizados"));
    avisos->Responde(QStringLiteral("CORVANE"));
    f.NuevaCarpeta();
    EXPECT_EQ(Mensajes(), QStringList{"Ya existe una carpeta con ese nombre."});
    // The refused folder leaves no selection behind, which is why Acepta fails next.
    EXPECT_TRUE(f.lstCarpeta->selectedItems().isEmpty());
    EXPECT_FALSE(f.Acepta());
}

TEST_P(Gestor, AsistenteTamañosYRutas)
{
    FrmAsistenteNuevaPlantilla f;
    f.Carga(QString(), QString());
    EXPECT_EQ(f.cmbCarpeta->currentText(), QStringLiteral("Corvane"));
    EXPECT_FALSE(f.lstPlantillas->isEnabled());
    f.Siguiente();
    EXPECT_EQ(f.Panel(), 1);
    f.Siguiente();
    EXPECT_EQ(f.Panel(), 2);
    f.Siguiente();
    // Without optBasada the wizard goes from panel 2 to 4. Panel 3 belongs to the path based on an
    // existing template, tested in AsistenteLocaleYCopia.
    EXPECT_EQ(f.Panel(), 4);
    f.txtNombre->setText(QStringLiteral("Nueva"));
    // On an empty table the only folder is proposed, and going on takes it.
    ASSERT_EQ(f.lstCarpeta->count(), 1);
    EXPECT_EQ(f.lstCarpeta->selectedItems().size(), 1);
    f.Siguiente();
    EXPECT_EQ(f.Panel(), 5);
    f.Finalizar();
    EXPECT_FALSE(f.Cancelado());
    EXPECT_EQ(f.Carpeta(), QStringLiteral("Personalizados"));
    cFormEdit p;
    QString d = f.Datos();
    p.SerializeIn(d);
    EXPECT_EQ(p.Width(), 10080);
    EXPECT_EQ(p.Height(), 720);

    FrmAsistenteNuevaPlantilla g;
    g.Carga(QString(), QString());
    // A click also emits clicked, which setChecked would not, so handlers tied to either signal
    // run.
    g.optTipoOtro->click();
    g.Siguiente();
    g.Siguiente();
    g.Siguiente();
    g.txtNombre->setText(QStringLiteral("Otra"));
    g.lstCarpeta->setCurrentRow(0);
    g.Siguiente();
    g.Finalizar();
    d = g.Datos();
    // The same object is read into again; the second sizes must replace the first ones.
    p.SerializeIn(d);
    EXPECT_EQ(p.Width(), 8640);
    EXPECT_EQ(p.Height(), 2880);
}

TEST_P(Gestor, AsistenteLocaleYCopia)
{
    const QLocale antes;
    // The default locale is shared by the whole process. It is set before the sizes are written
    // and put back before the checks, so a failing check cannot leave it changed.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    FrmAsistenteNuevaPlantilla t;
    t.TamañosOtro();
    QLocale::setDefault(antes);
    EXPECT_EQ(t.cmbAlto->itemText(0), QStringLiteral("12,7 mm. (1/2 pulg.)"));
    // Heights go up by half inches: index 2 is 3 x 12.7 = 38.1 mm and index 7 is 8 x 12.7 = 101.6
    // mm. The width at index 7 is 8 x 25.4 = 203.2 mm.
    EXPECT_EQ(t.cmbAlto->itemText(2), QStringLiteral("38,1 mm. (1 1/2 pulg.)"));
    EXPECT_EQ(t.cmbAlto->itemText(7), QStringLiteral("101,6 mm. (4 pulg.)"));
    EXPECT_EQ(t.cmbAncho->itemText(7), QStringLiteral("203,2 mm. (8 pulg.)"));

    const QString largo = QString(50, u'L');
    Fila(QStringLiteral("Corvane"), largo);
    FrmAsistenteNuevaPlantilla f;
    f.Carga(largo, QStringLiteral("Corvane"));
    f.optBasada->setChecked(true);
    f.Siguiente();
    EXPECT_EQ(f.Panel(), 3);
    f.Siguiente();
    EXPECT_EQ(f.Panel(), 4);
    // The prefix takes 9 characters, so 41 of the original 50 are kept and the copy's name stays
    // at 50.
    EXPECT_EQ(f.txtNombre->text(), QStringLiteral("Copia de ") + largo.left(41));
    EXPECT_EQ(f.lstCarpeta->currentItem()->text(), QStringLiteral("Personalizados"));
    avisos->Responde(QStringLiteral("CORVANE"));
    f.NuevaCarpeta();
    EXPECT_EQ(Mensajes(), QStringList{"Ya existe una carpeta con ese nombre."});
    f.Anterior();
    EXPECT_EQ(f.Panel(), 3);
}

TEST_P(Gestor, AsistenteNoGuardaEnCorvane)
{
    Fila(QStringLiteral("Corvane"), QStringLiteral("Base"));
    bd().Execute(QStringLiteral("update Formularios set Carpeta = 'Corvane';"));
    FrmAsistenteNuevaPlantilla f;
    f.Carga(QString(), QString());
    f.Siguiente();
    f.Siguiente();
    f.Siguiente();
    f.txtNombre->setText(QStringLiteral("X"));
    // The maker's folder is not listed; a row typed in other case is not
    // offered either.
    EXPECT_LT(BuscaEnListaSinCaso(f.lstCarpeta, QStringLiteral("Corvane")), 0);
    // Drops any proposed folder, so that going on has to be refused.
    f.lstCarpeta->clearSelection();
    f.Siguiente();
    EXPECT_EQ(Mensajes(), QStringList{"Debe seleccionar la carpeta donde se guardará la nueva plantilla."});
}

// Each test above runs for both engines, so a query changed for one must also hold for the other.
INSTANTIATE_TEST_SUITE_P(Motores, Gestor, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
