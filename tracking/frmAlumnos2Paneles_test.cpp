/*
 * Checks the panels of the student window on a real form with test data, once for each database
 * engine. The fixture opens the form, chooses tabs and mostly ticks the job queue by hand, so that
 * the jobs have ended before the lists are compared. Several tests then add rows straight to the
 * lists, to look at scroll bars, drawing or clicks without depending on stored answers. Drawing is
 * checked in two ways: by the pixels of a panel's image, and by the calls recorded on a test
 * surface.
 */
#include "tracking/frmAlumnos2.h"

#include "platform/PictureBox.h"
#include "platform/SuperficieDePrueba.h"
#include "shell/Opciones.h"
#include "students/AlumnosPrueba.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>

namespace {
class PanelesAlumnos2 : public AlumnosPrueba {
protected:
    void SetUp() override
    {
        AlumnosPrueba::SetUp();
        // A skip in the base class only ends the base SetUp, so it has to be asked for here before
        // going on.
        if (IsSkipped()) return;
        Opciones().ActivarCursos = false;
    }
    void TearDown() override
    {
        // The form goes first, while what the base class set up for it still exists.
        f.reset();
        AlumnosPrueba::TearDown();
    }
    void Abre(int ancho = 900)
    {
        f = std::make_unique<FrmAlumnos2>(nullptr);
        f->resize(ancho, 600);
        f->show();
        QApplication::processEvents();
    }
    // Creates the student, sets the Alumno flag on the new record and returns its index, which the
    // tests pass on to Responde.
    std::int32_t Matriculado(const QString& nombre)
    {
        const auto s = Alumno(nombre);
        Ej(QStringLiteral("update Alumnos set Alumno = %1 where Index = %2;").arg(bd().Cita(true)).arg(s));
        return s;
    }
    // Click is raised by hand after the selection. The tests that count paints or compare images
    // call Selected alone, so that nothing but the selection itself causes the drawing.
    void Pestaña(int i)
    {
        f->tbTabs.Selected(i);
        f->tbTabs.Eventos.Click(i);
    }
    // Ticks the queue by hand until the timer stops; the jobs seen, in order:
    // the one left running, or the one whose list took rows in the tick.
    std::vector<int> Termina()
    {
        std::vector<int> vistos;
        // Zero means no job, and a repeat of the last number is dropped, so a job that lasts
        // several ticks is noted once.
        auto anota = [&](int t) {
            if (t != 0 && (vistos.empty() || vistos.back() != t)) vistos.push_back(t);
        };
        // The limit of 1000 ticks ends the loop even if a job never finishes.
        for (int tope = 0; f->TrabajosActivos() && tope < 1000; ++tope) {
            const int e = f->lstEstads.ListCount(), fa = f->lstFallos.ListCount(), d = f->lstDudas.ListCount();
            f->Paso();
            // A job that starts and ends within one tick is no longer the current one afterwards,
            // so a change in its list's row count gives it away. These checks come before the
            // current job is noted, because the job that filled a list ran earlier than the one
            // left running.
            if (f->lstEstads.ListCount() != e) anota(2);
            if (f->lstFallos.ListCount() != fa) anota(4);
            if (f->lstDudas.ListCount() != d) anota(3);
            anota(f->TrabajoActual());
        }
        return vistos;
    }
    QStringList Filas(const cOwnerDrawnList& l)
    {
        QStringList r;
        for (int i = 0; i < l.ListCount(); ++i) r << l.List(i);
        return r;
    }
    QList<std::int32_t> Datos(const cOwnerDrawnList& l)
    {
        QList<std::int32_t> r;
        for (int i = 0; i < l.ListCount(); ++i) r << l.ItemData(i);
        return r;
    }
    void Tecla(QWidget* w, int tecla)
    {
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    std::unique_ptr<FrmAlumnos2> f;
};
}

TEST_P(PanelesAlumnos2, ElArbolDeFallosSeAbreYSeCierra)
{
    // Answer 1 counts as right here and answer 2 as a failure. Historia gathers its whole branch:
    // one right in Roma, one failed and one right in Atenas, which makes 1 of 3, or 33,3%. Vacia
    // and Musica have no answers and must not appear.
    const auto s = Matriculado(QStringLiteral("Ana"));
    const auto algebra = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Algebra"));
    const auto historia = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Historia"));
    const auto roma = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Historia/Roma"));
    const auto grecia = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Historia/Grecia"));
    const auto atenas = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Historia/Grecia/Atenas"));
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Historia/Vacia"));
    BuscaOCreaCategoria(QStringLiteral("/Preguntas/Musica"));
    Responde(s, Pregunta(algebra, 4, 1), 1);
    Responde(s, Pregunta(roma, 4, 1), 1);
    Responde(s, Pregunta(atenas, 4, 1), 2);
    Responde(s, Pregunta(atenas, 4, 1), 1);
    Abre();
    Pestaña(2);
    EXPECT_EQ(Termina(), std::vector<int>{4});
    // The last cell holds the shares for the bar, right answers first and failures second. It uses
    // a decimal point, since the comma separates the two shares, while the percentage shown to the
    // user has a decimal comma.
    EXPECT_EQ(Filas(f->lstFallos), QStringList({QStringLiteral(" Algebra\t0% (0 de 1)\t100,0"),
                                                QStringLiteral(" Historia\t33,3% (1 de 3)\t66.6666666666667,33.3333333333333")}));
    EXPECT_EQ(Datos(f->lstFallos), QList<std::int32_t>({algebra, historia}));

    // Opening Historia by a double click, then Grecia by Enter.
    f->lstFallos.ListIndex(1);
    // This puts Grecia and Roma at rows 2 and 3, so the Down key that follows moves from Historia
    // to Grecia.
    f->picPaneles[2]->AlDobleClic();
    Tecla(f->picPaneles[2], Qt::Key_Down);
    EXPECT_EQ(f->lstFallos.ListIndex(), 2);
    Tecla(f->picPaneles[2], Qt::Key_Return);
    const QStringList abierto = {QStringLiteral(" Algebra\t0% (0 de 1)\t100,0"),
                                 QStringLiteral(" Historia\t33,3% (1 de 3)\t66.6666666666667,33.3333333333333"),
                                 QStringLiteral("     Grecia\t50% (1 de 2)\t50,50"),
                                 QStringLiteral("         Atenas\t50% (1 de 2)\t50,50"),
                                 QStringLiteral("     Roma\t0% (0 de 1)\t100,0")};
    EXPECT_EQ(Filas(f->lstFallos), abierto);
    EXPECT_EQ(Datos(f->lstFallos), QList<std::int32_t>({algebra, historia, grecia, atenas, roma}));
    // Atenas has no answered subcategory: opening it changes nothing.
    f->lstFallos.ListIndex(3);
    f->ExpandeCategoriaFallos();
    EXPECT_EQ(Filas(f->lstFallos), abierto);

    // Closing Historia takes every deeper row; closing the last row is
    // impossible, it opens again.
    f->lstFallos.ListIndex(1);
    f->picPaneles[2]->AlDobleClic();
    // Three rows go at once, Grecia, Atenas and Roma, because all of them are deeper than
    // Historia's single blank.
    EXPECT_EQ(Filas(f->lstFallos), abierto.mid(0, 2));
    EXPECT_EQ(f->lstFallos.ListIndex(), 1);
    f->ExpandeCategoriaFallos();
    // Two rows plus Grecia and Roma make 4: Atenas does not come back, as a reopened category
    // shows only its direct children.
    EXPECT_EQ(f->lstFallos.ListCount(), 4);

    // With nothing selected nothing happens.
    f->lstFallos.Clear();
    f->ExpandeCategoriaFallos();
    EXPECT_EQ(f->lstFallos.ListCount(), 0);
}

TEST_P(PanelesAlumnos2, SinRespuestasNoHayFallos)
{
    Matriculado(QStringLiteral("Ana"));
    const auto otro = Matriculado(QStringLiteral("Bea"));
    // Bea's failure is there to prove that another student's answers do not reach Ana's tree.
    Responde(otro, Pregunta(BuscaOCreaCategoria(QStringLiteral("/Preguntas/Algebra")), 4, 1), 2);
    Abre();
    Pestaña(2);
    EXPECT_TRUE(f->TrabajosActivos());
    // The job ran and found nothing to show.
    EXPECT_TRUE(Termina().empty());
    EXPECT_FALSE(f->TrabajosActivos());
    // An empty result still counts as loaded, so the panel is no longer pending.
    EXPECT_FALSE(f->PanelPendiente(2));
    EXPECT_EQ(f->lstFallos.ListCount(), 0);
}

TEST_P(PanelesAlumnos2, DudasEnElOrdenDeLosTrabajos)
{
    const auto s = Matriculado(QStringLiteral("Ana"));
    const auto otro = Matriculado(QStringLiteral("Bea"));
    const auto c = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Algebra"));
    // The last argument marks the answer as a doubt. One doubt goes with answer 1 and the other
    // with answer 0, so the list must depend on the mark and not on the result.
    const auto d1 = Responde(s, Pregunta(c, 4, 1, 1, QStringLiteral("¿Cuánto es <b>2</b> + 2?")), 1, true);
    Responde(s, Pregunta(c, 4, 1, 1, QStringLiteral("Sin duda")), 1, false);
    // A formula reads plainly in the list.
    const auto d2 = Responde(s, Pregunta(c, 4, 1, 1, QStringLiteral("¿Y {FO:@frc[3,4]} × 3?")), 0, true);
    Responde(otro, Pregunta(c, 4, 1, 1, QStringLiteral("De otro")), 0, true);
    Abre();
    // Three tabs chosen quickly: their jobs run in the order they were asked.
    Pestaña(1);
    Pestaña(2);
    Pestaña(3);
    // Job numbers are not tab numbers: tab 1 runs job 2, tab 2 runs job 4 and tab 3 runs job 3.
    EXPECT_EQ(Termina(), (std::vector<int>{2, 4, 3}));
    EXPECT_FALSE(f->TrabajosActivos());
    QStringList dudas = Filas(f->lstDudas);
    // Sorted because the test does not fix the order of the doubts; for the same reason the loop
    // below finds each row's expected data from its text.
    dudas.sort();
    EXPECT_EQ(dudas, QStringList({QStringLiteral("¿Cuánto es <b>2</b> + 2?"), QStringLiteral("¿Y 3/4 × 3?")}));
    for (int i = 0; i < f->lstDudas.ListCount(); ++i)
        EXPECT_EQ(f->lstDudas.ItemData(i), f->lstDudas.List(i).startsWith(u"¿Cu") ? d1 : d2);
    // The tab is loaded: choosing it again queues nothing.
    Pestaña(3);
    EXPECT_TRUE(Termina().empty());
    EXPECT_EQ(f->lstDudas.ListCount(), 2);
}

TEST_P(PanelesAlumnos2, OtroAlumnoSueltaElTrabajoDeFallos)
{
    const auto s = Matriculado(QStringLiteral("Ana"));
    const auto bea = Matriculado(QStringLiteral("Bea"));
    for (const char* n : {"/Preguntas/A", "/Preguntas/B", "/Preguntas/C"})
        Responde(s, Pregunta(BuscaOCreaCategoria(QString::fromLatin1(n)), 4, 1), 1);
    Abre();
    // With a slice of zero each tick handles a single category, so two ticks leave the job halfway
    // with 2 of its 3 rows. The setting is static and would outlive this test, hence the old value
    // is kept and put back.
    const int antes = FrmAlumnos2::FijaTramoTrabajos(0);
    Pestaña(2);
    f->Paso();
    f->Paso();
    FrmAlumnos2::FijaTramoTrabajos(antes);
    EXPECT_EQ(f->lstFallos.ListCount(), 2);
    // The student changes while the job still has one category to go; the next tick has to drop
    // the job instead of adding Ana's third row.
    f->lstAls->setCurrentRow(1);
    ASSERT_EQ(f->AlumnoActual(), bea);
    f->Paso();
    EXPECT_FALSE(f->TrabajosActivos());
    EXPECT_EQ(f->lstFallos.ListCount(), 0);
    // The dropped job never filled the panel for Bea, so the tab has to load again when it is
    // chosen.
    EXPECT_TRUE(f->PanelPendiente(2));
    Pestaña(2);
    Termina();
    // Bea has no answers, so a row here could only be one of Ana's.
    EXPECT_EQ(f->lstFallos.ListCount(), 0);
}

// Choosing a tab paints its panel once with its rows (after, for a job's tab,
// the emptied list); the rows of a job are not painted one by one.
TEST_P(PanelesAlumnos2, UnaPinturaPorPestañaLlenada)
{
    const auto s = Matriculado(QStringLiteral("Ana"));
    const auto c = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Algebra"));
    for (int i = 0; i < 5; ++i) Responde(s, Pregunta(c, 4, 1, 1, QStringLiteral("Duda %1").arg(i)), 1, true);
    // One session a minute from 8:00 to 8:29, so the 30 dates are all different.
    for (int i = 0; i < 30; ++i)
        Ej(QStringLiteral("insert into Sesiones (Alumno, Fecha, Equipo, Tests, Duracion) values (%1, %2, 'PC', 1, 5);")
               .arg(s)
               .arg(bd().Cita(QDateTime(QDate(2004, 3, 4), QTime(8, i)))));
    Abre();
    struct Caso {
        int tab;
        cOwnerDrawnList* lista;
        PictureBox* caja;
        int pinturas; // at most, in whole panels
    } casos[] = {{1, &f->lstEstads, f->picPaneles[1], 2},
                 {2, &f->lstFallos, f->picPaneles[2], 2},
                 {3, &f->lstDudas, f->picPaneles[3], 2},
                 {4, &f->lstSesiones, f->picSesiones, 1}};
    for (const Caso& k : casos) {
        int filas = 0;
        const auto pinta = k.lista->Eventos.PaintRow;
        // Counts each painted row and passes it on to the real painter, so the panel still draws
        // as usual.
        k.lista->Eventos.PaintRow = [&](SuperficieDibujo& o, float x0, float xf, float y0, std::int32_t i, bool sel) {
            ++filas;
            pinta(o, x0, xf, y0, i, sel);
        };
        f->tbTabs.Selected(k.tab);
        Termina();
        ASSERT_GT(k.lista->ListCount(), 0) << k.tab;
        const int alElegir = filas;
        filas = 0;
        // A forced paint of the whole panel gives the unit of measure. If it paints 12 rows,
        // choosing a job's tab may have painted from 12 to 24, and choosing the sessions tab
        // exactly 12.
        k.caja->Pinta();
        ASSERT_GT(filas, 0) << k.tab;
        EXPECT_LE(alElegir, k.pinturas * filas) << k.tab;
        EXPECT_GE(alElegir, filas) << k.tab;
        // The counting painter refers to variables of this pass of the loop, so it must not stay
        // on the list after the pass ends.
        k.lista->Eventos.PaintRow = pinta;
    }
    EXPECT_EQ(f->lstSesiones.ListCount(), 30);
}

// Rows a job adds while its tab is hidden are on the panel when the tab is
// chosen again; the strip drawn by choosing a tab is the strip drawn whole.
TEST_P(PanelesAlumnos2, PanelesYPestañasAlDia)
{
    const auto s = Matriculado(QStringLiteral("Ana"));
    const auto c = BuscaOCreaCategoria(QStringLiteral("/Preguntas/Algebra"));
    Responde(s, Pregunta(c, 4, 1, 1, QStringLiteral("Una duda")), 1, true);
    Responde(s, Pregunta(c, 4, 1, 1, QStringLiteral("Otra duda")), 1, true);
    Abre();
    f->tbTabs.Selected(3);
    f->picPaneles[3]->Imagen(); // shown empty on the screen
    // Leaving the tab before the queue is ticked makes the two doubts arrive while their panel is
    // hidden.
    f->tbTabs.Selected(0);
    Termina();
    ASSERT_EQ(f->lstDudas.ListCount(), 2);
    f->tbTabs.Selected(3);
    const QImage visto = f->picPaneles[3]->Imagen();
    // A full repaint must not change the image; a difference would mean that the panel was showing
    // old content.
    f->picPaneles[3]->Pinta();
    EXPECT_EQ(visto, f->picPaneles[3]->Imagen());

    // The order jumps forwards and backwards and ends on tab 3, where the key checks below start:
    // 3 to 4 with Ctrl+Tab, and back to 3.
    for (int i : {1, 4, 2, 0, 3}) {
        f->tbTabs.Selected(i);
        Termina();
        const QImage tira = f->picTabs->Imagen();
        f->picTabs->Pinta();
        EXPECT_EQ(tira, f->picTabs->Imagen()) << i;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(f->picPaneles[std::size_t(k)]->isVisible(), k == i) << i;
    }
    // Ctrl+Tab and Ctrl+Shift+Tab move one tab.
    QKeyEvent sig(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(f.get(), &sig);
    EXPECT_EQ(f->tbTabs.Selected(), 4);
    EXPECT_TRUE(f->picPaneles[4]->isVisible());
    QKeyEvent ant(QEvent::KeyPress, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(f.get(), &ant);
    EXPECT_EQ(f->tbTabs.Selected(), 3);
    EXPECT_TRUE(f->picPaneles[3]->isVisible());
}

// The statistics are short: the first paint of their panel after the tab is
// chosen already shows them; a paint in between would cost a second one.
TEST_P(PanelesAlumnos2, EstadisticasEnLaPrimeraPintura)
{
    Matriculado(QStringLiteral("Ana"));
    Abre();
    // Notes how many rows the list has when the panel gets its first paint event; -1 means no
    // paint yet. Returning false lets the event go on to the panel.
    struct Mira : QObject {
        const cOwnerDrawnList* lista = nullptr;
        int filas = -1;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && filas < 0) filas = lista->ListCount();
            return false;
        }
    } mira;
    mira.lista = &f->lstEstads;
    f->picPaneles[1]->installEventFilter(&mira);
    f->tbTabs.Selected(1);
    // The real event loop runs here instead of manual ticks, because the test is about whether the
    // job or the paint comes first. It stops once both have happened, or after 100 turns.
    for (int i = 0; i < 100 && (f->TrabajosActivos() || mira.filas < 0); ++i) QApplication::processEvents();
    f->picPaneles[1]->removeEventFilter(&mira);
    EXPECT_EQ(mira.filas, 3);
    EXPECT_FALSE(f->TrabajosActivos());
}

TEST_P(PanelesAlumnos2, BarrasDeDesplazamientoSoloSiNoCaben)
{
    Matriculado(QStringLiteral("Ana"));
    Abre();
    struct Caso {
        int pestaña;
        cOwnerDrawnList* lista;
        QScrollBar* barra;
        int cambio;
    };
    const Caso casos[] = {{2, &f->lstFallos, f->scrFallos, 6},
                          {3, &f->lstDudas, f->scrDudas, 6},
                          {4, &f->lstSesiones, f->scrSesiones, 4}};
    for (const Caso& c : casos) {
        Pestaña(c.pestaña);
        Termina();
        // The list is emptied and filled by hand, so the row count is known: 1 row has to fit, and
        // 60 more make 61.
        c.lista->Clear();
        c.lista->AddItem(QStringLiteral(" Uno\t0% (0 de 1)\t100,0"));
        EXPECT_TRUE(c.barra->isHidden()) << c.pestaña;
        for (int i = 0; i < 60; ++i) c.lista->AddItem(QStringLiteral(" Otro\t0% (0 de 1)\t100,0"));
        EXPECT_FALSE(c.barra->isHidden()) << c.pestaña;
        EXPECT_EQ(c.barra->pageStep(), c.cambio) << c.pestaña;
        EXPECT_EQ(c.barra->singleStep(), 1) << c.pestaña;
        EXPECT_EQ(c.barra->maximum(), c.lista->GetScrollMax()) << c.pestaña;
        // The largest top row leaves the last page full: with 20 visible rows it would be 61 - 20
        // = 41.
        EXPECT_EQ(c.barra->maximum(), 61 - c.lista->GetVisibleItems()) << c.pestaña;
        // Moving the bar has to move the list with it.
        c.barra->setValue(5);
        EXPECT_EQ(c.lista->TopIndex(), 5) << c.pestaña;
        while (c.lista->ListCount() > 1) c.lista->RemoveItem(1);
        EXPECT_TRUE(c.barra->isHidden()) << c.pestaña;
    }
}

namespace {
// The columns of row y where the bar's second pixel row shows green or red.
struct Tramos {
    // verdes and rojos count pixels, while primero and ultimo are the outermost columns of either
    // colour, or -1 when the row shows no bar.
    int verdes = 0, rojos = 0, primero = -1, ultimo = -1;
};
Tramos Barra(const QImage& img, int y)
{
    Tramos t;
    for (int x = 0; x < img.width(); ++x) {
        // The mask removes the alpha byte, so only the red, green and blue values are compared.
        const QRgb p = img.pixel(x, y) & 0xffffff;
        const bool v = p == (qRgb(43, 254, 43) & 0xffffff), r = p == (qRgb(254, 43, 43) & 0xffffff);
        t.verdes += v;
        t.rojos += r;
        if (v || r) {
            if (t.primero < 0) t.primero = x;
            t.ultimo = x;
        }
    }
    return t;
}
}

TEST_P(PanelesAlumnos2, FilasDeFallosConSuBarra)
{
    Matriculado(QStringLiteral("Ana"));
    const double px = TwipsPorPixelX();
    struct Caso {
        int ancho;
        bool barraFija;
    };
    // The two widths lie on either side of the limit: at 800 pixels the bar has a fixed length of
    // 1800 twips, and from 801 on it grows with the window.
    for (const Caso c : {Caso{800, true}, Caso{801, false}}) {
        Abre(c.ancho);
        ASSERT_EQ(f->width(), c.ancho);
        Pestaña(2);
        Termina();
        // Four kinds of row: all right, half failed, figures without a bar, and a text with no
        // tab, for which the painter draws only the background.
        f->lstFallos.AddItem(QStringLiteral(" Todo bien\t0% (0 de 7)\t100,0"));
        f->lstFallos.AddItem(QStringLiteral(" Mitad\t50% (1 de 2)\t50,50"));
        f->lstFallos.AddItem(QStringLiteral(" Sin barra\t50% (1 de 2)"));
        f->lstFallos.AddItem(QStringLiteral("Sin cifras"));
        PictureBox* p = f->picPaneles[2];
        p->AutoRedraw(true);
        p->Pinta();
        const QImage img = p->Imagen();
        // Rows are 16 pixels apart, so the second pixel row of the bars falls at 2, 18, 34 and 50.
        const Tramos bien = Barra(img, 2), mitad = Barra(img, 18);
        EXPECT_GT(bien.verdes, 0) << c.ancho;
        EXPECT_EQ(bien.rojos, 0) << c.ancho;
        EXPECT_NEAR(mitad.verdes, mitad.rojos, 3) << c.ancho;
        EXPECT_EQ(Barra(img, 34).primero, -1) << c.ancho;
        EXPECT_EQ(Barra(img, 50).primero, -1) << c.ancho;
        // The bar ends short of the scroll bar's side.
        const double fin = (p->ScaleWidth() - f->scrFallos->width() * px - 120) / px;
        EXPECT_NEAR(bien.ultimo, fin, 1.5) << c.ancho;
        const double largo = (bien.ultimo - bien.primero) * px;
        if (c.barraFija) EXPECT_NEAR(largo, 1800, 3 * px) << c.ancho;
        else EXPECT_GT(largo, 1800 + 10 * px) << c.ancho;
        f.reset();
    }
}


namespace {
struct Impreso {
    double x;
    QString texto;
    bool negrita;
};
// Keeps the Print calls in drawing order and drops the rest; a B in the recorded font means bold.
std::vector<Impreso> Impresos(const SuperficieDePrueba& s)
{
    std::vector<Impreso> r;
    for (const LlamadaDibujo& l : s.llamadas)
        if (l.operacion == QLatin1String("Print")) r.push_back({l.valores[0], l.texto, l.fuente.contains(u'B')});
    return r;
}
}

TEST_P(PanelesAlumnos2, TextosCortadosYColumnasDeLasFilas)
{
    Matriculado(QStringLiteral("Ana"));
    Abre(900);
    const double px = TwipsPorPixelX(), W = 9000;
    SuperficieDePrueba s(W, 2000);
    const std::int32_t fondo = s.BackColor();
    const double h = f->lstFallos.ItemHeight();

    // Failures: the name in bold, cut before the figures; the figures; the
    // bar up to the scroll bar's side. A selected row has its own colour.
    f->lstFallos.AddItem(QStringLiteral(" Una categoría con un nombre larguísimo que no cabe\t33.3% (1 de 3)\t66.7,33.3"));
    // The painter is called through the list's event, so the link between the list and the form is
    // tested too.
    f->lstFallos.Eventos.PaintRow(s, 0, W, 0, 0, true);
    ASSERT_FALSE(s.Registro(QStringLiteral("FilledBox")).isEmpty());
    EXPECT_EQ(s.llamadas.front().operacion, QStringLiteral("FilledBox"));
    EXPECT_EQ(s.llamadas.front().color, RGB(165, 162, 240));
    std::vector<Impreso> p = Impresos(s);
    ASSERT_EQ(p.size(), 2u);
    // The figures take the width of a fixed template of 20 characters, not of this row's shorter
    // text. The name's room ends where the figures start, so making it equal to the bar's gives a
    // start of (finBarra - fw) / 2.
    const double fw = 20 * s.anchoCaracter;  // " 00.0% (000 de 000) "
    const double finBarra = W - f->scrFallos->width() * px - 120;
    EXPECT_TRUE(p[0].negrita);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_TRUE(p[0].texto.endsWith(QStringLiteral("..."))) << p[0].texto.toStdString();
    EXPECT_TRUE(p[0].texto.startsWith(QStringLiteral(" Una categ")));
    EXPECT_LE(p[0].texto.size() * s.anchoCaracter, p[1].x - s.anchoCaracter);
    EXPECT_FALSE(p[1].negrita);
    EXPECT_EQ(p[1].texto, QStringLiteral("33.3% (1 de 3)"));
    // A window over 800 pixels: as much room for the name as for the bar.
    EXPECT_DOUBLE_EQ(p[1].x, (finBarra - fw) / 2);
    const QStringList imagenes = s.Registro(QStringLiteral("Picture"));
    // One picture for the right share and one for the failed share; together they must run from
    // the end of the figures to finBarra.
    ASSERT_EQ(imagenes.size(), 2);
    double izq = 1e9, der = 0;
    for (const LlamadaDibujo& l : s.llamadas)
        if (l.operacion == QLatin1String("Picture")) {
            izq = qMin(izq, l.valores[0]);
            der = qMax(der, l.valores[0] + l.valores[2]);
        }
    EXPECT_DOUBLE_EQ(izq, p[1].x + fw);
    EXPECT_NEAR(der, finBarra, px);

    // Not selected: the background; below the last row only the background.
    s.Olvida();
    // An index of -1 stands for the empty space under the last row.
    f->lstFallos.Eventos.PaintRow(s, 0, W, h, -1, false);
    EXPECT_EQ(s.Registro(), QStringList({s.llamadas.front().Texto()}));
    EXPECT_EQ(s.llamadas.front().color, fondo);

    // Doubts: one blank, then the text, cut before the scroll bar.
    const QString larga = QStringLiteral("¿") + QString(200, u'x') + u'?';
    f->lstDudas.AddItem(larga, -1, 7);
    s.Olvida();
    f->lstDudas.Eventos.PaintRow(s, 0, W, 0, 0, false);
    p = Impresos(s);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_TRUE(p[0].texto.startsWith(QStringLiteral(" ¿xx")));
    EXPECT_TRUE(p[0].texto.endsWith(QStringLiteral("...")));
    EXPECT_LE(p[0].texto.size() * s.anchoCaracter, W - f->scrDudas->width() * px - 120);
    // The cut text must fit and also come within four characters of the limit, so that a cut made
    // far too early fails as well.
    EXPECT_GT(p[0].texto.size() * s.anchoCaracter, W - f->scrDudas->width() * px - 120 - 4 * s.anchoCaracter);

    // Sessions: five columns, a fifth of the width each, not cut.
    f->lstSesiones.AddItem(QStringLiteral(" PC01,5/3/2004,9:05,3,2 h. 5 min."));
    s.Olvida();
    f->lstSesiones.Eventos.PaintRow(s, 0, W, 0, 0, false);
    p = Impresos(s);
    ASSERT_EQ(p.size(), 5u);
    const char* campos[] = {" PC01", "5/3/2004", "9:05", "3", "2 h. 5 min."};
    // With a width of 9000 the columns start at 0, 1800, 3600, 5400 and 7200; the first field
    // keeps its leading blank.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(p[std::size_t(k)].texto, QString::fromUtf8(campos[k]));
        EXPECT_DOUBLE_EQ(p[std::size_t(k)].x, k * W / 5);
    }
}

TEST_P(PanelesAlumnos2, UnClicSeleccionaLaFilaBajoElPuntero)
{
    Matriculado(QStringLiteral("Ana"));
    Abre();
    struct Caso {
        int pestaña;
        PictureBox* caja;
        cOwnerDrawnList* lista;
    };
    for (const Caso& c : {Caso{2, f->picPaneles[2], &f->lstFallos}, Caso{3, f->picPaneles[3], &f->lstDudas},
                          Caso{4, f->picSesiones, &f->lstSesiones}}) {
        Pestaña(c.pestaña);
        Termina();
        for (int i = 0; i < 5; ++i) c.lista->AddItem(QStringLiteral(" Fila\t0% (0 de 1)\t100,0"));
        // A height of 2.5 rows falls in the middle of the third row, which has index 2.
        c.caja->AlPulsar(1, 0, 100, 2.5 * c.lista->ItemHeight());
        EXPECT_EQ(c.lista->ListIndex(), 2) << c.pestaña;
        // End selects the last of the five rows, index 4; the student has no data of her own, so
        // the added rows are the only ones.
        Tecla(c.caja, Qt::Key_End);
        EXPECT_EQ(c.lista->ListIndex(), 4) << c.pestaña;
    }
}

// Runs every test of the fixture twice, once with each engine, and uses NombreMotor to name the
// runs.
INSTANTIATE_TEST_SUITE_P(Motores, PanelesAlumnos2, ::testing::Values(Motor::Archivo, Motor::Servidor), NombreMotor);
