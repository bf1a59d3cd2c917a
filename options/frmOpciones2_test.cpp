/*
 * Tests the options dialog through its real widgets, with a settings file loaded by the fixture
 * and its bytes compared before and after. They cover loading pages on demand, the order of checks
 * on OK, access keys, Tab and Enter, and what reaches the disk. Notices are collected in
 * avisos.pedidas, so a test can require one or require none. The later tests change the file
 * behind the program's back, by hand or from child processes, and check that the dialog shows
 * those changes and that saving keeps them.
 */
#include "options/frmOpciones2.h"

#include "options/DialogoOpcionesPrueba.h"
#include "options/HojaGeneral.h"
#include "options/HojaOpciones.h"
#include "options/HojasAula.h"
#include "options/HojasCarpetas.h"
#include "options/HojasImpresion.h"
#include "options/LogicaOpciones.h"
#include "runtime/IniFilePlus.h"
#include "testsupport/ProcesoHijo.h"
#include "ui/TeclasAcceso.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Values written as another program or a hand would write them: a save must
// leave every one it did not change as it stands.
const QString kIni = QStringLiteral("[GENERAL]\n"
                                    "TestsMaxTiempoDef=40\n"
                                    "TestsNumFallosDef=4\n"
                                    "MuestraSubcategs=1\n"
                                    "; una nota\n"
                                    "[BD]\n"
                                    "UseODBC=0\n"
                                    "BDFile=BD.mdb\n"
                                    "[DIRS]\n"
                                    "ImagesPath=./Imagenes\n"
                                    "TempPath=Temporal\n"
                                    "BooksPath=Libros\n"
                                    "VidsPath=Vídeos\n"
                                    "[VIEW]\n"
                                    "StretchPictures=0\n"
                                    "MostrarNota=0\n"
                                    "[PRINT]\n"
                                    "LeftMargin=720.0\n"
                                    "DotMatrix=1\n"
                                    "QuestionsPerPage=6,6,7,7,7,7\n"
                                    "TestEnc1=1,1\n"
                                    "[CREADOR]\n"
                                    "Nombre=Centro\n"
                                    "CP=05001\n"
                                    "Prov=5\n"
                                    "[CURSOS]\n"
                                    "ActivarCursos=0\n"
                                    "CursoInicioMes=10\n"
                                    "CursoInicioDia=31\n"
                                    "[AULA]\n"
                                    "MostrarNota=0\n"
                                    "Opciones=Preg2=1,Foo=2\n"
                                    "MaxTiempo=150\n"
                                    "TamFuentePregs=20\n");

// With the creator's data whole, as the creator page asks for it.
const QString kIniCompleto = QString(kIni).replace(
    QStringLiteral("Nombre=Centro\n"),
    QStringLiteral("Nombre=Centro\nDir=Calle Mayor 1\nPob=Ávila\nPais=España\nTlf=920000000\n"));

using DialogoOpciones = DialogoOpcionesPrueba;

// A node with a parent is indented by two spaces, so one list of strings checks the order, the
// texts and the nesting at once.
QStringList TextosDelArbol(const FrmOpciones2& d)
{
    QStringList r;
    for (QTreeWidgetItemIterator it(d.tvHojas); *it; ++it)
        r << QString(((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0));
    return r;
}

TEST_F(DialogoOpciones, AbreEnGeneralConSoloEsaHoja)
{
    Carga(kIni);
    FrmOpciones2 d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Opciones"));
    EXPECT_EQ(d.HojaActual(), 8);
    EXPECT_EQ(d.lblTitulo->text(), QStringLiteral("General"));
    EXPECT_EQ(d.tvHojas->currentItem()->text(0), QStringLiteral("General"));
    // Each index the dialog can hold is asked, those without a node included, and only page 8 may
    // answer that it is loaded.
    for (int n = 0; n < FrmOpciones2::MaxHojas; ++n)
        EXPECT_EQ(d.HojaCargada(n), n == 8) << n;
    EXPECT_EQ(TextosDelArbol(d), (QStringList{"General", "  Herramientas", "Impresión", "  Encabezados y pies",
                                              "Velmora Aula", "  Límites", "  Origen de datos", "Origen de datos",
                                              "Carpetas", "  Actualizaciones", "Datos del creador", "Plug-ins"}));
    // The dialog is not on screen yet, when isVisible would be false for every child; isVisibleTo
    // tells whether the button would appear with it.
    EXPECT_FALSE(d.cmdAcercaDe->isVisibleTo(&d));
    // The keyboard starts in the tree.
    d.show();
    QApplication::setActiveWindow(&d);
    QApplication::processEvents();
    EXPECT_EQ(d.focusWidget(), d.tvHojas);

    // The page shown again is not loaded again, and keeps the user's edits.
    auto* general = static_cast<HojaGeneral*>(d.Hoja(8));
    // The file holds 40 for this field, so a page loaded a second time would bring 40 back in
    // place of 55.
    general->txtTestsMaxTiempoDef->setText(QStringLiteral("55"));
    d.MuestraHoja(8);
    // Selecting the node goes through currentItemChanged, the path the arrow keys take, whereas
    // the MuestraHoja(8) above asks for the page already shown and changes nothing.
    d.tvHojas->setCurrentItem(d.Nodo(1));
    EXPECT_EQ(d.HojaActual(), 1);
    EXPECT_EQ(d.lblTitulo->text(), QStringLiteral("Impresión"));
    EXPECT_TRUE(d.HojaCargada(1));
    d.tvHojas->setCurrentItem(d.Nodo(8));
    EXPECT_EQ(d.VecesCargada(8), 1);
    EXPECT_EQ(general->txtTestsMaxTiempoDef->text(), QStringLiteral("55"));
    // A page still to come says so.
    d.tvHojas->setCurrentItem(d.Nodo(7));
    // Index 7 has a node but no case in CreaHoja, and with nothing registered for it the
    // placeholder page is built.
    auto* aviso = d.Hoja(7)->findChild<QLabel*>(QStringLiteral("lblNoDisponible"));
    ASSERT_TRUE(aviso);
    EXPECT_TRUE(aviso->text().contains(QStringLiteral("no está disponible")));
}

TEST_F(DialogoOpciones, ElProgramaDeConfiguracion)
{
    Carga(kIni);
    FrmOpciones2 d(ProgramaOpciones::Configurar);
    // The tree has 12 entries and this program leaves out page 2, so 11 remain.
    EXPECT_EQ(TextosDelArbol(d).size(), 11);
    EXPECT_EQ(d.Nodo(2), nullptr);
    EXPECT_TRUE(d.cmdAcercaDe->isVisibleTo(&d));
    int acercas = 0;
    // The dialog already exists when this is replaced: the button reads the shared environment at
    // the moment of the click.
    EntornoDialogoOpciones().AcercaDe = [&](QWidget* dueño) {
        EXPECT_EQ(dueño, &d);
        ++acercas;
    };
    d.cmdAcercaDe->click();
    EXPECT_EQ(acercas, 1);
    // No picture to choose there; what is stored stays.
    IniFilePlus::WriteIniValue(QStringLiteral("AULA"), QStringLiteral("ImagenDefecto"), QStringLiteral("1,2"));
    // Page 5 is built only now, after the value was written, so it loads with 1,2 already stored.
    // Its box is empty because no description is found, and accepting must not take that empty box
    // for a deletion.
    d.MuestraHoja(5);
    auto* aula = static_cast<HojaAula*>(d.Hoja(5));
    EXPECT_FALSE(aula->cmdSelImagenDefecto->isEnabled());
    EXPECT_FALSE(aula->cmdDelImagenDefecto->isEnabled());
    EXPECT_TRUE(aula->txtImagenDefecto->text().isEmpty());
    ASSERT_TRUE(d.Aceptar());
    EXPECT_EQ(Clave(QStringLiteral("AULA"), QStringLiteral("ImagenDefecto")), QStringLiteral("1,2"));
}

// A page added later by its index takes its node's place, and follows the
// same steps: loaded once, checked on OK in index order, applied.
TEST_F(DialogoOpciones, UnaHojaRegistradaOcupaSuNodo)
{
    // A page that counts its calls. Valida reaches Rechaza only while valida is false, so the test
    // decides when the page gives way.
    struct HojaAñadida : HojaOpciones {
        using HojaOpciones::HojaOpciones;
        void Carga() override { ++cargas; }
        bool Valida() override { return valida || Rechaza(QStringLiteral("no"), nullptr); }
        void Aplica() override { ++aplicadas; }
        int cargas = 0, aplicadas = 0;
        bool valida = false;
    };
    // The registration is looked up when page 7 is first shown, so it has to be in place before
    // the node is selected below.
    RegistraHojaOpciones(7, [](FrmOpciones2& marco) { return new HojaAñadida(marco, 7); });
    Carga(kIni);
    {
        FrmOpciones2 d;
        d.tvHojas->setCurrentItem(d.Nodo(7));
        auto* h = dynamic_cast<HojaAñadida*>(d.Hoja(7));
        ASSERT_TRUE(h);
        d.MuestraHoja(8);
        d.MuestraHoja(7);
        EXPECT_EQ(h->cargas, 1);
        // Leaving page 7 before accepting makes the check of HojaActual meaningful: the refusal
        // has to bring its page back.
        d.MuestraHoja(8);
        EXPECT_FALSE(d.Aceptar());
        EXPECT_EQ(d.HojaActual(), 7);
        EXPECT_EQ(avisos.pedidas.back().mensaje, QStringLiteral("no"));
        h->valida = true;
        // The count of 1 covers both attempts: the refused one stopped before any page was
        // applied, so just this one adds to it.
        EXPECT_TRUE(d.Aceptar());
        EXPECT_EQ(h->aplicadas, 1);
    }
    // An empty creator withdraws the registration, which outlives the dialogs. The new dialog
    // below shows that index 7 is back to its placeholder.
    RegistraHojaOpciones(7, {});
    FrmOpciones2 d;
    d.MuestraHoja(7);
    EXPECT_TRUE(d.Hoja(7)->findChild<QLabel*>(QStringLiteral("lblNoDisponible")));
}

// Every page with the frame's buttons, in both programs: no access key twice,
// and each key reaches a widget of the page shown.
TEST_F(DialogoOpciones, NingunaHojaRepiteUnaTecla)
{
    Carga(kIni);
    for (ProgramaOpciones programa : {ProgramaOpciones::Tutor, ProgramaOpciones::Configurar}) {
        FrmOpciones2 d(programa);
        d.show();
        for (QTreeWidgetItemIterator it(d.tvHojas); *it; ++it) {
            d.tvHojas->setCurrentItem(*it);
            // Checked after each selection, since the keys that can clash are those of the page
            // now shown together with the frame's buttons.
            const QStringList conflictos = ConflictosTeclas(&d);
            EXPECT_TRUE(conflictos.isEmpty())
                << (*it)->text(0).toStdString() << ": " << conflictos.join(u'\n').toStdString();
        }
        // Walking through all the pages must not raise a notice by itself, in either program.
        EXPECT_TRUE(avisos.pedidas.empty());
    }
}

TEST_F(DialogoOpciones, LasTeclasLlevanASuCampo)
{
    Carga(kIni);
    FrmOpciones2 d;
    d.show();
    // The constructor has loaded page 8, so it can be fetched without showing it first.
    auto* g = static_cast<HojaGeneral*>(d.Hoja(8));
    ASSERT_TRUE(ActivaTecla(&d, u't'));
    EXPECT_EQ(d.focusWidget(), g->txtTestsMaxTiempoDef);
    // The file has StretchPictures=0, so the box starts clear and the key has to tick it, not just
    // give it the focus.
    ASSERT_TRUE(ActivaTecla(&d, u'e'));
    EXPECT_TRUE(g->chkStretchPictures->isChecked());
    d.tvHojas->setCurrentItem(d.Nodo(4));
    ASSERT_TRUE(ActivaTecla(&d, u'v'));
    ASSERT_TRUE(d.focusWidget());
    EXPECT_EQ(d.focusWidget()->objectName(), QStringLiteral("cmbCreProv"));
}

// Tab runs from the tree through the page shown to the buttons and back.
TEST_F(DialogoOpciones, ElTabuladorRecorreArbolHojaYBotones)
{
    Carga(kIni);
    FrmOpciones2 d;
    d.show();
    // Page 8 comes again at the end: it is loaded by then, and its place in the chain has to be
    // rebuilt after that of page 1.
    for (int n : {8, 4, 1, 8}) {
        d.tvHojas->setCurrentItem(d.Nodo(n));
        QStringList recorrido;
        QWidget* w = d.tvHojas;
        // The chain is a ring, so the walk normally ends on meeting the tree again; the limit of
        // 40 keeps a broken chain from looping for ever.
        for (int i = 0; i < 40; ++i) {
            w = w->nextInFocusChain();
            if (w == d.tvHojas)
                break;
            // The chain also holds the pages already loaded but not shown, and the About button
            // hidden in this program. The filter leaves what Tab would really stop on.
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
                recorrido << w->objectName();
        }
        ASSERT_GE(recorrido.size(), 3) << n;
        EXPECT_EQ(recorrido.mid(recorrido.size() - 2), (QStringList{"cmdAceptar", "cmdCancelar"})) << n;
        // The last two stops are the buttons, so whatever comes before them must be found inside
        // the page, with no field of another page in between.
        for (const QString& nombre : recorrido.mid(0, recorrido.size() - 2))
            EXPECT_TRUE(d.Hoja(n)->findChild<QWidget*>(nombre)) << n << " " << nombre.toStdString();
    }
    // The neighbour is asked for directly in the chain, with no filter, so the two margin boxes
    // must follow each other exactly.
    auto* impresion = static_cast<HojaImpresion*>(d.Hoja(1));
    EXPECT_EQ(impresion->txtMargenH0->nextInFocusChain(), impresion->txtMargenV0);
}

// The limits page by keyboard alone, in both programs: reached from its node,
// shown again after another page, with the limits stored or not. Tab stops on
// each box whose limit is ticked and passes over the disabled ones; a box
// ticked by Space takes the focus at once and Tab leaves it in layout order.
TEST_F(DialogoOpciones, ElTabuladorRecorreLaHojaDeLimites)
{
    // One variant adds MaxTest beside MaxTiempo, so both limits are stored; the other, made inside
    // the loop, takes MaxTiempo out, so neither is.
    const QString kConLimites = QString(kIni).replace(QStringLiteral("MaxTiempo=150\n"),
                                                      QStringLiteral("MaxTiempo=150\nMaxTest=5\n"));
    for (const ProgramaOpciones programa : {ProgramaOpciones::Tutor, ProgramaOpciones::Configurar})
        for (const bool conLimites : {true, false})
            for (const int antes : {8, 5}) {
                Carga(conLimites ? kConLimites : QString(kIni).replace(QStringLiteral("MaxTiempo=150\n"), QString()));
                FrmOpciones2 d(programa);
                d.show();
                d.activateWindow();
                // Keyboard focus moves reliably only in the active window, so the test waits for
                // it before sending keys.
                ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
                const std::string caso = std::to_string(int(programa)) + (conLimites ? " con" : " sin") + " límites, tras "
                                         + std::to_string(antes);
                d.tvHojas->setFocus();
                d.tvHojas->setCurrentItem(d.Nodo(antes));
                d.tvHojas->setCurrentItem(d.Nodo(6));
                auto* l = static_cast<HojaLimites*>(d.Hoja(6));
                ASSERT_EQ(l->chkMaxTest->isChecked(), conLimites) << caso;
                // Sends the key to whichever widget has the focus and returns the name of the one
                // that has it afterwards, so each step starts where the last one ended.
                const auto tecla = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
                    QTest::keyClick(d.focusWidget(), k, m);
                    return d.focusWidget() ? d.focusWidget()->objectName() : QStringLiteral("-");
                };
                QStringList pasos;
                // Nine is the longest round: five fields with both limits ticked, three buttons in
                // the configuration program, and the tree again. Shorter rounds stop earlier on
                // reaching the tree.
                for (int i = 0; i < 9 && (pasos.isEmpty() || pasos.back() != QLatin1String("tvHojas")); ++i)
                    pasos << tecla(Qt::Key_Tab);
                const QString botones = programa == ProgramaOpciones::Configurar
                                            ? QStringLiteral(" cmdAcercaDe cmdAceptar cmdCancelar tvHojas")
                                            : QStringLiteral(" cmdAceptar cmdCancelar tvHojas");
                EXPECT_EQ(pasos.join(u' '), (conLimites ? QStringLiteral("chkMaxTest txtMaxTest chkMaxTiempo "
                                                                         "txtMaxTiempoHoras txtMaxTiempoMins")
                                                        : QStringLiteral("chkMaxTest chkMaxTiempo"))
                                                + botones)
                    << caso;
                // Space on an unticked box: the focus is in its number box.
                d.tvHojas->setFocus();
                // From the tree the first Tab must land on the first box of the page, whatever the
                // round above left focused.
                EXPECT_EQ(tecla(Qt::Key_Tab), QStringLiteral("chkMaxTest")) << caso;
                if (conLimites) {
                    // With the limit stored, the first Space clears the box, which keeps the focus
                    // and disables its number. The next Space then starts from the same state as
                    // the case without limits.
                    EXPECT_EQ(tecla(Qt::Key_Space), QStringLiteral("chkMaxTest")) << caso;
                    EXPECT_FALSE(l->txtMaxTest->isEnabled()) << caso;
                }
                EXPECT_EQ(tecla(Qt::Key_Space), QStringLiteral("txtMaxTest")) << caso;
                EXPECT_EQ(tecla(Qt::Key_Tab), QStringLiteral("chkMaxTiempo")) << caso;
                // Going back visits the number box before its check box, which shows that the box
                // just enabled has its proper place in both directions.
                EXPECT_EQ(tecla(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("txtMaxTest")) << caso;
                EXPECT_EQ(tecla(Qt::Key_Backtab, Qt::ShiftModifier), QStringLiteral("chkMaxTest")) << caso;
                d.cmdCancelar->click();
                // The settings file is closed before the next round loads its own.
                IniFilePlus::CloseIniFile();
            }
}

TEST_F(DialogoOpciones, LaHojaDeMenorIndiceSeAvisaPrimero)
{
    Carga(kIni);
    const QByteArray antes = Disco();
    FrmOpciones2 d;
    // A field that may not be empty is cleared on page 8 and another on page 1, so both pages
    // would refuse and the order decides which one speaks.
    static_cast<HojaGeneral*>(d.Hoja(8))->txtTestsMaxTiempoDef->clear();
    d.MuestraHoja(1);
    static_cast<HojaImpresion*>(d.Hoja(1))->txtQuestionsPerPage->clear();
    // Page 8 is left in view, so ending on page 1 can only be the work of the refusal.
    d.MuestraHoja(8);
    EXPECT_FALSE(d.Aceptar());
    // Exactly one notice: the first refusal ends the checks, and page 8 is not asked in this
    // attempt.
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_EQ(avisos.pedidas[0].mensaje,
              QStringLiteral("La lista de preguntas por página está vacía. Debe introducir al menos un número."));
    EXPECT_EQ(avisos.pedidas[0].titulo, QStringLiteral("Opciones"));
    EXPECT_EQ(avisos.pedidas[0].estilo, 64);
    EXPECT_EQ(d.HojaActual(), 1);
    EXPECT_EQ(d.tvHojas->currentItem(), d.Nodo(1));
    EXPECT_NE(d.result(), QDialog::Accepted);
    // Page 1 was refused before any page was applied, so the file is the same byte for byte.
    EXPECT_EQ(Disco(), antes);
    // Mended, the next page's message comes.
    static_cast<HojaImpresion*>(d.Hoja(1))->txtQuestionsPerPage->setText(QStringLiteral("6"));
    // Page 1 passes now and the checks go on to page 8, whose field is still empty from the start
    // of the test.
    EXPECT_FALSE(d.Aceptar());
    ASSERT_EQ(avisos.pedidas.size(), 2u);
    EXPECT_TRUE(avisos.pedidas[1].mensaje.startsWith(QStringLiteral("Debe indicar el tiempo máximo")));
    EXPECT_EQ(d.HojaActual(), 8);
    EXPECT_EQ(Disco(), antes);
}

TEST_F(DialogoOpciones, AceptarSoloConGeneralNoTocaLoDemas)
{
    // Laid out as the program writes it, an empty line before each section.
    Carga(QString(kIni).replace(QStringLiteral("\n["), QStringLiteral("\n\n[")));
    // Splitting at the line feed leaves the carriage return at the end of each line, which is why
    // the expected line below ends in \r.
    const QList<QByteArray> antes = Disco().split('\n');
    FrmOpciones2 d;
    static_cast<HojaGeneral*>(d.Hoja(8))->chkStretchPictures->setChecked(true);
    ASSERT_TRUE(d.Aceptar());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(avisos.pedidas.empty());
    const QList<QByteArray> despues = Disco().split('\n');
    // Equal counts rule out added or lost lines, and make it sound to compare the two lists by
    // position.
    ASSERT_EQ(despues.size(), antes.size());
    for (qsizetype i = 0; i < antes.size(); ++i) {
        // A ticked switch is written as -1 where the file had 0. Every other line, the comment and
        // the odd spellings included, has to match exactly.
        if (antes[i].startsWith("StretchPictures="))
            EXPECT_EQ(despues[i], QByteArray("StretchPictures=-1\r"));
        else
            EXPECT_EQ(despues[i], antes[i]) << i;
    }
}

TEST_F(DialogoOpciones, CancelarNoAplicaNada)
{
    Carga(kIni);
    const QByteArray antes = Disco();
    FrmOpciones2 d;
    static_cast<HojaGeneral*>(d.Hoja(8))->chkStretchPictures->setChecked(true);
    d.cmdCancelar->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Neither the options in memory nor the file may take the tick: Cancel closes the dialog
    // without calling Aplica on any page.
    EXPECT_FALSE(Opciones().StretchPictures);
    EXPECT_EQ(Disco(), antes);
}

TEST_F(DialogoOpciones, UnArchivoQueNoSePuedeEscribirSeAvisa)
{
    Carga(kIni);
    FrmOpciones2 d;
    static_cast<HojaGeneral*>(d.Hoja(8))->chkStretchPictures->setChecked(true);
    // A folder where the file was.
    ASSERT_TRUE(QFile::remove(Ruta()));
    // mkpath creates a folder with the name of the file and another inside it. Writing then fails
    // for any user, which taking away permissions would not ensure.
    ASSERT_TRUE(QDir().mkpath(Ruta() + QStringLiteral("/x")));
    // The save fails but the dialog is accepted all the same; the failure shows only in the notice
    // checked next.
    EXPECT_TRUE(d.Aceptar());
    ASSERT_EQ(avisos.pedidas.size(), 1u);
    EXPECT_TRUE(avisos.pedidas[0].mensaje.startsWith(QStringLiteral("Ha habido problemas guardando las preferencias")));
    EXPECT_TRUE(avisos.pedidas[0].mensaje.endsWith(
        QStringLiteral("No se pudieron guardar las opciones en «%1»: hay una carpeta con ese nombre.").arg(Ruta())))
        << avisos.pedidas[0].mensaje.toStdString();
}

// Another program's save between two of this program's: whatever this
// program saves next, through the dialog or another window, keeps it, and the
// dialog shows it.
enum class SegundoGuardado { Dialogo, AsistenteExportar, Encabezados };

// The parameter chooses who makes the second save; the first save and the final checks are common
// to the three cases.
class OtroProgramaGuarda : public DialogoOpcionesPrueba, public ::testing::WithParamInterface<SegundoGuardado> {
protected:
    void CambiaEnDisco(const QByteArray& antes, const QByteArray& despues)
    {
        QByteArray texto = Disco();
        // The old text must be there, or the replacement would do nothing and the test would go on
        // without the change it is about.
        ASSERT_TRUE(texto.contains(antes));
        texto.replace(antes, despues);
        // Written straight to the file, so the options this program holds in memory still have the
        // old values.
        ASSERT_TRUE(tmp_.Escribe(QStringLiteral("datos/Velmora.ini"), texto));
    }

    void EsperaLosDelOtro(const char* cuando)
    {
        const QByteArray disco = Disco();
        EXPECT_TRUE(disco.contains("LeftMargin=1000")) << cuando << "\n" << disco.constData();
        EXPECT_TRUE(disco.contains("Nombre=Otro centro")) << cuando;
        // The file alone is not enough: a new dialog must also show the other program's values on
        // the pages for printing and for the creator. It is cancelled, so looking changes nothing.
        FrmOpciones2 d;
        d.MuestraHoja(1);
        d.MuestraHoja(4);
        // The expected text comes from the page's own unit conversion: 1000 twips are 1000 / 1440
        // of an inch, about 1.76 cm.
        EXPECT_EQ(static_cast<HojaImpresion*>(d.Hoja(1))->txtMargenH0->text(), TwipsACm(1000)) << cuando;
        EXPECT_EQ(static_cast<HojaCreador*>(d.Hoja(4))->txtCreNombre->text(), QStringLiteral("Otro centro")) << cuando;
        d.cmdCancelar->click();
    }
};

TEST_P(OtroProgramaGuarda, ElSegundoGuardadoNoDeshaceSuCambio)
{
    // Page 4 is opened and then checked on OK, so the creator's data has to be complete or the
    // dialog would refuse.
    Carga(kIniCompleto);
    CambiaEnDisco("LeftMargin=720.0", "LeftMargin=1000");
    CambiaEnDisco("Nombre=Centro", "Nombre=Otro centro");
    {
        FrmOpciones2 d;
        d.MuestraHoja(1);
        d.MuestraHoja(4);
        // The only edit is on page 8. Pages 1 and 4 are loaded and therefore applied too, which is
        // where an old margin or name could get back into the file.
        static_cast<HojaGeneral*>(d.Hoja(8))->chkStretchPictures->setChecked(true);
        const bool aceptado = d.Aceptar();
        ASSERT_TRUE(aceptado) << (avisos.pedidas.empty() ? std::string() : avisos.pedidas.back().mensaje.toStdString());
    }
    EsperaLosDelOtro("tras el primer guardado");

    // By now the other program's values have survived one save, and each branch saves once more by
    // a different route.
    switch (GetParam()) {
    case SegundoGuardado::Dialogo: {
        FrmOpciones2 d;
        d.MuestraHoja(1);
        d.MuestraHoja(4);
        static_cast<HojaGeneral*>(d.Hoja(8))->chkMuestraSubcategs->setChecked(false);
        ASSERT_TRUE(d.Aceptar());
        break;
    }
    case SegundoGuardado::AsistenteExportar:
        // What the export wizard's creator panel does on its way on.
        Opciones().Email = QStringLiteral("centro@example.org");
        ASSERT_EQ(GuardaOpciones(), 0);
        EXPECT_TRUE(Disco().contains("Email=centro@example.org"));
        break;
    case SegundoGuardado::Encabezados:
        // What the page-header window does when it closes.
        Opciones().TestEnc2 = {7, 9};
        ASSERT_EQ(GuardaOpciones(), 0);
        EXPECT_TRUE(Disco().contains("TestEnc2=7,9"));
        break;
    }
    EsperaLosDelOtro("tras el segundo guardado");
    // The first edit of this program has to last through the second save too, not just the other
    // program's changes.
    EXPECT_TRUE(Disco().contains("StretchPictures=-1"));
}

INSTANTIATE_TEST_SUITE_P(Ventanas, OtroProgramaGuarda,
                         ::testing::Values(SegundoGuardado::Dialogo, SegundoGuardado::AsistenteExportar,
                                           SegundoGuardado::Encabezados));

// A page opened and left as it was loaded writes nothing, whatever form its
// controls show the stored values in.
TEST_F(DialogoOpciones, HojasAbiertasSinTocarNoEscribenNada)
{
    // kIni ends inside [AULA], so the lines added at the end belong to that section.
    const QString ini = kIniCompleto + QStringLiteral("TamFuenteResps=0\nMaxTest=0\nControlSesion=1\n");
    for (const ProgramaOpciones programa : {ProgramaOpciones::Tutor, ProgramaOpciones::Configurar}) {
        // Values that do not survive a trip through their control: 1000 twips show as 1,76 cm, and
        // 1.76 / 2.54 * 1440 gives about 998. A page that wrote back what it shows would change
        // the file.
        Carga(QString(ini).replace(QStringLiteral("TamFuentePregs=20"), QStringLiteral("TamFuentePregs=0"))
                  .replace(QStringLiteral("LeftMargin=720.0"), QStringLiteral("LeftMargin=1000")));
        const QByteArray antes = Disco();
        FrmOpciones2 d(programa);
        // Page 2 is shown in both programs, although the configuration program has no node for it:
        // MuestraHoja goes by index.
        for (const int hoja : {0, 1, 2, 4, 5, 6, 8, 13}) {
            d.MuestraHoja(hoja);
            // Tab through every field of the page.
            for (QWidget* w : d.Hoja(hoja)->findChildren<QWidget*>())
                if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                    w->setFocus(Qt::TabFocusReason);
        }
        const bool aceptado = d.Aceptar();
        ASSERT_TRUE(aceptado) << (avisos.pedidas.empty() ? std::string() : avisos.pedidas.back().mensaje.toStdString());
        // The comparison is of the whole file, so even a value rewritten in another form with the
        // same meaning would fail.
        EXPECT_EQ(Disco(), antes) << int(programa);
        EXPECT_TRUE(avisos.pedidas.empty());
        // Closed here so that the second program starts from a file loaded anew.
        IniFilePlus::CloseIniFile();
    }
}

// A field of a page as the user sees it: a box's text, a switch as "1" or
// "0", a list's entry, a label's text.
QString Muestra(const QWidget* w)
{
    if (const auto* t = qobject_cast<const QLineEdit*>(w))
        return t->text();
    // QAbstractButton takes in check boxes and option buttons alike, so one branch serves every
    // switch.
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    // A kind of control not foreseen gives a text that no expected value matches, so the test
    // fails visibly instead of passing over it.
    return QStringLiteral("(?)");
}

// The user's edit of the field; false when it cannot show that value.
bool Pon(QWidget* w, const QString& valor)
{
    if (auto* t = qobject_cast<QLineEdit*>(w)) {
        // setText changes the field as code does: textChanged is emitted, textEdited is not.
        t->setText(valor);
        return true;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setChecked(valor == QLatin1String("1"));
        return true;
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // findText gives -1 for a missing entry, which leaves the list with nothing chosen; that
        // is what the result reports.
        c->setCurrentIndex(c->findText(valor));
        return c->currentIndex() >= 0;
    }
    return false;
}

// puesto and mostrado differ where the page gives the value its own form: a margin entered as
// "2,5" comes back as "2,50". Where puesto is empty, the value reaches the file by a route other
// than the control.
struct CampoAjeno {
    int hoja;
    const char* control;
    QString puesto; // what the other program puts in; "" for none
    QString mostrado; // what this one's dialog shows then
};

// Configurar Velmora saves every page while the tutor runs: the tutor's
// dialog, opened then, shows what the file holds on each page. The values
// the tutor takes at its next start only (its database and media folders)
// are shown as the file holds them too, under the notice that they take
// effect at the next start; the tutor goes on with the ones it started
// with.
TEST_F(DialogoOpciones, CadaHojaMuestraLoQueOtroProgramaGuardo)
{
    const QString otraBD = tmp_.Ruta(QStringLiteral("datos/Otra.mdb"));
    const QString otras = tmp_.Ruta(QStringLiteral("datos/Otras"));
    // The list is used twice: the child process enters these values through its dialog, and this
    // process later looks for them in its own. Each differs from what was stored or is new, so an
    // old value cannot pass for the new one.
    const std::vector<CampoAjeno> campos = {
        {1, "txtMargenH0", QStringLiteral("2,5"), QStringLiteral("2,50")},
        {1, "txtMargenV0", QStringLiteral("1,5"), QStringLiteral("1,50")},
        {1, "txtMargenHF", QStringLiteral("1.5"), QStringLiteral("1,50")},
        {1, "txtMargenVF", QStringLiteral("2,5"), QStringLiteral("2,50")},
        {1, "chkDotMatrix", QStringLiteral("0"), QStringLiteral("0")},
        {1, "chkPerPage", QStringLiteral("1"), QStringLiteral("1")},
        {1, "chkManualFeed", QStringLiteral("1"), QStringLiteral("1")},
        {1, "txtQuestionsPerPage", QStringLiteral("5,5,6"), QStringLiteral("5,5,6")},
        {8, "chkStretchPictures", QStringLiteral("1"), QStringLiteral("1")},
        {8, "chkImageResample", QStringLiteral("1"), QStringLiteral("1")},
        {8, "chkImageEditorAddQuotes", QStringLiteral("1"), QStringLiteral("1")},
        {8, "chkMuestraSubcategs", QStringLiteral("0"), QStringLiteral("0")},
        {8, "chkWindowsLogin", QStringLiteral("1"), QStringLiteral("1")},
        {8, "chkMostrarNota", QStringLiteral("1"), QStringLiteral("1")},
        {8, "chkDudasEnRepaso", QStringLiteral("1"), QStringLiteral("1")},
        {8, "chkActivarCursos", QStringLiteral("1"), QStringLiteral("1")},
        {8, "cmbCursoInicioMes", QStringLiteral("Septiembre"), QStringLiteral("Septiembre")},
        {8, "cmbCursoInicioDia", QStringLiteral("15"), QStringLiteral("15")},
        {8, "txtTestsMaxTiempoDef", QStringLiteral("55"), QStringLiteral("55")},
        {8, "txtTestsNumFallosDef", QStringLiteral("7"), QStringLiteral("7")},
        {9, "lblUltimoBackup", {}, QStringLiteral("3/4/2025")},
        {2, "lblTestEnc2", {}, QStringLiteral(" Encabezado nuevo")},
        {4, "txtCreNombre", QStringLiteral("Otro centro"), QStringLiteral("Otro centro")},
        {4, "txtCreDir", QStringLiteral("Calle Ancha 2"), QStringLiteral("Calle Ancha 2")},
        {4, "txtCrePob", QStringLiteral("Vic"), QStringLiteral("Vic")},
        {4, "txtCreCP", QStringLiteral("08500"), QStringLiteral("08500")},
        {4, "cmbCreProv", QStringLiteral("Barcelona"), QStringLiteral("Barcelona")},
        {4, "txtCreTlf", QStringLiteral("938000000"), QStringLiteral("938000000")},
        {4, "txtCreFax", QStringLiteral("938000001"), QStringLiteral("938000001")},
        {4, "txtCreWeb", QStringLiteral("centro.example.org"), QStringLiteral("centro.example.org")},
        {4, "txtCreEmail", QStringLiteral("a@centro.example.org"), QStringLiteral("a@centro.example.org")},
        {0, "txtImagesPath", otras + QStringLiteral("/Imagenes"), otras + QStringLiteral("/Imagenes")},
        {0, "txtBooksPath", otras + QStringLiteral("/Libros"), otras + QStringLiteral("/Libros")},
        {0, "txtVidsPath", otras + QStringLiteral("/Videos"), otras + QStringLiteral("/Videos")},
        {0, "txtRondaxoBDFile", otras + QStringLiteral("/r.mdb"), otras + QStringLiteral("/r.mdb")},
        {0, "txtImageEditorPath", QStringLiteral("gimp"), QStringLiteral("gimp")},
        {11, "txtBDFile2", otraBD, otraBD},
        {5, "cmbTamFuentePregs", QStringLiteral("12 puntos"), QStringLiteral("12 puntos")},
        {5, "cmbTamFuenteResps", QStringLiteral("9 puntos"), QStringLiteral("9 puntos")},
        {5, "chkNoExpandirTestsEstads", QStringLiteral("1"), QStringLiteral("1")},
        {5, "chkControlSesion", QStringLiteral("1"), QStringLiteral("1")},
        {5, "chkAulaOpciones0", QStringLiteral("1"), QStringLiteral("1")},
        {5, "chkAulaOpciones1", QStringLiteral("0"), QStringLiteral("0")},
        {6, "chkMaxTest", QStringLiteral("1"), QStringLiteral("1")},
        {6, "txtMaxTest", QStringLiteral("12"), QStringLiteral("12")},
        {6, "txtMaxTiempoHoras", QStringLiteral("1"), QStringLiteral("1")},
        {6, "txtMaxTiempoMins", QStringLiteral("45"), QStringLiteral("45")},
        {13, "chkRemoteConfig", QStringLiteral("1"), QStringLiteral("1")},
        {13, "txtAulaBDFile", otras + QStringLiteral("/Aula.mdb"), otras + QStringLiteral("/Aula.mdb")},
        {13, "txtAulaImagesPath", otras + QStringLiteral("/AulaImg"), otras + QStringLiteral("/AulaImg")},
    };
    // The pages whose values the tutor takes at its next start only.
    const std::set<int> alReiniciar = {0, 11};
    // Names for two templates by creator and code. The second child stores {3, 4}, so page 2 has
    // to show the second name.
    formularios[{1, 2}] = QStringLiteral("Encabezado");
    formularios[{3, 4}] = QStringLiteral("Encabezado nuevo");
    // An earlier backup date is loaded first, so the 3/4/2025 expected later can only come from
    // the child.
    Carga(QString(kIniCompleto).replace(QStringLiteral("[GENERAL]\n"), QStringLiteral("[GENERAL]\nUltimoBackup=1/2/2024\n")));
    // A copy by value, taken before anything changes, to compare with the database and folders
    // once the dialog has read the new file.
    const ValoresOpciones alArrancar = Opciones();

    // Configurar Velmora, started now, saves through its dialog; a backup
    // made there has noted its date, as the backup does. Then another run
    // of the tutor saves a page header from its header window.
    const int configurar = EnProcesoHijo([&] {
        // The child opens and reads the file for itself, as a program just started does, instead
        // of going on with the options inherited from the parent.
        AbreArchivoOpciones();
        LeeOpciones();
        FrmOpciones2 d(ProgramaOpciones::Configurar);
        for (const CampoAjeno& c : campos) {
            if (c.puesto.isEmpty())
                continue;
            d.MuestraHoja(c.hoja);
            QWidget* w = d.Hoja(c.hoja) ? d.Hoja(c.hoja)->findChild<QWidget*>(QString::fromLatin1(c.control)) : nullptr;
            if (!w || !Pon(w, c.puesto)) {
                // A failed expectation in the child would not reach the parent's report, so the
                // control is named on stderr and the exit code carries the failure: 1 for a field,
                // 2 for the save.
                std::fprintf(stderr, "no se pudo poner %s\n", c.control);
                ::_exit(1);
            }
        }
        // The date goes to the file settings directly while the dialog is open, and the save that
        // follows must keep it.
        IniFilePlus::WriteIniValue(QStringLiteral("GENERAL"), QStringLiteral("UltimoBackup"), QStringLiteral("3/4/2025"));
        // Closing the file counts as part of the save, so an error there fails the child as well.
        if (!d.Aceptar() || d.FalloAlGuardar() || IniFilePlus::CloseIniFile() != 0)
            ::_exit(2);
    });
    ASSERT_TRUE(WIFEXITED(configurar) && WEXITSTATUS(configurar) == 0) << configurar;
    const int encabezados = EnProcesoHijo([] {
        AbreArchivoOpciones();
        LeeOpciones();
        // This child starts after the first has ended and reads what it saved, so its own save
        // adds the header to those values.
        Opciones().TestEnc2 = {3, 4};
        ::_exit(GuardaOpciones() == 0 && IniFilePlus::CloseIniFile() == 0 ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(encabezados) && WEXITSTATUS(encabezados) == 0) << encabezados;
    // Taken once both children have finished: this is the state the parent must show and, at the
    // end, leave alone.
    const QByteArray guardado = Disco();

    // Until now this process still has the options it loaded at the start; building the dialog is
    // what reads the file again.
    FrmOpciones2 d;
    for (const CampoAjeno& c : campos) {
        // Adds the name of the control to any failure inside the loop, since the same lines serve
        // every field.
        SCOPED_TRACE(c.control);
        d.MuestraHoja(c.hoja);
        ASSERT_NE(d.Hoja(c.hoja), nullptr);
        const QWidget* w = d.Hoja(c.hoja)->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Muestra(w), c.mostrado);
    }
    // The notice of the next start stands on the pages it holds for, alone.
    for (const int hoja : {0, 1, 2, 4, 5, 6, 8, 9, 11, 13}) {
        SCOPED_TRACE(hoja);
        d.MuestraHoja(hoja);
        bool aviso = false;
        for (const QLabel* l : d.Hoja(hoja)->findChildren<QLabel*>())
            aviso |= l->isVisibleTo(d.Hoja(hoja)) && l->text().contains(QStringLiteral("surtan efecto deberá reiniciar"));
        // The comparison works both ways: pages 0 and 11 must show the notice and the others must
        // not.
        EXPECT_EQ(aviso, alReiniciar.count(hoja) == 1);
    }
    // What prints and grades from now on is the file's; the database and
    // the folders stay those the tutor started with.
    EXPECT_EQ(Opciones().LeftMargin, CmATwips(QStringLiteral("2,5")));
    EXPECT_EQ(Opciones().TestsMaxTiempoDef, 55);
    EXPECT_EQ(Opciones().BDFile, alArrancar.BDFile);
    EXPECT_EQ(Opciones().ImagesPath, alArrancar.ImagesPath);
    // The new database and folders are not lost: they wait apart from the options in use, where
    // the pages found them to show.
    EXPECT_EQ(OpcionesAlReiniciar().BDFile, otraBD);
    EXPECT_EQ(OpcionesAlReiniciar().ImagesPath, otras + QStringLiteral("/Imagenes"));
    // Accepted as shown, the file keeps what the other program saved.
    ASSERT_TRUE(d.Aceptar());
    // Nearly every page is loaded by now and gets applied on OK, so equal bytes mean that none
    // wrote back an old or reformatted value, the deferred paths included.
    EXPECT_EQ(Disco(), guardado);
    EXPECT_TRUE(avisos.pedidas.empty());
}

} // namespace

// Enter on a node goes into its page and leaves the dialog open.
TEST_F(DialogoOpciones, EnterEnElArbolEntraEnLaHoja)
{
    Carga(kIni);
    FrmOpciones2 d;
    d.show();
    d.activateWindow();
    // The key has to reach a dialog that is really active, or neither the default button nor the
    // focus would behave as for a user.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.tvHojas->setFocus();
    // Selecting the node shows page 4 and leaves the focus in the tree, which is where the user
    // would press Enter.
    d.tvHojas->setCurrentItem(d.Nodo(4));
    int aceptar = 0;
    // Counts presses of the default button, the one Enter would trigger if the tree let the key go
    // on to the dialog.
    QObject::connect(d.cmdAceptar, &QPushButton::clicked, [&aceptar] { ++aceptar; });
    QTest::keyClick(d.tvHojas, Qt::Key_Return);
    EXPECT_EQ(aceptar, 0);
    EXPECT_TRUE(d.isVisible());
    // 0 is also the value of a rejected dialog, so it is the visibility checked above that tells
    // an open dialog from a cancelled one.
    EXPECT_EQ(d.result(), 0);
    ASSERT_TRUE(d.focusWidget());
    // Any field of the page will do: what matters is that the focus has left the tree and gone
    // into page 4.
    EXPECT_TRUE(d.Hoja(4)->isAncestorOf(d.focusWidget())) << d.focusWidget()->objectName().toStdString();
}
