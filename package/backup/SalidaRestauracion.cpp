/*
 * Settles a restore that was left unfinished, with both the restored and the earlier data still on
 * disk. RestauracionPendiente detects it, OfreceSalidasRestauracion asks the user which data to
 * keep and confirms, and TomaSalidaRestauracion carries out the choice, for a database file
 * through SalidaArchivo and for a server through SalidaRestauracionServidor. The data not chosen
 * is kept under a dated name picked by NombreCopiaFechada before the confirmation. The pending
 * state is looked up again under the lock when a file is settled, since it may have changed while
 * the user was deciding.
 */
#include "package/backup/SalidaRestauracion.h"

#include "data/CambiosBD.h"
#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "package/backup/AntesDeRestaurar.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/backup/CopiaServidor.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {
// Message-box styles.
constexpr int kSiNo = 4, kSiNoCancelar = 3, kPregunta = 32, kAdvertencia = 48, kInformacion = 64,
              kSegundoBoton = 256, kTercerBoton = 512;

const QString kPregunta3 = QStringLiteral(
    "¿Con cuáles se queda? Pulse Sí para quedarse con los datos restaurados, No para volver a los anteriores, o "
    "Cancelar para decidirlo más tarde.");
const QString kConfirmaConservar = QStringLiteral(
    "Se quedará con los datos restaurados, y los anteriores se guardarán como «%1». ¿Desea continuar?");
const QString kConfirmaVolver = QStringLiteral(
    "Volverá a los datos anteriores, y los restaurados se guardarán como «%1». ¿Desea continuar?");
const QString kServidorParado = QStringLiteral(" El servidor de bases de datos se detendrá mientras tanto.");
const QString kConservados = QStringLiteral(
    "Se ha quedado con los datos restaurados; los anteriores están ahora en «%1».");
const QString kVuelta = QStringLiteral("Ha vuelto a los datos anteriores; los restaurados están ahora en «%1».");
const QString kNadaPendiente = QStringLiteral("Ya no queda ninguna restauración sin terminar.");
const QString kSinCompletar = QStringLiteral("No se ha podido completar la operación: %1");

// Uses lstat, so a dangling symbolic link counts as existing. Any error but ENOENT counts too: a
// name that cannot be checked is treated as taken.
bool Existe(const QString& ruta)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 || errno != ENOENT;
}

QString Fecha(const QDateTime& d)
{
    return d.toString(QStringLiteral("d/M/yyyy 'a las' H:mm"));
}

// The program's main database, closed for the scope and opened again after
// when it was open.
class BaseCerrada {
public:
    // Keeps a reference to the settings, which must outlive the object because the destructor
    // reopens from them. With no database, or a closed one, nothing is done at either end.
    explicit BaseCerrada(const EntornoPaquete& e) : e_(e), bd_(ContextoDatos().bd)
    {
        abierta_ = bd_ && bd_->IsOpen();
        if (abierta_)
            bd_->CloseEx();
    }
    ~BaseCerrada()
    {
        if (!abierta_)
            return;
        // An exception leaving a destructor would end the program, so a failed reopening is
        // swallowed and the database may then stay closed.
        try {
            bd_->CloseEx();
            if (e_.usaODBC) {
                bd_->DatasourceType(e_.bdDSNType);
                bd_->OpenDSN(e_.bdDSN, e_.bdParams);
            } else {
                bd_->DatasourceType(0);
                bd_->OpenMDB(e_.archivoBD);
            }
        } catch (...) { }
    }
    BaseCerrada(const BaseCerrada&) = delete;
    BaseCerrada& operator=(const BaseCerrada&) = delete;

private:
    const EntornoPaquete& e_;
    cDatabase* bd_;
    bool abierta_ = false;
};

// On failure hecha stays false and motivo says why. When hecha is true and guardados is empty,
// there was nothing left to choose.
SalidaHecha SalidaArchivo(const EntornoPaquete& e, SalidaRestauracion s, const QString& copia)
{
    SalidaHecha r;
    const CerrojoRestauracion cerrojo(e.archivoBD, 2000);
    if (cerrojo.estado() == CerrojoRestauracion::Estado::Ocupado) {
        r.motivo = TextoOtraRestauracionEnCurso();
        return r;
    }
    // A way back killed half done leaves a dated copy that is no side of
    // its own. Without the lock another program's may be running.
    if (cerrojo.estado() == CerrojoRestauracion::Estado::Tomado && !SaldaVueltaAtras(e.archivoBD)) {
        // An errno of 0 would name no error, so EIO stands in for it.
        r.motivo = MotivoEscritura(RutaVueltaAtras(e.archivoBD), errno ? errno : EIO);
        return r;
    }
    // Settled meanwhile, or proven of no use now: cleaned as a restore would.
    if (!AntesDeRestaurarSinTerminar(e.archivoBD)) {
        r.motivo = PreparaAntesDeRestaurar(e.archivoBD, cerrojo.estado() == CerrojoRestauracion::Estado::Tomado);
        r.hecha = r.motivo.isEmpty();
        return r;
    }
    // Keeping the restored data only renames the earlier file. The live one is not touched, so the
    // database can stay open.
    if (s == SalidaRestauracion::ConservaRestaurados) {
        const QString antes = RutaAntesDeRestaurar(e.archivoBD);
        if (const int error = RenombraSinReemplazar(antes, copia)) {
            r.motivo = MotivoEscritura(copia, error);
            return r;
        }
        // Not on disk, not done: after a power cut the notice may be back.
        if (!SincronizaCarpeta(QFileInfo(copia).absolutePath())) {
            r.motivo = MotivoEscritura(copia, errno ? errno : EIO);
            return r;
        }
    } else {
        // Declared inside this branch, so the database is reopened on every way out of it, before
        // the restore lock is released.
        const BaseCerrada cerrada(e);
        try {
            VuelveABaseAnterior(e.archivoBD, copia);
        } catch (const ErrorEjecucion& error) {
            r.motivo = error.Descripcion();
            return r;
        }
    }
    r.hecha = true;
    r.guardados = copia;
    return r;
}

// Told in a message of its own, each line of a reason is a sentence closed
// by its stop (the reasons are worded to stand inside lists too).
QString EnFrases(const QString& motivo)
{
    QStringList lineas = motivo.split(u'\n');
    for (QString& l : lineas)
        if (!l.isEmpty() && !l.endsWith(u'.'))
            l += u'.';
    return lineas.join(u'\n');
}

// The notice without what the teacher is told to do.
QString Descripcion(const EntornoPaquete& e)
{
    const QString aviso = e.usaODBC ? AvisoDatosSinTerminar(e) : TextoAntesDeRestaurarSinTerminar(e.archivoBD);
    // The text cut off begins with its own full stop, so what remains has none and the callers add
    // it. If that text is not found, lastIndexOf gives -1 and left returns the whole notice.
    return aviso.left(aviso.lastIndexOf(TextoEligeSalida()));
}
} // namespace

std::optional<RestauracionSinTerminar> RestauracionPendiente(const EntornoPaquete& e)
{
    if (e.usaODBC) {
        const QString antes = DatosAnterioresSinTerminar(e);
        if (antes.isEmpty())
            return std::nullopt;
        // The folder the server reads, as the restore renamed it.
        const QString viva = antes.chopped(CarpetaAntesDeRestaurar(QString()).size());
        // Takes the suffix's length from the folder name built on an empty path and cuts that many
        // characters off the end, so it relies on that function only appending to its path.
        return RestauracionSinTerminar{true, viva, antes};
    }
    if (e.archivoBD.isEmpty())
        return std::nullopt;
    // A restore running now: the name is its own.
    const CerrojoRestauracion cerrojo(e.archivoBD);
    if (cerrojo.estado() == CerrojoRestauracion::Estado::Ocupado || !AntesDeRestaurarSinTerminar(e.archivoBD))
        return std::nullopt;
    // The lock goes on return, so the answer holds only for this moment.
    return RestauracionSinTerminar{false, e.archivoBD, RutaAntesDeRestaurar(e.archivoBD)};
}

// Times of 10:05:10 and 10:05:50 read the same and count as equal, while 10:05:59 and 10:06:01 do
// not. In the other two texts the newer date comes first, hence the swapped arguments.
QString TextoMasReciente(const QDateTime& anterior, const QDateTime& restaurados, bool servidor)
{
    // Told to the minute, and judged as told: both sides of a restore killed
    // a moment ago were written by it.
    if (Fecha(anterior) == Fecha(restaurados))
        return QStringLiteral("los dos se cambiaron por última vez el %1").arg(Fecha(anterior));
    if (anterior > restaurados)
        return (servidor ? QStringLiteral("los más recientes son los datos anteriores, cambiados por última vez el "
                                          "%1 (los restaurados, el %2)")
                         : QStringLiteral("la más reciente es la base de datos anterior, cambiada por última vez el "
                                          "%1 (los datos restaurados, el %2)"))
            .arg(Fecha(anterior), Fecha(restaurados));
    return (servidor ? QStringLiteral("los más recientes son los datos restaurados, cambiados por última vez el %1 "
                                      "(los anteriores, el %2)")
                     : QStringLiteral("los más recientes son los datos restaurados, cambiados por última vez el %1 "
                                      "(la base de datos anterior, el %2)"))
        .arg(Fecha(restaurados), Fecha(anterior));
}

// Descripcion searches for this exact text to cut it off, so notices must embed it unchanged,
// leading full stop included.
QString TextoEligeSalida()
{
    return QStringLiteral(". Elija con cuáles se queda en Vadadidi Velmora (Backup, Restaurar copia de seguridad), "
                          "que guardará los otros como copia; hasta entonces no se puede restaurar otra copia");
}

QString TextoVueltaHecha(const QString& guardados)
{
    return kVuelta.arg(guardados);
}

// The name starts with the live path, so the copy stays in the same folder and a rename is enough
// to make it. If it is taken, "-2" is added, then "-3" and so on. The name is not reserved: for a
// file, the rename that refuses to replace covers one created meanwhile.
QString NombreCopiaFechada(const QString& viva)
{
    const QString base = viva + QStringLiteral(".copia-") + Reloj::Ahora().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Nor beside files of the engine's of that name, which it would read
    // with the copy.
    const auto libre = [](const QString& c) {
        for (const char* resto : {"", "-wal", "-journal", "-shm"})
            if (Existe(c + QLatin1StringView(resto)))
                return false;
        return true;
    };
    QString r = base;
    for (int n = 2; !libre(r); ++n)
        r = base + QStringLiteral("-%1").arg(n);
    return r;
}

SalidaHecha TomaSalidaRestauracion(const EntornoPaquete& e, SalidaRestauracion s, const QString& copia)
{
    if (!e.usaODBC)
        return SalidaArchivo(e, s, copia);
    if (s == SalidaRestauracion::ConservaRestaurados)
        return SalidaRestauracionServidor(e, s, copia);
    // Lives until the server's result has been built, so the program reconnects only after the way
    // back has ended, well or badly.
    const BaseCerrada cerrada(e);
    return SalidaRestauracionServidor(e, s, copia);
}

// Returns false only when nothing is pending. Cancelling, declining or failing also returns true,
// as the user has already been told about it.
bool OfreceSalidasRestauracion(const EntornoPaquete& e, const QString& titulo)
{
    const std::optional<RestauracionSinTerminar> r = RestauracionPendiente(e);
    if (!r)
        return false;
    // The third button, Cancel, is the default, so a hasty Enter decides nothing.
    const int eleccion = Mensaje(Descripcion(e) + QStringLiteral(".\n\n") + kPregunta3,
                                 kSiNoCancelar | kPregunta | kTercerBoton, titulo);
    if (eleccion != RespuestaMsg::Si && eleccion != RespuestaMsg::No)
        return true;
    const SalidaRestauracion s =
        eleccion == RespuestaMsg::Si ? SalidaRestauracion::ConservaRestaurados : SalidaRestauracion::VuelveAAnteriores;
    const QString copia = NombreCopiaFechada(r->viva);
    QString confirma = (s == SalidaRestauracion::ConservaRestaurados ? kConfirmaConservar : kConfirmaVolver).arg(copia);
    // The position is that of the space before the final question. The inserted sentence brings
    // its own leading space, so it lands between the two sentences with single spaces around it.
    // Searching from the end skips any "¿" in the path.
    if (r->servidor && s == SalidaRestauracion::VuelveAAnteriores)
        confirma.insert(confirma.lastIndexOf(u'¿') - 1, kServidorParado);
    if (Mensaje(confirma, kSiNo | kPregunta | kSegundoBoton, titulo) != RespuestaMsg::Si)
        return true;
    const SalidaHecha hecha = TomaSalidaRestauracion(e, s, copia);
    // Sent even after a failure, because the database may have been closed and reopened all the
    // same.
    if (s == SalidaRestauracion::VuelveAAnteriores)
        AvisaCambiosBD();
    if (!hecha.hecha) {
        QString texto = kSinCompletar.arg(EnFrases(hecha.motivo));
        // Looked up again, since a failed attempt may still have settled the restore; the notice
        // is repeated only if it is still pending.
        if (RestauracionPendiente(e))
            texto += QStringLiteral("\n\n") + Descripcion(e) + u'.';
        Mensaje(texto, kAdvertencia, titulo);
        return true;
    }
    QString texto = hecha.guardados.isEmpty()
                        ? kNadaPendiente
                        : (s == SalidaRestauracion::ConservaRestaurados ? kConservados : kVuelta).arg(hecha.guardados);
    // A reason can come with a finished operation too; it is then added to the result, and the
    // message becomes a warning.
    if (!hecha.motivo.isEmpty())
        texto += QStringLiteral("\n\n") + EnFrases(hecha.motivo);
    Mensaje(texto, hecha.motivo.isEmpty() ? kInformacion : kAdvertencia, titulo);
    return true;
}

// Swaps both names in one atomic step, so neither is ever absent in between. Both must exist, and
// the file system must support the exchange. Returns 0 or the errno of the failure.
int IntercambiaNombres(const QString& a, const QString& b)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
                       RENAME_EXCHANGE)
                   == 0
               ? 0
               : errno;
}

