/*
 * Describes a chosen package, imports it or works through a queue of them, and reports the outcome
 * in message boxes. Each run builds a new cPackage in Pk with this object as its listener, so
 * progress, messages and the replace question come back through the last methods.
 * ImportarUnPaquete gathers failures as lines in Pk->Errores, which ImportarDescrito and
 * ImportarTodo read afterwards. ImportarDescrito takes the path a successful Describe left in
 * RutaPaquete; ImportarTodo takes those in Cola. The flags ocupado_ and importando_ turn away a
 * second start, since message boxes and progress updates run the event loop.
 */
#include "exchange/ImportadorPaquetes.h"

#include "data/CambiosBD.h"
#include "exchange/ModoImportacion.h"
#include "package/TextosPaquete.h"
#include "package/backup/cBackup.h"
#include "package/cPackage.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "ui/ContextoUI.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmStatus.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScopedValueRollback>

#include <algorithm>
#include <vector>

namespace {
const QString kInf = QStringLiteral("Package.inf");

// Our own texts after the window's table: the refusals of what needs the
// Admin right, and the plug-in packages while no installer is set.
enum : int {
    kPluginSinDerecho = 47,
    kCopiaSinDerecho = 48,
    kCopiaRehusada = 49,
    // The last position of the list: number 50 lands in c[49], so one more text needs a longer
    // list in ConstsPorDefecto.
    kSinInstalador = 50,
};

QStringList ConstsPorDefecto()
{
    // Numbers given no text here (8 to 33, and 42) stay as empty strings, so that the later ones
    // keep their positions.
    QStringList c;
    c.reserve(50);
    for (int i = 0; i < 50; ++i)
        c << QString();
    // Texts are numbered from 1 and the list from 0: pon(34, t) fills c[33].
    auto pon = [&c](int n, const QString& t) { c[n - 1] = t; };
    pon(1, TextoPaquete(TextoPaq::ErroresImportacion));
    pon(2, QStringLiteral("¿Desea ver un listado de los errores encontrados?"));
    pon(3, QStringLiteral("Errores durante la importación"));
    pon(4, QStringLiteral("Lista de errores"));
    pon(5, QStringLiteral("Seleccione un paquete para ver su información."));
    pon(6, QStringLiteral("La carpeta seleccionada no es accesible."));
    pon(7, QStringLiteral("El paquete seleccionado requiere una versión más reciente de Velmora o está dañado."));
    pon(34, QStringLiteral("El paquete seleccionado ya está en la lista de importación múltiple."));
    pon(35, QStringLiteral("La importación se realizó correctamente."));
    pon(36, QStringLiteral("Importar"));
    pon(37, QStringLiteral("La importación se realizó correctamente."));
    pon(38, QStringLiteral("Importar"));
    pon(39, QStringLiteral("Introduzca la ruta de un recurso de red."));
    pon(40, QStringLiteral("Conectar a recurso"));
    pon(41,
        QStringLiteral("No se pudo realizar la conexión al recurso de red %1. Compruebe que tanto el nombre de la "
                       "máquina como el del recurso son correctos, y que la máquina remota está en funcionamiento y "
                       "conectada a la red."));
    pon(43, QStringLiteral("El paquete importado tiene algunos elementos presentes en la base de datos principal. "
                           "¿Desea sustituir los elementos de la base de datos con los del paquete?"));
    pon(44, QStringLiteral("Importar paquete"));
    pon(45, QStringLiteral("&Más"));
    pon(46, QStringLiteral("&Menos"));
    pon(kPluginSinDerecho, QStringLiteral("Solo un usuario con permiso de administración puede instalar plugins."));
    pon(kCopiaSinDerecho,
        QStringLiteral("Solo un usuario con permiso de administración puede restaurar copias de seguridad."));
    pon(kCopiaRehusada, QStringLiteral("No se restauró la copia de seguridad."));
    pon(kSinInstalador, QStringLiteral("Esta versión de Velmora todavía no puede instalar plugins."));
    return c;
}

// Package.inf in the folder, whatever the case of its name.
bool HayInf(const QString& carpeta)
{
    // An empty path would make QDir list the program's working directory, and a Package.inf lying
    // there would be taken for the package's.
    if (carpeta.isEmpty())
        return false;
    if (QFileInfo(UneRuta(carpeta, kInf)).isFile())
        return true;
    // Reached when the exact name is missing: on a file system that tells case apart, PACKAGE.INF
    // is found only by going through the names.
    const QStringList nombres = QDir(carpeta).entryList(QDir::Files | QDir::Hidden);
    for (const QString& n : nombres)
        if (n.compare(kInf, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The hourglass for the length of a description.
class RelojArena {
public:
    RelojArena()
    {
        // The cursor belongs to QApplication, so a program without a graphical application object
        // skips it.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor), puesto_ = true;
    }
    ~RelojArena()
    {
        // Override cursors are stacked; restoring without having set one would take away somebody
        // else's.
        if (puesto_)
            QApplication::restoreOverrideCursor();
    }

private:
    bool puesto_ = false;
};

void CedeEventos()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
} // namespace

namespace {
// A full disk (or a file at its largest size) stops every package after it
// too; any other cause is named only when it is every package's.
CausaErrores CausaDelLote(const std::vector<CausaErrores>& causas)
{
    // The order decides when both are present: TamañoMaximo is looked for first. One DiscoLleno
    // among several PaqueteDañado is enough to name the full disk.
    for (const CausaErrores c : {CausaErrores::TamañoMaximo, CausaErrores::DiscoLleno})
        if (std::find(causas.begin(), causas.end(), c) != causas.end())
            return c;
    // The emptiness test comes first because all_of holds for an empty list, which has no
    // causas[0]. Two equal causes give that cause; two different ones fall through to
    // PaqueteDañado.
    if (!causas.empty() && std::all_of(causas.begin(), causas.end(), [&](CausaErrores c) { return c == causas[0]; }))
        return causas[0];
    return CausaErrores::PaqueteDañado;
}
} // namespace

InstaladorPlugins& InstaladorDePlugins()
{
    // One installer for the whole program, made at the first call and changed through the returned
    // reference. InstalaPlugin tests it before use, as it may not have been set.
    static InstaladorPlugins instalador;
    return instalador;
}

ImportadorPaquetes::ImportadorPaquetes(InterfazImportar interfaz) : interfaz_(std::move(interfaz))
{
    LocalizeConstants();
}

ImportadorPaquetes::~ImportadorPaquetes()
{
    // The package got this object as its listener in NuevoPaquete; the link is cut first so that
    // nothing done while the package goes away calls an importer already being destroyed.
    if (Pk)
        Pk->FijaOyente(nullptr);
}

void ImportadorPaquetes::LocalizeConstants()
{
    // Starting from the defaults again means that a repeated call never localizes texts that were
    // localized before.
    Consts = ConstsPorDefecto();
    ContextoUI::LocalizaConsts(QStringLiteral("frmImportarPaquete2"), Consts);
}

std::unique_ptr<cPackage> ImportadorPaquetes::NuevoPaquete()
{
    // The environment is asked for anew for each package; without the callback a default one is
    // used.
    return std::make_unique<cPackage>(interfaz_.entorno ? interfaz_.entorno() : EntornoImportacion(), this);
}

bool ImportadorPaquetes::EsAdmin() const
{
    // With no callback the answer is no, so plug-ins and backup restores are refused unless the
    // owner says otherwise.
    return interfaz_.esAdmin && interfaz_.esAdmin();
}

// False means nothing was done and d is untouched. True means d was filled in, even if only with
// the text that says why the package cannot be shown.
bool ImportadorPaquetes::Describe(int clase, const QString& ruta, Descripcion& d)
{
    if (clase == 0 || ocupado_ || importando_)
        return false;
    // While this is set, a nested Describe, ImportarDescrito and ImportarTodo return at once, so
    // none of them replaces Pk under this call. The rollback restores it on each way out.
    QScopedValueRollback<bool> ocupado(ocupado_, true);
    RelojArena reloj;
    d = {};
    if (clase == 3) {
        d.texto = Const(5);
        return true;
    }
    Pk = NuevoPaquete();
    bool hallado = false, fallo = false;
    try {
        Pk->Abrir(ruta);
        hallado = HayInf(Pk->CarpetaTrabajo());
        if (hallado) {
            d.texto = Pk->ObtieneInfo();
            d.importable = Pk->PuedeImportar;
        }
    } catch (const ErrorEjecucion&) {
        // A damaged or newer container: described below, never imported.
        fallo = true;
        // The exception may come from ObtieneInfo, after HayInf had already said yes; left true,
        // the damaged package would become RutaPaquete.
        hallado = false;
        d.importable = false;
    }
    if (hallado) {
        // Changes only after a full description, as ImportarDescrito imports whatever path is
        // here.
        RutaPaquete = ruta;
    } else if (ruta.right(4).toLower() == QLatin1String(".pkg")) {
        // Tested before the folder cases, so a .PKG file gets this text both when it fails to open
        // and when it opens without a Package.inf.
        d.texto = Const(7);
    } else if (fallo || !QDir(ruta).isReadable()) {
        d.texto = Const(6);
    } else {
        // A folder that can be read but holds no package is no error: the user is just asked to
        // choose one.
        d.texto = Const(5);
    }
    // The description is already settled, so a failure to close does not change it.
    try {
        Pk->Cerrar();
    } catch (const ErrorEjecucion&) { }
    return true;
}

void ImportadorPaquetes::Rehusa(const QString& texto, bool enLote)
{
    Mensaje(texto, EstiloMsg::Informacion, Titulo);
    // Makes ImportarDescrito return without a success message or an error list, the user having
    // just read the refusal.
    Pk->Cancelar = true;
    // A batch does not consult Cancelar: the refusal joins its error lines.
    if (enLote || lote_)
        Pk->Errores.AddItem(texto);
}

bool ImportadorPaquetes::AutorizaRestauracion(bool enLote)
{
    if (!EsAdmin()) {
        Rehusa(Const(kCopiaSinDerecho), enLote);
        return false;
    }
    // Asked by the restore once the backup has passed its checks: a backup
    // that would be refused is refused without the question.
    cPackage* paquete = Pk.get();
    // Returning true only lets the import start; the question comes later, from within Importar.
    // The function keeps plain pointers, so it must not be called once this importer or the
    // package is gone.
    Pk->Entorno().confirmaRestauracion = [this, paquete, enLote] {
        if (Mensaje(cBackup::Consts(8), EstiloMsg::SiNo | EstiloMsg::Pregunta | EstiloMsg::Boton2, Titulo)
            == RespuestaMsg::Si)
            return true;
        // In a batch a declined restore counts as an error line, otherwise the package would pass
        // for imported in the final message.
        if (enLote || lote_)
            paquete->Errores.AddItem(Const(kCopiaRehusada));
        return false;
    };
    return true;
}

void ImportadorPaquetes::InstalaPlugin(const QString& ruta, bool enLote)
{
    if (!EsAdmin()) {
        Rehusa(Const(kPluginSinDerecho), enLote);
        return;
    }
    // A package file is extracted whole into its private folder; a package
    // folder is installed from where it stands.
    if (!Pk->ArchivoPaquete().isEmpty()) {
        // Extraction reports its failures by adding lines, and the list may hold some already, so
        // the counts are compared: 2 before and 3 after means it failed, and a half-extracted
        // plug-in is not installed.
        const int antes = Pk->Errores.ListCount();
        Pk->DescomprimirEx({}, {});
        if (Pk->Errores.ListCount() != antes)
            return;
    }
    const QString carpeta = Pk->CarpetaTrabajo();
    const InstaladorPlugins& instala = InstaladorDePlugins();
    // Without an installer the result is made here with a single line, which then follows the same
    // path as a real installer's errors. A result with no lines is a success.
    const InstalacionPlugin hecha = instala ? instala(carpeta) : InstalacionPlugin{{Const(kSinInstalador)}};
    for (const QString& l : hecha.lineas)
        Pk->Errores.AddItem(l);
    Pk->AnotaCausa(hecha.causa);
}

// Leaves the outcome in Pk, where the caller reads Errores, Avisos, Cancelar and Causa; an
// ErrorEjecucion becomes an error line and goes no further. enLote says whether the replace answer
// of the package before it applies.
void ImportadorPaquetes::ImportarUnPaquete(const QString& ruta, bool enLote)
{
    QScopedValueRollback<bool> importando(importando_, true);
    if (interfaz_.habilita)
        interfaz_.habilita(false);
    if (!Pk)
        Pk = NuevoPaquete();
    // Set once the import has begun: what it wrote, the windows show.
    bool importado = false;
    try {
        Pk->Abrir(ruta);
        // Abrir starts asking again: a batch carries the earlier answer.
        if (enLote) {
            Pk->PreguntaReemplazo = PreguntaReemplazoLote;
            Pk->Reemplazar = ReemplazarLote;
        }
        const std::int16_t tipo = Pk->ObtieneTipo();
        if (tipo == TipoPaq::Plugin) {
            InstalaPlugin(ruta, enLote);
        } else if (tipo == 0) {
            // No readable description: queued packages were never described,
            // and importing nothing is no success.
            Pk->AnotaError(TextoPaquete(TextoPaq::Dañado));
        } else if (tipo != TipoPaq::Copia || AutorizaRestauracion(enLote)) {
            // Reached by ordinary packages without a question, and by backups only once
            // AutorizaRestauracion has agreed.
            Pk->Alumno(ModoImportacionActual().AlumnoImportacion);
            importado = true;
            Pk->Importar();
        }
    } catch (const ErrorEjecucion& e) {
        Pk->AnotaError(e);
    }
    // A try of its own, so the package is closed after a failed import too, and an error on
    // closing is added to the earlier ones.
    try {
        Pk->Cerrar();
    } catch (const ErrorEjecucion& e) {
        Pk->AnotaError(e);
    }
    // Kept for the next package of a batch. If the first asks and the user answers, Reemplazo
    // turns PreguntaReemplazo off; the second receives that and the same Reemplazar, and does not
    // ask again.
    PreguntaReemplazoLote = Pk->PreguntaReemplazo;
    ReemplazarLote = Pk->Reemplazar;
    if (interfaz_.habilita)
        interfaz_.habilita(true);
    // Installed plug-ins and refused backups leave importado false and announce no database
    // change.
    if (importado)
        AvisaCambiosBD();
}

void ImportadorPaquetes::ImportarDescrito()
{
    if (importando_ || ocupado_)
        return;
    // A new package, so that no errors or warnings from the description mix with those of the
    // import.
    Pk = NuevoPaquete();
    ImportarUnPaquete(RutaPaquete, false);
    if (Pk->Cancelar)
        return;
    // Warnings alone do not make a failure: they are appended to the success text. With errors,
    // they follow them in the list.
    if (Pk->Errores.ListCount() == 0) {
        Mensaje(ConAvisos(Const(35), Pk->Avisos), EstiloMsg::Informacion, Const(36));
    } else {
        cLista lista;
        lista.AddFrom(Pk->Errores);
        lista.AddFrom(Pk->Avisos);
        MostrarErroresImportacion(lista, {RutaPaquete}, Pk->Causa());
    }
}

QString ImportadorPaquetes::ConAvisos(const QString& texto, const cLista& avisos)
{
    return ConAvisosPaquete(texto, avisos);
}

void ImportadorPaquetes::ImportarTodo()
{
    if (importando_ || ocupado_)
        return;
    // Covers the whole batch, including its first package, which is imported with enLote false;
    // Rehusa and the restore question test both flags for that reason.
    QScopedValueRollback<bool> enLote(lote_, true);
    cLista lote, avisos;
    QStringList conErrores;
    std::vector<CausaErrores> causas;
    // The queue may grow meanwhile (a path sent by another instance): what
    // was queued when the batch started is imported.
    const QStringList rutas = Cola;
    for (int i = 0; i < rutas.size(); ++i) {
        Pk = NuevoPaquete();
        // With three paths enLote is false, true, true: the first starts with no earlier answer,
        // so one left by a previous batch is not used.
        ImportarUnPaquete(rutas[i], i > 0);
        if (Pk->Errores.ListCount() > 0) {
            conErrores << rutas[i];
            // The path heads its package's errors, since the lines of the whole batch end up in
            // one list.
            lote.AddItem(QStringLiteral("*** ") + rutas[i]);
            lote.AddFrom(Pk->Errores);
            causas.push_back(Pk->Causa());
        }
        // Taken from packages that went well too, whose warnings would be lost when the next one
        // replaces Pk.
        avisos.AddFrom(Pk->Avisos);
    }
    if (lote.ListCount() == 0) {
        Mensaje(ConAvisos(Const(37), avisos), EstiloMsg::Informacion, Const(38));
    } else {
        lote.AddFrom(avisos);
        MostrarErroresImportacion(lote, conErrores, CausaDelLote(causas));
    }
}

void ImportadorPaquetes::MostrarErroresImportacion(const cLista& lista, const QStringList& paquetes,
                                                   CausaErrores causa)
{
    if (lista.ListCount() == 0)
        return;
    CedeEventos();
    // A damaged package is what Const(1) suspects; any other cause known is
    // named instead.
    const QString texto = (causa != CausaErrores::PaqueteDañado
                               ? TextoErroresImportacion(causa, int(paquetes.size()))
                               : Const(1))
                              .replace(QStringLiteral("%1"), NombraPaquetes(paquetes));
    // The list opens only on a Yes; any other answer ends here.
    if (Mensaje(texto + QStringLiteral("\r\n\r\n") + Const(2), EstiloMsg::SiNo | EstiloMsg::Exclamacion, Const(3))
        != RespuestaMsg::Si)
        return;
    CedeEventos();
    // Over the import window, which the list would otherwise hide.
    Peticion p;
    p.tipo = TipoPeticion::MuestraLista;
    p.titulo = Const(4);
    for (std::int32_t i = 0; i < lista.ListCount(); ++i)
        p.opciones << lista.List(i);
    p.dueño = interfaz_.ventana ? interfaz_.ventana : ContextoUI::VentanaPrincipal();
    Pregunta(p);
}

void ImportadorPaquetes::AvisaCola()
{
    if (interfaz_.colaCambiada)
        interfaz_.colaCambiada();
}

void ImportadorPaquetes::AñadeACola(const QString& ruta)
{
    // Adds without looking for duplicates, which is AñadeSiFalta's part. The selection moves
    // before the notice, so whoever redraws the queue finds the new row chosen: with 3 queued, the
    // fourth is row 3.
    Cola << ruta;
    Seleccion = int(Cola.size()) - 1;
    AvisaCola();
}

bool ImportadorPaquetes::AñadeSiFalta(const QString& ruta)
{
    // Paths are compared as exact text: two spellings of one file, differing in case for instance,
    // count as two packages.
    const int i = int(Cola.indexOf(ruta));
    if (i >= 0) {
        Seleccion = i;
        AvisaCola();
        Mensaje(Const(34), EstiloMsg::Informacion, Titulo);
        return false;
    }
    AñadeACola(ruta);
    return true;
}

void ImportadorPaquetes::QuitaSeleccion()
{
    if (Seleccion < 0 || Seleccion >= Cola.size())
        return;
    Cola.removeAt(Seleccion);
    // The rows below have moved up, so the old number would now name another package; -1 stands
    // for no selection.
    Seleccion = -1;
    AvisaCola();
}

void ImportadorPaquetes::Selecciona(int fila)
{
    // A row outside the queue clears the selection: with 3 queued, row 3 gives -1.
    Seleccion = fila >= 0 && fila < Cola.size() ? fila : -1;
}

void ImportadorPaquetes::HideStatus()
{
    if (FrmStatus::Cargado())
        FrmStatus::Unload();
}

void ImportadorPaquetes::Message(QString& texto)
{
    Mensaje(texto, EstiloMsg::Informacion, Titulo);
}

void ImportadorPaquetes::Reemplazo(bool& respuesta)
{
    // Anything but a Yes leaves the database's elements as they are.
    respuesta = Mensaje(Const(43), EstiloMsg::SiNo | EstiloMsg::Pregunta, Const(44)) == RespuestaMsg::Si;
    // One answer serves the rest of the package, and the rest of a batch through
    // ImportarUnPaquete.
    if (Pk)
        Pk->PreguntaReemplazo = false;
}

void ImportadorPaquetes::SetStatus(QString& titulo, QString& mensaje, std::int32_t& valor, std::int32_t& maximo)
{
    // A package row takes microseconds and each update of the window yields
    // to the event loop: the bar is moved when the texts or the range change,
    // at its end, and otherwise every few milliseconds, not once per row.
    FrmStatus& s = FrmStatus::Global();
    const bool igual = s.windowTitle() == titulo && s.Mensaje() == mensaje && s.Max() == maximo;
    // The clock is not valid before the first update, which therefore gets through. Row 5 of 1000
    // is skipped if the last update was under kMsEstado ago; row 1000 of 1000 is shown regardless,
    // so the bar does not stop short.
    if (igual && valor < maximo && relojEstado_.isValid() && !relojEstado_.hasExpired(kMsEstado))
        return;
    if (s.windowTitle() != titulo)
        s.setWindowTitle(titulo);
    if (s.Mensaje() != mensaje)
        s.PonMensaje(mensaje);
    // The range goes in before the value, so that the value is set against the new maximum and not
    // the previous one.
    if (s.Max() != maximo)
        s.Max(maximo);
    s.Value(valor);
    // Restarted once the window has been updated, so the time spent on that does not count towards
    // the interval.
    relojEstado_.start();
}

void ImportadorPaquetes::ShowStatus()
{
    FrmStatus::Global().Mostrar(QString(), QString(), 1, true);
}
