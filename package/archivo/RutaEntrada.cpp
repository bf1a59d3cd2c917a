#include "package/archivo/RutaEntrada.h"

#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>

namespace {

[[noreturn]] void Fuera(const QString& nombre)
{
    LanzaError(52, QStringLiteral("La entrada «%1» no puede extraerse dentro de la carpeta de destino").arg(nombre));
}

[[noreturn]] void FalloArchivo(int porDefecto, const QString& ruta)
{
    const int n = errno ? NumeroErrorArchivo(errno) : porDefecto;
    LanzaError(n ? n : porDefecto, {}, ruta);
}

// The name's elements, "." dropped; empty when the name may not be placed:
// empty, absolute, a drive, a NUL or a ".." element.
QStringList Elementos(const QString& nombre)
{
    QString n = nombre;
    n.replace(u'\\', u'/');
    const bool unidad = n.size() >= 2 && n[1] == u':' && n[0].isLetter();
    if (n.isEmpty() || n.startsWith(u'/') || unidad || n.contains(QChar(0)))
        return {};
    QStringList r;
    for (const QString& p : n.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QStringLiteral(".."))
            return {};
        if (p != QStringLiteral("."))
            r << p;
    }
    return r;
}

QString Coloca(const QString& carpeta, const QString& nombre, bool esCarpeta)
{
    const QStringList partes = Elementos(nombre);
    if (partes.isEmpty())
        Fuera(nombre);
    const QString base = QFileInfo(carpeta).absoluteFilePath();
    const QString ruta = base + u'/' + partes.join(u'/');
    const QString padre = esCarpeta ? ruta : QFileInfo(ruta).absolutePath();
    if (const int n = CreaCarpetas(padre))
        LanzaError(n, {}, padre);
    // A link already inside the folder must not carry the file out of it.
    const QString real = QFileInfo(padre).canonicalFilePath();
    const QString realBase = QFileInfo(base).canonicalFilePath();
    if (real.isEmpty() || realBase.isEmpty() || !RutaDentroDeCarpeta(real, realBase, Qt::CaseSensitive, true))
        Fuera(nombre);
    if (!esCarpeta) {
        const QFileInfo fi(ruta);
        if (fi.isSymLink() || fi.isDir())
            Fuera(nombre);
    }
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

ArchivoNuevo::ArchivoNuevo(const QString& destino) : destino_(destino)
{
    const QFileInfo fi(destino);
    // A fresh name each try; NewOnly refuses one that exists, link or not.
    for (int intento = 0; intento < 100; ++intento) {
        f_.setFileName(fi.absolutePath() + QStringLiteral("/.~%1.%2")
                                               .arg(fi.fileName())
                                               .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
        errno = 0;
        if (f_.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return;
        if (errno != EEXIST)
            break;
    }
    FalloArchivo(CodigoError::ErrorAccesoRuta, destino);
}

ArchivoNuevo::~ArchivoNuevo()
{
    if (!hecho_) {
        f_.close();
        f_.remove();
    }
}

void ArchivoNuevo::Confirma()
{
    errno = 0;
    if (!f_.flush())
        FalloArchivo(CodigoError::ErrorEntradaSalida, destino_);
    f_.close();
    if (f_.error() != QFileDevice::NoError)
        FalloArchivo(CodigoError::ErrorEntradaSalida, destino_);
    errno = 0;
    if (std::rename(QFile::encodeName(f_.fileName()).constData(), QFile::encodeName(destino_).constData()) != 0)
        FalloArchivo(CodigoError::ErrorAccesoRuta, destino_);
    hecho_ = true;
}
