/*
 * Runs one backup or restore of the maintenance database from start to end. EjecutaCopia opens the
 * database under a temporary data-layer context, hands cBackup the package settings, the choosers
 * and a progress window, then closes it. The last-backup date travels through the program's loaded
 * settings: it is read before and after the operation, and a changed value is written to the
 * settings file by GuardaUltimoBackup.
 */
#include "maintenance/CopiasMantenimiento.h"

#include "data/Contexto.h"
#include "data/cDatabase.h"
#include "maintenance/ComprobacionBD.h"
#include "maintenance/OpcionesMantenimiento.h"
#include "package/backup/CopiaSeguridad.h"
#include "package/cPackage.h"
#include "package/ventanas/EstadoPaqueteVentana.h"
#include "runtime/CIniFilePlus.h"
#include "runtime/Claves.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/IniFilePlus.h"
#include "shell/Usuarios.h"
#include "ui/ProgresoActualizacionBD.h"
#include "ui/frmMuestraLista.h"
#include "ui/frmPideArchivoCarpeta.h"
#include "ui/frmStatus.h"

#include <QWidget>
#include <algorithm>

namespace {
const QString kGeneral = QStringLiteral("GENERAL");
const QString kUltimo = QStringLiteral("UltimoBackup");

// The data layer's context for the one operation, put back as it was after.
class ContextoCopia {
public:
    // The whole context is copied before any field is changed, so the destructor can put back the
    // database pointer, the hash function and the termination handler together.
    explicit ContextoCopia(cDatabase& bd) : guardado_(ContextoDatos())
    {
        Contexto& c = ContextoDatos();
        c.bd = &bd;
        c.hashContraseña = [](QString& t) { return HashContraseña(t); };
        // A database this program cannot take fails the restore, which puts
        // the earlier one back; the program goes on.
        c.terminaPrograma = [] {
            LanzaError(CodigoError::FormatoNoValido, QStringLiteral("Versión de la base de datos incorrecta"),
                       QStringLiteral("Vadadidi"));
        };
        InstalaProgresoActualizacion();
    }
    ~ContextoCopia() { ContextoDatos() = guardado_; }

private:
    Contexto guardado_;
};
} // namespace

EntornoPaquete EntornoCopiasMantenimiento(const ConfigMantenimiento& c)
{
    EntornoPaquete e;
    e.tituloPrograma = QStringLiteral("Vadadidi Velmora");
    e.usaODBC = c.UseODBC;
    e.archivoBD = c.BDFile;
    e.bdDSN = c.BDDSN;
    e.bdDSNType = c.BDDSNType;
    e.bdParams = c.BDParams;
    e.bdServicio = c.BDService;
    e.bdCarpetaDatos = c.BDDataPath;
    if (c.WindowsLogin)
        e.loginSinContraseña = UsuarioWindows();
    return e;
}

InterfazCopia InterfazCopiaVentanas(QWidget*)
{
    InterfazCopia i;
    i.pideCarpeta = [](const QString& inicio, const QString& instrucciones, const QString& titulo) {
        return FrmPideArchivoCarpeta::MostrarDir(inicio, instrucciones, titulo);
    };
    i.pideArchivo = [](const QString& inicio, const QString& instrucciones, const QString& titulo,
                       const std::function<bool(const QString&)>& valida) {
        // The chooser's validator takes a second string that the caller's check has no use for;
        // the adapter ignores it and passes on just the verdict on the path.
        ValidadorRuta v;
        v.ValidarRuta = [valida](const QString& ruta, QString&) { return valida(ruta); };
        return FrmPideArchivoCarpeta::Mostrar(inicio, instrucciones, titulo, QStringLiteral("pkg"), v);
    };
    i.muestraLista = [](const cLista& l, const QString& titulo) { FrmMuestraLista::Mostrar(l, titulo); };
    return i;
}

bool GuardaUltimoBackup(const QString& rutaIni, const QString& valor)
{
    if (rutaIni.isEmpty())
        return false;
    CIniFilePlus f;
    if (f.OpenINI(rutaIni) != 0)
        return false;
    f.PutINIData(kGeneral, kUltimo, valor);
    // The write counts as done only when CloseINI returns 0, so a failure at that last step also
    // gives false.
    return f.CloseINI() == 0;
}

bool EjecutaCopia(OperacionCopia op, const ConfigMantenimiento& c, const InterfazCopia& interfaz, QWidget* ventana)
{
    // Declared before contexto so that it is destroyed after it: the context stops pointing at bd
    // while bd still exists, on the early return too.
    cDatabase bd;
    ContextoCopia contexto(bd);
    // Only an existing database is backed up or replaced: none is made here.
    if (!AbreBaseDatosMantenimiento(bd, c))
        return false;
    EstadoPaqueteVentana estado(ventana);
    cBackup copia(EntornoCopiasMantenimiento(c), interfaz, &estado);
    const QString antes = IniFilePlus::ReadIniValue(kGeneral, kUltimo);
    if (op == OperacionCopia::Hacer)
        copia.HazBackup();
    else
        copia.RecuperaBackup();
    estado.HideStatus();
    const QString despues = IniFilePlus::ReadIniValue(kGeneral, kUltimo);
    // With 1/1/2000 before and 14/8/2008 after, the new date is written; an equal value leaves the
    // file untouched.
    if (despues != antes)
        GuardaUltimoBackup(c.rutaIni, despues);
    // The operation has already run and its date is stored, so an exception while closing doesn't
    // change the result.
    try {
        bd.CloseEx();
    } catch (...) { }
    return true;
}
