#include "data/PatronLike.h"

#include "data/cDatabase.h"

QString PatronSubcadena(const QString& texto)
{
    QString r = QStringLiteral("*");
    for (const QChar c : texto) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            r += u'[' + QString(c) + u']';
        else
            r += c;
    }
    return r + u'*';
}

QString CitaPatronSubcadena(const cDatabase& bd, const QString& texto)
{
    if (bd.BackslashEscapes() && texto.contains(u'\\')) {
        // Such a text goes to the server as a hex string, which no stage
        // rewrites: it carries the server's own pattern, the backslash being
        // its escape.
        QString p = texto;
        p.replace(u'\\', QLatin1String("\\\\")).replace(u'%', QLatin1String("\\%")).replace(u'_', QLatin1String("\\_"));
        p = u'%' + p + u'%';
        return QStringLiteral("_utf8mb4 X'") + QString::fromLatin1(p.toUtf8().toHex()) + u'\'';
    }
    return bd.Cita(PatronSubcadena(texto));
}
