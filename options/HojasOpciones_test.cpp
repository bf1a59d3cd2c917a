/*
 * Tests the pages of the options dialog through the real dialog. A typical test loads an ini text,
 * opens a page, changes its widgets, accepts or cancels, and then looks at three places: the
 * options in memory, the keys written to the ini, and the messages that were asked for. The
 * messages go to a recorder, avisos, which also supplies the answers, so an answer must be set
 * before the step that asks. Template names, picture descriptions and pickers come from maps and
 * hooks that the tests fill in.
 */
#include "options/DialogoOpcionesPrueba.h"
#include "options/HojaGeneral.h"
#include "options/HojasAula.h"
#include "options/HojasCarpetas.h"
#include "options/HojasImpresion.h"
#include "options/HojasOrigenDatos.h"
#include "shell/Globales.h"
#include "data/CambiosBD.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The starting settings most tests share, with values chosen for their edge cases: a 31st that
// shorter months cannot hold, a postcode that lost its leading zero, an unknown entry Foo in the
// classroom options and a font size the list does not offer. Some tests replace a piece of this
// text, such as Prov=5; if the wording here changes, that replacement finds nothing and the test
// runs on the plain base.
const QString kBase = QStringLiteral(
    "[GENERAL]\nTestsMaxTiempoDef=40\n\n[CURSOS]\nCursoInicioMes=10\nCursoInicioDia=31\n"
    "\n[PRINT]\nLeftMargin=720\n\n[CREADOR]\nNombre=Centro\nDir=C/ Mayor\nPob=Ávila\n"
    "CP=5001\nProv=5\nPais=España\nTlf=920\n\n[AULA]\nOpciones=Preg2=1,Foo=2\n"
    "MaxTiempo=150\nMaxTest=0\nTamFuentePregs=20\nTamFuenteResps=12\n"
    "ControlSesion=1\nImagenDefecto=3,4\n");

class HojasOpciones : public DialogoOpcionesPrueba {
protected:
    // Shows page n and returns it as its own type. The cast is unchecked, so the type must be the
    // one that belongs to the number: 1 is the printing page, 2 the headers, 4 the creator, 8 the
    // general page.
    template <typename H> H* Abre(FrmOpciones2& d, int n)
    {
        d.MuestraHoja(n);
        return static_cast<H*>(d.Hoja(n));
    }
};

// Follows the course start through month changes, where the day list is cut to the month's length
// and a day that no longer fits drops to the last one.
TEST_F(HojasOpciones, GeneralCursoYNumeros)
{
    // The clock is fixed because the length of February depends on the current year, and 2024 is a
    // leap year.
    Reloj::Fija(QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    Carga(kBase);
    FrmOpciones2 d;
    auto* g = static_cast<HojaGeneral*>(d.Hoja(8));
    EXPECT_EQ(g->cmbCursoInicioDia->currentText(), QStringLiteral("31"));
    EXPECT_EQ(g->cmbCursoInicioMes->currentText(), QStringLiteral("Octubre"));
    // Courses off: the lists are disabled but keep the stored start.
    EXPECT_FALSE(g->cmbCursoInicioDia->isEnabled());
    g->chkActivarCursos->setChecked(true);
    EXPECT_TRUE(g->cmbCursoInicioMes->isEnabled());
    // November has 30 days, so the stored 31 becomes 30.
    g->cmbCursoInicioMes->setCurrentText(QStringLiteral("Noviembre"));
    EXPECT_EQ(g->cmbCursoInicioDia->currentText(), QStringLiteral("30"));
    EXPECT_EQ(g->cmbCursoInicioDia->count(), 30);
    g->cmbCursoInicioMes->setCurrentText(QStringLiteral("Febrero"));
    EXPECT_EQ(g->cmbCursoInicioDia->currentText(), QStringLiteral("29")); // 2024
    Reloj::Fija(QDateTime(QDate(2025, 5, 1), QTime(10, 0)));
    // The day list is rebuilt when the month changes, so the test leaves February and comes back
    // for the new year to count. March keeps 29, then February 2025 cuts it to 28.
    g->cmbCursoInicioMes->setCurrentText(QStringLiteral("Marzo"));
    g->cmbCursoInicioMes->setCurrentText(QStringLiteral("Febrero"));
    EXPECT_EQ(g->cmbCursoInicioDia->currentText(), QStringLiteral("28"));

    // Whole numbers round halves to the even neighbour.
    g->txtTestsMaxTiempoDef->setText(QStringLiteral("2.5"));
    g->txtTestsNumFallosDef->setText(QStringLiteral("3.5"));
    g->chkMostrarNota->setChecked(true);
    // The two halves together pin the rule: rounding up would turn 2.5 into 3, and cutting the
    // decimals would turn 3.5 into 3.
    ASSERT_TRUE(d.Aceptar());
    EXPECT_EQ(Opciones().TestsMaxTiempoDef, 2);
    EXPECT_EQ(Opciones().TestsNumFallosDef, 4);
    // What is saved is the date the lists ended on, 28 February, and not the 31 October that was
    // loaded.
    EXPECT_EQ(Opciones().CursoInicioMes, 2);
    EXPECT_EQ(Opciones().CursoInicioDia, 28);
    // The grade switch is written in both sections.
    EXPECT_EQ(Clave(QStringLiteral("VIEW"), QStringLiteral("MostrarNota")), QStringLiteral("-1"));
    EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("MostrarNota")), QStringLiteral("-1"));
    // Looks at the bytes on disk, to see that the lines end in CR LF.
    EXPECT_TRUE(QString::fromLatin1(Disco()).contains(QStringLiteral("TestsMaxTiempoDef=2\r\n")));
}

// A refused value must bring its page to the front and put the focus on the box at fault.
TEST_F(HojasOpciones, GeneralRechazaYEnfoca)
{
    Carga(kBase);
    FrmOpciones2 d;
    d.show();
    auto* g = static_cast<HojaGeneral*>(d.Hoja(8));
    // Leaving page 8 first makes the later check meaningful: the refusal itself has to bring the
    // page back.
    d.MuestraHoja(0);
    // The box takes three characters, so "1000" cannot be typed there.
    g->txtTestsNumFallosDef->setText(QStringLiteral("1000"));
    EXPECT_EQ(g->txtTestsNumFallosDef->text(), QStringLiteral("100"));
    // -10 fits in three characters and is below 0, so it reaches the range check that a number
    // above 999 cannot reach by typing.
    g->txtTestsNumFallosDef->setText(QStringLiteral("-10"));
    EXPECT_FALSE(d.Aceptar());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("El número de fallos permitidos por defecto debe estar comprendido entre 0 y 999."));
    EXPECT_EQ(d.HojaActual(), 8);
    EXPECT_EQ(d.focusWidget(), g->txtTestsNumFallosDef);
}

// Goes through the printing page's checks by calling Valida directly, and accepts the dialog once
// at the end to see what is stored.
TEST_F(HojasOpciones, ImpresionMargenesYPreguntasPorPagina)
{
    Carga(kBase);
    FrmOpciones2 d;
    auto* p = Abre<HojaImpresion>(d, 1);
    // 720 twips divided by 567 is 1.2698, shown with two decimals and a comma. The right margin
    // has no key in the base text and shows as zero.
    EXPECT_EQ(p->txtMargenH0->text(), QStringLiteral("1,27"));
    EXPECT_EQ(p->txtMargenHF->text(), QStringLiteral("0,00"));
    EXPECT_EQ(p->txtQuestionsPerPage->text(), QStringLiteral("6,6,7,7,7,7"));

    // One bad list for each message. In the last one the comma separates two numbers, so 0,5 is a
    // 0 followed by a 5, and the 0 is out of range.
    const struct {
        const char* lista;
        const char16_t* mensaje;
    } malas[] = {
        {"", u"La lista de preguntas por página está vacía. Debe introducir al menos un número."},
        {"6,7,", u"La lista de preguntas por página no debe terminar en una coma."},
        {"6,,7", u"La lista de preguntas por página es incorrecta. Hay dos o más comas seguidas."},
        {"6,x", u"La lista de preguntas por página es incorrecta. Hay un elemento que no es numérico."},
        {"0,5", u"La lista de preguntas por página es incorrecta. Hay un elemento que no está en el rango 1-100."},
    };
    // The record is cleared in each round so that the count of one proves a single message for
    // that list.
    for (const auto& m : malas) {
        avisos.pedidas.clear();
        p->txtQuestionsPerPage->setText(QString::fromLatin1(m.lista));
        EXPECT_FALSE(p->Valida()) << m.lista;
        ASSERT_EQ(avisos.pedidas.size(), 1u) << m.lista;
        EXPECT_EQ(avisos.pedidas[0].mensaje, QString::fromUtf16(m.mensaje));
    }
    // Above 10 asks once, about the first; Yes accepts the rest.
    avisos.pedidas.clear();
    avisos.Responde(RespuestaMsg::Si);
    // 12 and 15 are both above 10, yet one question is expected.
    p->txtQuestionsPerPage->setText(QStringLiteral("6,12,15"));
    EXPECT_TRUE(p->Valida());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(
        avisos.pedidas[0].mensaje.startsWith(QStringLiteral("Ha introducido un número de preguntas superior a 10")));
    avisos.pedidas.clear();
    // The same list with the answer No is refused.
    avisos.Responde(RespuestaMsg::No);
    EXPECT_FALSE(p->Valida());
    EXPECT_EQ(avisos.pedidas.size(), 1u); // the question, and no message after it
    avisos.pedidas.clear();
    // Numbers up to 10 pass without a question.
    p->txtQuestionsPerPage->setText(QStringLiteral("6,6,7,7,7,7"));
    EXPECT_TRUE(p->Valida());
    EXPECT_TRUE(avisos.pedidas.empty());

    // A margin beyond 10 cm is refused by name, with a decimal comma too.
    p->txtMargenVF->setText(QStringLiteral("10,5"));
    EXPECT_FALSE(p->Valida());
    EXPECT_EQ(avisos.pedidas.back().mensaje,
              QStringLiteral("El margen inferior debe ser un número de centímetros entre 0 y 10."));
    // The lower limit: a negative margin is refused as well.
    p->txtMargenVF->setText(QStringLiteral("-1"));
    EXPECT_FALSE(p->Valida());
    // 10 is the limit itself and is accepted; 10 times 567 gives the 5670 checked below.
    p->txtMargenVF->setText(QStringLiteral("10"));
    // 1,5 times 567 is 850.5, which is stored as 851.
    p->txtMargenH0->setText(QStringLiteral("1,5"));
    // Text with no number in it reads as 0, which is within the range, so the page is accepted and
    // the top margin becomes 0.
    p->txtMargenV0->setText(QStringLiteral("nada"));
    p->chkDotMatrix->setChecked(true);
    ASSERT_TRUE(d.Aceptar());
    EXPECT_EQ(Opciones().LeftMargin, 851);
    EXPECT_EQ(Opciones().TopMargin, 0);
    EXPECT_EQ(Opciones().BottomMargin, 5670);
    EXPECT_EQ(Clave(QStringLiteral("PRINT"), QStringLiteral("LeftMargin")), QStringLiteral("851"));
    // A ticked switch is written as -1.
    EXPECT_EQ(Clave(QStringLiteral("PRINT"), QStringLiteral("DotMatrix")), QStringLiteral("-1"));
}

// Header choices go straight to the options, so the test reads them after each click and again
// after cancelling.
TEST_F(HojasOpciones, EncabezadosActuanEnElMomento)
{
    Carga(kBase);
    // Missing keys name the shipped templates.
    EXPECT_EQ(Opciones().TestEnc1, (ParOpcion{1, 1}));
    EXPECT_EQ(Opciones().TestEnc2, (ParOpcion{1, 2}));
    EXPECT_EQ(Opciones().CorrEnc, (ParOpcion{1, 3}));
    // formularios gives a template's name by its pair and codigos gives the pair for a picker
    // index. The pair 1,2 has no name here on purpose.
    formularios[{1, 1}] = QStringLiteral("Cabecera");
    formularios[{7, 9}] = QStringLiteral("Otra");
    codigos[42] = {7, 9};
    FrmOpciones2 d;
    auto* h = Abre<HojaEncabezados>(d, 2);
    EXPECT_EQ(h->lblNombre[0]->text(), QStringLiteral(" Cabecera"));
    EXPECT_EQ(h->lblNombre[1]->text(), QStringLiteral(" (ninguno)")); // a template that is gone
    EXPECT_EQ(Opciones().TestEnc2, (ParOpcion{1, 2})); // keeps its value
    // Clearing asks, No being the default.
    avisos.Responde(RespuestaMsg::No);
    h->Quita(0);
    EXPECT_EQ(avisos.pedidas.back().mensaje,
              QStringLiteral("¿Desea eliminar el encabezado de la primera página del test?"));
    // The sum is the Yes/No buttons, the question icon and the second button as default.
    EXPECT_EQ(avisos.pedidas.back().estilo, 4 + 32 + 256);
    EXPECT_EQ(Opciones().TestEnc1, (ParOpcion{1, 1}));
    avisos.Responde(RespuestaMsg::Si);
    h->Quita(0);
    EXPECT_EQ(Opciones().TestEnc1, (ParOpcion{0, 0}));
    EXPECT_EQ(h->lblNombre[0]->text(), QStringLiteral(" (ninguno)"));
    // Choosing takes effect at once, even when the dialog is cancelled.
    EntornoDialogoOpciones().SeleccionaFormulario = [](std::int32_t) { return 42; };
    // The picker's 42 becomes the pair 7,9 through codigos, and that pair has the name Otra.
    h->Elige(2);
    EXPECT_EQ(Opciones().CorrEnc, (ParOpcion{7, 9}));
    EXPECT_EQ(h->lblNombre[2]->text(), QStringLiteral(" Otra"));
    // A picker that returns 0 was closed without a choice, so row 1 keeps its pair.
    EntornoDialogoOpciones().SeleccionaFormulario = [](std::int32_t) { return 0; };
    h->Elige(1);
    EXPECT_EQ(Opciones().TestEnc2, (ParOpcion{1, 2}));
    d.cmdCancelar->click();
    EXPECT_EQ(Opciones().CorrEnc, (ParOpcion{7, 9}));
    // The next save stores them.
    ASSERT_EQ(GuardaOpciones(), 0);
    const QString disco = QString::fromLatin1(Disco());
    // A cleared header is written as a plain 0. Leaving the key out would bring the shipped
    // template back at the next load.
    EXPECT_TRUE(disco.contains(QStringLiteral("\r\nTestEnc1=0\r\n")));
    EXPECT_TRUE(disco.contains(QStringLiteral("\r\nCorrEnc=7,9\r\n")));
    // The second header still holds the pair a missing key stands for, so no key is written.
    EXPECT_FALSE(disco.contains(QStringLiteral("TestEnc2")));
}

// A restore from the backup page replaces the rows the pages name: the
// templates' names and the picture's description are read again.
TEST_F(HojasOpciones, TrasRestaurarLosNombresSeLeenDeNuevo)
{
    Carga(kBase);
    formularios[{1, 1}] = QStringLiteral("Cabecera");
    formularios[{1, 2}] = QStringLiteral("Siguientes");
    QString imagen = QStringLiteral("Antes");
    // The hook captures the text by reference, so changing the variable later changes what the
    // page reads next.
    EntornoDialogoOpciones().DescripcionImagenPorCodigo = [&imagen](std::int32_t a, std::int32_t b) {
        return a == 3 && b == 4 ? imagen : QString();
    };
    FrmOpciones2 d;
    auto* h = Abre<HojaEncabezados>(d, 2);
    auto* a = Abre<HojaAula>(d, 5);
    EXPECT_EQ(h->lblNombre[0]->text(), QStringLiteral(" Cabecera"));
    EXPECT_EQ(a->txtImagenDefecto->text(), QStringLiteral("Antes"));
    // Both pages are already open at this point. One template disappears, another changes its name
    // and the picture gets a new description, with the stored pairs untouched.
    formularios.erase({1, 1});
    formularios[{1, 2}] = QStringLiteral("Restaurada");
    imagen = QStringLiteral("Restaurada");
    // The signal is what makes the open pages read again; without it the labels would still show
    // the old names.
    AvisaCambiosBD();
    EXPECT_EQ(h->lblNombre[0]->text(), QStringLiteral(" (ninguno)"));
    EXPECT_EQ(h->lblNombre[1]->text(), QStringLiteral(" Restaurada"));
    EXPECT_EQ(a->txtImagenDefecto->text(), QStringLiteral("Restaurada"));
}

// Covers the picker for folders and for a file, a cancelled picker, and a folder left empty.
TEST_F(HojasOpciones, CarpetasSeEligenYSeAceptanVacias)
{
    Carga(kBase);
    FrmOpciones2 d;
    auto* c = Abre<HojaCarpetas>(d, 0);
    // The text given here is the path the picker will return; an empty one stands for a cancelled
    // picker.
    avisos.Responde(QStringLiteral("/srv/imagenes"));
    c->Elige(0);
    EXPECT_EQ(avisos.pedidas.back().tipo, TipoPeticion::Carpeta);
    EXPECT_EQ(avisos.pedidas.back().titulo, QStringLiteral("Carpeta de imágenes"));
    EXPECT_EQ(avisos.pedidas.back().mensaje, QStringLiteral("Seleccione la carpeta de imágenes."));
    EXPECT_EQ(c->txtRuta[0]->text(), QStringLiteral("/srv/imagenes"));
    // Cancelled: the text stays.
    avisos.Responde(QString());
    c->Elige(0);
    EXPECT_EQ(c->txtRuta[0]->text(), QStringLiteral("/srv/imagenes"));
    avisos.Responde(QStringLiteral("/usr/bin/gimp"));
    // Row 4 is a program, so a file is asked for instead of a folder.
    c->Elige(4);
    EXPECT_EQ(avisos.pedidas.back().tipo, TipoPeticion::Archivo);
    // An empty books folder is not refused and is stored empty.
    c->txtRuta[1]->clear();
    ASSERT_TRUE(d.Aceptar());
    EXPECT_EQ(Opciones().ImagesPath, QStringLiteral("/srv/imagenes"));
    EXPECT_EQ(Opciones().ImageEditorPath, QStringLiteral("/usr/bin/gimp"));
    EXPECT_TRUE(Opciones().BooksPath.isEmpty());
}

// Ties three fields together: a Spanish province locks the country, a foreign entry opens it, and
// the postcode is a number in the options but five digits on the page.
TEST_F(HojasOpciones, CreadorProvinciaPaisYCodigoPostal)
{
    Carga(kBase);
    FrmOpciones2 d;
    auto* c = Abre<HojaCreador>(d, 4);
    // The ini holds 5001, since a number cannot keep its leading zero; the page pads it to 05001.
    EXPECT_EQ(c->txtCreCP->text(), QStringLiteral("05001")) << "five digits, as written";
    ASSERT_EQ(c->cmbCreProv->count(), 5);
    EXPECT_EQ(c->cmbCreProv->itemText(0), QStringLiteral("<Extranjero>"));
    EXPECT_EQ(c->cmbCreProv->currentText(), QStringLiteral("Ávila"));
    EXPECT_FALSE(c->txtCrePais->isEnabled());
    // Abroad, the country box opens with its text kept; Spain is refused there.
    c->cmbCreProv->setCurrentIndex(1);
    EXPECT_TRUE(c->txtCrePais->isEnabled());
    EXPECT_EQ(c->txtCrePais->text(), QStringLiteral("España"));
    // The country box kept España when it opened, and that contradicts a foreign entry, so the
    // dialog refuses until the text changes.
    EXPECT_FALSE(d.Aceptar());
    EXPECT_TRUE(
        avisos.pedidas.back().mensaje.startsWith(QStringLiteral("Si selecciona <Unión Europea> o <Extranjero>")));
    c->txtCrePais->setText(QStringLiteral("Francia"));
    c->txtCreCP->setText(QStringLiteral("08001"));
    ASSERT_TRUE(d.Aceptar());
    // 08001 is stored as the number 8001, and the foreign entry at index 1 as the province code
    // 98.
    EXPECT_EQ(Opciones().CP, 8001);
    EXPECT_EQ(Opciones().Prov, 98);
    EXPECT_EQ(Opciones().Pais, QStringLiteral("Francia"));
    EXPECT_EQ(Clave(QStringLiteral("CREADOR"), QStringLiteral("CP")), QStringLiteral("8001"));
}

// Two ways to end up with no province chosen: a code the list lacks, and no list at all.
TEST_F(HojasOpciones, CreadorConProvinciaDesconocidaOSinLista)
{
    Carga(QString(kBase).replace(QStringLiteral("Prov=5"), QStringLiteral("Prov=77")));
    {
        // The first dialog lives in its own block, so it is gone before the second one is built.
        FrmOpciones2 d;
        auto* c = Abre<HojaCreador>(d, 4);
        // 77 matches no entry, so nothing is selected instead of some other province, and
        // accepting asks for one.
        EXPECT_EQ(c->cmbCreProv->currentIndex(), -1);
        EXPECT_FALSE(d.Aceptar());
        EXPECT_EQ(avisos.pedidas.back().mensaje, QStringLiteral("Debe seleccionar la provincia del creador. "
                                                                "Habitualmente será la misma que la del Centro."));
        EXPECT_EQ(d.HojaActual(), 4);
    }
    // Cleared so that the next count covers just the message about the removed list.
    avisos.pedidas.clear();
    QFile::remove(tmp_.Ruta(QStringLiteral("programa/Provincias.ini")));
    FrmOpciones2 d;
    auto* c = Abre<HojaCreador>(d, 4);
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Archivo dañado"));
    EXPECT_EQ(c->cmbCreProv->count(), 0);
}

// A creator with no postcode yet shows an empty box, not "0", and is asked
// for one.
TEST_F(HojasOpciones, CreadorSinCodigoPostalLoPide)
{
    // A postcode of 0 stands for none.
    Carga(QString(kBase).replace(QStringLiteral("CP=5001"), QStringLiteral("CP=0")));
    FrmOpciones2 d;
    auto* c = Abre<HojaCreador>(d, 4);
    EXPECT_EQ(c->txtCreCP->text(), QString());
    EXPECT_FALSE(d.Aceptar());
    EXPECT_TRUE(avisos.pedidas.back().mensaje.startsWith(QStringLiteral("Debe introducir el código postal del creador")));
}

// Accepting the classroom page must not damage settings it cannot show, such as an unknown option
// or a font size outside the list.
TEST_F(HojasOpciones, AulaVistaGuardaLoQueNoConoce)
{
    Carga(kBase);
    // Index 11 of the picker stands for the pair 5,6, which is what should reach the ini.
    codigos[11] = {5, 6};
    FrmOpciones2 d;
    auto* a = Abre<HojaAula>(d, 5);
    EXPECT_EQ(a->txtImagenDefecto->text(), QStringLiteral("Imagen 3-4"));
    EXPECT_FALSE(a->chkAulaOpciones[0]->isChecked());
    // An entry counts as ticked by its name, even with a value attached as in Preg2=1.
    EXPECT_TRUE(a->chkAulaOpciones[1]->isChecked());
    EXPECT_EQ(a->cmbTamFuentePregs->currentText(), QStringLiteral("Predeterminado")); // 20 is not listed
    EXPECT_EQ(a->cmbTamFuenteResps->currentText(), QStringLiteral("12 puntos"));
    EXPECT_TRUE(a->chkControlSesion->isChecked()); // non-zero is ticked
    EntornoDialogoOpciones().SeleccionaImagen = [] { return 11; };
    a->EligeImagen();
    EXPECT_EQ(a->txtImagenDefecto->text(), QStringLiteral("Imagen 11"));
    ASSERT_TRUE(d.Aceptar());
    // Neither box was changed, so the list is written back as it was, with Foo=2 in its place.
    EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("Opciones")), QStringLiteral("Preg2=1,Foo=2"));
    // Left as loaded, a size the list does not offer stays as it is stored.
    EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("TamFuentePregs")), QStringLiteral("20"));
    EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("TamFuenteResps")), QStringLiteral("12"));
    EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("ImagenDefecto")), QStringLiteral("5,6"));
    // The tick box was left alone, so the stored 1 stays and is not rewritten as -1.
    EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("ControlSesion")), QStringLiteral("1"));
    // Clave gives an empty text here: accepting the page adds no key for this switch.
    EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("NoExpandirTestsEstads")), QString());
}

// Unticking takes an entry out with its value, and ticking appends a bare name at the end. The
// rest of the list keeps its order.
TEST_F(HojasOpciones, AulaOpcionesMarcadasYQuitadas)
{
    const struct {
        const char* guardada;
        bool barra, preg2;
        const char* escrita;
    } casos[] = {
        {"Preg2=1,Foo=2", true, false, "Foo=2,BarraPregs"},
        {"BarraPregs, Preg2", false, false, " Preg2"},
        {"", true, true, "BarraPregs,Preg2"},
    };
    for (const auto& c : casos) {
        Carga(QString(kBase).replace(QStringLiteral("Opciones=Preg2=1,Foo=2"),
                                     QStringLiteral("Opciones=") + QString::fromLatin1(c.guardada)));
        FrmOpciones2 d;
        auto* a = Abre<HojaAula>(d, 5);
        a->chkAulaOpciones[0]->setChecked(c.barra);
        a->chkAulaOpciones[1]->setChecked(c.preg2);
        // The picture is cleared in each round, and its key must then read as empty.
        a->QuitaImagen();
        ASSERT_TRUE(d.Aceptar());
        EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("Opciones")), QString::fromLatin1(c.escrita))
            << c.guardada;
        EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("ImagenDefecto")), QString());
        // The ini is closed at the end of a round because the next one loads its own text.
        IniFilePlus::CloseIniFile();
    }
}

// A limit is a tick box plus its value: a stored 0 means no limit and shows as an unticked box.
TEST_F(HojasOpciones, AulaLimites)
{
    Carga(kBase);
    FrmOpciones2 d;
    auto* l = Abre<HojaLimites>(d, 6);
    EXPECT_TRUE(l->chkMaxTiempo->isChecked());
    // 150 minutes are split into 2 hours and 30 minutes.
    EXPECT_EQ(l->txtMaxTiempoHoras->text(), QStringLiteral("2"));
    EXPECT_EQ(l->txtMaxTiempoMins->text(), QStringLiteral("30"));
    EXPECT_FALSE(l->chkMaxTest->isChecked());
    EXPECT_EQ(l->txtMaxTest->text(), QStringLiteral("0"));
    EXPECT_FALSE(l->txtMaxTest->isEnabled());
    // Checking the box opens its text; "0" is then refused.
    l->chkMaxTest->click();
    EXPECT_TRUE(l->txtMaxTest->isEnabled());
    EXPECT_FALSE(d.Aceptar());
    EXPECT_EQ(avisos.pedidas.back().mensaje, QStringLiteral("El límite de tests debe ser un número entre 1 y 999."));
    l->txtMaxTest->setText(QStringLiteral("3"));
    // Zero hours and zero minutes with the box ticked would be a limit of nothing, so it is
    // refused.
    l->txtMaxTiempoHoras->setText(QStringLiteral("0"));
    l->txtMaxTiempoMins->setText(QStringLiteral("0"));
    EXPECT_FALSE(d.Aceptar());
    EXPECT_EQ(avisos.pedidas.back().mensaje, QStringLiteral("El límite de tiempo debe ser mayor que 0. Especifique un "
                                                            "límite de horas o minutos."));
    // 1 hour and 5 minutes are joined again as 60 + 5 = 65.
    l->txtMaxTiempoHoras->setText(QStringLiteral("1"));
    l->txtMaxTiempoMins->setText(QStringLiteral("5"));
    ASSERT_TRUE(d.Aceptar());
    EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("MaxTest")), QStringLiteral("3"));
    EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("MaxTiempo")), QStringLiteral("65"));
}

// Unticking the time limit writes 0 over the stored 150, whatever the hour and minute boxes still
// hold.
TEST_F(HojasOpciones, AulaSinLimiteDeTiempoEscribeCero)
{
    Carga(kBase);
    FrmOpciones2 d;
    auto* l = Abre<HojaLimites>(d, 6);
    l->chkMaxTiempo->click();
    EXPECT_FALSE(l->txtMaxTiempoHoras->isEnabled());
    ASSERT_TRUE(d.Aceptar());
    EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("MaxTiempo")), QStringLiteral("0"));
}

// Each text names the thing as it is here, not as it was under Windows.
TEST_F(HojasOpciones, LosTextosDicenLoQueHayEnLinux)
{
    Carga(kBase);
    FrmOpciones2 d;
    auto* g = Abre<HojaGeneral>(d, 8);
    auto* o = Abre<HojaOrigenDatos>(d, 11);
    // A text and the words that must not appear in it.
    struct {
        QString texto;
        std::initializer_list<const char*> ajenas;
    } casos[] = {
        {o->c.optMDB->text(), {"Access", "MDB"}},
        {g->findChild<QLabel*>(QStringLiteral("lblNotaComillas"))->text(), {"16 bits"}},
        {Opciones().RondaxoBDFile, {"C:", "\\"}},
    };
    for (const auto& c : casos) {
        // An empty text would contain none of the words and pass unnoticed, so it is ruled out
        // first.
        EXPECT_FALSE(c.texto.isEmpty());
        for (const char* a : c.ajenas)
            EXPECT_FALSE(c.texto.contains(QLatin1String(a))) << c.texto.toStdString();
    }
    EXPECT_TRUE(Opciones().RondaxoBDFile.startsWith(u'/'));
    // Nothing is written for the default link.
    ASSERT_TRUE(d.Aceptar());
    // The default path is not pinned in the ini, so its key stays empty after a save.
    EXPECT_TRUE(Clave(QStringLiteral("DIRS"), QStringLiteral("RondaxoBDFile")).isEmpty());
}

// The menus are built at start: a change of course management says so, and
// only in the program whose menus they are.
TEST_F(HojasOpciones, CambiarLaGestionDeCursosAvisaDelReinicio)
{
    // The notice needs both conditions: the right program and a real change. The third case
    // changes the switch in the other program and expects silence.
    struct {
        ProgramaOpciones programa;
        bool cambia;
        bool aviso;
    } casos[] = {
        {ProgramaOpciones::Tutor, true, true},
        {ProgramaOpciones::Tutor, false, false},
        {ProgramaOpciones::Configurar, true, false},
    };
    for (const auto& c : casos) {
        Carga(kBase);
        avisos.pedidas.clear();
        FrmOpciones2 d(c.programa);
        auto* g = Abre<HojaGeneral>(d, 8);
        // The base text has no key for courses, so they start switched off and one click is a
        // change.
        ASSERT_FALSE(g->chkActivarCursos->isChecked());
        if (c.cambia)
            g->chkActivarCursos->click();
        ASSERT_TRUE(d.Aceptar());
        EXPECT_EQ(Opciones().ActivarCursos, c.cambia);
        // Tests for an empty record first, because back() on an empty vector is undefined.
        const bool avisado = !avisos.pedidas.empty()
                             && avisos.pedidas.back().mensaje
                                    == QStringLiteral("Deberá reiniciar %1 para que los cambios surtan efecto.")
                                           .arg(TituloAplicacion());
        EXPECT_EQ(avisado, c.aviso) << int(c.programa) << c.cambia;
        // The longer text must name the menu concerned.
        if (avisado)
            EXPECT_TRUE(avisos.pedidas.back().extendido.contains(QStringLiteral("\"Cursos\"")));
    }
}

// A folder typed relative is held in full, against the settings folder the
// program reads it from at start, and the page shows it so.
TEST_F(HojasOpciones, CarpetaRelativaSeGuardaEntera)
{
    // Covers a plain name, a path that climbs one level, a file inside a subfolder and a bare
    // program name.
    Carga(kBase);
    FrmOpciones2 d;
    auto* c = Abre<HojaCarpetas>(d, 0);
    c->txtRuta[1]->setText(QStringLiteral("Libros2"));
    c->txtRuta[2]->setText(QStringLiteral("../Vídeos"));
    c->txtRuta[3]->setText(QStringLiteral("rondaxo/tablas rondaxo.mdb"));
    c->txtRuta[4]->setText(QStringLiteral("gimp"));
    ASSERT_TRUE(d.Aceptar());
    const QString F = CarpetaOpciones();
    EXPECT_EQ(Opciones().BooksPath, F + QStringLiteral("/Libros2"));
    // The box itself is updated on accepting, so the user sees the full path and not the text
    // typed.
    EXPECT_EQ(c->txtRuta[1]->text(), Opciones().BooksPath);
    // The two dots are resolved, not kept: the folder ends up beside the settings folder.
    EXPECT_EQ(Opciones().VidsPath, QFileInfo(F).path() + QStringLiteral("/Vídeos"));
    EXPECT_EQ(Opciones().RondaxoBDFile, F + QStringLiteral("/rondaxo/tablas rondaxo.mdb"));
    // A program name is looked up on the search path, so it stays.
    EXPECT_EQ(Opciones().ImageEditorPath, QStringLiteral("gimp"));
    // Read back at the next start, the same folder.
    LeeOpciones();
    // A full path read back must come out unchanged, without the settings folder being put in
    // front a second time.
    EXPECT_EQ(Opciones().BooksPath, F + QStringLiteral("/Libros2"));
    EXPECT_EQ(Opciones().RondaxoBDFile, F + QStringLiteral("/rondaxo/tablas rondaxo.mdb"));
}

} // namespace
