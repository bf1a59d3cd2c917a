/*
 * Drives the texts window on each of two database engines, reading results back from its widgets
 * and from the tables themselves. A test seeds rows with Texto, opens the window with Abre, acts
 * through its methods, its list or key events, then compares the list, the editors, the edit mode
 * and the stored fields. Questions are asked while the action runs, so the answer is set
 * beforehand: avisos->Responde for message boxes, Contesta with a handler by request type for
 * dialogs. The requests pile up in avisos->pedidas, which is why several tests clear it or note
 * its size before counting.
 */
#include "media/frmTextos.h"

#include "media/PruebaTextos.h"
#include "media/frmBuscarTextos.h"
#include "questions/DialogosCategorias.h"
#include "questions/PanelCategorias.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
class Textos : public PruebaTextos {};

// Builds the answer the search dialog would give: the words sought, whether to look in the
// descriptions and whether to look in the bodies. The keys must match those the window reads from
// the dialog's result.
QVariant Busqueda(const QString& texto, bool desc, bool enTexto)
{
    return QVariantMap{{QStringLiteral("texto"), texto}, {QStringLiteral("desc"), desc},
                       {QStringLiteral("enTexto"), enTexto}};
}
}

TEST_P(Textos, AbreEnTextosConElPrimeroMostrado)
{
    // Beta is inserted first yet must be listed second: the order goes by description without
    // regard to case. Ordering by character code would put "Beta" ahead, as a capital B (66) comes
    // before a small a (97). Gamma lies in a subcategory and must not appear, since a category
    // lists its own texts and not those below it.
    Texto(raiz, QStringLiteral("Beta"), QStringLiteral("texto beta"));
    Texto(raiz, QStringLiteral("alfa"), QStringLiteral("texto alfa"));
    Texto(temaA, QStringLiteral("Gamma"));
    FrmTextos& f = Abre();
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Textos/"));
    EXPECT_EQ(Entradas(f.Lista()), (QStringList{QStringLiteral("alfa"), QStringLiteral("Beta")}));
    EXPECT_EQ(Seleccion(f.Lista()), QStringLiteral("alfa"));
    EXPECT_EQ(f.Descripcion()->toPlainText(), QStringLiteral("alfa"));
    EXPECT_EQ(f.Texto()->toPlainText(), QStringLiteral("texto alfa"));
    EXPECT_TRUE(f.BotonModificar()->isEnabled());
    EXPECT_FALSE(f.Descripcion()->isEnabled());

    // An empty category: the disabled entry, nothing shown, Modify off.
    f.Panel()->Path(QStringLiteral("/Textos/Tema B"));
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("(No se encontraron elementos)")});
    EXPECT_FALSE(f.Lista()->isEnabled());
    EXPECT_TRUE(f.Texto()->toPlainText().isEmpty());
    EXPECT_FALSE(f.BotonModificar()->isEnabled());
    // With nothing selected, Borrar only gives the notice. The comparison is with the whole list
    // of messages, so a confirmation asked as well would fail here.
    f.Borrar();
    EXPECT_EQ(Mensajes2(), std::vector<QString>{QStringLiteral("Debe seleccionar un texto antes de eliminarlo.")});
}

TEST_P(Textos, PreguntaAlCambiarDeTextoDuranteUnaModificacion)
{
    struct Caso {
        int respuesta;
        QString seleccion, desc;
        int modo;
        QString guardado;
    };
    // One row for each answer to the question. Cancelar puts the selection back on alfa with the
    // typed text still in the editor and the edit open; No moves on to beta and leaves the stored
    // row alone; Si stores the change first and then moves on.
    const Caso casos[] = {
        {RespuestaMsg::Cancelar, QStringLiteral("alfa"), QStringLiteral("alfa cambiado"), FrmTextos::Modificando,
         QStringLiteral("alfa")},
        {RespuestaMsg::No, QStringLiteral("beta"), QStringLiteral("beta"), FrmTextos::Viendo, QStringLiteral("alfa")},
        {RespuestaMsg::Si, QStringLiteral("beta"), QStringLiteral("beta"), FrmTextos::Viendo,
         QStringLiteral("alfa cambiado")},
    };
    for (const Caso& c : casos) {
        // Each case starts from an empty table, so that the rows a previous answer changed don't
        // reach the next one.
        Ej(QStringLiteral("delete from Textos;"));
        const std::int32_t a = Texto(raiz, QStringLiteral("alfa"));
        Texto(raiz, QStringLiteral("beta"));
        FrmTextos& f = Abre();
        f.Modificar();
        f.Descripcion()->setPlainText(QStringLiteral("alfa cambiado"));
        avisos->pedidas.clear();
        // The answer has to be ready before the row changes: setCurrentRow emits its signal at
        // once, and the question is asked and answered before the call returns.
        avisos->Responde(c.respuesta);
        f.Lista()->setCurrentRow(1);
        ASSERT_EQ(avisos->pedidas.size(), 1u);
        EXPECT_EQ(avisos->pedidas[0].mensaje,
                  QStringLiteral("El texto ha cambiado. ¿Desea guardar los cambios realizados?"));
        EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Cancelar edición"));
        EXPECT_EQ(avisos->pedidas[0].estilo, 3 + 32);
        EXPECT_EQ(Seleccion(f.Lista()), c.seleccion) << c.respuesta;
        EXPECT_EQ(f.Descripcion()->toPlainText(), c.desc) << c.respuesta;
        EXPECT_EQ(f.ModoEdicion(), c.modo) << c.respuesta;
        // Read from the table and not from the window: only Si may have written "alfa cambiado".
        EXPECT_EQ(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Desc"), a), c.guardado) << c.respuesta;
        // The list keeps the description it was filled with.
        EXPECT_EQ(f.Lista()->item(0)->text(), QStringLiteral("alfa"));
        w.reset();
    }
}

TEST_P(Textos, SinCambiosNoPreguntaYEscapeCancela)
{
    Texto(raiz, QStringLiteral("alfa"));
    FrmTextos& f = Abre();
    f.Modificar();
    EXPECT_TRUE(f.BotonAceptar()->isVisibleTo(&f));
    EXPECT_FALSE(f.BotonModificar()->isVisibleTo(&f));
    // The key is sent to the text editor, where the focus would be while writing, so the window
    // has to take it from there. Nothing was typed, so the edit ends with no question.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.Texto(), &esc);
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Viendo);
    EXPECT_TRUE(avisos->pedidas.empty());

    // With a change, Esc asks as Cancel does; closing asks the same.
    f.Modificar();
    f.Texto()->setPlainText(QStringLiteral("otro"));
    avisos->Responde(RespuestaMsg::Cancelar);
    QApplication::sendEvent(f.Texto(), &esc);
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Modificando);
    avisos->Responde(RespuestaMsg::Cancelar);
    // PreguntaCierre tells whether the window may close: false when the user cancels and the edit
    // goes on, true once the edit has been dropped.
    EXPECT_FALSE(f.PreguntaCierre());
    avisos->Responde(RespuestaMsg::No);
    EXPECT_TRUE(f.PreguntaCierre());
    // Dropping the edit reads the stored body back in place of "otro".
    EXPECT_EQ(f.Texto()->toPlainText(), QStringLiteral("cuerpo"));
    // Three questions in all: the Esc with a change and the two calls to PreguntaCierre. The first
    // Esc, with no change, added none.
    EXPECT_EQ(Mensajes2().size(), 3u);
}

TEST_P(Textos, BorrarPideConfirmacionYDesvinculaLasPreguntas)
{
    // Three questions refer to alfa and one to beta through their Tema field. The one on beta
    // shows that the unlinking is limited to the deleted text.
    const std::int32_t a = Texto(raiz, QStringLiteral("alfa"));
    const std::int32_t b = Texto(raiz, QStringLiteral("beta"));
    std::vector<std::int32_t> conA, conB;
    for (int i = 0; i < 3; ++i) {
        conA.push_back(Pregunta(Raiz()));
        Ej(QStringLiteral("update Preguntas set Tema = %1 where Index = %2;").arg(a).arg(conA.back()));
    }
    conB.push_back(Pregunta(Raiz()));
    Ej(QStringLiteral("update Preguntas set Tema = %1 where Index = %2;").arg(b).arg(conB.back()));
    FrmTextos& f = Abre();

    // No: nothing goes.
    avisos->Responde(RespuestaMsg::No);
    f.Borrar();
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Eliminar texto"));
    EXPECT_EQ(avisos->pedidas[0].estilo, 4 + 32 + 256);
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Textos;")), 2);

    avisos->Responde(RespuestaMsg::Si);
    f.Borrar();
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Textos;")), 1);
    // The questions outlive the text: their Tema goes back to 0, while the rows and their wording,
    // checked on the first of them, remain.
    for (auto p : conA)
        EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Tema"), p), 0);
    EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Tema"), conB[0]), b);
    EXPECT_EQ(CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), conA[0]), QStringLiteral("Pregunta %1").arg(conA[0]));
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("beta")});
    EXPECT_EQ(f.Descripcion()->toPlainText(), QStringLiteral("beta"));

    // During an edit Borrar is the cancel action.
    f.Modificar();
    // The edit has no changes, so cancelling it needs no answer, and the count of rows shows that
    // the text was not deleted.
    f.Borrar();
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Viendo);
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Textos;")), 1);

    // A row already gone deletes nothing else; the last entry leaves the
    // disabled entry.
    Ej(QStringLiteral("delete from Textos where Index = %1;").arg(b));
    const std::int32_t c = Texto(temaA, QStringLiteral("gamma"));
    avisos->Responde(RespuestaMsg::Si);
    f.Borrar();
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Textos;")), 1);
    EXPECT_EQ(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Desc"), c), QStringLiteral("gamma"));
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("(No se encontraron elementos)")});
    EXPECT_FALSE(f.Lista()->isEnabled());
    EXPECT_FALSE(f.BotonModificar()->isEnabled());
}

TEST_P(Textos, BorrarElUltimoSeleccionaElNuevoUltimo)
{
    // After a deletion the selection stays at the same position, capped at the new last row.
    // Deleting row 2 of a, b, c leaves a, b and selects row 1, which is b. Deleting row 0 then
    // leaves b alone, now moved up to row 0, and it is selected.
    for (const char* d : {"a", "b", "c"})
        Texto(raiz, QString::fromLatin1(d));
    FrmTextos& f = Abre();
    f.Lista()->setCurrentRow(2);
    avisos->Responde(RespuestaMsg::Si);
    f.Borrar();
    EXPECT_EQ(Seleccion(f.Lista()), QStringLiteral("b"));
    EXPECT_EQ(f.Descripcion()->toPlainText(), QStringLiteral("b"));
    f.Lista()->setCurrentRow(0);
    avisos->Responde(RespuestaMsg::Si);
    f.Borrar();
    EXPECT_EQ(Seleccion(f.Lista()), QStringLiteral("b"));
}

TEST_P(Textos, AceptarRecortaYExigeDescripcionYTexto)
{
    const std::int32_t a = Texto(raiz, QStringLiteral("alfa"), QStringLiteral("texto"));
    FrmTextos& f = Abre();
    struct Caso {
        QString desc, texto, mensaje;
    };
    // Blank means more than empty: spaces, line breaks and the no-break space (U+00A0) are all
    // trimmed before the check, so a field holding only these is refused like one with nothing in
    // it.
    const Caso casos[] = {
        {QString(), QStringLiteral("t"), QStringLiteral("Debe introducir una descripción para el texto.")},
        {QStringLiteral(" \n\u00a0 "), QStringLiteral("t"), QStringLiteral("Debe introducir una descripción para el texto.")},
        {QStringLiteral("d"), QString(), QStringLiteral("Debe introducir un texto.")},
        {QStringLiteral("d"), QStringLiteral("\r\n  "), QStringLiteral("Debe introducir un texto.")},
    };
    for (const Caso& c : casos) {
        f.Modificar();
        f.Descripcion()->setPlainText(c.desc);
        f.Texto()->setPlainText(c.texto);
        // Cleared on each pass because the Cancelar that ended the previous one also left its
        // question in the list; the count of one is for Aceptar alone.
        avisos->pedidas.clear();
        f.Aceptar();
        ASSERT_EQ(avisos->pedidas.size(), 1u);
        EXPECT_EQ(avisos->pedidas[0].mensaje, c.mensaje);
        EXPECT_EQ(avisos->pedidas[0].titulo, QStringLiteral("Textos"));
        EXPECT_EQ(f.ModoEdicion(), FrmTextos::Modificando);
        EXPECT_EQ(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Desc"), a), QStringLiteral("alfa"));
        // A refused Aceptar leaves the edit open and changed, so Cancelar asks. Answering No drops
        // it, and the next case starts again from the stored row.
        avisos->Responde(RespuestaMsg::No);
        f.Cancelar();
    }
    // Stored trimmed.
    f.Modificar();
    // Blanks go from both ends only, and the space inside "nueva desc" stays. The editor shows the
    // trimmed wording after the store, but the list still says alfa, as it isn't filled again
    // after a modification.
    f.Descripcion()->setPlainText(QStringLiteral("  nueva desc \n"));
    f.Texto()->setPlainText(QStringLiteral("\n cuerpo nuevo\u00a0"));
    f.Aceptar();
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Viendo);
    EXPECT_EQ(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Desc"), a), QStringLiteral("nueva desc"));
    EXPECT_EQ(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), a), QStringLiteral("cuerpo nuevo"));
    EXPECT_EQ(f.Descripcion()->toPlainText(), QStringLiteral("nueva desc"));
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("alfa")});
}

TEST_P(Textos, NuevoDesdeResultadosDeBusquedaPideLaCategoria)
{
    Texto(raiz, QStringLiteral("alfa"));
    FrmTextos& f = Abre();
    // Starts at -1 so that a handler that never ran can't be taken for one that was offered raiz.
    std::int32_t preseleccion = -1;
    Contesta({{TipoPeticion::BuscarTextos, [](const Peticion&) { return Busqueda(QStringLiteral("alf"), true, false); }},
              {TipoPeticion::Categoria, [&](const Peticion& p) -> QVariant {
                   preseleccion = p.extra.value(QStringLiteral("categ")).toInt();
                   EXPECT_EQ(p.titulo, QStringLiteral("Categoría del texto"));
                   return temaA;
               }}});
    // The results take the place of a category in the panel, so the new text has no category of
    // its own to go to; Aceptar asks for one, with raiz already chosen.
    f.Buscar();
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("Resultados de la búsqueda"));
    EXPECT_EQ(Entradas(f.Lista()), QStringList{QStringLiteral("alfa")});
    f.Añadir();
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Nuevo);
    EXPECT_TRUE(f.Descripcion()->toPlainText().isEmpty());
    f.Descripcion()->setPlainText(QStringLiteral("nuevo"));
    f.Texto()->setPlainText(QStringLiteral("su texto"));
    f.Aceptar();
    EXPECT_EQ(preseleccion, raiz);
    // Storing a new text moves the panel to the category picked in the dialog, removes the search
    // results entry from it and selects the text in the refilled list, so TextoActual gives the
    // Index of the new row.
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Textos/Tema A/"));
    EXPECT_TRUE(f.Panel()->Lista().NameSpace(1).isEmpty());
    EXPECT_EQ(Seleccion(f.Lista()), QStringLiteral("nuevo"));
    EXPECT_EQ(f.Texto()->toPlainText(), QStringLiteral("su texto"));
    const std::int32_t n = f.TextoActual();
    EXPECT_EQ(CampoLong(QStringLiteral("Textos"), QStringLiteral("Categ"), n), temaA);
    EXPECT_EQ(CampoLong(QStringLiteral("Textos"), QStringLiteral("Creador"), n), 77);
    EXPECT_EQ(CampoLong(QStringLiteral("Textos"), QStringLiteral("Cod"), n), 1);

    // The category dialog cancelled: nothing stored, the edit goes on.
    f.Añadir();
    f.Descripcion()->setPlainText(QStringLiteral("otro"));
    f.Texto()->setPlainText(QStringLiteral("x"));
    // With no handler the category request gets no answer, which counts as cancelling. The panel
    // stands on Tema A by now and the category is asked for all the same. The two rows counted are
    // alfa and the text stored before.
    Contesta({});
    f.Aceptar();
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Nuevo);
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Textos;")), 2);
}

TEST_P(Textos, BuscarEncuentraLoEscritoTalCual)
{
    Texto(raiz, QStringLiteral("L'eau"), QStringLiteral("x"));
    Texto(temaA, QStringLiteral("Agua"), QStringLiteral("al 50% de l'eau"));
    Texto(temaA, QStringLiteral("Otro"), QStringLiteral("al 500 de leau"));
    FrmTextos& f = Abre();
    struct Caso {
        QString texto;
        bool desc, enTexto;
        QStringList halladas;
    };
    // The words are sought literally, ignoring case. The apostrophe would end an SQL string if it
    // went in unescaped. As a wildcard, the % in "50%" would also match "al 500 de leau", and *
    // would match everything, but it must find nothing. The second case looks in both fields and
    // across categories: Agua is found by its body, L'eau by its description.
    const Caso casos[] = {
        {QStringLiteral("l'eau"), true, false, {QStringLiteral("L'eau")}},
        {QStringLiteral("l'eau"), true, true, {QStringLiteral("Agua"), QStringLiteral("L'eau")}},
        {QStringLiteral("50%"), false, true, {QStringLiteral("Agua")}},
        {QStringLiteral("*"), true, true, {QStringLiteral("(No se encontraron elementos)")}},
    };
    for (const Caso& c : casos) {
        Contesta({{TipoPeticion::BuscarTextos, [&](const Peticion&) { return Busqueda(c.texto, c.desc, c.enTexto); }}});
        f.Buscar();
        EXPECT_EQ(Entradas(f.Lista()), c.halladas) << c.texto.toStdString();
    }
    // The state left by the last case, which found nothing: the list holds only its notice and
    // there is no text to modify.
    EXPECT_FALSE(f.Lista()->isEnabled());
    EXPECT_FALSE(f.BotonModificar()->isEnabled());
    // A category removes the search-results entry.
    f.Panel()->Path(QStringLiteral("/Textos/Tema A"));
    EXPECT_TRUE(f.Panel()->Lista().NameSpace(1).isEmpty());
    EXPECT_EQ(Entradas(f.Lista()), (QStringList{QStringLiteral("Agua"), QStringLiteral("Otro")}));
}

TEST_P(Textos, MostrarLlevaElPanelALaCategoriaDelTexto)
{
    Texto(raiz, QStringLiteral("alfa"));
    Texto(temaB, QStringLiteral("uno"));
    const std::int32_t dos = Texto(temaB, QStringLiteral("dos"), QStringLiteral("texto dos"));
    FrmTextos& f = Abre();
    // The text isn't in the category the window opened on, so Mostrar has to move the panel first
    // and select the row in the list filled from there.
    f.Mostrar(dos);
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/Textos/Tema B/"));
    EXPECT_EQ(Seleccion(f.Lista()), QStringLiteral("dos"));
    EXPECT_EQ(f.Texto()->toPlainText(), QStringLiteral("texto dos"));
    // An Index without a row: the root, nothing failing.
    f.Mostrar(99999);
    EXPECT_EQ(f.Panel()->Path(), QStringLiteral("/"));
    EXPECT_TRUE(Mensajes2().empty());
}

TEST_P(Textos, LaHerramientaAbreLaVentanaYElVisorLaLlevaAlTexto)
{
    Texto(raiz, QStringLiteral("alfa"));
    const std::int32_t b = Texto(temaA, QStringLiteral("beta"), QStringLiteral("texto beta"));
    principal->Comando(QStringLiteral("Textos"), QString());
    auto* f = qobject_cast<FrmTextos*>(principal->Ventana(QStringLiteral("frmTextos")));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Descripcion()->toPlainText(), QStringLiteral("alfa"));

    // The categories window's entry point: the viewer, whose Edit opens the
    // window on the text.
    Contesta({{TipoPeticion::MostrarTexto, [](const Peticion& p) { return p.extra.value(QStringLiteral("indice")); }}});
    // The entry point is a function set when the windows are registered; calling it while empty
    // would throw, so the test stops here if it isn't set.
    ASSERT_TRUE(Visores().MostrarTexto);
    Visores().MostrarTexto(QStringLiteral("Mostrar texto"), QStringLiteral("texto beta"), 2, b);
    EXPECT_EQ(principal->Ventana(QStringLiteral("frmTextos")), f);
    EXPECT_EQ(f->Panel()->Path(), QStringLiteral("/Textos/Tema A/"));
    EXPECT_EQ(f->Texto()->toPlainText(), QStringLiteral("texto beta"));

    // "Propiedades" is not one of its verbs.
    avisos->pedidas.clear();
    principal->Comando(QStringLiteral("Propiedades"), QString());
    ASSERT_EQ(Mensajes2().size(), 1u);
    EXPECT_EQ(Mensajes2()[0], QStringLiteral("La ventana mostrada actualmente no soporta esta acción."));
}

TEST_P(Textos, ModificarUnTextoBorradoEntretantoLoDiceYConservaLoEscrito)
{
    const std::int32_t a = Texto(raiz, QStringLiteral("alfa"), QStringLiteral("texto"));
    FrmTextos& f = Abre();
    f.Modificar();
    f.Texto()->setPlainText(QStringLiteral("lo escrito"));
    // The row disappears between Modificar and Aceptar, as when another program deletes it. An
    // update then touches no row without being an error, so the window has to notice it by itself.
    // The edit stays open, since the editor holds the only copy of what was written.
    Ej(QStringLiteral("delete from Textos where Index = ") + QString::number(a) + u';');
    avisos->pedidas.clear();
    f.Aceptar();
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_TRUE(avisos->pedidas[0].mensaje.contains(QStringLiteral("ya no existe")));
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Modificando);
    EXPECT_EQ(f.Texto()->toPlainText(), QStringLiteral("lo escrito"));
}

// A change the bank skips without an error (a teacher's trigger) is told,
// not taken for saved: the edit and what was written stay.
TEST_P(Textos, UnCambioQueLaBaseDescartaLoDiceYConservaLoEscrito)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot skip a change";
    const std::int32_t a = Texto(raiz, QStringLiteral("alfa"), QStringLiteral("texto"));
    // raise(ignore) in a before trigger makes SQLite give up the change to that row and report
    // success, so the lack of an error says nothing about the store.
    bd().GetConnection()->Ejecuta(
        QStringLiteral("create trigger velmora_no before update on Textos begin select raise(ignore); end"));
    FrmTextos& f = Abre();
    f.Modificar();
    f.Texto()->setPlainText(QStringLiteral("lo escrito"));
    const size_t antes = Mensajes2().size();
    f.Aceptar();
    ASSERT_EQ(Mensajes2().size(), antes + 1);
    EXPECT_TRUE(Mensajes2().back().contains(QStringLiteral("descartado sin dar ningún error el cambio")))
        << Mensajes2().back().toStdString();
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Modificando);
    EXPECT_EQ(f.Texto()->toPlainText(), QStringLiteral("lo escrito"));
    EXPECT_EQ(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), a), QStringLiteral("texto"));
}

// A new text the bank skips (a teacher's trigger) is told and the edit goes
// on with the focus where it was; once another program drops the trigger,
// the next Aceptar stores it: the check asks the table as it is then.
TEST_P(Textos, UnTextoNuevoDescartadoSigueEnEdicionYSeGuardaAlQuitarElDisparador)
{
    if (GetParam() != Motor::Archivo)
        GTEST_SKIP() << "the server's triggers cannot skip a row";
    bd().GetConnection()->Ejecuta(
        QStringLiteral("create trigger velmora_no before insert on Textos begin select raise(ignore); end"));
    FrmTextos& f = Abre();
    // Qt gives the keyboard focus only to a widget in a shown, active window; without these two
    // lines focusWidget could not be the editor.
    f.show();
    QApplication::setActiveWindow(&f);
    Contesta({{TipoPeticion::Categoria, [&](const Peticion&) -> QVariant { return temaA; }}});
    f.Añadir();
    f.Descripcion()->setPlainText(QStringLiteral("nuevo"));
    f.Texto()->setPlainText(QStringLiteral("lo escrito"));
    f.Texto()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), f.Texto());
    const size_t antes = Mensajes2().size();
    f.Aceptar();
    ASSERT_EQ(Mensajes2().size(), antes + 1);
    EXPECT_TRUE(Mensajes2().back().contains(QStringLiteral("descartado sin dar ningún error la fila nueva")))
        << Mensajes2().back().toStdString();
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Nuevo);
    EXPECT_EQ(QApplication::focusWidget(), f.Texto());
    {
        // A second connection drops the trigger, as another program would. The block ends the life
        // of otra before the window tries to store again.
        cDatabase otra;
        otra.OpenMDB(base->ruta);
        otra.GetConnection()->Ejecuta(QStringLiteral("drop trigger velmora_no"));
    }
    // The same edit accepted again with nothing retyped: no further message, and the stored body
    // is what was written before the refusal.
    f.Aceptar();
    EXPECT_EQ(Mensajes2().size(), antes + 1) << Mensajes2().back().toStdString();
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Viendo);
    EXPECT_EQ(Seleccion(f.Lista()), QStringLiteral("nuevo"));
    EXPECT_EQ(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), f.TextoActual()), QStringLiteral("lo escrito"));
}

TEST_P(Textos, ErroresDeLaBaseSeInformanYLaVentanaSigue)
{
    Texto(raiz, QStringLiteral("alfa"));
    Texto(raiz, QStringLiteral("beta"));
    FrmTextos& f = Abre();
    Ej(QStringLiteral("drop table Textos;"));
    // Counts the messages that carry an error code, which sets the database's errors apart from
    // questions and notices. The bool from contains adds 0 or 1.
    auto errores = [&] {
        int n = 0;
        for (const QString& m : Mensajes2())
            n += m.contains(QStringLiteral("(código "));
        return n;
    };
    // The list still has its two rows from before the table was dropped, so selecting one makes
    // the window read a row that can't be read: one error, and the body left empty instead of
    // showing the previous text.
    f.Lista()->setCurrentRow(1);
    EXPECT_EQ(errores(), 1);
    EXPECT_TRUE(f.Texto()->toPlainText().isEmpty());
    int antes = errores();
    Contesta({{TipoPeticion::BuscarTextos, [](const Peticion&) -> QVariant {
                   return QVariantMap{{QStringLiteral("texto"), QStringLiteral("a")},
                                      {QStringLiteral("desc"), true},
                                      {QStringLiteral("enTexto"), false}};
               }},
              {TipoPeticion::Mensaje, [](const Peticion& p) -> QVariant {
                   return (p.estilo & 15) == 4 ? RespuestaMsg::Si : RespuestaPorDefecto(p);
               }}});
    f.Buscar();
    EXPECT_GT(errores(), antes);
    antes = errores();
    f.Lista()->setCurrentRow(0);
    // Counted again because selecting the row may itself report an error; the comparison below
    // must see only what Borrar adds.
    antes = errores();
    f.Borrar();
    EXPECT_GT(errores(), antes);
    // The edit goes on after a store that failed.
    f.Añadir();
    f.Descripcion()->setPlainText(QStringLiteral("d"));
    f.Texto()->setPlainText(QStringLiteral("t"));
    Contesta({{TipoPeticion::Categoria, [this](const Peticion&) -> QVariant { return temaA; }}});
    f.Aceptar();
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Nuevo);
    EXPECT_EQ(f.Texto()->toPlainText(), QStringLiteral("t"));
}

// Runs each test of the suite once per engine, with the engine in its name. GoogleTest expands
// this when the run starts, so the test defined below it is included too.
INSTANTIATE_TEST_SUITE_P(Motores, Textos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

TEST_P(Textos, TecladoSolo)
{
    Texto(raiz, QStringLiteral("alfa"));
    FrmTextos& f = Abre();
    // Sends a key press straight to a widget and returns once it has been handled, whichever
    // widget has the focus.
    auto tecla = [](QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, k, m);
        QApplication::sendEvent(w, &e);
    };
    // Enter on a text modifies it; Ctrl+Enter accepts.
    tecla(f.Lista(), Qt::Key_Return);
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Modificando);
    f.Texto()->setPlainText(QStringLiteral("nuevo cuerpo"));
    tecla(f.Texto(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Viendo);
    EXPECT_EQ(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), f.TextoActual()), QStringLiteral("nuevo cuerpo"));
    // Enter on the focused Aceptar or Cancelar presses it.
    tecla(f.Lista(), Qt::Key_Return);
    f.Texto()->setPlainText(QStringLiteral("con el botón"));
    tecla(f.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::Key_Return);
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Viendo);
    EXPECT_EQ(CampoTexto(QStringLiteral("Textos"), QStringLiteral("Texto"), f.TextoActual()), QStringLiteral("con el botón"));
    // Nothing is typed in this edit, so Cancelar ends it without asking, which the count of
    // messages further down relies on.
    tecla(f.Lista(), Qt::Key_Return);
    tecla(f.findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::Key_Return);
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Viendo);
    // Ins begins a new text; Esc leaves it unchanged; Del asks, No by default.
    tecla(f.Lista(), Qt::Key_Insert);
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Nuevo);
    tecla(f.Descripcion(), Qt::Key_Escape);
    EXPECT_EQ(f.ModoEdicion(), FrmTextos::Viendo);
    tecla(f.Lista(), Qt::Key_Delete);
    // The only message of the whole sequence is the deletion's question: the edits cancelled
    // earlier had no changes. No answer was prepared, so the default applies and the row stays.
    ASSERT_EQ(Mensajes2().size(), 1u);
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Textos;")), 1);
}
