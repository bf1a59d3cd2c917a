// The dialog's message table: the built-in texts every page shows, a locale
// card that words some of them anew, and the category header drawn on the
// tree's column.
#include "options/DialogoOpcionesPrueba.h"
#include "options/HojaActualizaciones.h"
#include "options/HojaGeneral.h"
#include "options/HojaHerramientas.h"
#include "options/HojaPlugins.h"
#include "options/HojasAula.h"
#include "options/HojasImpresion.h"
#include "options/HojasOrigenDatos.h"
#include "options/TextosOpciones.h"
#include "platform/PictureBox.h"
#include "runtime/cFichero.h"
#include "runtime/cLocalize.h"
#include "shell/Globales.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>

namespace {

// Starting options that pass the pages' checks, so that a message comes from what a test changes:
// 40 minutes lies within 0 to 500 and 4 failures within 0 to 999. The source is a local file,
// which lets a case switch to another path or to ODBC and be noticed.
const QString kIniTextos = QStringLiteral("[GENERAL]\nTestsMaxTiempoDef=40\nTestsNumFallosDef=4\n\n[BD]\nUseODBC=0\n"
                                          "BDFile=/srv/BD.mdb\n\n[PRINT]\nLeftMargin=720\nTestEnc1=0\n");

// Locale files address the entries by number: these must not move.
static_assert(TextoOpc::MargenFueraDeRango == 23 && TextoOpc::TiempoVacio == 70
                  && TextoOpc::PlugActivar == 64,
              "entries renumbered");

// Adds a locale to the dialog fixture. Tests that never call Idioma run with the built-in texts;
// the others write a card, open or keep open a dialog, and choose the locale themselves with
// SelectLocal.
class TextosOpciones : public DialogoOpcionesPrueba {
protected:
    // A locale "en" whose card for the dialog holds these lines.
    void Idioma(const QString& lineas)
    {
        // The section bears the dialog's name, frmOpciones2, and its lines are either «Consts(n):
        // text» for the message table or «control.Property: text» for a control.
        const QByteArray datos = cFichero::Compone(QStringLiteral("English"),
                                                   {{QStringLiteral("frmOpciones2"), lineas}});
        // The name is made of the AppID, the locale and the extension, inside Locals under the
        // program folder. It has to match the two fields set below, or SelectLocal("en") would not
        // find it. A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(tmp_.Escribe(QStringLiteral("programa/Locals/VelmoraTutor.en.fc"), datos));
        loc_.AppID = QStringLiteral("VelmoraTutor");
        loc_.CarpetaPrograma = tmp_.Ruta(QStringLiteral("programa"));
        // Installs a pointer to a member of the fixture and selects nothing yet, so a dialog
        // opened now still speaks Spanish.
        InstalaLocalizador(&loc_);
    }
    void TearDown() override
    {
        // The localizer is global but loc_ dies with the fixture, so the pointer is withdrawn
        // first; otherwise the next test would find one to a destroyed object. Tests that
        // installed nothing pass through here as well.
        InstalaLocalizador(nullptr);
        DialogoOpcionesPrueba::TearDown();
    }
    // Lists the main text of each notice asked so far, oldest first, leaving out titles and
    // extended texts. Clear avisos.pedidas before a step to see only what that step asks.
    QStringList Mensajes() const
    {
        QStringList r;
        for (const Peticion& p : avisos.pedidas)
            r << p.mensaje;
        return r;
    }

    // Must outlive the dialogs that use it: they are locals of the test body, so they are gone
    // before TearDown runs.
    cLocalize loc_;
};

// Guards the pairing of list and enumeration. Entries count from 1, so Ultimo is both the last
// number and the size, and the failure output prints i + 1 to give the entry's number.
TEST_F(TextosOpciones, UnaEntradaPorTextoYNingunaVacia)
{
    const QStringList t = TextosOpcionesOriginales();
    ASSERT_EQ(t.size(), TextoOpc::Ultimo);
    for (int i = 0; i < t.size(); ++i)
        EXPECT_FALSE(t[i].isEmpty()) << i + 1;
    Carga(kIniTextos);
    FrmOpciones2 d;
    // The same count seen from the dialog, then its first and last entries: a shift anywhere
    // between them would show at the end.
    EXPECT_EQ(d.Consts.Cuenta(), TextoOpc::Ultimo);
    EXPECT_EQ(d.Consts(TextoOpc::Categoria), QStringLiteral("Categoría"));
    EXPECT_EQ(d.Consts(TextoOpc::AulaElijaCarpetaLibros), QStringLiteral("Seleccione la carpeta de libros."));
}

// Without a locale each page shows the built-in Spanish wording, values put
// in their places.
TEST_F(TextosOpciones, SinIdiomaCadaHojaDiceLoSuyo)
{
    // Written before the options are loaded and the dialogs built, so that the updates page has
    // one row to remove: version 2.1 of VelmoraAula, shown as «Velmora Aula».
    ASSERT_TRUE(tmp_.Escribe(QStringLiteral("datos/Update/Updates.ini"), "[UPDATES]\r\nVelmoraAula=2.1,aula.vpk\r\n"));
    Carga(kIniTextos);
    // Each case drives a new dialog and returns the text the user would see, several pieces joined
    // with «|». Pages are built when first shown, so a case calls MuestraHoja before Hoja; page 8
    // is the one the dialog opens on and needs no such call. The static_cast relies on the page
    // number matching the class.
    const struct {
        const char* que;
        std::function<QString(FrmOpciones2&, AvisosDePrueba&)> muestra;
        QString esperado;
    } casos[] = {
        {"encabezado sin plantilla",
         [](FrmOpciones2& d, AvisosDePrueba&) {
             d.MuestraHoja(2);
             return static_cast<HojaEncabezados*>(d.Hoja(2))->lblNombre[0]->text();
         },
         QStringLiteral(" (ninguno)")},
        {"margen fuera de rango",
         [](FrmOpciones2& d, AvisosDePrueba& a) {
             // A bottom margin of 12 is over the limit of 10, so entry 23 comes out with
             // «inferior», entry 27, in its %1.
             d.MuestraHoja(1);
             static_cast<HojaImpresion*>(d.Hoja(1))->txtMargenVF->setText(QStringLiteral("12"));
             d.Aceptar();
             return a.pedidas.back().mensaje;
         },
         QStringLiteral("El margen inferior debe ser un número de centímetros entre 0 y 10.")},
        {"tamaños de letra",
         [](FrmOpciones2& d, AvisosDePrueba&) {
             d.MuestraHoja(5);
             auto* a = static_cast<HojaAula*>(d.Hoja(5));
             // Removing the image gives entry 43. The first size is entry 44 alone and the second
             // joins 6 with entry 45.
             a->QuitaImagen();
             return a->txtImagenDefecto->text() + u'|' + a->cmbTamFuentePregs->itemText(0) + u'|'
                    + a->cmbTamFuentePregs->itemText(1);
         },
         QStringLiteral("(ninguna)|Predeterminado|6 puntos")},
        {"límite de tests",
         [](FrmOpciones2& d, AvisosDePrueba& a) {
             d.MuestraHoja(6);
             static_cast<HojaLimites*>(d.Hoja(6))->chkMaxTest->setChecked(true);
             d.Aceptar();
             return a.pedidas.back().mensaje;
         },
         QStringLiteral("El límite de tests debe ser un número entre 1 y 999.")},
        {"fallos permitidos",
         [](FrmOpciones2& d, AvisosDePrueba& a) {
             static_cast<HojaGeneral*>(d.Hoja(8))->txtTestsNumFallosDef->setText(QStringLiteral("x"));
             d.Aceptar();
             return a.pedidas.back().mensaje;
         },
         QStringLiteral("El número de fallos permitidos por defecto introducido no es correcto.")},
        {"copia de un origen ODBC",
         [](FrmOpciones2& d, AvisosDePrueba& a) {
             d.MuestraHoja(9);
             auto* h = static_cast<HojaHerramientas*>(d.Hoja(9));
             const QString nunca = h->lblUltimoBackup->text();
             // The options are global and outlive this dialog, so the flag is raised only around
             // the click and put back at once; the later cases count on a file source.
             Opciones().UseODBC = true;
             h->cmdRestaurarBackup->click();
             Opciones().UseODBC = false;
             return nunca + u'|' + a.pedidas.back().titulo + u'|' + a.pedidas.back().mensaje + u'|'
                    + a.pedidas.back().extendido.left(24);
         },
         QStringLiteral("(no se ha hecho nunca)|Opciones|No se puede restaurar una copia de seguridad en un origen "
                        "de datos ODBC.|Velmora Tutor sólo puede")},
        {"origen cambiado",
         [](FrmOpciones2& d, AvisosDePrueba& a) {
             d.MuestraHoja(11);
             static_cast<HojaOrigenDatos*>(d.Hoja(11))->c.txtFile->setText(QStringLiteral("/srv/otra.mdb"));
             d.Aceptar();
             return a.pedidas.back().mensaje + u'|' + a.pedidas.back().extendido;
         },
         QStringLiteral("Deberá reiniciar Velmora Tutor para que los cambios surtan efecto.|Ha cambiado el origen "
                        "de datos empleado por Velmora Tutor. Para poder conectarse al nuevo origen de datos, "
                        "deberá cerrar la aplicación y volver a abrirla.")},
        {"quitar un módulo",
         [](FrmOpciones2& d, AvisosDePrueba& a) {
             d.MuestraHoja(12);
             auto* h = static_cast<HojaActualizaciones*>(d.Hoja(12));
             h->odgActs->setCurrentItem(h->odgActs->topLevelItem(0));
             // The answer is queued before Eliminar, which asks its question inside the call.
             a.Responde(RespuestaMsg::No);
             h->Eliminar();
             return a.pedidas.back().titulo + u'|' + a.pedidas.back().mensaje;
         },
         QStringLiteral("Eliminar módulo de actualización|¿Realmente desea eliminar el módulo de actualización a la "
                        "versión 2.1 de Velmora Aula?")},
        {"nombre de origen que cambiaría la conexión",
         [](FrmOpciones2& d, AvisosDePrueba& a) {
             d.MuestraHoja(11);
             auto* h = static_cast<HojaOrigenDatos*>(d.Hoja(11));
             h->c.optODBC->setChecked(true);
             h->c.txtDSN->setText(QStringLiteral("Velmora;UID=root"));
             // The forbidden name is tried twice, by the test button and by accepting, since both
             // paths have to refuse it. The first notice is kept in a string before the second one
             // becomes the last.
             h->Prueba();
             const QString prueba = a.pedidas.back().titulo + u'|' + a.pedidas.back().mensaje;
             d.Aceptar();
             return prueba + u'|' + a.pedidas.back().mensaje;
         },
         QStringLiteral("Probar origen de datos|El nombre del origen de datos no puede contener «;», «{» ni «}».|El "
                        "nombre del origen de datos no puede contener «;», «{» ni «}».")},
        {"nombre de origen del aula",
         [](FrmOpciones2& d, AvisosDePrueba& a) {
             d.MuestraHoja(13);
             auto* h = static_cast<HojaOrigenAula*>(d.Hoja(13));
             h->chkRemoteConfig->setChecked(true);
             h->c.optODBC->setChecked(true);
             h->c.txtDSN->setText(QStringLiteral("{x}"));
             h->Prueba();
             return a.pedidas.back().titulo + u'|' + a.pedidas.back().mensaje;
         },
         QStringLiteral("Probar origen de datos de Velmora Aula|El nombre del origen de datos no puede contener «;», "
                        "«{» ni «}».")},
        {"origen del aula sin probar",
         [](FrmOpciones2& d, AvisosDePrueba& a) {
             d.MuestraHoja(13);
             auto* h = static_cast<HojaOrigenAula*>(d.Hoja(13));
             h->chkRemoteConfig->setChecked(true);
             h->c.optODBC->setChecked(true);
             // The source was switched to ODBC and never tested, so accepting asks whether to go
             // on; the answer No has to be waiting by then.
             a.Responde(RespuestaMsg::No);
             d.Aceptar();
             return a.pedidas.back().mensaje;
         },
         QStringLiteral("No se ha probado con éxito el origen de datos. ¿Desea continuar?")},
    };
    const QString titulo = TituloAplicacion();
    // The title fills the %1 of the restart messages, so it is fixed for the run and put back
    // afterwards. EXPECT_EQ carries on after a mismatch, so a failing case still reaches the line
    // that restores it.
    FijaTituloAplicacion(QStringLiteral("Velmora Tutor"));
    for (const auto& c : casos) {
        FrmOpciones2 d;
        // With the list emptied, back() can only return a notice of the present case. A case that
        // uses back() must therefore have caused at least one.
        avisos.pedidas.clear();
        EXPECT_EQ(c.muestra(d, avisos), c.esperado) << c.que;
    }
    FijaTituloAplicacion(titulo);
}

// A card that words two messages anew: the pages show them, values in their
// places; the entries it lacks keep the built-in text.
TEST_F(TextosOpciones, LaFichaDelIdiomaCambiaLosMensajes)
{
    // The two messages, two control captions and two plug-in texts cover the ways a card reaches a
    // page. Entries 24 and 72 are left out on purpose for the checks on mixed wording.
    Idioma(QStringLiteral("Consts(70): Give the default test time; 0 means no limit.\r\n"
                          "Consts(23): The %1 margin must be between 0 and 10 cm.\r\n"
                          "chkActivarCursos.Caption: Manage courses\r\n"
                          "cmdVadadidi.Caption: &Database maintenance...\r\n"
                          "Consts(64): Turn &on...\r\nConsts(65): Add-in\r\n"));
    ASSERT_TRUE(loc_.SelectLocal(QStringLiteral("en")));
    Carga(kIniTextos);
    FrmOpciones2 d;
    auto* g = static_cast<HojaGeneral*>(d.Hoja(8));
    g->txtTestsMaxTiempoDef->clear();
    d.MuestraHoja(1);
    static_cast<HojaImpresion*>(d.Hoja(1))->txtMargenH0->setText(QStringLiteral("11"));

    // Two pages are wrong at once, time empty and margin 11, yet one notice is expected per call:
    // accepting stops at the first fault, and the printing page is checked before the general one.
    // Correcting the margin brings up the time, and correcting that the number of failures.
    EXPECT_FALSE(d.Aceptar());
    static_cast<HojaImpresion*>(d.Hoja(1))->txtMargenH0->setText(QStringLiteral("1"));
    EXPECT_FALSE(d.Aceptar());
    g->txtTestsMaxTiempoDef->setText(QStringLiteral("40"));
    g->txtTestsNumFallosDef->clear();
    EXPECT_FALSE(d.Aceptar());
    // «izquierdo» inside the English sentence is right: the card words entry 23 but not 24, and
    // each entry falls back to Spanish by itself.
    EXPECT_EQ(Mensajes(), (QStringList{QStringLiteral("The izquierdo margin must be between 0 and 10 cm."),
                                       QStringLiteral("Give the default test time; 0 means no limit."),
                                       QStringLiteral("Debe indicar el número de fallos permitidos por defecto.")}));
    EXPECT_EQ(d.tvHojas->topLevelItem(0)->text(0), QStringLiteral("General"));
    // The pages are built on first show, after the form took its texts:
    // they take the card's all the same.
    EXPECT_EQ(g->chkActivarCursos->text(), QStringLiteral("Manage courses"));
    d.MuestraHoja(9);
    EXPECT_EQ(static_cast<HojaHerramientas*>(d.Hoja(9))->cmdVadadidi->text(),
              QStringLiteral("&Database maintenance..."));
    // The plug-ins page's texts are entries of the same table.
    struct Registro {
        Registro() { RegistraHojaPlugins(); }
        // Unregisters page 7 with an empty factory when the test body ends, also when the ASSERT
        // below leaves it early, so later tests do not inherit the plug-ins page.
        ~Registro() { RegistraHojaOpciones(7, {}); }
    } registro;
    d.MuestraHoja(7);
    // A dynamic_cast because page 7 depends on the registration above: a page of another class
    // gives null and stops the test before it is used.
    auto* p = dynamic_cast<HojaPlugins*>(d.Hoja(7));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->cmdPlugDesactivar->text(), QStringLiteral("Turn &on..."));
    EXPECT_EQ(p->odgPlugs->headerItem()->text(1), QStringLiteral("Add-in"));
    EXPECT_EQ(p->odgPlugs->headerItem()->text(2), QStringLiteral("Estado"));

    // Back to the built-in texts.
    loc_.SelectDefaultLocal();
    avisos.pedidas.clear();
    // The number of failures is still empty from before, yet only the time is reported, since it
    // is checked first.
    g->txtTestsMaxTiempoDef->clear();
    EXPECT_FALSE(d.Aceptar());
    EXPECT_EQ(Mensajes(), QStringList{d.Consts(TextoOpc::TiempoVacio)});
    EXPECT_TRUE(Mensajes()[0].startsWith(QStringLiteral("Debe indicar el tiempo máximo")));
    EXPECT_EQ(g->chkActivarCursos->text(), QStringLiteral("Acti&var gestión de cursos"));
}

// The tree and its header follow a change of locale while the dialog is open.
TEST_F(TextosOpciones, ElArbolYLaCabeceraSiguenAlIdioma)
{
    Idioma(QStringLiteral("Caption: Options\r\nConsts(1): Category\r\nConsts(2): Overview\r\n"
                          "Consts(5): Headers and footers\r\n"));
    Carga(kIniTextos);
    FrmOpciones2 d;
    // The card is installed but not chosen, so the header is still Spanish. Panels are numbered
    // from 1.
    EXPECT_EQ(d.BarraHojas().Panel(1).Caption, QStringLiteral("Categoría"));
    ASSERT_TRUE(loc_.SelectLocal(QStringLiteral("en")));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(d.BarraHojas().Panel(1).Caption, QStringLiteral("Category"));
    EXPECT_EQ(d.tvHojas->topLevelItem(0)->text(0), QStringLiteral("Overview"));
    EXPECT_EQ(d.lblTitulo->text(), QStringLiteral("Overview"));
    // Node 2 takes entry 5 from the card, while node 1 stays «Impresión» because entry 4 is not in
    // it.
    EXPECT_EQ(d.Nodo(2)->text(0), QStringLiteral("Headers and footers"));
    EXPECT_EQ(d.Nodo(1)->text(0), QStringLiteral("Impresión"));
    loc_.SelectDefaultLocal();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Opciones"));
    EXPECT_EQ(d.BarraHojas().Panel(1).Caption, QStringLiteral("Categoría"));
    EXPECT_EQ(d.tvHojas->topLevelItem(0)->text(0), QStringLiteral("General"));
}

// One raised panel across the column, 16 pixels high, its caption centred.
TEST_F(TextosOpciones, CabeceraDeCategorias)
{
    Carga(kIniTextos);
    FrmOpciones2 d;
    d.show();
    // Lets the pending show and layout events run, so that the positions compared below are the
    // final ones.
    QApplication::processEvents();
    PictureBox* cab = d.picHojasTitulo;
    EXPECT_EQ(cab->height(), 16);
    EXPECT_EQ(cab->width(), d.tvHojas->width());
    EXPECT_EQ(cab->x(), d.tvHojas->x());
    // The bar ends exactly where the tree begins, with neither gap nor overlap.
    EXPECT_EQ(cab->y() + cab->height(), d.tvHojas->y());
    EXPECT_EQ(cab->BorderStyle(), 0);
    EXPECT_FALSE(cab->focusPolicy() & Qt::TabFocus);

    const CFlexBar& barra = d.BarraHojas();
    ASSERT_EQ(barra.Panels(), 1);
    const CFlexBarPanel& p = barra.Panel(1);
    EXPECT_EQ(p.Caption, QStringLiteral("Categoría"));
    EXPECT_FLOAT_EQ(p.Width, float(cab->ScaleWidth()));
    EXPECT_EQ(p.Border, 2);
    EXPECT_EQ(p.Align, 2);
    EXPECT_EQ(p.Gap, 0);
    EXPECT_FALSE(p.Autosize);

    // The caption's ink lies in the middle of the bar, inside the border.
    cab->Pinta();
    const QImage img = cab->Imagen();
    ASSERT_EQ(img.width(), cab->width());
    // Background sample at mid height, near the left edge: inside the border and, with a centred
    // caption, left of the text.
    const QRgb fondo = img.pixel(5, img.height() / 2);
    // Starts as an empty range. Ink is a pixel more than 60 grey levels darker than the
    // background; if none is found derecha stays -1 and the ASSERT below fails before the middle
    // is worked out.
    int izquierda = img.width(), derecha = -1;
    // Skipping 3 pixels on each side keeps the dark border lines from counting as ink.
    for (int y = 3; y < img.height() - 3; ++y)
        for (int x = 3; x < img.width() - 3; ++x)
            if (qGray(img.pixel(x, y)) < qGray(fondo) - 60) {
                izquierda = std::min(izquierda, x);
                derecha = std::max(derecha, x);
            }
    ASSERT_GE(derecha, 0) << "no caption drawn";
    EXPECT_GT(derecha - izquierda, 20);
    // Ink from 52 to 107 in a bar 160 wide has its middle at 79.5 against 80, well within the 4
    // pixels allowed for uneven letter shapes.
    EXPECT_NEAR((izquierda + derecha) / 2.0, img.width() / 2.0, 4);
    // The raised border: light along the top, dark along the bottom.
    EXPECT_GT(qGray(img.pixel(img.width() / 2, 0)), qGray(img.pixel(img.width() / 2, img.height() - 1)));
}

} // namespace
