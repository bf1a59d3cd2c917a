/*
 * Turns question markup into one line of plain text in a single scan from left to right.
 * LecturaLlana copies ordinary characters, drops each tag or puts its readable part in its place,
 * and collapses the blanks at the end. Formula tags go through LecturaLlanaFormula, which has
 * LeeFormula build a tree of nodes and then walks it with the two Lee overloads, one for a node
 * and one for a sequence, calling each other for nested arguments. Nothing is kept between calls,
 * and a formula that does not parse comes back as written.
 */
#include "richtext/LecturaLlana.h"

#include "richtext/FormulaMatematica.h"

#include "runtime/ErrorEjecucion.h"

namespace {

// Declared ahead because Agrupa and the node overload of Lee need it, and its own definition needs
// the node overload.
QString Lee(const Formula& f);

// An argument that is more than one character goes between brackets, so that
// "@frc[a+b,2]" reads "(a+b)/2" and "@frc[1,2]" reads "1/2".
QString Agrupa(const Formula& f)
{
    // The length is that of the finished reading, so "12" becomes "(12)" while an empty argument
    // stays empty, without brackets.
    const QString t = Lee(f);
    return t.size() <= 1 ? t : QLatin1Char('(') + t + QLatin1Char(')');
}

// A missing argument reads as an empty text, so a node with fewer arguments than its kind expects
// is never indexed out of range.
QString Arg(const NodoFormula& n, std::size_t i) { return i < n.argumentos.size() ? Lee(n.argumentos[i]) : QString(); }
QString ArgAgrupado(const NodoFormula& n, std::size_t i)
{
    return i < n.argumentos.size() ? Agrupa(n.argumentos[i]) : QString();
}

QString Lee(const NodoFormula& n)
{
    switch (n.tipo) {
    case TipoNodoFormula::Caracter:
    case TipoNodoFormula::Texto:
    case TipoNodoFormula::Escapado:
        return n.texto;
    case TipoNodoFormula::EspacioFino:
        return QStringLiteral(" ");
    case TipoNodoFormula::Sobrebarra:
        // A combining mark acts on the character before it, so it has to follow the text; the two
        // cases below work alike.
        return n.texto + QChar(0x0305);
    case TipoNodoFormula::PuntoEncima:
        return n.texto + QChar(0x0307);
    case TipoNodoFormula::Flecha:
        return n.texto + QChar(0x20D7);
    case TipoNodoFormula::Integral:
        return QString(QChar(0x222B));
    case TipoNodoFormula::Doble:
    case TipoNodoFormula::Mitad:
        // A change of size has no plain form, so just the content is kept.
        return Arg(n, 0);
    case TipoNodoFormula::Exponente:
        return QLatin1Char('^') + ArgAgrupado(n, 0);
    case TipoNodoFormula::Subindice:
        return QLatin1Char('_') + ArgAgrupado(n, 0);
    case TipoNodoFormula::Indices: {
        QString r;
        // Argument 0 is the upper index and 1 the lower: "b" and "a" give "^b_a". A position
        // without a flag in vacios counts as empty.
        if (!n.vacios.empty() && !n.vacios[0])
            r += QLatin1Char('^') + ArgAgrupado(n, 0);
        if (n.vacios.size() > 1 && !n.vacios[1])
            r += QLatin1Char('_') + ArgAgrupado(n, 1);
        return r;
    }
    case TipoNodoFormula::Fraccion:
        return ArgAgrupado(n, 0) + QLatin1Char('/') + ArgAgrupado(n, 1);
    case TipoNodoFormula::Llave:
        return Arg(n, 0) + QStringLiteral("; ") + Arg(n, 1);
    case TipoNodoFormula::Limite: {
        QString r = Arg(n, 0);
        // Here argument 1 goes below and 2 above, the opposite of Indices: "S", "i=1" and "n" give
        // "S_(i=1)^n".
        if (n.vacios.size() > 1 && !n.vacios[1])
            r += QLatin1Char('_') + ArgAgrupado(n, 1);
        if (n.vacios.size() > 2 && !n.vacios[2])
            r += QLatin1Char('^') + ArgAgrupado(n, 2);
        return r;
    }
    case TipoNodoFormula::Matriz: {
        QStringList filas;
        // With 0 columns the loop would not advance, so at least one is assumed.
        const int columnas = std::max(1, n.columnas);
        for (std::size_t i = 0; i < n.argumentos.size(); i += std::size_t(columnas)) {
            QStringList celdas;
            // The size test lets a last row with too few cells be read as far as it goes. Cells 1,
            // 0, 0, 1 in two columns give "[1 0; 0 1]".
            for (std::size_t j = i; j < n.argumentos.size() && j < i + std::size_t(columnas); ++j)
                celdas << Lee(n.argumentos[j]);
            filas << celdas.join(QLatin1Char(' '));
        }
        return QLatin1Char('[') + filas.join(QStringLiteral("; ")) + QLatin1Char(']');
    }
    case TipoNodoFormula::Parentesis: {
        // A delimiter marked as symbol holds a symbol code to be converted; any other is already
        // the text to show.
        auto glifo = [](const Delimitador& d) { return d.simbolo ? SimboloAUnicode(d.glifo) : d.glifo; };
        return glifo(n.izquierdo) + Arg(n, 0) + glifo(n.derecho);
    }
    case TipoNodoFormula::Raiz:
        return QChar(0x221A) + Agrupa(n.argumentos.empty() ? Formula{} : n.argumentos[0]);
    case TipoNodoFormula::Simbolo:
        return SimboloAUnicode(n.texto);
    }
    return {};
}

QString Lee(const Formula& f)
{
    QString r;
    for (const NodoFormula& n : f)
        r += Lee(n);
    return r;
}

// Fields from the second on: the label of a popup, the text of a link.
QString Campo(const QString& argumento, int desde)
{
    // Fields count from 0 here and -1 means the last one, so later commas survive: "a,b,c" from 1
    // gives "b,c".
    return argumento.section(QLatin1Char(','), desde, -1);
}

QString SuperIndice(const QString& t) { return QLatin1Char('^') + (t.size() <= 1 ? t : QLatin1Char('(') + t + QLatin1Char(')')); }
QString SubIndice(const QString& t) { return QLatin1Char('_') + (t.size() <= 1 ? t : QLatin1Char('(') + t + QLatin1Char(')')); }

} // namespace

QString LecturaLlanaFormula(const QString& formula)
{
    // The reading is all or nothing: an error anywhere in the formula gives back its whole source,
    // not the part already read.
    try {
        return Lee(LeeFormula(formula));
    } catch (const ErrorEjecucion&) {
        return formula;
    }
}

QString LecturaLlana(const QString& marcado)
{
    QString r;
    r.reserve(marcado.size());
    const qsizetype n = marcado.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = marcado[i];
        if (c == u'«' || c == u'»') {
            ++i;
            continue;
        }
        if (c != u'{') {
            r += c;
            ++i;
            continue;
        }
        // A comment runs to the next "*}", any other tag to its "}".
        const bool comentario = i + 1 < n && marcado[i + 1] == u'*';
        const qsizetype fin = comentario ? marcado.indexOf(QStringLiteral("*}"), i + 2) : marcado.indexOf(u'}', i + 1);
        if (fin < 0) {
            r += marcado.mid(i);
            break;
        }
        const qsizetype siguiente = comentario ? fin + 2 : fin + 1;
        const QString tag = marcado.mid(i + 1, fin - i - 1);
        // Moved on before the tag is handled, so that each "continue" below already stands past
        // it.
        i = siguiente;
        if (comentario)
            continue;
        if (tag.startsWith(u'@')) {
            r += tag.mid(1);
            continue;
        }
        const qsizetype dos = tag.indexOf(u':');
        // Only the first colon separates, so the argument may hold more of them. Names match in
        // any case and with blanks around them.
        const QString nombre = (dos < 0 ? tag : tag.left(dos)).trimmed().toUpper();
        const QString arg = dos < 0 ? QString() : tag.mid(dos + 1);
        // A name that matches no branch adds nothing, which is how style, margin and colour tags
        // disappear.
        if (nombre == u"FO")
            r += LecturaLlanaFormula(arg);
        else if (nombre == u"SY")
            r += SimboloAUnicode(arg);
        else if (nombre == u"IU")
            r += SuperIndice(arg);
        else if (nombre == u"ID")
            r += SubIndice(arg);
        else if (nombre == u"L")
            r += Campo(arg, 1);
        else if (nombre == u"P")
            r += arg.section(QLatin1Char(','), 0, 0);
        else if (nombre == u"!")
            r += QStringLiteral(" | ");
        else if (nombre == u"-" || nombre == u"\\")
            r += QLatin1Char(' ');
        else if (nombre == u"O" && dos >= 0) {
            // An object's content is its own language: it is not read.
            const qsizetype cierre = marcado.indexOf(QStringLiteral("{/O}"), i, Qt::CaseInsensitive);
            // The 4 is the length of "{/O}". Without a closing tag just the opening one is dropped
            // and the text after it is read.
            if (cierre >= 0)
                i = cierre + 4;
        }
    }
    // One line: breaks and runs of blanks become one blank.
    return r.simplified();
}
