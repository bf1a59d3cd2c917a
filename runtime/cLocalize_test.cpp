/*
 * Runs the localiser on real card files written to a temporary folder and on a form that has
 * controls of many kinds. The fixture supplies folder, localiser, a module's message table and a
 * change hook; a test writes a locale, registers the form with LocalizeForm, selects codes and
 * compares what the controls show. Going back to the built-in texts must restore the design
 * exactly, so many tests switch more than once. The later tests take card parsing, control kinds,
 * message templates and language identifiers by themselves, mostly without the fixture.
 */
#include "runtime/cLocalize.h"

#include "runtime/Cp1252.h"
#include "runtime/Localizacion.h"
#include "testsupport/Prueba.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A small form laid out as every window of the suite is: original names as
// objectName, control arrays as name(index), a message table refilled by
// LocalizeConstants.
class FrmPrueba : public QDialog, public Localizable {
public:
    // The texts given here are the design: what the controls must show without a locale, and again
    // after one is dropped.
    explicit FrmPrueba(cLocalize& loc) : loc_(loc)
    {
        setObjectName(QStringLiteral("frmPrueba"));
        setWindowTitle(QStringLiteral("Preguntas"));
        lblMsg = Crea<QLabel>("lblMsg", QStringLiteral("Elija una opción"));
        cmdAceptar = Crea<QPushButton>("cmdAceptar", QStringLiteral("&Aceptar"));
        chkTodas = Crea<QCheckBox>("chkTodas", QStringLiteral("Todas"));
        txtNombre = new QLineEdit(QStringLiteral("sin nombre"), this);
        txtNombre->setObjectName(QStringLiteral("txtNombre"));
        lstOpciones = new QListWidget(this);
        lstOpciones->setObjectName(QStringLiteral("lstOpciones"));
        lstOpciones->addItems({QStringLiteral("Uno"), QStringLiteral("Dos")});
        cboModo = new QComboBox(this);
        cboModo->setObjectName(QStringLiteral("cboModo"));
        cboModo->addItems({QStringLiteral("Fácil"), QStringLiteral("Difícil")});
        // A control array: the index is part of the objectName, so "lblImgs(1)" in a card reaches
        // the second label alone.
        for (int i = 0; i < 3; ++i) {
            auto* l = new QLabel(QStringLiteral("Imagen %1").arg(i), this);
            l->setObjectName(QStringLiteral("lblImgs(%1)").arg(i));
            lblImgs.push_back(l);
        }
        picDibujo = new QWidget(this);
        picDibujo->setObjectName(QStringLiteral("picDibujo"));
        // This tool tip and those of sbEstado and dtpFecha are there to stay: the card has a line
        // for each, and the controls are of kinds the localiser leaves alone.
        picDibujo->setToolTip(QStringLiteral("dibujo"));
        tmrPasos = new QTimer(this);
        tmrPasos->setObjectName(QStringLiteral("tmrPasos"));
        sbEstado = new QStatusBar(this);
        sbEstado->setObjectName(QStringLiteral("sbEstado"));
        sbEstado->setToolTip(QStringLiteral("estado"));
        dtpFecha = new QDateEdit(this);
        dtpFecha->setObjectName(QStringLiteral("dtpFecha"));
        dtpFecha->setToolTip(QStringLiteral("fecha"));
        tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("tabs"));
        // Made without a parent because addTab gives it one. Its caption is the text of the tab,
        // and the label inside it shows whether nested controls are reached.
        fraGeneral = new QWidget;
        fraGeneral->setObjectName(QStringLiteral("fraGeneral"));
        tabs->addTab(fraGeneral, QStringLiteral("General"));
        lblDentro = new QLabel(QStringLiteral("Dentro"), fraGeneral);
        lblDentro->setObjectName(QStringLiteral("lblDentro"));
        grdNotas = new QTableWidget(2, 2, this);
        grdNotas->setObjectName(QStringLiteral("grdNotas"));
        grdNotas->setHorizontalHeaderLabels({QStringLiteral("Alumno"), QStringLiteral("Nota")});
        lvwLista = new QTreeWidget(this);
        lvwLista->setObjectName(QStringLiteral("lvwLista"));
        // Without root decoration the tree counts as a ListView, a kind that has no properties to
        // localise; with it, it would be a TreeView.
        lvwLista->setRootIsDecorated(false);
        lvwLista->setHeaderLabels({QStringLiteral("Nombre")});
        mnuArchivo = new QMenu(QStringLiteral("&Archivo"), this);
        mnuArchivo->setObjectName(QStringLiteral("mnuArchivo"));
        mnuSalir = new QAction(QStringLiteral("&Salir"), this);
        mnuSalir->setObjectName(QStringLiteral("mnuSalir"));
        mnuArchivo->addAction(mnuSalir);
    }

    void LocalizeConstants(const QString& local) override
    {
        // Counts the calls, so that a test can tell a reload from a selection that did nothing.
        ++llamadas;
        localRecibido = local;
        // Define puts the Spanish texts back first and Localiza then replaces those the card
        // names. The order matters: entry 2 has no line in the card and must read "Borrar", and
        // after a return to the built-in texts nothing of the old locale may stay.
        Consts.Define({QStringLiteral("¿Desea borrar %1?"), QStringLiteral("Borrar"), QStringLiteral("Listo")});
        Consts.Localiza(loc_, objectName());
    }

    template <class T>
    T* Crea(const char* nombre, const QString& texto)
    {
        auto* w = new T(texto, this);
        w->setObjectName(QString::fromLatin1(nombre));
        return w;
    }

    // The texts in order, with an entry that has no text showing as an empty string, so gaps in a
    // list can be compared.
    QStringList Elementos(QListWidget* l) const
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }

    // Not owned; the localiser must outlive the form, which uses it each time its table is filled.
    cLocalize& loc_;
    TablaConsts Consts;
    int llamadas = 0;
    QString localRecibido;
    QLabel* lblMsg;
    QPushButton* cmdAceptar;
    QCheckBox* chkTodas;
    QLineEdit* txtNombre;
    QListWidget* lstOpciones;
    QComboBox* cboModo;
    std::vector<QLabel*> lblImgs;
    QWidget* picDibujo;
    QTimer* tmrPasos;
    QStatusBar* sbEstado;
    QDateEdit* dtpFecha;
    QTabWidget* tabs;
    QWidget* fraGeneral;
    QLabel* lblDentro;
    QTableWidget* grdNotas;
    QTreeWidget* lvwLista;
    QMenu* mnuArchivo;
    QAction* mnuSalir;
};

// A module's message table, filled as the shell's modules fill theirs.
struct ModuloGlobales {
    TablaConsts Consts;
    void Llena(cLocalize& loc)
    {
        // The same order as in the form: built-in texts, then the locale's over them. Between the
        // two the module is registered, because texts are looked up by the name of a registered
        // module; from the second call on, that step does nothing.
        Consts.Define({QStringLiteral("Sí"), QStringLiteral("No"), QStringLiteral("Cancelar")});
        loc.LocalizeModule(QStringLiteral("Globales"));
        Consts.Localiza(loc, QStringLiteral("Globales"));
    }
};

// Besides plain captions, the card holds the odd cases. lstOpciones grows to 3 entries with none
// given for 1, and cboModo shrinks to 1. "lblImgs.Caption" has no index and so names no control of
// the form. The lines with the value "no" belong to kinds left alone, and Consts(2) is absent.
const QString kCardPrueba = QStringLiteral(
    "Caption: Preguntes\r\n"
    "lblMsg.Caption: Triï una opció\r\n"
    "lblMsg.ToolTipText: Missatge\r\n"
    "cmdAceptar.Caption: &D'acord\r\n"
    "chkTodas.Caption: Totes\r\n"
    "txtNombre.Text: sense nom\r\n"
    "lstOpciones.ListCount: 3\r\n"
    "lstOpciones.List(0): Un\r\n"
    "lstOpciones.List(2): Tres\r\n"
    "cboModo.ListCount: 1\r\n"
    "cboModo.List(0): Fàcil\r\n"
    "lblImgs(1).Caption: Imatge u\r\n"
    "lblImgs.Caption: cap\r\n"
    "picDibujo.ToolTipText: no\r\n"
    "tmrPasos.Caption: no\r\n"
    "sbEstado.ToolTipText: no\r\n"
    "dtpFecha.ToolTipText: no\r\n"
    "fraGeneral.Caption: Generalitats\r\n"
    "lblDentro.Caption: Dins\r\n"
    "grdNotas.FormatString: <Alumne|>Nota\r\n"
    "lvwLista.ToolTipText: no\r\n"
    "mnuArchivo.Caption: &Fitxer\r\n"
    "mnuSalir.Caption: &Surt\r\n"
    "Consts(1): Voleu esborrar %1?\r\n"
    "Consts(3): Fet\r\n");

// "App.Title" belongs to no control or table; it is there to be read with GetProperty. Consts(2)
// is again left out.
const QString kCardGlobales = QStringLiteral("Consts(1): Sí, és clar\r\nConsts(3): Cancel·la\r\nApp.Title: Velmora\r\n");

// The common ground of the tests: one temporary program folder and one localiser that works in it,
// not installed as the program's. No form is made here; a test creates it when the order of events
// suits its case.
class LocalizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loc.AppID = QStringLiteral("VelmoraTutor");
        loc.CarpetaPrograma = dir.Ruta();
        // Stands in for the shell. It records each code announced and keeps the label's text as it
        // was at that moment, which proves that forms are served before the hook. It also
        // registers "Globales", so a first change of locale adds one module to the registry.
        loc.AlCambiarIdioma = [this](const QString& local) {
            avisos << local;
            // The shell refills its tables after the forms have their texts.
            if (form)
                textoFormAlAvisar = form->lblMsg->text();
            globales.Llena(loc);
        };
    }

    // Writes a card file with one card for the form and one for the module. The ASSERT ends this
    // helper alone: after a failed write the calling test goes on, marked as failed.
    void EscribeLocal(const QString& codigo, const QString& card, const QString& globalesCard = kCardGlobales)
    {
        const QByteArray datos = cFichero::Compone(QStringLiteral("Català"),
                                                   {{QStringLiteral("frmPrueba"), card},
                                                    {QStringLiteral("Globales"), globalesCard}});
        ASSERT_TRUE(dir.Escribe(QStringLiteral("Locals/VelmoraTutor.%1.fc").arg(codigo), datos));
    }

    // Members are destroyed from the last to the first, so the form goes before the localiser it
    // refers to, and the localiser before its folder. Keep this order.
    CarpetaTemporal dir;
    cLocalize loc;
    ModuloGlobales globales;
    std::unique_ptr<FrmPrueba> form;
    QStringList avisos;
    QString textoFormAlAvisar;
};

// A widget the form builds later (a page made on first show) takes the texts
// the rest took, and follows later changes of locale with them.
TEST_F(LocalizeTest, WidgetBuiltLaterTakesTheLocaleTexts)
{
    // All three names have a line, also the label outside the form, so that one staying unchanged
    // is not for want of a text.
    EscribeLocal(QStringLiteral("ca"), QStringLiteral("lblTarde.Caption: Tard\r\nchkTarde.Caption: &Sí\r\n"
                                                      "lblFuera.Caption: no\r\n"));
    form = std::make_unique<FrmPrueba>(loc);
    QLabel fuera(QStringLiteral("Fuera"));
    fuera.setObjectName(QStringLiteral("lblFuera"));
    // Before the form is localised there is nothing to follow.
    loc.LocalizeControls(form.get(), form.get());
    loc.LocalizeForm(form.get());
    // The locale is in force before the late widgets exist, so selecting it cannot have given them
    // their texts.
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("ca")));

    auto* parte = new QWidget(form.get());
    parte->setObjectName(QStringLiteral("picParte"));
    auto* tarde = new QLabel(QStringLiteral("Tarde"), parte);
    tarde->setObjectName(QStringLiteral("lblTarde"));
    auto* marca = new QCheckBox(QStringLiteral("&Marca"), parte);
    marca->setObjectName(QStringLiteral("chkTarde"));
    loc.LocalizeControls(form.get(), parte);
    // The card names lblFuera, but it has no parent and so does not lie within the form passed
    // with it.
    loc.LocalizeControls(form.get(), &fuera);
    EXPECT_EQ(tarde->text(), QStringLiteral("Tard"));
    EXPECT_EQ(marca->text(), QStringLiteral("&Sí"));
    EXPECT_EQ(fuera.text(), QStringLiteral("Fuera")) << "a widget of no form of the localiser's is left alone";

    // The late widgets return to their own design texts, so those must have been noted when
    // LocalizeControls reached them.
    loc.SelectDefaultLocal();
    EXPECT_EQ(tarde->text(), QStringLiteral("Tarde"));
    EXPECT_EQ(marca->text(), QStringLiteral("&Marca"));
    // With the built-in texts in force there is nothing to apply.
    loc.LocalizeControls(form.get(), parte);
    EXPECT_EQ(tarde->text(), QStringLiteral("Tarde"));
    // From here the widgets follow by themselves: no further LocalizeControls is needed after a
    // change of locale.
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("ca")));
    EXPECT_EQ(tarde->text(), QStringLiteral("Tard"));
}

TEST_F(LocalizeTest, LocaleFileReplacesFormAndModuleTextsAndDefaultRestoresThem)
{
    EscribeLocal(QStringLiteral("ca"), kCardPrueba);
    // The card file really is Windows-1252: the accented letters are one byte each.
    EXPECT_TRUE(dir.Lee(QStringLiteral("Locals/VelmoraTutor.ca.fc")).contains(ACp1252(QStringLiteral("opció"))));

    form = std::make_unique<FrmPrueba>(loc);
    globales.Llena(loc);
    // With no locale selected this registers the form, leaves its texts as designed and has its
    // message table filled.
    loc.LocalizeForm(form.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preguntas"));
    EXPECT_EQ(form->Consts(1), QStringLiteral("¿Desea borrar %1?"));

    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("ca")));
    EXPECT_EQ(loc.GetCurrentLocal(), QStringLiteral("ca"));
    FrmPrueba& f = *form;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Preguntes"));
    EXPECT_EQ(f.lblMsg->text(), QStringLiteral("Triï una opció"));
    EXPECT_EQ(f.lblMsg->toolTip(), QStringLiteral("Missatge"));
    EXPECT_EQ(f.cmdAceptar->text(), QStringLiteral("&D'acord"));
    EXPECT_EQ(f.chkTodas->text(), QStringLiteral("Totes"));
    EXPECT_EQ(f.txtNombre->text(), QStringLiteral("sense nom"));
    // The count of 3 replaces the whole list: entry 1, which the card does not give, is empty and
    // does not keep "Dos".
    EXPECT_EQ(f.Elementos(f.lstOpciones), (QStringList{QStringLiteral("Un"), QString(), QStringLiteral("Tres")}));
    ASSERT_EQ(f.cboModo->count(), 1);
    EXPECT_EQ(f.cboModo->itemText(0), QStringLiteral("Fàcil"));
    // The line "lblImgs.Caption" must not spill over onto the members of the array.
    EXPECT_EQ(f.lblImgs[0]->text(), QStringLiteral("Imagen 0"));
    EXPECT_EQ(f.lblImgs[1]->text(), QStringLiteral("Imatge u"));
    EXPECT_EQ(f.tabs->tabText(0), QStringLiteral("Generalitats"));
    EXPECT_EQ(f.lblDentro->text(), QStringLiteral("Dins"));
    // In "<Alumne|>Nota" the bar separates the columns, and the signs "<" and ">" are not part of
    // the titles.
    EXPECT_EQ(f.grdNotas->horizontalHeaderItem(0)->text(), QStringLiteral("Alumne"));
    EXPECT_EQ(f.grdNotas->horizontalHeaderItem(1)->text(), QStringLiteral("Nota"));
    EXPECT_EQ(f.mnuArchivo->title(), QStringLiteral("&Fitxer"));
    EXPECT_EQ(f.mnuSalir->text(), QStringLiteral("&Surt"));
    // Kinds that are left alone, whatever lines bear their names.
    EXPECT_EQ(f.picDibujo->toolTip(), QStringLiteral("dibujo"));
    EXPECT_EQ(f.sbEstado->toolTip(), QStringLiteral("estado"));
    EXPECT_EQ(f.dtpFecha->toolTip(), QStringLiteral("fecha"));
    EXPECT_TRUE(f.lvwLista->toolTip().isEmpty());
    // The message tables: the form's through its own card, the module's through its name.
    EXPECT_EQ(f.Consts(1), QStringLiteral("Voleu esborrar %1?"));
    EXPECT_EQ(f.Consts(2), QStringLiteral("Borrar"));
    EXPECT_EQ(f.Consts(3), QStringLiteral("Fet"));
    EXPECT_EQ(globales.Consts(1), QStringLiteral("Sí, és clar"));
    EXPECT_EQ(globales.Consts(2), QStringLiteral("No"));
    EXPECT_EQ(globales.Consts(3), QStringLiteral("Cancel·la"));
    // The hook found the label already translated: forms first, hook afterwards.
    EXPECT_EQ(textoFormAlAvisar, QStringLiteral("Triï una opció"));

    loc.SelectDefaultLocal();
    EXPECT_EQ(loc.GetCurrentLocal(), QString());
    EXPECT_FALSE(loc.Fichero().IsOpenFile());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Preguntas"));
    EXPECT_EQ(f.lblMsg->text(), QStringLiteral("Elija una opción"));
    // The design had no tool tip here, so restoring means emptying it, not leaving "Missatge".
    EXPECT_TRUE(f.lblMsg->toolTip().isEmpty());
    EXPECT_EQ(f.cmdAceptar->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(f.txtNombre->text(), QStringLiteral("sin nombre"));
    EXPECT_EQ(f.Elementos(f.lstOpciones), (QStringList{QStringLiteral("Uno"), QStringLiteral("Dos")}));
    EXPECT_EQ(f.cboModo->count(), 2);
    EXPECT_EQ(f.lblImgs[1]->text(), QStringLiteral("Imagen 1"));
    EXPECT_EQ(f.tabs->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(f.grdNotas->horizontalHeaderItem(0)->text(), QStringLiteral("Alumno"));
    EXPECT_EQ(f.mnuSalir->text(), QStringLiteral("&Salir"));
    EXPECT_EQ(f.Consts(1), QStringLiteral("¿Desea borrar %1?"));
    EXPECT_EQ(f.Consts(3), QStringLiteral("Listo"));
    EXPECT_EQ(globales.Consts(1), QStringLiteral("Sí"));
    EXPECT_EQ(globales.Consts(3), QStringLiteral("Cancelar"));
    // One notice for each change, with an empty code for the built-in texts.
    EXPECT_EQ(avisos, (QStringList{QStringLiteral("ca"), QString()}));
}

TEST_F(LocalizeTest, SwitchingBetweenLocalesStartsFromTheDesign)
{
    EscribeLocal(QStringLiteral("ca"), kCardPrueba);
    // A single line, for a property the design leaves empty; the rest of the form must come from
    // elsewhere.
    EscribeLocal(QStringLiteral("eu"), QStringLiteral("lblMsg.ToolTipText: Mezua\r\n"));
    form = std::make_unique<FrmPrueba>(loc);
    loc.LocalizeForm(form.get());
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("ca")));
    // Straight from one locale to the other, without passing through SelectDefaultLocal.
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("eu")));
    // What "eu" does not name is the Spanish design again, not the Catalan.
    EXPECT_EQ(form->lblMsg->text(), QStringLiteral("Elija una opción"));
    EXPECT_EQ(form->lblMsg->toolTip(), QStringLiteral("Mezua"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preguntas"));
    EXPECT_EQ(form->lstOpciones->count(), 2);
}

TEST_F(LocalizeTest, MissingFileBringsBackBuiltInTexts)
{
    EscribeLocal(QStringLiteral("ca"), kCardPrueba);
    form = std::make_unique<FrmPrueba>(loc);
    loc.LocalizeForm(form.get());
    globales.Llena(loc);
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("ca")));
    // There is no file for "fr". The failed selection also ends the locale that was in force,
    // instead of keeping Catalan.
    EXPECT_FALSE(loc.SelectLocal(QStringLiteral("fr")));
    EXPECT_EQ(loc.GetCurrentLocal(), QString());
    EXPECT_EQ(form->lblMsg->text(), QStringLiteral("Elija una opción"));
    EXPECT_EQ(form->Consts(1), QStringLiteral("¿Desea borrar %1?"));
    // The module's table came back through the hook, which runs after a failed selection as well.
    EXPECT_EQ(globales.Consts(1), QStringLiteral("Sí"));
}

TEST_F(LocalizeTest, RegionFallsBackToTheLanguageFile)
{
    EscribeLocal(QStringLiteral("en"), QStringLiteral("Caption: Questions\r\n"));
    form = std::make_unique<FrmPrueba>(loc);
    loc.LocalizeForm(form.get());

    // No file of "en-GB" exists, so the part before the hyphen, "en", names the file.
    EXPECT_TRUE(loc.GetLocalsFile(QStringLiteral("en-GB")).endsWith(QStringLiteral("/Locals/VelmoraTutor.en.fc")));
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("en-GB")));
    // The code reported is the one asked for, not that of the file read.
    EXPECT_EQ(loc.GetCurrentLocal(), QStringLiteral("en-GB"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Questions"));

    // The region's own file wins when it exists.
    EscribeLocal(QStringLiteral("en-US"), QStringLiteral("Caption: Quizzes\r\n"));
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("en-US")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quizzes"));

    // Neither file: nothing opens and the built-in texts return.
    EXPECT_FALSE(loc.SelectLocal(QStringLiteral("pt-BR")));
    EXPECT_EQ(loc.GetCurrentLocal(), QString());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preguntas"));
    // A code without a region gets no fallback.
    EscribeLocal(QStringLiteral("pt"), QStringLiteral("Caption: Perguntas\r\n"));
    // "ptx" begins like "pt" but has no hyphen, so the file just written is not tried for it.
    EXPECT_FALSE(loc.SelectLocal(QStringLiteral("ptx")));
    // The same code failed a moment ago. The failure left the current code empty, so this is a
    // fresh attempt, and now it finds the file of "pt".
    EXPECT_TRUE(loc.SelectLocal(QStringLiteral("pt-BR")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Perguntas"));
}

TEST_F(LocalizeTest, FileNamesWithoutAppIdAndInOtherCapitals)
{
    // Without an application id the name is the code alone, with no leading dot.
    loc.AppID.clear();
    EXPECT_TRUE(loc.GetLocalsFile(QStringLiteral("ca")).endsWith(QStringLiteral("/Locals/ca.fc")));
    loc.AppID = QStringLiteral("VelmoraTutor");
    EscribeLocal(QStringLiteral("ca"), kCardPrueba);
    // The file on disk is named with "ca". Where the file system tells capitals apart, the search
    // through the folder finds it.
    EXPECT_TRUE(loc.SelectLocal(QStringLiteral("CA")));
}

TEST_F(LocalizeTest, CodeThatWouldLeaveTheLocalsFolderOpensNothing)
{
    // Without an application id "../x" would name the file beside "Locals".
    loc.AppID.clear();
    // This file exists and is written just like "y.fc", which opens below. The refusal of "../x"
    // therefore comes from the check of the code, not from a missing or unreadable file.
    ASSERT_TRUE(dir.Escribe(QStringLiteral("x.fc"), cFichero::Compone({}, {})));
    ASSERT_TRUE(dir.Escribe(QStringLiteral("Locals/y.fc"), cFichero::Compone({}, {})));
    EXPECT_FALSE(loc.SelectLocal(QStringLiteral("../x")));
    EXPECT_FALSE(loc.SelectLocal(QStringLiteral("..\\x")));
    EXPECT_TRUE(loc.SelectLocal(QStringLiteral("y")));
    EXPECT_EQ(loc.GetCurrentLocal(), QStringLiteral("y"));
}

TEST_F(LocalizeTest, SelectingTheCurrentCodeDoesNothing)
{
    EscribeLocal(QStringLiteral("ca"), kCardPrueba);
    // Nothing is in force yet, so the empty code is already the current one and no notice goes
    // out.
    EXPECT_TRUE(loc.SelectLocal(QString()));
    EXPECT_TRUE(avisos.isEmpty());
    form = std::make_unique<FrmPrueba>(loc);
    loc.LocalizeForm(form.get());
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("ca")));
    // Both counts are taken after the real change; selecting "ca" again must leave them as they
    // are.
    const int llamadas = form->llamadas;
    const int avisados = avisos.size();
    EXPECT_TRUE(loc.SelectLocal(QStringLiteral("ca")));
    EXPECT_EQ(form->llamadas, llamadas);
    EXPECT_EQ(avisos.size(), avisados);
    // The empty code, once a locale is in force, is the built-in texts.
    EXPECT_TRUE(loc.SelectLocal(QString()));
    EXPECT_EQ(loc.GetCurrentLocal(), QString());
    EXPECT_EQ(form->lblMsg->text(), QStringLiteral("Elija una opción"));
}

TEST_F(LocalizeTest, RegistryKeepsOneObjectPerFormAndModule)
{
    EscribeLocal(QStringLiteral("ca"), kCardPrueba);
    // The locale comes before the form this time: the hook registers "Globales" as number 1, and
    // the form starts out in Catalan.
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("ca")));
    form = std::make_unique<FrmPrueba>(loc);
    loc.LocalizeForm(form.get());
    // The second call finds the form by its pointer and refreshes it without a new entry.
    loc.LocalizeForm(form.get());
    EXPECT_EQ(form->localRecibido, QStringLiteral("ca"));
    loc.LocalizeModule(QStringLiteral("Globales"));
    loc.LocalizeModule(QStringLiteral("Globales"));
    // The name is already held by the form. Modules are looked up by name whatever their type, so
    // this adds nothing.
    loc.LocalizeModule(QStringLiteral("frmPrueba"));
    // "Globales" came first, from the shell's hook at the change of locale.
    ASSERT_EQ(loc.NumeroModulos(), 2);
    EXPECT_EQ(loc.Modulo(1)->Name, QStringLiteral("Globales"));
    EXPECT_EQ(loc.Modulo(2)->ModuleType, cLocalizeModule::kFormulario);

    // A form's name reads that form's lines.
    QString valor = QStringLiteral("antes");
    bool encontrado = false;
    loc.GetProperty(QStringLiteral("frmPrueba"), QStringLiteral("lblMsg"), QStringLiteral("Caption"), valor, encontrado);
    EXPECT_TRUE(encontrado);
    EXPECT_EQ(valor, QStringLiteral("Triï una opció"));
    // A text that belongs to no control can still be read, as long as its module is registered.
    loc.GetProperty(QStringLiteral("Globales"), QStringLiteral("App"), QStringLiteral("Title"), valor, encontrado);
    EXPECT_EQ(valor, QStringLiteral("Velmora"));
    // Names are exact, capitals included; unknown modules leave the value.
    valor = QStringLiteral("antes");
    loc.GetProperty(QStringLiteral("globales"), QStringLiteral("App"), QStringLiteral("Title"), valor, encontrado);
    EXPECT_FALSE(encontrado);
    EXPECT_EQ(valor, QStringLiteral("antes"));
    loc.GetProperty(QStringLiteral("Globales"), QStringLiteral("app"), QStringLiteral("Title"), valor, encontrado);
    EXPECT_FALSE(encontrado);
    EXPECT_EQ(valor, QStringLiteral("antes"));
}

TEST_F(LocalizeTest, RemoveFormKeepsTheOrderOfTheOthers)
{
    // All three are born with the same name; two are renamed before they are registered, since an
    // entry takes the name the form has at that time.
    FrmPrueba a(loc), b(loc), c(loc);
    b.setObjectName(QStringLiteral("frmB"));
    c.setObjectName(QStringLiteral("frmC"));
    loc.LocalizeForm(&a);
    loc.LocalizeModule(QStringLiteral("Mod"));
    loc.LocalizeForm(&b);
    loc.LocalizeForm(&c);
    ASSERT_EQ(loc.NumeroModulos(), 4);
    // The form stood third of four; the last one moves down to its place and the first two stay.
    loc.RemoveForm(&b);
    ASSERT_EQ(loc.NumeroModulos(), 3);
    EXPECT_EQ(loc.Modulo(1)->Name, QStringLiteral("frmPrueba"));
    EXPECT_EQ(loc.Modulo(2)->Name, QStringLiteral("Mod"));
    EXPECT_EQ(loc.Modulo(3)->Name, QStringLiteral("frmC"));
    // Removing a form no longer registered, or a null one, finds no place and changes nothing.
    loc.RemoveForm(&b);
    loc.RemoveForm(nullptr);
    EXPECT_EQ(loc.NumeroModulos(), 3);
}

TEST_F(LocalizeTest, WindowMadeAgainTakesItsPredecessorsPlace)
{
    EscribeLocal(QStringLiteral("ca"), kCardPrueba);
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("ca")));
    // Each form is destroyed at the end of its round. Its entry stays with a null Frm, and the
    // next form of the same name takes over that place.
    for (int i = 0; i < 3; ++i) {
        FrmPrueba f(loc);
        loc.LocalizeForm(&f);
        EXPECT_EQ(f.lblMsg->text(), QStringLiteral("Triï una opció"));
    }
    EXPECT_EQ(loc.NumeroModulos(), 2); // "Globales" and the one window
    // A locale change with the window gone touches nothing that is gone.
    EXPECT_TRUE(loc.SelectLocal(QStringLiteral("fr")) == false);
}

TEST_F(LocalizeTest, FormWithoutCardStillRefillsItsTable)
{
    EscribeLocal(QStringLiteral("ca"), kCardPrueba);
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("ca")));
    FrmPrueba f(loc);
    // Renamed before registration, so the form looks for a card called "frmSinFicha", which the
    // file does not have.
    f.setObjectName(QStringLiteral("frmSinFicha"));
    loc.LocalizeForm(&f);
    // The table is filled exactly once even though there is no card; otherwise its messages would
    // be missing.
    EXPECT_EQ(f.llamadas, 1);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Preguntas"));
    EXPECT_EQ(f.Consts(1), QStringLiteral("¿Desea borrar %1?"));
}

TEST_F(LocalizeTest, AStartUpChoice)
{
    EscribeLocal(QStringLiteral("ca"), kCardPrueba);
    loc.SeleccionaAlArrancar(QStringLiteral("ca"));
    EXPECT_EQ(loc.GetCurrentLocal(), QStringLiteral("ca"));
    // A second localiser with its own current code and hook; what the first has selected does not
    // reach it.
    cLocalize otro;
    otro.CarpetaPrograma = dir.Ruta();
    int avisado = 0;
    otro.AlCambiarIdioma = [&](const QString&) { ++avisado; };
    // The built-in texts are already in force in it, yet the hook must run, since that is how the
    // tables get their first texts.
    otro.SeleccionaAlArrancar(QStringLiteral("es"));
    EXPECT_EQ(otro.GetCurrentLocal(), QString());
    EXPECT_EQ(avisado, 1); // the tables are filled once at start-up
}

TEST(LocalizeModulo, CardLines)
{
    // Eight lines, of which the blank one and the one without a colon yield nothing. The last has
    // no line end and still counts.
    const auto l = cLocalizeModule::LeeLineas(QStringLiteral(
        "a.Caption:uno\r\n"
        "a.Caption: dos\r\n"
        "b.Caption:  tres\r\n"
        "sin dos puntos\r\n"
        "\r\n"
        "Consts(4): línea\\nsegunda\\t\r\n"
        "obj.sub.Prop: x: y\r\n"
        " c.Caption: cuatro"));
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0].valor, QStringLiteral("uno"));
    EXPECT_EQ(l[1].valor, QStringLiteral("dos"));
    // One space after the colon is dropped; a second belongs to the value.
    EXPECT_EQ(l[2].valor, QStringLiteral(" tres"));
    EXPECT_EQ(l[3].objeto, QString());
    EXPECT_EQ(l[3].propiedad, QStringLiteral("Consts(4)"));
    // A backslash followed by "n" becomes a line break; the one followed by "t" stays as written.
    EXPECT_EQ(l[3].valor, QStringLiteral("línea\r\nsegunda\\t"));
    EXPECT_EQ(l[4].objeto, QStringLiteral("obj"));
    // The first dot ends the object's name and later dots stay in the property. In the same way
    // the first colon ends the name, so the value may hold another.
    EXPECT_EQ(l[4].propiedad, QStringLiteral("sub.Prop"));
    EXPECT_EQ(l[4].valor, QStringLiteral("x: y"));
    // A leading space is kept, so this line names " c", not "c".
    EXPECT_EQ(l[5].objeto, QStringLiteral(" c"));
}

TEST_F(LocalizeTest, FirstLineWinsAndCapitalsMatter)
{
    EscribeLocal(QStringLiteral("ca"), QStringLiteral("lblMsg.Caption: primera\r\nlblMsg.Caption: segunda\r\n"
                                                      "cmdAceptar.caption: no\r\nlblImgs(0).Caption:cero\r\n"
                                                      "lstOpciones.ListCount: muchos\r\n"
                                                      "cboModo.ListCount: 99999999\r\n"));
    form = std::make_unique<FrmPrueba>(loc);
    loc.LocalizeForm(form.get());
    ASSERT_TRUE(loc.SelectLocal(QStringLiteral("ca")));
    EXPECT_EQ(form->lblMsg->text(), QStringLiteral("primera"));
    // The card says "caption" with a small letter, which is not the property "Caption".
    EXPECT_EQ(form->cmdAceptar->text(), QStringLiteral("&Aceptar"));
    // The line has no space after its colon; the space is optional.
    EXPECT_EQ(form->lblImgs[0]->text(), QStringLiteral("cero"));
    // A count that is no whole number, or beyond any list, keeps the design.
    EXPECT_EQ(form->lstOpciones->count(), 2);
    EXPECT_EQ(form->cboModo->count(), 2);
}

TEST(LocalizeKinds, ControlsMapToTheirKinds)
{
    QDialog d;
    auto* tabla = new QTableWidget(&d);
    auto* arbol = new QTreeWidget(&d);
    auto* lista = new QTreeWidget(&d);
    // This alone separates it from the tree above, and it must turn the answer into ListView.
    lista->setRootIsDecorated(false);
    auto* propio = new QWidget(&d);
    // The dynamic property gives a plain widget a component name of its own; a control with such a
    // foreign name is ignored.
    propio->setProperty("ProgID", QStringLiteral("MPBFF.MBFF"));
    auto* fecha = new QDateEdit(&d);
    auto* linea = new QFrame(&d);
    linea->setFrameShape(QFrame::HLine);
    EXPECT_EQ(GetControlTypeName(tabla), QStringLiteral("MSFlexGridLib.MSFlexGrid"));
    EXPECT_EQ(GetControlTypeName(arbol), QStringLiteral("MSComctlLib.TreeView"));
    EXPECT_EQ(GetControlTypeName(lista), QStringLiteral("MSComctlLib.ListView"));
    EXPECT_EQ(GetControlTypeName(propio), QStringLiteral("ignore"));
    EXPECT_EQ(GetControlTypeName(fecha), QStringLiteral("ignore"));
    EXPECT_EQ(GetControlTypeName(linea), QStringLiteral("Line"));
    // A window is not a control, so the dialog itself has no kind.
    EXPECT_EQ(GetControlTypeName(&d), QString());
    EXPECT_TRUE(PropiedadesDeTipo(QStringLiteral("MSComctlLib.ListView")).isEmpty());
}

TEST(LocalizeKinds, ControlsOfAFormSkipInnerMachineryAndOtherWindows)
{
    QDialog d;
    auto* combo = new QComboBox(&d);
    combo->setObjectName(QStringLiteral("cboA"));
    // An editable combo holds a line edit made by Qt, an inner part that must not be listed as a
    // control of the form.
    combo->setEditable(true);
    auto* otro = new QDialog(&d);
    otro->setObjectName(QStringLiteral("frmOtro"));
    auto* dentro = new QLabel(otro);
    dentro->setObjectName(QStringLiteral("lblOtro"));
    auto* menu = new QMenu(&d);
    menu->setObjectName(QStringLiteral("mnuA"));
    // Forms shown inside another (MDI children, embedded forms) are their own.
    cLocalize loc;
    auto* area = new QMdiArea(&d);
    auto* hija = new FrmPrueba(loc);
    area->addSubWindow(hija);
    auto* incrustada = new FrmPrueba(loc);
    // Embedded as an ordinary child, without the frame of a window, the form still counts as a
    // form of its own, and its controls are not listed.
    incrustada->setWindowFlags(Qt::Widget);
    incrustada->setParent(&d);
    QStringList nombres;
    for (QObject* o : ControlesDeFormulario(&d))
        nombres << o->objectName();
    EXPECT_EQ(nombres, (QStringList{QStringLiteral("cboA"), QStringLiteral("mnuA")}));
}

TEST(FormatString, Placeholders)
{
    // Fixed so that the decimal comma expected below does not depend on the machine. The setting
    // holds for the whole process, hence the return to the system's locale at the end.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    struct Caso {
        QString plantilla;
        QString esperado;
    };
    // The values are "uno", 2 and 3.5. "%2 y %s" goes on after the numbered mark and takes value
    // 3. "%6%s|" runs past the sixth and gives nothing. In "%%1" the pair is used up first, so the
    // 1 is plain text. Marks that are not known stay as written.
    const Caso casos[] = {
        {QStringLiteral("%1 (código %2)"), QStringLiteral("uno (código 2)")},
        {QStringLiteral("%%"), QStringLiteral("%")},
        {QStringLiteral("100%% seguro"), QStringLiteral("100% seguro")},
        {QStringLiteral("%2 y %s"), QStringLiteral("2 y 3,5")},
        {QStringLiteral("%s-%n-%s"), QStringLiteral("uno-2-3,5")},
        {QStringLiteral("%6%1"), QStringLiteral("uno")},
        {QStringLiteral("%s%s%s%s%s%s%s|"), QStringLiteral("uno23,5|")},
        {QStringLiteral("%6%s|"), QStringLiteral("|")},
        {QStringLiteral("fin %"), QStringLiteral("fin %")},
        {QStringLiteral("%"), QStringLiteral("%")},
        {QStringLiteral("%0 %7 %x %S %N"), QStringLiteral("%0 %7 %x %S %N")},
        {QStringLiteral("%%1"), QStringLiteral("%1")},
        {QStringLiteral("sin marcas"), QStringLiteral("sin marcas")},
        {QString(), QString()},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(cLocalize::FormatString(c.plantilla, QStringLiteral("uno"), 2, 3.5), c.esperado)
            << c.plantilla.toStdString();
    EXPECT_EQ(cLocalize::FormatString(QStringLiteral("[%1|%2|%3|%4|%5|%6]"), 1), QStringLiteral("[1|||||]"));
    // A decimal comma and no dots between the thousands.
    EXPECT_EQ(cLocalize::FormatString(QStringLiteral("%1"), 1234567.25), QStringLiteral("1234567,25"));
    EXPECT_EQ(cLocalize::FormatString(QStringLiteral("%1"), QVariant()), QString());
    // The regional format is read at each call, so a new default takes effect at once.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(cLocalize::FormatString(QStringLiteral("%1"), 0.5), QStringLiteral("0.5"));
    QLocale::setDefault(QLocale::system());
}

TEST(SystemLocale, LanguageIdentifiers)
{
    struct Caso {
        int id;
        const char* codigo;
    };
    // Identifiers without an entry of their own fall back on their low ten bits: 0x0803 leaves 3,
    // "ca", and 0x2C0A leaves 10, "es". 1036 leaves 12, which has no entry, so the result is
    // empty.
    const Caso casos[] = {
        {1033, "en-US"}, {1034, "es-ES"}, {3082, "es-ES"}, {1046, "pt-BR"}, {2057, "en-GB"},
        {2058, "es-MX"}, {2070, "pt-PT"}, {1027, "ca"},    {0x0803, "ca"},  {3081, "en"},
        {0x2C0A, "es"},  {22, "pt"},      {1069, "eu"},    {1036, ""},      {0, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(cLocalize::GetLocalFromLangID(c.id), QString::fromLatin1(c.codigo)) << c.id;
    // Goes through both steps, from locale to identifier and from identifier to code, as
    // GetSystemLocal does with the system's locale.
    auto desde = [](QLocale::Language l, QLocale::Territory t) {
        return cLocalize::GetLocalFromLangID(cLocalize::LangIDDeLocale(QLocale(l, t)));
    };
    EXPECT_EQ(desde(QLocale::English, QLocale::UnitedKingdom), QStringLiteral("en-GB"));
    // A region without an identifier here keeps the language and loses the region.
    EXPECT_EQ(desde(QLocale::English, QLocale::Australia), QStringLiteral("en"));
    EXPECT_EQ(desde(QLocale::Spanish, QLocale::Spain), QStringLiteral("es-ES"));
    EXPECT_EQ(desde(QLocale::Spanish, QLocale::Argentina), QStringLiteral("es"));
    EXPECT_EQ(desde(QLocale::Catalan, QLocale::Spain), QStringLiteral("ca"));
    EXPECT_EQ(desde(QLocale::Basque, QLocale::Spain), QStringLiteral("eu"));
    EXPECT_EQ(desde(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("pt-BR"));
    // French gives the identifier 0, and 0 gives an empty code, which at start-up means the
    // built-in texts.
    EXPECT_EQ(desde(QLocale::French, QLocale::France), QString());
}

// A form whose table filler fails must not stop the others.
class FrmQueFalla : public QWidget, public Localizable {
public:
    FrmQueFalla() { setObjectName(QStringLiteral("frmQueFalla")); }
    void LocalizeConstants(const QString&) override { throw std::runtime_error("falla"); }
};

TEST_F(LocalizeTest, FailingFillerStopsNothing)
{
    EscribeLocal(QStringLiteral("ca"), kCardPrueba);
    FrmQueFalla falla;
    // A plain widget that is not Localizable: it can be registered like the others but has no
    // table to fill.
    QWidget sinTabla;
    sinTabla.setObjectName(QStringLiteral("frmSinTabla"));
    auto* lblMsg = new QLabel(QStringLiteral("hola"), &sinTabla);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // Registered first, so its exception comes before the other forms have had their turn. This
    // call must swallow it too, since nothing in the test catches it.
    loc.LocalizeForm(&falla);
    loc.LocalizeForm(&sinTabla);
    form = std::make_unique<FrmPrueba>(loc);
    loc.LocalizeForm(form.get());
    EXPECT_TRUE(loc.SelectLocal(QStringLiteral("ca")));
    EXPECT_EQ(form->lblMsg->text(), QStringLiteral("Triï una opció"));
    EXPECT_EQ(form->Consts(3), QStringLiteral("Fet"));
    // The label has the same name as the one in the other form. Lines are looked up under the
    // form's own name, so the card of "frmPrueba" does not reach it.
    EXPECT_EQ(lblMsg->text(), QStringLiteral("hola")); // no card of its own
    // The hook still ran, and once, although a form failed on the way.
    EXPECT_EQ(avisos, QStringList{QStringLiteral("ca")});
}

} // namespace

