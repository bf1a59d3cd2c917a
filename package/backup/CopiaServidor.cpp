#include "package/backup/CopiaServidor.h"

#include "data/Contexto.h"
#include "data/ControlVersiones.h"
#include "data/EntradaUsuarios.h"
#include "data/cDatabase.h"
#include "package/TextosPaquete.h"
#include "package/backup/AntesDeRestaurar.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/backup/SalidaRestauracion.h"
#include "package/backup/TablasServidor.h"
#include "package/cPackage.h"
#include "platform/Servicios.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/cServiceManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kGeneral = QStringLiteral("GENERAL");
const QString kCarpetaCopia = QStringLiteral("Exportar");
const QString kModulo = QStringLiteral("CopiaServidor");

const QString kSinGestor = QStringLiteral("Imposible conectar con el Administrador de servicios");
const QString kNoEncontrado = QStringLiteral("No se encuentra el servicio ");
const QString kNoSeDetiene = QStringLiteral("Imposible detener el servicio ");
const QString kNoSeReinicia = QStringLiteral("Imposible reiniciar el servicio ");
const QString kSinCarpeta = QStringLiteral("No se ha especificado una carpeta de datos");
const QString kCarpetaVacia = QStringLiteral("La carpeta de datos no contiene ningún archivo: ");
const QString kNoExisteCarpeta = QStringLiteral("La carpeta de datos no existe: ");
const QString kCopiaVacia = QStringLiteral("La copia de seguridad no contiene archivos de datos");
const QString kDatosFuera = QStringLiteral(
    "No se puede hacer la copia de seguridad: el servidor guarda los datos de la tabla %1 fuera de la carpeta de "
    "datos, así que la copia no los tendría");
const QString kEnMarcha = QStringLiteral(
    "El servidor de bases de datos sigue en marcha: no se ha tocado su carpeta de datos");
const QString kConservada = QStringLiteral(
    "No se ha restaurado la copia de seguridad: se conservan los datos anteriores");
const QString kSinDeshacer =
    QStringLiteral("No se ha podido deshacer la restauración: los datos anteriores se conservan en ");
const QString kSinTerminar = QStringLiteral(
    "Una restauración anterior no terminó y dejó en %1 los datos que había antes de ella, y en %2 los datos "
    "restaurados; %3");
const QString kOtraEnCurso = QStringLiteral(
    "Otro programa está restaurando una copia de seguridad en este servidor; espere a que termine y vuelva a "
    "intentarlo");
const QString kCopiaEnCurso = QStringLiteral(
    "Otro programa está haciendo una copia de seguridad de este servidor; espere a que termine y vuelva a "
    "intentarlo");
const QString kAnterioresSinQuitar = QStringLiteral(
    "La copia de seguridad se ha restaurado, pero no se han podido quitar los datos que había antes de ella, "
    "que siguen en %1: puede borrar esa carpeta");
const QString kSobrantesSinQuitar = QStringLiteral(
    "No se han podido quitar los datos que había antes de la última restauración, que siguen en %1: quite esa "
    "carpeta antes de restaurar otra copia");
const QString kMarcaAjena = QStringLiteral("«%1» ya existe: quítelo o cámbiele el nombre y vuelva a intentarlo");
const QString kSinCerrojo = QStringLiteral(
    "No se ha podido abrir la carpeta %1 para asegurarse de que ningún otro programa está restaurando una copia de "
    "seguridad en este servidor (%2), así que ");
const QString kSinCerrojoAlArrancar = QStringLiteral(
    "no se ha terminado lo que dejó a medias una operación anterior: vuelva a abrir el programa cuando se pueda leer "
    "esa carpeta");
const QString kSinCerrojoAlRestaurar = QStringLiteral(
    "no se ha restaurado la copia de seguridad: vuelva a intentarlo cuando se pueda leer esa carpeta");
const QString kSinCerrojoAlSalir =
    QStringLiteral("no se ha tocado nada: vuelva a intentarlo cuando se pueda leer esa carpeta");
const QString kSigueDetenido = QStringLiteral("; mientras tanto, el servicio %1 sigue detenido");
const QString kArranqueDesconocido = QStringLiteral(
    "%1 dice que una operación de este programa que no terminó detuvo el servicio %2, pero el sistema no permite "
    "saber si el equipo se ha reiniciado desde entonces, así que el servicio sigue como está: si debe estar en "
    "marcha, pida a un administrador que lo inicie, y esa marca se quitará la próxima vez que se abra el programa");
const QString kOtroServicio = QStringLiteral(
    "%1 dice que una operación de este programa que no terminó detuvo el servicio %2, pero %3, así que no se ha "
    "iniciado ningún servicio: si %2 debe estar en marcha, vuelva a elegirlo en Vadadidi Velmora (Servidor) y abra "
    "de nuevo el programa");
const QString kVueltaSinTerminar = QStringLiteral(
    "Una vuelta a los datos anteriores no terminó, y no se ha podido completar: %1");
const QString kAjena = QStringLiteral(
    "La carpeta %1 ya existe y no la dejó ninguna restauración: quítela o cámbiele el nombre antes de restaurar "
    "otra copia");
// Written into the folder the backup's data are built in, before them, and
// removed once it has the live name: a folder of that name without it is
// not one a restore left.
const QString kEnCurso = QStringLiteral(".restauracion-en-curso");
// Written into the earlier data once the restore is proven, before they are
// removed: what is left of them then is no sign of a restore that died.
const QString kTerminada = QStringLiteral(".restauracion-terminada");

std::chrono::milliseconds& LimiteEspera()
{
    static std::chrono::milliseconds l{60000};
    return l;
}

// One restore at a time on a server, and no backup while it runs: a second
// restore would build its copy in the folder the first is building and swap
// folders under it, a backup would copy a folder being renamed. A lock of
// the system on the folder that holds the server's databases, which goes
// with its holder however that ends: exclusive for a restore, shared for a
// backup. A backup also holds the data folder itself alone: a second one
// would find the server stopped by the first, leave it to the first to
// start again, and copy its files while it runs. Where the server's folder
// cannot be opened to take it, a backup goes on as before; what renames the
// data folders or starts the service does not (SinCerrojo).
class CerrojoServidor {
public:
    CerrojoServidor(const QString& carpeta, bool exclusivo, const QString& datos = {}) : carpeta_(carpeta)
    {
        fd_ = Abre(carpeta);
        if (fd_ < 0) {
            sinAbrir_ = errno ? errno : EIO;
            return;
        }
        if (!Toma(fd_, exclusivo ? LOCK_EX : LOCK_SH)) {
            if (errno != EWOULDBLOCK)
                return;
            // Held: by a backup when a shared one can still be had.
            if (exclusivo && Toma(fd_, LOCK_SH)) {
                ::flock(fd_, LOCK_UN);
                ocupada_ = kCopiaEnCurso;
            } else {
                ocupada_ = kOtraEnCurso;
            }
            return;
        }
        if (!datos.isEmpty() && (datosFd_ = Abre(datos)) >= 0 && !Toma(datosFd_, LOCK_EX) && errno == EWOULDBLOCK)
            ocupada_ = kCopiaEnCurso;
    }
    ~CerrojoServidor()
    {
        for (const int fd : {datosFd_, fd_})
            if (fd >= 0)
                ::close(fd);
    }
    CerrojoServidor(const CerrojoServidor&) = delete;
    CerrojoServidor& operator=(const CerrojoServidor&) = delete;
    // Why the work must wait; empty when it need not.
    const QString& Ocupada() const { return ocupada_; }
    // Why the folder could not be opened to take it (an errno); 0 when it was.
    int SinAbrir() const { return sinAbrir_; }
    // What the teacher is told when it could not, ending with what was
    // therefore not done (tras); empty when it was opened.
    QString SinCerrojo(const QString& tras) const
    {
        if (sinAbrir_ == 0)
            return {};
        return kSinCerrojo.arg(carpeta_, sinAbrir_ == EACCES || sinAbrir_ == EPERM
                                             ? QStringLiteral("no hay permiso para leerla")
                                             : MotivoSistema(sinAbrir_))
               + tras;
    }

private:
    static int Abre(const QString& carpeta)
    {
        return ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    static bool Toma(int fd, int modo)
    {
        int r;
        while ((r = ::flock(fd, modo | LOCK_NB)) != 0 && errno == EINTR) {
        }
        return r == 0;
    }

    QString carpeta_;
    int fd_ = -1, datosFd_ = -1;
    int sinAbrir_ = 0;
    QString ocupada_;
};

// The folder's own name, absolute, as the restore renames it: through any
// link, so that the folder swapped is the one the server reads, and the
// earlier data removed are never reached through a moved link.
QString CarpetaAbsoluta(const QString& carpeta)
{
    const QString real = QFileInfo(carpeta).canonicalFilePath();
    return real.isEmpty() ? QDir::cleanPath(QFileInfo(carpeta).absoluteFilePath()) : real;
}

// Removes a folder a restore made, its mark last, so that what cannot be
// removed still says whose it is.
bool QuitaMarcada(const QString& carpeta, const QString& marca)
{
    const QDir d(carpeta);
    bool ok = true;
    for (const QFileInfo& i :
         d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (i.fileName() != marca)
            ok = (i.isDir() && !i.isSymLink() ? QDir(i.filePath()).removeRecursively() : QFile::remove(i.filePath()))
                 && ok;
    const QString m = d.filePath(marca);
    return ok && (!QFileInfo::exists(m) || QFile::remove(m)) && QDir().rmdir(carpeta);
}

// Removes the earlier data left by a restore, its mark last, so that what
// cannot be removed still says the restore finished.
bool QuitaAnteriores(const QString& antes)
{
    return QuitaMarcada(antes, kTerminada);
}

// A flush that failed: the folder it was for, and why.
[[noreturn]] void FallaVolcado(const QString& ruta)
{
    const int error = errno ? errno : EIO;
    LanzaError(NumeroErrorArchivo(error), MotivoEscritura(ruta, error), kModulo);
}

// A mark made whole at once, empty: a restore killed meanwhile leaves the
// folder marked or as it was, with no stray file in it. The folder is synced:
// the mark is what the next restore trusts.
bool Marca(const QString& carpeta, const QString& marca)
{
    const int fd =
        ::open(QFile::encodeName(QDir(carpeta).filePath(marca)).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::close(fd) != 0)
        return false;
    return SincronizaCarpeta(carpeta);
}

void AtiendeEventos()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void Renombra(const QString& de, const QString& a)
{
    if (::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) != 0)
        LanzaError(NumeroErrorArchivo(errno), de, kModulo);
}

// Each file into the folder destino (made 0700), synced to disk.
void CopiaArchivos(const QString& origen, const QStringList& archivos, const QString& destino)
{
    if (!QDir().mkpath(destino))
        LanzaError(CodigoError::PermisoDenegado, destino, kModulo);
    QFile::setPermissions(destino, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDir o(origen), d(destino);
    for (const QString& nombre : archivos) {
        const QString a = d.filePath(nombre);
        QFile::remove(a);
        QFile f(o.filePath(nombre));
        if (!f.copy(a))
            LanzaError(CodigoError::ErrorEntradaSalida, o.filePath(nombre) + QStringLiteral(": ") + f.errorString(),
                       kModulo);
        QFile::setPermissions(a, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!SincronizaArchivo(a))
            FallaVolcado(a);
        AtiendeEventos();
    }
    if (!SincronizaCarpeta(destino))
        FallaVolcado(d.filePath(archivos.value(0)));
}

// The new folder gets the owner and mode of the one it replaces, so that the
// server's own user can still read it.
void IgualaDueño(const QString& modelo, const QString& carpeta, const QStringList& archivos)
{
    struct stat st { };
    if (::stat(QFile::encodeName(modelo).constData(), &st) != 0)
        return;
    const auto aplica = [&](const QString& ruta, mode_t modo) {
        const QByteArray r = QFile::encodeName(ruta);
        if (::chown(r.constData(), st.st_uid, st.st_gid) != 0) {
            // Only root may give a file away; the owner stays ours then.
        }
        ::chmod(r.constData(), modo);
    };
    aplica(carpeta, st.st_mode & 07777);
    const QDir d(carpeta);
    for (const QString& n : archivos)
        aplica(d.filePath(n), st.st_mode & 0666);
}

// Closes the main database at once and opens it again when the scope ends,
// whatever way it ends.
class Reapertura {
public:
    explicit Reapertura(const EntornoPaquete& e) : e_(e) { BD().CloseEx(); }
    ~Reapertura()
    {
        if (BD().IsOpen())
            return;
        try {
            Abre();
        } catch (...) { }
    }
    void Abre()
    {
        BD().CloseEx();
        BD().DatasourceType(e_.bdDSNType);
        BD().OpenDSN(e_.bdDSN, e_.bdParams);
    }

private:
    const EntornoPaquete& e_;
};

QString TextoVersion(const VersionBD& v)
{
    return QStringLiteral("%1.%2.%3").arg(v.mayor).arg(v.menor).arg(v.revision);
}

// The last change of a data folder: of the folder or a file in it.
QDateTime CambiadaEl(const QString& carpeta)
{
    QDateTime d = QFileInfo(carpeta).lastModified();
    for (const QFileInfo& i : QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        d = std::max(d, i.lastModified());
    return d;
}

QString SinTerminar(const QString& antes, const QString& datos)
{
    return kSinTerminar.arg(antes, datos, TextoMasReciente(CambiadaEl(antes), CambiadaEl(datos), true))
           + TextoEligeSalida();
}

// A folder's number on its device, which a rename keeps; empty when it is
// no folder.
QByteArray NumeroCarpeta(const QString& ruta)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
}

// Where the sides of a way back its record names lie now, told apart by
// their numbers, never by their names.
struct LadosVuelta {
    enum Estado { Ninguno, Cambiados, Apartados, Terminados } estado = Ninguno;
    // Where the restored data went or go: the dated name recorded, or the
    // one taken instead of it.
    QString copia;
};

LadosVuelta LeeLadosVuelta(const QString& datos)
{
    LadosVuelta r;
    const QList<QByteArray> l = LeeVueltaAtras(datos).split('\n');
    const QString nombre = QFile::decodeName(l.value(0));
    const QString prefijo = QFileInfo(datos).fileName() + QStringLiteral(".copia-");
    if (l.size() < 3 || l[1].isEmpty() || l[2].isEmpty() || !nombre.startsWith(prefijo) || nombre.contains(u'/'))
        return r;
    const QDir servidor = QFileInfo(datos).absolutePath();
    const QString antes = CarpetaAntesDeRestaurar(datos);
    r.copia = servidor.filePath(nombre);
    const QByteArray d = NumeroCarpeta(datos), a = NumeroCarpeta(antes);
    struct stat st { };
    if (d == l[1] && a == l[2]) {
        r.estado = LadosVuelta::Cambiados;
    } else if (d.isEmpty() && !QFileInfo::exists(datos) && a == l[1] && NumeroCarpeta(r.copia) == l[2]) {
        r.estado = LadosVuelta::Apartados;
    } else if (d == l[1] && ::lstat(QFile::encodeName(antes).constData(), &st) != 0 && errno == ENOENT) {
        // Both renames done: the restored data under a dated name.
        QStringList nombres{nombre};
        nombres << servidor.entryList({prefijo + u'*'}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden);
        for (const QString& n : nombres)
            if (NumeroCarpeta(servidor.filePath(n)) == l[2]) {
                r.estado = LadosVuelta::Terminados;
                r.copia = servidor.filePath(n);
                break;
            }
    }
    return r;
}

// A way back killed before its record went, finished as the teacher
// confirmed it, by its record (SalidaRestauracionServidor). Under the
// restore's lock; the server is down from the first rename, and neither
// rename here touches a folder it could be reading. The dated name the
// restored data took; empty when nothing was half done, or when it could not
// be finished (motivo).
QString TerminaVueltaServidor(const QString& datos, QString& motivo)
{
    const LadosVuelta lados = LeeLadosVuelta(datos);
    const QString servidor = QFileInfo(datos).absolutePath();
    const QString antes = CarpetaAntesDeRestaurar(datos);
    QString puesta;
    int error = 0;
    if (lados.estado == LadosVuelta::Cambiados) {
        // Traded: the restored data, beside the live name, take the dated
        // one (another, should it be taken since).
        error = RenombraSinReemplazar(antes, puesta = lados.copia);
        if (error == EEXIST)
            error = RenombraSinReemplazar(antes, puesta = NombreCopiaFechada(datos));
    } else if (lados.estado == LadosVuelta::Apartados) {
        // The restored data apart, the live name free: the earlier data
        // take it.
        puesta = lados.copia;
        error = RenombraSinReemplazar(antes, datos);
    } else if (lados.estado == LadosVuelta::Terminados) {
        // Killed once done, before its word: said now.
        puesta = lados.copia;
    }
    // Not on disk, not finished: the record stays for the next start.
    if (error == 0 && !puesta.isEmpty() && !SincronizaCarpeta(servidor))
        error = errno ? errno : EIO;
    if (error != 0) {
        motivo = MotivoEscritura(datos, error);
        return {};
    }
    QuitaVueltaAtras(datos);
    return puesta;
}

// Under the restore's lock: the service a killed operation left stopped,
// started again once the data are in place; the lines of what went wrong.
QStringList ReanudaServicio(const EntornoPaquete& e, const QString& datos)
{
    QuitaServicioDetenidoAMedias(datos);
    // Stopped before the system last started: the boot has since started it,
    // or left it stopped as the system is set; neither is the program's to undo.
    if (ServicioDetenidoEnOtroArranque(datos))
        QuitaServicioDetenido(datos);
    const QString nombre = LeeServicioDetenido(datos);
    if (nombre.isEmpty() || !QFileInfo(datos).isDir())
        return {};
    // Stopped while another service was configured: the program manages
    // only the one configured now, and this one may be anybody's since.
    if (nombre != e.bdServicio)
        return {kOtroServicio.arg(RutaServicioDetenido(datos), nombre,
                                  e.bdServicio.isEmpty()
                                      ? QStringLiteral("no hay ningún servicio configurado")
                                      : QStringLiteral("el servicio configurado es %1").arg(e.bdServicio))};
    cPackage p(e);
    ParadaServicio::Reanuda(p, datos);
    QStringList lineas;
    for (int i = 0; i < p.Errores.ListCount(); ++i)
        lineas << p.Errores.List(i);
    return lineas;
}

// Earlier data no finished restore marked.
bool AnterioresSinTerminar(const QString& antes)
{
    const QFileInfo a(antes);
    return a.isDir() && !a.isSymLink() && !QFileInfo::exists(QDir(antes).filePath(kTerminada));
}

} // namespace

void FijaEsperaServicio(std::chrono::milliseconds limite)
{
    LimiteEspera() = limite;
}

QString CarpetaAntesDeRestaurar(const QString& carpetaDatos)
{
    return QDir::cleanPath(carpetaDatos) + QStringLiteral(".antes-de-restaurar");
}

QStringList ArchivosDeDatos(const QString& carpeta)
{
    if (carpeta.trimmed().isEmpty())
        return {};
    return QDir(carpeta).entryList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
}

ParadaServicio::ParadaServicio(cPackage& p, const QString& nombre, const QString& datos)
    : p_(p), nombre_(nombre), datos_(datos)
{
    if (nombre_.isEmpty()) {
        detenido_ = true;
        return;
    }
    if (!Abre())
        return;
    const std::int32_t estado = servicio_->Status();
    // A server that was not running is left as it was, before and after.
    if (estado == EstadoServicio::Detenido) {
        detenido_ = true;
        return;
    }
    // Marked before it is asked to stop: killed at any point while it is
    // down, the next start knows the stop was ours. Unmarked, it runs on.
    if (!Anota()) {
        p_.AnotaError(errno == EEXIST ? kMarcaAjena.arg(RutaServicioDetenido(datos_))
                                      : MotivoEscritura(RutaServicioDetenido(datos_), errno));
        return;
    }
    servicio_->DoStop(false);
    const std::int32_t error = servicio_->OperationError();
    paradoPorMi_ = gestionado_ = error == 0;
    if (error != 0 && !datos_.isEmpty() && !QuitaServicioDetenido(datos_))
        p_.AnotaError(MotivoEscritura(RutaServicioDetenido(datos_), errno));
    detenido_ = error == 0 && Espera(EstadoServicio::ParadaPendiente)
                && servicio_->Status() == EstadoServicio::Detenido;
    if (!detenido_) {
        QString linea = kNoSeDetiene + nombre_;
        if (error != 0)
            linea += QStringLiteral(" (") + DescripcionErrorServicio(error) + u')';
        p_.AnotaError(linea);
    }
}

ParadaServicio::ParadaServicio(cPackage& p, const QString& nombre, const QString& datos, Reanudacion)
    : p_(p), nombre_(nombre), datos_(datos)
{
    if (!Abre())
        return;
    // A stop the killed operation asked for goes on without it: what it
    // leaves is known once it has ended.
    Espera(EstadoServicio::ParadaPendiente);
    Espera(EstadoServicio::InicioPendiente);
    const std::int32_t estado = servicio_->Status();
    // Run since the program's stop, by someone's hand, and stopped again:
    // whoever stopped it last meant it. Where the service manager keeps no
    // record of its last start, the mark of this boot is the proof.
    const qint64 desde = gestor_->Sistema().EnMarchaDesde(nombre_);
    const qint64 parada = MomentoServicioDetenido(datos_);
    // A moment of another boot's clock weighs nothing against this one's.
    const bool esteArranque = ServicioDetenidoEnEsteArranque(datos_);
    const bool enMarchaTrasLaParada = esteArranque && desde >= 0 && parada >= 0 && desde > parada;
    // Without the system's word on its boot, the mark may be of one the
    // system has since left the service stopped in, as it is set: no proof.
    if (estado == EstadoServicio::Detenido && !esteArranque)
        p_.AnotaError(kArranqueDesconocido.arg(RutaServicioDetenido(datos_), nombre_));
    else if (estado == EstadoServicio::Detenido && !enMarchaTrasLaParada)
        paradoPorMi_ = gestionado_ = detenido_ = true;
    else if ((estado == EstadoServicio::EnMarcha || (estado == EstadoServicio::Detenido && enMarchaTrasLaParada))
             && !QuitaServicioDetenido(datos_))
        p_.AnotaError(MotivoEscritura(RutaServicioDetenido(datos_), errno));
}

void ParadaServicio::Reanuda(cPackage& p, const QString& datos)
{
    const QString nombre = LeeServicioDetenido(datos);
    if (nombre.isEmpty())
        return;
    ParadaServicio servicio(p, nombre, datos, Reanudacion{});
    servicio.Reinicia();
}

ParadaServicio::~ParadaServicio()
{
    Reinicia();
}

bool ParadaServicio::Abre()
{
    gestor_ = std::make_unique<cServiceManager>();
    if (!gestor_->IsOpened()) {
        p_.AnotaError(kSinGestor);
        return false;
    }
    servicio_ = gestor_->Services(nombre_);
    if (!servicio_) {
        p_.AnotaError(kNoEncontrado + nombre_);
        return false;
    }
    return true;
}

bool ParadaServicio::Anota()
{
    errno = 0;
    return datos_.isEmpty() || AnotaServicioDetenido(datos_, nombre_);
}

bool ParadaServicio::Espera(std::int32_t pendiente)
{
    const QDeadlineTimer limite(LimiteEspera());
    while (servicio_->Status() == pendiente) {
        if (limite.hasExpired())
            return false;
        AtiendeEventos();
        QThread::msleep(5);
    }
    return true;
}

bool ParadaServicio::Reinicia()
{
    if (!paradoPorMi_ || !servicio_)
        return true;
    paradoPorMi_ = false;
    detenido_ = false;
    servicio_->DoStart(false);
    const bool ok = servicio_->OperationError() == 0 && Espera(EstadoServicio::InicioPendiente)
                    && servicio_->Status() == EstadoServicio::EnMarcha;
    // Not running, the mark stays for the next start to try again. A run
    // this start began and that ended since is the program's, not someone's
    // hand: marked anew after it.
    if (!ok) {
        if (!datos_.isEmpty() && gestor_->Sistema().EnMarchaDesde(nombre_) > MomentoServicioDetenido(datos_)
            && !Anota())
            p_.AnotaError(MotivoEscritura(RutaServicioDetenido(datos_), errno));
        p_.AnotaError(kNoSeReinicia + nombre_);
    } else if (!datos_.isEmpty() && !QuitaServicioDetenido(datos_))
        p_.AnotaError(MotivoEscritura(RutaServicioDetenido(datos_), errno));
    return ok;
}

void ParadaServicio::SigueDetenido()
{
    paradoPorMi_ = false;
}

bool ParadaServicio::DetieneOtraVez()
{
    if (!servicio_ || !gestionado_)
        return true;
    // Started again (or tried to) since: it is ours to start once more,
    // unless it refuses to stop and so runs on.
    // Marked first, as at the first stop.
    if (!Anota())
        p_.AnotaError(MotivoEscritura(RutaServicioDetenido(datos_), errno));
    if (servicio_->Status() == EstadoServicio::Detenido) {
        paradoPorMi_ = true;
        return true;
    }
    servicio_->DoStop(false);
    if (servicio_->OperationError() != 0)
        return false;
    paradoPorMi_ = true;
    return Espera(EstadoServicio::ParadaPendiente) && servicio_->Status() == EstadoServicio::Detenido;
}

void ExportaCarpetaDatos(cPackage& p)
{
    const EntornoPaquete& e = p.Entorno();
    if (e.bdCarpetaDatos.trimmed().isEmpty()) {
        p.AnotaError(kSinCarpeta);
        return p.AnulaExportacion();
    }
    // Taken before the folder is read: a restore may be renaming it.
    const QString datos = CarpetaAbsoluta(e.bdCarpetaDatos);
    const CerrojoServidor cerrojo(QFileInfo(datos).absolutePath(), false, datos);
    if (!cerrojo.Ocupada().isEmpty()) {
        p.AnotaError(cerrojo.Ocupada());
        return p.AnulaExportacion();
    }
    const QStringList archivos = ArchivosDeDatos(e.bdCarpetaDatos);
    // A backup with nothing in it would empty the server when restored.
    if (archivos.isEmpty()) {
        p.AnotaError(kCarpetaVacia + e.bdCarpetaDatos);
        return p.AnulaExportacion();
    }
    // Nor could a restore bring back rows the folder does not hold.
    if (const QString tabla = TablaConDatosFuera(datos, archivos); !tabla.isEmpty()) {
        p.AnotaError(kDatosFuera.arg(tabla));
        return p.AnulaExportacion();
    }
    bool copiada = false;
    {
        Reapertura bd(e);
        // Marked as a restore's stop: a backup killed while the server is
        // down leaves the next start the proof that the stop was its own.
        ParadaServicio servicio(p, e.bdServicio, datos);
        p.Atrapa([&] {
            CopiaArchivos(e.bdCarpetaDatos, archivos, QDir(p.CarpetaTrabajo()).filePath(kCarpetaCopia));
            copiada = true;
        });
        servicio.Reinicia();
        p.Atrapa([&] { bd.Abre(); });
    }
    bool escrita = false;
    if (copiada && BD().IsOpen())
        p.Atrapa([&] {
            LeeVersionBD();
            p.EscribeDatoInf(kGeneral, QStringLiteral("DB"), kCarpetaCopia);
            p.EscribeDatoInf(kGeneral, QStringLiteral("TipoDB"), QString::number(e.bdDSNType));
            p.EscribeDatoInf(kGeneral, QStringLiteral("VersionDB"), TextoVersion(VersionActualBD()));
            escrita = true;
        });
    if (!escrita)
        p.AnulaExportacion();
}

void RestauraCarpetaDatos(cPackage& p, const QString& carpetaCopia)
{
    const EntornoPaquete& e = p.Entorno();
    if (e.bdCarpetaDatos.trimmed().isEmpty())
        return p.AnotaError(kSinCarpeta);
    const QStringList archivos = ArchivosDeDatos(carpetaCopia);
    if (archivos.isEmpty())
        return p.AnotaError(kCopiaVacia);
    const QString datos = CarpetaAbsoluta(e.bdCarpetaDatos);
    const CerrojoServidor cerrojo(QFileInfo(datos).absolutePath(), true);
    if (!cerrojo.Ocupada().isEmpty())
        return p.AnotaError(cerrojo.Ocupada());
    // Unlocked, another restore may be between its renames.
    if (cerrojo.SinAbrir() != 0)
        return p.AnotaError(cerrojo.SinCerrojo(kSinCerrojoAlRestaurar));
    const QString nueva = datos + QStringLiteral(".restaurando");
    const QString antes = CarpetaAntesDeRestaurar(datos);
    QString motivo;
    if (const QString terminada = TerminaVueltaServidor(datos, motivo); !motivo.isEmpty())
        return p.AnotaError(motivo);
    else if (!terminada.isEmpty())
        p.Avisos.AddItem(TextoVueltaHecha(terminada));
    const bool hayAnteriores = QFileInfo::exists(antes);
    // A restore that died after the swap left the earlier data there,
    // and whether the data in place was ever proven nobody can tell now.
    // Killed between its renames, it left no live folder at all: refused
    // the same, naming the earlier data, not as a folder that is missing.
    if (hayAnteriores && !QFileInfo::exists(QDir(antes).filePath(kTerminada)))
        return p.AnotaError(SinTerminar(antes, datos));
    if (!QFileInfo(datos).isDir())
        return p.AnotaError(kNoExisteCarpeta + datos);
    // Refused before anything is touched or the teacher is asked.
    if (const QString distintas = TablasQueNoCoinciden(carpetaCopia, archivos, datos); !distintas.isEmpty())
        return p.AnotaError(distintas);
    // One that finished could not remove them: they go now.
    if (hayAnteriores && !QuitaAnteriores(antes))
        return p.AnotaError(kSobrantesSinQuitar.arg(antes));
    // A mark in the live data (earlier data copied back whole) would go
    // aside with them and say this restore finished, should it die first.
    const QString marcaSuelta = QDir(datos).filePath(kTerminada);
    if (QFileInfo::exists(marcaSuelta) && !(QFile::remove(marcaSuelta) && SincronizaCarpeta(datos)))
        return p.AnotaError(kConservada);

    // Left by a restore that died: marked, or empty as made.
    const QFileInfo n(nueva);
    if (n.exists() && !QFileInfo::exists(QDir(nueva).filePath(kEnCurso))
        && !(n.isDir() && !n.isSymLink()
             && QDir(nueva).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)))
        return p.AnotaError(kAjena.arg(nueva));

    p.Operacion = TextoPaquete(TextoPaq::PasoRestaurar);
    const int errores = p.Errores.ListCount();
    // What is left of the new folder goes, however the step ends; once in
    // place it has the live name and nothing is removed.
    struct Limpieza {
        QString carpeta;
        ~Limpieza() { QuitaMarcada(carpeta, kEnCurso); }
    } limpieza{nueva};
    // The restored folder is built whole beside the live one while the
    // server still runs: the server is down only for the renames.
    p.Atrapa([&] {
        QuitaMarcada(nueva, kEnCurso);
        if (!QDir().mkpath(nueva) || !Marca(nueva, kEnCurso))
            LanzaError(CodigoError::PermisoDenegado, nueva, kModulo);
        CopiaArchivos(carpetaCopia, archivos, nueva);
        IgualaDueño(datos, nueva, archivos);
    });
    // Asked once the restored folder is whole, before the server stops.
    if (p.Errores.ListCount() == errores && !RestauracionConfirmada(p))
        return;
    // A backup nobody could log in to: known only once the server reads it.
    bool nadieEntra = false;
    // The earlier data left aside: the server would not stop, or the
    // folders would not go back.
    bool sinDeshacer = false;
    if (p.Errores.ListCount() == errores) {
        Reapertura bd(e);
        ParadaServicio servicio(p, e.bdServicio, datos);
        if (!servicio.Detenido()) {
            p.AnotaError(kEnMarcha);
        } else {
            p.Atrapa([&] {
                bool apartada = false, puesta = false;
                // Back to the data the server had: down again, the folders
                // swapped back, up again.
                const auto deshace = [&] {
                    BD().CloseEx();
                    // Folders renamed under a running server could both take
                    // its writes: they stay as they are.
                    if (!servicio.DetieneOtraVez()) {
                        sinDeshacer = apartada;
                        p.AnotaError(kNoSeDetiene + e.bdServicio);
                        if (sinDeshacer)
                            return;
                    }
                    // A swap back that fails leaves the earlier data where
                    // it was put, and says so.
                    const auto vuelve = [](const QString& de, const QString& a) {
                        return ::rename(QFile::encodeName(de).constData(), QFile::encodeName(a).constData()) == 0;
                    };
                    // What goes back under the building name is this
                    // restore's again, should it die before removing it.
                    if (puesta)
                        Marca(datos, kEnCurso);
                    if (puesta && !vuelve(datos, nueva)) {
                        QFile::remove(QDir(datos).filePath(kEnCurso));
                        sinDeshacer = true;
                    } else if (apartada && !vuelve(antes, datos))
                        sinDeshacer = true;
                    // Back in place but not on disk: a power cut may undo
                    // it, which the teacher is told.
                    if ((puesta || apartada) && !SincronizaCarpeta(QFileInfo(datos).absolutePath()))
                        p.AnotaError(MotivoEscritura(datos, errno ? errno : EIO));
                    servicio.Reinicia();
                };
                try {
                    // Checked again on the files the stopped server left.
                    if (const QString distintas = TablasQueNoCoinciden(nueva, archivos, datos); !distintas.isEmpty())
                        LanzaError(CodigoError::FormatoNoValido, distintas, kModulo);
                    AntesDeSustituir();
                    Renombra(datos, antes);
                    apartada = true;
                    Renombra(nueva, datos);
                    puesta = true;
                    // Not on disk, not done: the earlier data go back.
                    QFile::remove(QDir(datos).filePath(kEnCurso));
                    if (!SincronizaCarpeta(datos))
                        FallaVolcado(QDir(datos).filePath(kEnCurso));
                    if (!SincronizaCarpeta(QFileInfo(datos).absolutePath()))
                        FallaVolcado(datos);
                    if (!servicio.Reinicia())
                        LanzaError(CodigoError::ErrorEntradaSalida, kNoSeReinicia + e.bdServicio, kModulo);
                    bd.Abre();
                    LeeVersionBD();
                    if (ComparaVersiones(VersionActualBD(), kVersionEsperada) > 0)
                        LanzaError(CodigoError::FormatoNoValido,
                                   QStringLiteral("Versión de la base de datos incorrecta: ")
                                       + TextoVersion(VersionActualBD()),
                                   kModulo);
                    // Refused before an upgrade writes into the backup's data,
                    // as the file restore refuses it before.
                    nadieEntra = !AlguienPuedeEntrar(BD(), p.Entorno().loginSinContraseña, VersionActualBD());
                    if (!nadieEntra) {
                        bool actualizar = true;
                        CompruebaVersionBD(actualizar);
                    }
                } catch (...) {
                    deshace();
                    throw;
                }
                if (nadieEntra)
                    deshace();
            });
        }
    }
    if (nadieEntra)
        p.AnotaError(TextoNadiePuedeEntrar());
    if (p.Errores.ListCount() == errores) {
        // Without the mark, a failed removal leaves what a restore that died
        // leaves, and the next one is refused.
        Marca(antes, kTerminada);
        if (!QuitaAnteriores(antes))
            p.Avisos.AddItem(kAnterioresSinQuitar.arg(antes));
    } else
        p.AnotaError(sinDeshacer ? kSinDeshacer + antes : kConservada);
}

QString DatosAnterioresSinTerminar(const EntornoPaquete& e)
{
    if (e.bdCarpetaDatos.trimmed().isEmpty())
        return {};
    const QString datos = CarpetaAbsoluta(e.bdCarpetaDatos);
    const QString antes = CarpetaAntesDeRestaurar(datos);
    if (!AnterioresSinTerminar(antes))
        return {};
    // A restore or a backup running now: the folders are its own. A way
    // back half done that could not be finished is told as such
    // (TerminaVueltaAtras); a record of ours of nothing half done, which
    // could not be removed, hides nothing.
    const CerrojoServidor cerrojo(QFileInfo(datos).absolutePath(), true);
    if (!cerrojo.Ocupada().isEmpty() || !AnterioresSinTerminar(antes))
        return {};
    const LadosVuelta::Estado vuelta = LeeLadosVuelta(datos).estado;
    return vuelta == LadosVuelta::Cambiados || vuelta == LadosVuelta::Apartados ? QString() : antes;
}

QString TerminaVueltaAtras(const EntornoPaquete& e)
{
    if (e.bdCarpetaDatos.trimmed().isEmpty())
        return {};
    const QString datos = CarpetaAbsoluta(e.bdCarpetaDatos);
    const CerrojoServidor cerrojo(QFileInfo(datos).absolutePath(), true);
    if (!cerrojo.Ocupada().isEmpty())
        return {};
    // Unlocked, another program may be between a restore's renames or
    // stopping the service: what a killed operation left waits for a start
    // that can take the lock.
    if (cerrojo.SinAbrir() != 0) {
        const QString servicio = ServicioDetenidoEnOtroArranque(datos) ? QString() : LeeServicioDetenido(datos);
        if (LeeLadosVuelta(datos).estado == LadosVuelta::Ninguno && servicio.isEmpty())
            return {};
        QString aviso = cerrojo.SinCerrojo(kSinCerrojoAlArrancar);
        if (!servicio.isEmpty() && ServiciosActuales().Estado(servicio) == EstadoServicio::Detenido)
            aviso += kSigueDetenido.arg(servicio);
        return aviso;
    }
    QString motivo;
    const QString puesta = TerminaVueltaServidor(datos, motivo);
    if (!motivo.isEmpty())
        return kVueltaSinTerminar.arg(motivo);
    QStringList avisos = ReanudaServicio(e, datos);
    if (!puesta.isEmpty())
        avisos.prepend(TextoVueltaHecha(puesta));
    return avisos.join(u'\n');
}

QString AvisoDatosSinTerminar(const EntornoPaquete& e)
{
    const QString antes = DatosAnterioresSinTerminar(e);
    return antes.isEmpty() ? QString() : SinTerminar(antes, CarpetaAbsoluta(e.bdCarpetaDatos));
}

SalidaHecha SalidaRestauracionServidor(const EntornoPaquete& e, SalidaRestauracion s, const QString& copia)
{
    SalidaHecha r;
    const QString datos = CarpetaAbsoluta(e.bdCarpetaDatos);
    const QString antes = CarpetaAntesDeRestaurar(datos);
    const QString servidor = QFileInfo(datos).absolutePath();
    const CerrojoServidor cerrojo(servidor, true);
    if (!cerrojo.Ocupada().isEmpty()) {
        r.motivo = cerrojo.Ocupada();
        return r;
    }
    if (cerrojo.SinAbrir() != 0) {
        r.motivo = cerrojo.SinCerrojo(kSinCerrojoAlSalir);
        return r;
    }
    // A way back another program was killed in is finished first, and said
    // whatever was chosen here: the teacher must not take the restored data
    // for live.
    if (const QString terminada = TerminaVueltaServidor(datos, r.motivo); !r.motivo.isEmpty())
        return r;
    else if (!terminada.isEmpty()) {
        r.hecha = s == SalidaRestauracion::VuelveAAnteriores;
        (r.hecha ? r.guardados : r.motivo) = r.hecha ? terminada : TextoVueltaHecha(terminada);
        return r;
    }
    if (!AnterioresSinTerminar(antes)) {
        r.hecha = true;
        return r;
    }
    const bool conDatos = QFileInfo::exists(datos);
    if (s == SalidaRestauracion::ConservaRestaurados) {
        // The restore died before the backup's data took the name.
        if (!conDatos) {
            r.motivo = kNoExisteCarpeta + datos;
            return r;
        }
        if (const int error = RenombraSinReemplazar(antes, copia)) {
            r.motivo = MotivoEscritura(copia, error);
            return r;
        }
        // Not on disk, not done: after a power cut the notice may be back.
        if (!SincronizaCarpeta(servidor)) {
            r.motivo = MotivoEscritura(copia, errno ? errno : EIO);
            return r;
        }
        r.hecha = true;
        r.guardados = copia;
        return r;
    }
    // The name is looked at before anything moves: taken since it was
    // chosen, no step may stop with the two data sets traded.
    if (struct stat st { }; ::lstat(QFile::encodeName(copia).constData(), &st) == 0 || errno != ENOENT) {
        r.motivo = MotivoEscritura(copia, EEXIST);
        return r;
    }
    // Nor over something of its record's name: the record of ours went
    // above, under the lock.
    if (struct stat st { }; ::lstat(QFile::encodeName(RutaVueltaAtras(datos)).constData(), &st) == 0 || errno != ENOENT) {
        r.motivo = TextoRegistroAjeno(RutaVueltaAtras(datos));
        return r;
    }
    // Back to the earlier data: the server down while the folders move.
    cPackage p(e);
    QString motivo;
    {
        ParadaServicio servicio(p, e.bdServicio, datos);
        if (!servicio.Detenido()) {
            if (p.Errores.ListCount() == 0)
                p.AnotaError(kEnMarcha);
        } else {
            int error = 0;
            // Someone else's file saved under the record's name since it
            // was looked at is what stops the way back.
            bool registroAjeno = false;
            if (!conDatos) {
                // Nothing restored under the name: the earlier data take it.
                if (::rename(QFile::encodeName(antes).constData(), QFile::encodeName(datos).constData()) != 0)
                    error = errno;
                else if (!SincronizaCarpeta(servidor))
                    error = errno ? errno : EIO;
                r.hecha = error == 0;
            } else {
                // Recorded first: killed between the renames below, the
                // sides are told apart by the record and the way back is
                // finished, never named the wrong way round.
                QString puesta = copia;
                // A step not on disk stops the way back before the next:
                // the record stays, and the next start finishes it.
                bool sinVolcar = false;
                const auto volcada = [&] {
                    if (SincronizaCarpeta(servidor))
                        return true;
                    error = errno ? errno : EIO;
                    sinVolcar = true;
                    return false;
                };
                const QByteArray restaurados = NumeroCarpeta(datos);
                if (!EscribeVueltaAtras(datos, QFile::encodeName(QFileInfo(copia).fileName()) + '\n'
                                                   + NumeroCarpeta(antes) + '\n' + restaurados + '\n')) {
                    error = errno;
                    registroAjeno = error == EEXIST;
                } else if ((error = IntercambiaNombres(antes, datos)) == 0) {
                    if (volcada())
                        error = RenombraSinReemplazar(antes, copia);
                } else if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
                    // No trade here: the restored data go apart first.
                    error = RenombraSinReemplazar(datos, copia);
                    if (error == 0 && volcada()
                        && ::rename(QFile::encodeName(antes).constData(), QFile::encodeName(datos).constData()) != 0)
                        error = errno;
                }
                if (error == 0)
                    volcada();
                // Stopped half way (the dated name taken meanwhile): finished
                // as the record says; with nothing moved, the record goes.
                if (error != 0 && !sinVolcar) {
                    QString m;
                    if (const QString terminada = TerminaVueltaServidor(datos, m); !terminada.isEmpty()) {
                        puesta = terminada;
                        error = 0;
                    }
                }
                // The earlier data would not take the live name: the restored
                // data go back under it. A step not on disk leaves it to the
                // next start, the server down meanwhile (below).
                if (error != 0 && !sinVolcar && !QFileInfo::exists(datos) && NumeroCarpeta(copia) == restaurados
                    && RenombraSinReemplazar(copia, datos) == 0 && SincronizaCarpeta(servidor))
                    QuitaVueltaAtras(datos);
                r.hecha = error == 0;
                if (r.hecha)
                    r.guardados = puesta;
            }
            if (error != 0)
                motivo = registroAjeno ? TextoRegistroAjeno(RutaVueltaAtras(datos)) : MotivoEscritura(datos, error);
            // Already stopped with its reason: only a try.
            SincronizaCarpeta(servidor);
            // Without a data folder it stays down, its mark kept: the next
            // start finishes the way back, then starts it.
            if (QFileInfo(datos).isDir())
                servicio.Reinicia();
            else
                servicio.SigueDetenido();
            // Kept till the server is up: killed before, the next start
            // still says where the restored data went.
            if (r.hecha)
                QuitaVueltaAtras(datos);
        }
    }
    QStringList lineas;
    if (!motivo.isEmpty())
        lineas << motivo;
    for (int i = 0; i < p.Errores.ListCount(); ++i)
        lineas << p.Errores.List(i);
    // Earlier data put back under the name a killed restore had left empty:
    // the service it stopped comes up on them.
    lineas << ReanudaServicio(e, datos);
    r.motivo = lineas.join(u'\n');
    return r;
}
