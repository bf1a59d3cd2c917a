/*
 * Matches a plug-in class to the shared library that declares it, by metadata alone. The folder
 * search takes candidates in name order and passes each to the single-file check, whose empty
 * answer means rejected; the first match wins. Nothing is cached, so each search reads the files
 * again. The name check stands apart and touches no disk.
 */
#include "exchange/BibliotecasPlugins.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

namespace BibliotecasPlugins {

bool NombreSimple(const QString& nombre)
{
    if (nombre.isEmpty() || nombre == QLatin1String(".") || nombre == QLatin1String(".."))
        return false;
    // Counted in UTF-8 bytes, not characters: 128 letters "ñ" make 256 bytes and are refused.
    if (nombre.toUtf8().size() > 255)
        return false;
    for (const QChar c : nombre)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QString ClaseDeBiblioteca(const QString& ruta, QString* motivo)
{
    auto falla = [motivo](const QString& m) {
        if (motivo)
            *motivo = m;
        return QString();
    };
    const QFileInfo fi(ruta);
    if (fi.isSymLink() || !fi.isFile())
        return falla(QStringLiteral("%1 no es un archivo").arg(fi.fileName()));
    // Checked before the loader gets the file; exactly MaxBytes still passes.
    if (fi.size() > MaxBytes)
        return falla(QStringLiteral("%1 es demasiado grande").arg(fi.fileName()));
    QPluginLoader cargador(fi.absoluteFilePath());
    const QJsonObject meta = cargador.metaData();
    if (meta.isEmpty())
        return falla(QStringLiteral("%1 no es un plugin (%2)").arg(fi.fileName(), cargador.errorString()));
    if (meta.value(QLatin1String("IID")).toString() != QLatin1String(IID))
        return falla(QStringLiteral("%1 no es un plugin de este programa").arg(fi.fileName()));
    const QString clase = meta.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Class")).toString();
    if (clase.isEmpty())
        return falla(QStringLiteral("%1 no declara su clase").arg(fi.fileName()));
    return clase;
}

QString BuscaBiblioteca(const QString& carpeta, const QString& clase, QString* motivo)
{
    // Set before searching, so each empty return carries it. It remains after a match too: callers
    // must go by the returned path.
    if (motivo)
        *motivo = QStringLiteral("no se encuentra la clase %1").arg(clase);
    // A rejected file yields an empty class, which would equal an empty request and return that
    // file as a match.
    if (clase.trimmed().isEmpty())
        return {};
    QDir dir(carpeta);
    const QStringList nombres = dir.entryList({QStringLiteral("*.so")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    int vistas = 0;
    for (const QString& nombre : nombres) {
        // Rejected files count too: with 1000 allowed, the 1001st name ends the search unread.
        if (++vistas > MaxEntradas)
            break;
        const QString ruta = dir.absoluteFilePath(nombre);
        if (ClaseDeBiblioteca(ruta).compare(clase, Qt::CaseInsensitive) == 0)
            return ruta;
    }
    return {};
}

} // namespace BibliotecasPlugins
