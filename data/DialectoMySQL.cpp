/*
 * Rewrites SQL text for a server data source by cutting it into classified pieces, changing some
 * of them and joining them again. The pieces keep every character of the input, blanks included,
 * so whatever no rule touches comes out as it went in. For MySQL and SQL Server the order is
 * fixed: Servidor adds and removes pieces, Traduce then marks assignments by piece index and turns
 * True and False into numbers, and CitaPalabraKey cuts the resulting text afresh to quote Key. The
 * table-name functions use the same cutter with a map of schema spellings that is built once and
 * shared.
 */
#include "data/DialectoMySQL.h"

#include "data/DialectoSQLite.h"
#include "data/Esquema.h"
#include "runtime/ErrorEjecucion.h"

#include <QHash>
#include <cstring>
#include <vector>

namespace {

// Literal covers quoted texts and also names in backticks or brackets, so rules that look for a
// Palabra or a Simbolo pass over both. Fecha is a whole "#…#".
enum class Clase { Blanco, Literal, Palabra, Simbolo, Fecha };

struct Pieza {
    Clase clase;
    // The exact source text, with its quotes, brackets or "#" marks; joining the texts in order
    // gives the statement back.
    QString texto;
};

// Digits count, so a number is a Palabra too, and "1.5" gives three pieces. Combining marks count
// so that a letter with a separate accent does not split its word.
bool EsDePalabra(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.isMark(); }

// Literals keep the backslash escapes the translator gave them.
std::vector<Pieza> Trocea(const QString& s)
{
    std::vector<Pieza> v;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        qsizetype j = i + 1;
        Clase clase = Clase::Simbolo;
        if (c.isSpace()) {
            while (j < n && s.at(j).isSpace())
                ++j;
            clase = Clase::Blanco;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // Looks for the closing quote. A backslash skips the next character, except between
            // backticks, and a doubled quote stays inside: 'a\' = True' is one piece, and so is
            // 'it''s'. Without a closing quote the piece runs to the end of the text.
            while (j < n) {
                const QChar d = s.at(j);
                if (d == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                ++j;
                if (d == c) {
                    if (j < n && s.at(j) == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            // A backslash as the last character moves j one past the end.
            j = std::min(j, n);
            clase = Clase::Literal;
        } else if (c == QLatin1Char('[') && s.indexOf(QLatin1Char(']'), i + 1) > i) {
            j = s.indexOf(QLatin1Char(']'), i + 1) + 1;
            clase = Clase::Literal;   // a name between brackets
        } else if (c == QLatin1Char('#') && s.indexOf(QLatin1Char('#'), i + 1) > i) {
            j = s.indexOf(QLatin1Char('#'), i + 1) + 1;
            clase = Clase::Fecha;
        } else if (EsDePalabra(c)) {
            while (j < n && EsDePalabra(s.at(j)))
                ++j;
            clase = Clase::Palabra;
        } else {
            // The longest operator comes first: with "<=" ahead of it, "<=>" would be cut into
            // "<=" and ">". Any other character is a symbol by itself.
            for (const char* d : {"<=>", "<>", "!=", "<=", ">="})
                if (QStringView(s).mid(i, qsizetype(strlen(d))) == QLatin1String(d)) {
                    j = i + qsizetype(strlen(d));
                    break;
                }
        }
        v.push_back({clase, s.mid(i, j - i)});
        i = j;
    }
    return v;
}

enum class Servidor { MySQL, SQLServer };

// Edits one statement's pieces in place. The index helpers return -1 or N() when they run off
// either end, and EsPalabra and EsSimbolo answer false for such an index, so their results can be
// chained without checks.
class Etapa {
public:
    Etapa(std::vector<Pieza> p, int verdadero) : p_(std::move(p)), verdadero_(verdadero) {}

    // The dialect's dates, clock and "&" in the server's own terms.
    Etapa& Servidor(::Servidor s)
    {
        Fechas(s);
        if (s == ::Servidor::MySQL) {
            RelojDelServidor();
            Concatenaciones();
        }
        return *this;
    }

    QString Traduce()
    {
        // Must come before the loop, which needs to know which "=" assign. The loop only replaces
        // texts and never adds or removes pieces, so the marks keep matching their indexes.
        MarcaAsignaciones();
        for (int i = 0; i < N(); ++i) {
            if (!EsPalabra(i, "true") && !EsPalabra(i, "false"))
                continue;
            const bool verdad = EsPalabra(i, "true");
            const int a = Ant(i);
            const int s = Sig(i);
            if (EsSimbolo(a, ".") || EsSimbolo(s, "."))
                continue; // a column of that name
            if (EsPalabra(a, "is") || (EsPalabra(a, "not") && EsPalabra(Ant(a), "is")))
                continue; // IS [NOT] TRUE already means any non-zero
            if (verdad && Comparacion(a)) {
                // "x = True" → "x <> 0"; "x <> True" → "x = 0".
                p_[size_t(a)].texto = EsSimbolo(a, "=") ? QStringLiteral("<>") : QStringLiteral("=");
                p_[size_t(i)].texto = QStringLiteral("0");
                continue;
            }
            // The constant may stand on the left: "True = Activo" becomes "0 <> Activo". In "set A
            // = True = B" the first "=" assigns, so this branch takes the second and gives "A = 0
            // <> B".
            if (verdad && Comparacion(s)) {
                p_[size_t(s)].texto = EsSimbolo(s, "=") ? QStringLiteral("<>") : QStringLiteral("=");
                p_[size_t(i)].texto = QStringLiteral("0");
                continue;
            }
            // What is left is a stored or selected value, or a False. A comparison with False
            // needs no change of operator, because zero is the only value that means no.
            p_[size_t(i)].texto = verdad ? QString::number(verdadero_) : QStringLiteral("0");
        }
        QString r;
        for (const Pieza& x : p_)
            r += x.texto;
        return r;
    }

private:
    void Fechas(::Servidor s)
    {
        const QString formato = s == ::Servidor::MySQL ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                      : QStringLiteral("yyyy-MM-ddTHH:mm:ss");
        for (Pieza& x : p_) {
            if (x.clase != Clase::Fecha)
                continue;
            // Left as it is, "#" would open a comment on MySQL.
            const auto f = FechaDeLiteralAccess(x.texto.mid(1, x.texto.size() - 2));
            // f is dereferenced just below, so this relies on LanzaError leaving by an exception.
            if (!f)
                LanzaError(CodigoError::LlamadaNoValida, {}, QStringLiteral("TraduceParaServidor"));
            // As a Literal the date is out of reach of the later word and symbol rules.
            x = {Clase::Literal, QLatin1Char('\'') + f->toString(formato) + QLatin1Char('\'')};
        }
    }

    // Now, Date and Time, bare or with empty parentheses; a definition's
    // "date" and "time" are types.
    void RelojDelServidor()
    {
        // Sig(-1) is the first piece that is not blank. When it is create or alter, the whole
        // statement is left without clock changes.
        const int primera = Sig(-1);
        if (EsPalabra(primera, "create") || EsPalabra(primera, "alter"))
            return;
        for (int i = 0; i < N(); ++i) {
            const char* funcion = EsPalabra(i, "now") ? "now()" : EsPalabra(i, "date") ? "curdate()"
                                : EsPalabra(i, "time") ? "curtime()" : nullptr;
            if (!funcion || EsSimbolo(Ant(i), ".") || EsSimbolo(Sig(i), "."))
                continue;
            // Last piece to replace: i itself for a bare word, the ")" when there are empty
            // parentheses. "Time ()" is four pieces with its blank, so three are erased after i;
            // for a bare word the erased range is empty.
            int fin = i;
            if (EsSimbolo(Sig(i), "(")) {
                if (!EsSimbolo(Sig(Sig(i)), ")"))
                    continue; // a function of that name with arguments
                fin = Sig(Sig(i));
            }
            // The call goes in as one piece whose text is "now()", not "now", so the loop does not
            // match it again.
            p_[size_t(i)] = {Clase::Palabra, QString::fromLatin1(funcion)};
            p_.erase(p_.begin() + i + 1, p_.begin() + fin + 1);
        }
    }

    // Index of the ")" that matches the "(" at i, or N() if it is never closed. Apertura is the
    // mirror image, with -1 for no match.
    int Cierre(int i) const
    {
        int prof = 0;
        for (int j = i; j < N(); ++j) {
            if (EsSimbolo(j, "("))
                ++prof;
            else if (EsSimbolo(j, ")") && --prof == 0)
                return j;
        }
        return N();
    }
    int Apertura(int i) const
    {
        int prof = 0;
        for (int j = i; j >= 0; --j) {
            if (EsSimbolo(j, ")"))
                ++prof;
            else if (EsSimbolo(j, "(") && --prof == 0)
                return j;
        }
        return -1;
    }
    // Tells whether piece i ends an operand of "&". Arithmetic signs and "." are not in the list,
    // so "b + 1" and "T.A" stay whole.
    bool EsLimite(int i, bool ampersand) const
    {
        const Pieza& k = p_[size_t(i)];
        if (k.clase == Clase::Simbolo) {
            static const QStringList simbolos = {",", "=", "<>", "<", ">", "<=", ">=", "!=", "<=>", ";"};
            return simbolos.contains(k.texto) || (ampersand && k.texto == QLatin1String("&"));
        }
        return k.clase == Clase::Palabra && EsPalabraLimite(k.texto);
    }
    // Returns the index just past the operand, jumping over parenthesised groups so that commas
    // and comparisons inside them do not end it. An unclosed group takes the rest of the
    // statement.
    int FinOperando(int desde) const
    {
        int i = desde;
        while (i < N()) {
            if (EsSimbolo(i, "(")) {
                i = Cierre(i) + 1;
                continue;
            }
            if (EsSimbolo(i, ")") || EsLimite(i, true))
                return i;
            ++i;
        }
        return N();
    }
    int InicioOperando(int hasta) const
    {
        int i = hasta - 1;
        while (i >= 0) {
            if (EsSimbolo(i, ")")) {
                i = Apertura(i) - 1;
                continue;
            }
            // "&" is not a limit here: the caller passes the first one in the statement, so there
            // is none to its left.
            if (EsSimbolo(i, "(") || EsLimite(i, false))
                return i + 1;
            --i;
        }
        return 0;
    }
    QString Trozo(int a, int b) const
    {
        QString r;
        for (int i = std::max(a, 0); i < std::min(b, N()); ++i)
            r += p_[size_t(i)].texto;
        return r.trimmed();
    }

    // "a & b & c" as the embedded engine joins texts: the operands are whole
    // sums, Null counts as empty, and the result is Null only when every
    // operand is. (MySQL's own "&" is a bitwise AND.)
    void Concatenaciones()
    {
        // Each pass replaces one whole chain and starts again from the beginning. In "a & (b & c)"
        // the inner chain is copied into both lists of the result, and later passes rewrite each
        // copy.
        for (;;) {
            int amp = -1;
            for (int i = 0; i < N() && amp < 0; ++i)
                if (EsSimbolo(i, "&"))
                    amp = i;
            if (amp < 0)
                return;
            const int ini = InicioOperando(amp);
            QStringList operandos{Trozo(ini, amp)};
            int fin = amp;
            do {
                const int desde = fin + 1;
                fin = FinOperando(desde);
                operandos << Trozo(desde, fin);
            } while (EsSimbolo(fin, "&"));
            // A missing operand, as in "x & from T", would leave an empty argument in the lists;
            // null keeps the call valid and adds no text.
            for (QString& o : operandos)
                if (o.isEmpty())
                    o = QStringLiteral("null");
            const QString lista = operandos.join(QLatin1String(", "));
            // coalesce is null only if all its arguments are, and concat_ws skips nulls where
            // concat would return null for a single one. One arg call fills both places, so a "%1"
            // inside an operand is not expanded.
            const QString union_ = QStringLiteral("(case when coalesce(%1) is null then null else concat_ws('', %1) end)")
                                       .arg(lista);
            // The blanks around the chain stay out of the replaced range, so the new text does not
            // run into the neighbouring words.
            int a = ini;
            while (a < amp && p_[size_t(a)].clase == Clase::Blanco)
                ++a;
            int b = fin;
            while (b > amp && p_[size_t(b - 1)].clase == Clase::Blanco)
                --b;
            // Cut into pieces again, so that a nested "&", a True or a comparison inside the
            // operands is still found by the later steps.
            std::vector<Pieza> nuevas = Trocea(union_);
            p_.erase(p_.begin() + a, p_.begin() + b);
            p_.insert(p_.begin() + a, nuevas.begin(), nuevas.end());
        }
    }

    int N() const { return int(p_.size()); }
    bool EsPalabra(int i, const char* w) const
    {
        return i >= 0 && i < N() && p_[size_t(i)].clase == Clase::Palabra
            && p_[size_t(i)].texto.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool EsSimbolo(int i, const char* w) const
    {
        return i >= 0 && i < N() && p_[size_t(i)].clase == Clase::Simbolo && p_[size_t(i)].texto == QLatin1String(w);
    }
    int Sig(int i) const
    {
        ++i;
        while (i < N() && p_[size_t(i)].clase == Clase::Blanco)
            ++i;
        return i;
    }
    int Ant(int i) const
    {
        --i;
        while (i >= 0 && p_[size_t(i)].clase == Clase::Blanco)
            --i;
        return i;
    }
    // "=", "<>" or "!=" that compares (not one that assigns in a SET list).
    bool Comparacion(int i) const
    {
        if (EsSimbolo(i, "="))
            return !asigna_[size_t(i)];
        return EsSimbolo(i, "<>") || EsSimbolo(i, "!=");
    }
    // The first "=" of each assignment of an UPDATE's SET list assigns.
    void MarcaAsignaciones()
    {
        asigna_.assign(p_.size(), false);
        if (!EsPalabra(Sig(-1), "update"))
            return;
        int nivel = 0;
        bool enSet = false;
        bool espera = false;
        for (int i = 0; i < N(); ++i) {
            if (EsSimbolo(i, "(")) {
                ++nivel;
            } else if (EsSimbolo(i, ")")) {
                --nivel;
            } else if (nivel != 0) {
            } else if (EsPalabra(i, "set")) {
                enSet = espera = true;
            } else if (EsPalabra(i, "where") || EsPalabra(i, "order") || EsPalabra(i, "limit")) {
                enSet = espera = false;
            } else if (enSet && EsSimbolo(i, ",")) {
                espera = true;
            } else if (espera && EsSimbolo(i, "=")) {
                asigna_[size_t(i)] = true;
                espera = false;
            }
        }
    }

    std::vector<Pieza> p_;
    int verdadero_;
    // Parallel to p_ and filled by MarcaAsignaciones; Comparacion indexes it, so pieces must not
    // be added or removed after that.
    std::vector<bool> asigna_;
};

} // namespace

QString TraduceSiNo(const QString& sql, int verdadero)
{
    // Without the Servidor step, dates, clock words and "&" stay as written.
    return Etapa(Trocea(sql), verdadero).Traduce();
}

QString TraduceParaMySQL(const QString& sql)
{
    return CitaPalabraKey(Etapa(Trocea(sql), -1).Servidor(Servidor::MySQL).Traduce(), u'`', u'`');
}

QString TraduceParaSQLServer(const QString& sql)
{
    return CitaPalabraKey(Etapa(Trocea(sql), 1).Servidor(Servidor::SQLServer).Traduce(), u'[', u']');
}

namespace {
const QHash<QString, QString>& TablasDelEsquema()
{
    // Built on the first call and kept, so later changes to a schema do not show. Keys are in
    // lower case; when both schemas hold a name, EsquemaActual is inserted last and its spelling
    // wins.
    static const QHash<QString, QString> tablas = [] {
        QHash<QString, QString> h;
        for (const EsquemaBD* e : {&EsquemaPlantilla(), &EsquemaActual()})
            for (const QString& t : e->NombresTablas())
                h.insert(t.toLower(), t);
        return h;
    }();
    return tablas;
}
} // namespace

QString NombreTablaEsquema(const QString& nombre)
{
    return TablasDelEsquema().value(nombre.toLower(), nombre);
}

QString TablasComoEnElEsquema(const QString& sql)
{
    std::vector<Pieza> p = Trocea(sql);
    const QHash<QString, QString>& tablas = TablasDelEsquema();
    bool cambia = false;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i].clase != Clase::Palabra)
            continue;
        size_t a = i;
        while (a > 0 && p[a - 1].clase == Clase::Blanco)
            --a;
        if (a > 0 && p[a - 1].clase == Clase::Simbolo && p[a - 1].texto == QLatin1String("."))
            continue;
        const auto it = tablas.constFind(p[i].texto.toLower());
        if (it != tablas.cend() && it.value() != p[i].texto) {
            p[i].texto = it.value();
            cambia = true;
        }
    }
    // With nothing to respell, the joining is skipped.
    if (!cambia)
        return sql;
    QString r;
    for (const Pieza& x : p)
        r += x.texto;
    return r;
}

QString CitaPalabraKey(const QString& sql, QChar abre, QChar cierra)
{
    // A quick way out for most statements. It also lets "Keyword" through, but the loop below
    // compares whole words.
    if (!sql.contains(QLatin1String("key"), Qt::CaseInsensitive))
        return sql;
    std::vector<Pieza> p = Trocea(sql);
    const int n = int(p.size());
    auto sig = [&](int i) { ++i; while (i < n && p[size_t(i)].clase == Clase::Blanco) ++i; return i; };
    auto ant = [&](int i) { --i; while (i >= 0 && p[size_t(i)].clase == Clase::Blanco) --i; return i; };
    auto palabra = [&](int i, const char* w) {
        return i >= 0 && i < n && p[size_t(i)].clase == Clase::Palabra
            && p[size_t(i)].texto.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    auto clase = [&](int i, Clase c) { return i >= 0 && i < n && p[size_t(i)].clase == c; };
    QString r;
    for (int i = 0; i < n; ++i) {
        if (palabra(i, "key")) {
            const int a = ant(i);
            const int s = sig(i);
            // In "add key Ix (Key)" the first key is followed by a word and "(", so it stays; the
            // second has ")" after it and is quoted. An already quoted Key is a Literal and never
            // gets here.
            const bool claveDeIndice = palabra(a, "primary") || palabra(a, "foreign") || palabra(a, "unique")
                || (clase(s, Clase::Palabra) && clase(sig(s), Clase::Simbolo) && p[size_t(sig(s))].texto == QLatin1String("("));
            if (!claveDeIndice) {
                r += abre + p[size_t(i)].texto + cierra;
                continue;
            }
        }
        r += p[size_t(i)].texto;
    }
    return r;
}
