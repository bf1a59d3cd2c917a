#include "data/PatronLike.h"

#include "data/Citas.h"
#include "data/cDatabase.h"

QString PatronSubcadena(const QString& texto)
{
    return u'*' + PatronLiteral(texto) + u'*';
}

QString CitaPatronLiteral(const cDatabase& bd, const QString& texto, bool antes, bool despues, const QString& sufijo)
{
    if (bd.BackslashEscapes() && texto.contains(u'\\')) {
        // Such a text goes to the server as a hex string, which no stage
        // rewrites: it carries the server's own pattern, the backslash being
        // its escape.
        QString p;
        for (const QChar c : texto) {
            if (c == u'%' || c == u'_' || c == u'\\')
                p += u'\\';
            p += c;
        }
        for (const QChar c : sufijo)
            p += c == u'*' ? QChar(u'%') : c == u'?' ? QChar(u'_') : c;
        if (antes)
            p.prepend(u'%');
        if (despues)
            p.append(u'%');
        return QStringLiteral("_utf8mb4 X'") + QString::fromLatin1(p.toUtf8().toHex()) + u'\'';
    }
    QString p = PatronLiteral(texto) + sufijo;
    if (antes)
        p.prepend(u'*');
    if (despues)
        p.append(u'*');
    return bd.Cita(p);
}

QString CitaPatronSubcadena(const cDatabase& bd, const QString& texto)
{
    return CitaPatronLiteral(bd, texto, true, true);
}
