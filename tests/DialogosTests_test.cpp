/*
 * Checks the test search, picker, viewer and properties dialogs against a real database, once per
 * engine. Most tests build a dialog directly, call Carga, set its widgets and call the method
 * behind a button, so no exec() loop runs. Prompts raised on the way go to avisos, which records
 * them in pedidas and replies with the scripted answer. The outcome is then read from Resultado(),
 * from result() or from the stored row.
 */
#include "tests/DialogosTests.h"

#include "platform/PictureBox.h"
#include "questions/PanelCategorias.h"
#include "questions/VisoresElementos.h"
#include "shell/FechasSQL.h"
#include "tests/DialogosPrueba.h"
#include "tests/frmBuscarTests.h"
#include "tests/frmMostrarTest.h"
#include "tests/frmPropiedadesTest.h"
#include "tests/frmSelTest.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace Qt::StringLiterals;

// Adds to the shared fixture a way to place a test at a known date and category, and a way to read
// back the titles a statement finds.
class Dialogos : public DialogosPrueba {
protected:
    // Test() creates the row first; it is then reopened by Index to overwrite the date and the
    // category. BuscaOCreaCategoria lets a case name a category such as /Tests/Sub without
    // preparing it beforehand.
    std::int32_t TestFechado(const QString& titulo, const QDate& fecha, const QString& categ = u"/Tests"_s)
    {
        const std::int32_t t = Test(titulo);
        auto rs = bd().OpenRecordset(u"select * from Tests where Index = "_s + QString::number(t) + u';');
        rs->Edit();
        // Stored at midnight, so a search from that same day still includes the row.
        rs->Fields(u"Fecha"_s)->Value(QDateTime(fecha, QTime(0, 0)));
        rs->Fields(u"Categ"_s)->Value(BuscaOCreaCategoria(categ));
        rs->Update();
        return t;
    }
    // The search statement has no order by, so the titles are sorted here and the expected lists
    // must be written in sorted order.
    QStringList Titulos(const QString& sql, const QString& clave)
    {
        QStringList r;
        auto rs = bd().OpenRecordset(sql);
        for (; !rs->Eof(); rs->MoveNext())
            r << rs->Fields(u"Titulo"_s)->Value().toString();
        Q_UNUSED(clave);
        r.sort();
        return r;
    }
};

// --- search ---

TEST_P(Dialogos, ConsultaDeBusqueda)
{
    // The values follow the field order of CriteriosBusquedaTests: cancelado, categ, texto,
    // usaFecha, fecha. All three criteria are present, so both "and" joins are covered.
    const ConsultaBusquedaTests a = ConsultaTests({false, 12, u"ex"_s, true, QDate(2008, 3, 5)});
    EXPECT_EQ(a.sql, u"select * from Tests, ListaCategs where Tests.Categ = ListaCategs.Categ and ListaCategs.Base = "
                     "12 and Titulo like '*ex*' and Fecha >= "_s +
                         FechaSQL(5, 3, 2008) + u';');
    // The comparison above builds its expected text with FechaSQL too, so it would accept whatever
    // that returns; this line pins down the four-digit year.
    EXPECT_TRUE(FechaSQL(5, 3, 2008).contains(u"2008"_s));
    EXPECT_EQ(a.clave, u"Tests.Index"_s);
    // Without a category there is no join, the key is unqualified and the first condition follows
    // "where" directly.
    const ConsultaBusquedaTests b = ConsultaTests({false, 0, u"ex"_s, false, {}});
    EXPECT_EQ(b.sql, u"select * from Tests where Titulo like '*ex*';"_s);
    EXPECT_EQ(b.clave, u"Index"_s);
    const ConsultaBusquedaTests c = ConsultaTests({false, 0, {}, true, QDate(2030, 1, 1)});
    EXPECT_EQ(c.sql, u"select * from Tests where Fecha >= "_s + FechaSQL(1, 1, 2030) + u';');
}

// The rows come in near-miss pairs, so a pattern that matches too much brings back an extra title
// and fails the comparison.
TEST_P(Dialogos, BusquedaEnLaBase)
{
    // These two lie on either side of the 1 January 2030 limit, which shows that the first day
    // counts and the day before does not.
    TestFechado(u"Examen viejo"_s, QDate(2029, 12, 31));
    TestFechado(u"Examen nuevo"_s, QDate(2030, 1, 1));
    TestFechado(u"Otro 2031"_s, QDate(2031, 6, 1), u"/Tests/Sub"_s);
    TestFechado(u"l'examen"_s, QDate(2020, 1, 1));
    // If "%" worked as a wildcard, searching "100%" would also find "1000 seguro". The pair "a_b"
    // and "axb" does the same for "_", while "a?b" must find both.
    TestFechado(u"100% seguro"_s, QDate(2020, 1, 1));
    TestFechado(u"1000 seguro"_s, QDate(2020, 1, 1));
    TestFechado(u"a_b"_s, QDate(2020, 1, 1));
    TestFechado(u"axb"_s, QDate(2020, 1, 1));
    const struct {
        CriteriosBusquedaTests c;
        QStringList titulos;
    } casos[] = {
        {{false, 0, {}, true, QDate(2030, 1, 1)}, {u"Examen nuevo"_s, u"Otro 2031"_s}},
        {{false, 0, u"l'examen"_s, false, {}}, {u"l'examen"_s}},
        {{false, 0, u"100%"_s, false, {}}, {u"100% seguro"_s}},
        {{false, 0, u"a_b"_s, false, {}}, {u"a_b"_s}},
        {{false, 0, u"a?b"_s, false, {}}, {u"a_b"_s, u"axb"_s}},
        {{false, 0, u"Ex*nuevo"_s, false, {}}, {u"Examen nuevo"_s}},
        {{false, IndiceCategoria(u"/Tests/Sub"_s), u"2031"_s, false, {}}, {u"Otro 2031"_s}},
    };
    // The join reads ListaCategs, so the list for that base category has to be filled before the
    // query and released only after Titulos has read the rows. Category 0 uses no join and needs
    // neither step.
    for (const auto& c : casos) {
        const ConsultaBusquedaTests q = ConsultaTests(c.c);
        if (c.c.categ != 0)
            ListaCategoriasBase(c.c.categ);
        EXPECT_EQ(Titulos(q.sql, q.clave), c.titulos) << q.sql.toStdString();
        if (c.c.categ != 0)
            LiberaCategoriasBase(c.c.categ);
    }
}

// Follows one dialog from a refused search to an accepted one, then uses a second dialog for a
// search by text alone.
TEST_P(Dialogos, DialogoDeBusqueda)
{
    FrmBuscarTests f;
    f.Carga(0);
    // Category 0 opens the pane at /Tests, and Path() reports it with a trailing slash.
    EXPECT_EQ(f.lstCategs->Path(), u"/Tests/"_s);
    EXPECT_FALSE(f.chkCreado->isChecked());
    EXPECT_EQ(f.datCreado->date(), QDate(2024, 3, 15));
    // A category alone is not enough: the dialog warns and its result stays cancelled.
    f.Buscar();
    EXPECT_EQ(Ultimo(), u"Debe emplear al menos un criterio de búsqueda aparte de la categoría."_s);
    EXPECT_EQ(avisos->pedidas.back().titulo, u"Buscar tests"_s);
    EXPECT_TRUE(f.Resultado().cancelado);
    // Changing the date ticks the box by itself, which makes the date count as a criterion in the
    // next search.
    f.datCreado->setDate(QDate(2008, 3, 5));
    EXPECT_TRUE(f.chkCreado->isChecked());
    // The root path comes back as category 0, the value for which ConsultaTests leaves out the
    // category filter.
    f.lstCategs->Path(u"/"_s);
    f.Buscar();
    EXPECT_FALSE(f.Resultado().cancelado);
    EXPECT_EQ(f.Resultado().categ, 0);
    EXPECT_TRUE(f.Resultado().usaFecha);
    EXPECT_EQ(f.Resultado().fecha, QDate(2008, 3, 5));

    FrmBuscarTests g;
    const std::int32_t sub = BuscaOCreaCategoria(u"/Tests/Sub"_s);
    g.Carga(sub);
    EXPECT_EQ(g.lstCategs->Path(), u"/Tests/Sub/"_s);
    // Text alone is accepted, and the untouched date box leaves usaFecha false.
    g.txtTexto->setText(u"ex"_s);
    g.Buscar();
    EXPECT_EQ(g.Resultado().categ, sub);
    EXPECT_EQ(g.Resultado().texto, u"ex"_s);
    EXPECT_FALSE(g.Resultado().usaFecha);
}

// --- picker ---

// By keyboard: Enter in the category pane opens the category highlighted,
// and on the open one accepts the test chosen.
TEST_P(Dialogos, EnterEnLasCategoriasAcepta)
{
    const std::int32_t solo = TestFechado(u"Solo"_s, QDate(2020, 1, 1), u"/Tests/Sub"_s);
    FrmSelTest f;
    f.Carga();
    // The only test created here is in /Tests/Sub, so the list at /Tests has nothing to choose,
    // whether it is empty or disabled.
    EXPECT_TRUE(f.lstTests->count() == 0 || !f.lstTests->isEnabled());
    // Sends the key straight to the pane's inner widget, so the test depends on neither focus nor
    // a visible window. sendEvent returns after the key has been handled, so the effects can be
    // checked on the next line.
    const auto intro = [&] {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(f.lstCategs->Caja(), &k);
    };
    const auto fila = f.lstCategs->Lista().Filas().indexOf(u"2,0,Sub"_s);
    // indexOf gives -1 when the row is missing. Stopping here keeps that from being used as a row,
    // and the message prints the rows there are.
    ASSERT_GE(fila, 0) << f.lstCategs->Lista().Filas().join(u' ').toStdString();
    f.lstCategs->Lista().SeleccionaFila(std::int32_t(fila));
    intro();
    EXPECT_EQ(f.lstCategs->Path(), u"/Tests/Sub/"_s);
    EXPECT_EQ(Textos(f.lstTests), QStringList{u"Solo"_s});
    ASSERT_TRUE(f.cmdAceptar->isEnabled());
    // The first Enter only opened the category; the dialog has not finished yet. The second one
    // accepts.
    EXPECT_EQ(f.result(), 0);
    intro();
    EXPECT_EQ(f.Resultado(), solo);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// Two tests share a title, so the picker has to tell them apart by the Index kept in the item and
// not by its text.
TEST_P(Dialogos, SelectorDeTests)
{
    const std::int32_t a = TestFechado(u"Igual"_s, QDate(2020, 1, 1));
    const std::int32_t b = TestFechado(u"Igual"_s, QDate(2020, 1, 1));
    const std::int32_t hondo = TestFechado(u"Hondo"_s, QDate(2020, 1, 1), u"/Tests/Sub"_s);
    FrmSelTest f;
    f.Carga();
    EXPECT_EQ(f.lstCategs->Path(), u"/Tests/"_s);
    EXPECT_EQ(Textos(f.lstTests), (QStringList{u"Igual"_s, u"Igual"_s}));
    // With two candidates nothing is preselected, so the accept button waits for a choice.
    EXPECT_FALSE(f.cmdAceptar->isEnabled());
    f.lstTests->setCurrentRow(1);
    EXPECT_TRUE(f.cmdAceptar->isEnabled());
    EXPECT_TRUE(f.cmdVistaPrevia->isEnabled());
    // The order of two equal titles is not fixed, so the test takes the Index from the row and
    // accepts either one.
    const std::int32_t elegido = f.lstTests->item(1)->data(Qt::UserRole).toInt();
    EXPECT_TRUE(elegido == a || elegido == b);
    f.Aceptar();
    EXPECT_EQ(f.Resultado(), elegido);

    // With this option on, /Tests also lists the tests of its subcategories, so "Hondo" joins the
    // two equal titles.
    Opciones().MuestraSubcategs = true;
    FrmSelTest g;
    // A path set before loading does not last: Carga goes back to /Tests.
    g.lstCategs->Path(u"/Tests/Sub"_s);
    g.Carga();
    EXPECT_EQ(g.lstCategs->Path(), u"/Tests/"_s);
    EXPECT_EQ(Textos(g.lstTests), (QStringList{u"Hondo"_s, u"Igual"_s, u"Igual"_s}));
    g.reject();
    EXPECT_EQ(g.Resultado(), 0);

    // A search lists its results under an entry of the pane.
    avisos->responder = [](const Peticion& p) -> QVariant {
        // Plays the search dialog: it returns the category it was given and the text "ond", which
        // is found inside "Hondo" only. Other requests still get the default answer.
        if (p.tipo == TipoPeticion::BuscarTests)
            return QVariantMap{{u"categ"_s, p.extra.value(u"categ"_s)}, {u"texto"_s, u"ond"_s}};
        return RespuestaPorDefecto(p);
    };
    g.Buscar();
    // Nothing before this point raised a prompt, so the search is the first request recorded.
    ASSERT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(avisos->pedidas[0].extra.value(u"categ"_s).toInt(), IndiceCategoria(u"/Tests"_s));
    EXPECT_EQ(g.lstCategs->Path(), u"Resultados de la búsqueda"_s);
    EXPECT_EQ(Textos(g.lstTests), QStringList{u"Hondo"_s});
    EXPECT_EQ(g.lstTests->currentRow(), 0);
    EXPECT_TRUE(g.cmdAceptar->isEnabled());
    // A second search from the results starts at /Tests.
    g.Buscar();
    EXPECT_EQ(avisos->pedidas[1].extra.value(u"categ"_s).toInt(), 0);
    // Choosing a category removes the entry.
    g.lstCategs->Path(u"/Tests/Sub"_s);
    EXPECT_EQ(g.lstCategs->Lista().NameSpace(1), QString());
    EXPECT_EQ(Textos(g.lstTests), QStringList{u"Hondo"_s});
    // A lone test leaves nothing to choose: it is selected, Enter takes it.
    EXPECT_EQ(g.lstTests->currentRow(), 0);
    EXPECT_TRUE(g.cmdAceptar->isEnabled());
    EXPECT_TRUE(g.cmdVistaPrevia->isEnabled());
    g.Aceptar();
    EXPECT_EQ(g.Resultado(), hondo);
}

// Calls the wrapper and not the dialog class: the scripted number must come back unchanged, with 0
// standing for cancel.
TEST_P(Dialogos, SelectorPorLaCostura)
{
    avisos->Responde(0);
    EXPECT_EQ(frmSelTest::Mostrar(), 0);
    avisos->Responde(42);
    EXPECT_EQ(frmSelTest::Mostrar(), 42);
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::SelTest);
}

// --- viewer ---

TEST_P(Dialogos, VisorDeTest)
{
    const std::int32_t c = Raiz();
    // The two lengths sit on either side of the viewer's limit. At 201 characters the text is cut
    // to 197 plus "...", which makes 200; at exactly 200 it is shown whole.
    const std::int32_t largo = Pregunta(c, 4, 1, 1, QString(201, u'a'));
    const std::int32_t justo = Pregunta(c, 4, 1, 1, QString(200, u'b'));
    // Gives the test's creator, 77, a name for the viewer's label to show.
    Ej(u"insert into Creadores (Index, Nombre) values (77, 'Editorial');"_s);
    const std::int32_t t = Test(u"Visto"_s);
    Fila(t, 1, largo, 2);
    Fila(t, 2, justo, 1);
    FrmMostrarTest f;
    f.Carga(t);
    EXPECT_EQ(f.lblTitulo->text(), u"Visto"_s);
    EXPECT_EQ(f.lblCreador->text(), u"Editorial"_s);
    EXPECT_EQ(f.lblCateg->text(), u"Tests"_s);
    EXPECT_EQ(f.lblNivel->text(), u"Muy fácil"_s);
    ASSERT_EQ(f.lblPregunta.size(), 2u);
    EXPECT_EQ(f.lblNumero[0]->text(), u"1)"_s);
    EXPECT_EQ(f.lblPregunta[0]->text(), QString(197, u'a') + u"..."_s);
    EXPECT_EQ(f.lblPregunta[1]->text(), QString(200, u'b'));

    std::vector<std::pair<std::int32_t, int>> vistas;
    // Records the call instead of opening a viewer. The lambda holds a reference to a local, so it
    // is removed right after the click.
    Visores().MostrarPregunta = [&](std::int32_t p, std::int16_t r) { vistas.emplace_back(p, r); };
    f.ClicNumero(0);
    Visores().MostrarPregunta = nullptr;
    // The click passes the question's Index together with 0, not the 2 given to Fila.
    EXPECT_EQ(vistas, (std::vector<std::pair<std::int32_t, int>>{{largo, 0}}));

    f.ClicCreador();
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::InfoCreador);
    EXPECT_EQ(avisos->pedidas.back().extra.value(u"creador"_s).toInt(), 77);

    // Editar has three outcomes, checked in turn: no permission, permission but no window
    // installed, and a window that receives the test's Index.
    UsuarioActual().Derechos.Tests = false;
    f.Editar();
    EXPECT_EQ(Ultimo(), u"No tiene permiso para acceder a la ventana Tests."_s);
    EXPECT_EQ(avisos->pedidas.back().titulo, u"Acceso denegado"_s);
    UsuarioActual().Derechos.Tests = true;
    f.Editar();
    EXPECT_EQ(Ultimo(), u"La ventana Tests no está disponible en esta versión del programa."_s);
    std::int32_t abierto = 0;
    AbreVentanaTests() = [&](std::int32_t n) { abierto = n; };
    f.Editar();
    // Cleared because the lambda refers to the local abierto, which ends with this test while the
    // static function lives on.
    AbreVentanaTests() = nullptr;
    EXPECT_EQ(abierto, t);
}

TEST_P(Dialogos, VisorConMuchasPreguntasOVacio)
{
    const std::int32_t c = Raiz();
    std::vector<std::int32_t> pregs;
    // One transaction holds the hundred inserts, so they are committed together.
    bd().BeginTrans();
    for (int i = 0; i < 100; ++i)
        pregs.push_back(Pregunta(c));
    bd().CommitTrans();
    const std::int32_t cien = TestCon(pregs);
    pregs.pop_back();
    const std::int32_t noventaynueve = TestCon(pregs);
    FrmMostrarTest a, b, vacio;
    a.Carga(cien);
    b.Carga(noventaynueve);
    ASSERT_EQ(a.lblPregunta.size(), 100u);
    // The number 100 has three digits and 99 has two, so the longer test needs a wider number
    // column and its questions start further right.
    EXPECT_GT(a.lblPregunta[0]->x(), b.lblPregunta[0]->x());
    EXPECT_TRUE(a.picFrame->verticalScrollBar()->isEnabled());
    vacio.Carga(Test(u"Nada"_s));
    EXPECT_TRUE(vacio.lblPregunta.empty());
    // With no questions there is nothing to scroll, and the bar is disabled.
    EXPECT_FALSE(vacio.picFrame->verticalScrollBar()->isEnabled());
}

// --- properties ---

TEST_P(Dialogos, PropiedadesComprobaciones)
{
    const std::int32_t t = Test(u"Prop"_s);
    // Each case spoils one field and leaves the others valid, so the message can only come from
    // that field. Letters, a lone minus sign and decimals get the same message as a number out of
    // range, and 501 is the first value above the time limit.
    const struct {
        QString titulo, fallos, tiempo, mensaje;
    } casos[] = {
        {{}, u"3"_s, u"40"_s, u"Debe introducir un título para el test. El título puede ser algo como \"Test 15/3\"."_s},
        {u"P"_s, {}, u"40"_s,
         u"Debe indicar el número de fallos permitidos en el test. Si está creando un test nuevo y todavía no lo tiene "
         "decidido, ponga 0 fallos, y cámbielo más tarde usando el botón \"Propiedades del test...\"."_s},
        {u"P"_s, u"-1"_s, u"40"_s, u"El número de fallos permitidos debe ser un número entre 0 y 999."_s},
        {u"P"_s, u"ab"_s, u"40"_s, u"El número de fallos permitidos debe ser un número entre 0 y 999."_s},
        {u"P"_s, u"-"_s, u"40"_s, u"El número de fallos permitidos debe ser un número entre 0 y 999."_s},
        {u"P"_s, u"0,5"_s, u"40"_s, u"El número de fallos permitidos debe ser un número entre 0 y 999."_s},
        {u"P"_s, u"3"_s, u"501"_s, u"El tiempo máximo permitido debe ser un número de minutos entre 0 y 500."_s},
        {u"P"_s, u"3"_s, u"2,5"_s, u"El tiempo máximo permitido debe ser un número de minutos entre 0 y 500."_s},
    };
    for (const auto& c : casos) {
        // A new form per case reloads the stored values, so one case's input does not reach the
        // next.
        FrmPropiedadesTest f;
        ASSERT_TRUE(f.Carga(t));
        f.txtTitulo->setText(c.titulo);
        f.txtFallos->setText(c.fallos);
        f.txtTiempo->setText(c.tiempo);
        // Emptied so that the message checked below was raised by this case.
        avisos->pedidas.clear();
        f.Aceptar();
        EXPECT_EQ(Ultimo(), c.mensaje);
        EXPECT_EQ(avisos->pedidas.back().titulo, u"Propiedades del test"_s);
    }
    // Seven of the cases set the title to "P"; finding "Prop" shows that a refused form writes
    // nothing.
    EXPECT_EQ(CampoTest(t, u"Titulo"_s).toString(), u"Prop"_s);
}

TEST_P(Dialogos, PropiedadesGuardaYNiveles)
{
    const std::int32_t t = Test(u"Prop"_s);
    // Prepares values the form has to cope with (level 0, a Null MultiResp) and values it must
    // hand back untouched on saving (Supuesto, Bloques).
    Ej(u"update Tests set Nivel = 0, Supuesto = "_s + bd().Cita(true) + u", Bloques = 'B1', MultiResp = Null "
                                                                          "where Index = "_s +
       QString::number(t) + u';');
    FrmPropiedadesTest f;
    ASSERT_TRUE(f.Carga(t));
    // The list starts at level 1, so level 0 matches no entry and nothing is selected.
    EXPECT_EQ(f.cmbNivel->currentIndex(), -1);
    EXPECT_EQ(f.lblMultiResp->text(), u"El test admite una sola respuesta por pregunta."_s);
    EXPECT_EQ(f.txtInfo[0]->text(), u"77 - "_s);
    EXPECT_TRUE(f.chkSupuesto->isChecked());
    // Failures and time are made valid so that the check reaches the missing level; 0 minutes is
    // within range.
    f.txtFallos->setText(u"3"_s);
    f.txtTiempo->setText(u"0"_s);
    f.Aceptar();
    EXPECT_EQ(Ultimo(), u"Seleccione un nivel de dificultad para el test."_s);

    // A level beyond the list selects none either.
    Ej(u"update Tests set Nivel = 9 where Index = "_s + QString::number(t) + u';');
    FrmPropiedadesTest g;
    g.Carga(t);
    EXPECT_EQ(g.cmbNivel->currentIndex(), -1);

    // Changing the type, then Cancelar, writes nothing.
    const std::int32_t tipo = TipoTest(u"Duro"_s, 10, 7, 90, u"NumCorr / 2"_s, u"Nota >= 5"_s, true);
    avisos->Responde(tipo);
    g.CambiarTipo();
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::SelTipoTest);
    EXPECT_EQ(avisos->pedidas.back().titulo, u"Cambiar tipo de test"_s);
    EXPECT_EQ(g.txtFallos->text(), u"7"_s);
    g.reject();
    // The box already showed 7, but the row keeps its 0 until the form is accepted.
    EXPECT_EQ(CampoTest(t, u"MaxFallos"_s).toInt(), 0);

    FrmPropiedadesTest h;
    h.Carga(t);
    // List position 1 is level 2, the value expected in the row below.
    h.cmbNivel->setCurrentIndex(1);
    h.txtTitulo->setText(u"   "_s);
    avisos->Responde(tipo);
    h.CambiarTipo();
    h.Aceptar();
    EXPECT_EQ(h.result(), QDialog::Accepted);
    // A title of blanks is accepted (the server may keep it without its blanks).
    EXPECT_TRUE(CampoTest(t, u"Titulo"_s).toString().trimmed().isEmpty());
    EXPECT_EQ(CampoTest(t, u"Nivel"_s).toInt(), 2);
    EXPECT_EQ(CampoTest(t, u"MaxFallos"_s).toInt(), 7);
    EXPECT_EQ(CampoTest(t, u"MaxTiempo"_s).toInt(), 90);
    EXPECT_EQ(CampoTest(t, u"FormNota"_s).toString(), u"NumCorr / 2"_s);
    EXPECT_EQ(CampoTest(t, u"FormCorr"_s).toString(), u"Nota >= 5"_s);
    EXPECT_TRUE(EsVerdadero(CampoTest(t, u"Blancas"_s)));
    // These two were set by SQL at the start and must still be there after the save.
    EXPECT_TRUE(EsVerdadero(CampoTest(t, u"Supuesto"_s)));
    EXPECT_EQ(CampoTest(t, u"Bloques"_s).toString(), u"B1"_s);

    // The formula buttons: a cancelled or emptied keypad keeps the box.
    FrmPropiedadesTest k;
    k.Carga(t);
    // An empty text is also what the keypad returns on cancel, so the two cannot be told apart and
    // both leave the formula as it was.
    avisos->Responde(QString());
    k.FormNota();
    EXPECT_EQ(k.txtFormNota->text(), u"NumCorr / 2"_s);
    EXPECT_EQ(avisos->pedidas.back().titulo, u"Fórmula de nota"_s);
    // The leading blank must survive: the answer goes into the box untrimmed.
    avisos->Responde(u" NumCorr"_s);
    k.FormCorr();
    EXPECT_EQ(k.txtFormCorr->text(), u" NumCorr"_s);
    EXPECT_EQ(avisos->pedidas.back().titulo, u"Fórmula de corrección"_s);
}

// The row disappears while the form is open. Accepting must give one notice, end as rejected and
// not create the row again; a form opened afterwards must refuse to load.
TEST_P(Dialogos, PropiedadesDeUnTestBorrado)
{
    const std::int32_t t = Test(u"Se va"_s);
    FrmPropiedadesTest f;
    ASSERT_TRUE(f.Carga(t));
    Ej(u"delete from Tests where Index = "_s + QString::number(t) + u';');
    avisos->pedidas.clear();
    f.Aceptar();
    EXPECT_EQ(avisos->pedidas.size(), 1u);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(CuentaRegistros(u"select * from Tests where Index = "_s + QString::number(t) + u';'), 0);
    FrmPropiedadesTest g;
    EXPECT_FALSE(g.Carga(t));
}

// Runs the whole suite twice, once per engine, so the same expectations must hold for both.
INSTANTIATE_TEST_SUITE_P(Motores, Dialogos, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
