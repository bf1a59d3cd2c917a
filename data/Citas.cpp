/*
 * Writes values as literals of the dialect a statement is meant for. CitaSQL looks at the type of
 * the value and passes it to the function for that type; types it does not list are written as
 * text. The options choose the form, but for dates and yes/no values the embedded file's flag is
 * looked at first and overrides them. A text with a NUL throws, so callers must expect an
 * ErrorEjecucion.
 */
#include "data/Citas.h"
#include "data/OrigenDatos.h"
#include "data/cParser.h"
#include "runtime/ErrorEjecucion.h"

#include <QDateTime>

QString CitaTexto(const QString& texto, const cParser& opciones, bool)
{
    // The engines' text ends at a NUL: what follows it would be read as part
    // of the statement.
    if (texto.contains(QChar(0)))
        throw ErrorEjecucion(CodigoError::LlamadaNoValida,
                             QStringLiteral("El texto contiene un carácter nulo, que no se puede buscar ni guardar. "
                                            "Quítelo y vuelva a intentarlo."),
                             QStringLiteral("cDatabase"));
    // Doubling quotes is not enough where backslashes escape: the text \' would become \'', whose
    // backslash takes the first quote and leaves the second to end the literal.
    if (opciones.BackslashEscapes && texto.contains(QLatin1Char('\\'))) {
        // A hex string means the same whether or not a later stage escapes
        // backslashes, and no stage rewrites it.
        return QStringLiteral("_utf8mb4 X'") + QString::fromLatin1(texto.toUtf8().toHex()) + QLatin1Char('\'');
    }
    QString s = texto;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString CitaNumero(double numero)
{
    // Whole values are written as plain digits, 42.0 as 42, with no exponent. The limit lies just
    // under 2^53, up to which a double holds every integer exactly.
    if (numero == double(qlonglong(numero)) && std::abs(numero) < 9e15) return QString::number(qlonglong(numero));
    // Seventeen significant digits tell any two doubles apart, though 0.1 then reads
    // 0.10000000000000001.
    return QString::number(numero, 'g', 17);
}

QString CitaFecha(const QDateTime& fecha, const cParser& opciones, bool sqlite)
{
    if (sqlite || opciones.DateFormat == 2)
        return QLatin1Char('\'') + fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
    if (opciones.DatasourceType == OrigenDatos::SQLServer)
        return QLatin1Char('\'') + fecha.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('\'');
    // Month first: 7 March 2008 at 9:05 gives #3/7/2008 9:05:00#. Milliseconds are dropped in all
    // three forms.
    return QLatin1Char('#') + fecha.toString(QStringLiteral("M/d/yyyy H:mm:ss")) + QLatin1Char('#');
}

QString CitaBooleano(bool valor, const cParser& opciones, bool sqlite)
{
    // The embedded file keeps yes/no as -1 and 0.
    if (sqlite) return valor ? QStringLiteral("-1") : QStringLiteral("0");
    if (opciones.DatasourceType == OrigenDatos::SQLServer) return valor ? QStringLiteral("1") : QStringLiteral("0");
    return valor ? QStringLiteral("True") : QStringLiteral("False");
}

QString CitaSQL(const QVariant& valor, const cParser& opciones, bool sqlite)
{
    // Asked before the type, as a null QVariant can still carry one and would be written as 0 or
    // an empty text.
    if (valor.isNull()) return QStringLiteral("Null");
    switch (valor.typeId()) {
    case QMetaType::Bool: return CitaBooleano(valor.toBool(), opciones, sqlite);
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return QString::number(valor.toLongLong());
    case QMetaType::Double: case QMetaType::Float: return CitaNumero(valor.toDouble());
    case QMetaType::QDateTime: return CitaFecha(valor.toDateTime(), opciones, sqlite);
    case QMetaType::QDate: return CitaFecha(QDateTime(valor.toDate(), QTime(0, 0)), opciones, sqlite);
    default: return CitaTexto(valor.toString(), opciones, sqlite);
    }
}

QString PatronLiteral(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        // In brackets a wildcard matches only itself, so a*b becomes a[*]b. A "]" needs nothing,
        // since each "[" is closed at once: [e] becomes [[]e].
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            r += QLatin1Char('[') + c + QLatin1Char(']');
        else
            r += c;
    }
    return r;
}
