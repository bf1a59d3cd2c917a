/*
 * Drives the text dialogs (search, selector, new text, edit) through their widgets and handlers,
 * without running them modally. Every message box or child dialog they ask for becomes a request
 * recorded in pedidas, so a test reads back its title, text and extras. Contesta supplies the
 * replies by request type, and a request left unanswered counts as cancelled. The tests of the
 * selector and of new texts need a database and run once for each engine, while the plain ones do
 * without it.
 */
#include "media/PruebaTextos.h"
#include "media/frmBuscarTextos.h"
#include "media/frmNuevoTexto.h"
#include "media/frmSelTexto.h"
#include "media/visor/frmMostrarTexto.h"
#include "questions/PanelCategorias.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
// The empty subclass gives these tests a suite name of their own, which the instantiation at the
// end binds to the engines.
class Dialogos : public PruebaTextos {};
}

TEST(BuscarTextos, AbreVacioYDevuelveElTextoSinRecortar)
{
    AvisosDePrueba avisos;
    FrmBuscarTextos f;
    EXPECT_TRUE(f.Texto()->text().isEmpty());
    EXPECT_TRUE(f.EnDescripcion()->isChecked());
    EXPECT_FALSE(f.EnTexto()->isChecked());

    struct Caso {
        QString texto;
        bool desc, enTexto;
        QString mensaje;
    };
    // The first two rows each break one rule: no text with a box marked, then text with no box
    // marked. The third is valid, and its outer spaces must come back untouched.
    const Caso casos[] = {
        {QString(), true, false, QStringLiteral("Debe introducir el texto a buscar.")},
        {QStringLiteral("x"), false, false, QStringLiteral("Debe marcar al menos un lugar donde buscar.")},
        {QStringLiteral("  a b "), false, true, QString()},
    };
    for (const Caso& c : casos) {
        // Requests pile up over the loop, so the list is emptied for the count of one below to
        // cover this case alone.
        avisos.pedidas.clear();
        f.Texto()->setText(c.texto);
        f.EnDescripcion()->setChecked(c.desc);
        f.EnTexto()->setChecked(c.enTexto);
        f.Buscar();
        // An empty mensaje marks the accepted case. There is just one, so the expected boxes can
        // be written as constants: enTexto true, enDescripcion false.
        if (c.mensaje.isEmpty()) {
            EXPECT_FALSE(f.Cancelado());
            EXPECT_EQ(f.Resultado().texto, c.texto);
            EXPECT_EQ(f.Resultado().enTexto, true);
            EXPECT_EQ(f.Resultado().enDescripcion, false);
        } else {
            ASSERT_EQ(avisos.pedidas.size(), 1u);
            EXPECT_EQ(avisos.pedidas[0].mensaje, c.mensaje);
            EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Buscar textos"));
            // A refusal leaves the dialog cancelled. This holds here because the refused cases
            // come before the accepted one, which turns the flag off.
            EXPECT_TRUE(f.Cancelado());
        }
    }
    // Each showing starts afresh.
    f.Carga();
    EXPECT_TRUE(f.Texto()->text().isEmpty());
    EXPECT_TRUE(f.EnDescripcion()->isChecked());
    // The last case had left Cancelado false, so this shows that Carga sets it back along with the
    // fields.
    EXPECT_TRUE(f.Cancelado());
}

TEST(BuscarTextos, CanceladoPorLaCostura)
{
    AvisosDePrueba avisos;
    BusquedaTextos b;
    b.texto = QStringLiteral("sin tocar");
    // With no answer prepared, Mostrar returns false and must leave the caller's structure as it
    // was, so a caller can pass in its previous search.
    EXPECT_FALSE(frmBuscarTextos::Mostrar(b));
    EXPECT_EQ(b.texto, QStringLiteral("sin tocar"));
}

TEST_P(Dialogos, SelectorAbreEnTextosSinSeleccion)
{
    // raiz is the category at /Textos/, where the selector opens, and not the root "/" of the
    // category tree.
    const std::int32_t a = Texto(raiz, QStringLiteral("alfa"), QStringLiteral("texto alfa"));
    Texto(raiz, QStringLiteral("beta"));
    FrmSelTexto f;
    f.Carga();
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Textos/"));
    EXPECT_EQ(Entradas(f.Lista()), (QStringList{QStringLiteral("alfa"), QStringLiteral("beta")}));
    EXPECT_TRUE(Seleccion(f.Lista()).isEmpty());
    // Both buttons follow the selection: a filled list with no row chosen keeps them off.
    EXPECT_FALSE(f.BotonAceptar()->isEnabled());
    EXPECT_FALSE(f.BotonVistaPrevia()->isEnabled());

    f.Lista()->setCurrentRow(0);
    EXPECT_TRUE(f.BotonAceptar()->isEnabled());
    EXPECT_TRUE(f.BotonVistaPrevia()->isEnabled());

    // The preview shows the text, offering Edit for it.
    f.VistaPrevia();
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].tipo, TipoPeticion::MostrarTexto);
    EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Vista previa"));
    EXPECT_EQ(avisos->pedidas[0].valor, QStringLiteral("texto alfa"));
    EXPECT_EQ(avisos->pedidas[0].extra.value(QStringLiteral("opciones")).toInt(), 2);
    // The request carries the text itself in valor and its key in indice, so that an answer of
    // Edit can tell which text to open.
    EXPECT_EQ(avisos->pedidas[0].extra.value(QStringLiteral("indice")).toInt(), a);

    // Cancel gives 0 even after a selection.
    f.reject();
    // Row 0 is still selected here. Choosing a row does not set the result; only Aceptar copies
    // the selected key into it, as the next two lines show.
    EXPECT_EQ(f.Resultado(), 0);
    f.Aceptar();
    EXPECT_EQ(f.Resultado(), a);

    // An empty category offers nothing.
    f.Panel()->Path(QStringLiteral("/Textos/Tema A"));
    // Both texts were filed under raiz, so Tema A has none, and the list itself is disabled as
    // well as the buttons.
    EXPECT_FALSE(f.Lista()->isEnabled());
    EXPECT_FALSE(f.BotonAceptar()->isEnabled());
}

// Entering the list by keyboard chooses the row it marks.
TEST_P(Dialogos, SelectorElTecladoEntraEligiendoLaPrimera)
{
    const std::int32_t a = Texto(raiz, QStringLiteral("alfa"));
    Texto(raiz, QStringLiteral("beta"));
    FrmSelTexto f;
    f.Carga();
    f.show();
    f.activateWindow();
    // Qt delivers focus events only inside the active window, so the test must wait for activation
    // before moving the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_TRUE(Seleccion(f.Lista()).isEmpty());
    // Tab is given as the reason to imitate arriving by keyboard. Nothing was selected before, so
    // the selection seen next comes from the focus alone.
    f.Lista()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Seleccion(f.Lista()), QStringLiteral("alfa"));
    EXPECT_TRUE(f.BotonAceptar()->isEnabled());
    f.Aceptar();
    EXPECT_EQ(f.Resultado(), a);
}

TEST_P(Dialogos, SelectorBusquedaSinResultadosDejaLosBotonesApagados)
{
    Texto(raiz, QStringLiteral("alfa"));
    FrmSelTexto f;
    f.Carga();
    // A row is selected first, so that the buttons are on and the failed search has to turn them
    // off.
    f.Lista()->setCurrentRow(0);
    Contesta({{TipoPeticion::BuscarTextos, [](const Peticion&) -> QVariant {
                   return QVariantMap{{QStringLiteral("texto"), QStringLiteral("zzz")},
                                      {QStringLiteral("desc"), true},
                                      {QStringLiteral("enTexto"), true}};
               }}});
    f.Buscar();
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("Resultados de la búsqueda"));
    // The notice is a row of the list like any other, but it stands for no text, so it must not
    // enable the buttons.
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("(No se encontraron elementos)")});
    EXPECT_FALSE(f.BotonAceptar()->isEnabled());
    EXPECT_FALSE(f.BotonVistaPrevia()->isEnabled());
    // A search that finds selects its first entry.
    Contesta({{TipoPeticion::BuscarTextos, [](const Peticion&) -> QVariant {
                   // "LF" finds "alfa": the match ignores case and may fall inside the word. With
                   // enTexto false it can only come from the description.
                   return QVariantMap{{QStringLiteral("texto"), QStringLiteral("LF")},
                                      {QStringLiteral("desc"), true},
                                      {QStringLiteral("enTexto"), false}};
               }}});
    f.Buscar();
    EXPECT_EQ(Seleccion(f.Lista()), QStringLiteral("alfa"));
    EXPECT_TRUE(f.BotonAceptar()->isEnabled());
}

TEST_P(Dialogos, VistaPreviaYEditarAbrenLaVentanaConElSelectorAbierto)
{
    const std::int32_t a = Texto(temaA, QStringLiteral("alfa"), QStringLiteral("texto alfa"));
    FrmSelTexto f;
    f.Carga();
    f.Panel()->Path(QStringLiteral("/Textos/Tema A"));
    f.Lista()->setCurrentRow(0);
    // Returning the index received is how the preview reports that Edit was pressed; the selector
    // then opens the text window on that key.
    Contesta({{TipoPeticion::MostrarTexto, [](const Peticion& p) { return p.extra.value(QStringLiteral("indice")); }}});
    f.VistaPrevia();
    auto* v = qobject_cast<FrmTextos*>(principal->Ventana(QStringLiteral("frmTextos")));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->TextoActual(), a);
    // Editing neither accepts nor closes the selector with a choice: the dialog's own code and the
    // chosen key both stay 0.
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(f.Resultado(), 0);
}

TEST_P(Dialogos, NuevoTextoRecortaYExige)
{
    FrmNuevoTexto f;
    f.Carga();
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Textos/"));
    struct Caso {
        QString desc, texto, mensaje;
    };
    // Each row is blank in one field only, so the message can be traced to it. Line breaks and
    // no-break spaces count as blank too.
    const Caso casos[] = {
        {QStringLiteral("   "), QStringLiteral("t"), QStringLiteral("Debe introducir la descripción del texto de ayuda.")},
        {QStringLiteral("\n\n"), QStringLiteral("t"), QStringLiteral("Debe introducir la descripción del texto de ayuda.")},
        {QStringLiteral("\u00a0 \u00a0"), QStringLiteral("t"), QStringLiteral("Debe introducir la descripción del texto de ayuda.")},
        {QStringLiteral("d"), QStringLiteral(" \r\n"), QStringLiteral("Debe introducir el texto.")},
    };
    for (const Caso& c : casos) {
        avisos->pedidas.clear();
        f.Descripcion()->setPlainText(c.desc);
        f.Texto()->setPlainText(c.texto);
        f.Aceptar();
        ASSERT_EQ(avisos->pedidas.size(), 1u);
        EXPECT_EQ(avisos->pedidas[0].mensaje, c.mensaje);
        EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Nuevo texto"));
        EXPECT_EQ(f.Resultado(), 0);
    }
    EXPECT_TRUE(f.Texto()->toPlainText().isEmpty()); // emptied in the box
    // The refused attempts stored nothing, which is also why the first text saved below gets code
    // 1.
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Textos;")), 0);

    // Enter in the description accepts; trimmed before storing; first code 1.
    f.Descripcion()->setPlainText(QStringLiteral("  \nmi texto \u00a0"));
    f.Texto()->setPlainText(QStringLiteral("\n línea uno\nlínea dos\n\n"));
    // sendEvent delivers the key before returning, so the result can be read on the very next
    // line.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f.Descripcion(), &enter);
    const std::int32_t n = f.Resultado();
    ASSERT_NE(n, 0);
    EXPECT_EQ(f.Descripcion()->toPlainText(), QStringLiteral("mi texto"));
    EXPECT_EQ(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Desc"), n), QStringLiteral("mi texto"));
    // Only the ends are trimmed: the leading break and space and the two final breaks go, while
    // the break between the two lines stays.
    EXPECT_EQ(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), n), QStringLiteral("línea uno\nlínea dos"));
    EXPECT_EQ(CampoLong(QStringLiteral("Textos"), QStringLiteral("Cod"), n), 1);
    EXPECT_EQ(CampoLong(QStringLiteral("Textos"), QStringLiteral("Creador"), n), 77);
    EXPECT_EQ(CampoLong(QStringLiteral("Textos"), QStringLiteral("Categ"), n), raiz);

    // At the root the text is filed under the root category.
    FrmNuevoTexto g;
    g.Carga();
    g.Panel()->Path(QStringLiteral("/"));
    g.Descripcion()->setPlainText(QStringLiteral("raíz"));
    g.Texto()->setPlainText(QStringLiteral("t"));
    g.Aceptar();
    EXPECT_EQ(CampoLong(QStringLiteral("Textos"), QStringLiteral("Categ"), g.Resultado()), IndiceCategoria(QStringLiteral("/")));
    // Codes run on across categories: the first text went to /Textos/ with 1, and this one, filed
    // under "/", gets 2 and not 1 again.
    EXPECT_EQ(CampoLong(QStringLiteral("Textos"), QStringLiteral("Cod"), g.Resultado()), 2);
}

TEST_P(Dialogos, NuevaCategoriaRecibeElTexto)
{
    FrmNuevoTexto f;
    f.Carga();
    Contesta({{TipoPeticion::Entrada, [](const Peticion&) { return QStringLiteral("Lecturas"); }}});
    f.NuevaCategoria();
    // The new category is created under the path shown, /Textos/, and the panel moves into it, so
    // the text accepted next is filed there.
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Textos/Lecturas/"));
    f.Descripcion()->setPlainText(QStringLiteral("d"));
    f.Texto()->setPlainText(QStringLiteral("t"));
    f.Aceptar();
    EXPECT_EQ(CampoLong(QStringLiteral("Textos"), QStringLiteral("Categ"), f.Resultado()),
              IndiceCategoria(QStringLiteral("/Textos/Lecturas")));
}

TEST_P(Dialogos, PuntosDeEntradaSinRespuestaCancelan)
{
    // Unanswered, the entry points cancel.
    ASSERT_TRUE(Selectores().SeleccionaTexto && Selectores().NuevoTexto && Visores().EditaTexto);
    EXPECT_EQ(Selectores().SeleccionaTexto(), 0);
    EXPECT_EQ(Selectores().NuevoTexto(), 0);
    // The result is an optional, so that a cancelled edit can be told apart from an edited text.
    EXPECT_FALSE(Visores().EditaTexto(QStringLiteral("Notas"), QStringLiteral("i"), QStringLiteral("x")).has_value());
    // Adding "!" to the value received proves that the initial text reaches the request: "x" comes
    // back as "x!". The 12 is handed back as it is, though this test stores no text.
    Contesta({{TipoPeticion::EditaTexto, [](const Peticion& p) { return p.valor + QStringLiteral("!"); }},
              {TipoPeticion::SeleccionarTexto, [](const Peticion&) { return 12; }}});
    EXPECT_EQ(Visores().EditaTexto(QStringLiteral("Notas"), QStringLiteral("i"), QStringLiteral("x")), QStringLiteral("x!"));
    EXPECT_EQ(Selectores().SeleccionaTexto(), 12);
}

TEST(EditaTexto, CancelarDaNadaYVacioSeNiega)
{
    AvisosDePrueba avisos;
    FrmEditaTexto f;
    f.Carga(QStringLiteral("Notas"), QStringLiteral("Introduzca o modifique las notas."), QStringLiteral("  hola "));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Notas"));
    EXPECT_EQ(f.Instrucciones()->text(), QStringLiteral("Introduzca o modifique las notas."));
    // The box still holds text when the dialog is cancelled, yet the result has no value.
    f.reject();
    EXPECT_FALSE(f.Resultado().has_value());
    f.Texto()->clear();
    f.Aceptar();
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje, QStringLiteral("Debe introducir un texto."));
    // The title given to Carga serves both the window and its warnings.
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Notas"));
    EXPECT_FALSE(f.Resultado().has_value());
    f.Texto()->setPlainText(QStringLiteral("  hola "));
    f.Aceptar();
    // Unlike a new text, an edited one keeps its outer spaces; only an empty box is refused above.
    EXPECT_EQ(f.Resultado(), QStringLiteral("  hola "));
}

INSTANTIATE_TEST_SUITE_P(Motores, Dialogos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
