/*
 * Checks the routines of the shell module with GoogleTest: texts and their translation, numbers,
 * lists and windows, picture and video fitting, folder cleaning, and the database routines that
 * create categories and creators. Much of what is tested lives in state shared by the whole
 * process, such as the options, the application title, the locale query, the command dispatcher
 * and the current database. Tests that change such state therefore put it back at the end, and
 * objects on the stack are detached from it before they die. Temporary folders and scripted
 * answers stand in for the user's files and dialogs.
 */
#include "shell/Globales.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "platform/Aleatorio.h"
#include "platform/Avisos.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/cFichero.h"
#include "runtime/cLocalize.h"
#include "shell/EnlaceDDE.h"
#include "shell/frmAyudaLineaComandos.h"
#include "shell/Opciones.h"
#include "shell/testdata/BDSesionPrueba.h"
#include "testsupport/Prueba.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRectF>
#include <QSizeF>
#include <gtest/gtest.h>
#include <map>

namespace {
// A locale that defines a few texts.
class IdiomaDePrueba {
public:
    // Installs a query that answers from the given table and then announces the change, since the
    // texts are refreshed by AlCambiarIdioma and not by installing the query. The keys join three
    // parts with bars, and the middle one may be empty, as in "Globales||Consts(83)".
    IdiomaDePrueba(std::initializer_list<std::pair<const QString, QString>> textos) : textos_(textos)
    {
        Globales::FijaConsultaIdioma([this](const QString& p, const QString& c, const QString& prop, QString& v) {
            const auto it = textos_.find(p + u'|' + c + u'|' + prop);
            // Returning false leaves v alone and tells the caller to keep its built-in text.
            if (it == textos_.end())
                return false;
            v = it->second;
            return true;
        });
        AlCambiarIdioma();
    }
    // The installed query holds the address of this object, so a copy would not be the one
    // consulted, and its destruction would remove the query too early.
    IdiomaDePrueba(const IdiomaDePrueba&) = delete;
    ~IdiomaDePrueba()
    {
        // The query goes first and the refresh second; in the other order the refresh would read
        // the test's texts again.
        Globales::FijaConsultaIdioma({});
        AlCambiarIdioma();
    }

private:
    std::map<QString, QString> textos_;
};
}

TEST(MensajesGlobales, TextosIncorporados)
{
    EXPECT_EQ(Globales::Consts(1), QStringLiteral("(No se encontraron elementos)"));
    EXPECT_EQ(Globales::Consts(2), QStringLiteral("[Raíz]"));
    // Numbers without a text, below or above the table as well as inside it, are expected to give
    // an empty string and no error.
    EXPECT_EQ(Globales::Consts(19), QString());
    EXPECT_EQ(Globales::Consts(0), QString());
    EXPECT_EQ(Globales::Consts(200), QString());
    EXPECT_EQ(TextoSiNo(true), QStringLiteral("Sí"));
    EXPECT_EQ(TextoSiNo(false), QStringLiteral("No"));
    EXPECT_EQ(NombreAplicacion(QStringLiteral("VelmoraPrf")), QStringLiteral("Velmora Tutor"));
    EXPECT_EQ(NombreAplicacion(QStringLiteral("VelmoraAula")), QStringLiteral("Velmora Aula"));
    // The name is compared with case, so the same name in lower case counts as unknown and comes
    // back in brackets.
    EXPECT_EQ(NombreAplicacion(QStringLiteral("velmoraaula")), QStringLiteral("(velmoraaula)"));
    EXPECT_EQ(NombreAplicacion(QStringLiteral("Otra")), QStringLiteral("(Otra)"));
    EXPECT_EQ(FormatoFecha(), QStringLiteral("d/m/yyyy"));
    EXPECT_EQ(FormatoMoneda(), QStringLiteral("0.00"));
}

TEST(MensajesGlobales, UnIdiomaSustituyeSoloLoQueDefine)
{
    // The title survives the end of a locale, so it is saved here and restored by hand at the end.
    const QString tituloAntes = TituloAplicacion();
    {
        // The table replaces the text for yes and the date format. The text for no and the
        // currency format aren't in it and have to stay as built in.
        IdiomaDePrueba en({{QStringLiteral("Globales||Consts(83)"), QStringLiteral("Yes")},
                           {QStringLiteral("Globales||FormatoFecha"), QStringLiteral("m/d/yyyy")}});
        EXPECT_EQ(TextoSiNo(true), QStringLiteral("Yes"));
        EXPECT_EQ(TextoSiNo(false), QStringLiteral("No"));
        EXPECT_EQ(FormatoFecha(), QStringLiteral("m/d/yyyy"));
        EXPECT_EQ(FormatoMoneda(), QStringLiteral("0.00"));
    }
    // Back to the built-in texts.
    EXPECT_EQ(TextoSiNo(true), QStringLiteral("Sí"));
    EXPECT_EQ(FormatoFecha(), QStringLiteral("d/m/yyyy"));
    {
        IdiomaDePrueba titulo({{QStringLiteral("Globales|App|Title"), QStringLiteral("Velmora Tutor (EN)")}});
        EXPECT_EQ(TituloAplicacion(), QStringLiteral("Velmora Tutor (EN)"));
    }
    // The title keeps the last locale's.
    EXPECT_EQ(TituloAplicacion(), QStringLiteral("Velmora Tutor (EN)"));
    FijaTituloAplicacion(tituloAntes);
}

TEST(MensajesGlobales, AlCambiarIdiomaEnOrden)
{
    // The routines stay installed for the whole run.
    static QStringList orden;
    orden.clear();
    Globales::AñadeMensajesAntes([](const QString& i) { orden << QStringLiteral("antes:") + i; });
    Globales::AñadeMensajesDespues([](const QString&) { orden << QStringLiteral("despues:") + TextoSiNo(true); });
    IdiomaDePrueba en({{QStringLiteral("Globales||Consts(83)"), QStringLiteral("Yes")}});
    // The routine after sees the new table.
    ASSERT_GE(orden.size(), 2);
    EXPECT_EQ(orden[0], QStringLiteral("antes:"));
    EXPECT_EQ(orden[1], QStringLiteral("despues:Yes"));
}

TEST(MensajesGlobales, FormateaMensajeUnaSolaPasada)
{
    // The first argument itself contains "%2". Replacing one mark after another would put 53
    // inside it too; a single pass leaves the inserted text as it came.
    EXPECT_EQ(FormateaMensaje(QStringLiteral("%1 (código %2)"), QStringLiteral("Fallo %2"), QStringLiteral("53")),
              QStringLiteral("Fallo %2 (código 53)"));
    EXPECT_EQ(FormateaMensaje(QStringLiteral("Sin marcas")), QStringLiteral("Sin marcas"));
}

TEST(RutinasGlobales, TextosYNumeros)
{
    EXPECT_EQ(Capitaliza(QStringLiteral("ÁRBOL verde")), QStringLiteral("Árbol verde"));
    // The entries are UTF-8 bytes and are converted when used, so the accented letters compare
    // properly.
    struct { const char* entrada; const char* salida; } nombres[] = {
        {"JUAN de la x", "Juan de la X"},
        {"de la fuente", "De la Fuente"},
        {"maría  de  los ríos", "María  De  los Ríos"}, // two blanks: an ordinary word
        {"ana del", "Ana Del"},                         // the last word is always capitalised
        {"", ""},
    };
    for (auto c : nombres)
        EXPECT_EQ(CapitalizaNombre(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida)) << c.entrada;

    // 7.9 is rounded down to 7 and padded to "007". Text longer than the width keeps its right
    // end, and of a filler with several characters just the first is used.
    EXPECT_EQ(FormateaAncho(7.9, 3, QStringLiteral("0")), QStringLiteral("007"));
    EXPECT_EQ(FormateaAncho(QStringLiteral("12345"), 3, QStringLiteral("0")), QStringLiteral("345"));
    EXPECT_EQ(FormateaAncho(-2.5, 4, QStringLiteral("*x")), QStringLiteral("**-3"));
    EXPECT_EQ(EspaciosIniciales(QStringLiteral("   a b")), 3);

    // The pairs sit on the edges of the ranges: 3 and 4, 7 and 8, and 31 and 32 fall on different
    // sides. 0, 64 and -1 lie outside and give 0.
    const std::pair<std::int16_t, std::int16_t> bits[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3},
                                                         {8, 4}, {31, 5}, {32, 6}, {63, 6}, {64, 0}, {-1, 0}};
    for (auto [m, n] : bits)
        EXPECT_EQ(NumeroDeBit(m), n) << m;
    EXPECT_EQ(MascaraDeRespuesta(1), 1);
    EXPECT_EQ(MascaraDeRespuesta(6), 32);
    EXPECT_EQ(MascaraDeRespuesta(0), 0);
    for (std::int16_t m : {0, 1, 2, 4, 8, 16, 32})
        EXPECT_FALSE(EsRespuestaMultiple(m)) << m;
    // 3, 5 and 63 have several bits set. -1 and 64 aren't among the listed single answers, so they
    // count as multiple too.
    for (std::int16_t m : {3, 5, 63, -1, 64})
        EXPECT_TRUE(EsRespuestaMultiple(m)) << m;
}

TEST(RutinasGlobales, AleatorioDentroDelIntervalo)
{
    // A fixed state makes the sequence the same in every run, so the test can't fail by chance
    // from one run to the next.
    Aleatorio::FijaEstado(12345);
    bool visto[5] = {};
    for (int i = 0; i < 500; ++i) {
        const std::int32_t r = Globales::Aleatorio(-2, 2);
        // These have to be ASSERT: the value is used as an index below, and one out of range would
        // write outside the array.
        ASSERT_GE(r, -2);
        ASSERT_LE(r, 2);
        // Shifts -2..2 to 0..4. With 500 draws for five values, one left unseen points to a bound
        // that is never reached.
        visto[r + 2] = true;
    }
    for (bool v : visto)
        EXPECT_TRUE(v);
    // Equal bounds make a range of 1, so the one possible result is the bound itself.
    EXPECT_EQ(Globales::Aleatorio(7, 7), 7);
    EXPECT_THROW(Globales::Aleatorio(3, 2), ErrorEjecucion);
}

TEST(RutinasGlobales, ArrastreDePreguntas)
{
    // A prefix without numbers is valid, and so is one comma at the end. An empty element in the
    // middle, a lone comma, a letter or a blank before a comma makes the list invalid.
    struct { const char* texto; bool valido; } casos[] = {
        {"VelmoraTutor.Preg:12,34", true},  {"velmoratutor.preg:1", true},  {"VelmoraTutor.Preg:", true},
        {"VelmoraTutor.Preg:1,2,", true},   {"VelmoraTutor.Preg:12,,34", false}, {"VelmoraTutor.Preg:1,a", false},
        {"VelmoraTutor.Preg:,", false},     {"Otra.Cosa:1", false},         {"VelmoraTutor.Preg", false},
        {"VelmoraTutor.Preg:1 ,2", false},
    };
    for (auto c : casos)
        EXPECT_EQ(ValidaArrastrePreguntas(QString::fromUtf8(c.texto)), c.valido) << c.texto;
}

TEST(RutinasGlobales, AjusteDeImagenYVideo)
{
    // Reduced to the height, then to the width; centred.
    EXPECT_EQ(AjusteImagen({200, 400}, {100, 100}, false), QRectF(25, 0, 50, 100));
    // The height of 100 already fits, so just the width acts: 400 is reduced to 100, the height
    // follows to 25, and (100 - 25) / 2 leaves 37.5 above.
    EXPECT_EQ(AjusteImagen({400, 100}, {100, 100}, false), QRectF(0, 37.5, 100, 25));
    // Small pictures keep their size unless enlarging is on.
    EXPECT_EQ(AjusteImagen({20, 10}, {100, 100}, false), QRectF(40, 45, 20, 10));
    EXPECT_EQ(AjusteImagen({20, 10}, {100, 100}, true), QRectF(0, 25, 100, 50));
    // Only the size is compared. A picture without width must give an empty rectangle, wherever it
    // is placed.
    EXPECT_EQ(AjusteImagen({0, 10}, {100, 100}, true).size(), QSizeF(0, 0));
    // Video: zoom 0 fills keeping the aspect; zoom 1 caps at the native size.
    EXPECT_EQ(AjusteVideo({320, 240}, {6000, 6000}, 0, 15, 15), QRectF(0, 750, 6000, 4500));
    EXPECT_EQ(AjusteVideo({320, 240}, {6000, 6000}, 1, 15, 15), QRectF(600, 1200, 4800, 3600));
    // Here the height rules: 4500 doesn't fit in 3000, so the width is worked out again as 3000 *
    // 320 / 240 = 4000.
    EXPECT_EQ(AjusteVideo({320, 240}, {6000, 3000}, 0, 15, 15), QRectF(1000, 0, 4000, 3000));
}

TEST(RutinasGlobales, ListasYVentanas)
{
    QListWidget lista;
    // Two items differ only in case, so the search for "DOS" shows that the first one wins.
    lista.addItems({QStringLiteral("Uno"), QStringLiteral("Dos"), QStringLiteral("dos")});
    lista.item(2)->setData(Qt::UserRole, 42);
    EXPECT_EQ(BuscaEnLista(&lista, QStringLiteral("DOS")), 1);
    EXPECT_EQ(BuscaEnLista(&lista, QStringLiteral("Tres")), -1);
    EXPECT_EQ(BuscaItemDataLista(&lista, 42), 2);
    // The first two items have no data. They must not pass for 0, which is what an empty variant
    // converts to.
    EXPECT_EQ(BuscaItemDataLista(&lista, 0), -1);
    QComboBox combo;
    combo.addItem(QStringLiteral("Árbol"), 7);
    EXPECT_EQ(BuscaEnCombo(&combo, QStringLiteral("árbol")), 0);
    EXPECT_EQ(BuscaItemDataCombo(&combo, 7), 0);

    QMainWindow principal;
    principal.setWindowTitle(QStringLiteral("Velmora Tutor"));
    // The area and the child window pass to Qt parents in the calls below, so they are freed with
    // the main window and need no delete.
    auto* area = new QMdiArea;
    principal.setCentralWidget(area);
    auto* hija = new QWidget;
    hija->setWindowTitle(QStringLiteral("Preguntas"));
    area->addSubWindow(hija);
    // Nothing has been shown yet, so the search is also seen to find windows that aren't visible.
    EXPECT_EQ(BuscaVentana(QStringLiteral("Velmora Tutor")), &principal);
    // The result has to be the widget itself, not the frame that the area wraps around it.
    EXPECT_EQ(BuscaVentana(QStringLiteral("Preguntas")), hija);
    EXPECT_FALSE(VentanaAbierta(QStringLiteral("preguntas")));

    FijaVentanaPrincipal(&principal);
    HabilitaVentanaPrincipal(false);
    EXPECT_FALSE(principal.isEnabled());
    HabilitaVentanaPrincipal(true);
    EXPECT_TRUE(principal.isEnabled());
    QString recibido;
    // Captures a local by reference, so the dispatcher has to be emptied before the test ends.
    FijaDespachador([&](const QString& c, const QString& p) { recibido = c + u'|' + p; });
    EjecutaComando(QStringLiteral("Preguntas"));
    // The bar at the end shows that the second argument arrives empty.
    EXPECT_EQ(recibido, QStringLiteral("Preguntas|"));
    FijaDespachador({});
    // The main window is a local of this test; no later test should find it registered.
    FijaVentanaPrincipal(nullptr);
}

TEST(RutinasGlobales, BorraCarpetaNoSigueEnlaces)
{
    CarpetaTemporal tmp;
    // The tree covers the separate cases: plain and hidden files, nested folders, a folder that
    // begins with a point, and valuable contents outside to which links will lead.
    tmp.Escribe(QStringLiteral("trabajo/a.txt"), "a");
    tmp.Escribe(QStringLiteral("trabajo/.oculto"), "o");
    tmp.Escribe(QStringLiteral("trabajo/sub/b.txt"), "b");
    tmp.Escribe(QStringLiteral("trabajo/sub/sub2/c.txt"), "c");
    tmp.Escribe(QStringLiteral("trabajo/.git/d.txt"), "d");
    tmp.Escribe(QStringLiteral("fuera/valioso.txt"), "v");
    // One link leads to a folder and the other to a file. Deleting through either would reach the
    // file outside.
    ASSERT_TRUE(QFile::link(tmp.Ruta(QStringLiteral("fuera")), tmp.Ruta(QStringLiteral("trabajo/enlace"))));
    ASSERT_TRUE(QFile::link(tmp.Ruta(QStringLiteral("fuera/valioso.txt")), tmp.Ruta(QStringLiteral("trabajo/f"))));

    BorraCarpeta(tmp.Ruta(QStringLiteral("trabajo")));
    // Lists with the same filters as the routine, so a hidden file or a broken link left behind
    // would show up here.
    const QStringList quedan = QDir(tmp.Ruta(QStringLiteral("trabajo")))
                                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(quedan, QStringList{QStringLiteral(".git")}); // folders beginning with a point stay
    EXPECT_TRUE(QFileInfo::exists(tmp.Ruta(QStringLiteral("fuera/valioso.txt"))));

    // An empty work folder does not mean the current folder.
    Opciones().TempPath.clear();
    // If the empty path were taken as the current folder, this call would delete files where the
    // tests run.
    LimpiaTemporal();
    // The same outside folder now becomes the work folder, which is a real folder owned by the
    // user running the test, so this time its contents must go.
    Opciones().TempPath = tmp.Ruta(QStringLiteral("fuera"));
    LimpiaTemporal();
    EXPECT_FALSE(QFileInfo::exists(tmp.Ruta(QStringLiteral("fuera/valioso.txt"))));
    // Puts all the options back to their defaults, so no later test works with the temporary path.
    Opciones() = ValoresOpciones{};
}

TEST(RutinasGlobales, BaseDeDatosEnlazada)
{
    CarpetaTemporal tmp;
    Opciones().RondaxoBDFile = tmp.Ruta(QStringLiteral("tablas rondaxo.mdb"));
    // The path is set but the file isn't there yet; a name in the options isn't enough.
    EXPECT_FALSE(ExisteBDEnlazada());
    // One byte will do, because the routine asks whether the file exists and not whether it is a
    // database.
    tmp.Escribe(QStringLiteral("tablas rondaxo.mdb"), "x");
    EXPECT_TRUE(ExisteBDEnlazada());
    Opciones().RondaxoBDFile.clear();
    EXPECT_FALSE(ExisteBDEnlazada());
    Opciones() = ValoresOpciones{};
}

TEST(MensajesGlobales, ConElLocalizadorDelPrograma)
{
    CarpetaTemporal dir;
    // Builds a locale file in memory with one section for each module. The lines inside have the
    // form "name: text" and end in CR LF.
    const QByteArray datos = cFichero::Compone(
        QStringLiteral("English"),
        {{QStringLiteral("Globales"), QStringLiteral("Consts(84): Nope\r\nConsts(45): Settings were damaged.\r\n"
                                                     "FormatoMoneda: #,##0.00\r\n")},
         {QStringLiteral("frmDDE"), QStringLiteral("Consts(2): Command\r\n")}});
    ASSERT_TRUE(dir.Escribe(QStringLiteral("Locals/VelmoraTutor.en.fc"), datos));
    const QString tituloAntes = TituloAplicacion();
    {
        cLocalize loc;
        // The program folder and the identifier have to lead to the file written above: Locals,
        // then the identifier, the language and the extension.
        loc.AppID = QStringLiteral("VelmoraTutor");
        loc.CarpetaPrograma = dir.Ruta();
        // Installed and connected before the language is chosen, so that the choice itself reaches
        // the texts.
        InstalaLocalizador(&loc);
        ConectaLocalizador(loc);
        ASSERT_TRUE(loc.SelectLocal(QStringLiteral("en")));
        EXPECT_EQ(TextoSiNo(false), QStringLiteral("Nope"));
        // The file defines Consts(84) but not Consts(83), so the text for yes stays in Spanish
        // beside an English no.
        EXPECT_EQ(TextoSiNo(true), QStringLiteral("Sí"));
        EXPECT_EQ(Globales::Consts(45), QStringLiteral("Settings were damaged."));
        EXPECT_EQ(FormatoMoneda(), QStringLiteral("#,##0.00"));
        // The link messages come from their own section, and there too a message that isn't
        // defined keeps its built-in text.
        EXPECT_EQ(MensajeEnlace(2), QStringLiteral("Command"));
        EXPECT_EQ(MensajeEnlace(1), QStringLiteral("No se ha podido establecer una comunicación DDE con "));
        loc.SelectDefaultLocal();
        EXPECT_EQ(TextoSiNo(false), QStringLiteral("No"));
        EXPECT_EQ(FormatoMoneda(), QStringLiteral("0.00"));
        // The localizer is a local of this block and was installed by address, so it has to be
        // taken out before the block ends.
        InstalaLocalizador(nullptr);
    }
    // Reloads the module's texts with no localizer installed, so nothing of the English file
    // remains for other tests.
    LocalizeConstantsGlobales();
    FijaTituloAplicacion(tituloAntes);
}

// A change of locale reaches the list fillers' message and, through the
// application's name, the caption of every prompt left without one.
TEST(MensajesGlobales, ElIdiomaLlegaALasListasYAlTituloDeLosAvisos)
{
    CarpetaTemporal dir;
    const QByteArray datos = cFichero::Compone(
        QStringLiteral("English"),
        {{QStringLiteral("Globales"), QStringLiteral("App.Title: Velmora Teacher\r\n")},
         {QStringLiteral("Consultas"), QStringLiteral("Consts(1): (Nothing found)\r\n")}});
    ASSERT_TRUE(dir.Escribe(QStringLiteral("Locals/VelmoraTutor.en.fc"), datos));
    const QString tituloAntes = TituloAplicacion();
    // Besides the module's own title, the name that Qt shows for the application changes with the
    // locale, so both are saved.
    const QString nombreAntes = QGuiApplication::applicationDisplayName();
    {
        cLocalize loc;
        loc.AppID = QStringLiteral("VelmoraTutor");
        loc.CarpetaPrograma = dir.Ruta();
        InstalaLocalizador(&loc);
        ConectaLocalizador(loc);
        ASSERT_TRUE(loc.SelectLocal(QStringLiteral("en")));
        EXPECT_EQ(TituloAplicacion(), QStringLiteral("Velmora Teacher"));
        // The title is read through the user interface context as well, which is where prompts
        // without a caption take theirs.
        EXPECT_EQ(ContextoUI::TituloAplicacion(), QStringLiteral("Velmora Teacher"));
        // The list counts from 0 while the file counts from 1, so Consts(1) is found at position
        // 0.
        EXPECT_EQ(ConstsConsultas().value(0), QStringLiteral("(Nothing found)"));
        loc.SelectDefaultLocal();
        EXPECT_EQ(ConstsConsultas().value(0), QStringLiteral("(No se encontraron elementos)"));
        InstalaLocalizador(nullptr);
    }
    LocalizeConstantsGlobales();
    // Two modules took texts from the file, and both have to be reloaded.
    LocalizeConstantsConsultas();
    FijaTituloAplicacion(tituloAntes);
    QGuiApplication::setApplicationDisplayName(nombreAntes);
}

TEST(RutinasGlobales, ActualizaCreadorAñadeYDespuesCambiaLaFila)
{
    CarpetaTemporal tmp;
    const QString ruta = tmp.Ruta(QStringLiteral("BD.mdb"));
    // Writes the database template to disk first, so that the creators table exists when the file
    // is opened.
    EscribePlantillaSQLite(ruta);
    cDatabase db;
    db.DatasourceType(0);
    db.OpenMDB(ruta);
    // The apostrophe would end an SQL string early if the name went into the statement unescaped.
    Opciones().Nombre = QStringLiteral("Academia O'Neill");
    Opciones().Pob = QStringLiteral("Ávila");
    Opciones().CP = 5001;
    Opciones().Prov = 5;
    Opciones().Email = QStringLiteral("a@example.org");
    ActualizaCreador(db, 424242);
    Opciones().Nombre = QStringLiteral("Academia Nueva");
    // The same index a second time: the row is already there, so it has to be changed and not
    // added again.
    ActualizaCreador(db, 424242);
    auto rs = db.OpenRecordset(QStringLiteral("select * from Creadores where Index = 424242;"));
    // A single row proves that the second call updated. It stops the test otherwise, since the
    // fields below are read from the current row.
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Fields(QStringLiteral("Nombre"))->Value().toString(), QStringLiteral("Academia Nueva"));
    EXPECT_EQ(rs->Fields(QStringLiteral("Poblacion"))->Value().toString(), QStringLiteral("Ávila"));
    EXPECT_EQ(rs->Fields(QStringLiteral("CP"))->Value().toInt(), 5001);
    EXPECT_EQ(rs->Fields(QStringLiteral("Provincia"))->Value().toInt(), 5);
    rs->CloseEx();
    db.CloseEx();
    Opciones() = ValoresOpciones{};
}

TEST(AyudaLineaComandos, VentanaConSusTextos)
{
    FrmAyudaLineaComandos ayuda;
    EXPECT_EQ(ayuda.objectName(), QStringLiteral("frmAyudaLineaComandos"));
    EXPECT_EQ(ayuda.windowTitle(), QStringLiteral("Línea de comandos de ") + TituloAplicacion());
    ASSERT_NE(ayuda.cmdCerrar, nullptr);
    EXPECT_EQ(ayuda.cmdCerrar->text(), QStringLiteral("&Cerrar"));
    QStringList textos;
    for (const QLabel* l : ayuda.findChildren<QLabel*>())
        textos << l->text();
    // Joined into one text so that the checks below can look for part of a word in any label. The
    // loop before them asks for a label whose whole text matches, trailing blank included.
    const QString todo = textos.join(u'\n');
    for (const char* t : {"/uname y /passwd", "/oldlogin ", "/fdd:<ruta>", "/selbd", "/?", "<Paquete.pkg>",
                          "<BaseDatos.mdb>", "muestra esta ayuda."})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    // The options for developers are not listed.
    EXPECT_FALSE(todo.contains(QStringLiteral("debug")));
    EXPECT_FALSE(todo.contains(QStringLiteral("fastexit")));
    // Shown first because a window that was never shown is already invisible, and the last check
    // would then prove nothing.
    ayuda.show();
    ayuda.cmdCerrar->click();
    EXPECT_FALSE(ayuda.isVisible());
}

// A new category: names with a slash, quotes or an existing sibling are
// refused with their message and asked again, the last answer offered.
TEST(RutinasGlobales, CreaCategoriaPideHastaUnNombreValido)
{
    CarpetaTemporal tmp;
    cDatabase db;
    CreaBDSesion(db, tmp.Ruta(QStringLiteral("BD.mdb")));
    // The category routines reach the database through this shared pointer, which points to a
    // local and is cleared before the test ends.
    ContextoDatos().bd = &db;
    // The root is a row like the others, named "/" and with parent 0. The paths used below start
    // from it.
    db.Execute(QStringLiteral("insert into Categs2 (Madre, Nombre, Descrip) values (0, '/', '');"));
    const std::int32_t raiz = IndiceCategoria(QStringLiteral("/"));
    ASSERT_NE(raiz, 0);
    // Creates the sibling that makes "Historia" a repeated name later on.
    ASSERT_NE(BuscaOCreaCategoria(QStringLiteral("/Historia")), 0);

    AvisosDePrueba avisos;
    QStringList nombres;
    // The first four names are refused, one for the slash, two for the two kinds of quotes and one
    // for being repeated. The fifth is accepted.
    for (const char* r : {"a/b", "O'Neill", "di \"x\"", "Historia", "Geografía"})
        nombres << QString::fromUtf8(r);
    // Plays the user: messages are dismissed with 1, and requests for text take the next name from
    // the queue. An empty queue answers with an invalid variant, which counts as cancelling and
    // keeps the test from asking forever.
    avisos.responder = [&nombres](const Peticion& p) -> QVariant {
        if (p.tipo == TipoPeticion::Mensaje)
            return 1;
        return nombres.isEmpty() ? QVariant() : QVariant(nombres.takeFirst());
    };
    EXPECT_EQ(CreaCategoria(QString()), QStringLiteral("Geografía"));
    QStringList mensajes, valores;
    // Splits the recorded requests into messages and prompts, in the order they came. Both kinds
    // have to carry the same title.
    for (const Peticion& p : avisos.pedidas) {
        EXPECT_EQ(p.titulo, QStringLiteral("Nueva categoría"));
        if (p.tipo == TipoPeticion::Mensaje)
            mensajes << p.mensaje;
        else
            valores << p.valor;
    }
    EXPECT_EQ(mensajes, (QStringList{QStringLiteral("El nombre de una categoría no puede contener el carácter \"/\"."),
                                     QStringLiteral("El nombre de una categoría no puede contener comillas."),
                                     QStringLiteral("El nombre de una categoría no puede contener comillas."),
                                     QStringLiteral("Ya existe una categoría con ese nombre.")}));
    // Five prompts for four refusals: the first offers nothing, and the others offer the name that
    // was just refused.
    EXPECT_EQ(valores, (QStringList{QString(), QStringLiteral("a/b"), QStringLiteral("O'Neill"),
                                    QStringLiteral("di \"x\""), QStringLiteral("Historia")}));
    const std::int32_t nueva = IndiceCategoria(QStringLiteral("/Geografía"));
    ASSERT_NE(nueva, 0);
    // An empty parent means the root, so the new row has to hang from it.
    EXPECT_EQ(CampoLong(QStringLiteral("Categs2"), QStringLiteral("Madre"), nueva), raiz);

    // Below an existing parent, with or without its slash; a missing parent is the root.
    avisos.pedidas.clear();
    // The responder refers to this same list, so adding a name here supplies the answer to the
    // next prompt.
    nombres << QStringLiteral("Roma");
    EXPECT_EQ(CreaCategoria(QStringLiteral("/Historia")), QStringLiteral("Roma"));
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Historia/Roma")), 0);
    nombres << QStringLiteral("Suelta");
    // Nothing exists at that path. The category is created below the root, and the missing parents
    // aren't made.
    EXPECT_EQ(CreaCategoria(QStringLiteral("/No/Existe")), QStringLiteral("Suelta"));
    EXPECT_NE(IndiceCategoria(QStringLiteral("/Suelta")), 0);
    // Cancelled: nothing made.
    const std::int32_t filas = CuentaRegistros(QStringLiteral("select * from Categs2;"));
    // The queue is empty by now, so the prompt is cancelled: the result is an empty name and the
    // number of rows stays the same.
    EXPECT_EQ(CreaCategoria(QStringLiteral("/")), QString());
    EXPECT_EQ(CuentaRegistros(QStringLiteral("select * from Categs2;")), filas);
    ContextoDatos().bd = nullptr;
    db.CloseEx();
}
