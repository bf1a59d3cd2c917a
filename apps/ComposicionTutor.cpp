/*
 * Plugs the tutor's windows, dialogs, page and picture selectors and package drivers into the
 * program-wide tables through which the libraries reach one another. ComponeTutor makes the
 * registrations, and the lambdas and function addresses it stores are called later, by the
 * start-up hooks, the options dialog and the package operations. Those operations take their
 * folders and creator from EntornoPaqueteTutor.
 */
#include "apps/Composicion.h"

#include "exchange/Plugins.h"
#include "exchange/frmExportar.h"
#include "exchange/frmImportarPaquete2.h"
#include "media/ExportacionLibro.h"
#include "media/frmImagenes.h"
#include "media/frmLibros.h"
#include "media/frmTextos.h"
#include "media/video/frmVideos.h"
#include "options/HojaPlugins.h"
#include "options/frmOpciones2.h"
#include "package/ControladoresContenido.h"
#include "package/EntornoPrograma.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/ventanas/EntornoPaqueteOpciones.h"
#include "printing/InstalaImpresion.h"
#include "printing/enlace/RegistroPlantillas.h"
#include "printing/frmSelForm.h"
#include "questions/VisoresElementos.h"
#include "questions/frmCategorias2.h"
#include "questions/frmPreguntas.h"
#include "runtime/FileFunction.h"
#include "runtime/cLista.h"
#include "shell/ArranqueTutor.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "students/DialogosAlumnos.h"
#include "students/DialogosCarpetas.h"
#include "students/DialogosGrupos.h"
#include "tests/DialogosTests.h"
#include "tests/calificacion/Calificacion.h"
#include "tests/correctores/frmCorrectores.h"
#include "tests/frmGenerarTests.h"
#include "tests/frmTests2.h"
#include "tracking/frmAlumnos2.h"
#include "tracking/frmEditaInforme.h"

namespace {
// Packages are made and read with the program's folders and settings as
// they stand when the operation starts.
EntornoPaquete EntornoPaqueteTutor()
{
    const ValoresOpciones& o = Opciones();
    // The folders come from the options; the lines below set the debug flag and the creator on top
    // of them.
    EntornoPaquete e = EntornoPaqueteOpciones();
    e.depuracion = Arranque::EstadoPrograma().Debug;
    // The creator as the options hold it now; the placeholder while they name none.
    e.creadorPropio = o.Cod != 0 ? o.Cod : 999999999;
    e.nombreCreadorPropio = o.Nombre;
    return e;
}
} // namespace

void ComponeTutor()
{
    InstalaControladoresContenido();
    // Backups are restored from the import window and made from the options dialog.
    InstalaControladoresCopia();
    // The function's address is handed over, not its result, so a folder changed in the options
    // later reaches the next EntornoDelPrograma().
    FijaEntornoDelPrograma(&EntornoPaqueteTutor);
    // Only stored here: the clean-up runs when start-up calls the hook, and it asks for the
    // environment at that moment.
    Arranque::Gancho().RestosOperaciones = [] {
        BorraRestosAlArrancar(EntornoDelPrograma(), QStringLiteral("Velmora Tutor"));
    };
    InstalaCalificacion();
    RegistraVentanasCategorias();
    RegistraVentanasPreguntas();
    RegistraVentanasTests();
    RegistraVentanasCorrectores();
    RegistraVentanaTests2();
    RegistraDialogosAlumnos();
    RegistraDialogoGenerarTests();
    RegistraVentanasGrupos();
    RegistraVentanasCarpetas();
    RegistraVentanasTextos();
    RegistraVentanasVideos();
    RegistraVentanasImagenes();
    RegistraVentanasLibros();
    InstalaExportacionLibros();
    RegistraVentanasPlantillas();
    RegistraDialogosListado();
    InstalaImpresion();
    RegistraVentanasSeguimiento();
    RegistraDialogoOpciones();
    RegistraHojaPlugins();
    RegistraVentanaExportar();
    RegistraVentanasImportar();
    // The import window hands plug-in packages to the plug-in installer.
    InstaladorDePlugins() = &InstalaPluginImportado;
    // A reference to the shared table: these two assignments replace whatever the registrations
    // above put in the same entries.
    EntornoOpciones& opciones = EntornoDialogoOpciones();
    opciones.SeleccionaFormulario = [](std::int32_t actual) { return FrmSelForm::Mostrar(actual); };
    // The selector is looked up at each call, so one plugged in later is still used; an empty
    // entry gives 0 instead of a call to an empty function.
    opciones.SeleccionaImagen = [] { return Selectores().SeleccionaImagen ? Selectores().SeleccionaImagen() : 0; };
    ConectaPluginsTutor();
}
