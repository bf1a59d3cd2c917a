#include "tests/cEvaluate.h"

#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"

#include <cmath>

namespace {

const QString kOrigen = QStringLiteral("cEvaluate");

// Blanks are space characters only, not tabs or line breaks.
QString Recorta(const QString& s)
{
    qsizetype i = 0, j = s.size();
    while (i < j && s[i] == u' ')
        ++i;
    while (j > i && s[j - 1] == u' ')
        --j;
    return s.mid(i, j - i);
}

bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }
bool EsLetraODigito(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// A sign right after the E of a written number (1E+20, 5E-07) belongs to the
// number: an intermediate result in exponent form must not split there.
bool EsSignoExponente(const QString& t, qsizetype pos)
{
    if (pos < 2 || pos + 1 >= t.size() || !EsDigito(t[pos + 1]))
        return false;
    const QChar e = t[pos - 1];
    if (e != u'E' && e != u'e')
        return false;
    qsizetype i = pos - 2;
    bool digito = false;
    while (i >= 0 && (EsDigito(t[i]) || t[i] == u'.')) {
        digito = digito || EsDigito(t[i]);
        --i;
    }
    return digito && (i < 0 || !EsLetraODigito(t[i]));
}

qsizetype BuscaSinExponente(const QString& t, QChar c, qsizetype desde = 0)
{
    for (qsizetype i = t.indexOf(c, desde); i >= 0; i = t.indexOf(c, i + 1))
        if (!EsSignoExponente(t, i))
            return i;
    return -1;
}

// Where a text is split at "-": the last minus that subtracts, so that a
// chain groups from the left. A minus after "*", "/" or another minus is the
// sign of the operand that follows it; a minus that opens the text subtracts
// from an empty left operand (read as 0).
qsizetype BuscaResta(const QString& t)
{
    qsizetype ultima = -1;
    for (qsizetype i = BuscaSinExponente(t, u'-'); i >= 0; i = BuscaSinExponente(t, u'-', i + 1)) {
        const QString antes = Recorta(t.left(i));
        if (!antes.isEmpty() && !antes.endsWith(u'*') && !antes.endsWith(u'/') && !antes.endsWith(u'-'))
            ultima = i;
    }
    if (ultima >= 0)
        return ultima;
    const qsizetype primera = BuscaSinExponente(t, u'-');
    if (primera >= 0 && Recorta(t.left(primera)).isEmpty())
        return primera;
    return -1;
}

// The number test of a single operand: blanks, an optional sign, digits
// (commas allowed as digit grouping), one decimal point, an optional exponent,
// blanks; or &H / &O with their digits.
bool EsNumero(const QString& s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    if (i + 1 < n && s[i] == u'&' && (s[i + 1] == u'H' || s[i + 1] == u'h' || s[i + 1] == u'O' || s[i + 1] == u'o')) {
        const bool hex = s[i + 1] == u'H' || s[i + 1] == u'h';
        i += 2;
        const qsizetype inicio = i;
        while (i < n && (hex ? (EsDigito(s[i]) || (s[i].toUpper() >= u'A' && s[i].toUpper() <= u'F'))
                             : (s[i] >= u'0' && s[i] <= u'7')))
            ++i;
        if (i == inicio)
            return false;
    } else {
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        bool digitos = false;
        if (i < n && EsDigito(s[i])) {
            digitos = true;
            while (i < n && (EsDigito(s[i]) || s[i] == u','))
                ++i;
        }
        if (i < n && s[i] == u'.') {
            ++i;
            while (i < n && EsDigito(s[i])) {
                digitos = true;
                ++i;
            }
        }
        if (!digitos)
            return false;
        if (i < n && (s[i] == u'E' || s[i] == u'e')) {
            ++i;
            if (i < n && (s[i] == u'+' || s[i] == u'-'))
                ++i;
            if (i >= n || !EsDigito(s[i]))
                return false;
            while (i < n && EsDigito(s[i]))
                ++i;
        }
    }
    while (i < n && s[i] == u' ')
        ++i;
    return i == n;
}

} // namespace

// The runtime's Val: blanks, tabs and line feeds skipped anywhere, "." as the
// decimal point, &H and &O prefixes; nothing readable is 0.
double cEvaluate::LeeNumero(const QString& texto) { return Val(texto); }

// The runtime's Str$ without its blank before a number that is not negative:
// 15 significant digits, no 0 before the point, exponent form at the edges.
QString cEvaluate::EscribeNumero(double valor)
{
    if (!std::isfinite(valor))
        LanzaError(CodigoError::Desbordamiento, {}, kOrigen);
    QString s = Str(valor);
    if (s.startsWith(u' '))
        s.remove(0, 1);
    return s;
}

QString cEvaluate::Var(const QString& nombre) const
{
    const int i = IndiceVariable(nombre);
    return i ? variables_[i - 1].valor : QString();
}

void cEvaluate::Var(const QString& nombre, const QString& valor)
{
    if (const int i = IndiceVariable(nombre)) {
        variables_[i - 1].valor = valor;
        return;
    }
    if (cuenta_ >= MaxVariables)
        return;
    variables_[cuenta_++] = {nombre.toLower(), valor};
}

int cEvaluate::IndiceVariable(const QString& nombre) const
{
    const QString buscado = nombre.toLower();
    for (int i = 0; i < cuenta_; ++i)
        if (variables_[i].nombre == buscado)
            return i + 1;
    return 0;
}

QString cEvaluate::Evaluar(const QString& formula) const
{
    QString t = formula;

    // Groups, left to right, each with its inner groups first. A search never
    // goes back into a result already put in place.
    qsizetype p = 0;
    for (;;) {
        const qsizetype abre = t.indexOf(u'(', p);
        if (abre < 0)
            break;
        const qsizetype falta = t.size();
        qsizetype q = abre;
        int profundidad = 1;
        while (profundidad > 0) {
            qsizetype a = t.indexOf(u'(', q + 1);
            qsizetype c = t.indexOf(u')', q + 1);
            if (a < 0)
                a = falta;
            if (c < 0)
                c = falta;
            if (a == falta && c == falta)
                return {};
            if (c > a) {
                ++profundidad;
                q = a;
            } else {
                --profundidad;
                q = c;
            }
        }
        const QString r = Evaluar(t.mid(abre + 1, q - abre - 1));
        t = t.left(abre) + r + t.mid(q + 1);
        p = abre + r.size();
    }

    // Operators, loosest first; each kind is looked for in the whole text.
    for (const char* palabra : {" o ", " y "}) {
        const qsizetype i = t.indexOf(QLatin1String(palabra), 0, Qt::CaseInsensitive);
        if (i >= 0)
            return EvaluaOperacion(t, i + 1, 1, QString(QChar(palabra[1])));
    }
    for (const char* comparacion : {"<=", ">=", "<>", "=", "<", ">"}) {
        const QLatin1String op(comparacion);
        const qsizetype i = t.indexOf(op);
        if (i >= 0)
            return EvaluaOperacion(t, i, op.size(), op);
    }
    if (const qsizetype i = BuscaSinExponente(t, u'+'); i >= 0)
        return EvaluaOperacion(t, i, 1, QStringLiteral("+"));
    if (const qsizetype i = BuscaResta(t); i >= 0)
        return EvaluaOperacion(t, i, 1, QStringLiteral("-"));
    if (const qsizetype i = t.indexOf(u'*'); i >= 0)
        return EvaluaOperacion(t, i, 1, QStringLiteral("*"));
    // Division groups from the left as well: a / b / c is (a / b) / c.
    if (const qsizetype i = t.lastIndexOf(u'/'); i >= 0)
        return EvaluaOperacion(t, i, 1, QStringLiteral("/"));

    return EvaluaOperando(t);
}

QString cEvaluate::EvaluaOperacion(const QString& texto, int posicion, int largo, const QString& operador) const
{
    const QString izquierda = Evaluar(Recorta(texto.left(posicion)));
    const QString derecha = Evaluar(Recorta(texto.mid(posicion + largo)));
    const double a = LeeNumero(izquierda);
    const double b = LeeNumero(derecha);
    auto logico = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };

    if (operador == u"o")
        return logico(a != 0 || b != 0);
    if (operador == u"y")
        return logico(a != 0 && b != 0);
    if (operador == u"<=")
        return logico(a <= b);
    if (operador == u">=")
        return logico(a >= b);
    if (operador == u"<>")
        return logico(a != b);
    if (operador == u"=")
        return logico(a == b);
    if (operador == u"<")
        return logico(a < b);
    if (operador == u">")
        return logico(a > b);
    if (operador == u"+")
        return EscribeNumero(a + b);
    if (operador == u"-")
        return EscribeNumero(a - b);
    if (operador == u"*")
        return EscribeNumero(a * b);
    // A division by zero is never an error: it gives a large grade or none.
    if (b == 0)
        return a != 0 ? QStringLiteral("1000000") : QStringLiteral("0");
    return EscribeNumero(a / b);
}

QString cEvaluate::EvaluaOperando(const QString& texto) const
{
    QString s = texto;
    bool negado = false;
    if (s.left(3).toLower() == u"no ") {
        negado = true;
        s = s.mid(3);
    }
    QString valor;
    if (const int i = IndiceVariable(Recorta(s)))
        valor = variables_[i - 1].valor;
    else if (EsNumero(s + u'0'))
        valor = EscribeNumero(LeeNumero(s));
    if (negado)
        return LeeNumero(valor) == 0 ? QStringLiteral("1") : QStringLiteral("0");
    return valor;
}
