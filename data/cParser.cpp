/*
 * Rewrites SQL from the program's own dialect into the form the data source expects, using the
 * options set on the parser. ParseSQL cuts the statement at its first clause word and scans both
 * parts with Escanea, a small state machine that tells plain text from quoted literals. Plain text
 * gets its reserved column names and dates replaced; literals get their quotes, backslashes and
 * pattern wildcards rewritten. An "order by" or a "drop" in the clause is passed whole to its own
 * method, because the same words mean different things there. The word searches used throughout
 * share one definition of a word character.
 */
#include "data/cParser.h"

#include "data/OrigenDatos.h"
#include "runtime/ErrorEjecucion.h"

namespace {

// A character sorts among the digits or the letters "a" to "z" (accented
// letters included) or is "_".
bool EsCaracterDePalabra(QChar c)
{
    if (c == QLatin1Char('_'))
        return true;
    if (c.unicode() < 128)
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    if (c.isDigit())
        return true;
    if (c.isMark())
        return true; // a combining accent belongs to its letter
    // Letters of other scripts count as separators: "ñ" belongs to a word, a Greek letter does
    // not.
    return c.isLetter() && c.script() == QChar::Script_Latin;
}

bool EmpiezaPor(const QString& texto, qsizetype pos, QLatin1String palabra)
{
    // The view is cut short at the end of the text, where the comparison simply fails, so callers
    // need no bounds check.
    return QStringView(texto).mid(pos, palabra.size()).compare(palabra, Qt::CaseInsensitive) == 0;
}

// The keyword at pos stands alone: neither the last character written nor the
// one after it belongs to a word.
bool EsPalabraCompleta(const QString& salida, const QString& entrada, qsizetype pos, qsizetype largo)
{
    // The left side is checked in the output, not the input, so the scan of a clause also sees the
    // last character written for the head.
    if (!salida.isEmpty() && EsCaracterDePalabra(salida.back()))
        return false;
    qsizetype despues = pos + largo;
    return despues >= entrada.size() || !EsCaracterDePalabra(entrada.at(despues));
}

// Pads to two digits: "7" becomes "07", while "12" becomes "012" and is cut back to "12". Of a
// longer text only the last two characters remain.
QString DosDigitos(const QString& s) { return (QLatin1Char('0') + s.trimmed()).right(2); }

// Marks the characters that lie inside a quoted literal (quotes included).
std::vector<bool> DentroDeLiteral(const QString& t)
{
    std::vector<bool> dentro(static_cast<size_t>(t.size()), false);
    QChar abierta;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (abierta.isNull()) {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                abierta = c;
                dentro[static_cast<size_t>(i)] = true;
            }
            continue;
        }
        dentro[static_cast<size_t>(i)] = true;
        if (c == abierta) {
            // A doubled quote stands for one inside the literal, so both are marked and the
            // literal stays open: in 'it''s' all seven characters are inside.
            if (i + 1 < t.size() && t.at(i + 1) == abierta)
                dentro[static_cast<size_t>(++i)] = true;
            else
                abierta = QChar();
        }
    }
    return dentro;
}

// The first whole word outside the literals, as a position from 1; 0 when none.
int PalabraFueraDeLiterales(const QString& t, const std::vector<bool>& dentro, const QString& palabra)
{
    int desde = 1;
    for (;;) {
        int p = cParser::InStrWord(desde, t, palabra, 1);
        // InStrWord counts from 1 and the marks from 0, hence the subtraction. A match inside a
        // literal is skipped and the search resumes one character further on.
        if (p == 0 || !dentro[static_cast<size_t>(p - 1)])
            return p;
        desde = p + 1;
    }
}

} // namespace

bool cParser::IsSqlWordChar(const QString& texto)
{
    // An empty text has no word character, so the answer is false and not the true an empty loop
    // would give.
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (!EsCaracterDePalabra(c))
            return false;
    return true;
}

int cParser::InStrWord(int inicio, const QString& texto, const QString& What, int Compare)
{
    // Returning 0 for an empty word avoids matching it at every position.
    if (What.isEmpty() || inicio < 1)
        return 0;
    const Qt::CaseSensitivity cs = Compare == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype desde = inicio - 1;
    while (desde <= texto.size()) {
        qsizetype p = texto.indexOf(What, desde, cs);
        if (p < 0)
            return 0;
        // Both neighbours must be free, the ends of the text counting as free. Looking for "index"
        // in "reindex, Index", the match at offset 2 follows an "e" and is rejected; the one at
        // offset 9 is returned as 10.
        bool antesLibre = p == 0 || !EsCaracterDePalabra(texto.at(p - 1));
        qsizetype fin = p + What.size();
        bool despuesLibre = fin >= texto.size() || !EsCaracterDePalabra(texto.at(fin));
        if (antesLibre && despuesLibre)
            return static_cast<int>(p + 1);
        desde = p + 1;
    }
    return 0;
}

QString cParser::ReplaceWord(const QString& texto, const QString& palabra, const QString& reemplazo, bool completa)
{
    QString r = texto;
    if (palabra.isEmpty())
        return r;
    int desde = 1;
    for (;;) {
        int p = completa ? InStrWord(desde, r, palabra, 1)
                         : static_cast<int>(r.indexOf(palabra, desde - 1, Qt::CaseInsensitive) + 1);
        if (p <= 0)
            break;
        r.replace(p - 1, palabra.size(), reemplazo);
        // Continues after the inserted text. Replacing "index" by "[Index]" would otherwise find
        // its own result again and never end.
        desde = p + static_cast<int>(reemplazo.size());
    }
    return r;
}

QString cParser::ParseSQL(const QString& sql, bool Clausula) const
{
    // The added space gives a last word something after it; it is taken off again at the end.
    const QString W = sql + QLatin1Char(' ');
    const bool alterTable = W.startsWith(QLatin1String("alter table "), Qt::CaseInsensitive);
    QString O;
    if (Clausula) {
        // True means that an "order by" or "drop" took the rest of the text, and the result then
        // keeps the added space.
        if (Escanea(O, W, alterTable, false))
            return O;
        O.chop(1);
        return O;
    }

    // A split word inside a literal is part of a value, not of the statement.
    const std::vector<bool> dentro = DentroDeLiteral(W);
    // The words are tried in this order, not by position. "update t set a = 1 where b = 2" is cut
    // at "set", position 10, leaving "update t " as the head and the later "where" inside the
    // clause.
    int corte = PalabraFueraDeLiterales(W, dentro, QStringLiteral("set"));
    if (corte == 0)
        corte = PalabraFueraDeLiterales(W, dentro, QStringLiteral("where"));
    if (corte == 0)
        corte = PalabraFueraDeLiterales(W, dentro, QStringLiteral("order by"));
    if (corte == 0 && alterTable)
        corte = PalabraFueraDeLiterales(W, dentro, QStringLiteral("drop"));
    const QString cabeza = corte == 0 ? W : W.left(corte - 1);
    const QString clausula = corte == 0 ? QString() : W.mid(corte - 1);

    // The head keeps its words but its literals are literals: column names are
    // renamed outside them only, and they are escaped as the clause's are.
    Escanea(O, cabeza, alterTable, true);
    if (clausula.isEmpty()) {
        O.chop(1);
        return O;
    }
    // O already holds the head, so the clause is appended to it and its first word is checked
    // against the head's last character.
    if (Escanea(O, clausula, alterTable, false))
        return O;
    O.chop(1);
    return O;
}

// Appends the rewritten text to O. With cabeza, "like", "order" and "drop" have no special
// meaning. Returns true when the rest was handed to ParseOrderBy or ParseDropStatement, false when
// the scan reached the end itself.
bool cParser::Escanea(QString& O, const QString& in, bool alterTable, bool cabeza) const
{
    enum class Estado { Plain, Single, Double };
    Estado estado = Estado::Plain;
    bool like = false;
    // Every literal is written between single quotes, so a single quote inside one always needs an
    // escape; a double quote needs one only with backslash escapes.
    const QString comillaEscapada = BackslashEscapes ? QStringLiteral("\\'") : QStringLiteral("''");
    const QString doblesEscapadas = BackslashEscapes ? QStringLiteral("\\\"") : QStringLiteral("\"");
    const qsizetype n = in.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = in.at(i);
        if (estado == Estado::Plain) {
            if (EmpiezaPor(in, i, QLatin1String("index"))) {
                // When the letters are part of a longer word they are copied as they are, all five
                // at once. The same is done for the other words below.
                O += EsPalabraCompleta(O, in, i, 5) ? IndexField : in.mid(i, 5);
                i += 5;
            } else if (EmpiezaPor(in, i, QLatin1String("desc"))) {
                O += (RenameDescField && EsPalabraCompleta(O, in, i, 4)) ? DescField : in.mid(i, 4);
                i += 4;
            } else if (!cabeza && EmpiezaPor(in, i, QLatin1String("like"))) {
                if (EsPalabraCompleta(O, in, i, 4))
                    like = true;
                O += in.mid(i, 4);
                i += 4;
            } else if (!cabeza && EmpiezaPor(in, i, QLatin1String("order"))) {
                if (EsPalabraCompleta(O, in, i, 5)) {
                    // After "order by", "desc" may be a column or a direction, which this loop
                    // cannot tell apart.
                    O += ParseOrderBy(in.mid(i));
                    return true;
                }
                O += in.mid(i, 5);
                i += 5;
            } else if (!cabeza && alterTable && EmpiezaPor(in, i, QLatin1String("drop"))) {
                if (EsPalabraCompleta(O, in, i, 4)) {
                    O += ParseDropStatement(in.mid(i));
                    return true;
                }
                O += in.mid(i, 4);
                i += 4;
            } else if (c == QLatin1Char('\'')) {
                O += c;
                estado = Estado::Single;
                ++i;
            } else if (c == QLatin1Char('"')) {
                // A double-quoted literal comes out single-quoted; the state remembers which quote
                // will close it.
                O += QLatin1Char('\'');
                estado = Estado::Double;
                ++i;
            } else if (c == QLatin1Char('#')) {
                qsizetype cierre = in.indexOf(QLatin1Char('#'), i + 1);
                // A "#" with no partner is not a date and is copied alone.
                if (cierre > i) {
                    O += ParseDate(in.mid(i, cierre - i + 1));
                    i = cierre + 1;
                } else {
                    O += c;
                    ++i;
                }
            } else {
                O += c;
                ++i;
            }
            continue;
        }

        const bool sencilla = estado == Estado::Single;
        const QChar propia = sencilla ? QLatin1Char('\'') : QLatin1Char('"');
        if (c == propia) {
            // The literal's own quote, doubled, is one character of the value. Both are consumed
            // here, or the first would be taken for the end.
            if (i + 1 < n && in.at(i + 1) == propia) {
                O += sencilla ? comillaEscapada : doblesEscapadas;
                i += 2;
            } else {
                O += QLatin1Char('\'');
                estado = Estado::Plain;
                // In "a like 'x*' and b = 'y*'" only the first star becomes "%"; by the second
                // literal the pattern is over.
                like = false;
                ++i;
            }
        } else if (c == QLatin1Char('"')) { // inside a single-quoted literal
            O += doblesEscapadas;
            ++i;
        } else if (c == QLatin1Char('\'')) { // inside a double-quoted literal
            O += comillaEscapada;
            ++i;
        } else if (c == QLatin1Char('\\')) {
            // In a pattern the backslash escapes once more.
            O += !BackslashEscapes ? QStringLiteral("\\") : like ? QStringLiteral("\\\\\\\\") : QStringLiteral("\\\\");
            ++i;
        } else if (like && c == QLatin1Char('[') && i + 2 < n && in.at(i + 2) == QLatin1Char(']')
                   && QStringLiteral("*?#[%_").contains(in.at(i + 1))) {
            // One character that stands for itself. Engines without lists
            // in their patterns take it bare (escaped when a wildcard).
            const QChar d = in.at(i + 1);
            // With backslash escapes "[%]" becomes "\%" and "[*]" a bare "*"; without them the
            // list is kept. Taking all three characters at once keeps the inner one from being
            // translated as a wildcard below.
            if (!BackslashEscapes)
                O += in.mid(i, 3);
            else if (d == QLatin1Char('%') || d == QLatin1Char('_'))
                O += QLatin1Char('\\') + QString(d);
            else
                O += d;
            i += 3;
        } else if (c == QLatin1Char('*')) {
            // Only a pattern has wildcards: like 'a*b?' gives 'a%b_', while the star in = 'a*b' is
            // kept.
            O += like ? QLatin1Char('%') : c;
            ++i;
        } else if (c == QLatin1Char('?')) {
            O += like ? QLatin1Char('_') : c;
            ++i;
        } else if (like && (c == QLatin1Char('%') || c == QLatin1Char('_'))) {
            // Plain characters in the dialect's patterns; wildcards once the
            // wildcards are translated, so they are escaped.
            O += BackslashEscapes ? QLatin1Char('\\') + QString(c) : QLatin1Char('[') + QString(c) + QLatin1Char(']');
            // So like '50%*' becomes '50\%%' with backslash escapes and '50[%]%' without them.
            ++i;
        } else {
            O += c;
            ++i;
        }
    }
    return false;
}

QString cParser::ParseOrderBy(const QString& texto) const
{
    // With no column to rename, each "desc" can stay as it is and only the index name is replaced.
    if (!RenameDescField)
        return ReplaceWord(texto, QStringLiteral("index"), IndexField, true);

    QString R;
    // These two flags say that a column name is expected next, after a comma or after "by".
    bool trasComa = false;
    bool trasBy = false;
    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = texto.at(i);
        if (EmpiezaPor(texto, i, QLatin1String("index"))) {
            R += EsPalabraCompleta(R, texto, i, 5) ? IndexField : texto.mid(i, 5);
            i += 5;
            trasComa = trasBy = false;
        } else if (EmpiezaPor(texto, i, QLatin1String("desc"))) {
            // A "desc" where a name is expected is the column, anywhere else the direction. With
            // DescField "[Desc]", "order by desc desc" becomes "order by [Desc] desc": the first
            // one clears the flags.
            bool nombre = (trasComa || trasBy) && EsPalabraCompleta(R, texto, i, 4);
            R += nombre ? DescField : texto.mid(i, 4);
            i += 4;
            trasComa = trasBy = false;
        } else if (EmpiezaPor(texto, i, QLatin1String("by"))) {
            bool completa = EsPalabraCompleta(R, texto, i, 2);
            R += texto.mid(i, 2);
            i += 2;
            trasBy = completa;
            trasComa = false;
        } else if (c == QLatin1Char(',')) {
            R += c;
            ++i;
            trasComa = true;
            trasBy = false;
        } else {
            R += c;
            ++i;
            // Spaces and brackets leave the flags alone, so "by   desc" still names the column;
            // any word character means that another name has begun.
            if (EsCaracterDePalabra(c))
                trasComa = trasBy = false;
        }
    }
    return R;
}

QString cParser::ParseDropStatement(const QString& texto) const
{
    // The keyword and the character after it; the caller has checked that "drop" stands alone.
    QString r = texto.left(5);
    QString resto = texto.mid(5);
    qsizetype k = 0;
    while (k < resto.size() && resto.at(k) == QLatin1Char(' '))
        ++k;
    resto = resto.mid(k);
    // In "drop index Index" the first word is part of the statement and is copied unchanged; only
    // what follows is renamed, giving "drop index Id" when IndexField is "Id". The size is checked
    // first because the character after the word is read.
    if (resto.size() > 5 && resto.startsWith(QLatin1String("index"), Qt::CaseInsensitive)
        && !EsCaracterDePalabra(resto.at(5))) {
        r += resto.left(6);
        resto = resto.mid(6);
        k = 0;
        while (k < resto.size() && resto.at(k) == QLatin1Char(' '))
            ++k;
        resto = resto.mid(k);
    }
    return r + ReplaceWord(resto, QStringLiteral("index"), IndexField, true);
}

QString cParser::ParseFieldList(const QString& FieldList) const
{
    // The replacement runs first, so for the kinds below a field still called "Index" ends up in
    // brackets as "[Index]", while one renamed to something else is left alone.
    QString r = ReplaceWord(FieldList, QStringLiteral("index"), IndexField, true);
    if (DatasourceType == OrigenDatos::Access || DatasourceType == OrigenDatos::SQLServer
        || DatasourceType == OrigenDatos::AccessODBC)
        r = ReplaceWord(r, QStringLiteral("index"), QStringLiteral("[Index]"), true);
    return r;
}

QString cParser::ParseDate(const QString& fecha) const
{
    // Other formats keep the "#" marks and the text between them untouched.
    if (DateFormat != 2)
        return fecha;
    auto falla = [&]() { LanzaError(CodigoError::LlamadaNoValida, {}, QStringLiteral("cParser.ParseDate")); };
    if (fecha.size() < 2)
        falla();
    const QString t = fecha.mid(1, fecha.size() - 2);
    const qsizetype b1 = t.indexOf(QLatin1Char('/'));
    if (b1 < 0)
        falla();
    const qsizetype b2 = t.indexOf(QLatin1Char('/'), b1 + 1);
    if (b2 < 0)
        falla();
    // The month comes first in the input and the year first in the output: "#3/7/24 9:05#" becomes
    // '2024-03-07 09:05:00'.
    const QString mes = DosDigitos(t.left(b1));
    const QString dia = DosDigitos(t.mid(b1 + 1, b2 - b1 - 1));
    const QString resto = t.mid(b2 + 1).trimmed();
    QString anio;
    QString hora;
    const qsizetype esp = resto.indexOf(QLatin1Char(' '));
    if (esp >= 0) {
        anio = resto.left(esp).trimmed();
        const QString tiempo = resto.mid(esp + 1);
        const qsizetype p1 = tiempo.indexOf(QLatin1Char(':'));
        if (p1 < 0)
            falla();
        const qsizetype p2 = tiempo.indexOf(QLatin1Char(':'), p1 + 1);
        const QString h = tiempo.left(p1);
        const QString m = p2 < 0 ? tiempo.mid(p1 + 1) : tiempo.mid(p1 + 1, p2 - p1 - 1);
        // Seconds are optional and default to "00"; a time without a colon is refused above.
        const QString s = p2 < 0 ? QStringLiteral("00") : tiempo.mid(p2 + 1);
        hora = QLatin1Char(' ') + DosDigitos(h) + QLatin1Char(':') + DosDigitos(m) + QLatin1Char(':') + DosDigitos(s);
    } else {
        anio = resto;
    }
    // A year of one or two digits is read as the dialect reads it: 00-29 in
    // this century, 30-99 in the last.
    bool esNumero = false;
    const int corto = anio.toInt(&esNumero);
    if (esNumero && anio.size() <= 2 && corto >= 0)
        anio = QString::number(corto + (corto < 30 ? 2000 : 1900));
    // Shorter years are filled with zeros on the left to four digits, so "987" becomes "0987".
    anio = (QStringLiteral("0000") + anio).right(4);
    return QLatin1Char('\'') + anio + QLatin1Char('-') + mes + QLatin1Char('-') + dia + hora + QLatin1Char('\'');
}
