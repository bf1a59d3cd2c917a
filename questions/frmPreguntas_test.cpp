/*
 * Drives the question window against a real test database, through its own methods and through
 * simulated clicks and keys, then checks both the widgets and the stored rows. A shared fixture
 * supplies the list source, the main window and a recorder of every dialog request, so a test sets
 * the reply first, acts, and then reads what was asked. Most checks follow the same path: a
 * category pick fills the list, the current row decides the question shown, and an edit must be
 * saved or dropped before either can change. The tests that depend on the window registry or on
 * keyboard focus build a main window of their own instead of using the fixture's.
 */
#include "questions/frmPreguntas.h"

#include "questions/BancoPrueba.h"
#include "ui/OrigenListasBD.h"
#include "questions/DialogosCategorias.h"
#include "questions/DialogosPreguntas.h"
#include "questions/PanelCategorias.h"
#include "questions/frmAsistenteNuevaPregunta.h"
#include "platform/Fuentes.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "shell/frmMain.h"
#include "ui/TeclasAcceso.h"

#include <QLabel>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QStackedWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace {

// Holds what a question window needs to live: the list source, the registry and the main window it
// is built on. Tests insert their rows first and call Abre afterwards, because the window fills
// its list when it is created.
class VentanaPreguntas : public BancoPrueba {
protected:
    void SetUp() override
    {
        BancoPrueba::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before the database is used.
        if (IsSkipped()) return;
        // The lambda asks for bd() at the time of use instead of keeping a pointer taken now. The
        // source is installed before any window exists, since the windows get their category lists
        // through it.
        origen = std::make_unique<OrigenListasBD>([this] { return &bd(); }, ::ListaCategoriasBase, ::LiberaCategoriasBase);
        InstalaOrigenListas(origen.get());
        // The options object is shared by the whole process, so the value is set both here and in
        // TearDown to keep one test from changing the next.
        Opciones().MuestraSubcategs = false;
        raiz = Raiz();
        principal = std::make_unique<FrmMain>(OpcionesPrincipal{}, &registro);
    }
    // googletest runs this even when SetUp was skipped, and the pointers are then still null,
    // which reset() accepts.
    void TearDown() override
    {
        // The order matters: the question window refers to the main window, so it goes first. The
        // list source is uninstalled before it is destroyed, so that the global never points at a
        // dead object, and the database goes last.
        w.reset();
        principal.reset();
        Opciones().MuestraSubcategs = false;
        InstalaOrigenListas(nullptr);
        origen.reset();
        BancoPrueba::TearDown();
    }
    // Calling it again replaces the window, but the new one is built before the old one is
    // destroyed, so for a moment both exist.
    FrmPreguntas& Abre()
    {
        w = std::make_unique<FrmPreguntas>(*principal);
        w->resize(1000, 640);
        return *w;
    }
    // Reads the rows as displayed, in list order. An empty result set still gives one text, the
    // placeholder row.
    QStringList Textos() const
    {
        QStringList r;
        for (int i = 0; i < w->Lista()->count(); ++i) r << w->Lista()->item(i)->text();
        return r;
    }
    // Finds a row by the question index kept in Qt::UserRole, not by its text, so duplicates with
    // equal texts stay distinct. Returns -1 when absent; QListWidget::item(-1) is null, so callers
    // that dereference the item must know the question is listed.
    int Fila(std::int32_t dato) const
    {
        for (int i = 0; i < w->Lista()->count(); ++i)
            if (w->Lista()->item(i)->data(Qt::UserRole).toInt() == dato) return i;
        return -1;
    }
    // Answers the message boxes with r, the rest by default.
    void RespondeMensajes(int r, QVariant categoria = {})
    {
        // The reply is copied into the lambda and stays in force until another responder is set.
        // Only messages with something in the low four style bits get r: a style of 36 gives 36 &
        // 15 = 4 and matches, while 64 gives 0 and falls to the default. A category request is
        // answered only if a category was passed.
        avisos->responder = [r, categoria](const Peticion& p) -> QVariant {
            if (p.tipo == TipoPeticion::Mensaje && (p.estilo & 15) != 0) return r;
            if (p.tipo == TipoPeticion::Categoria && categoria.isValid()) return categoria;
            return RespuestaPorDefecto(p);
        };
    }
    // The guard is needed because back() on an empty container is undefined.
    QString UltimoMensaje() const { return avisos->pedidas.empty() ? QString() : avisos->pedidas.back().mensaje; }

    // Declared before principal, which keeps a pointer to it, so it also outlives it.
    RegistroVentanas registro;
    std::unique_ptr<FrmMain> principal;
    std::unique_ptr<FrmPreguntas> w;
    std::int32_t raiz = 0;
    std::unique_ptr<OrigenListasBD> origen;
};

TEST_P(VentanaPreguntas, ListaLaCategoriaConOSinSubcategorias)
{
    // One question goes in the root category and one below it, so the option alone decides whether
    // the second is listed.
    const auto sub = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Sub"));
    const auto propia = Pregunta(raiz), abajo = Pregunta(sub);
    for (bool con : {false, true}) {
        // Set before the window opens, because the list is filled during construction.
        Opciones().MuestraSubcategs = con;
        Abre();
        EXPECT_EQ(w->Panel()->Path(), QStringLiteral("/Preguntas/"));
        EXPECT_NE(Fila(propia), -1) << con;
        // Compares presence with the option itself, so a single line covers both passes: absent
        // when false, present when true.
        EXPECT_EQ(Fila(abajo) != -1, con);
        // The first row is shown.
        EXPECT_EQ(w->Mostrada(), w->Lista()->item(0)->data(Qt::UserRole).toInt());
        EXPECT_EQ(w->ModoActual(), FrmPreguntas::Navegar);
        EXPECT_FALSE(w->TextoPregunta()->isEnabled());
    }
}

TEST_P(VentanaPreguntas, UnTextoLargoSeAbreviaEnLaLista)
{
    // 150 characters become 97 plus three dots, which is 100 in all.
    const QString largo = QString(150, u'x');
    const auto p = Pregunta(raiz, 4, 1, 1, largo);
    Abre();
    EXPECT_EQ(w->Lista()->item(Fila(p))->text(), QString(97, u'x') + QStringLiteral("..."));
    // A duplicate into the same category is shortened too.
    w->Lista()->setCurrentRow(Fila(p));
    // Supplies both possible answers: Yes to a message and the root category to the picker, so the
    // copy lands in the list already on screen.
    RespondeMensajes(RespuestaMsg::Si, raiz);
    w->Duplicar();
    ASSERT_EQ(w->Lista()->count(), 2);
    EXPECT_EQ(Textos(), QStringList({QString(97, u'x') + QStringLiteral("..."), QString(97, u'x') + QStringLiteral("...")}));
    // The row shown is the copy, not the original, even though both read the same.
    EXPECT_NE(w->Mostrada(), p);
}

TEST_P(VentanaPreguntas, LaListaMuestraElTextoComoSeLee)
{
    // In the list a fraction formula reads as numerator/denominator, so @frc[1,2] turns into 1/2.
    // In the next text the {N} marks vanish and {ID:2} becomes _2.
    const auto p = Pregunta(raiz, 4, 1, 1, QStringLiteral("Calcula {FO:@frc[1,2]} + {FO:@frc[1,4]}"));
    const auto q = Pregunta(raiz, 4, 1, 1, QStringLiteral("{N}Agua{N}: H{ID:2}O"));
    Abre();
    EXPECT_EQ(w->Lista()->item(Fila(p))->text(), QStringLiteral("Calcula 1/2 + 1/4"));
    EXPECT_EQ(w->Lista()->item(Fila(q))->text(), QStringLiteral("Agua: H_2O"));
    // A duplicate added to the list reads the same; the stored text keeps its markup.
    w->Lista()->setCurrentRow(Fila(p));
    RespondeMensajes(RespuestaMsg::Si, raiz);
    w->Duplicar();
    EXPECT_EQ(Textos().count(QStringLiteral("Calcula 1/2 + 1/4")), 2);
    EXPECT_EQ(w->TextoPregunta()->toPlainText(), QStringLiteral("Calcula {FO:@frc[1,2]} + {FO:@frc[1,4]}"));
}

TEST_P(VentanaPreguntas, UnaPreguntaGuardadaNoSeVeGris)
{
    Pregunta(raiz, 4, 1, 1, QStringLiteral("Guardada"));
    Abre();
    ASSERT_EQ(w->ModoActual(), FrmPreguntas::Navegar);
    EXPECT_FALSE(w->TextoPregunta()->isEnabled());
    // While navigating the text box is disabled, and Qt would normally paint it with the Disabled
    // palette group. The test requires that group to carry the same text and background colours as
    // the Active one.
    const QPalette p = w->TextoPregunta()->palette();
    for (QPalette::ColorRole r : {QPalette::Text, QPalette::Base})
        EXPECT_EQ(p.color(QPalette::Disabled, r), p.color(QPalette::Active, r)) << int(r);
    // Its picture is drawn in its colours, not as a disabled control's.
    auto* imagen = w->findChild<QLabel*>(QStringLiteral("imgImagen"));
    ASSERT_NE(imagen, nullptr);
    EXPECT_TRUE(imagen->isEnabled());
}

TEST_P(VentanaPreguntas, DejarUnaPreguntaCambiadaPregunta)
{
    const auto a = Pregunta(raiz, 4, 1, 1, QStringLiteral("A primera")), b = Pregunta(raiz, 4, 1, 1, QStringLiteral("B segunda"));
    Abre();
    // The steps below rely on a being the first row, the one shown on opening.
    ASSERT_EQ(w->Mostrada(), a);
    w->Modificar();
    ASSERT_EQ(w->ModoActual(), FrmPreguntas::Modificacion);
    w->TextoPregunta()->setPlainText(QStringLiteral("A cambiada"));
    EXPECT_TRUE(w->Cambiado());
    // Cancel: the edit goes on, on the edited row.
    RespondeMensajes(RespuestaMsg::Cancelar);
    // Changing the row in code sends the same signal as a user's move, so the window asks about
    // the edit before it switches.
    w->Lista()->setCurrentRow(Fila(b));
    EXPECT_EQ(avisos->pedidas.back().mensaje, QStringLiteral("La pregunta ha cambiado. ¿Desea guardar los cambios realizados?"));
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Cancelar edición"));
    EXPECT_EQ(w->ModoActual(), FrmPreguntas::Modificacion);
    EXPECT_EQ(w->TextoPregunta()->toPlainText(), QStringLiteral("A cambiada"));
    // The list had already moved to b when the question was asked, so cancelling has to put the
    // current row back on a, or list and editor would disagree.
    EXPECT_EQ(w->Lista()->currentRow(), Fila(a));
    // No: the clicked question shows, the edit is lost.
    RespondeMensajes(RespuestaMsg::No);
    w->Lista()->setCurrentRow(Fila(b));
    EXPECT_EQ(w->ModoActual(), FrmPreguntas::Navegar);
    EXPECT_EQ(w->Mostrada(), b);
    EXPECT_EQ(w->TextoPregunta()->toPlainText(), QStringLiteral("B segunda"));
    // Reads the database rather than the window, to prove that the dropped text never reached the
    // table.
    EXPECT_EQ(CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), a), QStringLiteral("A primera"));
    // Yes: saved, then the clicked one shows.
    w->Modificar();
    w->TextoPregunta()->setPlainText(QStringLiteral("B guardada"));
    RespondeMensajes(RespuestaMsg::Si);
    w->Lista()->setCurrentRow(Fila(a));
    // The save must go to b, the question that was being edited, and not to a, the row just
    // picked.
    EXPECT_EQ(CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), b), QStringLiteral("B guardada"));
    EXPECT_EQ(w->Mostrada(), a);
    EXPECT_EQ(w->ModoActual(), FrmPreguntas::Navegar);
}

TEST_P(VentanaPreguntas, UnClicEnUnaFilaLaMuestra)
{
    const auto a = Pregunta(raiz, 4, 1, 1, QStringLiteral("A primera")), b = Pregunta(raiz, 4, 1, 1, QStringLiteral("B segunda"));
    Abre();
    w->show();
    // Simulated clicks need real item geometry, which exists only once the window has been shown
    // and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QListWidget* l = w->Lista();
    // The row is looked up at each click, and the click goes to the viewport because
    // visualItemRect gives viewport coordinates.
    auto clic = [&](std::int32_t dato, Qt::KeyboardModifiers m = {}) {
        QListWidgetItem* it = l->item(Fila(dato));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, m, l->visualItemRect(it).center());
    };
    // b comes first because a is already shown on opening, so every click in the three rounds
    // changes the question. The loop ends on a, in row 0, which the keyboard step below counts on.
    for (int vez = 0; vez < 3; ++vez)
        for (auto [dato, texto] : {std::pair{b, QStringLiteral("B segunda")}, std::pair{a, QStringLiteral("A primera")}}) {
            clic(dato);
            EXPECT_EQ(w->Mostrada(), dato);
            EXPECT_EQ(w->TextoPregunta()->toPlainText(), texto);
            EXPECT_TRUE(w->BotonModificar()->isEnabled());
        }
    // The keyboard agrees with the mouse.
    l->setFocus();
    // From row 0 Down leads to row 1, so b is shown next.
    QTest::keyClick(l, Qt::Key_Down);
    EXPECT_EQ(w->Mostrada(), l->currentItem()->data(Qt::UserRole).toInt());
    EXPECT_EQ(w->Mostrada(), l->item(1)->data(Qt::UserRole).toInt());
    // Ctrl+click leaves nothing selected: nothing to modify; a click shows it again.
    clic(w->Mostrada(), Qt::ControlModifier);
    // Ctrl+click toggles the selection off but leaves the current item in place. The window must
    // therefore follow the selection as well as the current row, and report 0 for no question.
    EXPECT_TRUE(l->selectedItems().isEmpty());
    EXPECT_EQ(w->Mostrada(), 0);
    EXPECT_FALSE(w->BotonModificar()->isEnabled());
    // Still valid with nothing selected, since the current item survives the toggle. Clicking it
    // does not change the current row, so only the selection change can bring the question back.
    const std::int32_t otra = l->currentItem()->data(Qt::UserRole).toInt();
    clic(otra);
    EXPECT_EQ(w->Mostrada(), otra);
    EXPECT_TRUE(w->BotonModificar()->isEnabled());
    // A click during an edit asks first, then shows the clicked row.
    w->Modificar();
    w->TextoPregunta()->setPlainText(QStringLiteral("cambiada"));
    RespondeMensajes(RespuestaMsg::No);
    // Picks whichever question is not being edited, so that the click really asks to leave the
    // edit.
    const std::int32_t destino = otra == a ? b : a;
    clic(destino);
    EXPECT_EQ(w->ModoActual(), FrmPreguntas::Navegar);
    EXPECT_EQ(w->Mostrada(), destino);
    // List and editor must end on the same question after the reply, with the row both current and
    // selected.
    EXPECT_EQ(l->currentItem()->data(Qt::UserRole).toInt(), destino);
    EXPECT_TRUE(l->currentItem()->isSelected());
}

TEST_P(VentanaPreguntas, UnaCategoriaVaciaNoDejaUnaEdicionSinPregunta)
{
    const auto a = Pregunta(raiz);
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Vacia"));
    Abre();
    w->Modificar();
    w->TextoPregunta()->setPlainText(QStringLiteral("Cambiada"));
    RespondeMensajes(RespuestaMsg::Cancelar);
    // Path with an argument picks a category, and without one it reads the current one. The pick
    // is refused by the Cancel reply, so the pane has to return to the category of the question
    // being edited.
    w->Panel()->Path(QStringLiteral("/Preguntas/Vacia"));
    EXPECT_EQ(w->ModoActual(), FrmPreguntas::Modificacion);
    EXPECT_EQ(w->Panel()->Path(), QStringLiteral("/Preguntas/"));
    EXPECT_EQ(w->Mostrada(), a);
    RespondeMensajes(RespuestaMsg::No);
    w->Panel()->Path(QStringLiteral("/Preguntas/Vacia"));
    EXPECT_EQ(w->ModoActual(), FrmPreguntas::Navegar);
    // With no question in the category nothing is shown, the list is disabled and the mode is back
    // to browsing, so no edit is left without a question behind it.
    EXPECT_EQ(w->Mostrada(), 0);
    EXPECT_FALSE(w->Lista()->isEnabled());
    // The stored text is still the one the helper gave the question, its index included.
    EXPECT_EQ(CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), a), QStringLiteral("Pregunta %1").arg(a));
}

TEST_P(VentanaPreguntas, UnaPreguntaNuevaSeGuardaEnLaCategoriaElegida)
{
    const auto tema = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema"));
    Abre();
    w->Añadir();
    EXPECT_EQ(w->ModoActual(), FrmPreguntas::Nueva);
    // The combo index counts from 0 and the stored level from 1, so the default index 2 is written
    // as level 3, as checked at the end.
    EXPECT_EQ(w->Nivel()->currentIndex(), 2);
    w->TextoPregunta()->setPlainText(QStringLiteral("Nueva"));
    w->Respuesta(0)->setPlainText(QStringLiteral("uno"));
    w->Respuesta(1)->setPlainText(QStringLiteral("dos"));
    // Leaves a gap: answers 0, 1 and 3 are filled and 2 is empty, which Aceptar refuses with a
    // message before it asks for a category.
    w->Respuesta(3)->setPlainText(QStringLiteral("cuatro"));
    w->Marca(0)->setChecked(true);
    EXPECT_FALSE(w->Aceptar());
    EXPECT_EQ(UltimoMensaje(), RegistroPreguntas::Const(10));
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Preguntas"));
    w->Respuesta(3)->clear();
    // The picker offers the pane's category; cancelled, nothing is written.
    avisos->pedidas.clear();
    // The answers are now contiguous, so Aceptar gets as far as the category picker. The default
    // reply gives it no category, and the window stays in Nueva with the text intact.
    EXPECT_FALSE(w->Aceptar());
    ASSERT_FALSE(avisos->pedidas.empty());
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::Categoria);
    EXPECT_EQ(avisos->pedidas.back().extra.value(QStringLiteral("categ")).toInt(), raiz);
    EXPECT_EQ(w->ModoActual(), FrmPreguntas::Nueva);
    RespondeMensajes(RespuestaMsg::Si, tema);
    // The chosen category differs from the one in the pane, so a successful save also moves the
    // pane there and selects the new row.
    ASSERT_TRUE(w->Aceptar());
    EXPECT_EQ(w->Panel()->Path(), QStringLiteral("/Preguntas/Tema/"));
    const auto n = w->Mostrada();
    EXPECT_EQ(w->Lista()->currentItem()->data(Qt::UserRole).toInt(), n);
    EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Nivel"), n), 3);
    // Only the two filled answers are counted, not the number of boxes.
    EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("NumResp"), n), 2);
    EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Categ"), n), tema);
}

TEST_P(VentanaPreguntas, BuscarSinResultadosYConComillas)
{
    // The apostrophe is the quote character of an SQL literal, so both storing and searching this
    // text fail unless it is escaped.
    Pregunta(raiz, 4, 1, 1, QStringLiteral("El río y l'agua"));
    Abre();
    auto busca = [&](const QString& texto) {
        // Replaces the responder as a whole. The search dialog is answered with a map of its
        // fields, and everything else keeps the default reply.
        avisos->responder = [texto](const Peticion& p) -> QVariant {
            if (p.tipo == TipoPeticion::BuscarPreguntas)
                return QVariantMap{{QStringLiteral("texto"), texto},
                                   {QStringLiteral("enPregunta"), true},
                                   {QStringLiteral("enRespuestas"), true}};
            return RespuestaPorDefecto(p);
        };
        w->Buscar();
    };
    busca(QStringLiteral("l'agua"));
    EXPECT_TRUE(w->Lista()->isEnabled());
    EXPECT_EQ(Textos(), QStringList({QStringLiteral("El río y l'agua")}));
    EXPECT_NE(w->Mostrada(), 0);
    busca(QStringLiteral("nada de esto"));
    // With no matches the list holds one placeholder row, and being disabled it can't be picked as
    // if it were a question.
    EXPECT_FALSE(w->Lista()->isEnabled());
    EXPECT_EQ(Textos(), QStringList({QStringLiteral("(No se encontraron elementos)")}));
    EXPECT_EQ(w->Mostrada(), 0);
    EXPECT_TRUE(w->TextoPregunta()->toPlainText().isEmpty());
    // The results appear in the pane as an entry of their own, in place of a category path.
    EXPECT_EQ(w->Panel()->Path(), QStringLiteral("Resultados de la búsqueda"));
    // A category again: the entry goes.
    w->Panel()->Path(QStringLiteral("/Preguntas"));
    // The search entry must leave the pane's list once a real category is picked.
    EXPECT_TRUE(w->Panel()->Lista().NameSpace(1).isEmpty());
    EXPECT_TRUE(w->Lista()->isEnabled());
}

TEST_P(VentanaPreguntas, ElPanelEstrechoMuestraIconos)
{
    Pregunta(raiz);
    Abre();
    w->show();
    // The accept and cancel buttons are checked during an edit, at two widths of the same window.
    w->Modificar();
    w->resize(1100, 640);
    EXPECT_EQ(w->BotonAceptar()->text(), QStringLiteral("Aceptar"));
    EXPECT_TRUE(w->BotonAceptar()->toolTip().isEmpty());
    // When narrow, the caption moves to the tooltip so the button still says what it does, and
    // width equals height for the bare icon.
    w->resize(520, 640);
    for (auto [b, t] : {std::pair{w->BotonAceptar(), "Aceptar"}, std::pair{w->BotonCancelar(), "Cancelar"}}) {
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_EQ(b->toolTip(), QLatin1String(t));
        EXPECT_EQ(b->width(), b->height());
    }
}

TEST_P(VentanaPreguntas, BorrarDuplicarYMostrar)
{
    const auto otra = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Otra"));
    const auto a = Pregunta(raiz, 4, 1, 1, QStringLiteral("a")), b = Pregunta(raiz, 4, 1, 1, QStringLiteral("b")),
               c = Pregunta(otra, 4, 1, 1, QStringLiteral("c"));
    // A test that uses both questions shows what deleting one does to the rows that refer to it.
    const auto t = TestCon({a, b});
    Abre();
    // No answers Yes: nothing deleted.
    RespondeMensajes(RespuestaMsg::No);
    w->Borrar();
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Eliminar pregunta"));
    EXPECT_EQ(w->Lista()->count(), 2);
    RespondeMensajes(RespuestaMsg::Si);
    w->Borrar();
    EXPECT_EQ(Textos(), QStringList({QStringLiteral("b")}));
    EXPECT_EQ(w->Mostrada(), b);
    // Deleting a also removed its row from the test, and the remaining row for b carries 1 as its
    // first value.
    EXPECT_EQ(Filas(t), (std::vector<FilaPregTest>{{1, b, 0}}));
    // The Yes responder is still set, so this removes the last question and leaves the list empty.
    w->Borrar();
    EXPECT_FALSE(w->Lista()->isEnabled());
    EXPECT_EQ(w->Mostrada(), 0);
    avisos->pedidas.clear();
    // With nothing shown there is no question to confirm, only a message that one must be
    // selected.
    w->Borrar();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("Debe seleccionar una pregunta antes de eliminarla."));
    // Mostrar moves the pane to the question's category.
    w->Mostrar(c);
    EXPECT_EQ(w->Panel()->Path(), QStringLiteral("/Preguntas/Otra/"));
    EXPECT_EQ(w->Mostrada(), c);
    // A duplicate into another category is shown there.
    RespondeMensajes(RespuestaMsg::Si, raiz);
    // The copy goes to the root while the pane is in Otra, so the pane has to follow it. Its text
    // equals the source's, and only the index tells them apart.
    w->Duplicar();
    EXPECT_EQ(w->Panel()->Path(), QStringLiteral("/Preguntas/"));
    EXPECT_NE(w->Mostrada(), c);
    EXPECT_EQ(CampoTexto(QStringLiteral("Preguntas"), QStringLiteral("Preg"), w->Mostrada()), QStringLiteral("c"));
}

TEST_P(VentanaPreguntas, UnaConsultaFallidaNoDejaLaVentanaSorda)
{
    const auto otra = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Otra"));
    const auto tercera = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tercera"));
    const auto a = Pregunta(raiz, 4, 1, 1, QStringLiteral("a"));
    const auto b = Pregunta(otra, 4, 1, 1, QStringLiteral("b"));
    const auto c1 = Pregunta(tercera, 4, 1, 1, QStringLiteral("c1")), c2 = Pregunta(tercera, 4, 1, 1, QStringLiteral("c2"));
    Abre();
    ASSERT_EQ(w->Mostrada(), a);
    // One pick fails: the table is away while the list is filled.
    bd().GetConnection()->Ejecuta(QStringLiteral("alter table Preguntas rename to PreguntasFuera"));
    avisos->pedidas.clear();
    w->Panel()->Path(QStringLiteral("/Preguntas/Otra"));
    // The table gets its name back before the next pick, so only that single load fails.
    bd().GetConnection()->Ejecuta(QStringLiteral("alter table PreguntasFuera rename to Preguntas"));
    // The failure has to reach the user as a request instead of passing in silence.
    EXPECT_FALSE(avisos->pedidas.empty());
    // The next pick and row change are heard.
    w->Panel()->Path(QStringLiteral("/Preguntas/Tercera"));
    EXPECT_EQ(Textos(), QStringList({QStringLiteral("c1"), QStringLiteral("c2")}));
    EXPECT_EQ(w->Mostrada(), c1);
    // A row change is tried as well as a category pick, because each is handled separately and
    // either could stay blocked after the failed load.
    w->Lista()->setCurrentRow(Fila(c2));
    EXPECT_EQ(w->Mostrada(), c2);
    w->Panel()->Path(QStringLiteral("/Preguntas/Otra"));
    EXPECT_EQ(w->Mostrada(), b);
}

TEST_P(VentanaPreguntas, CerrarConCambiosPreguntaYMenuDeAcciones)
{
    Pregunta(raiz);
    Abre();
    QMenu* menu = w->ObtieneMenuAcciones(*principal);
    // The menu returned is the main window's own, not a copy, so it can be compared by pointer.
    EXPECT_EQ(menu, principal->Menu(QStringLiteral("mnuAccPreguntas")));
    EXPECT_TRUE(principal->Accion(QStringLiteral("cmdAccPreguntasDuplicar"))->isEnabled());
    w->Modificar();
    // Changing an answer alone, with the question text untouched, must count as a change.
    w->Respuesta(0)->setPlainText(QStringLiteral("otra"));
    RespondeMensajes(RespuestaMsg::Cancelar);
    // False means the window must stay open. Cancel keeps the edit, while No below drops it,
    // returns to browsing and lets the window close.
    EXPECT_FALSE(w->PreguntaCierre());
    EXPECT_EQ(w->ModoActual(), FrmPreguntas::Modificacion);
    RespondeMensajes(RespuestaMsg::No);
    EXPECT_TRUE(w->PreguntaCierre());
    EXPECT_EQ(w->ModoActual(), FrmPreguntas::Navegar);
    // Levels from the root are refused.
    w->Panel()->Path(QStringLiteral("/"));
    avisos->pedidas.clear();
    w->AsignarNiveles();
    ASSERT_FALSE(avisos->pedidas.empty());
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Asignar niveles de dificultad"));
}

TEST_P(VentanaPreguntas, ElComandoPreguntasAbreLaVentana)
{
    // Registers into the global registry, not the fixture's, so the main window below is built on
    // the global one.
    RegistraVentanasPreguntas();
    ASSERT_NE(RegistroVentanas::Global().Ventana(QStringLiteral("frmPreguntas")), nullptr);
    FrmMain f(OpcionesPrincipal{}, &RegistroVentanas::Global());
    // Grants every right, so the command isn't held back by permissions.
    f.PonDerechos(DerechosUsuario::Todos());
    f.Comando(QStringLiteral("Preguntas"), {});
    EXPECT_NE(dynamic_cast<FrmPreguntas*>(f.Ventana(QStringLiteral("frmPreguntas"))), nullptr);
    // Closes the child windows while the local main window is still whole, before it goes out of
    // scope.
    f.CierraTodo();
}

TEST_P(VentanaPreguntas, AltYLaLetraMarcaLaRespuestaNoAbreElMenu)
{
    Pregunta(raiz, 4, 1, 1, QStringLiteral("¿Cuál?"));
    RegistraVentanasPreguntas();
    FrmMain f(OpcionesPrincipal{}, &RegistroVentanas::Global());
    f.PonDerechos(DerechosUsuario::Todos());
    f.resize(1100, 760);
    f.show();
    // Keys are sent to the focus widget, and that exists only while the application has an active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* p = dynamic_cast<FrmPreguntas*>(f.AbreVentana(QStringLiteral("frmPreguntas")));
    ASSERT_NE(p, nullptr);
    p->Modificar();
    ASSERT_EQ(p->ModoActual(), FrmPreguntas::Modificacion);
    // An empty list means no two controls share an access key; on failure the conflicts are
    // printed one per line.
    EXPECT_TRUE(ConflictosTeclas(p).isEmpty()) << ConflictosTeclas(p).join(u'\n').toStdString();
    p->Respuesta(1)->setFocus();
    ASSERT_TRUE(p->Marca(0)->isChecked());
    ASSERT_FALSE(p->Marca(1)->isChecked());
    // Alt+B marks B, Alt+A unmarks A: the key is the answer's, not the menu's.
    QTest::keyClick(p->Respuesta(1), Qt::Key_B, Qt::AltModifier);
    // Sent to whatever has the focus now, since the first key may have moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    // Gives a menu that opens late the time to appear, so that the check for no popup means
    // something.
    QTest::qWait(300);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(p->Marca(0)->isChecked());
    EXPECT_TRUE(p->Marca(1)->isChecked());
    EXPECT_TRUE(p->Cambiado());
    // The edit is still pending, and closing asks about it; No lets the window go without saving.
    RespondeMensajes(RespuestaMsg::No);
    f.CierraTodo();
}

// Ctrl+N and the teacher types at once: the text is the question's, and
// every box and button of the pane has a key of its own.
TEST_P(VentanaPreguntas, UnaPreguntaNuevaEmpiezaPorSuTexto)
{
    RegistraVentanasPreguntas();
    FrmMain f(OpcionesPrincipal{}, &RegistroVentanas::Global());
    f.PonDerechos(DerechosUsuario::Todos());
    f.resize(1100, 760);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* p = dynamic_cast<FrmPreguntas*>(f.AbreVentana(QStringLiteral("frmPreguntas")));
    ASSERT_NE(p, nullptr);
    // Ctrl+N has to work from the list, where the user normally is while browsing.
    p->Lista()->setFocus();
    EXPECT_TRUE(ConflictosTeclas(p).isEmpty()) << ConflictosTeclas(p).join(u'\n').toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(p->ModoActual(), FrmPreguntas::Nueva);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cuantos son 2 y 2?"));
    EXPECT_EQ(p->TextoPregunta()->toPlainText(), QStringLiteral("Cuantos son 2 y 2?"));
    // If the focus had landed on the level combo, the typed characters would have searched its
    // items and moved the index.
    EXPECT_EQ(p->Nivel()->currentIndex(), 2) << "the level stays the usual one";
    // Checked a second time because other controls are enabled during an edit, and with them their
    // keys.
    EXPECT_TRUE(ConflictosTeclas(p).isEmpty()) << ConflictosTeclas(p).join(u'\n').toStdString();
    const struct {
        Qt::Key tecla;
        const char* destino;
    } casos[] = {{Qt::Key_N, "cmbNivel"}, {Qt::Key_X, "txtTexto"}, {Qt::Key_G, "txtPag"}, {Qt::Key_V, "txtVid"}};
    // The keys are pressed in a chain, each from the box the previous one reached, so they must
    // work from any of these boxes.
    for (const auto& c : casos) {
        QTest::keyClick(QApplication::focusWidget(), c.tecla, Qt::AltModifier);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.destino));
    }
    RespondeMensajes(RespuestaMsg::No);
    f.CierraTodo();
}

TEST_P(VentanaPreguntas, CtrlIntroGuardaEnLaCategoriaResaltada)
{
    const auto tema = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Tema"));
    RegistraVentanasPreguntas();
    FrmMain f(OpcionesPrincipal{}, &RegistroVentanas::Global());
    f.PonDerechos(DerechosUsuario::Todos());
    f.resize(1100, 760);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto* p = dynamic_cast<FrmPreguntas*>(f.AbreVentana(QStringLiteral("frmPreguntas")));
    ASSERT_NE(p, nullptr);
    // The pane is on the root, so the highlighted subcategory and the open category differ. That
    // difference is what the test needs.
    ASSERT_EQ(p->Panel()->Path(), QStringLiteral("/Preguntas/"));
    // Down highlights the subcategory without opening it.
    p->Panel()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The highlighted path comes without the trailing slash that Path() adds to the open one.
    ASSERT_EQ(p->Panel()->RutaElegida(), QStringLiteral("/Preguntas/Tema"));
    ASSERT_EQ(p->Panel()->Path(), QStringLiteral("/Preguntas/"));
    p->Añadir();
    p->TextoPregunta()->setPlainText(QStringLiteral("¿Cuántos lados tiene un hexágono?"));
    p->Respuesta(0)->setPlainText(QStringLiteral("Cinco"));
    p->Respuesta(1)->setPlainText(QStringLiteral("Seis"));
    p->Marca(1)->setChecked(true);
    p->Respuesta(1)->setFocus();
    RespondeMensajes(RespuestaMsg::Si, tema);
    avisos->pedidas.clear();
    // Enter is a new line in the box; Ctrl+Enter accepts, and the picker
    // offers the category highlighted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_FALSE(avisos->pedidas.empty());
    EXPECT_EQ(avisos->pedidas.back().tipo, TipoPeticion::Categoria);
    // The reply to the picker is fixed by the test, so what proves the point is the category
    // offered in the request.
    EXPECT_EQ(avisos->pedidas.back().extra.value(QStringLiteral("categ")).toInt(), tema);
    EXPECT_EQ(p->ModoActual(), FrmPreguntas::Navegar);
    // Had the box handled the key itself, the answer would now contain a line break.
    EXPECT_EQ(p->Respuesta(1)->toPlainText(), QStringLiteral("Seis"));
    EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Categ"), p->Mostrada()), tema);
    f.CierraTodo();
}

TEST_P(VentanaPreguntas, LaPaginaEnlazadaSeMuestraYSeQuitaConSupr)
{
    Ej(QStringLiteral("insert into Libros (Titulo) values ('Física');"));
    const auto libro = IndicePorNombre(QStringLiteral("Libros"), QStringLiteral("Titulo"), QStringLiteral("Física"));
    Ej(QStringLiteral("insert into Capitulos (Libro, Num, Titulo) values (%1, 2, 'Ondas');").arg(libro));
    const auto cap = IndicePorNombre(QStringLiteral("Capitulos"), QStringLiteral("Titulo"), QStringLiteral("Ondas"));
    Ej(QStringLiteral("insert into Paginas (Capitulo, Num) values (%1, 5);").arg(cap));
    std::int32_t pag = 0;
    {
        // The block ends the recordset's life before the same database is written to again. The
        // table holds a single page, so no filter is needed.
        auto rs = bd().OpenRecordset(QStringLiteral("select Index from Paginas;"));
        pag = VarToLong(rs->Fields(0)->ValueEx(false, {}));
    }
    // The name is built from the book title, the chapter number and the page number: Física, 2 and
    // 5. Index 0 stands for no page and gives an empty name.
    EXPECT_EQ(NombrePagina(pag), QStringLiteral("Física 2-5"));
    EXPECT_EQ(NombrePagina(0), QString());
    const auto p = Pregunta(raiz);
    // The link is written straight to the table before the window opens, so the box is filled by
    // loading the question.
    Ej(QStringLiteral("update Preguntas set Pag = %1 where Index = %2;").arg(pag).arg(p));
    Abre();
    EXPECT_EQ(w->CajaPagina()->text(), QStringLiteral("Física 2-5"));
    w->Modificar();
    // Sends the event directly to the box, which works without focus; this window is never shown.
    auto supr = [&](QWidget* caja) {
        QKeyEvent k(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(caja, &k);
    };
    // Without a text link the text box's Delete asks nothing.
    avisos->pedidas.clear();
    supr(w->CajaTexto());
    EXPECT_TRUE(avisos->pedidas.empty());
    RespondeMensajes(RespuestaMsg::Si);
    supr(w->CajaPagina());
    EXPECT_EQ(avisos->pedidas.back().titulo, QStringLiteral("Quitar página"));
    EXPECT_TRUE(w->CajaPagina()->text().isEmpty());
    EXPECT_TRUE(w->Cambiado());
    ASSERT_TRUE(w->Aceptar());
    // Removing the link only marks the question as changed, and 0 reaches the table when the edit
    // is accepted.
    EXPECT_EQ(CampoLong(QStringLiteral("Preguntas"), QStringLiteral("Pag"), p), 0);
    // Media pickers not installed yet: the function is not available.
    w->Modificar();
    w->SeleccionaImagen();
    EXPECT_EQ(UltimoMensaje(), QStringLiteral("La función Seleccionar imagen no está disponible en esta versión del programa."));
}

// In a window of the usual size the link boxes show a text's name from its
// beginning and whole, and the category pane grows with the window.
TEST_P(VentanaPreguntas, LasCajasDeEnlaceMuestranElNombreYElPanelCrece)
{
    const QString nombre = QStringLiteral("Descubrimiento de América: el viaje de Colón");
    // The index is given explicitly so that the question can be linked to 77 without looking it
    // up.
    Ej(QStringLiteral("insert into Textos (Index, Creador, Cod, Categ, Desc, Texto) values (77, 5, 77, 0, '%1', 't');")
           .arg(nombre));
    const auto p = Pregunta(raiz);
    Ej(QStringLiteral("update Preguntas set Tema = 77 where Index = %1;").arg(p));
    Abre();
    w->show();
    // For a height of 640 the pane must be at least (640 - 32) / 3 - 1 = 201 pixels high, and for
    // 960 at least 308. The 1 allows for rounding.
    for (QSize tamaño : {QSize(1000, 640), QSize(1000, 900), QSize(1280, 960)}) {
        SCOPED_TRACE(tamaño.height());
        w->resize(tamaño);
        // Lets the resize and layout events run, or the sizes read below would be the old ones.
        QApplication::processEvents();
        QLineEdit* caja = w->CajaTexto();
        ASSERT_EQ(caja->text(), nombre);
        // A long text set in a line edit leaves the cursor at its end and scrolls the beginning
        // out of sight, so the cursor must be at 0.
        EXPECT_EQ(caja->cursorPosition(), 0);
        EXPECT_EQ(caja->toolTip(), nombre);
        // The width the name needs in this font and style: the text, the frame on both sides and 8
        // pixels of margin.
        const int hace = caja->fontMetrics().horizontalAdvance(nombre) + 2 * caja->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8;
        EXPECT_GE(caja->width(), hace);
        EXPECT_GE(w->CajaPagina()->width(), hace);
        // The pane takes a third of the column, the list the rest.
        EXPECT_GE(w->Panel()->height(), (w->height() - 32) / 3 - 1);
        EXPECT_GT(w->Lista()->height(), w->Panel()->height());
    }
}

// The window editing a question and the wizard's answers page, drawn
// headless: the pictures the README can show.
TEST_P(VentanaPreguntas, Capturas)
{
    if (GetParam() == Motor::Servidor) GTEST_SKIP() << "one engine is enough for a picture";
    RegistraFuentes();
    const auto tema = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Física"));
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Historia"));
    const auto p = Pregunta(tema, 4, 2, 3, QStringLiteral("¿Qué magnitud mide el julio?"));
    Ej(QStringLiteral("update Preguntas set Resp1 = 'La potencia', Resp2 = 'La energía', Resp3 = 'La fuerza', "
                      "Resp4 = 'La presión', Resp5 = '', Resp6 = '' where Index = %1;")
           .arg(p));
    Pregunta(tema, 3, 1, 2, QStringLiteral("¿Cuál es la unidad de la fuerza en el Sistema Internacional?"));
    Pregunta(tema, 3, 4, 1, QStringLiteral("¿A qué velocidad se propaga la luz en el vacío?"));
    // The main window keeps a pointer to this registry, so a window registered after its
    // construction is still found.
    registro.RegistraVentana(QStringLiteral("frmPreguntas"), ModoVentana::HijaMdi,
                             [](FrmMain& f) { return new FrmPreguntas(f); });
    principal->PonDerechos(DerechosUsuario::Todos());
    principal->ActualizaMenu();
    principal->setWindowState(Qt::WindowNoState);
    principal->resize(1100, 720);
    principal->show();
    auto* v = dynamic_cast<FrmPreguntas*>(principal->AbreVentana(QStringLiteral("frmPreguntas")));
    ASSERT_NE(v, nullptr);
    QApplication::processEvents();
    // The question has to be shown before Modificar, which edits whatever is on screen.
    v->Mostrar(p);
    v->Modificar();
    v->Respuesta(3)->setPlainText(QStringLiteral("La presión atmosférica"));
    QApplication::processEvents();
    const QImage img = principal->grab().toImage();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(v->ModoActual(), FrmPreguntas::Modificacion);

    // The wizard is taken forward page by page, with the question text filled in before moving on
    // to the answers.
    FrmAsistenteNuevaPregunta a;
    a.show();
    a.Siguiente();
    a.txtPreg->setPlainText(QStringLiteral("¿Qué magnitud mide el julio?"));
    a.Siguiente();
    a.txtResp[0]->setText(QStringLiteral("La potencia"));
    a.txtResp[1]->setText(QStringLiteral("La energía"));
    a.txtResp[2]->setText(QStringLiteral("La fuerza"));
    a.chkCorrecta[1]->setChecked(true);
    QApplication::processEvents();
    const QImage asistente = a.grab().toImage();
    ASSERT_FALSE(asistente.isNull());

    // Without the variable nothing is written to disk, but the windows are still drawn and the
    // images checked.
    const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS");
    if (!carpeta.isEmpty()) {
        QDir().mkpath(carpeta);
        EXPECT_TRUE(img.save(QDir(carpeta).filePath(QStringLiteral("preguntas.png"))));
        EXPECT_TRUE(asistente.save(QDir(carpeta).filePath(QStringLiteral("asistente-pregunta.png"))));
    }
    principal->CierraTodo();
}

// Instantiates the tests once per storage engine, with NombreMotor giving the readable suffix of
// each name.
INSTANTIATE_TEST_SUITE_P(Motores, VentanaPreguntas, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
