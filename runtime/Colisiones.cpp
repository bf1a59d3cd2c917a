/*
 * Finds a free name for a file to be copied, or learns that an equal copy is already there.
 * ResuelveColisionArchivo tries one destination after another: a free name means copy, a file with
 * the same base name and the same bytes means no copy, and anything else leads to the next
 * numbered name. ResuelveColisionEnCarpeta first builds the destination from a folder and an
 * outside name, then runs the same search.
 */
#include "runtime/Colisiones.h"

#include "platform/Redondeo.h"

#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>

namespace {

// The number a text begins with (digits, optionally a fraction), rounded to
// the nearest whole number, halves to even; 0 when it begins with no digit.
qint64 NumeroInicial(const QString& texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == u' ')
        ++i;
    const qsizetype inicio = i;
    while (i < texto.size() && texto[i].isDigit() && texto[i].unicode() < 128)
        ++i;
    if (i < texto.size() && texto[i] == u'.') {
        ++i;
        while (i < texto.size() && texto[i].isDigit() && texto[i].unicode() < 128)
            ++i;
    }
    const double n = texto.mid(inicio, i - inicio).toDouble();
    // Caps the counter, also when a very long run of digits reads as infinity, so the conversion
    // to a whole number stays in range.
    if (!(n < 2147483647.0))
        return 2147483647;
    return static_cast<qint64>(RedondeaPar(n));
}

void AbreParaLeer(QFile& f)
{
    // Cleared first, so that an old error is not taken for the reason this open failed.
    errno = 0;
    if (!f.open(QIODevice::ReadOnly)) {
        const int err = errno;
        LanzaError(err ? NumeroErrorArchivo(err) : CodigoError::ArchivoNoEncontrado, {},
                   QStringLiteral("ArchivosIguales"));
    }
}

} // namespace

void ResuelveColisionArchivo(const QString& origen, QString& destino, bool& copiar)
{
    for (;;) {
        const QFileInfo fi(destino);
        // exists() follows links and is false for a broken one; the second test makes such a name
        // count as taken.
        if (!fi.exists() && !fi.isSymLink()) {
            copiar = true;
            return;
        }
        // The cheap name test comes before the reading of both files, and isFile() keeps folders
        // from being opened.
        if (fi.isFile() && MismoNombreBase(origen, destino) && ArchivosIguales(origen, destino)) {
            copiar = false;
            return;
        }
        const QString siguiente = SiguienteNombreColision(destino);
        // A counter at its largest gives the same name again: there is no
        // further variant to try.
        if (siguiente == destino)
            LanzaError(CodigoError::Desbordamiento, {}, QStringLiteral("ResuelveColisionArchivo"));
        destino = siguiente;
    }
}

bool ResuelveColisionEnCarpeta(const QString& origen, const QString& carpeta,
                               const QString& nombreExterno, QString& destino, bool& copiar)
{
    destino = RutaDentroDe(carpeta, nombreExterno);
    if (destino.isEmpty()) {
        copiar = false;
        return false;
    }
    ResuelveColisionArchivo(origen, destino, copiar);
    return true;
}

bool ArchivosIguales(const QString& ruta1, const QString& ruta2)
{
    if (QFileInfo(ruta1).size() != QFileInfo(ruta2).size())
        return false;
    QFile a(ruta1);
    QFile b(ruta2);
    AbreParaLeer(a);
    AbreParaLeer(b);
    constexpr qint64 bloque = 64 * 1024;
    for (;;) {
        const QByteArray x = a.read(bloque);
        const QByteArray y = b.read(bloque);
        // An empty read means the end or an error, so the files are equal only if neither reports
        // an error.
        if (x.isEmpty() && y.isEmpty()) {
            if (a.error() != QFileDevice::NoError || b.error() != QFileDevice::NoError)
                LanzaError(CodigoError::ErrorEntradaSalida, {}, QStringLiteral("ArchivosIguales"));
            return true;
        }
        if (x != y)
            return false;
    }
}

int BuscaUltimaAparicion(const QString& texto, const QString& buscado)
{
    if (buscado.isEmpty())
        return 0;
    // Positions count from 1, so the -1 of a failed search becomes 0.
    return static_cast<int>(texto.lastIndexOf(buscado)) + 1;
}

bool MismoNombreBase(const QString& ruta1, const QString& ruta2)
{
    if (Extension(ruta1).toUpper() != Extension(ruta2).toUpper())
        return false;
    auto base = [](const QString& ruta) {
        QString n = NombreSinExtension(ruta);
        const int p = BuscaUltimaAparicion(n, QStringLiteral("~"));
        // In "foto~3" the mark is at position 5 and 4 characters stay, so it matches "FOTO".
        if (p > 0)
            n.truncate(p - 1);
        return n.toUpper();
    };
    return base(ruta1) == base(ruta2);
}

QString SiguienteNombreColision(const QString& ruta)
{
    QString nombre = NombreSinExtension(ruta);
    qint64 contador = 0;
    const qsizetype tilde = nombre.indexOf(u'~');
    if (tilde >= 0) {
        contador = NumeroInicial(nombre.mid(tilde + 1));
        nombre.truncate(tilde);
    }
    // "foto" becomes "foto~1" and "foto~3" becomes "foto~4". A counter of 2147483648 is read back
    // as 2147483647 and gives the same name again, which ends the search in
    // ResuelveColisionArchivo.
    return UneRuta(CarpetaPadre(ruta),
                   nombre + u'~' + QString::number(contador + 1) + u'.' + Extension(ruta));
}
