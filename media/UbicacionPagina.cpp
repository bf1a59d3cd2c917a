/*
 * Sorts page locations into kinds by their text alone and converts them between the stored form
 * and the form to show. ResuelveUbicacion and UbicacionGuardada are near opposites, and both act
 * on the kind that ClasificaUbicacion returns.
 */
#include "media/UbicacionPagina.h"

#include "runtime/FileFunction.h"
#include "runtime/FileFunction.h"
#include "shell/Opciones.h"

#include <QDir>

ClaseUbicacion ClasificaUbicacion(const QString& u)
{
    if (u.contains(QStringLiteral("://")) || u.startsWith(QStringLiteral("about:"), Qt::CaseInsensitive))
        return ClaseUbicacion::Direccion;
    if (u.startsWith(QLatin1Char('/')))
        return ClaseUbicacion::Absoluta;
    if (u.startsWith(QStringLiteral("\\\\")))
        return ClaseUbicacion::Ajena;
    if (u.size() >= 2 && u[1] == QLatin1Char(':') && u[0].isLetter())
        return ClaseUbicacion::Ajena;
    return ClaseUbicacion::Relativa;
}

QString ResuelveUbicacion(const QString& guardada, const QString& carpetaLibros)
{
    // An empty string classifies as Relativa, so it needs its own test to stay empty.
    if (ClasificaUbicacion(guardada) != ClaseUbicacion::Relativa || guardada.isEmpty())
        return guardada;
    return RutaAbsoluta(guardada, carpetaLibros);
}

QString UbicacionGuardada(const QString& escrita, const QString& carpetaLibros, bool* relativa)
{
    if (relativa)
        *relativa = false;
    if (ClasificaUbicacion(escrita) != ClaseUbicacion::Absoluta || !RutaDentroDeCarpeta(escrita, carpetaLibros, Qt::CaseSensitive, true))
        return escrita;
    if (relativa)
        *relativa = true;
    return RutaRelativa(QDir::cleanPath(escrita), carpetaLibros);
}

QString CarpetaDeUbicacion(const QString& guardada)
{
    // lastIndexOf gives -1 for a missing separator, so the maximum is the later one: "a\b/c" gives
    // 3 and the folder "a\b".
    const int p = std::max(guardada.lastIndexOf(QLatin1Char('\\')), guardada.lastIndexOf(QLatin1Char('/')));
    return p < 0 ? QString() : guardada.left(p);
}

QString CarpetaLibros()
{
    return Opciones().BooksPath;
}
