/*
 * Turns loose values into usable ones: counts into phrases, lines into fields, variants into typed
 * values with a fallback, and texts into trimmed, filtered or replaced copies. The functions keep
 * no state between calls. SiguienteCampoCSV changes its argument, so calling it again on the same
 * line gives the next field.
 */
#include "runtime/Generales.h"

#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

bool EsNuloOVacio(const QVariant& v)
{
    return EsNulo(v) || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QString Cantidad(std::int32_t numero, const QString& texto, bool sinNumero)
{
    return sinNumero ? texto : QString::number(numero) + u' ' + texto;
}

bool EsSingular(std::int32_t numero)
{
    // -1 takes the singular too; 0 takes the plural.
    return numero == 1 || numero == -1;
}

} // namespace

QString TextoCantidad(std::int32_t numero, const QString& palabra, const QString& sufijoPlural, bool sinNumero)
{
    return Cantidad(numero, EsSingular(numero) ? palabra : palabra + sufijoPlural, sinNumero);
}

QString TextoCantidadSingularPlural(std::int32_t numero, const QString& singular, const QString& plural,
                                    bool sinNumero)
{
    return Cantidad(numero, EsSingular(numero) ? singular : plural, sinNumero);
}

QString SiguienteCampoCSV(QString& linea)
{
    if (!linea.startsWith(u'"')) {
        const qsizetype coma = linea.indexOf(u',');
        QString campo;
        if (coma < 0) {
            campo = linea;
            linea.clear();
        } else {
            campo = linea.left(coma);
            linea = linea.mid(coma + 1);
        }
        return campo;
    }
    const qsizetype cierre = linea.indexOf(u'"', 1);
    QString campo;
    QString resto;
    // A quote that is never closed takes the whole rest of the line and leaves linea empty.
    if (cierre < 0) {
        campo = linea.mid(1);
    } else {
        campo = linea.mid(1, cierre - 1);
        resto = linea.mid(cierre + 1);
    }
    // Commas inside the quotes are already past, so "a,b",c gives a,b and leaves c.
    const qsizetype coma = resto.indexOf(u',');
    linea = coma < 0 ? QString() : resto.mid(coma + 1);
    return campo;
}

QString VarToStr(const QVariant& v)
{
    if (EsNulo(v))
        return {};
    return CStr(v);
}

QDateTime VarToDate(const QVariant& v)
{
    if (EsNuloOVacio(v))
        return SerieAFecha(2);
    return CDate(v);
}

std::int32_t VarToLong(const QVariant& v)
{
    if (EsNuloOVacio(v))
        return 0;
    // Unlike VarToSingle, this lets an error thrown by the conversion reach the caller.
    return CLng(v);
}

float VarToSingle(const QVariant& v)
{
    if (EsNuloOVacio(v))
        return 0;
    try {
        const double d = v.typeId() == QMetaType::QString ? Val(v.toString()) : CDbl(v);
        // Converting a double beyond the range of float is undefined, so 1e39 gives 0, as do
        // infinities and NaN.
        if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
            return 0;
        return float(d);
    } catch (const ErrorEjecucion&) {
        // Callers take a value that cannot be read as no value.
        return 0;
    }
}

QString RecortaBlancos(const QString& texto)
{
    // A tab is trimmed at the end but stops the trimming at the start.
    auto inicial = [](QChar c) { return c == u'\n' || c == u'\r' || c == u' ' || c == QChar(0xA0); };
    auto final_ = [&](QChar c) { return inicial(c) || c == u'\t'; };
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n && inicial(texto[i]))
        ++i;
    qsizetype j = n;
    while (j > i && final_(texto[j - 1]))
        --j;
    return texto.mid(i, j - i);
}

QString SoloDigitos(const QString& texto)
{
    QString r;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

QString ReemplazaTodo(const QString& texto, const QString& buscado, const QString& reemplazo)
{
    // An empty text is found at every position, so the loop below would never end.
    if (buscado.isEmpty())
        return texto;
    QString r = texto;
    qsizetype desde = 0;
    for (;;) {
        const qsizetype p = r.indexOf(buscado, desde, Qt::CaseSensitive);
        if (p < 0)
            break;
        r.replace(p, buscado.size(), reemplazo);
        // The search resumes after the inserted text, so replacing "a" with "aa" ends: "aba" gives
        // "aabaa".
        desde = p + reemplazo.size();
    }
    return r;
}
