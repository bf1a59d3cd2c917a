/*
 * Reads a search criteria text once into a tree of nodes and then evaluates that tree for as many
 * rows as the caller likes. Lector descends from Or to And, Not, comparison and operand, and a
 * parenthesis leads back to Or, so the depth of the calls gives the precedence. Evalua and Valor
 * walk the tree together, one for truth and the other for values, and ask the caller's function
 * for each column they reach. Null travels through both as a third state and becomes "no match"
 * only in Cumple. Every failure to read is raised while the criterion is being built.
 */
#include "data/Criterios.h"
#include "data/DialectoSQLite.h"
#include "data/cParser.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/ErrorSintaxis.h"

#include <QDateTime>
#include <QRegularExpression>
#include <optional>
#include <vector>

namespace {

constexpr int ErrorCriterio = 3077;

// The kind decides which fields of a Nodo count: Literal uses valor, Columna uses nombre, Y and O
// use terminos, Compara uses a, b and nombre, Como uses a, b and negado, and EsNulo uses a and
// negado. No and Negativo use only a.
enum class Tipo { Literal, Columna, Y, O, No, Compara, Como, EsNulo, Negativo };

} // namespace

struct cCriterio::Nodo {
    Tipo tipo = Tipo::Literal;
    QVariant valor;        // literal
    QString nombre;        // column, or the comparison operator
    bool negado = false;   // NOT LIKE, IS NOT NULL
    std::unique_ptr<Nodo> a, b;
    // The terms of a chain of And or Or, in order: a long chain stays one
    // level deep.
    std::vector<std::unique_ptr<Nodo>> terminos;
};

namespace {

using Nodo = cCriterio::Nodo;

// Letters are those of Unicode, so ñ or Ó belongs to a word and does not end it.
bool CaracterPalabra(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

[[noreturn]] void Error(const QString& texto, const QString& motivo)
{
    // A criterion may run to thousands of characters; the message quotes the first 200 and an
    // ellipsis.
    const QString muestra = texto.size() > 200 ? texto.left(200) + QChar(0x2026) : texto;
    // Both values go in one call to arg, so a "%2" inside the criteria text is not taken for a
    // placeholder.
    throw ErrorEjecucion(ErrorCriterio,
                         QStringLiteral("No se puede evaluar el criterio de búsqueda «%1»: %2").arg(muestra, motivo),
                         QStringLiteral("cRecordset"));
}

// A text that is no date gives an invalid QDateTime, which the callers test with isValid.
QDateTime FechaDeLiteral(const QString& s) { return FechaDeLiteralAccess(s).value_or(QDateTime()); }

// Recursive descent reader over one text. p_ is the first character not yet read, and each method
// leaves it just after what it took. The text is held by reference and must outlive the reader;
// the nodes keep copies of their own.
class Lector {
public:
    explicit Lector(const QString& t) : t_(t)
    {
        if (t_.size() > cCriterio::MaximoLargo) Error(t_, ErrorSintaxis::DemasiadoLargo(cCriterio::MaximoLargo));
    }

    std::unique_ptr<Nodo> Todo()
    {
        // O stops at the first thing it cannot continue with, so whatever is left is an error. In
        // "Nota = 1 1" the second 1 is reported at position 10, counted from one.
        auto n = O();
        Blancos();
        if (p_ < t_.size()) Error(t_, QStringLiteral("texto inesperado en la posición %1").arg(p_ + 1));
        return n;
    }

private:
    // One level deeper for the time of a parenthesis, a Not or a sign.
    class Nivel {
    public:
        explicit Nivel(Lector& l) : l_(l)
        {
            // Counting before comparing lets level 40 pass and refuses level 41. The bound also
            // limits the recursion of Evalua, Valor and the destruction of the tree, which follow
            // the same nesting.
            if (++l_.nivel_ > cCriterio::MaximoAnidamiento) Error(l_.t_, ErrorSintaxis::DemasiadoAnidado());
        }
        ~Nivel() { --l_.nivel_; }
        Nivel(const Nivel&) = delete;
        Nivel& operator=(const Nivel&) = delete;

    private:
        Lector& l_;
    };

    void Blancos() { while (p_ < t_.size() && t_[p_].isSpace()) ++p_; }

    // Takes the word only when it stands whole: "or" is not found at the start of "Orx". On
    // failure only blanks have been skipped, so the caller can try another word from the same
    // place.
    bool Palabra(const char* w)
    {
        Blancos();
        const QString pal = QString::fromLatin1(w);
        if (t_.mid(p_, pal.size()).compare(pal, Qt::CaseInsensitive) != 0) return false;
        const int fin = p_ + pal.size();
        if (fin < t_.size() && CaracterPalabra(t_[fin])) return false;
        p_ = fin;
        return true;
    }

    std::unique_ptr<Nodo> Binario(Tipo t, std::unique_ptr<Nodo> a, std::unique_ptr<Nodo> b)
    {
        auto n = std::make_unique<Nodo>();
        n->tipo = t;
        n->a = std::move(a);
        n->b = std::move(b);
        return n;
    }

    // Reads terms joined by one word. A single term comes back as it is, without a wrapping node;
    // "a or b or c" gives one node with three terms instead of two nested ones, which keeps long
    // chains off the stack.
    std::unique_ptr<Nodo> Cadena(Tipo t, const char* palabra, std::unique_ptr<Nodo> (Lector::*termino)())
    {
        auto n = (this->*termino)();
        if (!Palabra(palabra)) return n;
        auto cadena = std::make_unique<Nodo>();
        cadena->tipo = t;
        cadena->terminos.push_back(std::move(n));
        do cadena->terminos.push_back((this->*termino)());
        while (Palabra(palabra));
        return cadena;
    }
    // The terms of an Or are And chains, so "a or b and c" reads as "a or (b and c)".
    std::unique_ptr<Nodo> O() { return Cadena(Tipo::O, "or", &Lector::Y); }
    std::unique_ptr<Nodo> Y() { return Cadena(Tipo::Y, "and", &Lector::No); }
    // Not takes a whole comparison: "not Vacio = 'x'" denies the equality, not the column. Each
    // repeated Not calls this method again and counts one level.
    std::unique_ptr<Nodo> No()
    {
        if (Palabra("not")) {
            const Nivel nivel(*this);
            return Binario(Tipo::No, No(), nullptr);
        }
        return Comparacion();
    }
    // An operand with no operator after it is returned alone, which is how "Activo" serves as a
    // condition. At most one comparison is read, so the second sign of "a = b = c" stays unread
    // and ends in an error.
    std::unique_ptr<Nodo> Comparacion()
    {
        auto izq = Operando();
        Blancos();
        // The two-character operators go first; otherwise "<=" would match as "<" and leave the
        // "=" behind.
        static const char* ops[] = {"<>", "<=", ">=", "=", "<", ">"};
        for (const char* op : ops) {
            const QString o = QString::fromLatin1(op);
            if (t_.mid(p_, o.size()) == o) {
                p_ += o.size();
                auto n = Binario(Tipo::Compara, std::move(izq), Operando());
                n->nombre = o;
                return n;
            }
        }
        const int antes = p_;
        bool negado = Palabra("not");
        if (Palabra("like")) {
            auto n = Binario(Tipo::Como, std::move(izq), Operando());
            n->negado = negado;
            return n;
        }
        // A "not" without "like" after it is given back, so that it is reported as unexpected text
        // rather than silently dropped.
        p_ = antes;
        if (Palabra("is")) {
            negado = Palabra("not");
            if (!Palabra("null")) Error(t_, QStringLiteral("se esperaba Null después de Is"));
            auto n = Binario(Tipo::EsNulo, std::move(izq), nullptr);
            n->negado = negado;
            return n;
        }
        return izq;
    }
    // The first character chooses the kind of operand. Numbers are tried before names because a
    // digit is also a word character; a name that begins with a digit therefore needs brackets.
    std::unique_ptr<Nodo> Operando()
    {
        Blancos();
        if (p_ >= t_.size()) Error(t_, QStringLiteral("falta un valor al final"));
        const QChar c = t_[p_];
        auto lit = [](QVariant v) { auto n = std::make_unique<Nodo>(); n->valor = std::move(v); return n; };
        if (c == QLatin1Char('(')) {
            const Nivel nivel(*this);
            ++p_;
            auto n = O();
            Blancos();
            if (p_ >= t_.size() || t_[p_] != QLatin1Char(')')) Error(t_, QStringLiteral("falta un paréntesis de cierre"));
            ++p_;
            return n;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString s;
            ++p_;
            for (;;) {
                if (p_ >= t_.size()) Error(t_, QStringLiteral("texto sin cerrar"));
                if (t_[p_] == c) {
                    // A doubled quote stands for one: 'O''Neil' gives O'Neil. The other kind of
                    // quote is an ordinary character here.
                    if (p_ + 1 < t_.size() && t_[p_ + 1] == c) { s += c; p_ += 2; continue; }
                    ++p_;
                    break;
                }
                s += t_[p_++];
            }
            return lit(s);
        }
        if (c == QLatin1Char('#')) {
            const int fin = t_.indexOf(QLatin1Char('#'), p_ + 1);
            if (fin < 0) Error(t_, QStringLiteral("fecha sin cerrar"));
            const QDateTime f = FechaDeLiteral(t_.mid(p_ + 1, fin - p_ - 1));
            if (!f.isValid()) Error(t_, QStringLiteral("fecha no válida"));
            p_ = fin + 1;
            return lit(f);
        }
        if (c == QLatin1Char('-') || c == QLatin1Char('+') || c.isDigit() || c == QLatin1Char('.')) {
            QString num;
            if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
                ++p_;
                Blancos();
                // A sign directly before a number, blanks aside, is part of it; before anything
                // else it is an operator. In "- - 7.5" the first minus makes a Negativo node over
                // the literal -7.5.
                if (p_ >= t_.size() || !(t_[p_].isDigit() || t_[p_] == QLatin1Char('.'))) {
                    const Nivel nivel(*this);
                    auto n = Binario(Tipo::Negativo, Operando(), nullptr);
                    // A plus hands back its operand untouched, since Negativo would turn the value
                    // into a double.
                    if (c == QLatin1Char('+')) return std::move(n->a);
                    return n;
                }
                if (c == QLatin1Char('-')) num = QStringLiteral("-");
            }
            while (p_ < t_.size()) {
                const QChar d = t_[p_];
                if (d.isDigit() || d == QLatin1Char('.')) { num += d; ++p_; continue; }
                // The character after the "e" is taken along with it, so the minus of 1.5e-3 does
                // not end the number.
                if ((d == QLatin1Char('e') || d == QLatin1Char('E')) && p_ + 1 < t_.size()
                    && (t_[p_ + 1].isDigit() || t_[p_ + 1] == QLatin1Char('-') || t_[p_ + 1] == QLatin1Char('+'))) {
                    num += d; num += t_[p_ + 1]; p_ += 2; continue;
                }
                break;
            }
            bool ok = false;
            // Whole numbers stay integers; one with a point or an exponent, or too large for 64
            // bits, is tried as a double. The loop above also collects texts like 1.2.3, which
            // fail both.
            const qlonglong e = num.toLongLong(&ok);
            if (ok) return lit(e);
            const double dv = num.toDouble(&ok);
            if (!ok) Error(t_, QStringLiteral("número no válido «%1»").arg(num));
            return lit(dv);
        }
        if (c == QLatin1Char('[') || CaracterPalabra(c)) {
            QString nombre;
            for (;;) {
                if (p_ < t_.size() && t_[p_] == QLatin1Char('[')) {
                    const int fin = t_.indexOf(QLatin1Char(']'), p_);
                    if (fin < 0) Error(t_, QStringLiteral("nombre sin cerrar"));
                    // The brackets stay in the name, so the caller's function receives "[Desc]"
                    // and not "Desc". Parts joined by dots arrive as one name, such as "P.Cod".
                    nombre += t_.mid(p_, fin - p_ + 1);
                    p_ = fin + 1;
                } else {
                    while (p_ < t_.size() && CaracterPalabra(t_[p_])) nombre += t_[p_++];
                }
                if (p_ < t_.size() && t_[p_] == QLatin1Char('.')) { nombre += t_[p_++]; continue; }
                break;
            }
            if (nombre.isEmpty()) Error(t_, QStringLiteral("nombre vacío"));
            // Because brackets are kept, "[No]" does not match any of these words and remains a
            // column.
            const QString n = nombre.toLower();
            if (n == QLatin1String("true") || n == QLatin1String("yes")) return lit(true);
            if (n == QLatin1String("false") || n == QLatin1String("no")) return lit(false);
            if (n == QLatin1String("null")) return lit(QVariant());
            auto col = std::make_unique<Nodo>();
            col->tipo = Tipo::Columna;
            col->nombre = nombre;
            return col;
        }
        Error(t_, QStringLiteral("carácter inesperado «%1»").arg(c));
    }

    const QString& t_;
    int p_ = 0;
    int nivel_ = 0;
};

// Bool is left out on purpose of this list: ComparaValores and Evalua treat it by its truth.
bool EsNumero(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}
bool EsFecha(const QVariant& v) { return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate; }
// A date without time counts as midnight, and anything else is read as the text of a date literal,
// invalid if it is none.
QDateTime AFecha(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return FechaDeLiteral(v.toString());
}
template <class T> int Signo(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Three-valued logic: nullopt stands for Null.
using Logico = std::optional<bool>;

// Evalua and Valor call each other for the kinds they do not handle themselves. Each Tipo must
// have its own case in at least one of them, or the two defaults would call each other without
// end.
QVariant Valor(const Nodo& n, const std::function<QVariant(const QString&)>& resuelve);

Logico Evalua(const Nodo& n, const std::function<QVariant(const QString&)>& resuelve)
{
    switch (n.tipo) {
    case Tipo::Y:
    case Tipo::O: {
        // Left to right, stopping at the first term that decides.
        const bool decide = n.tipo == Tipo::O;
        // Starts from the result of a chain where nothing decides: true for And, false for Or. A
        // Null term turns it to Null, yet a later term can still decide: Null and False gives
        // False, while Null and True gives Null.
        Logico r = !decide;
        for (const auto& t : n.terminos) {
            const Logico v = Evalua(*t, resuelve);
            if (v == decide) return decide;
            if (!v) r = std::nullopt;
        }
        return r;
    }
    case Tipo::No: {
        const Logico a = Evalua(*n.a, resuelve);
        if (!a) return std::nullopt;
        return !*a;
    }
    case Tipo::Compara: {
        const auto c = ComparaValores(Valor(*n.a, resuelve), Valor(*n.b, resuelve));
        if (!c) return std::nullopt;
        const QString& o = n.nombre;
        if (o == QLatin1String("=")) return *c == 0;
        if (o == QLatin1String("<>")) return *c != 0;
        if (o == QLatin1String("<")) return *c < 0;
        if (o == QLatin1String(">")) return *c > 0;
        if (o == QLatin1String("<=")) return *c <= 0;
        return *c >= 0;
    }
    case Tipo::Como: {
        const QVariant a = Valor(*n.a, resuelve), b = Valor(*n.b, resuelve);
        // Null on either side gives Null for Not Like as well, so negado must not be applied
        // before this test.
        if (a.isNull() || b.isNull()) return std::nullopt;
        return CumplePatron(a.toString(), b.toString()) != n.negado;
    }
    case Tipo::EsNulo:
        // The one test on a Null operand that answers true or false instead of Null.
        return Valor(*n.a, resuelve).isNull() != n.negado;
    default: {
        // A bare value used as a condition: Null stays Null, a number is true when it is not zero,
        // and other values when their text is not empty.
        const QVariant v = Valor(n, resuelve);
        if (v.isNull()) return std::nullopt;
        if (EsNumero(v) || v.typeId() == QMetaType::Bool) return v.toDouble() != 0 || v.toBool();
        return !v.toString().isEmpty();
    }
    }
}

QVariant Valor(const Nodo& n, const std::function<QVariant(const QString&)>& resuelve)
{
    switch (n.tipo) {
    case Tipo::Literal: return n.valor;
    case Tipo::Columna: return resuelve(n.nombre);
    case Tipo::Negativo: {
        const QVariant v = Valor(*n.a, resuelve);
        if (v.isNull()) return v;
        return -v.toDouble();
    }
    default: {
        // A condition used as a value, as in "(a = 1) = True", gives a Bool, or a null QVariant
        // when its truth is unknown.
        const Logico l = Evalua(n, resuelve);
        if (!l) return {};
        return *l;
    }
    }
}

} // namespace

// Tries the kinds in order: truth, date, number, text. One side of a kind is enough to try it, and
// when the other side cannot be converted to a date or number the comparison falls through to the
// next.
std::optional<int> ComparaValores(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull()) return std::nullopt;
    // A yes/no value equals any number of the same truth: True, -1 and 1 alike.
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        auto verdad = [](const QVariant& v) {
            if (v.typeId() == QMetaType::Bool) return v.toBool();
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString().trimmed().toLower();
                if (s == QLatin1String("true")) return true;
                if (s == QLatin1String("false")) return false;
            }
            return v.toDouble() != 0;
        };
        return Signo(int(verdad(a)), int(verdad(b)));
    }
    if (EsFecha(a) || EsFecha(b)) {
        const QDateTime fa = AFecha(a), fb = AFecha(b);
        if (fa.isValid() && fb.isValid()) return Signo(fa, fb);
    }
    if (EsNumero(a) || EsNumero(b)) {
        // Only a text can fail to convert, so both flags start true. 12 against '12' compares as
        // 12 and 12, while 12 against 'abc' goes on to the comparison of texts.
        bool okA = true, okB = true;
        const double da = EsNumero(a) ? a.toDouble() : a.toString().trimmed().toDouble(&okA);
        const double db = EsNumero(b) ? b.toDouble() : b.toString().trimmed().toDouble(&okB);
        if (okA && okB) return Signo(da, db);
    }
    const int c = ComparaTextos(a.toString(), b.toString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool CumplePatron(const QString& texto, const QString& patron) { return CumplePatronAccess(texto, patron); }

// Searches the raw text without reading it as a criterion, so words inside quotes count too.
bool VariasCondiciones(const QString& texto)
{
    return cParser::InStrWord(1, texto, QStringLiteral("and"), 1) > 0 || cParser::InStrWord(1, texto, QStringLiteral("or"), 1) > 0;
}

cCriterio::cCriterio(const QString& texto)
{
    Lector l(texto);
    raiz_ = l.Todo();
}

// Defined here, where Nodo is complete, as unique_ptr needs in order to delete it.
cCriterio::~cCriterio() = default;

bool cCriterio::Cumple(const std::function<QVariant(const QString&)>& resuelve) const
{
    // Comparing the optional with true makes Null fail like False, so a row of unknown result does
    // not match.
    return Evalua(*raiz_, resuelve) == true;
}
