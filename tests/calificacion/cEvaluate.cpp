#include "tests/calificacion/cEvaluate.h"

#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/ErrorSintaxis.h"

#include <cmath>
#include <iterator>

namespace {

const QString kOrigen = QStringLiteral("cEvaluate");

// The operator kinds in the order they are looked for.
enum Operador { O, Y, MenorOIgual, MayorOIgual, Distinto, Igual, Menor, Mayor, Suma, Resta, Producto, Division };

// Blanks are space characters only, not tabs or line breaks.
QStringView Recorta(QStringView s)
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
bool EsSignoExponente(QStringView t, qsizetype pos)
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

qsizetype BuscaSinExponente(QStringView t, QChar c, qsizetype desde = 0)
{
    for (qsizetype i = t.indexOf(c, desde); i >= 0; i = t.indexOf(c, i + 1))
        if (!EsSignoExponente(t, i))
            return i;
    return -1;
}

// Where a text is split at "-": its first minus, unless the text before it
// ends with "*" or "/". That minus is then the sign of the operand after the
// operator, and the text is not split at "-" at all.
qsizetype BuscaResta(QStringView t)
{
    const qsizetype i = BuscaSinExponente(t, u'-');
    if (i < 0)
        return -1;
    const QStringView antes = Recorta(t.left(i));
    return antes.endsWith(u'*') || antes.endsWith(u'/') ? -1 : i;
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
    if (formula.size() > MaximoLargo)
        throw ErrorEjecucion(ErrorSintaxis::Numero, ErrorSintaxis::DemasiadoLargo(MaximoLargo), kOrigen);
    return Evalua(formula, 0, TodosLosOperadores);
}

// Every operand goes through here again, so nivel counts the whole depth of
// the evaluation; a formula within the length bound stays far below it.
// presentes: the operator kinds that may occur in t (see EvaluaSinGrupos).
QString cEvaluate::Evalua(QStringView t, int nivel, unsigned presentes) const
{
    if (nivel > MaximoLargo)
        throw ErrorEjecucion(ErrorSintaxis::Numero, ErrorSintaxis::DemasiadoAnidado(), kOrigen);
    if (!t.contains(u'('))
        return EvaluaSinGrupos(t, nivel, presentes);
    // The ")" that closes each "(", found in one pass; -1 when none does. A
    // ")" with no "(" open before it belongs to no group.
    std::vector<qsizetype> cierres(size_t(t.size()), -1);
    std::vector<qsizetype> abiertos;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == u'(') {
            abiertos.push_back(i);
            if (abiertos.size() > size_t(MaximoAnidamiento))
                throw ErrorEjecucion(ErrorSintaxis::Numero, ErrorSintaxis::DemasiadoAnidado(), kOrigen);
        } else if (t[i] == u')' && !abiertos.empty()) {
            cierres[size_t(abiertos.back())] = i;
            abiertos.pop_back();
        }
    }
    return EvaluaGrupos(t, cierres, 0, t.size(), nivel);
}

// Groups, left to right, each with its inner groups first, each put in place
// by its result; a result is never searched again. The first "(" that no
// ")" closes makes the whole text give the empty text.
QString cEvaluate::EvaluaGrupos(QStringView t, const std::vector<qsizetype>& cierres, qsizetype desde,
                                qsizetype hasta, int nivel) const
{
    QString sinGrupos;
    qsizetype p = desde;
    for (;;) {
        const qsizetype abre = t.mid(p, hasta - p).indexOf(u'(');
        if (abre < 0) {
            sinGrupos += t.mid(p, hasta - p);
            break;
        }
        const qsizetype i = p + abre;
        const qsizetype cierre = cierres[size_t(i)];
        if (cierre < 0)
            return {};
        sinGrupos += t.mid(p, i - p);
        sinGrupos += EvaluaGrupos(t, cierres, i + 1, cierre, nivel + 1);
        p = cierre + 1;
    }
    // Results of groups may bring any operator with them.
    return EvaluaSinGrupos(sinGrupos, nivel, TodosLosOperadores);
}

// Operators, loosest first, each kind looked for in the whole text and split
// at its first occurrence: a chain of one operator groups from the right.
// Both operands are parts of the text, so a kind the text lacks is not looked
// for in them again: a long chain costs its length, not its square.
QString cEvaluate::EvaluaSinGrupos(QStringView t, int nivel, unsigned presentes) const
{
    static const QLatin1String kOperadores[] = {QLatin1String(" o "), QLatin1String(" y "), QLatin1String("<="),
                                                QLatin1String(">="),  QLatin1String("<>"),  QLatin1String("="),
                                                QLatin1String("<"),   QLatin1String(">"),   QLatin1String("+"),
                                                QLatin1String("-"),   QLatin1String("*"),   QLatin1String("/")};
    for (int k = 0; k < int(std::size(kOperadores)); ++k) {
        const unsigned bit = 1u << k;
        if (!(presentes & bit))
            continue;
        const QLatin1String op = kOperadores[k];
        qsizetype i = -1;
        if (k == O || k == Y) {
            i = t.indexOf(op, 0, Qt::CaseInsensitive);
            if (i >= 0)
                return EvaluaOperacion(t, i + 1, 1, k, nivel, presentes);
        } else if (k == Suma) {
            i = BuscaSinExponente(t, u'+');
        } else if (k == Resta) {
            i = BuscaResta(t);
            // A minus that only signs the operand after "*" or "/" is still
            // in the text and may split one of its parts.
            if (i < 0 && BuscaSinExponente(t, u'-') >= 0)
                continue;
        } else {
            i = t.indexOf(op);
        }
        if (i >= 0)
            return EvaluaOperacion(t, i, op.size(), k, nivel, presentes);
        presentes &= ~bit;
    }
    return EvaluaOperando(t);
}

QString cEvaluate::EvaluaOperacion(QStringView texto, qsizetype posicion, qsizetype largo, int operador, int nivel,
                                   unsigned presentes) const
{
    const QString izquierda = Evalua(Recorta(texto.left(posicion)), nivel + 1, presentes);
    const QString derecha = Evalua(Recorta(texto.mid(posicion + largo)), nivel + 1, presentes);
    const double a = LeeNumero(izquierda);
    const double b = LeeNumero(derecha);
    auto logico = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };

    switch (operador) {
    case O: return logico(a != 0 || b != 0);
    case Y: return logico(a != 0 && b != 0);
    case MenorOIgual: return logico(a <= b);
    case MayorOIgual: return logico(a >= b);
    case Distinto: return logico(a != b);
    case Igual: return logico(a == b);
    case Menor: return logico(a < b);
    case Mayor: return logico(a > b);
    case Suma: return EscribeNumero(a + b);
    case Resta: return EscribeNumero(a - b);
    case Producto: return EscribeNumero(a * b);
    default: break;
    }
    // A division by zero is never an error: it gives a large grade or none.
    if (b == 0)
        return a != 0 ? QStringLiteral("1000000") : QStringLiteral("0");
    return EscribeNumero(a / b);
}

QString cEvaluate::EvaluaOperando(QStringView texto) const
{
    QStringView s = texto;
    bool negado = false;
    // The keypad starts every formula with a blank, "NO" included.
    qsizetype blancos = 0;
    while (blancos < s.size() && s.at(blancos) == u' ')
        ++blancos;
    if (s.mid(blancos, 3).toString().toLower() == u"no ") {
        s = s.mid(blancos);
        negado = true;
        s = s.mid(3);
    }
    QString valor;
    if (const int i = IndiceVariable(Recorta(s).toString()))
        valor = variables_[i - 1].valor;
    else if (EsNumero(s.toString() + u'0'))
        valor = EscribeNumero(LeeNumero(s.toString()));
    if (negado)
        return LeeNumero(valor) == 0 ? QStringLiteral("1") : QStringLiteral("0");
    return valor;
}
