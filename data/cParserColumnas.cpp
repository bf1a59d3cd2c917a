// Column table of a recordset and column/index definitions.
#include "data/cParser.h"
#include "data/OrigenDatos.h"
#include "data/cField.h"
#include "data/cIndex.h"
#include "runtime/ErrorEjecucion.h"

namespace {

// Position (from 0) of the whole word in texto, -1 when absent.
int PalabraEntera(const QString& texto, const QString& palabra) { return cParser::InStrWord(1, texto, palabra, 1) - 1; }

// Splits at commas outside single and double quotes (and parentheses, so a
// function's arguments stay in their column).
QStringList PartePorComas(const QString& lista)
{
    // An empty list still gives one empty piece, and blanks around a piece are kept, so the caller
    // trims.
    QStringList partes;
    QString actual;
    // Null while outside quotes, otherwise the quote that has to close the text. A doubled quote,
    // as in 'It''s, x', closes and reopens at once, so the comma after it still does not split.
    QChar comilla;
    int nivel = 0;
    for (QChar c : lista) {
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('(')) {
            ++nivel;
        } else if (c == QLatin1Char(')')) {
            --nivel;
        } else if (c == QLatin1Char(',') && nivel == 0) {
            partes << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    partes << actual;
    return partes;
}

// Drops one outer pair of brackets, backticks or double quotes. The size test keeps a lone quote,
// which both starts and ends the text, from counting as a pair.
QString SinCorchetes(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && ((s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
                          || (s.startsWith(QLatin1Char('`')) && s.endsWith(QLatin1Char('`')))
                          || (s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))))
        s = s.mid(1, s.size() - 2);
    return s;
}

} // namespace

// Gives each engine column a qualifier and a name, in two lists of the same length, so that
// FieldByName can tell equal names of two tables apart. campos may be shorter than the names, but
// the pointers in reach must not be null, because the last loop writes through them.
void cParser::ProcessQuery(const QString& sqlTraducida, const QStringList& nombresColumnas,
                           const std::vector<std::shared_ptr<cField>>& campos)
{
    const int n = nombresColumnas.size();
    calificadores_ = QStringList();
    nombres_ = QStringList();
    campos_ = campos;
    calificadores_.reserve(n);
    nombres_.reserve(n);

    QString sql = sqlTraducida.trimmed();
    // A bare table name becomes a query: Preguntas turns into "select * from Preguntas;" and takes
    // the star branch.
    if (!sql.startsWith(QLatin1String("select "), Qt::CaseInsensitive))
        sql = QStringLiteral("select * from ") + sql + QLatin1Char(';');

    // The 7 skips "select ". A star names no columns, so the qualifiers have to come from the
    // engine's names or from the table list after FROM.
    if (sql.mid(7).trimmed().startsWith(QLatin1Char('*'))) {
        QString tablas;
        const int pFrom = PalabraEntera(sql, QStringLiteral("from"));
        if (pFrom >= 0) {
            tablas = sql.mid(pFrom + 4).trimmed();
            // Cuts "Preguntas, Tests where ...;" down to "Preguntas, Tests" before it is split at
            // the commas.
            if (int p = tablas.indexOf(QLatin1Char(';')); p >= 0) tablas = tablas.left(p);
            if (int p = PalabraEntera(tablas, QStringLiteral("where")); p >= 0) tablas = tablas.left(p);
            tablas = tablas.trimmed();
        }
        QStringList lista = tablas.split(QLatin1Char(','));
        int siguiente = 0;
        QString calificador;
        // The qualifier carries over from one column to the next. A dotted engine name sets it,
        // and a column called IndexField moves on to the next table, so this relies on that column
        // coming first in its table. With Index, Titulo, Index, Nombre from Preguntas, Tests, the
        // first two go to preguntas and the last two to tests.
        for (int i = 0; i < n; ++i) {
            const QString& col = nombresColumnas[i];
            QString nombre = col;
            if (int p = col.indexOf(QLatin1Char('.')); p >= 0) {
                calificador = col.left(p);
                nombre = col.mid(p + 1);
            } else if (col.compare(IndexField, Qt::CaseInsensitive) == 0) {
                calificador = siguiente < lista.size() ? lista[siguiente++].trimmed() : QString();
            }
            calificadores_ << SinCorchetes(calificador).toLower();
            nombres_ << nombre.toLower();
        }
    } else {
        const int pFrom = PalabraEntera(sql, QStringLiteral("from"));
        // Lower case lets the searches for "distinct " and " as " below match however the query
        // was typed. Without a FROM, everything after select is the list.
        const QString lista = (pFrom >= 0 ? sql.mid(7, pFrom - 7) : sql.mid(7)).trimmed().toLower();
        QStringList items = PartePorComas(lista);
        QString calificador;
        for (int i = 0; i < n; ++i) {
            // Item i describes engine column i; a column past the end of the list gets an empty
            // item and later falls back to the engine's name.
            QString item = i < items.size() ? items[i].trimmed() : QString();
            if (item.startsWith(QLatin1String("distinct "))) item = item.mid(9).trimmed();
            QString nombre;
            // An alias wins over a dot and leaves the qualifier as the column before set it: after
            // P.Titulo, "count(*) as Total" is stored as p and total. A plain name without a dot
            // clears it instead.
            if (int p = item.indexOf(QLatin1String(" as ")); p >= 0) {
                nombre = item.mid(p + 4).trimmed();
            } else if (int q = item.indexOf(QLatin1Char('.')); q >= 0) {
                calificador = item.left(q);
                nombre = item.mid(q + 1);
            } else {
                calificador.clear();
                nombre = item;
            }
            if (nombre.isEmpty()) nombre = nombresColumnas[i].toLower();
            calificadores_ << SinCorchetes(calificador).toLower();
            nombres_ << SinCorchetes(nombre).toLower();
        }
    }
    // The fields are shared with the caller, who sees the new IndexField too.
    for (int i = 0; i < n && i < int(campos_.size()); ++i) campos_[i]->IndexField = IndexField;
}

// Takes a finished table without reading any query. calificadores must be as long as nombres,
// since FieldByName reads both with the same index.
void cParser::AdoptaColumnas(const QStringList& calificadores, const QStringList& nombres,
                             const std::vector<std::shared_ptr<cField>>& campos)
{
    calificadores_ = calificadores;
    nombres_ = nombres;
    campos_ = campos;
    for (int i = 0; i < nombres_.size() && i < int(campos_.size()); ++i)
        campos_[size_t(i)]->IndexField = IndexField;
}

std::shared_ptr<cField> cParser::Field(int i) const
{
    // The limit is the number of fields held, which can be lower than FieldCount when fewer fields
    // than names were given.
    if (i < 1 || i > int(campos_.size())) return nullptr;
    return campos_[size_t(i - 1)];
}

std::shared_ptr<cField> cParser::FieldByName(const QString& nombre) const
{
    bool numero = false;
    const int pos = nombre.trimmed().toInt(&numero);
    // Position text counts from 0 while Field counts from 1: "0" is the first column and "3" the
    // fourth. "-1" ends up as Field(0), which is nullptr.
    if (numero) return Field(pos + 1);

    QString calificador, nom = nombre.trimmed();
    if (int p = nom.indexOf(QLatin1Char('.')); p >= 0) {
        calificador = SinCorchetes(nom.left(p)).toLower();
        nom = nom.mid(p + 1);
    }
    nom = nom.toLower().remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // The program's names index and desc are turned into the column names of the current back end
    // before the search, for instance index into id.
    if (nom == QLatin1String("index")) nom = IndexField.toLower();
    else if (nom == QLatin1String("desc") && RenameDescField) nom = DescField.toLower();
    // DescField may itself be written "[Desc]", while the table holds bare names, so the brackets
    // have to go again after the renaming.
    nom.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    for (int i = 0; i < nombres_.size(); ++i) {
        // The first match wins, so an unqualified name found in two tables gives the leftmost
        // column.
        if (nombres_[i].compare(nom, Qt::CaseInsensitive) != 0) continue;
        if (!calificador.isEmpty() && calificadores_[i].compare(calificador, Qt::CaseInsensitive) != 0) continue;
        return i < int(campos_.size()) ? campos_[size_t(i)] : nullptr;
    }
    return nullptr;
}

QString cParser::BuildFieldDef(const cField& campo) const
{
    const QString nombre = campo.TrueName();
    const int tipo = campo.sType;
    const int k = DatasourceType;
    if (k < OrigenDatos::Access || k > OrigenDatos::AccessODBC) LanzaError(CodigoError::LlamadaNoValida);

    // A name that already starts with a bracket is kept as it is, on MySQL as well, so it is not
    // quoted twice.
    QString def;
    // Every name between brackets on SQL Server too: "Key" and the like are
    // reserved words there.
    if (k == OrigenDatos::Access || k == OrigenDatos::SQLServer || k == OrigenDatos::AccessODBC)
        def = nombre.startsWith(QLatin1Char('[')) ? nombre : QLatin1Char('[') + nombre + QLatin1Char(']');
    else
        def = nombre.startsWith(QLatin1Char('[')) ? nombre : QLatin1Char('`') + nombre + QLatin1Char('`');

    const QString tam = QString::number(campo.Size);
    // The first spelling serves both Access kinds, which is what remains once MySQL and SQL Server
    // are ruled out; the range check above has already refused other values.
    auto texto = [&](const char* jet, const char* tsql, const char* mysql) {
        return QString::fromUtf8(k == OrigenDatos::MySQL ? mysql : k == OrigenDatos::SQLServer ? tsql : jet);
    };
    switch (tipo) {
    case 1: def += texto(" bit", " bit", " tinyint(1)"); break;
    case 2: def += texto(" byte", " tinyint", " tinyint(3) unsigned"); break;
    case 3: def += texto(" short", " smallint", " smallint(5)"); break;
    case 4:
        // AutoIncrement is looked at for this type alone and has no effect on the others.
        if (campo.AutoIncrement) def += texto(" counter", " int identity", " int(10) unsigned auto_increment");
        else def += texto(" long", " int", " int(10)");
        break;
    case 5: def += texto(" currency", " money", " decimal(19,4)"); break;
    case 6: case 21: def += texto(" single", " real", " float"); break;
    case 7: def += texto(" double", " float", " double"); break;
    case 8: def += QStringLiteral(" datetime"); break;
    case 9: def += texto(" binary", " varbinary(max)", " blob"); break;
    case 10:
        // The one type that uses Size.
        if (k == OrigenDatos::MySQL) def += QStringLiteral(" char(") + tam + QLatin1Char(')');
        else if (k == OrigenDatos::SQLServer) def += QStringLiteral(" nvarchar(") + tam + QLatin1Char(')');
        else def += QStringLiteral(" text(") + tam + QLatin1Char(')');
        break;
    case 12: def += texto(" longtext", " nvarchar(max)", " text"); break;
    case 22: def += texto(" datetime", " time", " time"); break;
    default: LanzaError(CodigoError::LlamadaNoValida);
    }
    return def;
}

QString cParser::BuildIndexDef(const cIndex& indice) const
{
    if (DatasourceType < OrigenDatos::Access || DatasourceType > OrigenDatos::AccessODBC)
        LanzaError(CodigoError::LlamadaNoValida);
    // Name and Fields are inserted as given, so any quoting must already be in them. MySQL differs
    // from the rest in the word "key" for an index that is not primary.
    if (DatasourceType == OrigenDatos::MySQL) {
        if (indice.Primary)
            return QStringLiteral("constraint ") + indice.Name + QStringLiteral(" primary key (") + indice.Fields + QLatin1Char(')');
        return QStringLiteral("key ") + indice.Name + QStringLiteral(" (") + indice.Fields + QLatin1Char(')');
    }
    QString def = QStringLiteral("constraint ") + indice.Name;
    if (indice.Primary) def += QStringLiteral(" primary key");
    return def + QStringLiteral(" (") + indice.Fields + QLatin1Char(')');
}
