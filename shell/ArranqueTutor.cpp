#include "shell/ArranqueTutor.h"

#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/EsquemaSQLite.h"
#include "data/cDatabase.h"
#include "platform/Aleatorio.h"
#include "platform/Avisos.h"
#include "ui/ProgresoActualizacionBD.h"
#include "platform/EnlaceInstancia.h"
#include "platform/Fuentes.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/IniFilePlus.h"
#include "runtime/cLocalize.h"
#include "runtime/cResMgr.h"
#include "shell/AperturaBD.h"
#include "shell/AvisosSesion.h"
#include "runtime/Claves.h"
#include "shell/Cierre.h"
#include "shell/ComprobacionArranque.h"
#include "shell/EnlaceDDE.h"
#include "shell/FechasSQL.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"
#include "shell/Register.h"
#include "shell/TextosSesion.h"
#include "shell/TrasPintar.h"
#include "shell/Usuarios.h"
#include "shell/VentanasEntrada.h"
#include "shell/cmdLine.h"
#include "shell/frmAyudaLineaComandos.h"
#include "shell/ImagenesShell.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/RegistroVentanas.h"
#include "shell/VentanasUsuarios.h"
#include "ui/Auto_3D.h"
#include "ui/ConsultasListas.h"
#include "ui/ContextoUI.h"
#include "ui/OrigenListasBD.h"
#include "ui/RecursosImagenes.h"
#include "ui/frmStatus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <memory>
#include <utility>

namespace Arranque {
namespace {

struct Globales_ {
    std::unique_ptr<cLocalize> localizador;
    std::unique_ptr<EnlaceInstancia> enlace;
    QPointer<QWidget> ventana;
    std::unique_ptr<OrigenListasBD> origenListas;
    // The start is over and the main window shows.
    bool abierta = false;
    // Damage was told and the main window closed for it.
    bool cerradaPorDaño = false;
    // Damage was told, whenever found.
    bool dañoDicho = false;
};

Globales_& G()
{
    static Globales_ g;
    return g;
}

// The end the schema check asks for when the database cannot be used: it
// unwinds to the start, which ends the process.
struct FinInmediato {};

// What the data layer needs of the program, and the schema check after the
// opening.
void PreparaContextoDatos(cDatabase& bd, const Estado& e, const ValoresOpciones& o)
{
    Contexto& c = ContextoDatos();
    c.bd = &bd;
    c.creadorPropio = e.CreadorPropio;
    c.provinciaCreador = o.Prov;
    c.imagesPath = o.ImagesPath;
    c.tituloPrograma = TituloAplicacion();
    c.hashContraseña = [](QString& t) { return HashContraseña(t); };
    c.estadoSplash = [](int n) { EstadoSplash(n); };
    c.terminaPrograma = [] { throw FinInmediato{}; };
    InstalaProgresoActualizacion();
    FijaCompruebaVersionBD([](cDatabase& base, bool permitir) {
        ContextoDatos().bd = &base;
        bool actualizar = permitir;
        CompruebaVersionBD(actualizar);
    });
}

void Splash(int n)
{
    EstadoSplash(n);
}

void InicializaIdioma()
{
    G().localizador = std::make_unique<cLocalize>();
    cLocalize& loc = *G().localizador;
    loc.AppID = QStringLiteral("VelmoraTutor");
    loc.CarpetaPrograma = CarpetaPrograma();
    InstalaLocalizador(&loc);
    ConectaLocalizador(loc);
    TextosSesion::FijaLector([](int n) { return Globales::Consts(n); });
    TextosSesion::FijaTitulo([] { return TituloAplicacion(); });
    loc.SeleccionaAlArrancar(ValorOpcion(QStringLiteral("lang")));
}

// The login after a restart: the ticket of the ending instance stands for
// the password.
bool EntradaPorReinicio(cDatabase& bd)
{
    const QString ficha = ValorOpcion(QStringLiteral("reinicio"));
    if (ficha.isEmpty())
        return false;
    QString login;
    if (!ConsumeFichaReinicio(ficha, login))
        return false;
    if (login.compare(ValorOpcion(QStringLiteral("uname")), Qt::CaseInsensitive) != 0)
        return false;
    try {
        return EntraUsuario(bd, login, QString(), true, true);
    } catch (const ErrorEjecucion&) {
        return false;
    }
}

QSize PantallaReal()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1024, 768);
}

void DespachaEnlace(const QString& palabra, const QString& parametros)
{
    if (FrmMain* f = FrmMain::Instancia())
        f->ComandoDiferible(palabra, parametros);
}

// The change of user: another user closes the program's windows but the
// welcome menu, since none opened under the previous user's rights may stay.
// A window that keeps itself open (its own question answered so) is not asked
// for ever: the change is given up and the previous user goes on working.
void CambiarUsuario(FrmMain& principal)
{
    cDatabase* bd = BaseDatos();
    if (!bd)
        return;
    const Usuario anterior = UsuarioActual();
    const ResultadoCambio r = CambiaUsuario(*bd, ExisteOpcion(QStringLiteral("oldlogin")), &principal);
    if (r == ResultadoCambio::Cancelado)
        return;
    if (r == ResultadoCambio::OtroUsuario) {
        const QWidget* menu = principal.MenuBienvenida();
        if (!CierraVentanasHijas(principal.Area(), menu ? principal.MarcoDe(menu) : nullptr)) {
            UsuarioActual() = anterior;
            Mensaje(QStringLiteral("No se ha cambiado de usuario porque una de las ventanas abiertas no se ha "
                                   "cerrado. Ciérrela y vuelva a intentarlo."),
                    64, QStringLiteral("Cambiar usuario"));
        }
    }
    principal.PonDerechos(UsuarioActual().Derechos);
    principal.ActualizaMenu();
    principal.raise();
    principal.activateWindow();
}

// The shell's own windows, reached through the main window's dispatcher.
void RegistraVentanasShell()
{
    RegistroVentanas& r = RegistroVentanas::Global();
    r.RegistraVentana(QStringLiteral("frmUsuarios"), ModoVentana::HijaMdi,
                      [](FrmMain&) -> QWidget* { return BaseDatos() ? new FrmUsuarios(*BaseDatos()) : nullptr; });
    r.RegistraVentana(QStringLiteral("frmCambiaPasswd"), ModoVentana::Modal, [](FrmMain& f) -> QWidget* {
        return BaseDatos() ? new FrmCambiaPasswd(*BaseDatos(), &f) : nullptr;
    });
    r.RegistraVentana(QStringLiteral("frmVerUsuario"), ModoVentana::Modal, [](FrmMain& f) -> QWidget* {
        return BaseDatos() ? new FrmVerUsuario(*BaseDatos(), &f) : nullptr;
    });
    r.RegistraAccion(QStringLiteral("CambiarUsuario"), CambiarUsuario);
}

QWidget* CreaPrincipal(const Estado& e, const ValoresOpciones& o, const QString& archivo)
{
    RegistraVentanasShell();
    OpcionesPrincipal op;
    op.Titulo = TituloAplicacion();
    op.Debug = e.Debug;
    op.FastExit = !e.ConfirmarCierre;
    op.ActivarCursos = o.ActivarCursos;
    op.ArchivoLineaComandos = archivo;
    auto* f = new FrmMain(op);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->PonDerechos(UsuarioActual().Derechos);
    f->ActualizaMenu();
    f->AlCargarMenu = [] { EstadoSplash(1); };
    f->AlCerrar = [] { Termina(); };
    FijaDespachador([](const QString& c, const QString& p) {
        if (FrmMain* m = FrmMain::Instancia())
            m->Comando(c, p);
    });
    return f;
}

} // namespace

Ganchos& Gancho()
{
    static Ganchos g;
    return g;
}

Estado& EstadoPrograma()
{
    static Estado e;
    return e;
}

cLocalize* Localizador()
{
    return G().localizador.get();
}

EnlaceInstancia* Enlace()
{
    return G().enlace.get();
}

QWidget* VentanaPrincipal()
{
    return G().ventana.data();
}

void CargaRecursosIdioma()
{
    PreparaImagenesShell();
    cLocalize* loc = G().localizador.get();
    if (!loc || loc->GetCurrentLocal().isEmpty())
        return;
    QString ruta = loc->GetLocalsFile();
    if (ruta.endsWith(QStringLiteral(".fc"), Qt::CaseInsensitive))
        ruta.chop(3);
    ruta += QStringLiteral(".vrf");
    try {
        cResMgr recursos;
        recursos.OpenFile(ruta);
        CargaImagenesRecursos(recursos, AlmacenImagenes::Recursos());
        recursos.CloseFile();
    } catch (...) {
    }
}

void CargaImagenesRecursos(cResMgr& recursos, AlmacenImagenes& almacen)
{
    try {
        LeeImagenesRecursos(
            recursos, [&almacen](int n, const QImage& imagen) { almacen.Pon(n, imagen); },
            [&almacen](int n) { return almacen.Tiene(n); });
    } catch (...) {
    }
}

void CompruebaResolucion(const QSize& px)
{
    if (px.width() >= 800 && px.height() >= 600)
        return;
    Splash(3);
    const QString t = TituloAplicacion();
    MensajeDoble(Globales::Consts(21),
                 cLocalize::FormatString(Globales::Consts(22), t, px.width(), px.height()) + QStringLiteral("\r\n") +
                     cLocalize::FormatString(Globales::Consts(23), t),
                 EstiloMsg::Informacion, QString());
    Splash(2);
}

namespace {
// Once the database is open, an error that reaches the start is the
// database's: it names the file and where to mend it.
void ErrorBaseDatosAlArrancar(const ErrorEjecucion& err, bool alActualizar = false)
{
    ContextoDatos().terminaPrograma = nullptr;
    FrmStatus::Unload();
    Splash(3);
    if (err.Numero() == ErrorDatos::BaseDañada || err.Numero() == ErrorDatos::ArchivoEnUso) {
        G().dañoDicho = G().dañoDicho || err.Numero() == ErrorDatos::BaseDañada;
        InformaBaseNoUsable(err);
        return;
    }
    // No room for what the start writes: nothing to repair.
    if (err.Numero() == CodigoError::DiscoLleno) {
        InformaDiscoLleno(err.Descripcion());
        return;
    }
    const QString archivo = ArchivoBaseDatos();
    const QString cual = archivo.isEmpty()
                             ? QStringLiteral("el origen de datos «%1»").arg(Opciones().BDDSN)
                             : QStringLiteral("la base de datos «%1»").arg(archivo);
    const QString titulo = TituloAplicacion();
    QString texto = alActualizar ? QStringLiteral("%1 no puede actualizar %2 debido al siguiente error:")
                                 : QStringLiteral("%1 no puede leer %2 debido al siguiente error:");
    texto += QStringLiteral("\r\n%3\r\nPuede que la base de datos esté dañada. Cierre %1 y repárela con "
                            "Vadadidi Velmora, o recupere una copia de seguridad.");
    texto = texto.arg(titulo, cual, err.Texto());
    const QString copia = CopiaAntesDeActualizar();
    if (alActualizar && !copia.isEmpty())
        texto += QStringLiteral(" Antes de actualizarla se guardó una copia en «%1».").arg(copia);
    MensajeDoble(QStringLiteral("No se puede usar la base de datos."), texto, EstiloMsg::Error,
                 TextosSesion::Texto(3));
}

// Damage the check finds once the main window shows: its message, and the
// program ends. Nothing was written meanwhile: the engine holds every write.
void CierraPorDaño()
{
    // Once: the window's closing lets events run, and the watch with them.
    if (std::exchange(G().cerradaPorDaño, true))
        return;
    cDatabase* bd = BaseDatos();
    try {
        if (cMotor* m = bd ? bd->GetConnection() : nullptr)
            m->EsperaComprobacion();
    } catch (const ErrorEjecucion& err) {
        ErrorBaseDatosAlArrancar(err);
    }
    if (FrmMain* f = FrmMain::Instancia())
        f->FinDeSesion();
    if (QWidget* v = G().ventana)
        v->close();
    // Only a loop that runs ends: a request made outside one would end the
    // next loop as soon as it started.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(1);
}

int EjecutaPasos(const QStringList& argumentos, const Entorno& entorno)
{
    Estado& e = EstadoPrograma();
    e = Estado{};
    // The process: starting flag, program folder, command line, random seed.
    e.Iniciando = true;
    ContextoUI::PonIniciando(true);
    ContextoUI::PonSplash([](int n) { EstadoSplash(n); });
    ContextoUI::PonMensajesGenerales([](int n) { return Globales::Consts(n); });
    const QString carpetaInicial = QDir::currentPath();
    QDir::setCurrent(CarpetaPrograma());
    AnalizaLineaComandos(LineaDeArgumentos(argumentos));
    Aleatorio::Randomize();
    // Texts and pictures of the locale.
    InicializaIdioma();
    CargaRecursosIdioma();
    if (Gancho().CompruebaLibreriaJPEG) {
        try {
            Gancho().CompruebaLibreriaJPEG();
        } catch (const ErrorEjecucion&) {
            EstadoSplash(1);
            RegistraFuentesDeTexto();
            Mensaje(Globales::Consts(20), EstiloMsg::Error, TituloAplicacion());
            return 1;
        }
    }
    Auto_3D::IniciaAuto3D();
    if (Gancho().IniciaZip)
        Gancho().IniciaZip();
    if (Gancho().CreaGestorPlugins)
        Gancho().CreaGestorPlugins();
    // A second start hands over to the running instance.
    G().enlace = std::make_unique<EnlaceInstancia>(
        entorno.nombreEnlace.isEmpty() ? EnlaceInstancia::NombrePorDefecto() : entorno.nombreEnlace);
    if (G().enlace->Escucha() == EnlaceInstancia::Estado::OtraInstancia) {
        RegistraFuentesDeTexto();
        EntregaAInstanciaPrevia(*G().enlace, ArchivoLineaComandos(), carpetaInicial);
        return 0;
    }
    if (ExisteOpcion(QStringLiteral("?"))) {
        RegistraFuentesDeTexto();
        FrmAyudaLineaComandos ayuda;
        EjecutaDialogo(ayuda);
        return 0;
    }
    e.Debug = ExisteOpcion(QStringLiteral("debug"));
    e.ImportAlumnoUnico = false;
    e.AlumnoImportado = 0;
    e.ConfirmarCierre = !ExisteOpcion(QStringLiteral("fastexit"));
    e.UnidadIntercambio = ValorOpcion(QStringLiteral("fdd"));
    if (e.UnidadIntercambio.isEmpty())
        e.UnidadIntercambio = QStringLiteral("A:\\");
    // Settings, splash, database.
    AbreArchivoOpciones();
    LeeOpciones();
    e.OpcionesLeidas = true;
    FijaContraseñaAdministradorPredeterminada(Opciones().AdminDefaultPasswd);
    CargaSplash();
    e.BDEnlazada = ExisteBDEnlazada();
    ContextoUI::PonCarpetaImagenes(Opciones().ImagesPath);
    const ValoresOpciones& o = Opciones();
    ParametrosAperturaBD p;
    p.UseODBC = o.UseODBC;
    p.BDDSN = o.BDDSN;
    p.BDDSNType = o.BDDSNType;
    p.BDParams = o.BDParams;
    p.BDFile = o.BDFile;
    p.archivo = ArchivoAbsoluto(ArchivoLineaComandos(), carpetaInicial);
    p.selbd = ExisteOpcion(QStringLiteral("selbd"));
    p.carpetaPrograma = CarpetaPrograma();
    p.carpetaDatos = CarpetaDatos();
    p.contraseñaAdministrador = o.AdminDefaultPasswd;
    p.EstadoSplash = Splash;
    // The file's check runs beside the start; what the start writes waits
    // for it (the engine holds every write until it answers).
    p.comprobacionAparte = true;
    ComprobacionArranque::Descarta();
    if (AbreBaseDatos(p))
        return 1;
    cDatabase& bd = *BaseDatos();
    ComprobacionArranque::Vigila(&bd, [] { CierraVentanaEntrada(); });
    // Its writes wait for the login window on screen too.
    TrasPintar::Encola([] { ComprobacionArranque::Empieza(); });
    e.CreadorPropio = o.Cod != 0 ? o.Cod : 999999999;
    PreparaContextoDatos(bd, e, o);
    ContextoDatos().baseRecienCreada = BaseDatosCreada();
    try {
        LlamaCompruebaVersionBD(bd, true);
    } catch (const FinInmediato&) {
        ContextoDatos().terminaPrograma = nullptr;
        return 1;
    } catch (const ErrorEjecucion& err) {
        // An upgrade step that failed: the database stays as it was left.
        ErrorBaseDatosAlArrancar(err, true);
        return 1;
    }
    // From here on an end asked for by the data layer is immediate.
    ContextoDatos().terminaPrograma = nullptr;
    ContextoDatos().baseRecienCreada = false;
    try {
        SondeaFormatoFecha(bd);
    } catch (const ErrorEjecucion& err) {
        ErrorBaseDatosAlArrancar(err);
        return 1;
    }
    // The list fillers read the program's database; category lists left by an
    // instance that ended badly are rebuilt afresh. A shared server may hold
    // lists of instances running elsewhere, so those are left alone there.
    G().origenListas = std::make_unique<OrigenListasBD>([] { return BaseDatos(); }, ::ListaCategoriasBase,
                                                        ::LiberaCategoriasBase);
    InstalaOrigenListas(G().origenListas.get());
    // What follows until the login shows nothing and only writes the
    // program's own marks: it waits until the login window is on screen
    // (TrasPintar), and runs before the login returns in any case.
    // What writes waits for the file's check as well.
    if (!o.UseODBC)
        ComprobacionArranque::Encola([] {
            try {
                LimpiaListasCategorias();
            } catch (const ErrorEjecucion&) {
            }
        });
    // A database that cannot be written already had its warning; the import
    // would only fail again and blame the installation.
    if (Gancho().ImportaPlantillasPagina && !BaseDatosSoloLectura())
        ComprobacionArranque::Encola([] {
            cDatabase* base = BaseDatos();
            if (!base)
                return;
            try {
                Gancho().ImportaPlantillasPagina(*base);
            } catch (const ErrorEjecucion& err) {
                if (err.Numero() > 0 && err.Numero() != ErrorDatos::BaseDañada) {
                    const bool conSplash = SplashVisible();
                    if (conSplash)
                        Splash(3);
                    Mensaje(Globales::Consts(47), EstiloMsg::Informacion, Globales::Consts(48));
                    if (conSplash)
                        Splash(2);
                }
            }
        });
    ComprobacionArranque::Encola([creador = e.CreadorPropio] {
        if (cDatabase* base = BaseDatos()) {
            try {
                ActualizaCreador(*base, creador);
            } catch (const ErrorEjecucion&) {
            }
        }
    });
    // The program's marks on the machine, plug-in leftovers.
    TrasPintar::Encola([registra = entorno.registraSistema] {
        if (registra) {
            RegistraAplicacion();
            RegistraTipoPaquete();
        }
        if (Gancho().BorradosDiferidos) {
            try {
                Gancho().BorradosDiferidos();
            } catch (...) {
            }
        }
    });
    // The picture fonts (Symbol, Wingdings…) no window of the start uses.
    TrasPintar::Encola([] { RegistraFuentesSimbolo(); });
    if (Gancho().BaseAbierta)
        Gancho().BaseAbierta();
    // The splash's text, if it waited for the font list read meanwhile:
    // the login window stands in front of it, so it is drawn once that
    // window is on screen, and before the main window in any case.
    TrasPintar::Encola([] { CompletaSplash(); });
    // The user. A file the check found damaged meanwhile is not logged into.
    UsuarioActual() = Usuario{};
    if (bd.GetConnection()->Comprobacion() == EstadoComprobacion::Dañada) {
        TrasPintar::Completa();
        ComprobacionArranque::Completa();
    }
    if (!EntradaPorReinicio(bd)) {
        OpcionesEntrada entrada;
        entrada.uname = ValorOpcion(QStringLiteral("uname"));
        entrada.passwd = ValorOpcion(QStringLiteral("passwd"));
        entrada.oldlogin = ExisteOpcion(QStringLiteral("oldlogin"));
        entrada.WindowsLogin = o.WindowsLogin;
        entrada.splashVisible = SplashVisible();
        try {
            EntradaAlArrancar(bd, entrada);
        } catch (...) {
            // A login that failed before its window was painted still does
            // what this start left for that moment.
            TrasPintar::Completa();
            throw;
        }
    }
    TrasPintar::Completa();
    // Without a user, or once the check has answered, what is queued runs
    // now; this raises, on a damaged file, the error the start tells of.
    // Otherwise the main window does not wait for the check: what is queued
    // runs when it answers or before anything else writes.
    if (UsuarioActual().Index == 0 || !ComprobacionArranque::EnCurso())
        ComprobacionArranque::Completa();
    if (UsuarioActual().Index == 0) {
        Termina();
        return 0;
    }
    ComprobacionArranque::Sigue([] {
        if (G().abierta)
            CierraPorDaño();
    });
    e.Iniciando = false;
    ContextoUI::PonIniciando(false);
    CompruebaResolucion(entorno.pantalla ? entorno.pantalla() : PantallaReal());
    // The main window.
    QWidget* ventana = Gancho().CreaVentanaPrincipal ? Gancho().CreaVentanaPrincipal() : nullptr;
    if (!ventana)
        ventana = CreaPrincipal(e, o, ArchivoAbsoluto(ArchivoLineaComandos(), carpetaInicial));
    G().enlace->FijaDespachador(Gancho().Despachador ? Gancho().Despachador : DespachaEnlace);
    G().ventana = ventana;
    FijaVentanaPrincipal(ventana);
    ContextoUI::PonVentanaPrincipal(ventana);
    ventana->show();
    QCoreApplication::processEvents();
    if (Gancho().CargaPlugins) {
        try {
            Gancho().CargaPlugins();
        } catch (...) {
        }
    }
    if (FrmSplash* s = ::Splash())
        s->IniciaCierre();
    // From here damage the check finds closes the window; found while it
    // opened, it ends the start.
    G().abierta = true;
    if (!ComprobacionArranque::EnCurso()) {
        if (bd.GetConnection()->Comprobacion() == EstadoComprobacion::Dañada) {
            CierraPorDaño();
            return 1;
        }
        ComprobacionArranque::Completa();
    }
    return Continuar;
}

} // namespace

int Ejecuta(const QStringList& argumentos, const Entorno& entorno)
{
    int r = 1;
    try {
        r = EjecutaPasos(argumentos, entorno);
    } catch (const ErrorEjecucion& err) {
        if (!BaseDatos() || !BaseDatos()->IsOpen())
            throw;
        ErrorBaseDatosAlArrancar(err);
    }
    // Above all when the database cannot be used: a restore that died may
    // have left the teacher's data beside it.
    if (EstadoPrograma().OpcionesLeidas && Gancho().RestosOperaciones)
        Gancho().RestosOperaciones();
    return r;
}

void Termina()
{
    Estado& e = EstadoPrograma();
    if (e.Terminado)
        return;
    e.Terminado = true;
    // The start's writes, if the check has not answered yet; none on damage,
    // which is told before the program ends, once.
    try {
        ComprobacionArranque::Completa();
    } catch (const ErrorEjecucion& err) {
        if (err.Numero() != ErrorDatos::BaseDañada || !G().dañoDicho)
            ErrorBaseDatosAlArrancar(err);
    }
    ParametrosFin p;
    p.debug = e.Debug;
    p.bd = BaseDatos();
    p.antesDeReiniciar = [] {
        if (G().enlace)
            G().enlace->Cierra();
    };
    FinPrograma(p);
}

void Libera()
{
    G().abierta = false;
    G().cerradaPorDaño = false;
    G().dañoDicho = false;
    if (G().ventana)
        delete G().ventana.data();
    EstadoSplash(1);
    G().enlace.reset();
    InstalaLocalizador(nullptr);
    G().localizador.reset();
    TextosSesion::FijaLector({});
    TextosSesion::FijaTitulo({});
    FijaVentanaPrincipal(nullptr);
    ContextoUI::PonVentanaPrincipal(nullptr);
    ContextoUI::PonIniciando(false);
    ContextoUI::PonSplash({});
    ContextoUI::PonMensajesGenerales({});
    FijaDespachador({});
    ContextoDatos().bd = nullptr;
    InstalaOrigenListas(nullptr);
    G().origenListas.reset();
    TrasPintar::Descarta();
    ComprobacionArranque::Descarta();
    for (const char* n : {"frmUsuarios", "frmCambiaPasswd", "frmVerUsuario", "CambiarUsuario"})
        RegistroVentanas::Global().Quita(QString::fromLatin1(n));
    UsuarioActual() = Usuario{};
}

} // namespace Arranque
