/*
 * Makes the program known outside itself: its version and path go into a shared INI file, and its
 * package type and launcher into the user's desktop data. The desktop side builds each text in
 * full, writes it only if it differs from the file on disk, and runs the matching cache tool only
 * after a write. That comparison is by bytes, so the text builders must give the same output for
 * the same input. Where a function takes an executable path, RegistraAplicacion and
 * RegistraTipoPaquete accept an empty one as the running program.
 */
#include "shell/Register.h"

#include "platform/ConfirmaGuardado.h"
#include "runtime/ArchivoSeguro.h"
#include "runtime/CIniFilePlus.h"
#include "runtime/Cp1252.h"
#include "runtime/FileFunction.h"
#include "runtime/IniFilePlus.h"
#include "shell/Globales.h"
#include "shell/Opciones.h"

#include <VersionVelmora.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVersionNumber>

#include <sys/stat.h>

namespace {
QString Ejecutable(const QString& dado)
{
    return dado.isEmpty() ? QCoreApplication::applicationFilePath() : dado;
}

QString CarpetaDatosUsuario()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString EscapaXml(const QString& t)
{
    return t.toHtmlEscaped();
}

// Writes the file only when its bytes change. True when it was written.
bool EscribeSiCambia(const QString& ruta, const QByteArray& datos)
{
    QFile actual(ruta);
    // A missing or unreadable file fails here and is treated as changed.
    if (actual.open(QIODevice::ReadOnly) && actual.readAll() == datos)
        return false;
    actual.close();
    CreaCarpetasPrivadas(CarpetaPadre(ruta));
    // QSaveFile writes to a temporary file and drops it if it is never committed, so a failed or
    // short write leaves the old file whole. Failure returns false just as unchanged content does,
    // and callers then skip the cache refresh.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Read by the desktop, changed by this user alone whatever the umask: a
    // desktop file names the command the desktop runs.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                     | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return f.write(datos) == datos.size() && ConfirmaGuardado(f);
}

void Ejecuta(const QString& programa, const QStringList& argumentos)
{
    // A desktop without the tool is no error: nothing is run and nothing is reported.
    const QString ruta = QStandardPaths::findExecutable(programa);
    if (ruta.isEmpty())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    // The caches these tools write are read by the desktop: never writable by
    // others, whatever the umask.
    const mode_t mascara = ::umask(022);
    ::umask(mascara | 022);
    // The child inherits the mask in force when it starts, so the mask is widened before this line
    // and put back right after, as it belongs to the whole process. Bits already set are kept: 002
    // becomes 022, while 077 stays 077.
    p.start(ruta, argumentos);
    ::umask(mascara);
    // Blocks the caller for up to 15 seconds, then ends the tool rather than hang the start.
    if (!p.waitForFinished(15000))
        p.kill();
}
}

QString VersionPrograma()
{
    QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    if (v.isNull())
        v = QVersionNumber::fromString(QLatin1StringView(kVersionVelmora));
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

QString RutaZub()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return UneRuta(UneRuta(base, QStringLiteral("Corvane")), QStringLiteral("Zub.ini"));
}

QString ValorRegistroAplicacion(const QString& ejecutable)
{
    // The version holds no comma, so the first comma ends it even if the path has commas of its
    // own.
    return VersionPrograma() + u',' + Ejecutable(ejecutable);
}

void RegistraAplicacion(const QString& ejecutable)
{
    const QString zub = RutaZub();
    const QString valor = ValorRegistroAplicacion(ejecutable);
    // A missing file is written whole, with its single section, and readable by its owner alone.
    // An existing one goes through the INI engine below, which sets just this key.
    if (!ExisteArchivo(zub)) {
        CreaCarpetasPrivadas(CarpetaPadre(zub));
        QSaveFile f(zub);
        if (f.open(QIODevice::WriteOnly)) {
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                             | QFileDevice::WriteUser);
            const QByteArray datos = ACp1252(QStringLiteral("[APPS]\r\nVelmoraPrf=") + valor + QStringLiteral("\r\n"));
            if (f.write(datos) == datos.size())
                ConfirmaGuardado(f);
        }
        return;
    }
    // The settings in memory reach the disk here, as they always have at
    // this point of the start; the maker file has an engine of its own, so the
    // settings stay loaded.
    IniFilePlus::SaveIniFile();
    CIniFilePlus ini;
    // If the file cannot be opened the registration is given up without telling the caller.
    if (ini.OpenINI(zub) != 0)
        return;
    ini.PutINIData(QStringLiteral("APPS"), QStringLiteral("VelmoraPrf"), valor);
    ini.CloseINI();
}

QString RutaEntradaEscritorio()
{
    return UneRuta(CarpetaDatosUsuario(), QStringLiteral("applications/velmora-tutor.desktop"));
}

QString RutaTipoMime()
{
    return UneRuta(CarpetaDatosUsuario(), QStringLiteral("mime/packages/velmora-paquete.xml"));
}

QString ArgumentoExec(const QString& argumento)
{
    // Quoting of the Exec key first, then the escapes of any string value.
    QString citado;
    // These four characters stay special inside double quotes, so each gets a backslash.
    for (const QChar c : argumento) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            citado += u'\\';
        citado += c;
    }
    citado = u'"' + citado + u'"';
    // This must follow the quoting, because the backslashes just added need doubling too: a$b
    // becomes "a\$b" and then "a\\$b", and a single backslash in the path ends up as four.
    citado.replace(u'\\', QStringLiteral("\\\\"));
    // A lone percent sign would start a field code, so a folder named 50% is written 50%%.
    citado.replace(u'%', QStringLiteral("%%"));
    return citado;
}

QString TextoEntradaEscritorio(const QString& ejecutable, const QString& icono)
{
    QString t = QStringLiteral("[Desktop Entry]\n"
                               "Type=Application\n"
                               "Version=1.0\n"
                               "Name=") + TituloAplicacion() + u'\n';
    t += QStringLiteral("Comment=Abrir Paquete Velmora\n");
    // The %f is added after the escaping so that it stays a field code, which the desktop replaces
    // with the file being opened.
    t += QStringLiteral("Exec=") + ArgumentoExec(ejecutable) + QStringLiteral(" %f\n");
    if (!icono.isEmpty())
        t += QStringLiteral("Icon=") + icono + u'\n';
    // The same constant names the type in TextoTipoMime; the two must agree or opening a package
    // would not lead to this entry.
    t += QStringLiteral("MimeType=") + QLatin1String(TipoMimePaquete) + QStringLiteral(";\n");
    t += QStringLiteral("Terminal=false\n"
                        "NoDisplay=false\n"
                        "Categories=Education;\n");
    return t;
}

QString TextoTipoMime()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"") + QLatin1String(TipoMimePaquete) + QStringLiteral("\">\n"
                          "    <comment>") + EscapaXml(QStringLiteral("Paquete Velmora")) + QStringLiteral("</comment>\n"
                          "    <generic-icon name=\"package-x-generic\"/>\n"
                          "    <glob pattern=\"*.pkg\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n");
}

void RegistraTipoPaquete(const QString& ejecutable)
{
    const QString exe = Ejecutable(ejecutable);
    // A line break in the path cannot be written into a desktop entry.
    if (exe.contains(u'\n') || exe.contains(u'\r'))
        return;
    // The icon is optional: if it is not beside the program, an empty name is passed on and the
    // Icon line is left out.
    const QString icono = UneRuta(CarpetaPrograma(), QStringLiteral("PKG.ico"));
    const bool mime = EscribeSiCambia(RutaTipoMime(), TextoTipoMime().toUtf8());
    const bool escritorio = EscribeSiCambia(
        RutaEntradaEscritorio(), TextoEntradaEscritorio(exe, ExisteArchivo(icono) ? icono : QString()).toUtf8());
    // The tool takes the mime folder itself, not the packages folder inside it where the file was
    // written. Each cache depends on its own file, so a change in one does not refresh the other.
    if (mime)
        Ejecuta(QStringLiteral("update-mime-database"), {UneRuta(CarpetaDatosUsuario(), QStringLiteral("mime"))});
    if (escritorio)
        Ejecuta(QStringLiteral("update-desktop-database"),
                {UneRuta(CarpetaDatosUsuario(), QStringLiteral("applications"))});
}
