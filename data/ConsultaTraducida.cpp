/*
 * Turns the text of a query into the statement for the engine, and works out from the text alone
 * which table its edits go to and whether it can be edited at all. TraduceConsulta parses the
 * text, makes a select of a bare table name, applies the engine's dialect and then scans the
 * result outside quotes and parentheses. GuardaConsultas::Busca answers from the kept translations
 * and calls TraduceConsulta only on a miss. Kept translations hold for one dialect at a time.
 */
#include "data/ConsultaTraducida.h"
#include "data/DialectoMySQL.h"
#include "data/DialectoSQLite.h"
#include "data/OrigenDatos.h"

#include <QRegularExpression>

namespace {

bool CaracterDePalabra(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Position of a whole word outside quotes and parentheses, -1 when absent.
int PalabraNivelCero(const QString& t, QLatin1StringView palabra, int desde = 0)
{
    // The character that closes the quote being read, null outside quotes; for "[" it is "]".
    QChar comilla;
    int nivel = 0;
    const QStringView v(t);
    for (int i = desde; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!comilla.isNull()) {
            // A doubled quote closes and opens again at once, so 'it''s' is skipped to its real
            // end.
            if (c == comilla)
                comilla = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            comilla = c;
            continue;
        }
        if (c == QLatin1Char('[')) {
            comilla = QLatin1Char(']');
            continue;
        }
        if (c == QLatin1Char('(')) {
            ++nivel;
            continue;
        }
        if (c == QLatin1Char(')')) {
            --nivel;
            continue;
        }
        // Words of subqueries do not count: in "select (select a from t) from u" the second "from"
        // is found.
        if (nivel != 0)
            continue;
        if (v.mid(i, palabra.size()).compare(palabra, Qt::CaseInsensitive) != 0)
            continue;
        const int fin = i + int(palabra.size());
        // Both neighbours must lie outside a word, so "from" is not found in "valid_from".
        if ((i == 0 || !CaracterDePalabra(t[i - 1])) && (fin >= t.size() || !CaracterDePalabra(t[fin])))
            return i;
    }
    return -1;
}

QString SinComillas(QString s)
{
    if (s.size() >= 2
        && (s.front() == QLatin1Char('[') || s.front() == QLatin1Char('`') || s.front() == QLatin1Char('"')))
        s = s.mid(1, s.size() - 2);
    return s;
}

// Reads a name (quoted or plain, possibly with a schema prefix) at p.
QString LeeNombre(const QString& t, int& p)
{
    while (p < t.size() && t[p].isSpace())
        ++p;
    const int ini = p;
    for (;;) {
        if (p >= t.size())
            break;
        const QChar c = t[p];
        if (c == QLatin1Char('[') || c == QLatin1Char('`') || c == QLatin1Char('"')) {
            const QChar cierre = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int fin = t.indexOf(cierre, p + 1);
            // A quote that is never closed takes the rest of the text as the name.
            p = fin < 0 ? int(t.size()) : fin + 1;
        } else {
            while (p < t.size() && CaracterDePalabra(t[p]))
                ++p;
        }
        // A dot joins the next part, so dbo.[Mi tabla] is read as one name.
        if (p < t.size() && t[p] == QLatin1Char('.')) {
            ++p;
            continue;
        }
        break;
    }
    // p is left just past the name, for the next read. The name is empty when something like "("
    // or "," stands there.
    return t.mid(ini, p - ini);
}

// Words that can follow a table name, so that in "from Tests where" the "where" is not taken for
// an alias.
bool EsPalabraReservada(const QString& w)
{
    static const QStringList reservadas = {QStringLiteral("where"), QStringLiteral("order"),   QStringLiteral("group"),
                                           QStringLiteral("inner"), QStringLiteral("left"),    QStringLiteral("right"),
                                           QStringLiteral("join"),  QStringLiteral("on"),      QStringLiteral("having"),
                                           QStringLiteral("union"), QStringLiteral("limit"),   QStringLiteral("cross"),
                                           QStringLiteral("outer"), QStringLiteral("natural"), QStringLiteral("full")};
    return reservadas.contains(w, Qt::CaseInsensitive);
}

} // namespace

ConsultaTraducida TraduceConsulta(const QString& consulta, const cParser& opciones, bool sqlite)
{
    ConsultaTraducida r;
    r.sql = opciones.ParseSQL(consulta, false);
    QString texto = r.sql.trimmed();
    while (texto.endsWith(QLatin1Char(';')))
        texto.chop(1);
    // The length test comes first because texto[6] is read. Without white space there the text is
    // a table name: "Preguntas" becomes "select * from Preguntas".
    const bool esSelect = texto.size() > 7 && texto.left(6).compare(QLatin1String("select"), Qt::CaseInsensitive) == 0
                          && texto[6].isSpace();
    if (!esSelect)
        texto = QStringLiteral("select * from ") + texto;
    // The flag goes before the source type. Access sources keep the text as parsed; whatever is
    // neither SQLite, MySQL nor Access takes the SQL Server translation.
    if (sqlite) {
        texto = TraduceParaSQLite(texto).trimmed();
        while (texto.endsWith(QLatin1Char(';')))
            texto.chop(1);
    } else if (opciones.DatasourceType == OrigenDatos::MySQL) {
        texto = TraduceParaMySQL(texto);
    } else if (opciones.DatasourceType != OrigenDatos::Access && opciones.DatasourceType != OrigenDatos::AccessODBC) {
        texto = TraduceParaSQLServer(texto);
    }

    // The table edits go to: the first of the FROM list.
    const int pFrom = PalabraNivelCero(texto, QLatin1StringView("from"));
    // A position in the translated text, not in sql, whose length may differ.
    r.posFrom = pFrom;
    if (pFrom > 0) {
        int p = pFrom + 4;
        const QString nombre = LeeNombre(texto, p);
        r.tabla = SinComillas(nombre);
        r.calificador = nombre;
        // Looks for an alias: "from Preguntas as P" gives P, while "from Preguntas where" keeps
        // the name as written.
        int q = p;
        QString siguiente = LeeNombre(texto, q);
        if (siguiente.compare(QLatin1String("as"), Qt::CaseInsensitive) == 0)
            siguiente = LeeNombre(texto, q);
        if (!siguiente.isEmpty() && !EsPalabraReservada(siguiente))
            r.calificador = siguiente;
        // The column list, after the six letters of "select": in "select * from T" the FROM is at
        // 9, and the three characters from 6 on trim to "*".
        const QString cabeza = texto.mid(6, pFrom - 6).trimmed();
        static const QRegularExpression agregado(
            QStringLiteral(R"(\b(count|sum|min|max|avg|first|last|stdev|stdevp|var|varp)\s*\()"),
            QRegularExpression::CaseInsensitiveOption);
        // An aggregate counts only with its parenthesis, so a column merely called Count does no
        // harm. Grouping words are sought outside parentheses, so a subquery may group.
        r.actualizable = !r.tabla.isEmpty() && !r.tabla.contains(QLatin1Char('('))
                         && !cabeza.startsWith(QLatin1String("distinct"), Qt::CaseInsensitive)
                         && !agregado.match(cabeza).hasMatch()
                         && PalabraNivelCero(texto, QLatin1StringView("group")) < 0
                         && PalabraNivelCero(texto, QLatin1StringView("union")) < 0
                         && PalabraNivelCero(texto, QLatin1StringView("having")) < 0;
        r.todas = cabeza == QLatin1String("*");
    }
    r.texto = std::move(texto);
    return r;
}

// Whatever option changes a translation must be copied here, or Busca would go on giving texts
// made under its old value.
DialectoConsultas::DialectoConsultas(const cParser& p, bool esSQLite)
    : indexField(p.IndexField),
      descField(p.DescField),
      renameDescField(p.RenameDescField),
      backslashEscapes(p.BackslashEscapes),
      sqlite(esSQLite),
      dateFormat(p.DateFormat),
      datasourceType(p.DatasourceType)
{ }

std::shared_ptr<ConsultaTraducida> GuardaConsultas::Busca(const QString& consulta, const DialectoConsultas& dialecto,
                                                          const cParser& opciones)
{
    // The options are public and may change between two statements.
    if (!(dialecto == dialecto_)) {
        Vacia();
        dialecto_ = dialecto;
    }
    if (auto t = tabla_.Busca(consulta))
        return t;
    // An error raised by the translation leaves before anything is kept, so the same text is
    // parsed again next time.
    auto t = std::make_shared<ConsultaTraducida>(TraduceConsulta(consulta, opciones, dialecto.sqlite));
    // A longer text is translated and returned all the same.
    if (consulta.size() <= kLargoMaximo)
        tabla_.Guarda(consulta, t);
    return t;
}
