/*
 * Drives the wizard's panels: Siguiente sends each one to its own step, which checks the controls
 * in c, records the result in the options and picks the next panel, while Anterior only changes
 * the panel. A new or existing database is opened in AbreBaseDatos, which lends the global data
 * context to the schema check and then puts it back. The open database stays in bd_ until the
 * password step writes to it. If the opening fails, motivoBD_ keeps the reason, which that step
 * can still show later.
 */
#include "config/LogicaAsistente.h"

#include "config/BuscaApp.h"
#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/Esquema.h"
#include "data/OrigenDatos.h"
#include "data/cDatabase.h"
#include "platform/Avisos.h"
#include "platform/EstiloMsg.h"
#include "runtime/Claves.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/cLocalize.h"
#include "shell/AperturaBD.h"
#include "shell/Opciones.h"
#include "tests/calificacion/Calificacion.h"

#include <QDir>
#include <QFileInfo>
#include <sys/vfs.h>

namespace {
const QString kNombreBD = QStringLiteral("BD.mdb");
const QString kImagenes = QStringLiteral("Imágenes");
// Where the driving school's tables are usually reached on another computer.
const QString kCarpetaRondaxoRed = QStringLiteral("/mnt/servidor/Rondaxo");

// The schema check asks to end the program for a database newer than this
// one: here that only means the database cannot be used.
struct BaseNoUtilizable { };

// Makes a typed folder absolute and tidy: with /home/a as the current directory, "datos/../x"
// becomes /home/a/x. The steps use it so that the network check and the recorded paths speak of
// the same folder.
QString Absoluta(const QString& carpeta)
{
    const QString c = RutaNativa(carpeta.trimmed());
    return QDir::isAbsolutePath(c) ? QDir::cleanPath(c) : QDir::cleanPath(QDir::current().absoluteFilePath(c));
}
} // namespace

bool EnSistemaDeRed(const QString& carpeta)
{
    // The folder may not have been made yet, and statfs needs an existing path. If only /mnt/a
    // exists, /mnt/a/b/c climbs two levels and the answer is that of /mnt/a; the climb stops at
    // the root.
    QString c = Absoluta(carpeta);
    while (!c.isEmpty() && !QFileInfo::exists(c) && c != QStringLiteral("/"))
        c = QFileInfo(c).path();
    struct statfs s { };
    // A failed query counts as not on the network, so the wizard goes on without its warning.
    if (c.isEmpty() || ::statfs(QFile::encodeName(c).constData(), &s) != 0)
        return false;
    // f_type can be a signed 32-bit value on some platforms, where the first two numbers would be
    // negative; the cast lets them match the unsigned constants.
    switch (static_cast<unsigned long>(s.f_type)) {
    case 0xFF534D42UL: // cifs
    case 0xFE534D42UL: // smb2
    case 0x517BUL: // smb
    case 0x6969UL: // nfs
        return true;
    default: return false;
    }
}

bool CreaBaseDesdePlantilla(const QString& archivoBD, const QString& carpetaImagenes)
{
    const QString plantilla = UneRuta(CarpetaPrograma(), QStringLiteral("Plantillas/BD.mdb"));
    const QString contraseña = Opciones().AdminDefaultPasswd;
    const bool copiada = CopiaPlantillaBD(
        plantilla, archivoBD, [&contraseña](const QString& temporal) { PonContraseñaInicialBD(temporal, contraseña); });
    // One level, as the database's own folder is not made either: a folder
    // typed wrong leaves nothing behind.
    if (!carpetaImagenes.isEmpty())
        QDir().mkdir(carpetaImagenes);
    // The result speaks of the database alone: a pictures folder that already exists or cannot be
    // made does not change it.
    return copiada;
}

LogicaAsistente::LogicaAsistente(ValoresOpciones& opciones) : o_(opciones)
{
    // This is a public member so that a caller can put another check in its place; an empty one is
    // taken as no network.
    EnRed = EnSistemaDeRed;
    LocalizeConstants();
}

LogicaAsistente::~LogicaAsistente()
{
    // The context is cleared only when it points at this object's database, which is about to be
    // destroyed; a database set there by others stays.
    if (ContextoDatos().bd == bd_.get())
        ContextoDatos().bd = nullptr;
}

void LogicaAsistente::LocalizeConstants()
{
    // The position of a text is its message number, so the empty entries must stay to keep the
    // rest in place. The size of 25 is repeated in the loop below, in Const and in consts_, and
    // they must change together.
    const char16_t* textos[25] = {
        u"",
        u"",
        u"",
        u"",
        u"",
        u"",
        u"Seleccione el recurso compartido o la carpeta en la que está el servidor Rondaxo.",
        u"Seleccione el recurso compartido o la carpeta en la que está el servidor Velmora.",
        u"",
        u"",
        u"",
        u"",
        u"",
        u"Debe introducir o seleccionar la ruta de la carpeta o el recurso compartido del servidor Velmora.",
        u"La carpeta o recurso compartido seleccionado no existe o no contiene un servidor Velmora, o bien el equipo "
        u"en el que está el servidor Velmora está apagado.",
        u"No se pudo abrir la base de datos del servidor Velmora. Por favor, compruebe la conexión de red y los "
        u"permisos.",
        u"No se encontró Rondaxo en la ruta indicada. Compruebe que la ruta de red esté correctamente escrita, que el "
        u"equipo en el que está instalado Rondaxo está encendido y que tiene los permisos necesarios para acceder a "
        u"la base de datos.",
        u"No ha introducido una contraseña para la cuenta de Administrador. Esto puede permitir accesos no deseados "
        u"al programa. ¿Desea continuar?",
        u"Las dos contraseñas introducidas son diferentes. Por favor, inténtelo de nuevo. Tenga en cuenta que las "
        u"contraseñas diferencian entre mayúsculas y minúsculas, por lo que \"VELMORA\" es diferente a "
        u"\"velmora\".",
        u"La contraseña no puede contener espacios. Por favor, inténtelo de nuevo.",
        u"La contraseña no puede contener comillas. Por favor, inténtelo de nuevo.",
        u"Si cancela el Asistente Velmora, no podrá ejecutar Velmora Tutor, ni ningún programa de la familia "
        u"Velmora. ¿Desea realmente salir del Asistente?",
        u"La próxima vez que abra Velmora Tutor volverá a aparecer este Asistente. Debe completarlo antes de poder "
        u"emplear el programa.",
        u"La carpeta «%1» está en un sistema de archivos de red. La base de datos incorporada no es segura cuando "
        u"varios equipos escriben en ella a la vez: para compartir los datos entre varios equipos se recomienda un "
        u"servidor de bases de datos, que se configura en la página de origen de datos del diálogo Opciones de "
        u"Velmora Tutor. ¿Desea usar esta carpeta de todos modos?",
        u"No se pudo guardar la contraseña del administrador porque no se pudo abrir la base de datos «%1». %2",
    };
    cLocalize* loc = Localizador();
    const QString modulo = QStringLiteral("frmVurarodovAvaraz2");
    for (int n = 0; n < 25; ++n) {
        QString valor = QString::fromUtf16(textos[n]);
        // Entry 0 is never looked up, and without a localizer the Spanish texts are stored as they
        // are.
        if (loc && n > 0)
            loc->GetProperty(modulo, {}, QStringLiteral("Consts(%1)").arg(n), valor);
        consts_[n] = valor;
    }
}

QString LogicaAsistente::Const(int n) const
{
    // A number outside 0 to 24 gives an empty text instead of reading past the array.
    return n >= 0 && n < 25 ? consts_[n] : QString();
}

// For texts without placeholders; 23 and 24 need arguments filled in, so their steps call Mensaje
// directly.
int LogicaAsistente::Aviso(int n, int estilo)
{
    return Mensaje(Const(n), estilo, Caption());
}

void LogicaAsistente::Carga()
{
    panel_ = PanelAsistente::Bienvenida;
    foco_ = CampoAsistente::Ninguno;
    // The local choice is offered and preselected only when the marker file is found; otherwise
    // the wizard starts on the choice of another computer.
    c.rondaxoAquiHabilitado = ExisteInstalacionRondaxo();
    c.rondaxo = c.rondaxoAquiHabilitado ? OpcionRondaxo::Aqui : OpcionRondaxo::OtroEquipo;
}

bool LogicaAsistente::Siguiente()
{
    // The focus of an earlier refusal is dropped first, so after this call Foco names only what
    // this step asked for.
    foco_ = CampoAsistente::Ninguno;
    switch (panel_) {
    case PanelAsistente::Bienvenida: Muestra(PanelAsistente::Red); return true;
    case PanelAsistente::Red: return SiguienteRed();
    case PanelAsistente::CarpetaServidor: return SiguienteCarpetaServidor();
    case PanelAsistente::RondaxoInstalado: SiguienteRondaxoInstalado(); return true;
    case PanelAsistente::CarpetaRondaxo: return SiguienteCarpetaRondaxo();
    case PanelAsistente::Contraseña: return SiguienteContraseña();
    case PanelAsistente::Terminado: return false;
    }
    return false;
}

void LogicaAsistente::Anterior()
{
    foco_ = CampoAsistente::Ninguno;
    switch (panel_) {
    case PanelAsistente::Bienvenida: return;
    case PanelAsistente::Red: Muestra(PanelAsistente::Bienvenida); return;
    case PanelAsistente::CarpetaServidor: Muestra(PanelAsistente::Red); return;
    case PanelAsistente::RondaxoInstalado:
        // A server never saw the folder panel, so it goes back to the role; a client returns to
        // the folder it gave.
        Muestra(c.rol == RolEquipo::Servidor ? PanelAsistente::Red : PanelAsistente::CarpetaServidor);
        return;
    case PanelAsistente::CarpetaRondaxo: Muestra(PanelAsistente::RondaxoInstalado); return;
    case PanelAsistente::Contraseña:
        // Mirrors the ways forward: a single computer came straight from the role panel, while the
        // others passed the driving-school choice and, for another computer, its folder panel.
        if (c.rol == RolEquipo::Solo)
            Muestra(PanelAsistente::Red);
        else if (c.rondaxo == OpcionRondaxo::OtroEquipo)
            Muestra(PanelAsistente::CarpetaRondaxo);
        else
            Muestra(PanelAsistente::RondaxoInstalado);
        return;
    case PanelAsistente::Terminado: Muestra(PanelAsistente::Contraseña); return;
    }
}

bool LogicaAsistente::SiguienteRed()
{
    // A client opens nothing yet, since its database is known only after the next panel. Clearing
    // the folder means that going back to the role and forward again starts with an empty field.
    if (c.rol == RolEquipo::Cliente) {
        c.carpetaServidor.clear();
        Muestra(PanelAsistente::CarpetaServidor);
        return true;
    }
    // The result is not looked at here: if the database cannot be opened the wizard still moves
    // on, and the password step reports the kept reason.
    PreparaBaseDatosAsistente();
    Muestra(c.rol == RolEquipo::Solo ? PanelAsistente::Contraseña : PanelAsistente::RondaxoInstalado);
    return true;
}

void LogicaAsistente::PreparaBaseDatosAsistente()
{
    const Espera espera(*this);
    bool creada = false;
    if (!ExisteArchivo(o_.BDFile))
        creada = CreaBaseDesdePlantilla(o_.BDFile, o_.ImagesPath);
    AbreBaseDatos(o_.BDFile, creada);
}

bool LogicaAsistente::AbreBaseDatos(const QString& archivo, bool recienCreada)
{
    motivoBD_.clear();
    // The context must let go of the old database before reset destroys it. This also has to come
    // before the copy in antes, or restoring that copy would bring the dead pointer back.
    if (ContextoDatos().bd == bd_.get())
        ContextoDatos().bd = nullptr;
    bd_.reset();
    auto bd = std::make_unique<cDatabase>();
    Contexto& ctx = ContextoDatos();
    // The context is global and is changed only for the version check, so its whole content is
    // kept for putting back.
    const Contexto antes = ctx;
    try {
        bd->DatasourceType(OrigenDatos::Access);
        bd->OpenMDB(archivo);
        ctx.bd = bd.get();
        ctx.creadorPropio = o_.Cod != 0 ? o_.Cod : 999999999;
        ctx.provinciaCreador = o_.Prov;
        ctx.imagesPath = o_.ImagesPath;
        ctx.tituloPrograma = QStringLiteral("Velmora Tutor");
        ctx.hashContraseña = [](QString& t) { return HashContraseña(t); };
        // The check calls this to end the program; throwing instead brings control back to the
        // second catch below, so the wizard keeps running.
        ctx.terminaPrograma = [] { throw BaseNoUtilizable{}; };
        ctx.baseRecienCreada = recienCreada;
        InstalaCalificacion();
        bool actualizar = true;
        CompruebaVersionBD(actualizar);
    } catch (const ErrorEjecucion& e) {
        // bd is declared outside the try block and is still alive here, so the context drops its
        // pointer before the return destroys the database.
        ctx = antes;
        motivoBD_ = e.Texto();
        return false;
    } catch (const BaseNoUtilizable&) {
        ctx = antes;
        motivoBD_ = MensajeVersionReciente(QStringLiteral("Velmora Tutor"));
        return false;
    }
    // The context is put back on success too; the open database is reached through BaseDatos and
    // bd_, not through the context.
    ctx = antes;
    bd_ = std::move(bd);
    return true;
}

bool LogicaAsistente::SiguienteCarpetaServidor()
{
    if (c.carpetaServidor.trimmed().isEmpty()) {
        Aviso(13, EstiloMsg::Informacion);
        foco_ = CampoAsistente::CarpetaServidor;
        return false;
    }
    const QString carpeta = Absoluta(c.carpetaServidor);
    // Both paths hang from the one folder: /srv/v gives /srv/v/BD.mdb and /srv/v/Imágenes.
    const QString archivo = UneRuta(carpeta, kNombreBD);
    const QString imagenes = UneRuta(carpeta, kImagenes);
    const bool enRed = EnRed && EnRed(carpeta);
    bool creada = false;
    if (!ExisteArchivo(archivo)) {
        // A share that holds no database is not the server's: nothing is
        // made on another computer by mistake.
        if (enRed) {
            Aviso(14, EstiloMsg::Informacion);
            foco_ = CampoAsistente::CarpetaServidor;
            return false;
        }
        const Espera espera(*this);
        creada = CreaBaseDesdePlantilla(archivo, imagenes);
    }
    // On a network folder this point is reached only when the database already exists, as a
    // missing one was refused above. Nothing has been recorded yet, so any answer but yes leaves
    // the options as they were.
    if (enRed
        && Mensaje(Const(23).arg(carpeta), EstiloMsg::SiNo + EstiloMsg::Exclamacion + EstiloMsg::Boton2, Caption())
               != RespuestaMsg::Si) {
        foco_ = CampoAsistente::CarpetaServidor;
        return false;
    }
    o_.BDFile = archivo;
    // The pictures path must be recorded before the opening, because AbreBaseDatos copies it from
    // the options into the context.
    o_.ImagesPath = imagenes;
    bool abierta = false;
    {
        // The inner block ends the busy state before the error message below can appear.
        const Espera espera(*this);
        abierta = AbreBaseDatos(archivo, creada);
    }
    if (!abierta) {
        Aviso(15, EstiloMsg::Error);
        return false;
    }
    Muestra(PanelAsistente::RondaxoInstalado);
    return true;
}

void LogicaAsistente::SiguienteRondaxoInstalado()
{
    switch (c.rondaxo) {
    case OpcionRondaxo::Aqui:
        o_.RondaxoBDFile = BDRondaxoLocal();
        Muestra(PanelAsistente::Contraseña);
        return;
    case OpcionRondaxo::OtroEquipo:
        // The usual network folder is put in on each pass, replacing what was typed there before.
        // RondaxoBDFile is left alone until the folder panel accepts a path.
        c.carpetaRondaxo = kCarpetaRondaxoRed;
        Muestra(PanelAsistente::CarpetaRondaxo);
        return;
    case OpcionRondaxo::No:
        o_.RondaxoBDFile.clear();
        Muestra(PanelAsistente::Contraseña);
        return;
    }
}

bool LogicaAsistente::SiguienteCarpetaRondaxo()
{
    // A blank folder is not refused: the tables path on this computer is recorded, without
    // checking that the file is there.
    if (c.carpetaRondaxo.trimmed().isEmpty()) {
        o_.RondaxoBDFile = BDRondaxoLocal();
        Muestra(PanelAsistente::Contraseña);
        return true;
    }
    // An empty result covers both a folder that cannot be read and one without the tables file.
    // Otherwise the path has the spelling on disk, and that is what gets recorded.
    const QString archivo = ArchivoSinMayusculas(Absoluta(c.carpetaRondaxo), QStringLiteral("Tablas Rondaxo.mdb"));
    if (archivo.isEmpty()) {
        Aviso(16, EstiloMsg::Error);
        foco_ = CampoAsistente::CarpetaRondaxo;
        return false;
    }
    o_.RondaxoBDFile = archivo;
    Muestra(PanelAsistente::Contraseña);
    return true;
}

bool LogicaAsistente::SiguienteContraseña()
{
    // The question comes only when both fields are empty. After a yes, the two empty texts pass
    // the checks below, as they are equal and hold no forbidden character; with one field filled,
    // the mismatch is reported instead.
    if (c.nueva.isEmpty() && c.nueva2.isEmpty()
        && Aviso(17, EstiloMsg::SiNo + EstiloMsg::Pregunta + EstiloMsg::Boton2) != RespuestaMsg::Si) {
        foco_ = CampoAsistente::Nueva;
        return false;
    }
    // The first rule broken decides the message: "a b" and "a c" give 18 for the difference, while
    // "a b" typed twice gives 19 for the space.
    int rechazo = 0;
    if (c.nueva != c.nueva2)
        rechazo = 18;
    else if (c.nueva.contains(u' '))
        rechazo = 19;
    else if (c.nueva.contains(u'"') || c.nueva.contains(u'\''))
        rechazo = 20;
    if (rechazo != 0) {
        Aviso(rechazo, EstiloMsg::Informacion);
        // Both fields are emptied only for these refusals; after a no above or a failed write
        // below, they keep what was typed.
        c.nueva.clear();
        c.nueva2.clear();
        foco_ = CampoAsistente::Nueva;
        return false;
    }
    QString motivo;
    // With no open database, pressing Next again gives the same message; the user has to go back
    // to the step that opens it.
    if (!bd_)
        motivo = motivoBD_.isEmpty() ? QStringLiteral("Compruebe la ruta de la base de datos y sus permisos.")
                                     : motivoBD_;
    else {
        try {
            // The hash is taken from a copy, so the typed password in c stays whole whatever the
            // call does to its argument.
            QString clave = c.nueva;
            const std::int32_t h = HashContraseña(clave);
            // The statement carries the hash, not the password. Chaining the two arg calls works
            // because the first fills in a number, which cannot contain a placeholder for the
            // second.
            bd_->Execute(QStringLiteral("update Usuarios set Passwd = %1 where Login = %2;")
                             .arg(h)
                             .arg(bd_->Cita(QString::fromUtf16(kLoginAdministrador))));
        } catch (const ErrorEjecucion& e) {
            motivo = e.Texto();
        }
    }
    if (!motivo.isEmpty()) {
        // Passing both texts to one arg call replaces them in a single pass, so a path containing
        // "%2" is shown as it is.
        Mensaje(Const(24).arg(o_.BDFile, motivo), EstiloMsg::Error, Caption());
        foco_ = CampoAsistente::Nueva;
        return false;
    }
    Muestra(PanelAsistente::Terminado);
    return true;
}

QString LogicaAsistente::EligeCarpeta(bool servidor, const QString& inicial)
{
    // The choice is only returned, not stored in c: it takes effect once the caller puts it in the
    // field, where Siguiente checks it like a typed folder.
    Peticion p;
    p.tipo = TipoPeticion::Carpeta;
    p.titulo = servidor ? QStringLiteral("Carpeta del servidor Velmora")
                        : QStringLiteral("Carpeta del servidor Rondaxo");
    p.mensaje = Const(servidor ? 7 : 6);
    p.valor = inicial;
    return Pregunta(p).toString();
}
