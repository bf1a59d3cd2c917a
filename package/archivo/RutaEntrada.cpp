#include "package/archivo/RutaEntrada.h"

#include "runtime/ArchivoSeguro.h"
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
    const int sistema = ErrorDeEscritura(errno);
    const int n = sistema ? NumeroErrorArchivo(sistema) : porDefecto;
    // A full disk, or a file at the largest size it may have, is said with
    // the folder and which of the two.
    LanzaError(n ? n : porDefecto,
               n == CodigoError::DiscoLleno && sistema ? MotivoEscritura(ruta, sistema) : QString(), ruta);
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

} // namespace

ColocadorEntradas::ColocadorEntradas(const QString& carpeta)
    : base_(QFileInfo(carpeta).absoluteFilePath())
{
}

QString ColocadorEntradas::Coloca(const QString& nombre, bool esCarpeta)
{
    const QStringList partes = Elementos(nombre);
    if (partes.isEmpty())
        Fuera(nombre);
    const QString ruta = base_ + u'/' + partes.join(u'/');
    const QString padre = esCarpeta ? ruta : ruta.left(ruta.lastIndexOf(u'/'));
    if (!comprobadas_.contains(padre)) {
        // A link already inside the folder must not carry the file, nor the
        // folders made for it, out of it: checked before making them, and
        // again once they are there.
        // The target folder is the caller's: made when missing.
        if (const int n = CreaCarpetas(base_))
            LanzaError(n, {}, base_);
        if (!CarpetaQuedaDentro(padre, base_))
            Fuera(nombre);
        if (const int n = CreaCarpetas(padre))
            LanzaError(n, {}, padre);
        if (!CarpetaQuedaDentro(padre, base_))
            Fuera(nombre);
        comprobadas_.insert(padre);
    }
    // A link or folder already under the file's own name is no way out:
    // the finished file is renamed over the name, never written through it.
    return ruta;
}

QString ColocadorEntradas::Destino(const QString& nombre)
{
    return Coloca(nombre, false);
}

QString ColocadorEntradas::Carpeta(const QString& nombre)
{
    return Coloca(nombre, true);
}

QString DestinoEntrada(const QString& carpeta, const QString& nombre)
{
    return ColocadorEntradas(carpeta).Destino(nombre);
}

QString CarpetaEntrada(const QString& carpeta, const QString& nombre)
{
    return ColocadorEntradas(carpeta).Carpeta(nombre);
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

void ArchivoNuevo::Escribe(const char* datos, qint64 largo)
{
    errno = 0;
    if (f_.write(datos, largo) != largo)
        FalloArchivo(CodigoError::DiscoLleno, destino_);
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
