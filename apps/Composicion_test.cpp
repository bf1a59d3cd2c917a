// Each program's own start-up registrations fill every entry point its
// windows read. The libraries' own tests fill their tables by hand, so only
// this test sees an entry point that the running program leaves unset.
#include "apps/Composicion.h"

#include "data/Contexto.h"
#include "exchange/ImportadorPaquetes.h"
#include "media/SelectoresLibros.h"
#include "media/frmLibros.h"
#include "media/visor/frmMostrarTexto.h"
#include "options/HojaOpciones.h"
#include "options/frmOpciones2.h"
#include "package/ControladoresPaquete.h"
#include "package/EntornoPrograma.h"
#include "platform/Avisos.h"
#include "printing/EntradasImpresion.h"
#include "questions/VisoresElementos.h"
#include "shell/ArranqueTutor.h"
#include "shell/Opciones.h"
#include "shell/RegistroVentanas.h"
#include "students/DialogosCarpetas.h"
#include "tests/DialogosTests.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Entrada = std::pair<const char*, std::function<bool()>>;

// The expression serves twice: its text becomes the name a failure prints, and the lambda
// evaluates it when the test asks. ENTRADA(Visores().MostrarTest) prints "Visores().MostrarTest".
// The lambda captures nothing, so the expression can only use globals and calls, no local
// variables.
#define ENTRADA(expr) Entrada{#expr, [] { return static_cast<bool>(expr); }}

// A new entry point in one of these tables must be listed below (and filled
// by the program), or this fails to build.
constexpr std::size_t kFuncion = sizeof(std::function<void()>);
// The entry points are counted by size: with a twelfth std::function the struct takes 12 *
// kFuncion and the build stops here. Change the number together with the list, or the new entry
// goes unchecked.
static_assert(sizeof(VisoresElementos) == 11 * kFuncion, "list the new entry point of Visores() below");
static_assert(sizeof(SelectoresMedios) == 7 * kFuncion, "list the new entry point of Selectores() below");
static_assert(sizeof(EntradasSeguimiento) == 3 * kFuncion, "list the new entry point of Seguimiento() below");
static_assert(sizeof(EntradasImpresion) == 3 * kFuncion, "list the new entry point of Impresion() below");
// These 14 are shared out between two lists: EntradasTutor checks 13 of them and EligeDSN is
// checked in EntradasConfigurar.
static_assert(sizeof(EntornoOpciones) == 14 * kFuncion, "list the new entry point of EntornoDialogoOpciones() below");

// What the tutor's windows read. The start-up hook of the zip library is
// left out: start-up skips it while no library fills it.
std::vector<Entrada> EntradasTutor()
{
    // The size checks above guard five tables only. Entries of Arranque::Gancho(), of
    // Controladores() and the single entry points are kept here by hand, so a new one has to be
    // added without the build asking for it.
    return {
        ENTRADA(Visores().MostrarPregunta),
        ENTRADA(Visores().MostrarTest),
        ENTRADA(Visores().MostrarImagen),
        ENTRADA(Visores().MostrarPicture),
        ENTRADA(Visores().MostrarTexto),
        ENTRADA(Visores().MostrarVideo),
        ENTRADA(Visores().MostrarPagina),
        ENTRADA(Visores().EditaTexto),
        ENTRADA(Visores().AbreTest),
        ENTRADA(Visores().MostrarCorrector),
        ENTRADA(Visores().SeleccionaCorrector),
        ENTRADA(Selectores().SeleccionaImagen),
        ENTRADA(Selectores().SeleccionaTexto),
        ENTRADA(Selectores().SeleccionaPagina),
        ENTRADA(Selectores().SeleccionaVideo),
        ENTRADA(Selectores().SeleccionaLibro),
        ENTRADA(Selectores().NuevoTexto),
        ENTRADA(Selectores().NuevaImagen),
        ENTRADA(Seguimiento().FinalizaTestAlumno),
        ENTRADA(Seguimiento().PropiedadesFinalizado),
        ENTRADA(Seguimiento().RefrescarListaPorHacer),
        ENTRADA(Impresion().ImprimirTest),
        ENTRADA(Impresion().OpcionesTest),
        ENTRADA(Impresion().OpcionesCorrectores),
        ENTRADA(AbreVentanaTests()),
        ENTRADA(AbreVentanaCarpetas()),
        ENTRADA(SelectoresLibros::EditaPagina()),
        ENTRADA(SelectoresLibros::PermisoLibros()),
        ENTRADA(FrmLibros::Exportacion()),
        ENTRADA(VisorTextos::PermisoTextos()),
        ENTRADA(VisorTextos::EditaTexto()),
        ENTRADA(Arranque::Gancho().CompruebaLibreriaJPEG),
        ENTRADA(Arranque::Gancho().ImportaPlantillasPagina),
        ENTRADA(Arranque::Gancho().RestosOperaciones),
        ENTRADA(EntornoDialogoOpciones().SeleccionaFormulario),
        ENTRADA(EntornoDialogoOpciones().NombreFormulario),
        ENTRADA(EntornoDialogoOpciones().IndiceDe),
        ENTRADA(EntornoDialogoOpciones().CodigoDe),
        ENTRADA(EntornoDialogoOpciones().SeleccionaImagen),
        ENTRADA(EntornoDialogoOpciones().DescripcionImagen),
        ENTRADA(EntornoDialogoOpciones().DescripcionImagenPorCodigo),
        ENTRADA(EntornoDialogoOpciones().AcercaDe),
        ENTRADA(EntornoDialogoOpciones().LanzaPrograma),
        ENTRADA(EntornoDialogoOpciones().HazBackup),
        ENTRADA(EntornoDialogoOpciones().RecuperaBackup),
        ENTRADA(EntornoDialogoOpciones().NombreAplicacion),
        ENTRADA(EntornoDialogoOpciones().BaseCopias),
        ENTRADA(Controladores().exportaGeneral),
        ENTRADA(Controladores().exportaAlumno),
        ENTRADA(Controladores().exportaLibro),
        ENTRADA(Controladores().importa),
        ENTRADA(Controladores().restaura),
        ENTRADA(RegistroVentanas::Global().Ventana(QStringLiteral("frmImportarPaquete2"))),
        ENTRADA(RegistroVentanas::Global().Ventana(QStringLiteral("frmModoImport"))),
        ENTRADA(InstaladorDePlugins()),
        ENTRADA(Arranque::Gancho().CreaGestorPlugins),
        ENTRADA(Arranque::Gancho().BorradosDiferidos),
        ENTRADA(Arranque::Gancho().CargaPlugins),
        ENTRADA(HojaRegistrada(7)),
    };
}

// One row of the test: the name used in messages, the composition that main() also calls, and the
// list of what must be filled after it. The list is a function so that it is built once the
// composition has run.
struct Programa {
    const char* nombre;
    void (*compone)();
    std::vector<Entrada> (*entradas)();
};

// With an empty list the loop checks nothing, so for such a program the test only shows that its
// composition runs without an error.
std::vector<Entrada> Ninguna() { return {}; }

// The options dialog alone, with backups whose restore upgrades an older
// database with the main program's own hash and grading.
std::vector<Entrada> EntradasConfigurar()
{
    // Besides the dialog's own entries this list covers functions of ContextoDatos(), which
    // EntradasTutor does not look at: a restore run from this program needs them too.
    return {
        ENTRADA(EntornoDialogoOpciones().EligeDSN),
        ENTRADA(EntornoDialogoOpciones().NombreAplicacion),
        ENTRADA(EntornoDialogoOpciones().AcercaDe),
        ENTRADA(EntornoDialogoOpciones().BaseCopias),
        ENTRADA(Controladores().exportaCopia),
        ENTRADA(Controladores().restaura),
        ENTRADA(ContextoDatos().hashContraseña),
        ENTRADA(ContextoDatos().calificaTodos),
        ENTRADA(ContextoDatos().calificaTestAlumno),
        ENTRADA(ContextoDatos().terminaPrograma),
        ENTRADA(ContextoDatos().progreso),
        ENTRADA(HojaRegistrada(7)),
    };
}

// Written out without ENTRADA because neither check is a single entry point: the first looks for a
// dialog type among those registered, the second needs both drivers and fails if either is empty.
// The first relies on the test having cleared the dialogs beforehand.
std::vector<Entrada> EntradasVadadidi()
{
    return {
        Entrada{"the text viewer (the check's log)",
                [] { return DialogosRegistrados().contains(TipoPeticion::MostrarTexto); }},
        Entrada{"the backup and restore drivers (the backup menu)",
                [] { return Controladores().exportaCopia && Controladores().restaura; }},
    };
}

// Holds no state of its own: what is tested lives in program-wide tables, which last from one
// program's run to the next within the process.
class Composicion : public ::testing::TestWithParam<Programa> {};

// Runs once for each row of the suite below: clear the dialogs and options pages, run the
// program's composition, then ask each listed entry whether it is filled. The order matters, as
// clearing after the composition would wipe what is being checked.
TEST_P(Composicion, CadaPuntoDeEntradaQueLeeUnaVentanaEstaPuesto)
{
    const Programa& p = GetParam();
    // Each program starts with no dialog of another's composition.
    for (const QString& tipo : DialogosRegistrados())
        RegistraDialogo(tipo, nullptr);
    // The options pages are emptied too; otherwise HojaRegistrada(7), filled by one program's
    // composition, would still answer for the next.
    for (int n = 0; n < FrmOpciones2::MaxHojas; ++n)
        RegistraHojaOpciones(n, {});
    p.compone();
    // EXPECT and not ASSERT, so that one run names all the entries left empty and not just the
    // first.
    for (const auto& [nombre, puesto] : p.entradas())
        EXPECT_TRUE(puesto()) << p.nombre << ": nothing fills " << nombre;
}

// Asistente shows one window of its own that reads no entry point.
INSTANTIATE_TEST_SUITE_P(Programas, Composicion,
                         ::testing::Values(Programa{"velmora-tutor", &ComponeTutor, &EntradasTutor},
                                           Programa{"configurar-velmora", &ComponeConfigurar, &EntradasConfigurar},
                                           Programa{"vadadidi-velmora", &ComponeVadadidi, &EntradasVadadidi},
                                           Programa{"asistente-velmora", &ComponeAsistente, &Ninguna}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter's name, so the hyphens go: "velmora-tutor" becomes
                             // "velmoratutor". The names must still differ from one another
                             // without them.
                             QString n = QString::fromLatin1(info.param.nombre);
                             return n.remove(QLatin1Char('-')).toStdString();
                         });

} // namespace

// A package operation reads the folders and the creator as the settings
// hold them when it starts, not as they were at start-up.
TEST(ComposicionTutor, LosPaquetesUsanLasCarpetasDeLasOpciones)
{
    // Called here as well so that the test can run by itself. After the suite above it is a second
    // call in the same process, so the registrations have to bear being repeated.
    ComponeTutor();
    ValoresOpciones& o = Opciones();
    // A full copy, because o refers to the settings the whole process shares.
    const ValoresOpciones antes = o;
    o.ImagesPath = QStringLiteral("/datos/Imagenes");
    o.VidsPath = QStringLiteral("/datos/Videos");
    o.BooksPath = QStringLiteral("/datos/Libros");
    o.Cod = 42;
    o.Nombre = QStringLiteral("Ana");
    // Taken by value while the test's settings are in place, so it keeps them after the next line
    // puts the earlier ones back for other tests.
    const EntornoPaquete e = EntornoDelPrograma();
    o = antes;
    EXPECT_EQ(e.carpetaImagenes, QStringLiteral("/datos/Imagenes"));
    EXPECT_EQ(e.carpetaVideos, QStringLiteral("/datos/Videos"));
    EXPECT_EQ(e.carpetaLibros, QStringLiteral("/datos/Libros"));
    // 42 passes through because it is not 0; with Cod at 0 the environment would carry 999999999.
    EXPECT_EQ(e.creadorPropio, 42);
    EXPECT_EQ(e.nombreCreadorPropio, QStringLiteral("Ana"));
    // Only the ending is checked, as the test sets no templates folder of its own.
    EXPECT_TRUE(e.carpetaPlantillas.endsWith(QStringLiteral("/Plantillas")));
}
