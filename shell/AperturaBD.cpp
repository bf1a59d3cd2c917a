/*
 * Decides which database the start uses, makes the file from the template when it is missing or
 * empty, opens it and turns each ErrorEjecucion into a message. Control runs through
 * AbreBaseDatos: choice of path, check for obstacles, CopiaPlantillaBD with the password step,
 * then OpenMDB. The program's database, its path, the two flags of the last opening and the
 * version check live in function-local statics that the small accessors read. Both overloads of
 * AbreBaseDatos reset the flags, even for a database that is not the program's own. The version
 * check is not run by the opening: it has to be installed and then called separately.
 */
#include "shell/AperturaBD.h"

#include "data/Esquema.h"
#include "data/Motor.h"
#include "data/OrigenDatos.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/cLocalize.h"
#include "shell/AvisosSesion.h"
#include "shell/TextosSesion.h"
#include "shell/Usuarios.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {
// Owns the program's database. As a local static it is built on first use, so it does not depend
// on the order in which global objects of other files are initialised; the same holds for the
// other accessors here.
std::unique_ptr<cDatabase>& Global()
{
    static std::unique_ptr<cDatabase> bd;
    return bd;
}

QString& ArchivoGlobal()
{
    static QString archivo;
    return archivo;
}

bool& CreadaGlobal()
{
    static bool creada = false;
    return creada;
}

std::function<void(cDatabase&, bool)>& Comprobacion()
{
    static std::function<void(cDatabase&, bool)> f;
    return f;
}

QString T(int n)
{
    return TextosSesion::Texto(n);
}

// Text n with the program's title put in its placeholder.
QString ConTitulo(int n)
{
    return cLocalize::FormatString(T(n), TextosSesion::TituloAplicacion());
}

// The callback is optional, and calling an empty std::function would throw.
void Splash(const ParametrosAperturaBD& p, int estado)
{
    if (p.EstadoSplash)
        p.EstadoSplash(estado);
}

// Hides the splash before the message appears. Nothing here shows it again, because the callers
// give up the opening right after.
void Informa(const ParametrosAperturaBD& p, const QString& mensaje, const QString& extendido)
{
    Splash(p, 3);
    MensajeDoble(mensaje, extendido, EstiloMsg::Error, T(3));
}

} // namespace

// The work goes in stages: copy to a temporary file, prepare it, clear an empty destination if
// allowed, rename. The destination's name is touched only when the earlier stages have succeeded.
bool CopiaPlantillaBD(const QString& plantilla, const QString& destino,
                      const std::function<void(const QString&)>& prepara, bool reemplazaVacio, int* errorSistema)
{
    int error = 0;
    // With no pointer from the caller the local takes its place, so the code below can write the
    // error without testing for null.
    if (!errorSistema)
        errorSistema = &error;
    *errorSistema = 0;
    // The system's error of the write that failed, before anything else runs.
    const auto falloEscritura = [&] {
        *errorSistema = errno ? errno : EIO;
        // Returning false lets the callers return or assign the result directly. EIO fills in when
        // errno holds nothing, so that a failed write is not reported as 0.
        return false;
    };
    // Failing to read the template or to find the folder leaves *errorSistema at 0, which tells
    // the caller that no write was refused.
    QFile origen(plantilla);
    if (!origen.open(QIODevice::ReadOnly))
        return false;
    const QString carpeta = CarpetaPadre(destino);
    if (carpeta.isEmpty() || !ExisteCarpeta(carpeta))
        return false;
    // errno keeps the value of older failures; clearing it makes falloEscritura report the one of
    // this step.
    errno = 0;
    // In the destination's own folder the final rename stays on one volume, so the file gets its
    // name in one step and not through a second copy.
    const QString temporal = ArchivoTemporal(carpeta);
    if (temporal.isEmpty())
        return falloEscritura();
    bool bien = false;
    {
        // The block ends the life of copia before prepara opens the file by name and before the
        // rename, which some systems refuse for an open file.
        QFile copia(temporal);
        if (copia.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            bien = true;
            // Blocks of 1 << 20 bytes (1 MiB): a template of 3 MiB takes three rounds. QFile
            // buffers its writes, so the flush in each round brings out a full disk while errno
            // still belongs to that write.
            while (bien && !origen.atEnd()) {
                const QByteArray trozo = origen.read(1 << 20);
                // A read error says nothing about the disk being written, so it ends the copy
                // without setting *errorSistema.
                if (origen.error() != QFileDevice::NoError)
                    bien = false;
                else if (errno = 0; copia.write(trozo) != trozo.size() || !copia.flush())
                    bien = falloEscritura();
            }
            copia.close();
            // Closing may still write, so its error counts too.
            bien = bien && copia.error() == QFileDevice::NoError;
        } else {
            falloEscritura();
        }
    }
    // prepara sees only a complete copy that is already closed. If it raises ErrorEjecucion, the
    // copy counts as failed and the temporary file is removed below.
    if (bien && prepara) {
        try {
            prepara(temporal);
        } catch (const ErrorEjecucion&) {
            bien = false;
        }
    }
    // The destination is looked at again here, since it may have been filled after the caller
    // checked it. A link is left alone even when its target is empty.
    if (bien && reemplazaVacio) {
        const QFileInfo actual(destino);
        // QFile::rename refuses an existing destination, so the empty file has to go first.
        if (actual.isFile() && !actual.isSymLink() && actual.size() == 0)
            QFile::remove(destino);
    }
    // rename never replaces a file that appeared meanwhile.
    if (!bien || !QFile::rename(temporal, destino)) {
        // One place cleans up after a failed copy, a failed preparation and a refused rename.
        QFile::remove(temporal);
        return false;
    }
    return true;
}

namespace {
// What is in the way of a database file where one is expected; empty when
// the path is free or holds a file.
QString ObstaculoArchivoBD(const QString& ruta)
{
    // exists() follows the link, so a link that is there while its target is not must be caught
    // first: the tests below would take the path for a free one.
    const QFileInfo fi(ruta);
    if (fi.isSymLink() && !fi.exists())
        return QStringLiteral("«%1» es un enlace a «%2», que no existe.").arg(ruta, fi.symLinkTarget());
    if (fi.isDir())
        return QStringLiteral("«%1» es una carpeta, no un archivo de base de datos.").arg(ruta);
    // What remains is something like a device or a pipe.
    if (fi.exists() && !fi.isFile())
        return QStringLiteral("«%1» no es un archivo normal.").arg(ruta);
    return {};
}

// An empty file holds nothing: it is taken as no database at all.
bool ArchivoVacio(const QString& ruta)
{
    // A missing path is not a file, so it does not count as empty; the caller tests for that
    // separately.
    const QFileInfo fi(ruta);
    return fi.isFile() && fi.size() == 0;
}

// The administrator of a fresh copy of the template gets the installation's
// starting password. The template keeps it as typed (its upgrade hashes
// every password), a later one may keep the hash: either is recognised.
void PonContraseñaPlantilla(const QString& archivo, const QString& contraseña)
{
    const QString deFabrica = QString::fromUtf16(kContraseñaAdministradorPredeterminada);
    // With no password set, or with the one the template already holds, the file need not be
    // opened at all.
    if (contraseña.isEmpty() || contraseña == deFabrica)
        return;
    // A connection of its own, apart from the one being opened; it is closed at the end so that
    // the temporary file can be renamed.
    cDatabase nueva;
    nueva.DatasourceType(OrigenDatos::Access);
    nueva.OpenMDB(archivo);
    auto rs = AbreUsuarioPorLogin(nueva, LoginAdministrador());
    if (!rs->Eof()) {
        const QVariant actual = rs->Fields(QStringLiteral("Passwd"))->Value();
        QVariant nuevo;
        // The new password is stored in the form in which the old one was found: as typed, or as
        // its hash.
        if (actual.toString() == deFabrica)
            nuevo = contraseña;
        else if (actual.toString() == QString::number(HashDe(deFabrica)))
            nuevo = HashDe(contraseña);
        // An unrecognised password leaves nuevo invalid, and the row stays as it is.
        if (nuevo.isValid()) {
            rs->Edit();
            rs->Fields(QStringLiteral("Passwd"))->Value(nuevo);
            rs->Update();
        }
    }
    rs->CloseEx();
    nueva.CloseEx();
}

bool& SoloLecturaGlobal()
{
    static bool soloLectura = false;
    return soloLectura;
}
} // namespace

void PonContraseñaInicialBD(const QString& archivo, const QString& contraseña)
{
    PonContraseñaPlantilla(archivo, contraseña);
}

bool AbreBaseDatos(cDatabase& bd, const ParametrosAperturaBD& p, QString& archivoAbierto)
{
    // Reset before anything can fail, so a failed opening does not leave the path or the flags of
    // an earlier one.
    archivoAbierto.clear();
    CreadaGlobal() = false;
    SoloLecturaGlobal() = false;
    try {
        // A data source comes before all the file settings and returns here: no path is checked,
        // nothing is created and archivoAbierto stays empty.
        if (p.UseODBC) {
            bd.DatasourceType(p.BDDSNType);
            bd.OpenDSN(p.BDDSN, p.BDParams);
            return false;
        }

        QString ruta;
        // The extension decides, in any case: "Otra.MDB" counts, while "paquete.pkg" is passed
        // over and the next source is tried. A relative name starts from the program folder, not
        // from the current one.
        if (Extension(p.archivo).toLower() == QLatin1String("mdb")) {
            ruta = RutaAbsoluta(p.archivo, p.carpetaPrograma);
        } else if (p.selbd) {
            // The splash is out of the way while the user chooses and returns once there is a
            // path. A cancelled choice leaves it hidden and ends without a message.
            Splash(p, 3);
            ruta = PideArchivo(p.BDFile, T(4), T(5), QStringLiteral("*.mdb"), true);
            if (ruta.isEmpty())
                return true;
            Splash(p, 2);
        } else {
            ruta = p.BDFile;
        }

        // A folder or a dangling link under the database's name is no
        // missing file: the template cannot help.
        const QString obstaculo = ObstaculoArchivoBD(ruta);
        if (!obstaculo.isEmpty())
            throw ErrorEjecucion(CodigoError::ErrorAccesoRuta, obstaculo, QStringLiteral("AbreBaseDatos"));

        // Kept in a variable because the copy needs it too: only for an empty file may it replace
        // what is there.
        const bool vacio = ArchivoVacio(ruta);
        if (!ExisteArchivo(ruta) || vacio) {
            // Outside both folders the file is taken for a shared database that cannot be reached;
            // a new one made there would hide that the real one is missing.
            if (!RutaDentroDeCarpeta(ruta, p.carpetaPrograma) && !RutaDentroDeCarpeta(ruta, p.carpetaDatos)) {
                Informa(p, T(9), ConTitulo(10) + QStringLiteral("\r\n") + T(11));
                return true;
            }
            const QString plantilla = UneRuta(UneRuta(p.carpetaPrograma, QStringLiteral("Plantillas")),
                                              QStringLiteral("BD.mdb"));
            const QString contraseña = p.contraseñaAdministrador;
            // Capturing by reference is enough, since CopiaPlantillaBD calls prepara before it
            // returns.
            const auto prepara = [&contraseña](const QString& temporal) {
                PonContraseñaPlantilla(temporal, contraseña);
            };
            int error = 0;
            if (!CopiaPlantillaBD(plantilla, ruta, prepara, vacio, &error)) {
                // The templates are sound; the folder or its disk is what refuses.
                const QString carpeta = CarpetaPadre(ruta);
                // The causes are tried from the most certain down: an error code for a full disk,
                // then a folder that exists but refuses writing although the template can be read.
                // The text about a missing or damaged template is left for the rest.
                if (NumeroErrorArchivo(error) == CodigoError::DiscoLleno) {
                    Splash(p, 3);
                    InformaDiscoLleno(MotivoEscritura(ruta, error));
                } else if (QFileInfo(plantilla).isReadable() && ExisteCarpeta(carpeta) && !CarpetaEscribible(carpeta))
                    Informa(p, T(6),
                            QStringLiteral("No se puede escribir en la carpeta «%1», donde debe crearse la base de "
                                           "datos. Compruebe que tiene permiso para escribir en ella.")
                                .arg(carpeta));
                else
                    Informa(p, T(6), ConTitulo(7) + QStringLiteral("\r\n") + T(8));
                return true;
            }
            // Set only after the rename, so the flag means that a new file really stands at the
            // path.
            CreadaGlobal() = true;
        }

        bd.DatasourceType(OrigenDatos::Access);
        bd.OpenMDB(ruta, !p.comprobacionAparte);
        // Filled in only once OpenMDB has returned, so a path here means an open file.
        archivoAbierto = QFileInfo(ruta).absoluteFilePath();
        // Being read-only is no failure: the user is warned, the splash comes back and the start
        // goes on with the flag set.
        if (bd.GetConnection() && bd.GetConnection()->SoloLectura()) {
            SoloLecturaGlobal() = true;
            Splash(p, 3);
            MensajeDoble(QStringLiteral("La base de datos sólo se puede leer."),
                         cLocalize::FormatString(
                             QStringLiteral("%1 puede abrir «%2», pero no puede escribir en ella: no se podrá "
                                            "guardar ningún cambio. Compruebe que tiene permiso para escribir en "
                                            "el archivo y en su carpeta."),
                             TextosSesion::TituloAplicacion(), archivoAbierto),
                         EstiloMsg::Exclamacion, T(3));
            Splash(p, 2);
        }
        return false;
    } catch (const ErrorEjecucion& e) {
        // The messages about damage and full disks speak of the file, so errors of a data source
        // skip them. A file in use (ArchivoEnUso) is not sent to InformaBaseNoUsable from here
        // either; it gets the general text with its reason.
        if (!p.UseODBC && e.Numero() == ErrorDatos::BaseDañada) {
            Splash(p, 3);
            InformaBaseNoUsable(e);
            return true;
        }
        if (!p.UseODBC && e.Numero() == CodigoError::DiscoLleno) {
            Splash(p, 3);
            InformaDiscoLleno(e.Descripcion());
            return true;
        }
        // Joins description and number, as in "database is locked (código 3045)".
        const QString error = cLocalize::FormatString(T(14), e.Descripcion(), QString::number(e.Numero()));
        if (p.UseODBC)
            Informa(p, T(12), T(13) + QStringLiteral("\r\n") + error + QStringLiteral("\r\n") + T(15));
        else if (e.Numero() == ErrorDatos::NoEsBaseDatos)
            // A database whose header was damaged reads as no database at all.
            Informa(p, T(16),
                    T(17) + QStringLiteral("\r\n") + error + QStringLiteral("\r\n")
                        + QStringLiteral("Si es la base de datos de Velmora y se ha dañado, Vadadidi Velmora la "
                                         "repara: ábralo y pulse «Reparar».\r\n")
                        + T(18));
        else
            Informa(p, T(16), T(17) + QStringLiteral("\r\n") + error + QStringLiteral("\r\n") + T(18));
        return true;
    }
}

namespace {
// What the start could not do, the error that stopped it and what to do;
// %1 in que and consejo stands for the program's title.
void InformaConMotivo(const QString& mensaje, const QString& que, const QString& motivo, const QString& consejo)
{
    // Only que and consejo go through FormatString. motivo is added as it stands, so a percent
    // sign in a path or in an engine message is not taken for a placeholder.
    const QString titulo = TextosSesion::TituloAplicacion();
    MensajeDoble(mensaje,
                 cLocalize::FormatString(que, titulo) + QStringLiteral("\r\n") + motivo + QStringLiteral("\r\n")
                     + cLocalize::FormatString(consejo, titulo),
                 EstiloMsg::Error, T(3));
}
} // namespace

void InformaBaseNoUsable(const ErrorEjecucion& e)
{
    const QString error = cLocalize::FormatString(T(14), e.Descripcion(), QString::number(e.Numero()));
    // Any other error falls through to the text about damage, so callers should pass only the two
    // kinds this function knows.
    if (e.Numero() == ErrorDatos::ArchivoEnUso) {
        // Busy is no damage: nothing to repair, only to wait for.
        InformaConMotivo(QStringLiteral("La base de datos está en uso por otro programa."),
                         QStringLiteral("Otro programa está usando la base de datos y no deja que %1 la lea:"), error,
                         QStringLiteral("Espere a que ese programa termine y vuelva a abrir %1. La base de datos no "
                                        "está dañada."));
        return;
    }
    InformaConMotivo(QStringLiteral("La base de datos está dañada."),
                     QStringLiteral("%1 no abre la base de datos porque está dañada, y escribir en ella extendería "
                                    "el daño:"),
                     error,
                     QStringLiteral("Vadadidi Velmora la repara: ábralo y pulse «Reparar»; recuperará todos los "
                                    "datos que aún se puedan leer y guardará a su lado la base de datos tal como "
                                    "está."));
}

void InformaDiscoLleno(const QString& motivo)
{
    // The wording of motivo, not a code, tells the two cases apart, so it must be a text that
    // DiceTamañoMaximo can recognise, such as the one MotivoEscritura builds for EFBIG.
    if (DiceTamañoMaximo(motivo)) {
        InformaConMotivo(QStringLiteral("Un archivo ha llegado a su tamaño máximo."),
                         QStringLiteral("%1 no puede usar la base de datos porque un archivo ha llegado al tamaño "
                                        "máximo que puede tener:"),
                         motivo,
                         QStringLiteral("Pida que se amplíe el tamaño de archivo permitido a %1, o lleve sus datos a "
                                        "un disco que admita archivos mayores, y vuelva a abrir %1. La base de datos "
                                        "no está dañada."));
        return;
    }
    InformaConMotivo(QStringLiteral("No queda espacio en el disco."),
                     QStringLiteral("%1 no puede usar la base de datos porque no queda espacio en el disco:"), motivo,
                     QStringLiteral("Libere espacio en ese disco y vuelva a abrir %1. La base de datos no está "
                                    "dañada."));
}

bool AbreBaseDatos(const ParametrosAperturaBD& p)
{
    // A second call destroys the previous database, so pointers taken from BaseDatos() before it
    // are no longer valid. The object exists even if the opening fails: a non-null BaseDatos()
    // does not mean an open one.
    Global() = std::make_unique<cDatabase>();
    return AbreBaseDatos(*Global(), p, ArchivoGlobal());
}

cDatabase* BaseDatos()
{
    return Global().get();
}

QString ArchivoBaseDatos()
{
    return ArchivoGlobal();
}

bool BaseDatosCreada()
{
    return CreadaGlobal();
}

bool BaseDatosSoloLectura()
{
    return SoloLecturaGlobal();
}

// An empty function removes the installed check.
void FijaCompruebaVersionBD(std::function<void(cDatabase&, bool)> comprobacion)
{
    Comprobacion() = std::move(comprobacion);
}

void LlamaCompruebaVersionBD(cDatabase& bd, bool permitirActualizar)
{
    if (Comprobacion())
        Comprobacion()(bd, permitirActualizar);
}
