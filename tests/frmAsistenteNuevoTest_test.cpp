/*
 * Checks the new-test wizard and the helpers that turn its selection rules into text and back. The
 * plain tests cover those helpers alone; the fixture tests drive a loaded dialog by setting its
 * controls and calling its handlers, then look at the page reached, the last warning shown or the
 * answers left by Finalizar. Warnings are collected in avisos, which also supplies the replies to
 * questions, so a test clears it or queues a reply before the step it is interested in. Page order
 * depends on the method chosen (0, 1 or 3), so most tests set the method on page 0 and walk
 * forward with Siguiente.
 */
#include "tests/frmAsistenteNuevoTest.h"
#include "tests/NuevoTest.h"
#include "ui/TeclasAcceso.h"

#include "questions/PanelCategorias.h"
#include "tests/DialogosPrueba.h"
#include "tests/DialogosTests.h"
#include "tests/ReglasAsistente.h"

#include "platform/Fuentes.h"
#include "ui/TextosCortados.h"

#include <QLabel>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

using namespace Qt::StringLiterals;

// One rule has two texts: the line shown in the list and the entry that is stored. The line drops
// the outer slashes and puts the filled fields in brackets, with a capital on the first one: a
// lone level reads "(Nivel fácil)", but after a keyword it reads "nivel normal". The entry keeps
// the slashes and stores the level as its number, not its name. An empty keyword, level 0 or an
// empty count is left out of both.
TEST(ReglasAsistente, LineaYEntrada)
{
    // The no-break space separates the fields of an entry, so a path or keyword may hold ordinary
    // spaces.
    const QChar nb(0x00A0);
    const struct {
        ReglaAsistente r;
        QString linea, entrada;
    } casos[] = {
        {{u"/Preguntas/Álgebra/"_s, u"suma"_s, 3, u"Normal"_s, u"5"_s},
         u"Preguntas/Álgebra (Clave suma, nivel normal, 5 preguntas)"_s,
         u"categ=/Preguntas/Álgebra/"_s + nb + u"clave=suma"_s + nb + u"nivel=3"_s + nb + u"numpregs=5"_s},
        {{u"/Preguntas/Álgebra/"_s, {}, 0, {}, {}}, u"Preguntas/Álgebra"_s, u"categ=/Preguntas/Álgebra/"_s},
        {{u"/Preguntas/"_s, {}, 2, u"Fácil"_s, {}}, u"Preguntas (Nivel fácil)"_s,
         u"categ=/Preguntas/"_s + nb + u"nivel=2"_s},
        {{u"/Preguntas/"_s, {}, 0, {}, u"7"_s}, u"Preguntas (7 preguntas)"_s,
         u"categ=/Preguntas/"_s + nb + u"numpregs=7"_s},
        {{u"/Preguntas/"_s, u"x"_s, 0, {}, u"7"_s}, u"Preguntas (Clave x, 7 preguntas)"_s,
         u"categ=/Preguntas/"_s + nb + u"clave=x"_s + nb + u"numpregs=7"_s},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(LineaRegla(c.r), c.linea);
        EXPECT_EQ(EntradaRegla(c.r), c.entrada);
    }
}

// Reading entries back fills arrays counted from 1: the first entry lands in ReglaCateg[1] and
// NumReglas is the last valid index.
TEST(ReglasAsistente, LecturaDeLasReglas)
{
    const QChar nb(0x00A0);
    DatosNuevoTest d;
    // Must be set before LeeReglas, which gives this count to a rule that has no numpregs: rules 1
    // and 3 end with 12, rule 2 keeps its own 3.
    d.PregsPorTest = 12;
    LeeReglas({u"categ=/Preguntas/A/"_s,
               u"categ=/Preguntas/B/"_s + nb + u"clave=su"_s + nb + u"nivel=4"_s + nb + u"numpregs=3"_s,
               // A keyword holding a no-break space is cut there.
               u"categ=/Preguntas/C/"_s + nb + u"clave=dos"_s + nb + u"palabras"_s + nb + u"otra=1"_s},
              d);
    ASSERT_EQ(d.NumReglas, 3);
    EXPECT_EQ(d.ReglaCateg[1], u"/Preguntas/A/"_s);
    EXPECT_EQ(d.ReglaNivel[1], 0);
    EXPECT_EQ(d.ReglaClave[1], QString());
    EXPECT_EQ(d.ReglaNumPregs[1], 12);
    EXPECT_EQ(d.ReglaClave[2], u"su"_s);
    EXPECT_EQ(d.ReglaNivel[2], 4);
    EXPECT_EQ(d.ReglaNumPregs[2], 3);
    EXPECT_EQ(d.ReglaClave[3], u"dos"_s);
    EXPECT_EQ(d.ReglaNumPregs[3], 12);
}

// The dialog is held by pointer because it can be built only after the base SetUp has run and must
// be gone before the base TearDown.
class Asistente : public DialogosPrueba {
protected:
    void SetUp() override
    {
        DialogosPrueba::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it is tested again
        // here. On that path w stays null, and TearDown copes with it because resetting an empty
        // pointer does nothing.
        if (IsSkipped())
            return;
        // The user name and the two defaults have to be in place before Carga, which copies them
        // into the author, time and failures boxes.
        UsuarioActual().Nombre = u"Ana"_s;
        Opciones().TestsMaxTiempoDef = 45;
        Opciones().TestsNumFallosDef = 5;
        // The index is kept to compare with CategFiltro, which holds a category's number and not
        // its path.
        algebra = BuscaOCreaCategoria(u"/Preguntas/Álgebra"_s);
        w = std::make_unique<FrmAsistenteNuevoTest>();
        w->Carga(u"/Tests/"_s);
    }
    void TearDown() override
    {
        w.reset();
        DialogosPrueba::TearDown();
    }
    // Page 1 filled so that it passes, for the method.
    void APagina1(std::int16_t metodo)
    {
        // The method is chosen on page 0, before moving on, since it decides which boxes page 1
        // shows. The ASSERT below leaves just this helper when it fails; the calling test carries
        // on, which is why several callers check the page again.
        w->Metodo(metodo);
        w->Siguiente();
        ASSERT_EQ(w->Pagina(), 1);
        w->txtTitulo->setText(u"Examen"_s);
        w->txtNumPregs->setText(u"10"_s);
    }
    std::unique_ptr<FrmAsistenteNuevoTest> w;
    std::int32_t algebra = 0;
};

TEST_P(Asistente, ValoresIniciales)
{
    EXPECT_EQ(w->windowTitle(), u"Nuevo test"_s);
    EXPECT_EQ(w->Pagina(), 0);
    EXPECT_EQ(w->txtAutor->text(), u"Ana"_s);
    EXPECT_EQ(w->txtTiempo->text(), u"45"_s);
    EXPECT_EQ(w->txtFallos->text(), u"5"_s);
    // The combo counts from 0 while the level in the answers counts from 1, so position 2 stands
    // for level 3.
    EXPECT_EQ(w->cmbNivel->currentIndex(), 2);
    // The one type of a new database is chosen and gives the count.
    EXPECT_EQ(w->cmbMetodo->currentIndex(), 1);
    // This value comes from the chosen test type; with no type chosen the box stays empty, as
    // ConVariosTiposQuedaElAviso shows.
    EXPECT_EQ(w->txtNumPregs->text(), u"40"_s);
    EXPECT_EQ(w->lstCategs->Path(), u"/Tests/"_s);
    EXPECT_TRUE(w->cmdAyuda->isHidden());
    EXPECT_FALSE(w->cmdAnterior->isEnabled());
    EXPECT_FALSE(w->cmdFinalizar->isEnabled());
    // The fixture's day is 15 March 2024: the window ends on it and starts one year earlier.
    EXPECT_EQ(w->dtFFin->date(), QDate(2024, 3, 15));
    EXPECT_EQ(w->dtFIni->date(), QDate(2023, 3, 15));
    // Dates read day/month/year, not in the system's language.
    EXPECT_EQ(w->dtFFin->text(), u"15/3/2024"_s);
    EXPECT_FALSE(w->chkPregsCateg->isChecked());
}

// Also run at twice the screen scale (see the folder's CMakeLists.txt).
TEST_P(Asistente, TextosCabenEnCadaPagina)
{
    // The page stack is private to the dialog, so it is found by its class. Turning its pages
    // directly skips the validation in Siguiente and reaches all of them with empty boxes.
    auto* paginas = w->findChild<QStackedWidget*>();
    ASSERT_NE(paginas, nullptr);
    w->show();
    for (int i = 0; i < paginas->count(); ++i) {
        paginas->setCurrentIndex(i);
        // Lets the pending layout and polish events of the page just shown run; measured earlier,
        // its widgets could still have their old sizes.
        QCoreApplication::processEvents();
        EXPECT_EQ(TextosCortados(w.get()).join(u'\n').toStdString(), "") << "página " << i;
    }
    // The option that was cut reads whole.
    EXPECT_GE(w->optGenerado->width(), w->optGenerado->sizeHint().width());
    EXPECT_LE(w->optGenerado->geometry().right(), paginas->width());
}

// With two types there is no obvious choice, so the combo stays on its prompt at position 0. A
// fresh dialog is needed because w was loaded in SetUp, when just one type existed. The type is
// required even for the empty test, the method in force here.
TEST_P(Asistente, ConVariosTiposQuedaElAviso)
{
    TipoTest(u"Otro"_s);
    FrmAsistenteNuevoTest f;
    f.Carga(u"/Tests"_s);
    EXPECT_EQ(f.cmbMetodo->currentIndex(), 0);
    EXPECT_EQ(f.cmbMetodo->currentText(), u"<Seleccione un tipo>"_s);
    EXPECT_EQ(f.txtNumPregs->text(), QString());
    f.Siguiente();
    f.txtTitulo->setText(u"T"_s);
    f.Siguiente();
    EXPECT_EQ(f.Pagina(), 1);
    EXPECT_EQ(Ultimo(), u"Debe especificar el tipo de test que desea crear. El tipo de test definirá las reglas "
                        "seguidas para corregir el test."_s);
}

TEST_P(Asistente, SiguienteEnseguidaVaALaPagina1ConTestVacio)
{
    w->Siguiente();
    EXPECT_EQ(w->Pagina(), 1);
    EXPECT_EQ(w->MetodoElegido(), 0);
    EXPECT_TRUE(w->txtNumPregs->isHidden());
    w->txtTitulo->setText(u"T"_s);
    // An empty test has no question count, so the hidden box is not validated: "x" does not stop
    // the way from page 1 to page 6.
    w->txtNumPregs->setText(u"x"_s);
    w->Siguiente();
    EXPECT_EQ(w->Pagina(), 6);
    EXPECT_TRUE(w->cmdFinalizar->isEnabled());
    EXPECT_FALSE(w->cmdSiguiente->isEnabled());
}

// What shows chosen on the first page is what Next makes: the arrow keys
// move the choice from the empty test, never just the focus.
TEST_P(Asistente, LasFlechasEligenElTipoDeTest)
{
    // Key events go to the focused widget, and there is one only when the window is shown and
    // active.
    w->show();
    QApplication::setActiveWindow(w.get());
    EXPECT_TRUE(w->optVacio->isChecked());
    ASSERT_EQ(QApplication::focusWidget(), w->optVacio);
    // The steps are cumulative, each starting where the one before left the focus: empty,
    // generated (1), common errors (3), and back to generated. The method numbers are not the
    // positions of the buttons; there is no 2 here.
    const struct {
        Qt::Key tecla;
        QRadioButton* opcion;
        std::int16_t metodo;
    } pasos[] = {{Qt::Key_Down, w->optGenerado, 1}, {Qt::Key_Down, w->optErrores, 3}, {Qt::Key_Up, w->optGenerado, 1}};
    for (const auto& p : pasos) {
        QKeyEvent pulsa(QEvent::KeyPress, p.tecla, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &pulsa);
        EXPECT_EQ(QApplication::focusWidget(), p.opcion);
        EXPECT_TRUE(p.opcion->isChecked());
        // Siguiente branches on the method and not on the button, so a checked button with a stale
        // method would lead to the wrong pages.
        EXPECT_EQ(w->MetodoElegido(), p.metodo);
    }
    w->Siguiente();
    ASSERT_EQ(w->Pagina(), 1);
    EXPECT_FALSE(w->txtNumPregs->isHidden());
    // A second run of the wizard starts from the empty test again.
    w->Carga(u"/Tests/"_s);
    EXPECT_TRUE(w->optVacio->isChecked());
    EXPECT_EQ(w->MetodoElegido(), 0);
}

// ida lists the page reached by each Siguiente and vuelta the one reached by a single Anterior
// from the end. For method 3 with a category the way is 0, 1, 4, 5, 6 and back to 5; with a group
// alone the date page is skipped in both directions, giving 0, 1, 4, 6 and back to 4.
TEST_P(Asistente, Navegacion)
{
    struct Caso {
        std::int16_t metodo;
        bool categ;
        std::vector<int> ida, vuelta;
    };
    const Caso casos[] = {
        {1, false, {1, 2, 3, 6}, {3}},
        {3, true, {1, 4, 5, 6}, {5}},
        {3, false, {1, 4, 6}, {4}},
        {0, false, {1, 6}, {1}},
    };
    for (const Caso& c : casos) {
        FrmAsistenteNuevoTest f;
        f.Carga(u"/Tests"_s);
        f.Metodo(c.metodo);
        f.txtTitulo->setText(u"T"_s);
        f.txtNumPregs->setText(u"5"_s);
        if (c.metodo == 3) {
            if (c.categ)
                f.lstCategs3->Path(u"/Preguntas/Álgebra"_s);
            else {
                // The last entry is a real group and not the prompt at position 0. The box is
                // ticked by hand because the built-in group does not tick it.
                f.cmbGrupo->setCurrentIndex(f.cmbGrupo->count() - 1);
                f.chkPregsGrupo->setChecked(true);
            }
        }
        std::vector<int> ida;
        // The limit of six steps ends the loop if page 6 is not reached; the longest expected way
        // takes four.
        for (int i = 0; i < 6 && f.Pagina() != 6; ++i) {
            if (f.Pagina() == 2) {
                f.lstCategs2->Path(u"/Preguntas/Álgebra"_s);
                f.AñadirRegla();
            }
            const int antes = f.Pagina();
            f.Siguiente();
            // A page that does not change means a check refused it, so the failure text carries
            // the last warning.
            ASSERT_NE(f.Pagina(), antes) << "metodo " << c.metodo << " pagina " << antes << " "
                                         << Ultimo().toStdString();
            ida.push_back(f.Pagina());
        }
        EXPECT_EQ(ida, c.ida) << "metodo " << c.metodo;
        f.Anterior();
        EXPECT_EQ(std::vector<int>{f.Pagina()}, c.vuelta) << "metodo " << c.metodo;
    }
}

// Both ends of the time range are accepted: 500 passes and 501 does not. An empty question count
// and an unreadable one give different warnings, and 0 is a valid count. In the last case the
// method is 3, which does not look at the count, so "x" goes through.
TEST_P(Asistente, ComprobacionesDeLaPagina1)
{
    const struct {
        std::int16_t metodo;
        QString numPregs, tiempo, mensaje;
    } casos[] = {
        {1, u"10"_s, u"500"_s, {}},
        {1, u"10"_s, u"501"_s,
         u"El tiempo máximo de realización del test debe ser un número de minutos entre 0 y 500."_s},
        {1, u"10"_s, u"-1"_s,
         u"El tiempo máximo de realización del test debe ser un número de minutos entre 0 y 500."_s},
        {1, u"10"_s, u"x"_s,
         u"El tiempo máximo de realización del test debe ser un número de minutos entre 0 y 500."_s},
        {1, {}, u"40"_s, u"Debe indicar el número de preguntas del test."_s},
        {1, u"x"_s, u"40"_s, u"El número de preguntas del test debe ser un número entre 0 y 999."_s},
        {1, u"-1"_s, u"40"_s, u"El número de preguntas del test debe ser un número entre 0 y 999."_s},
        {1, u"0"_s, u"40"_s, {}},
        {3, u"x"_s, u"40"_s, {}},
    };
    for (const auto& c : casos) {
        FrmAsistenteNuevoTest f;
        f.Carga(u"/Tests"_s);
        f.Metodo(c.metodo);
        f.Siguiente();
        f.txtTitulo->setText(u"T"_s);
        f.txtNumPregs->setText(c.numPregs);
        f.txtTiempo->setText(c.tiempo);
        // Emptied just before the step under test, so that the last warning can come only from it.
        avisos->pedidas.clear();
        f.Siguiente();
        if (c.mensaje.isEmpty()) {
            // The page reached depends on the method, 2 for method 1 and 4 for method 3, so it is
            // enough that page 1 was left.
            EXPECT_NE(f.Pagina(), 1) << c.tiempo.toStdString() << " " << Ultimo().toStdString();
        } else {
            EXPECT_EQ(f.Pagina(), 1);
            EXPECT_EQ(Ultimo(), c.mensaje);
            EXPECT_EQ(avisos->pedidas.back().titulo, u"Nuevo test"_s);
        }
    }
}

TEST_P(Asistente, TituloYCategoriaObligatorios)
{
    w->Siguiente();
    w->Siguiente();
    EXPECT_EQ(Ultimo(), u"Debe introducir un título para el test. El título puede ser algo como \"Test 15/mar\"."_s);
    // Two spaces are enough to pass the title check, which leaves the category check to answer.
    // The root "/" is a path but does not count as a category.
    w->txtTitulo->setText(u"  "_s);
    w->lstCategs->Path(u"/"_s);
    w->Siguiente();
    EXPECT_EQ(Ultimo(), u"Debe seleccionar una categoría."_s);
    EXPECT_EQ(w->Pagina(), 1);
}

// Follows one rule list through adding, refusals, leaving the page and deleting. The steps build
// on one another: after the table there are two rules, with counts 5 and 10, and the later checks
// rely on that.
TEST_P(Asistente, PanelDeReglas)
{
    APagina1(1);
    w->Siguiente();
    ASSERT_EQ(w->Pagina(), 2);
    w->lstCategs2->Path(u"/Preguntas/Álgebra"_s);
    w->txtPalabraClave->setText(u" suma "_s);
    w->cmbNivel2->setCurrentIndex(3);
    w->txtNumPregs2->setText(u"5"_s);
    w->AñadirRegla();
    EXPECT_EQ(Textos(w->lstReglas), QStringList{u"Preguntas/Álgebra (Clave suma, nivel normal, 5 preguntas)"_s});
    // The keyword is trimmed in the box as well as in the rule, and it stays there after adding.
    EXPECT_EQ(w->txtPalabraClave->text(), u"suma"_s);
    EXPECT_TRUE(w->cmdEliminar->isEnabled());

    // The upper limit is the count for the whole test, the 10 typed on page 1. Thus 11 is refused
    // and 10 is accepted, while text that is not a number has a warning of its own.
    const struct {
        QString num, mensaje;
    } casos[] = {
        {u"0"_s, u"El número de preguntas debe estar entre 1 y 10."_s},
        {u"11"_s, u"El número de preguntas debe estar entre 1 y 10."_s},
        {u"abc"_s, u"El número de preguntas introducido no es correcto."_s},
        {u"10"_s, {}},
    };
    for (const auto& c : casos) {
        avisos->pedidas.clear();
        const int antes = w->lstReglas->count();
        w->txtNumPregs2->setText(c.num);
        w->AñadirRegla();
        if (c.mensaje.isEmpty()) {
            EXPECT_EQ(w->lstReglas->count(), antes + 1);
            EXPECT_TRUE(avisos->pedidas.empty());
        } else {
            EXPECT_EQ(w->lstReglas->count(), antes);
            EXPECT_EQ(Ultimo(), c.mensaje);
        }
    }
    avisos->pedidas.clear();
    w->lstCategs2->Path(u"/"_s);
    w->AñadirRegla();
    EXPECT_EQ(Ultimo(), u"Debe seleccionar al menos una categoría para definir el criterio de selección."_s);

    // Leaving and coming back resets the keyword and the level only.
    w->Siguiente();
    w->Anterior();
    EXPECT_EQ(w->txtPalabraClave->text(), QString());
    EXPECT_EQ(w->cmbNivel2->currentIndex(), 0);
    EXPECT_EQ(w->txtNumPregs2->text(), u"10"_s);
    EXPECT_EQ(w->lstReglas->count(), 2);

    // No keeps the rule, Yes removes the line and its entry together.
    w->lstReglas->setCurrentRow(0);
    // The reply is queued first because EliminarRegla asks for confirmation while it runs.
    avisos->Responde(RespuestaMsg::No);
    w->EliminarRegla();
    EXPECT_EQ(w->lstReglas->count(), 2);
    avisos->Responde(RespuestaMsg::Si);
    w->EliminarRegla();
    ASSERT_EQ(w->lstReglas->count(), 1);
    EXPECT_EQ(w->Reglas().size(), 1);
    // The list lines and the stored entries are matched by position. Row 0 held the count 5, so
    // finding 10 here proves that the same position was removed from both; otherwise the list
    // would show one rule and the generator would get another.
    EXPECT_TRUE(w->Reglas()[0].endsWith(u"numpregs=10"_s));
    EXPECT_FALSE(w->cmdEliminar->isEnabled());
}

TEST_P(Asistente, CadaEtiquetaLlevaASuCaja)
{
    w->show();
    // Page 0 is checked as loaded, page 1 is reached through APagina1 and page 2 with one more
    // step, so the order of the pages matters. An access key needs to be unique just among what
    // one page shows, so the check is repeated on each of these three.
    for (int pagina = 0; pagina < 3; ++pagina) {
        if (pagina == 1) APagina1(1);
        if (pagina == 2) w->Siguiente();
        ASSERT_EQ(w->Pagina(), pagina);
        EXPECT_TRUE(ConflictosTeclas(w.get()).isEmpty()) << pagina << ConflictosTeclas(w.get()).join(u'\n').toStdString();
    }
    w->Anterior();
    ASSERT_EQ(w->Pagina(), 1);
    // Alt+T goes to the title, Alt+O to the author.
    for (auto [tecla, caja] : {std::pair{u't', static_cast<QWidget*>(w->txtTitulo)}, std::pair{u'o', static_cast<QWidget*>(w->txtAutor)}}) {
        // The key belongs to the label, and Qt passes the focus on to the label's buddy. Two
        // destinations for one key would make it move between them instead of going straight to
        // the box.
        const QList<QWidget*> d = DestinosTecla(w.get(), QChar(tecla));
        ASSERT_EQ(d.size(), 1);
        auto* etiqueta = qobject_cast<QLabel*>(d.first());
        ASSERT_NE(etiqueta, nullptr);
        EXPECT_EQ(etiqueta->buddy(), caja);
    }
}

// The panel has an open category, given by Path, and a highlighted row, which may be one of its
// children. The rule takes the highlighted one: with /Preguntas/ open and Geometría highlighted,
// the rule is for Preguntas/Geometría.
TEST_P(Asistente, LaCategoriaResaltadaEsLaDeLaRegla)
{
    BuscaOCreaCategoria(u"/Preguntas/Geometría"_s);
    APagina1(1);
    w->Siguiente();
    ASSERT_EQ(w->Pagina(), 2);
    w->lstCategs2->Path(u"/Preguntas"_s);
    // The category was created after the dialog was loaded, so the list is refreshed before its
    // rows are read.
    w->lstCategs2->Lista().Refresh();
    const QStringList filas = w->lstCategs2->Lista().Filas();
    const auto fila = filas.indexOf(u"2,0,Geometría"_s);
    // indexOf gives -1 when the row is missing, which must not reach SeleccionaFila.
    ASSERT_GE(fila, 0) << filas.join(u' ').toStdString();
    // Highlighted by a click or the arrows, not opened.
    w->lstCategs2->Lista().SeleccionaFila(std::int32_t(fila));
    EXPECT_EQ(w->lstCategs2->Path(), u"/Preguntas/"_s);
    w->txtNumPregs2->setText(QString());
    w->AñadirRegla();
    EXPECT_EQ(Textos(w->lstReglas), QStringList{u"Preguntas/Geometría"_s});
    // The open category's own row is the category itself.
    w->lstCategs2->Lista().SeleccionaFila(std::int32_t(filas.indexOf(u"1,1,Preguntas"_s)));
    w->AñadirRegla();
    EXPECT_EQ(Textos(w->lstReglas), (QStringList{u"Preguntas/Geometría"_s, u"Preguntas"_s}));
}

TEST_P(Asistente, CienReglasComoMaximo)
{
    APagina1(1);
    w->Siguiente();
    w->lstCategs2->Path(u"/Preguntas/Álgebra"_s);
    // The same rule is added a hundred times: repeated rules are accepted and each one counts
    // towards the limit.
    for (int i = 0; i < 100; ++i)
        w->AñadirRegla();
    EXPECT_EQ(w->lstReglas->count(), 100);
    EXPECT_TRUE(avisos->pedidas.empty());
    w->AñadirRegla();
    EXPECT_EQ(w->lstReglas->count(), 100);
    EXPECT_EQ(Ultimo(), u"Ya ha introducido el número máximo de criterios de búsqueda. Para añadir un nuevo criterio, "
                        "deberá antes eliminar otro."_s);
}

TEST_P(Asistente, SerieBotonesYLimite)
{
    // The buttons keep the count between 1 and 999. An empty box counts as nothing yet, so up and
    // down both give 1, and 0 going down also ends at 1. They work on the box whatever the page;
    // the last case leaves the 4 that page 3 shows later.
    const struct {
        QString antes;
        bool arriba;
        QString despues;
    } casos[] = {
        {u"999"_s, true, u"999"_s}, {{}, true, u"1"_s}, {u"5"_s, true, u"6"_s},
        {u"1"_s, false, u"1"_s},    {u"0"_s, false, u"1"_s}, {{}, false, u"1"_s}, {u"5"_s, false, u"4"_s},
    };
    for (const auto& c : casos) {
        w->txtNumTests->setText(c.antes);
        c.arriba ? w->NumTestsArriba() : w->NumTestsAbajo();
        EXPECT_EQ(w->txtNumTests->text(), c.despues) << c.antes.toStdString();
    }

    APagina1(1);
    // 999 is the highest count page 1 accepts, chosen to make the total of the series pass its
    // limit with few tests.
    w->txtNumPregs->setText(u"999"_s);
    w->Siguiente();
    w->lstCategs2->Path(u"/Preguntas/Álgebra"_s);
    w->AñadirRegla();
    w->Siguiente();
    ASSERT_EQ(w->Pagina(), 3);
    // The styles are shown for the count asked for; one test keeps its
    // title. (the box keeps the 4 left by the buttons above)
    EXPECT_EQ(w->optNombreSerieTests[0]->text(), u"Examen (1 de 4)"_s);
    EXPECT_EQ(w->optNombreSerieTests[1]->text(), u"Examen 1"_s);
    w->txtNumTests->setText(u"1"_s);
    EXPECT_EQ(w->optNombreSerieTests[0]->text(), u"Examen"_s);
    EXPECT_EQ(w->optNombreSerieTests[1]->text(), u"Examen"_s);
    EXPECT_FALSE(w->optNombreSerieTests[0]->isEnabled());
    EXPECT_FALSE(w->optNombreSerieTests[1]->isEnabled());
    w->txtNumTests->setText(u"12"_s);
    EXPECT_EQ(w->optNombreSerieTests[0]->text(), u"Examen (1 de 12)"_s);
    // The numbers are padded to the width of the total: 12 has two digits, so the first is 01,
    // while with 4 tests it was 1.
    EXPECT_EQ(w->optNombreSerieTests[1]->text(), u"Examen 01"_s);
    EXPECT_TRUE(w->optNombreSerieTests[0]->isEnabled());
    EXPECT_TRUE(w->optNombreSerieTests[1]->isEnabled());
    w->txtNumTests->setText(u"999"_s);
    w->Siguiente();
    EXPECT_EQ(w->Pagina(), 3);
    // The generator's own wording.
    EXPECT_EQ(Ultimo(), MensajeSerieExcesiva(999 * 999));
    EXPECT_EQ(Ultimo(), u"La serie pedida tendría 998001 preguntas entre todos sus tests, y no puede tener más de 32767. "
                        u"Pida menos tests o menos preguntas por test."_s);
    // 32 tests of 999 questions make 31968, within the 32767 allowed; 33 would make 32967 and be
    // refused.
    w->txtNumTests->setText(u"32"_s);
    w->Siguiente();
    EXPECT_EQ(w->Pagina(), 6);
    w->txtNumTests->setText(u"1000"_s);
}

// Compares the answers with what was typed, including the values that change on the way: level
// position 3 becomes 4, and the rule without a count receives the 10 of the test.
TEST_P(Asistente, RespuestasAlFinalizar)
{
    APagina1(1);
    w->cmbNivel->setCurrentIndex(3);
    w->Siguiente();
    w->lstCategs2->Path(u"/Preguntas/Álgebra"_s);
    w->txtPalabraClave->setText(u"suma"_s);
    w->AñadirRegla();
    w->Siguiente();
    w->txtNumTests->setText(u"3"_s);
    // EstiloSerie is the position of the checked button in this array, so the order of the two
    // buttons is part of the answer.
    w->optNombreSerieTests[1]->setChecked(true);
    w->Siguiente();
    w->Finalizar();
    ASSERT_FALSE(w->Cancelado());
    const DatosNuevoTest& d = w->Respuestas();
    EXPECT_EQ(d.Metodo, 1);
    EXPECT_EQ(d.AutorTest, u"Ana"_s);
    EXPECT_EQ(d.TituloTest, u"Examen"_s);
    EXPECT_EQ(d.CategTest, u"/Tests/"_s);
    EXPECT_EQ(d.NivelTest, 4);
    EXPECT_EQ(d.PregsPorTest, 10);
    ASSERT_EQ(d.NumReglas, 1);
    EXPECT_EQ(d.ReglaCateg[1], u"/Preguntas/Álgebra/"_s);
    EXPECT_EQ(d.ReglaClave[1], u"suma"_s);
    EXPECT_EQ(d.ReglaNumPregs[1], 10);
    // The answer is the type's index in the database, not its position in the combo, where the
    // prompt takes position 0.
    EXPECT_EQ(d.TipoTest, IndicePorNombre(u"TiposTest"_s, u"Nombre"_s, u"Tipo predeterminado"_s));
    EXPECT_EQ(d.NumTests, 3);
    EXPECT_EQ(d.EstiloSerie, 1);
    EXPECT_EQ(d.CategFiltro, 0);
    // Page 5 is not on this way, and its starting date is not used: the box holds 15/3/2023, but
    // the answer is the current day.
    EXPECT_EQ(d.FechaDesde, QDate(2024, 3, 15));
}

TEST_P(Asistente, ErroresComunes)
{
    // The group has to exist before either dialog is loaded, since Carga fills the combo.
    Ej(u"insert into Grupos (Nombre) values ('Primero A');"_s);
    FrmAsistenteNuevoTest f;
    f.Carga(u"/Tests"_s);
    f.Metodo(3);
    f.Siguiente();
    f.txtTitulo->setText(u"T"_s);
    f.Siguiente();
    ASSERT_EQ(f.Pagina(), 4);
    f.Siguiente();
    EXPECT_EQ(Ultimo(), u"Debe seleccionar al menos uno de los dos criterios."_s);
    // The built-in group (Index 0) ticks nothing.
    const int sinGrupo = f.cmbGrupo->findText(u"(Alumnos sin grupo)"_s);
    // Greater than 0 checks two things: the group was found, and it is not the prompt.
    ASSERT_GT(sinGrupo, 0);
    f.cmbGrupo->setCurrentIndex(sinGrupo);
    // The handler is called directly, as a user's choice would do it. It ticks the box for a group
    // with an index other than 0, such as Primero A further down.
    f.ClicGrupo();
    EXPECT_FALSE(f.chkPregsGrupo->isChecked());
    f.chkPregsGrupo->setChecked(true);
    // A ticked box with the prompt still chosen is refused, so that an undefined group cannot be
    // mistaken for the built-in one, whose filter is also 0.
    f.cmbGrupo->setCurrentIndex(0);
    f.Siguiente();
    EXPECT_EQ(Ultimo(), u"Debe seleccionar un grupo."_s);
    f.cmbGrupo->setCurrentIndex(sinGrupo);
    f.Siguiente();
    ASSERT_EQ(f.Pagina(), 6);
    f.Finalizar();
    EXPECT_EQ(f.Respuestas().GrupoFiltro, 0);
    EXPECT_EQ(f.Respuestas().NumTests, 1);

    FrmAsistenteNuevoTest g;
    g.Carga(u"/Tests"_s);
    const int primero = g.cmbGrupo->findText(u"Primero A"_s);
    g.cmbGrupo->setCurrentIndex(primero);
    g.ClicGrupo();
    EXPECT_TRUE(g.chkPregsGrupo->isChecked());
    g.lstCategs3->Path(u"/Preguntas/Álgebra"_s);
    // Opening a category in the panel ticks its box without any handler being called here.
    EXPECT_TRUE(g.chkPregsCateg->isChecked());
    g.Metodo(3);
    g.Siguiente();
    g.txtTitulo->setText(u"T"_s);
    g.Siguiente();
    g.Siguiente();
    ASSERT_EQ(g.Pagina(), 5);
    // The final date is still the 15th, so a start on the 16th is refused; the same day at both
    // ends is accepted further down.
    g.dtFIni->setDate(QDate(2024, 3, 16));
    g.Siguiente();
    EXPECT_EQ(Ultimo(), u"La fecha inicial debe ser anterior a la fecha final."_s);
    g.dtFIni->setDate(QDate(2024, 3, 15));
    g.Siguiente();
    ASSERT_EQ(g.Pagina(), 6);
    g.Finalizar();
    EXPECT_EQ(g.Respuestas().GrupoFiltro, IndicePorNombre(u"Grupos"_s, u"Nombre"_s, u"Primero A"_s));
    EXPECT_EQ(g.Respuestas().CategFiltro, algebra);
    EXPECT_EQ(g.Respuestas().FechaDesde, QDate(2024, 3, 15));
}

TEST_P(Asistente, CursosDesactivadosOcultanElCurso)
{
    // The option is set before each dialog is built and loaded, and two dialogs are used, one for
    // each value. With courses off, the group combo sits at height 56.
    Opciones().ActivarCursos = false;
    FrmAsistenteNuevoTest f;
    f.Carga(u"/Tests"_s);
    EXPECT_TRUE(f.cmbCurso->isHidden());
    EXPECT_EQ(f.cmbGrupo->y(), 56);
    Opciones().ActivarCursos = true;
    FrmAsistenteNuevoTest g;
    g.Carga(u"/Tests"_s);
    EXPECT_FALSE(g.cmbCurso->isHidden());
    EXPECT_EQ(g.cmbCurso->currentText(), u"(Todos)"_s);
    EXPECT_EQ(g.cmbGrupo->currentText(), u"(Seleccione un grupo)"_s);
}

TEST_P(Asistente, CancelarNoTocaLaPeticion)
{
    // Through the seam, as the test generator asks.
    RegistraVentanasTests();
    // The reply function takes the place of the window: it builds the dialog, drives it and
    // returns its answers. An empty QVariant means cancelled.
    avisos->responder = [](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::AsistenteNuevoTest) {
            FrmAsistenteNuevoTest f;
            f.Carga(p.extra.value(u"categ"_s).toString());
            // The category is changed before cancelling so that, if any answer leaked into the
            // request, CategTest would no longer be /Tests/Uno/.
            f.lstCategs->Path(u"/Preguntas"_s);
            f.Cancelar();
            return f.Cancelado() ? QVariant() : QVariant(MapaDeDatos(f.Respuestas()));
        }
        return RespuestaPorDefecto(p);
    };
    BuscaOCreaCategoria(u"/Tests/Uno"_s);
    DatosNuevoTest d;
    d.CategTest = u"/Tests/Uno/"_s;
    PideDatosNuevoTest(d);
    EXPECT_TRUE(d.Cancelado);
    EXPECT_EQ(d.CategTest, u"/Tests/Uno/"_s);

    avisos->responder = [](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::AsistenteNuevoTest) {
            FrmAsistenteNuevoTest f;
            f.Carga(p.extra.value(u"categ"_s).toString());
            f.Siguiente();
            f.txtTitulo->setText(u"Vacío"_s);
            f.Siguiente();
            f.Finalizar();
            return MapaDeDatos(f.Respuestas());
        }
        return RespuestaPorDefecto(p);
    };
    PideDatosNuevoTest(d);
    EXPECT_FALSE(d.Cancelado);
    EXPECT_EQ(d.TituloTest, u"Vacío"_s);
    // The category was not touched in this run, so this path has travelled from the request to the
    // dialog and back in the answers.
    EXPECT_EQ(d.CategTest, u"/Tests/Uno/"_s);
    EXPECT_NE(GeneraNuevoTest(d), 0);
    FijaAsistenteNuevoTest({});
}

// The rules page drawn headless: the picture the documentation shows.
TEST_P(Asistente, CapturaDeLaPaginaDeReglas)
{
    RegistraFuentes();
    BuscaOCreaCategoria(u"/Preguntas/Geometría"_s);
    APagina1(1);
    w->Siguiente();
    w->lstCategs2->Path(u"/Preguntas/Álgebra"_s);
    w->txtPalabraClave->setText(u"suma"_s);
    w->cmbNivel2->setCurrentIndex(3);
    w->txtNumPregs2->setText(u"5"_s);
    w->AñadirRegla();
    w->lstCategs2->Path(u"/Preguntas/Geometría"_s);
    // Adding a rule leaves the keyword in its box, so it is emptied here to keep it out of the
    // second rule.
    w->txtPalabraClave->clear();
    w->txtNumPregs2->clear();
    w->AñadirRegla();
    w->show();
    const QImage img = w->grab().toImage();
    ASSERT_FALSE(img.isNull());
    // The image is measured in device pixels and the window in logical ones: at twice the scale it
    // is twice as wide and high.
    EXPECT_EQ(img.size(), w->size() * img.devicePixelRatio());
    const QString carpeta = qEnvironmentVariable("VELMORA_CAPTURAS");
    // The picture is written just when the variable names a folder, and for one engine, because
    // both runs would use the same file name.
    if (!carpeta.isEmpty() && GetParam() == Motor::Archivo) {
        QDir().mkpath(carpeta);
        EXPECT_TRUE(img.save(QDir(carpeta).filePath(u"asistente-test.png"_s)));
    }
}

// Runs each fixture test once per engine; the two ReglasAsistente tests need no database and run
// once.
INSTANTIATE_TEST_SUITE_P(Motores, Asistente, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);

} // namespace
