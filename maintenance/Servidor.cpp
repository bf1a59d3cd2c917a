/*
 * Turns what the service layer reports into rows for a picker, and finds, checks and stores the
 * service and data folder a database server uses. AgrupaServicios sorts the services, lets
 * CumpleFiltro pick the recommended ones and fills each row's program through
 * RutaProgramaServicio, whose result is the kind of path IconoPrograma takes. GuardaServidor works
 * on state shared by the whole process, the loaded settings file and Configuracion(), and changes
 * the second only once the first has been saved.
 */
#include "maintenance/Servidor.h"

#include "data/DialectoSQLite.h"
#include "maintenance/OpcionesMantenimiento.h"
#include "maintenance/cFileIcon.h"
#include "maintenance/cResources.h"
#include "runtime/ErrorEjecucion.h"
#include "platform/Servicios.h"
#include "runtime/IniFilePlus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>

QString FiltroServicios(std::int32_t tipoOrigen)
{
    if (tipoOrigen == 1)
        return QStringLiteral("sql server");
    if (tipoOrigen == 2)
        return QStringLiteral("mysql");
    return {};
}

bool CumpleFiltro(const QString& visible, const QString& filtro)
{
    // QString::contains finds an empty text in every name, so without this check an empty filter
    // would recommend every service.
    if (filtro.isEmpty())
        return false;
    if (visible.contains(filtro, Qt::CaseInsensitive))
        return true;
    // The free server that takes its place on Linux.
    return filtro.compare(QLatin1String("mysql"), Qt::CaseInsensitive) == 0 &&
           visible.contains(QLatin1String("mariadb"), Qt::CaseInsensitive);
}

ListaServicios AgrupaServicios(const QString& nombrePorDefecto, const QString& filtro)
{
    ListaServicios r;
    ServiciosSistema& s = ServiciosActuales();
    // The notice travels as an ordinary row with an empty nombre, and seleccionada stays -1.
    if (!s.Conecta()) {
        r.filas.push_back({false, QStringLiteral("(No se pudo obtener la lista de servicios)"), {}, {}});
        return r;
    }
    std::vector<DatosServicio> lista = s.Lista();
    // Sorting once, before grouping, leaves every group in order; services with equal display
    // names keep the order of the service layer.
    std::stable_sort(lista.begin(), lista.end(), [](const DatosServicio& a, const DatosServicio& b) {
        return ComparaTextos(a.nombreVisible, b.nombreVisible) < 0;
    });
    // Marks the services already placed, so each appears once, in the first group that accepts it.
    std::vector<bool> usado(lista.size(), false);
    auto añade = [&](size_t i) {
        usado[i] = true;
        const DatosServicio& d = lista[i];
        // The index counts headings too and is taken before the row is added. The first service
        // that matches keeps the selection.
        if (r.seleccionada < 0 && d.nombre.compare(nombrePorDefecto, Qt::CaseInsensitive) == 0)
            r.seleccionada = int(r.filas.size());
        r.filas.push_back({false, d.nombreVisible, d.nombre,
                           RutaProgramaServicio(s.Propiedad(d.nombre, QStringLiteral("ImagePath")))});
    };
    auto grupo = [&](const QString& cabecera, auto&& condicion) {
        bool primero = true;
        for (size_t i = 0; i < lista.size(); ++i) {
            if (usado[i] || !condicion(lista[i]))
                continue;
            // The heading waits for the first service accepted, so a group without services leaves
            // no row at all.
            if (primero)
                r.filas.push_back({true, cabecera, {}, {}});
            primero = false;
            añade(i);
        }
        return !primero;
    };
    bool recomendados = false;
    if (!filtro.isEmpty()) {
        recomendados = grupo(QStringLiteral("Servicios recomendados"),
                             [&](const DatosServicio& d) { return CumpleFiltro(d.nombreVisible, filtro); });
        grupo(QStringLiteral("Servicios iniciados"),
              [](const DatosServicio& d) { return d.estado == EstadoServicio::EnMarcha; });
    }
    // Accepts whatever is left, so no service is lost; with an empty filter this is the only
    // group, running services included.
    grupo(QStringLiteral("Otros servicios"), [](const DatosServicio&) { return true; });
    // The recommended group comes first: its heading is row 0 and its first service row 1.
    if (recomendados && r.seleccionada < 0)
        r.seleccionada = 1;
    return r;
}

QString RutaProgramaServicio(const QString& linea)
{
    QString r = linea.trimmed();
    // A missing closing quote keeps the rest of the text. Without quotes the cut is at the first
    // blank, but only if " /" or " -" appears: "/usr/sbin/mariadbd --basedir=/usr" gives
    // "/usr/sbin/mariadbd".
    if (r.startsWith(u'"')) {
        const qsizetype fin = r.indexOf(u'"', 1);
        r = fin < 0 ? r.mid(1) : r.mid(1, fin - 1);
    } else if (r.contains(QLatin1String(" /")) || r.contains(QLatin1String(" -"))) {
        r = r.left(r.indexOf(u' '));
    }
    QString salida;
    qsizetype i = 0;
    // Variables are replaced after the cut, so blanks in a value do not shorten the path. Values
    // are not expanded again, an unset variable leaves nothing, and a "%" without a partner is
    // copied as it is: "/a%b" stays "/a%b".
    while (i < r.size()) {
        const qsizetype a = r.indexOf(u'%', i);
        const qsizetype b = a < 0 ? -1 : r.indexOf(u'%', a + 1);
        if (a < 0 || b < 0) {
            salida += r.mid(i);
            break;
        }
        salida += r.mid(i, a - i) + qEnvironmentVariable(r.mid(a + 1, b - a - 1).toLocal8Bit().constData());
        i = b + 1;
    }
    return salida;
}

QString CarpetaDatosMySQL(const QString& nombre, const QStringList& configuraciones)
{
    // A list given by the caller replaces the usual places instead of adding to them.
    const QStringList archivos = configuraciones.isEmpty()
        ? QStringList{QStringLiteral("/etc/mysql/my.cnf"), QStringLiteral("/etc/mysql/mariadb.cnf"),
                      QStringLiteral("/etc/mysql/mariadb.conf.d/50-server.cnf"), QStringLiteral("/etc/my.cnf")}
        : configuraciones;
    QString carpeta;
    // The anchor leaves out lines such as "#datadir=/x", and the lazy group drops trailing blanks
    // and the line end: "datadir = /srv/datos " gives "/srv/datos".
    static const QRegularExpression clave(QStringLiteral("^\\s*datadir\\s*=\\s*(.+?)\\s*$"));
    for (const QString& a : archivos) {
        QFile f(a);
        if (f.size() > 1024 * 1024 || !f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!f.atEnd()) {
            const QRegularExpressionMatch m = clave.match(QString::fromUtf8(f.readLine(4096)));
            // The last match in a file wins, while the first file that yields a folder ends the
            // search.
            if (m.hasMatch())
                carpeta = m.captured(1).remove(u'"');
        }
        if (!carpeta.isEmpty())
            break;
    }
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir())
        carpeta = QStringLiteral("/var/lib/mysql");
    const QString dentro = QDir(carpeta).filePath(nombre);
    return !nombre.isEmpty() && QFileInfo(dentro).isDir() ? dentro : carpeta;
}

QString GuardaServidor(const QString& servicio, const QString& carpeta)
{
    if (!carpeta.isEmpty() && !QFileInfo(carpeta).isDir())
        return QStringLiteral("La carpeta de la base de datos especificada no existe.");
    const QString seccion = QStringLiteral("BD");
    const QString claveServicio = QStringLiteral("BDService");
    const QString claveCarpeta = QStringLiteral("BDDataPath");
    // Read before anything is written, since these are the values put back when the save fails.
    const QString servicioAntes = IniFilePlus::ReadIniValue(seccion, claveServicio);
    const QString carpetaAntes = IniFilePlus::ReadIniValue(seccion, claveCarpeta);
    // Only these two keys change: the rest of the file is the other programs'.
    IniFilePlus::WriteIniValue(seccion, claveServicio, servicio.trimmed());
    IniFilePlus::WriteIniValue(seccion, claveCarpeta, carpeta.trimmed());
    if (IniFilePlus::SaveIniFile() != 0) {
        const QString fallo = IniFilePlus::TextoFalloGuardado();
        // Back as they were, so that no later save writes what was refused.
        IniFilePlus::WriteIniValue(seccion, claveServicio, servicioAntes);
        IniFilePlus::WriteIniValue(seccion, claveCarpeta, carpetaAntes);
        return fallo;
    }
    // Reached only after a successful save, so a refusal leaves the settings in memory untouched.
    ConfigMantenimiento& c = Configuracion();
    c.BDService = servicio;
    c.BDDataPath = carpeta;
    return {};
}

QImage IconoPrograma(const QString& programa)
{
    if (!programa.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) || !QFileInfo(programa).isFile())
        return {};
    // Errors are cleared, never shown: the row is drawn without an icon.
    try {
        cResources r;
        r.File(programa);
        if (!r.GetResourceTypes())
            return {};
        // Types and names are numbered from 1; 0 means the program has no resource of this type.
        const int tipo = r.IndexOfResourceType(14);
        if (tipo == 0 || !r.GetResourceNames(tipo) || r.ResourceNameCount(tipo) == 0)
            return {};
        const QVariant nombre = r.ResourceName(tipo, 1);
        // The name is held in its own QVariant, so it outlives the module, which is released
        // before cFileIcon reads the same program.
        r.UnloadModule();
        cFileIcon icono;
        // A resource is named by a text or by a number; the argument not used is passed as 0 or
        // empty.
        if (nombre.typeId() == QMetaType::QString)
            icono.LoadIconFromEXE(programa, 0, nombre.toString());
        else
            icono.LoadIconFromEXE(programa, nombre.toInt(), {});
        const int n = EligeImagenIcono(icono, 16);
        return n ? icono.Imagen(n) : QImage();
    } catch (const ErrorEjecucion&) {
        return {};
    }
}
