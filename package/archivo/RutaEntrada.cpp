#include "package/archivo/RutaEntrada.h"

#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QFileInfo>

namespace {
[[noreturn]] void Fuera(const QString& nombre)
{
    LanzaError(52, QStringLiteral("La entrada «%1» no puede extraerse dentro de la carpeta de destino").arg(nombre));
}
} // namespace

namespace {
// The path inside the folder with its folder (the path itself for a folder
// entry) created, after checking that no link leads out of it.
QString Coloca(const QString& carpeta, const QString& nombre, bool esCarpeta)
{
    const QString ruta = RutaDentroDe(carpeta, nombre);
    if (ruta.isEmpty())
        Fuera(nombre);
    const QString padre = esCarpeta ? ruta : QFileInfo(ruta).absolutePath();
    if (const int n = CreaCarpetas(padre))
        LanzaError(n, {}, padre);
    const QString real = QFileInfo(padre).canonicalFilePath();
    const QString realBase = QFileInfo(carpeta).canonicalFilePath();
    if (real.isEmpty() || realBase.isEmpty() || !RutaDentroDeCarpeta(real, realBase, Qt::CaseSensitive, true))
        Fuera(nombre);
    if (!esCarpeta && (QFileInfo(ruta).isSymLink() || QFileInfo(ruta).isDir()))
        Fuera(nombre);
    return ruta;
}
} // namespace

QString DestinoEntrada(const QString& carpeta, const QString& nombre)
{
    return Coloca(carpeta, nombre, false);
}

QString CarpetaEntrada(const QString& carpeta, const QString& nombre)
{
    return Coloca(carpeta, nombre, true);
}
