/*
 * Finds the Velmora.ini the programs share, loads it and fills the one ConfigMantenimiento of the
 * process. InicializaOpciones has CargaOpcionesMantenimiento try the candidate paths in order;
 * LeeOpcionesMantenimiento reads the first that loads, and if none does the user gets a message
 * and the caller false. Values are read through IniFilePlus with no path given, so the file must
 * be loaded there first.
 */
#include "maintenance/OpcionesMantenimiento.h"

#include "runtime/CarpetasSistema.h"
#include "runtime/Conversiones.h"
#include "runtime/FileFunction.h"
#include "runtime/IniFilePlus.h"
#include "shell/Opciones.h"
#include "ui/frmMsgBoxPlus.h"

#include <cmath>

namespace {
QString Lee(const QString& seccion, const QString& clave)
{
    return IniFilePlus::ReadIniValue(seccion, clave);
}

bool ExisteEnPrograma(std::initializer_list<const char*> nombres)
{
    for (const char* n : nombres)
        if (ExisteArchivo(UneRuta(CarpetaPrograma(), QString::fromUtf8(n))))
            return true;
    return false;
}
}

ConfigMantenimiento& Configuracion()
{
    static ConfigMantenimiento c;
    return c;
}

QString RutaIni(const QString& aplicacion)
{
    const QString enPrograma = UneRuta(CarpetaPrograma(), QStringLiteral("Velmora.ini"));
    if (ExisteArchivo(enPrograma))
        return enPrograma;
    return UneRuta(CarpetaDatosAplicacion(aplicacion), QStringLiteral("Velmora.ini"));
}

QStringList RutasOpcionesCandidatas()
{
    QStringList r;
    r << UneRuta(CarpetaPrograma(), QStringLiteral("Velmora.ini"));
    if (ExisteEnPrograma({"velmora-alumnos", "Velmora Alumnos.exe"}))
        r << RutaIni(QStringLiteral("Velmora Alumnos"));
    // The main program's own search, so that both read the same file.
    r << RutaArchivoOpciones();
    // The first of equal paths stays, so the order of trial holds. With Velmora.ini in the program
    // folder, RutaIni gives that same path again, and a damaged file would be tried twice.
    r.removeDuplicates();
    return r;
}

bool CargaOpcionesMantenimiento()
{
    for (const QString& ruta : RutasOpcionesCandidatas()) {
        // A missing file is not created; only an existing one is loaded.
        if (!ExisteArchivo(ruta))
            continue;
        // Zero means loaded. A file that exists but fails to load does not end the search: the
        // next candidate is tried.
        if (IniFilePlus::LoadIniFile(ruta) == 0) {
            LeeOpcionesMantenimiento(ruta, Configuracion());
            return true;
        }
    }
    return false;
}

void LeeOpcionesMantenimiento(const QString& rutaIni, ConfigMantenimiento& c)
{
    const QString bd = QStringLiteral("BD");
    const QString dirs = QStringLiteral("DIRS");
    const QString F = CarpetaPadre(rutaIni);
    // Back to the defaults first, so that a second load keeps nothing of the file read before.
    c = ConfigMantenimiento{};
    c.rutaIni = rutaIni;
    c.UseODBC = LeeBooleano(Lee(bd, QStringLiteral("UseODBC")));
    QString archivo = Lee(bd, QStringLiteral("BDFile"));
    if (archivo.trimmed().isEmpty())
        archivo = Lee(dirs, QStringLiteral("BDFile"));
    if (archivo.trimmed().isEmpty())
        archivo = QStringLiteral("BD.mdb");
    c.BDFile = RutaLeida(archivo, F);
    c.BDDSN = Lee(bd, QStringLiteral("BDDSN"));
    if (c.BDDSN.isEmpty())
        c.BDDSN = QStringLiteral("Velmora");
    const QString tipo = Lee(bd, QStringLiteral("BDDSNType"));
    const double v = std::nearbyint(Val(tipo));
    // The range is checked before the cast, which is undefined for a double that does not fit:
    // 3000000000 gives 1, as a blank does. A value of 2.5 gives 2, since nearbyint by default
    // rounds halves to even.
    c.BDDSNType = (tipo.trimmed().isEmpty() || !std::isfinite(v) || std::fabs(v) > 2147483647.0) ? 1 : std::int32_t(v);
    c.BDParams = Lee(bd, QStringLiteral("BDParams"));
    c.BDService = Lee(bd, QStringLiteral("BDService"));
    c.BDDataPath = Lee(bd, QStringLiteral("BDDataPath"));
    c.ImagesPath = RutaLeida(Lee(dirs, QStringLiteral("ImagesPath")), F);
    c.WindowsLogin = LeeBooleano(Lee(QStringLiteral("GENERAL"), QStringLiteral("WindowsLogin")));
}

bool InicializaOpciones()
{
    if (CargaOpcionesMantenimiento())
        return true;
    MsgBoxPlus(QStringLiteral("El archivo Velmora.ini está dañado o no existe."),
               QStringLiteral("Por favor, arranque Velmora Tutor para solucionar el problema."), 64,
               QStringLiteral("Inicialización de Velmora"));
    return false;
}
