/*
 * Turns one SQL statement of the source dialect into the form SQLite accepts. The text is cut into
 * tokens, a translator holds them in one vector, and a series of passes edits that vector before
 * it is joined back into text. General passes over words, LIKE patterns, "&" chains and TOP come
 * first; then the first word of the statement picks a rewrite for deletes, updates or definitions.
 * Positions are plain indexes into the shared vector, so an insertion or erasure makes earlier
 * ones stale and the passes must run in their given order. Two helpers, for LIKE patterns and date
 * literals, can also be called on their own.
 */
#include "data/DialectoSQLite.h"

#include "data/Motor.h"
#include "runtime/ErrorEjecucion.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <sqlite3.h>

namespace {

// The kind decides how a token is printed and matched. Cadena and Nombre hold bare contents and
// get their quotes back in Texto; the other kinds print as they stand. Keywords are looked for
// among Palabra tokens only, so turning a word into Nombre both quotes it and hides it from the
// later passes.
enum class Tipo { Blanco, Cadena, Nombre, Palabra, Numero, Simbolo };

struct Token {
    Tipo tipo;
    QString texto; // the value of a literal, the name of a quoted name, else the text as written
};

using Tokens = std::vector<Token>;

// Digits count as letters here, but Tokeniza tests for a number first, so a word never starts with
// a digit: "2a" gives the number 2 and the word a. Combining marks are included so that an accent
// stored apart from its letter does not split the word.
bool EsLetra(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark(); }

// The ISO text dates are stored in; empty when the literal holds no date.
QString FechaIso(const QString& dentro)
{
    const auto f = FechaDeLiteralAccess(dentro);
    return f ? f->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

Tokens Tokeniza(const QString& s)
{
    Tokens v;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < n && s.at(j).isSpace())
                ++j;
            // Blanks are kept as tokens so that untouched parts of the statement print as they
            // were written. This is why the passes step with Sig and Ant instead of i + 1 and i -
            // 1.
            v.push_back({Tipo::Blanco, s.mid(i, j - i)});
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Both quotes open text literals in this dialect.
            QString valor;
            qsizetype j = i + 1;
            bool cerrado = false;
            while (j < n) {
                if (s.at(j) == c) {
                    // A doubled quote stands for one quote inside the literal: 'it''s' gives the
                    // value it's. Only the quote that opened the literal is tested, so the other
                    // kind is ordinary text within it.
                    if (j + 1 < n && s.at(j + 1) == c) {
                        valor += c;
                        j += 2;
                        continue;
                    }
                    ++j;
                    cerrado = true;
                    break;
                }
                valor += s.at(j++);
            }
            // An open literal goes as written, for the engine to refuse.
            v.push_back(cerrado ? Token{Tipo::Cadena, valor} : Token{Tipo::Palabra, s.mid(i)});
            i = j;
        } else if (c == QLatin1Char('[') && s.indexOf(QLatin1Char(']'), i + 1) > i) {
            // The test above fails only when indexOf returns -1, so a "[" that is never closed
            // falls through to the last branch and becomes a plain symbol.
            const qsizetype j = s.indexOf(QLatin1Char(']'), i + 1);
            v.push_back({Tipo::Nombre, s.mid(i + 1, j - i - 1)});
            i = j + 1;
        } else if (c == QLatin1Char('#') && s.indexOf(QLatin1Char('#'), i + 1) > i) {
            // #3/4/2020# becomes the text literal 2020-03-04 00:00:00, month first. The error
            // covers a pair of "#" marks with something between them that cannot be read as a date
            // or a time.
            const qsizetype j = s.indexOf(QLatin1Char('#'), i + 1);
            const QString iso = FechaIso(s.mid(i + 1, j - i - 1));
            if (iso.isEmpty())
                LanzaError(CodigoError::LlamadaNoValida, {}, QStringLiteral("TraduceParaSQLite"));
            v.push_back({Tipo::Cadena, iso});
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
            qsizetype j = i;
            while (j < n && s.at(j).isDigit())
                ++j;
            if (j < n && s.at(j) == QLatin1Char('.')) {
                ++j;
                while (j < n && s.at(j).isDigit())
                    ++j;
            }
            if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
                // The exponent is taken only when a digit follows the "e" and its optional sign.
                // "2e-5" is one number, while "1e" gives the number 1 and the word e.
                qsizetype k = j + 1;
                if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
                    ++k;
                if (k < n && s.at(k).isDigit()) {
                    while (k < n && s.at(k).isDigit())
                        ++k;
                    j = k;
                }
            }
            v.push_back({Tipo::Numero, s.mid(i, j - i)});
            i = j;
        } else if (EsLetra(c)) {
            qsizetype j = i;
            while (j < n && EsLetra(s.at(j)))
                ++j;
            v.push_back({Tipo::Palabra, s.mid(i, j - i)});
            i = j;
            // Left$(…), Mid$(…): the text-only twins of the functions.
            if (i < n && s.at(i) == QLatin1Char('$')) {
                // The "$" is dropped only when a parenthesis follows, with or without blanks
                // before it. Elsewhere it stays in the text as a symbol of its own.
                qsizetype k = i + 1;
                while (k < n && s.at(k).isSpace())
                    ++k;
                if (k < n && s.at(k) == QLatin1Char('('))
                    ++i;
            }
        } else {
            // Pairs are matched before single characters, so the "=" inside "<=" is never seen as
            // an equals sign by the code that splits assignments. At the last character the
            // two-character view is shorter and matches no pair.
            static const char* const dobles[] = {"<=", ">=", "<>", "!=", "==", "||"};
            QString sim(c);
            for (const char* d : dobles)
                if (QStringView(s).mid(i, 2) == QLatin1String(d)) {
                    sim = QLatin1String(d);
                    break;
                }
            v.push_back({Tipo::Simbolo, sim});
            i += sim.size();
        }
    }
    return v;
}

// Quotes are rebuilt from the bare values: a literal written "it's" leaves as 'it''s', and a name
// written [My Col] leaves in double quotes. The blank added between joining marks matters for
// generated tokens too: 5-TRUE becomes 5- -1, where two adjacent dashes would start a comment and
// swallow the rest.
QString Texto(const Tokens& v)
{
    QString r;
    for (const Token& t : v) {
        QString parte;
        switch (t.tipo) {
        case Tipo::Cadena:
            parte = QLatin1Char('\'') + QString(t.texto).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
            break;
        case Tipo::Nombre:
            parte = QLatin1Char('"') + QString(t.texto).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
            break;
        default:
            parte = t.texto;
        }
        // Never let two tokens join into a comment mark.
        if (!r.isEmpty() && !parte.isEmpty()
            && ((r.back() == QLatin1Char('-') && parte.front() == QLatin1Char('-'))
                || (r.back() == QLatin1Char('/') && parte.front() == QLatin1Char('*'))))
            r += QLatin1Char(' ');
        r += parte;
    }
    return r;
}

// The text is printed verbatim and may hold several words, such as " WHERE rowid IN (SELECT ".
// EsPalabra and EsSimbolo cannot see inside such a token, so pieces like that are added only when
// no later pass has to find their words.
Token Crudo(const QString& s) { return {Tipo::Palabra, s}; }

} // namespace

// These words end an operand when expressions are measured, and they cannot be a table's alias: in
// "from T inner join U", INNER is not taken for the alias of T. Adding or removing a word changes
// both behaviours.
bool EsPalabraLimite(const QString& w)
{
    static const QStringList lista = {
        "AND", "OR", "NOT", "XOR", "SELECT", "FROM", "WHERE", "SET", "THEN", "ELSE", "WHEN", "CASE", "END",
        "AS", "LIKE", "IN", "IS", "BETWEEN", "ON", "BY", "VALUES", "HAVING", "ASC", "DESC", "ORDER", "GROUP",
        "DISTINCT", "ESCAPE", "UNION", "ALL", "JOIN", "INNER", "OUTER", "LEFT", "RIGHT", "INTO", "LIMIT", "TOP",
        "UPDATE", "DELETE", "INSERT", "EXISTS", "COLLATE"};
    return lista.contains(w, Qt::CaseInsensitive);
}

namespace {

struct Entrada {
    Token tabla;
    Token alias; // texto empty when none
    QString Calificador() const { return alias.texto.isEmpty() ? tabla.texto : alias.texto; }
};

// The vector t is the only state, and the helper methods take and return indexes into it. The
// tests EsPalabra, EsSimbolo and EsNombre answer false outside the range, so a result of Sig or
// Ant can be handed to them unchecked; direct use of t[i] needs a check first. Traduce consumes
// the tokens, so one object serves one statement.
class Traductor {
public:
    explicit Traductor(Tokens v) : t(std::move(v)) {}

    // Palabras has to come before Concatenaciones: it turns the function LEFT into a name, and
    // without that the operand in "a & Left(b, 1)" would end at the word LEFT. Patrones adds
    // ESCAPE after a pattern, and since that word is a limit, a following "&" rewrite stays in
    // front of it. The original text serves only for the error message.
    QString Traduce(const QString& original)
    {
        // One statement: the rewrites below read up to its end only, so text
        // after it would be lost instead of refused.
        for (int i = 0; i < N(); ++i)
            if (EsSimbolo(i, ";") && Sig(i) < N() && !EsSimbolo(Sig(i), ";")) {
                // Closing semicolons may repeat, so "select 1; ;" goes through, while "select 1;
                // select 2" is refused.
                int j = Sig(i);
                while (j < N() && (t[j].tipo == Tipo::Blanco || EsSimbolo(j, ";")))
                    ++j;
                if (j < N())
                    LanzaErrorInstruccion(ErrorDatos::InstruccionRechazada, original,
                                          QStringLiteral("hay texto después del final de la instrucción"));
            }
        Palabras();
        Patrones();
        Concatenaciones();
        Top();
        // The first token that is not blank is looked up after the general passes, since those
        // insert and erase tokens. A SELECT matches none of the branches below and needs nothing
        // more.
        const int p = Sig(-1);
        if (EsPalabra(p, "delete"))
            Borrado(p);
        else if (EsPalabra(p, "update"))
            Actualizacion(p);
        else if (EsPalabra(p, "create") || EsPalabra(p, "alter"))
            Definicion(p);
        else if (EsPalabra(p, "drop"))
            BorradoDeIndice(p);
        return Texto(t);
    }

private:
    Tokens t;

    int N() const { return static_cast<int>(t.size()); }
    bool EsPalabra(int i, const char* w) const
    {
        return i >= 0 && i < N() && t[i].tipo == Tipo::Palabra && t[i].texto.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool EsSimbolo(int i, const char* s) const
    {
        return i >= 0 && i < N() && t[i].tipo == Tipo::Simbolo && t[i].texto == QLatin1String(s);
    }
    // Keywords pass this test as well, because a bare word is enough. Callers that must not take
    // one for a name have to exclude it themselves, as LeeTablas does with EsPalabraLimite.
    bool EsNombre(int i) const
    {
        return i >= 0 && i < N() && (t[i].tipo == Tipo::Palabra || t[i].tipo == Tipo::Nombre);
    }
    // The search starts after i, so Sig(-1) is the first token that is not blank and Sig(a - 1) is
    // the first one at a or later. The result is N() when nothing is left.
    int Sig(int i) const
    {
        ++i;
        while (i < N() && t[i].tipo == Tipo::Blanco)
            ++i;
        return i;
    }
    // The mirror of Sig: Ant(N()) is the last token that is not blank, and -1 means there is none.
    int Ant(int i) const
    {
        --i;
        while (i >= 0 && t[i].tipo == Tipo::Blanco)
            --i;
        return i;
    }
    // Expects i at an opening parenthesis and counts depth up to its partner. N() stands for one
    // that is never closed, so callers adding 1 may get N() + 1 and must compare with "<" or
    // clamp, as Trozo does.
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
    // Walks left from a closing parenthesis to its partner. -1 means there is none, which ends the
    // backward loop in InicioOperando.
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
    // The first word w at the depth of desde, before hasta; -1 when none.
    int Busca(int desde, int hasta, const char* w) const
    {
        for (int j = desde; j < hasta && j < N(); ++j) {
            // A parenthesised group is jumped over whole, so the WHERE of a subquery is not
            // mistaken for that of the statement. An unmatched ")" means the scan has left its own
            // level, and the search ends there.
            if (EsSimbolo(j, "("))
                j = Cierre(j);
            else if (EsSimbolo(j, ")"))
                return -1;
            else if (EsPalabra(j, w))
                return j;
        }
        return -1;
    }
    // End of the statement body: before a closing ";" and the blanks around it.
    int FinSentencia() const
    {
        // For "delete from T ; " the result is the index of the blank after T. Callers copy the
        // tokens from there to the end, which keeps the semicolon after whatever they build.
        int f = N();
        int u = Ant(f);
        if (EsSimbolo(u, ";"))
            f = u;
        while (f > 0 && t[f - 1].tipo == Tipo::Blanco)
            --f;
        return f;
    }
    // Arithmetic signs are not limits, which is what keeps a sum together: in "a + 1 & b" the
    // first operand is "a + 1". With ampersand set, "&" ends an operand as well. The index must be
    // within range here.
    bool EsLimite(int i, bool ampersand) const
    {
        const Token& k = t[i];
        if (k.tipo == Tipo::Simbolo) {
            static const QStringList simbolos = {",", "=", "<>", "<", ">", "<=", ">=", "!=", "==", ";"};
            return simbolos.contains(k.texto) || (ampersand && k.texto == QLatin1String("&"));
        }
        return k.tipo == Tipo::Palabra && EsPalabraLimite(k.texto);
    }
    // Returns the index of the limiting token itself, or N(). Parenthesised groups are skipped as
    // a unit, and a ")" met outside them closes something opened before the operand. Trailing
    // blanks are still inside the range, so callers trim them.
    int FinOperando(int desde, bool ampersand) const
    {
        int i = desde;
        while (i < N()) {
            if (EsSimbolo(i, "(")) {
                i = Cierre(i) + 1;
                continue;
            }
            if (EsSimbolo(i, ")") || EsLimite(i, ampersand))
                return i;
            ++i;
        }
        return N();
    }
    // Walks left until a limit, an opening parenthesis or the start. It does not stop at "&",
    // which is enough because its caller passes the leftmost "&" in the statement. The returned
    // position may be a blank.
    int InicioOperando(int hasta) const
    {
        int i = hasta - 1;
        while (i >= 0) {
            if (EsSimbolo(i, ")")) {
                i = Apertura(i) - 1;
                continue;
            }
            if (EsSimbolo(i, "(") || EsLimite(i, false))
                return i + 1;
            --i;
        }
        return 0;
    }
    // Copies the range [a, b) without blanks at its edges. Bounds outside the vector are clamped
    // and an empty or reversed range gives no tokens, so callers can pass Cierre(i) + 1 directly.
    Tokens Trozo(int a, int b) const
    {
        a = std::max(a, 0);
        b = std::min(b, N());
        while (a < b && t[a].tipo == Tipo::Blanco)
            ++a;
        while (b > a && t[b - 1].tipo == Tipo::Blanco)
            --b;
        return a < b ? Tokens(t.begin() + a, t.begin() + b) : Tokens();
    }
    static void Anade(Tokens& v, const Tokens& w) { v.insert(v.end(), w.begin(), w.end()); }

    // Reserved words used as names are quoted; constants and operators of
    // the dialect take their SQLite form.
    void Palabras()
    {
        // In CREATE and ALTER statements DATE and TIME are column types, so there they must not be
        // turned into the calls DATE() and TIME().
        const bool ddl = EsPalabra(Sig(-1), "create") || EsPalabra(Sig(-1), "alter");
        for (int i = 0; i < N(); ++i) {
            Token& k = t[i];
            if (k.tipo != Tipo::Palabra)
                continue;
            const QString w = k.texto.toUpper();
            const int a = Ant(i);
            const int s = Sig(i);
            // A word next to a dot is part of a qualified name such as T.Key, so its keyword
            // meaning does not apply.
            const bool calificado = EsSimbolo(a, ".") || EsSimbolo(s, ".");
            if (w == QLatin1String("TRUE") || w == QLatin1String("FALSE")) {
                // True is -1 in the dialect, not 1, so comparisons with stored values and
                // arithmetic on it depend on this number.
                if (!calificado)
                    k = {Tipo::Numero, w == QLatin1String("TRUE") ? QStringLiteral("-1") : QStringLiteral("0")};
            } else if (w == QLatin1String("DISTINCTROW")) {
                k.texto = QStringLiteral("DISTINCT");
            } else if (w == QLatin1String("MOD") && !calificado) {
                // As a symbol that is not a limit, "%" stays inside an operand just as "+" does,
                // so "a mod 2 & b" still joins the whole remainder.
                k = {Tipo::Simbolo, QStringLiteral("%")};
            } else if (w == QLatin1String("INDEX")) {
                // INDEX keeps its keyword meaning only directly after CREATE, UNIQUE or DROP;
                // elsewhere it is taken for a column name and quoted. KEY follows the same idea
                // with PRIMARY and FOREIGN.
                if (calificado || !(EsPalabra(a, "create") || EsPalabra(a, "unique") || EsPalabra(a, "drop")))
                    k.tipo = Tipo::Nombre;
            } else if (w == QLatin1String("KEY")) {
                if (calificado || !(EsPalabra(a, "primary") || EsPalabra(a, "foreign")))
                    k.tipo = Tipo::Nombre;
            } else if (w == QLatin1String("DESC")) {
                // An unqualified DESC cannot be told from the sort order of ORDER BY, so it stays
                // a keyword and only T.Desc is quoted.
                if (calificado)
                    k.tipo = Tipo::Nombre;
            } else if ((w == QLatin1String("NOW") || (!ddl && (w == QLatin1String("DATE") || w == QLatin1String("TIME"))))
                       && !calificado && !EsSimbolo(s, "(")) {
                k.texto += QLatin1String("()"); // the dialect calls them without parentheses too
            } else if (w == QLatin1String("ISNULL") && EsSimbolo(s, "(")) {
                k.tipo = Tipo::Nombre; // the function, not the operator
            } else if (w == QLatin1String("LEFT") || w == QLatin1String("RIGHT")) {
                if (!(EsPalabra(s, "join") || EsPalabra(s, "outer")))
                    k.tipo = Tipo::Nombre; // a column, or the function of that name
            } else if (EsSimbolo(a, ".")) {
                // What follows a dot can only be a name, so a word SQLite reserves is quoted
                // there: T.Order becomes T."Order". The check takes a length in bytes, hence the
                // size of the UTF-8 form and not of the QString.
                const QByteArray u = k.texto.toUtf8();
                if (sqlite3_keyword_check(u.constData(), static_cast<int>(u.size())))
                    k.tipo = Tipo::Nombre;
            }
        }
    }

    // LIKE patterns that still hold "*" and "?" take "%" and "_", and what
    // those two mean literally in the dialect is escaped.
    static bool TieneComodinAccess(const QString& p)
    {
        for (qsizetype i = 0; i < p.size(); ++i) {
            if (p.at(i) == QLatin1Char('[')) {
                // Characters in a bracketed class stand for themselves, so the "*" in "[*]" is no
                // wildcard. The search begins two places on because a class holds at least one
                // character: "[]" alone is not one.
                const qsizetype j = p.indexOf(QLatin1Char(']'), i + 2);
                if (j > 0) {
                    i = j;
                    continue;
                }
            }
            if (p.at(i) == QLatin1Char('*') || p.at(i) == QLatin1Char('?'))
                return true;
        }
        return false;
    }
    static QString PatronAccess(const QString& p) { return PatronLikeDeAccess(p); }
    void Patrones()
    {
        for (int i = 0; i < N(); ++i) {
            if (!EsPalabra(i, "like"))
                continue;
            // The operand runs across "&", so in "like '*' & x & '*'" both literals belong to the
            // same pattern and share one ESCAPE.
            const int a = Sig(i);
            const int b = FinOperando(a, false);
            // A pattern followed by its own ESCAPE is left alone, since a second one would not
            // parse. Sig(b - 1) looks at the limiting token itself, not at the one after it.
            if (EsPalabra(Sig(b - 1), "escape"))
                continue;
            std::vector<int> literales;
            for (int j = a; j < b; ++j)
                if (t[j].tipo == Tipo::Cadena)
                    literales.push_back(j);
            bool cambia = false;
            std::vector<QString> nuevos;
            for (size_t k = 0; k < literales.size(); ++k) {
                const QString& p = t[literales[k]].texto;
                // The first literal after the word was translated already
                // unless it still holds the dialect's wildcards.
                if (k == 0 && !TieneComodinAccess(p)) {
                    // An ESCAPE clause covers the whole pattern, so backslashes in an already
                    // translated first piece must be doubled once one is added. This does not
                    // count as a change: if no other piece changes, the new texts are discarded
                    // and the statement keeps its literals without ESCAPE.
                    nuevos.push_back(QString(p).replace(QLatin1Char('\\'), QLatin1String("\\\\")));
                } else {
                    nuevos.push_back(PatronAccess(p));
                    cambia = cambia || nuevos.back() != p;
                }
            }
            if (!cambia)
                continue;
            for (size_t k = 0; k < literales.size(); ++k)
                t[literales[k]].texto = nuevos[k];
            // The clause goes right after the pattern and before the blanks that separate it from
            // the next word. For example, 'a*b_c?' becomes 'a%b\_c_' ESCAPE '\'.
            int fin = b;
            while (fin > a && t[fin - 1].tipo == Tipo::Blanco)
                --fin;
            const Tokens escape = {{Tipo::Blanco, " "}, Crudo("ESCAPE"), {Tipo::Blanco, " "}, {Tipo::Cadena, "\\"}};
            t.insert(t.begin() + fin, escape.begin(), escape.end());
            // Resumes at the last inserted token, so the scan continues after the new clause.
            i = fin + static_cast<int>(escape.size()) - 1;
        }
    }

    // "a & b & c" joins texts as the dialect does: Null counts as empty and
    // the operands are whole sums.
    void Concatenaciones()
    {
        // Every round replaces the chain that holds the leftmost "&" and then starts again,
        // because the indexes have moved. Nested chains are picked up in later rounds: "a & (b &
        // c)" first becomes "Concatena(a, (b & c))". The loop ends because a round removes at
        // least one "&".
        for (;;) {
            int amp = -1;
            for (int i = 0; i < N(); ++i)
                if (EsSimbolo(i, "&")) {
                    amp = i;
                    break;
                }
            if (amp < 0)
                return;
            const int ini = InicioOperando(amp);
            std::vector<Tokens> operandos{Trozo(ini, amp)};
            int fin = amp;
            for (;;) {
                // Here fin stands on an "&"; the next operand starts after it and runs to the next
                // "&" or limit. Thus "x = a & b + 1 & c" collects a, b + 1 and c, and becomes "x =
                // Concatena(a, b + 1, c)".
                const int desde = fin + 1;
                fin = FinOperando(desde, true);
                operandos.push_back(Trozo(desde, fin));
                if (!EsSimbolo(fin, "&"))
                    break;
            }
            // The replaced range is narrowed so that blanks around the chain stay, keeping the
            // call apart from neighbouring words.
            int a = ini;
            while (a < amp && t[a].tipo == Tipo::Blanco)
                ++a;
            int b = fin;
            while (b > amp && t[b - 1].tipo == Tipo::Blanco)
                --b;
            Tokens llamada{Crudo("Concatena"), {Tipo::Simbolo, "("}};
            for (size_t k = 0; k < operandos.size(); ++k) {
                if (k > 0)
                    llamada.push_back({Tipo::Simbolo, ", "});
                // A missing operand, as in "a &", becomes NULL so that the argument list has no
                // gap; it then counts as empty text.
                if (operandos[k].empty())
                    llamada.push_back(Crudo("NULL"));
                Anade(llamada, operandos[k]);
            }
            llamada.push_back({Tipo::Simbolo, ")"});
            t.erase(t.begin() + a, t.begin() + b);
            t.insert(t.begin() + a, llamada.begin(), llamada.end());
        }
    }

    // "select top n …" ends with "limit n" instead.
    void Top()
    {
        // The scan covers the whole statement, so a SELECT in a subquery gets its own LIMIT as
        // well.
        for (int i = 0; i < N(); ++i) {
            if (!EsPalabra(i, "select"))
                continue;
            int j = Sig(i);
            if (EsPalabra(j, "distinct") || EsPalabra(j, "all"))
                j = Sig(j);
            if (!EsPalabra(j, "top"))
                continue;
            const int k = Sig(j);
            // Only a literal count can be moved; a TOP with PERCENT or with something other than a
            // number stays as written.
            if (k >= N() || t[k].tipo != Tipo::Numero || EsPalabra(Sig(k), "percent"))
                continue;
            const QString cuantos = t[k].texto;
            // The erasure takes the blanks after the number too, so j now points at the first
            // token of the column list.
            t.erase(t.begin() + j, t.begin() + Sig(k));
            int fin = j;
            // The limit belongs at the end of this SELECT, which is its closing ")", a semicolon
            // or the end of the text. "(select top 1 a from T)" becomes "(select a from T LIMIT
            // 1)". Inner groups are skipped so that their parentheses do not end the search.
            while (fin < N() && !EsSimbolo(fin, ")") && !EsSimbolo(fin, ";")) {
                if (EsSimbolo(fin, "("))
                    fin = Cierre(fin);
                ++fin;
            }
            // An unclosed group makes Cierre return N(), and the step after it goes one past, so
            // the position is clamped before it is used.
            fin = std::min(fin, N());
            while (fin > j && t[fin - 1].tipo == Tipo::Blanco)
                --fin;
            const Tokens limite{{Tipo::Blanco, " "}, Crudo("LIMIT"), {Tipo::Blanco, " "}, {Tipo::Numero, cuantos}};
            t.insert(t.begin() + fin, limite.begin(), limite.end());
        }
    }

    // The tables of a FROM list or of a multi-table UPDATE, with the
    // conditions of their joins.
    struct Tablas {
        std::vector<Entrada> entradas;
        // Holds one token range per ON clause, without the word ON. Actualizacion needs them when
        // it replaces the joins with a plain FROM list.
        std::vector<Tokens> condiciones;
        bool unaSola() const { return entradas.size() == 1; }
    };
    Tablas LeeTablas(int a, int b) const
    {
        Tablas r;
        bool esperaTabla = true;
        for (int i = a; i < b && i < N(); ++i) {
            // The dialect nests joins in parentheses, as in "(A inner join B on …) inner join C on
            // …". They are passed over like blanks, so the tables come out in reading order
            // whatever the nesting.
            if (t[i].tipo == Tipo::Blanco || EsSimbolo(i, "(") || EsSimbolo(i, ")"))
                continue;
            if (EsSimbolo(i, ",") || EsPalabra(i, "join")) {
                esperaTabla = true;
                continue;
            }
            if (EsPalabra(i, "inner") || EsPalabra(i, "left") || EsPalabra(i, "right") || EsPalabra(i, "outer"))
                continue;
            if (EsPalabra(i, "on")) {
                // The condition ends at the next join word, a comma or the ")" that closes the
                // surrounding join; its own parentheses are skipped. A call to Left inside it does
                // not end it, because Palabras has already made that word a name.
                int j = Sig(i);
                const int desde = j;
                while (j < b && !EsPalabra(j, "inner") && !EsPalabra(j, "left") && !EsPalabra(j, "right")
                       && !EsPalabra(j, "join") && !EsSimbolo(j, ",") && !EsSimbolo(j, ")")) {
                    if (EsSimbolo(j, "("))
                        j = Cierre(j);
                    ++j;
                }
                r.condiciones.push_back(Trozo(desde, j));
                i = j - 1;
                continue;
            }
            if (esperaTabla && EsNombre(i)) {
                Entrada e{t[i], {Tipo::Palabra, {}}};
                int j = Sig(i);
                if (EsPalabra(j, "as"))
                    j = Sig(j);
                // The alias may come with or without AS. The limit words are excluded because j
                // can reach the token at b: in "update T set …" that token is SET, which would
                // otherwise be read as the alias.
                if (EsNombre(j) && !EsPalabraLimite(t[j].texto) && !EsPalabra(j, "where")) {
                    e.alias = t[j];
                    i = j;
                }
                r.entradas.push_back(e);
                esperaTabla = false;
            }
        }
        return r;
    }
    static Tokens TablaConAlias(const Entrada& e)
    {
        Tokens r{e.tabla};
        if (!e.alias.texto.isEmpty()) {
            r.push_back(Crudo(" AS "));
            r.push_back(e.alias);
        }
        return r;
    }
    // An alias hides the table's own name, so aliases are compared first and a table name counts
    // only when it has none. The pointer refers into tb.entradas and lasts only while that list is
    // unchanged; nullptr means no match.
    const Entrada* BuscaEntrada(const Tablas& tb, const QString& calificador) const
    {
        for (const Entrada& e : tb.entradas)
            if (e.alias.texto.compare(calificador, Qt::CaseInsensitive) == 0)
                return &e;
        for (const Entrada& e : tb.entradas)
            if (e.alias.texto.isEmpty() && e.tabla.texto.compare(calificador, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }

    // "delete * from", "delete T.* from T, U where …" and deletes over joins.
    void Borrado(int d)
    {
        int k = Sig(d);
        QString calificador;
        if (EsSimbolo(k, "*")) {
            t.erase(t.begin() + k, t.begin() + Sig(k));
        } else if (EsNombre(k) && EsSimbolo(Sig(k), ".") && EsSimbolo(Sig(Sig(k)), "*")) {
            // The table named before ".*" says which rows go, so it is remembered before the three
            // tokens are erased.
            calificador = t[k].texto;
            t.erase(t.begin() + k, t.begin() + Sig(Sig(Sig(k))));
        }
        // Looked up again because the erasures above moved the tokens after the DELETE.
        const int from = Sig(d);
        if (!EsPalabra(from, "from"))
            return;
        const int fin = FinSentencia();
        int where = Busca(Sig(from), fin, "where");
        const int finTablas = where < 0 ? fin : where;
        const Tablas tb = LeeTablas(Sig(from), finTablas);
        if (tb.entradas.empty())
            return;
        const bool conJoin = Busca(Sig(from), finTablas, "join") >= 0;
        if (tb.unaSola() && !conJoin) {
            // An alias needs its AS here.
            Tokens r = Trozo(0, from + 1);
            r.push_back(Crudo(" "));
            Anade(r, TablaConAlias(tb.entradas.front()));
            if (where >= 0)
                r.push_back(Crudo(" "));
            Anade(r, Tokens(t.begin() + (where >= 0 ? where : fin), t.end()));
            t = std::move(r);
            return;
        }
        // Without a qualifier the first table of the list is the target. If the qualifier names
        // none of the tables, the statement goes on without further rewriting. The target lies in
        // tb, not in t, so replacing t below does not affect it.
        const Entrada* objetivo = calificador.isEmpty() ? &tb.entradas.front() : BuscaEntrada(tb, calificador);
        if (!objetivo)
            return;
        // SQLite deletes from a single table, so the joins move into a subquery that picks rows by
        // rowid. "delete T.* from T, U where T.a = U.a" becomes "delete FROM T WHERE rowid IN
        // (SELECT T.rowid FROM T, U WHERE T.a = U.a)". An alias is known only inside the subquery,
        // so the outer part names the table itself.
        Tokens r = Trozo(0, d + 1);
        r.push_back(Crudo(" FROM "));
        r.push_back(objetivo->tabla);
        r.push_back(Crudo(" WHERE rowid IN (SELECT "));
        r.push_back(objetivo->alias.texto.isEmpty() ? objetivo->tabla : objetivo->alias);
        r.push_back(Crudo(".rowid FROM "));
        Anade(r, Trozo(Sig(from), finTablas));
        if (where >= 0) {
            r.push_back(Crudo(" WHERE "));
            Anade(r, Trozo(Sig(where), fin));
        }
        r.push_back(Crudo(")"));
        Anade(r, Tokens(t.begin() + fin, t.end()));
        t = std::move(r);
    }

    // Assignments lose their table qualifier; several tables become one
    // target and a FROM list or a key subquery.
    void Actualizacion(int u)
    {
        const int fin = FinSentencia();
        const int set = Busca(Sig(u), fin, "set");
        if (set < 0)
            return;
        const int where = Busca(Sig(set), fin, "where");
        const int finSet = where < 0 ? fin : where;

        // Split the assignments and strip their qualifiers.
        struct Asignacion {
            // Kept after it is stripped from the destination, because it is what tells which table
            // a multi-table update changes.
            QString calificador;
            Tokens destino;
            Tokens valor;
        };
        std::vector<Asignacion> asignaciones;
        int desde = Sig(set);
        while (desde < finSet) {
            int j = desde;
            // Only the first "=" outside parentheses separates target from value, so "a = b = c"
            // assigns the comparison "b = c" to a. Commas within calls are skipped together with
            // their parentheses.
            int igual = -1;
            while (j < finSet && !EsSimbolo(j, ",")) {
                if (EsSimbolo(j, "("))
                    j = Cierre(j);
                else if (igual < 0 && EsSimbolo(j, "="))
                    igual = j;
                ++j;
            }
            // Returning here is harmless to the statement, since t has not been changed up to this
            // point.
            if (igual < 0)
                return;
            Asignacion as;
            Tokens destino = Trozo(desde, igual);
            // SQLite wants the bare column on the left of SET, so T.a becomes a. The three tokens
            // must touch: blanks between them would make the range longer and leave it as written.
            if (destino.size() == 3 && destino[1].tipo == Tipo::Simbolo && destino[1].texto == QLatin1String(".")) {
                as.calificador = destino[0].texto;
                destino = {destino[2]};
            }
            as.destino = destino;
            as.valor = Trozo(igual + 1, j);
            asignaciones.push_back(as);
            desde = j + 1;
        }

        const Tablas tb = LeeTablas(Sig(u), set);
        const bool conJoin = Busca(Sig(u), set, "join") >= 0;
        Tokens listaSet;
        for (size_t k = 0; k < asignaciones.size(); ++k) {
            if (k > 0)
                listaSet.push_back(Crudo(", "));
            Anade(listaSet, asignaciones[k].destino);
            listaSet.push_back(Crudo(" = "));
            Anade(listaSet, asignaciones[k].valor);
        }
        const Tokens condicion = where < 0 ? Tokens() : Trozo(Sig(where), fin);
        const Tokens resto(t.begin() + fin, t.end());

        if (tb.entradas.empty())
            return;
        // "update T x set x.a = 1" becomes "update T AS x SET a = 1". The alias is kept because
        // the values and the condition may still refer to it.
        if (tb.unaSola() && !conJoin) {
            Tokens r = Trozo(0, u + 1);
            r.push_back(Crudo(" "));
            Anade(r, TablaConAlias(tb.entradas.front()));
            r.push_back(Crudo(" SET "));
            Anade(r, listaSet);
            if (where >= 0) {
                r.push_back(Crudo(" WHERE "));
                Anade(r, condicion);
            }
            Anade(r, resto);
            t = std::move(r);
            return;
        }

        // The first assignment whose qualifier names a listed table decides the target; if there
        // is none, the first table is taken.
        const Entrada* objetivo = nullptr;
        for (const Asignacion& as : asignaciones)
            if (!as.calificador.isEmpty() && (objetivo = BuscaEntrada(tb, as.calificador)))
                break;
        if (!objetivo)
            objetivo = &tb.entradas.front();

        // Does a value read another table?
        bool leeOtra = false;
        // Looks in the values for a name directly followed by a dot that belongs to a table other
        // than the target. Unqualified columns do not count. The answer chooses between the two
        // forms below.
        for (const Asignacion& as : asignaciones)
            for (size_t k = 0; k + 1 < as.valor.size(); ++k) {
                const Token& x = as.valor[k];
                if ((x.tipo != Tipo::Palabra && x.tipo != Tipo::Nombre) || as.valor[k + 1].tipo != Tipo::Simbolo
                    || as.valor[k + 1].texto != QLatin1String("."))
                    continue;
                const Entrada* e = BuscaEntrada(tb, x.texto);
                if (e && e != objetivo)
                    leeOtra = true;
            }

        Tokens r = Trozo(0, u + 1);
        r.push_back(Crudo(" "));
        Anade(r, TablaConAlias(*objetivo));
        r.push_back(Crudo(" SET "));
        Anade(r, listaSet);
        if (!leeOtra) {
            // With no other table read, the joins only select rows, so they can stay as written in
            // a subquery. "update T inner join U on T.k = U.k set T.a = 1" becomes "update T SET a
            // = 1 WHERE rowid IN (SELECT T.rowid FROM T inner join U on T.k = U.k)".
            r.push_back(Crudo(" WHERE rowid IN (SELECT "));
            r.push_back(objetivo->alias.texto.isEmpty() ? objetivo->tabla : objetivo->alias);
            r.push_back(Crudo(".rowid FROM "));
            Anade(r, Trozo(Sig(u), set));
            if (where >= 0) {
                r.push_back(Crudo(" WHERE "));
                Anade(r, condicion);
            }
            r.push_back(Crudo(")"));
        } else {
            // A value needs the other table in scope, so the tables go into a FROM list: "update T
            // inner join U on T.k = U.k set T.a = U.b" becomes "update T SET a = U.b FROM U WHERE
            // (T.k = U.k)". The target is left out of the list because UPDATE names it already,
            // and repeating it would add a second, unrelated copy.
            r.push_back(Crudo(" FROM "));
            bool primera = true;
            for (const Entrada& e : tb.entradas) {
                if (&e == objetivo)
                    continue;
                if (!primera)
                    r.push_back(Crudo(", "));
                Anade(r, TablaConAlias(e));
                primera = false;
            }
            std::vector<Tokens> conds = tb.condiciones;
            if (where >= 0)
                conds.push_back(condicion);
            for (size_t k = 0; k < conds.size(); ++k) {
                // The parentheses keep an OR inside one condition from mixing with the AND that
                // joins it to the next.
                r.push_back(Crudo(k == 0 ? " WHERE (" : " AND ("));
                Anade(r, conds[k]);
                r.push_back(Crudo(")"));
            }
        }
        Anade(r, resto);
        t = std::move(r);
    }

    // Index names belong to a table in the dialect but to the whole file
    // here; the table's name goes in front, as table definitions name them.
    static Token IndiceDeTabla(const Token& tabla, const Token& indice)
    {
        // Index pk of table T becomes T_pk. Creating and dropping must both go through here, or a
        // drop would look for a name that was never made.
        return {Tipo::Nombre, tabla.texto + QLatin1Char('_') + indice.texto};
    }

    // Column types of the dialect in CREATE TABLE and ALTER TABLE … ADD.
    struct TipoColumna {
        QString nombre;
        bool texto = false;
        bool siNo = false;
        bool contador = false;
        bool conTamano = false; // VARCHAR(n), 255 when none is given
    };
    // The declared names are those the schema writer gives each column type,
    // so that a table made here reads back with the same types.
    static std::optional<TipoColumna> TipoSQLite(const QString& tipoAccess)
    {
        // An unknown type gives nullopt, and Columna then leaves the whole definition as written.
        const QString w = tipoAccess.toUpper();
        auto es = [&](std::initializer_list<const char*> l) {
            for (const char* x : l)
                if (w == QLatin1String(x))
                    return true;
            return false;
        };
        // SQLite allows AUTOINCREMENT only on an INTEGER PRIMARY KEY, so the type text brings the
        // key with it. Columna and Definicion therefore remove other key clauses for the same
        // column.
        if (es({"COUNTER", "AUTOINCREMENT", "IDENTITY"}))
            return TipoColumna{"INTEGER PRIMARY KEY AUTOINCREMENT", false, false, true};
        if (es({"TEXT", "VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "STRING", "ALPHANUMERIC", "CHARACTER"}))
            return TipoColumna{"VARCHAR", true, false, false, true};
        if (es({"LONGTEXT", "MEMO", "LONGCHAR", "NOTE", "NTEXT"}))
            return TipoColumna{"LONGTEXT", true};
        if (es({"BIT", "YESNO", "LOGICAL", "LOGICAL1", "BOOLEAN"}))
            return TipoColumna{"BOOLEAN", false, true};
        if (es({"BYTE", "INTEGER1", "TINYINT"}))
            return TipoColumna{"TINYINT"};
        if (es({"SHORT", "SMALLINT", "INTEGER2"}))
            return TipoColumna{"SMALLINT"};
        if (es({"LONG", "INT", "INTEGER", "INTEGER4"}))
            return TipoColumna{"INTEGER"};
        // FLOAT is the declared name for single precision here, while the dialect's own FLOAT is a
        // double and is mapped by the next group. The two must not be merged.
        if (es({"SINGLE", "REAL", "FLOAT4", "IEEESINGLE"}))
            return TipoColumna{"FLOAT"};
        if (es({"DOUBLE", "FLOAT", "FLOAT8", "IEEEDOUBLE", "NUMBER"}))
            return TipoColumna{"DOUBLE"};
        if (es({"CURRENCY", "MONEY"}))
            return TipoColumna{"CURRENCY"};
        if (es({"DATETIME", "DATE", "TIMESTAMP"}))
            return TipoColumna{"DATETIME"};
        if (es({"TIME"}))
            return TipoColumna{"TIME"};
        if (es({"BINARY", "VARBINARY", "LONGBINARY", "IMAGE", "OLEOBJECT", "GENERAL", "BLOB"}))
            return TipoColumna{"BLOB"};
        if (es({"DECIMAL", "NUMERIC"}))
            return TipoColumna{"NUMERIC"};
        // Declared as TEXT but without the text flag, so it gets neither a size nor a collation.
        if (es({"GUID", "UNIQUEIDENTIFIER"}))
            return TipoColumna{"TEXT"};
        return std::nullopt;
    }
    // One column definition [a, b) rewritten; *contador names a counter column.
    Tokens Columna(int a, int b, bool enCreate, QString* contador) const
    {
        const int nombre = Sig(a - 1);
        const int tipo = Sig(nombre);
        if (nombre >= b || tipo >= b || t[tipo].tipo != Tipo::Palabra)
            return Trozo(a, b);
        const auto tc = TipoSQLite(t[tipo].texto);
        if (!tc)
            return Trozo(a, b);
        int resto = Sig(tipo);
        if (EsSimbolo(resto, "(") && tc->nombre != QLatin1String("NUMERIC"))
            resto = Cierre(resto) + 1;
        Tokens r{t[nombre], Crudo(" ")};
        // SQLite cannot add a primary key column to an existing table, so in ALTER TABLE a counter
        // becomes a plain INTEGER.
        if (tc->contador && !enCreate) {
            r.push_back(Crudo("INTEGER"));
        } else if (tc->conTamano) {
            // TEXT(50) becomes VARCHAR(50), and TEXT alone becomes VARCHAR(255).
            QString tamano = QStringLiteral("255");
            const int abre = Sig(tipo);
            if (EsSimbolo(abre, "(") && Sig(abre) < N() && t[Sig(abre)].tipo == Tipo::Numero)
                tamano = t[Sig(abre)].texto;
            r.push_back(Crudo(tc->nombre + QLatin1Char('(') + tamano + QLatin1Char(')')));
        } else {
            r.push_back(Crudo(tc->nombre));
            if (EsSimbolo(Sig(tipo), "(") && tc->nombre == QLatin1String("NUMERIC"))
                Anade(r, Trozo(Sig(tipo), Cierre(Sig(tipo)) + 1));
        }
        if (tc->contador && contador)
            *contador = t[nombre].texto;
        bool tieneCollate = false;
        bool tieneDefault = false;
        Tokens cola;
        for (int i = resto; i < b; ++i) {
            if (EsPalabra(i, "with")) { // WITH COMPRESSION
                i = Sig(i);
                continue;
            }
            if (tc->contador && (EsPalabra(i, "primary") || EsPalabra(i, "constraint"))) {
                // The counter is the key already.
                if (EsPalabra(i, "constraint"))
                    i = Sig(i);
                else if (EsPalabra(Sig(i), "key"))
                    i = Sig(i);
                continue;
            }
            if (tc->contador && EsSimbolo(i, "(")) {
                i = Cierre(i);
                continue;
            }
            tieneCollate = tieneCollate || EsPalabra(i, "collate");
            tieneDefault = tieneDefault || EsPalabra(i, "default");
            cola.push_back(t[i]);
        }
        // Defaults are added only where the definition has none of its own: "Nombre TEXT(50) NOT
        // NULL" becomes "Nombre VARCHAR(50) COLLATE NOCASEU NOT NULL", and "Activo YESNO" becomes
        // "Activo BOOLEAN DEFAULT 0".
        if (tc->texto && !tieneCollate)
            r.push_back(Crudo(" COLLATE NOCASEU"));
        if (tc->siNo && !tieneDefault)
            r.push_back(Crudo(" DEFAULT 0"));
        while (!cola.empty() && cola.back().tipo == Tipo::Blanco)
            cola.pop_back();
        if (!cola.empty() && cola.front().tipo != Tipo::Blanco)
            r.push_back(Crudo(" "));
        Anade(r, cola);
        return r;
    }
    void Definicion(int c)
    {
        const int k = Sig(c);
        if (EsPalabra(c, "alter") && EsPalabra(k, "table")) {
            const int tabla = Sig(k);
            const int add = Sig(tabla);
            const int fin = FinSentencia();
            // Keys and unique constraints live as indexes here.
            if (EsPalabra(add, "drop") && EsPalabra(Sig(add), "constraint")) {
                // "alter table T drop constraint pk" becomes a DROP INDEX of "T_pk". The prefix is
                // added only when exactly one token follows the word CONSTRAINT.
                Tokens r{Crudo("DROP INDEX ")};
                const Tokens nombre = Trozo(Sig(Sig(add)), fin);
                if (nombre.size() == 1)
                    r.push_back(IndiceDeTabla(t[tabla], nombre.front()));
                else
                    Anade(r, nombre);
                Anade(r, Tokens(t.begin() + fin, t.end()));
                t = std::move(r);
                return;
            }
            if (EsPalabra(add, "add") && EsPalabra(Sig(add), "constraint")) {
                const int nombre = Sig(Sig(add));
                int clase = Sig(nombre);
                if (!(EsPalabra(clase, "primary") || EsPalabra(clase, "unique")))
                    return;
                int abre = Sig(clase);
                if (EsPalabra(abre, "key"))
                    abre = Sig(abre);
                if (!EsSimbolo(abre, "("))
                    return;
                // "alter table T add constraint pk primary key (a)" becomes a unique index "T_pk"
                // on T (a). Other kinds of constraint, such as foreign keys, have already returned
                // unchanged.
                Tokens r{Crudo("CREATE UNIQUE INDEX "), IndiceDeTabla(t[tabla], t[nombre]), Crudo(" ON "), t[tabla], Crudo(" ")};
                Anade(r, Trozo(abre, Cierre(abre) + 1));
                Anade(r, Tokens(t.begin() + fin, t.end()));
                t = std::move(r);
                return;
            }
            if (!EsPalabra(add, "add"))
                return;
            int col = Sig(add);
            if (EsPalabra(col, "column"))
                col = Sig(col);
            // These words open a table constraint, not a column, so Columna must not read them as
            // a name and a type.
            if (EsPalabra(col, "constraint") || EsPalabra(col, "primary") || EsPalabra(col, "unique"))
                return;
            Tokens r = Tokens(t.begin(), t.begin() + col);
            Anade(r, Columna(col, fin, false, nullptr));
            Anade(r, Tokens(t.begin() + fin, t.end()));
            t = std::move(r);
            return;
        }
        if (EsPalabra(c, "create") && EsPalabra(k, "table")) {
            const int abre = Sig(Sig(k));
            if (!EsSimbolo(abre, "("))
                return;
            const int cierra = Cierre(abre);
            std::vector<std::pair<int, int>> defs;
            // The body is cut at commas outside inner parentheses, so the one in "b DECIMAL(10,2)"
            // does not split its column. The closing parenthesis ends the last definition.
            int desde = abre + 1;
            for (int j = desde; j <= cierra && j < N(); ++j) {
                if (EsSimbolo(j, "(") && j != abre) {
                    j = Cierre(j);
                    continue;
                }
                if (EsSimbolo(j, ",") || j == cierra) {
                    defs.emplace_back(desde, j);
                    desde = j + 1;
                }
            }
            QString contador;
            std::vector<Tokens> columnas;
            // Constraints wait until the columns are done, because the name of the counter must be
            // known before a key clause can be judged. It also puts them after the columns, the
            // order SQLite requires.
            std::vector<std::pair<int, int>> restricciones;
            for (auto [a, b] : defs) {
                const int f = Sig(a - 1);
                if (EsPalabra(f, "constraint") || EsPalabra(f, "primary") || EsPalabra(f, "unique")
                    || EsPalabra(f, "foreign") || EsPalabra(f, "check"))
                    restricciones.emplace_back(a, b);
                else
                    columnas.push_back(Columna(a, b, true, &contador));
            }
            for (auto [a, b] : restricciones) {
                // A key on the counter alone is the counter itself.
                const int pk = Busca(a, b, "primary");
                if (pk >= 0 && !contador.isEmpty()) {
                    // Sig(Sig(pk)) steps over KEY to the opening parenthesis. With a column "Id
                    // COUNTER", the clause "primary key (Id)" is dropped, since a table cannot
                    // declare its primary key twice. A key over several columns is more than one
                    // token and stays.
                    const Tokens dentro = Trozo(Sig(Sig(pk)) + 1, Cierre(Sig(Sig(pk))));
                    if (dentro.size() == 1 && dentro[0].texto.compare(contador, Qt::CaseInsensitive) == 0)
                        continue;
                }
                columnas.push_back(Trozo(a, b));
            }
            Tokens r(t.begin(), t.begin() + abre + 1);
            for (size_t i = 0; i < columnas.size(); ++i) {
                if (i > 0)
                    r.push_back(Crudo(", "));
                Anade(r, columnas[i]);
            }
            Anade(r, Tokens(t.begin() + std::min(cierra, N()), t.end()));
            t = std::move(r);
            return;
        }
        // CREATE [UNIQUE] INDEX … WITH PRIMARY | DISALLOW NULL | IGNORE NULL
        const int indice = EsPalabra(k, "unique") ? Sig(k) : k;
        if (EsPalabra(c, "create") && EsPalabra(indice, "index")) {
            const int nombre = Sig(indice);
            const int on = Sig(nombre);
            // One token replaces another here, so the indexes already found remain valid.
            if (EsNombre(nombre) && EsPalabra(on, "on") && EsNombre(Sig(on)))
                t[nombre] = IndiceDeTabla(t[Sig(on)], t[nombre]);
            const int fin = FinSentencia();
            const int with = Busca(indice, fin, "with");
            if (with < 0)
                return;
            // PRIMARY must be looked for before the options are erased. "create index pk on T (a)
            // with primary" becomes a UNIQUE index "T_pk" on T (a); the other options are removed
            // with the rest of the WITH clause.
            const bool primaria = Busca(with, fin, "primary") >= 0;
            int corte = with;
            while (corte > 0 && t[corte - 1].tipo == Tipo::Blanco)
                --corte;
            t.erase(t.begin() + corte, t.begin() + fin);
            if (primaria && !EsPalabra(k, "unique"))
                t.insert(t.begin() + c + 1, {Crudo(" UNIQUE")});
        }
    }
    // DROP INDEX name ON table
    void BorradoDeIndice(int d)
    {
        const int k = Sig(d);
        if (!EsPalabra(k, "index"))
            return;
        const int fin = FinSentencia();
        const int on = Busca(k, fin, "on");
        if (on < 0)
            return;
        const int nombre = Sig(k);
        // The new name is given only when a single name stands between INDEX and ON. "drop index
        // pk on T" becomes a drop of "T_pk", and the ON part, which SQLite does not accept, is
        // erased below.
        if (Sig(nombre) == on && EsNombre(nombre) && EsNombre(Sig(on)))
            t[nombre] = IndiceDeTabla(t[Sig(on)], t[nombre]);
        int corte = on;
        while (corte > 0 && t[corte - 1].tipo == Tipo::Blanco)
            --corte;
        t.erase(t.begin() + corte, t.begin() + fin);
    }
};

} // namespace

// Rewrites the pattern one character at a time, so a "%" made from "*" is never escaped
// afterwards: "A#-[xy]*50%" gives "A[0-9]-[xy]%50\%". The result holds backslash escapes, so it
// must be used with ESCAPE '\'.
QString PatronLikeDeAccess(const QString& p)
{
    QString r;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('[')) {
            // A class such as [a-z] is copied whole, with no escaping inside. A "[" with no
            // closing bracket after at least one character is literal and gets a backslash below.
            const qsizetype j = p.indexOf(QLatin1Char(']'), i + 2);
            if (j > 0) {
                r += p.mid(i, j - i + 1);
                i = j;
                continue;
            }
        }
        if (c == QLatin1Char('*'))
            r += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            r += QLatin1Char('_');
        else if (c == QLatin1Char('#'))
            r += QLatin1String("[0-9]");
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\') || c == QLatin1Char('['))
            r += QLatin1Char('\\') + c;
        else
            r += c;
    }
    return r;
}

std::optional<QDateTime> FechaDeLiteralAccess(const QString& dentro)
{
    // Accepts month/day/year with slashes, or a four-digit year first with dashes or slashes, and
    // an optional time with optional seconds and AM or PM. The pattern spans the whole text, so
    // anything left over means no match.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:(\\d{1,2})\\s*/\\s*(\\d{1,2})\\s*/\\s*(\\d{1,4})|(\\d{4})\\s*[-/]\\s*(\\d{1,2})\\s*[-/]\\s*(\\d{1,2}))?"
                       "(?:\\s*|T)(?:(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*(AM|PM|A|P)?)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(dentro);
    if (!m.hasMatch())
        return std::nullopt;
    // Both parts are optional in the expression, so blank text matches it too and has to be turned
    // away here.
    const bool hayFecha = m.capturedLength(1) > 0 || m.capturedLength(4) > 0;
    const bool hayHora = m.capturedLength(7) > 0;
    if (!hayFecha && !hayHora)
        return std::nullopt;
    // The dialect's day zero, used when only a time is given.
    QDate fecha(1899, 12, 30);
    if (m.capturedLength(1) > 0) {
        int anio = m.captured(3).toInt();
        // Years of one or two digits below 30 belong to the 2000s: 29 gives 2029 and 30 gives
        // 1930. Longer years are taken as written.
        if (m.capturedLength(3) <= 2)
            anio += anio < 30 ? 2000 : 1900;
        fecha = QDate(anio, m.captured(1).toInt(), m.captured(2).toInt());
    } else if (m.capturedLength(4) > 0) {
        fecha = QDate(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    }
    QTime hora(0, 0, 0);
    if (hayHora) {
        int h = m.captured(7).toInt();
        const QString ampm = m.captured(10).toUpper();
        if (!ampm.isEmpty()) {
            // With AM or PM the hour must be 1 to 12, so "13:00 PM" is no date. 12 AM becomes 0,
            // 12 PM stays 12 and 1 PM becomes 13.
            if (h < 1 || h > 12)
                return std::nullopt;
            if (ampm.startsWith(QLatin1Char('P')) && h < 12)
                h += 12;
            else if (ampm.startsWith(QLatin1Char('A')) && h == 12)
                h = 0;
        }
        // Missing seconds are an empty capture, which toInt reads as 0.
        hora = QTime(h, m.captured(8).toInt(), m.captured(9).toInt());
    }
    // The expression checks only digit counts, so month 13 or hour 25 is caught here by Qt's own
    // validity tests.
    if (!fecha.isValid() || !hora.isValid())
        return std::nullopt;
    return QDateTime(fecha, hora);
}

QString TraduceParaSQLite(const QString& sqlAccess)
{
    return Traductor(Tokeniza(sqlAccess)).Traduce(sqlAccess);
}
