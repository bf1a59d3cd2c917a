/*
 * Reads the database's stored version, refuses one this program cannot use and upgrades an older
 * one step by step. The version read is kept in estado; each row of kPasos whose start matches it
 * runs one function inside a transaction, which then moves estado on and stores it in Versiones,
 * so the next row matches in turn. The embedded file is copied aside before the first step. Since
 * a server may keep part of an interrupted step, the helpers look at which tables, columns and
 * indexes exist before changing them. The context's database must be set first, and some steps
 * need its hash or grading functions.
 */
#include "data/ControlVersiones.h"
#include "data/AjustesEscrituraGrande.h"
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/OrigenDatos.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/cTableDef.h"
#include "platform/Avisos.h"
#include "platform/Reloj.h"
#include "runtime/Conversiones.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/Generales.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Qt::StringLiterals;

// The version as last read or reached. LeeVersionBD sets it, Alcanza moves it on during an
// upgrade, and a failed step puts the earlier value back, so it has to be read before ActualizaBD
// picks its steps.
VersionBD estado;
// Path of the last copy made before an upgrade; empty when none was needed or the attempt failed.
QString copiaAntes;
// Seconds taken by the copy and by each step that ran, in that order, since the last call of
// ActualizaBDHasta.
std::vector<TiempoPaso> tiempos;

const QString kOrigen = QStringLiteral("ControlVersiones");

// Codes given to AddField when a column is made. They are apart from TipoColumna, which describes
// the columns read back from the engine; EsNuevo is where the two meet.
enum Tipo { Boolean = 1, Byte = 2, Integer = 3, Long = 4, Single = 6, Date = 8, Text = 10, Memo = 12 };

// One column to be made. The size is given for Text columns; the other types leave it at 0.
struct Col {
    const char* nombre;
    int tipo;
    int tamaño = 0;
};

// Literals reach the helpers as plain char pointers and some carry accents, as "Imágenes" does, so
// they are read as UTF-8.
QString Q(const char* s) { return QString::fromUtf8(s); }
QString N(std::int64_t n) { return QString::number(n); }

void Ej(const QString& sql) { BD().Execute(sql); }

// Asks for the table's columns and takes a raised error to mean that there is no such table.
bool ExisteTabla(const QString& nombre)
{
    try {
        BD().ColumnasTabla(nombre);
        return true;
    } catch (const ErrorEjecucion&) {
        return false;
    }
}

// New table: the autonumber key Index with its primary index, then the
// columns. A table a server kept from an interrupted attempt is left as is;
// on the embedded file a failed step leaves none, so one there with other
// columns is not the step's, and the step stops rather than fill it.
bool NuevaTabla(const char* nombre, std::initializer_list<Col> columnas, const char* indice = nullptr,
                const char* camposIndice = nullptr)
{
    // Column names are compared as sets in lower case, with the automatic index column added, so
    // neither their order nor their types count. A match returns false, which tells the caller
    // that the table was there before.
    if (ExisteTabla(Q(nombre))) {
        if (!BD().GetConnection()->EsSQLite()) return false;
        QSet<QString> esperadas{u"index"_s};
        for (const Col& c : columnas) esperadas.insert(Q(c.nombre).toLower());
        QSet<QString> halladas;
        for (const ColumnaMotor& c : BD().ColumnasTabla(Q(nombre))) halladas.insert(c.nombre.toLower());
        if (halladas != esperadas)
            throw ErrorEjecucion(ErrorDatos::TablaYaExiste, u"La tabla «%1» ya existe con otras columnas."_s.arg(Q(nombre)),
                                 kOrigen);
        return false;
    }
    auto t = BD().CreateTableDef(Q(nombre));
    // Index is added here for every new table, which is why the steps' lists leave it out.
    t->AddField(u"Index"_s, Long, 0, true);
    for (const Col& c : columnas) t->AddField(Q(c.nombre), c.tipo, c.tamaño, false);
    t->AddIndex(u"Primario"_s, u"Index"_s, true);
    if (indice) t->AddIndex(Q(indice), Q(camposIndice), false);
    BD().AddTable(*t);
    return true;
}

// Adds those columns the table lacks. One that exists is left with the type it has, so a step can
// be repeated, but changing a type needs CambiaTipo, which drops the old column first.
void Añade(const char* tabla, std::initializer_list<Col> columnas)
{
    auto t = BD().TableDefs(Q(tabla));
    for (const Col& c : columnas)
        if (!t->Fields.Item(Q(c.nombre))) t->AddField(Q(c.nombre), c.tipo, c.tamaño, false);
}

// Drops the column if it is there; a repeated step that finds it gone goes on.
void Quita(const char* tabla, const char* columna)
{
    auto t = BD().TableDefs(Q(tabla));
    if (t->Fields.Item(Q(columna))) t->RemoveField(Q(columna));
}

// Changes only the version in memory; EscribeVersion stores it. The revision goes back to 0, so a
// database at 1.4.3 becomes 1.5.0 after its step.
void Alcanza(int mayor, int menor) { estado = {std::uint8_t(mayor), std::uint8_t(menor), 0}; }

// Finds a column without regard to case, or gives null. The result points into the list the
// database hands out, so callers read it before they change the table and set it to null once the
// column is dropped.
const ColumnaMotor* ColumnaDe(const char* tabla, const char* columna)
{
    for (const ColumnaMotor& c : BD().ColumnasTabla(Q(tabla)))
        if (c.nombre.compare(Q(columna), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Tells whether a column already has the type wanted, for text and memo targets. An engine may
// report a memo as a long text, so for Memo anything that is not text, or is longer than 255,
// passes. Datos at 99 characters does not pass and is converted; Categ1 passes for a target of 50
// only when its size is exactly 50.
bool EsNuevo(const ColumnaMotor& c, int tipo, int tamaño)
{
    const bool texto = c.tipo == TipoColumna::Texto;
    if (tipo == Memo) return !texto || c.tamaño > 255;
    return texto && c.tamaño == tamaño;
}

// Retypes a column through a temporary one: copy out, drop, add with the new
// type, copy back, drop the temporary. Each stage is recognised by the
// columns that exist, so that a server, which commits every change of the
// schema at once, can resume an interrupted step without losing the values.
// The definitions of a CREATE TABLE statement, split at the commas between
// them; false when the text is not one.
bool PartesDefinicion(const QString& sql, int& inicio, int& fin, QStringList& partes)
{
    // The outer parentheses are the first and the last in the text. Their positions go back to the
    // caller, which puts the statement together again around the changed parts.
    inicio = sql.indexOf(u'(');
    fin = sql.lastIndexOf(u')');
    if (inicio < 0 || fin <= inicio) return false;
    // A comma separates definitions only at level 0 and outside quotes. From (a int, b
    // decimal(8,2), "c,d" text) come three parts, since the comma in 8,2 is at level 1 and the one
    // in "c,d" is quoted. A doubled quote closes and opens again at once, so it needs no case of
    // its own.
    int nivel = 0;
    QChar comilla;
    int desde = inicio + 1;
    for (int i = inicio + 1; i < fin; ++i) {
        const QChar c = sql[i];
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            comilla = c;
        } else if (c == u'[') {
            // A bracketed name ends with a different character from the one that opens it, so the
            // closing one is what is waited for.
            comilla = u']';
        } else if (c == u'(') {
            ++nivel;
        } else if (c == u')') {
            --nivel;
        } else if (c == u',' && nivel == 0) {
            partes << sql.mid(desde, i - desde);
            desde = i + 1;
        }
    }
    // The last definition has no comma after it and is added here.
    partes << sql.mid(desde, fin - desde);
    return true;
}

// On the embedded file a column's declared type is only a name: widening a
// text or making it a memo changes no stored value, so the declaration is
// rewritten in place instead of copying the table through temporary columns.
bool CambiaTipoDeclarado(const char* tabla, std::initializer_list<std::pair<const char*, const char*>> columnas,
                         int tipoNuevo, int tamañoNuevo)
{
    // Every return of false comes before the first write, so CambiaTipo can then fall back on
    // copying the columns.
    cMotor* m = BD().GetConnection();
    const ResultadoMotor r
        = m->Consulta(u"select sql from sqlite_master where type = 'table' and name = ?"_s, {Q(tabla)});
    if (r.numFilas != 1) return false;
    QString sql = r.Celda(0, 0).toString();
    int inicio, fin;
    QStringList partes;
    if (!PartesDefinicion(sql, inicio, fin, partes)) return false;
    int cambiadas = 0;
    for (const auto& [columna, temporal] : columnas) {
        for (QString& p : partes) {
            // The first word of a definition is its column name, with quotes, brackets or
            // backticks taken off. A table constraint begins with a word such as PRIMARY, which
            // matches none of the columns asked for.
            QString nombre = p.trimmed().section(u' ', 0, 0);
            if (nombre.size() >= 2 && (nombre.front() == u'"' || nombre.front() == u'[' || nombre.front() == u'`'))
                nombre = nombre.mid(1, nombre.size() - 2);
            if (nombre.compare(Q(columna), Qt::CaseInsensitive) != 0) continue;
            // The whole definition is written anew. The collation has to be named again, because
            // the column would otherwise compare by SQLite's default, which tells upper from lower
            // case.
            p = u" \""_s + Q(columna) + u"\" "_s
                + (tipoNuevo == Memo ? u"longtext"_s : u"varchar(%1)"_s.arg(tamañoNuevo)) + u" collate NOCASEU"_s;
            ++cambiadas;
        }
    }
    // One match is expected for each column asked for. With three wanted and two found nothing is
    // written, so a table is not left half changed.
    if (cambiadas != int(columnas.size())) return false;
    sql = sql.left(inicio + 1) + partes.join(u',') + sql.mid(fin);
    // SQLite notices a changed schema by this number. It is read before the edit and raised by one
    // after it, so that statements and connections holding the old definition read it again.
    const int version = m->Consulta(u"pragma schema_version"_s).Celda(0, 0).toInt();
    // SQLite refuses updates of sqlite_master unless this is on; it is switched off again as soon
    // as the text is stored.
    m->Ejecuta(u"pragma writable_schema = on"_s);
    m->Ejecuta(u"update sqlite_master set sql = ? where type = 'table' and name = ?"_s, {sql, Q(tabla)});
    m->Ejecuta(u"pragma schema_version = %1"_s.arg(version + 1));
    m->Ejecuta(u"pragma writable_schema = off"_s);
    // The column list the database object keeps would still show the old types, and EsNuevo would
    // decide from them.
    BD().OlvidaColumnas();
    return true;
}

// Changes the type of text columns and keeps their values. The embedded file normally takes the
// short way through CambiaTipoDeclarado; a server, or a definition that could not be parsed, goes
// through the temporary columns given as the second of each pair.
void CambiaTipo(const char* tabla, std::initializer_list<std::pair<const char*, const char*>> columnas, int tipoTemporal,
                int tamañoTemporal, int tipoNuevo, int tamañoNuevo)
{
    if (BD().GetConnection()->EsSQLite() && CambiaTipoDeclarado(tabla, columnas, tipoNuevo, tamañoNuevo)) return;
    const QString t = Q(tabla);
    for (const auto& [columna, temporal] : columnas) {
        const QString c = Q(columna), tmp = Q(temporal);
        const ColumnaMotor* actual = ColumnaDe(tabla, columna);
        // The old column is still whole here, so a stop before the drop costs nothing: the next
        // attempt finds the temporary one in place and copies into it again. Only after the update
        // may the column be dropped, as from then on the temporary one alone holds the values.
        if (actual && !EsNuevo(*actual, tipoNuevo, tamañoNuevo)) {
            Añade(tabla, {{temporal, tipoTemporal, tamañoTemporal}});
            Ej(u"update "_s + t + u" set "_s + tmp + u" = "_s + c + u';');
            Quita(tabla, columna);
            actual = nullptr;
        }
        // Reached with the column gone, either dropped just above or in an earlier attempt that
        // stopped before making the new one.
        if (!actual) Añade(tabla, {{columna, tipoNuevo, tamañoNuevo}});
        // A temporary column still there means that the values may not be back yet. Copying twice
        // gives the same result, so an attempt that stopped before the last drop simply repeats
        // it.
        if (ColumnaDe(tabla, temporal)) {
            Ej(u"update "_s + t + u" set "_s + c + u" = "_s + tmp + u';');
            Quita(tabla, temporal);
        }
    }
}

// Whether the index is there; false where the engine cannot tell.
bool ExisteIndice(const char* tabla, const char* nombre)
{
    cMotor* m = BD().GetConnection();
    // The name an index is made under on SQLite, without the brackets it is
    // written in.
    if (m->EsSQLite())
        return m->Consulta(u"select 1 from sqlite_master where type = 'index' and name = ?"_s,
                           {Q(tabla) + u'_' + Q(nombre)})
                   .numFilas > 0;
    // MySQL keeps index names per table, so the plain name is looked up together with the table,
    // within the current database.
    if (BD().DatasourceType() == OrigenDatos::MySQL)
        return m->Consulta(u"select 1 from information_schema.statistics where table_schema = database() and "
                           u"table_name = ? and index_name = ?"_s,
                           {Q(tabla), Q(nombre)})
                   .numFilas > 0;
    return false;
}

// A further index; one a server kept from an interrupted attempt is left.
void AñadeIndice(const char* tabla, const char* nombre, const char* campos)
{
    // On an engine where ExisteIndice cannot tell, this goes on to make the index, and one already
    // there is then left for the engine to judge.
    if (ExisteIndice(tabla, nombre)) return;
    BD().TableDefs(Q(tabla))->AddIndex(Q(nombre), Q(campos), false);
}

// Indexes the program keeps beside the tables for its own reads: the
// questions window lists a category's questions, which without one reads
// the whole bank, and every step down the category tree (the panes, each
// category an import or a new test names) reads a node's children, which
// without one reads every category. A student's answers are counted by
// category and right answer through a few bytes a question, not through
// each question's whole row with its texts. Their tables and columns are
// those of the version.
struct IndicePrograma {
    const char* tabla;
    const char* nombre;
    const char* campos;
};
constexpr IndicePrograma kIndicesPrograma[] = {{"Preguntas", "Categ", "Categ"},
                                               {"Categs2", "Madre", "Madre"},
                                               {"Preguntas", kIndiceCategCorrecta, "Index, Categ, Correcta"}};

// Made on a database of the current version that lacks them (new, upgraded
// or made before they were kept), where the engine can tell and the file can
// be written. A user the server does not let make one reads as before.
void AseguraIndicesPrograma()
{
    cMotor* m = BD().GetConnection();
    if (!m || m->SoloLectura()) return;
    // Other engines are left out because ExisteIndice answers false for them, and each start would
    // try to make the indexes again.
    if (!m->EsSQLite() && BD().DatasourceType() != OrigenDatos::MySQL) return;
    for (const IndicePrograma& i : kIndicesPrograma) {
        // Each index has its own try, so one that cannot be made does not keep the next from being
        // tried.
        try {
            AñadeIndice(i.tabla, i.nombre, i.campos);
        } catch (const ErrorEjecucion&) {
        }
    }
}

} // namespace

// The same question for callers outside this file. It answers false instead of raising when there
// is no connection or the query fails, so false means "not known to be there".
bool ExisteIndicePrograma(const char* tabla, const char* nombre)
{
    cMotor* m = BD().GetConnection();
    if (!m) return false;
    try {
        return ExisteIndice(tabla, nombre);
    } catch (const ErrorEjecucion&) {
        return false;
    }
}

namespace {

QVariant Valor(cRecordset& rs, const char* campo) { return rs.Fields(Q(campo))->ValueEx(false, {}); }
void Fija(cRecordset& rs, const char* campo, const QVariant& v) { rs.Fields(Q(campo))->Value(v); }

// Narrows a stored number to a byte and raises overflow instead of cutting it: 256 would otherwise
// turn into version 0.
std::uint8_t AByte(const QVariant& v)
{
    const std::int32_t n = VarToLong(v);
    if (n < 0 || n > 255) LanzaError(CodigoError::Desbordamiento, {}, kOrigen);
    return std::uint8_t(n);
}

// The same for 16 bits: 32767 passes and 32768 raises overflow.
std::int16_t AInteger(const QVariant& v)
{
    const std::int32_t n = VarToLong(v);
    if (n < -32768 || n > 32767) LanzaError(CodigoError::Desbordamiento, {}, kOrigen);
    return std::int16_t(n);
}

QString Texto(const VersionBD& v) { return u"%1.%2.%3"_s.arg(v.mayor).arg(v.menor).arg(v.revision); }
QString TextoCorto(int mayor, int menor) { return u"%1.%2"_s.arg(mayor).arg(menor); }

// Stores estado in the row whose Key is 'BD' and stops at the first such row. Without that row
// nothing is written, but LeeVersionBD has raised an error for it earlier. ActualizaBDHasta calls
// this inside a transaction, so the number is committed together with the changes it stands for.
void EscribeVersion()
{
    auto rs = BD().OpenRecordset(u"select * from Versiones;"_s);
    for (; !rs->Eof(); rs->MoveNext()) {
        if (VarToStr(Valor(*rs, "Key")) != u"BD"_s) continue;
        rs->Edit();
        Fija(*rs, "Mayor", int(estado.mayor));
        Fija(*rs, "Menor", int(estado.menor));
        Fija(*rs, "Revision", int(estado.revision));
        rs->Update();
        break;
    }
    rs->CloseEx();
}

// Does nothing when the program supplied no splash function.
void EstadoSplash(int codigo)
{
    if (ContextoDatos().estadoSplash) ContextoDatos().estadoSplash(codigo);
}

// Without a function of the program's, the process exits with code 1 and runs no destructors or
// exit handlers. A supplied function may return, as one in a test might, so callers must not count
// on stopping here.
void TerminaPrograma()
{
    if (ContextoDatos().terminaPrograma) ContextoDatos().terminaPrograma();
    else std::_Exit(1);
}

// The embedded file copied aside, consistent even with a write-ahead log.
// The copy holds what the database holds (students, results, password
// hashes), so it gets the database's own permissions; a copy that fails
// leaves nothing under a name that promises a good one.
void CopiaArchivo()
{
    // Cleared first, so that leaving early or failing does not show the path of an earlier copy.
    copiaAntes.clear();
    if (ContextoDatos().baseRecienCreada) return;
    cMotor* m = BD().GetConnection();
    if (!m || !m->EsSQLite()) return;
    // The list gives a number, a name and a file for each open database. The row named main is the
    // one to copy; a database held in memory has an empty file there and is passed over.
    const ResultadoMotor r = m->Consulta(u"pragma database_list"_s);
    QString archivo;
    for (size_t f = 0; f < r.numFilas; ++f)
        if (r.columnas.size() >= 3 && r.Celda(f, 1).toString() == u"main"_s) archivo = r.Celda(f, 2).toString();
    if (archivo.isEmpty()) return;
    // The name carries the version before the upgrade: datos.db at 1.4.0 is copied to
    // datos.db.copia-1.4.0.
    const QString destino = archivo + u".copia-"_s + Texto(estado);
    // Removes what was written and always throws, so the code after a call to it may take for
    // granted that the step before worked.
    const auto falla = [&](int numero, const QString& motivo) {
        QFile::remove(destino);
        throw ErrorEjecucion(numero,
                             u"No se pudo copiar la base de datos en «%1» antes de actualizarla: %2"_s.arg(destino, motivo),
                             kOrigen);
    };
    // A copy left by an earlier attempt from the same version is replaced. It has to go first,
    // because O_EXCL below refuses a file that exists.
    QFile::remove(destino);
    // Made empty and private first, so the copy is never readable by others,
    // not even while it is written.
    struct stat st {};
    // Only the permission bits are taken, 0640 for instance; if they cannot be read, the copy is
    // left to its owner alone.
    const mode_t modo = ::stat(QFile::encodeName(archivo).constData(), &st) == 0 ? (st.st_mode & 0777) : 0600;
    const int fd = ::open(QFile::encodeName(destino).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) falla(CodigoError::ErrorAccesoRuta, QString::fromLocal8Bit(std::strerror(errno)));
    // Set on the open file instead of through open's mode, which the process's umask could narrow.
    const bool modoPuesto = ::fchmod(fd, modo) == 0;
    ::close(fd);
    if (!modoPuesto) falla(CodigoError::PermisoDenegado, QString::fromLocal8Bit(std::strerror(errno)));
    try {
        m->CopiaA(destino);
    } catch (const ErrorEjecucion& e) {
        // Without the copy nothing is changed.
        falla(e.Numero(), e.Descripcion());
    }
    // Set last, so a path here means that the copy was finished.
    copiaAntes = destino;
}

// One row of the upgrade: the version it starts from, the one it reaches, the function that does
// it and the name shown in errors and timings.
struct Paso {
    int mayor, menor;      // starting version
    int aMayor, aMenor;    // reached
    void (*funcion)();
    const char* nombre;
};

const Paso kPasos[kPasosActualizacion] = {
    {1, 0, 1, 1, ActualizaBD1_1, "ActualizaBD1_1"},   {1, 1, 1, 2, ActualizaBD1_2, "ActualizaBD1_2"},
    {1, 2, 1, 3, ActualizaBD1_3, "ActualizaBD1_3"},   {1, 3, 1, 4, ActualizaBD1_4, "ActualizaBD1_4"},
    {1, 4, 1, 5, ActualizaBD1_5, "ActualizaBD1_5"},   {1, 5, 1, 6, ActualizaBD1_6, "ActualizaBD1_6"},
    {1, 6, 1, 7, ActualizaBD1_7, "ActualizaBD1_7"},   {1, 7, 1, 8, ActualizaBD1_8, "ActualizaBD1_8"},
    {1, 8, 1, 9, ActualizaBD1_9, "ActualizaBD1_9"},   {1, 9, 1, 10, ActualizaBD1_10, "ActualizaBD1_10"},
    {1, 10, 1, 11, ActualizaBD1_11, "ActualizaBD1_11"}, {1, 11, 1, 12, ActualizaBD1_12, "ActualizaBD1_12"},
    {1, 12, 1, 13, ActualizaBD1_13, "ActualizaBD1_13"}, {1, 13, 1, 14, ActualizaBD1_14, "ActualizaBD1_14"},
    {1, 14, 2, 0, ActualizaBD2_0, "ActualizaBD2_0"},  {2, 0, 2, 1, ActualizaBD2_1, "ActualizaBD2_1"},
    {2, 1, 2, 2, ActualizaBD2_2, "ActualizaBD2_2"},   {2, 2, 2, 3, ActualizaBD2_3, "ActualizaBD2_3"},
    {2, 3, 2, 4, ActualizaBD2_4, "ActualizaBD2_4"},   {2, 4, 2, 5, ActualizaBD2_5, "ActualizaBD2_5"},
    {2, 5, 2, 6, ActualizaBD2_6, "ActualizaBD2_6"},   {2, 6, 2, 7, ActualizaBD2_7, "ActualizaBD2_7"},
    {2, 7, 2, 8, ActualizaBD2_8, "ActualizaBD2_8"},   {2, 8, 2, 9, ActualizaBD2_9, "ActualizaBD2_9"},
    {2, 9, 2, 10, ActualizaBD2_10, "ActualizaBD2_10"},
};

const QString kPieza9 = u"Para evitar introducir errores en la base de datos que pudieran causar pérdidas de datos, "_s;

// The paragraph shared by both version messages, with the program's title put in twice and a blank
// line at the end.
QString Bloque9a14(const QString& titulo)
{
    return kPieza9 + titulo + u" será detenido ahora. Una vez se haya resuelto el conflicto de versiones, "_s + titulo
           + u" volverá a trabajar."_s + u"\r\n\r\n"_s;
}

} // namespace

VersionBD VersionActualBD() { return estado; }

// Gives -1, 0 or 1, with the major number first, then the minor and the revision. Parts are
// compared as numbers, so 2.9 comes before 2.10 and 1.14 before 2.0, which comparing them as text
// would get wrong in the first case.
int ComparaVersiones(const VersionBD& a, const VersionBD& b)
{
    if (a.mayor != b.mayor) return a.mayor < b.mayor ? -1 : 1;
    if (a.menor != b.menor) return a.menor < b.menor ? -1 : 1;
    if (a.revision != b.revision) return a.revision < b.revision ? -1 : 1;
    return 0;
}

QString CopiaAntesDeActualizar() { return copiaAntes; }

std::vector<TiempoPaso> TiemposUltimaActualizacion() { return tiempos; }

// For a database older than the program when upgrading was not asked for: the remedy is to upgrade
// the server or use an older program here.
QString MensajeVersionAntigua(const QString& t)
{
    return u"La base de datos tiene un formato demasiado antiguo para esta versión de "_s + t + u". "_s
           + u"Esto quiere decir que este puesto tiene una versión de "_s + t + u" más reciente "_s
           + u"que el Velmora Tutor instalado en el servidor."_s + u"\r\n\r\n"_s + Bloque9a14(t)
           + u"Para solucionarlo, actualice Velmora Tutor en el servidor (esto actualizará "_s
           + u"también la base de datos) o instale en este puesto una versión anterior de "_s + t + u". "_s
           + u"Para más detalles, póngase en contacto con Corvane."_s;
}

// For a database newer than the program: the remedy is to upgrade the program on this computer.
QString MensajeVersionReciente(const QString& t)
{
    return u"La base de datos ha sido abierta por una versión más reciente de Velmora Tutor. "_s
           + u"Esto quiere decir que este puesto tiene una versión de "_s + t + u" más antigua "_s
           + u"que el Velmora Tutor instalado en el servidor."_s + u"\r\n\r\n"_s + Bloque9a14(t)
           + u"Para solucionarlo, actualice "_s + t + u" en este equipo para solucionar el problema. "_s
           + u"Para más detalles, póngase en contacto con Corvane."_s;
}

void LeeVersionBD()
{
    auto rs = BD().OpenRecordset(u"select * from Versiones;"_s);
    rs->FindFirst(u"Key = 'BD'"_s);
    if (rs->NoMatch()) {
        rs->CloseEx();
        throw ErrorEjecucion(CodigoError::SinRegistroActual,
                             u"La base de datos no tiene la fila de versión (Versiones, 'BD')."_s, kOrigen);
    }
    // Filled apart and handed to estado at the end, so a value out of range raises its error and
    // leaves the version known before.
    VersionBD v;
    v.mayor = AByte(Valor(*rs, "Mayor"));
    v.menor = AByte(Valor(*rs, "Menor"));
    v.revision = AInteger(Valor(*rs, "Revision"));
    rs->CloseEx();
    estado = v;
}

// Brings the database to the expected version or ends the program. An older one is upgraded if the
// caller allows it and refused otherwise; a newer one is refused in either case. An error from the
// upgrade passes through to the caller.
void CompruebaVersionBD(bool& actualizar)
{
    LeeVersionBD();
    const QString titulo = ContextoDatos().tituloPrograma;
    const QString tituloMensaje = QString::fromUtf16(kTituloVersionIncorrecta);
    if (ComparaVersiones(estado, kVersionEsperada) < 0) {
        if (actualizar) {
            ActualizaBD();
        } else {
            // The splash window is unloaded first, so that it does not stand over the message.
            EstadoSplash(1);
            Mensaje(MensajeVersionAntigua(titulo), 48, tituloMensaje);
            TerminaPrograma();
            // Needed when the supplied function returns: the database is still old and must not be
            // touched further.
            return;
        }
    }
    // Compared afresh, because ActualizaBD may have moved estado on in the meantime.
    if (ComparaVersiones(estado, kVersionEsperada) > 0) {
        EstadoSplash(1);
        Mensaje(MensajeVersionReciente(titulo), 48, tituloMensaje);
        TerminaPrograma();
    }
    // The indexes name columns such as Categ, which exist only from 2.0 on, so they wait until the
    // version is exactly the expected one. A refused newer database is left alone here too, even
    // if ending the program returned.
    if (ComparaVersiones(estado, kVersionEsperada) == 0) AseguraIndicesPrograma();
}

// Tells whether a version written as "major.minor.revision" is at most 2.10.0, the last that
// kPasos reaches. "2.10.0" and "1.99.5" are accepted, "2.10.1" and "2.11.0" are not. A text with
// fewer than two dots raises an error instead of giving false.
bool VersionBDAdmitida(const QString& version)
{
    const int p1 = version.indexOf(u'.');
    if (p1 < 0) LanzaError(CodigoError::LlamadaNoValida, {}, kOrigen);
    const QString resto = version.mid(p1 + 1);
    const int p2 = resto.indexOf(u'.');
    if (p2 < 0) LanzaError(CodigoError::LlamadaNoValida, {}, kOrigen);
    const std::int16_t mayor = CInt(Val(version.left(p1)));
    const std::int16_t menor = CInt(Val(resto.left(p2)));
    const std::int16_t revision = CInt(Val(resto.mid(p2 + 1)));
    if (mayor > 2) return false;
    if (mayor == 2 && menor > 10) return false;
    if (mayor == 2 && menor == 10 && revision > 0) return false;
    return true;
}

void ActualizaBD() { ActualizaBDHasta(kVersionEsperada); }

void ActualizaBDHasta(const VersionBD& objetivo)
{
    Contexto& ctx = ContextoDatos();
    cDatabase& bd = BD();
    EstadoSplash(3);
    if (ctx.progreso)
        ctx.progreso->Mostrar(u"Actualizando base de datos"_s, u"Espere mientras se actualiza la base de datos."_s,
                              kPasosActualizacion);
    bool algunPaso = false;
    tiempos.clear();
    // On the embedded file each step still commits to the log, synced, and a
    // stop resumes from it; the log is folded into the file once at the end
    // instead of after every step that rewrote a large table. A larger page
    // cache keeps the tables the steps join from being read in again.
    const AjustesEscrituraGrande ajustes(bd.GetConnection());
    QElapsedTimer reloj;
    try {
        for (int k = 0; k < kPasosActualizacion; ++k) {
            const Paso& p = kPasos[k];
            const VersionBD destino{std::uint8_t(p.aMayor), std::uint8_t(p.aMenor), 0};
            // The revision is ignored when looking for the starting row, while the version reached
            // must not go past the objective.
            if (estado.mayor == p.mayor && estado.menor == p.menor && ComparaVersiones(destino, objetivo) <= 0) {
                // The copy is made once, before the first step and outside its transaction, so it
                // shows the database as the upgrade found it. If it fails, the error leaves before
                // any change, and a database with no step to run is not copied.
                if (!algunPaso) {
                    reloj.start();
                    CopiaArchivo();
                    tiempos.push_back({u"copia aparte"_s, reloj.nsecsElapsed() / 1e9});
                }
                algunPaso = true;
                reloj.start();
                // Kept because estado already shows the new version before the commit, and a
                // failing commit has to undo that as well.
                const VersionBD antes = estado;
                bd.BeginTrans();
                try {
                    p.funcion();
                    Alcanza(p.aMayor, p.aMenor);
                    // Written before the commit and in the same transaction: a stop leaves the old
                    // number, and the next start runs the step again instead of skipping it.
                    EscribeVersion();
                    bd.CommitTrans();
                    tiempos.push_back({Q(p.nombre), reloj.nsecsElapsed() / 1e9});
                } catch (const ErrorEjecucion& e) {
                    // A rollback that fails as well is passed over, so the caller gets the error
                    // that stopped the step. Steps finished earlier stay committed, and the next
                    // attempt goes on from there.
                    try { bd.Rollback(); } catch (...) {}
                    estado = antes;
                    // The number stays the original one, for callers that tell errors apart by it;
                    // the text gains both versions and the step's name.
                    throw ErrorEjecucion(e.Numero(),
                                         u"No se pudo actualizar la base de datos de la versión %1 a la %2 (%3): %4"_s
                                             .arg(TextoCorto(p.mayor, p.menor), TextoCorto(p.aMayor, p.aMenor),
                                                  Q(p.nombre), e.Descripcion()),
                                         Q(p.nombre));
                } catch (...) {
                    // Errors of other types undo the step in the same way and go on unchanged.
                    try { bd.Rollback(); } catch (...) {}
                    estado = antes;
                    throw;
                }
            }
            // Outside the condition, so rows with nothing to do count too and the bar reaches its
            // maximum from whatever version it started.
            if (ctx.progreso) ctx.progreso->Valor(k + 1);
        }
        if (!algunPaso) {
            // A version no step starts from is written back as it was.
            bd.BeginTrans();
            EscribeVersion();
            bd.CommitTrans();
        }
    } catch (...) {
        // On failure the progress window and the splash are put back as on success, before the
        // error goes on.
        if (ctx.progreso) ctx.progreso->Cierra();
        EstadoSplash(2);
        throw;
    }
    if (ctx.progreso) ctx.progreso->Cierra();
    EstadoSplash(2);
}

// --- steps from 1.0 to 1.14 ---

void ActualizaBD1_1()
{
    NuevaTabla("Grupos", {{"Nombre", Text, 50}, {"Desc", Memo}, {"Notas", Memo}});
    // Looked for rather than tied to the new table: a server keeps a table
    // from an interrupted attempt but not the row added after it.
    auto grupos = BD().OpenRecordset(u"select * from Grupos where Index = 0;"_s);
    if (grupos->Eof()) {
        grupos->AddNew();
        Fija(*grupos, "Index", 0);
        Fija(*grupos, "Nombre", u"(Alumnos sin grupo)"_s);
        Fija(*grupos, "Desc", u"Aquí aparecen todos los alumnos que no pertenecen a ningún grupo."_s);
        Fija(*grupos, "Notas", u""_s);
        grupos->Update();
    }
    grupos->CloseEx();
    // A server may number a zero key itself: the row took the highest.
    if (CuentaRegistros(u"select * from Grupos where Index = 0;"_s) == 0) {
        // The row just added is found by the highest number. In a new table it got 1, say: no row
        // has 0, the maximum is 1, and that row is renumbered 0, the group the students are given
        // below.
        auto rs = BD().OpenRecordset(u"select max(Index) from Grupos;"_s);
        const std::int32_t numerado = VarToLong(rs->Fields(0)->ValueEx(false, {}));
        rs->CloseEx();
        Ej(u"update Grupos set Index = 0 where Index = "_s + N(numerado) + u';');
    }
    NuevaTabla("Carpetas", {{"Nombre", Text, 50}, {"Desc", Memo}, {"Notas", Memo}});
    NuevaTabla("TestCarpeta", {{"Carpeta", Long}, {"Test", Long}});
    NuevaTabla("CarpetaEspera", {{"Alumno", Long}, {"Carpeta", Long}});
    Añade("Alumnos", {{"Num", Long}, {"Secc", Byte}, {"Alumno", Boolean}, {"Dir", Text, 50}, {"Poblacion", Text, 30},
                      {"CP", Long}, {"Provincia", Long}, {"Tlf", Text, 20}, {"Tlf2", Text, 20}, {"Email", Text, 60},
                      {"NIF", Text, 9}, {"Clave", Integer}, {"Grupo", Long}});
    Añade("Respuestas", {{"NumPreg", Integer}});
    Añade("Tests", {{"MaxTiempo", Integer}});
    // Held in 64 bits for the product below. A creator in province 28 gives students the postal
    // code 28000 and the province 28.
    const std::int64_t provincia = ContextoDatos().provinciaCreador;
    // Every new column in one pass over the table.
    Ej(u"update Alumnos set Num = 0, Secc = 0, Alumno = -1, Dir = '', Poblacion = '', CP = "_s + N(provincia * 1000)
       + u", Provincia = "_s + N(provincia) + u", Tlf = '', Tlf2 = '', Email = '', NIF = '', Clave = 0, Grupo = 0;"_s);
    // An answer's Test is the attempt; its test's questions are reached
    // through TestAlum.
    Ej(u"update Respuestas, TestAlum, PregTest set Respuestas.NumPreg = PregTest.NumPreg "
       u"where Respuestas.Test = TestAlum.Index and TestAlum.Test = PregTest.Test "
       u"and Respuestas.Pregunta = PregTest.Preg;"_s);
    Ej(u"update Tests set MaxTiempo = 35;"_s);
    auto rs = BD().OpenRecordset(u"select * from Provincias where Index = 53 or Index = 54;"_s);
    const struct {
        int indice;
        const char *nombre, *siglas;
    } nuevas[] = {{53, "<Unión Europea>", "UE"}, {54, "<Extranjero>", "X"}};
    for (const auto& p : nuevas) {
        // Each row is looked for by itself, so an attempt that added 53 and then stopped adds only
        // 54 the next time.
        rs->FindFirst(u"Index = "_s + N(p.indice));
        if (!rs->NoMatch()) continue;
        rs->AddNew();
        Fija(*rs, "Index", p.indice);
        Fija(*rs, "Provincia", Q(p.nombre));
        Fija(*rs, "Siglas", Q(p.siglas));
        rs->Update();
    }
    rs->CloseEx();
}

void ActualizaBD1_2()
{
    NuevaTabla("Programa", {{"Grupo", Long}, {"Carpeta", Long}});
    Añade("PregTest", {{"Num", Integer}});
    Ej(u"update PregTest set Resp = 0;"_s);
}

void ActualizaBD1_3()
{
    NuevaTabla("Correctores", {{"Categ", Text, 15}, {"Titulo", Text, 40}, {"Datos", Text, 99}, {"Notas", Memo}});
}

// On a server the values wait in a text of 99, as wide as the old column, so none is cut.
void ActualizaBD1_4() { CambiaTipo("Correctores", {{"Datos", "Tmp"}}, Text, 99, Memo, 0); }

void ActualizaBD1_5()
{
    Añade("Alumnos", {{"ModoTst", Byte}});
    Ej(u"update Alumnos set ModoTst = 2;"_s);
    // The three columns go in one call, so the embedded file has each table's definition rewritten
    // once. Each has its own temporary name: with a shared one, a resumed attempt could not tell
    // which column the waiting values belong to.
    for (const char* t : {"Preguntas", "Imagenes", "Textos", "Tests", "Categs"})
        CambiaTipo(t, {{"Categ1", "Tmp"}, {"Categ2", "Tmp2"}, {"Categ3", "Tmp3"}}, Text, 15, Text, 50);
    CambiaTipo("Correctores", {{"Categ", "Tmp"}}, Text, 15, Text, 50);
}

void ActualizaBD1_6()
{
    Añade("Alumnos", {{"FTstRep", Date}});
    Añade("Carpetas", {{"ModoTst", Byte}});
    Añade("Grupos", {{"NPTstRep", Integer}});
    Añade("TestAlum", {{"ModoTst", Byte}});
    Añade("TestEspera", {{"ModoTst", Byte}});
    // Every existing student starts from the moment of the upgrade; Cita writes that date as the
    // engine expects it.
    Ej(u"update Alumnos set FTstRep = "_s + BD().Cita(Reloj::Ahora()) + u';');
    Ej(u"update Carpetas set ModoTst = 0;"_s);
    Ej(u"update Grupos set NPTstRep = 40;"_s);
    Ej(u"update TestAlum set ModoTst = 0;"_s);
    Ej(u"update TestEspera set ModoTst = 0;"_s);
}

void ActualizaBD1_7()
{
    Añade("Alumnos", {{"Foto", Text, 80}});
    Añade("Carpetas", {{"NQPP", Text, 20}});
    Añade("Respuestas", {{"Duda", Boolean}});
    Añade("Usuarios", {{"Alumnos", Boolean}, {"Foto", Text, 80}});
    Ej(u"update Alumnos set Foto = '';"_s);
    Ej(u"update Carpetas set NQPP = '';"_s);
    Ej(u"update Respuestas set Duda = 0;"_s);
    // The new permission follows the one each user had: those with Admin set get Alumnos, the
    // others do not.
    Ej(u"update Usuarios set Alumnos = Admin, Foto = '';"_s);
}

void ActualizaBD1_8()
{
    Añade("TestAlum", {{"Serial", Long}});
    // Results made before this column take their own key as serial, so no two of them share one.
    Ej(u"update TestAlum set Serial = Index;"_s);
}

void ActualizaBD1_9()
{
    NuevaTabla("Libros", {{"Cod", Long}, {"Creador", Long}, {"Titulo", Text, 50}, {"Autor", Text, 50}, {"Editorial", Text, 50}});
    NuevaTabla("Capitulos", {{"Cod", Long}, {"Creador", Long}, {"Libro", Long}, {"Num", Integer}, {"Titulo", Text, 50}});
    NuevaTabla("Paginas", {{"Cod", Long}, {"Creador", Long}, {"Capitulo", Long}, {"Num", Integer}, {"URL", Text, 80}});
    Añade("Preguntas", {{"Pag", Long}});
    Ej(u"update Preguntas set Pag = 0;"_s);
}

void ActualizaBD1_10()
{
    Añade("Paginas", {{"Notas", Memo}});
    Ej(u"update Paginas set Notas = '';"_s);
}

void ActualizaBD1_11()
{
    Añade("Carpetas", {{"Cod", Long}, {"Creador", Long}});
    // The creator's number comes from the context, which has to be filled in before the upgrade.
    // The folder with Index 7 gets Cod 7, so the codes do not repeat within that creator.
    Ej(u"update Carpetas set Creador = "_s + N(ContextoDatos().creadorPropio) + u", Cod = Index;"_s);
}

void ActualizaBD1_12()
{
    NuevaTabla("Formularios", {{"Cod", Long}, {"Creador", Long}, {"Tipo", Integer}, {"Carpeta", Text, 50},
                               {"Nombre", Text, 50}, {"Desc", Memo}, {"Datos", Memo}});
}

void ActualizaBD1_13()
{
    Añade("Alumnos", {{"Caduca", Date}});
    Ej(u"update Alumnos set Caduca = #1/1/1980#;"_s);
}

void ActualizaBD1_14()
{
    NuevaTabla("Sesiones", {{"Alumno", Long}, {"Fecha", Date}, {"Equipo", Text, 50}, {"Tests", Integer},
                            {"Duracion", Integer}, {"Activa", Boolean}});
    Añade("Alumnos", {{"MaxTiempo", Integer}, {"MaxTest", Integer}});
    Ej(u"update Alumnos set MaxTiempo = 0, MaxTest = 0;"_s);
}

// --- steps from 1.14 to 2.10 ---

void CreaRaizCategorias()
{
    // A result of 0 means that no category has that name, so a repeated attempt keeps the root it
    // made before. The root's own Madre is 0.
    if (IndicePorNombre(u"Categs2"_s, u"Nombre"_s, u"/"_s) == 0) {
        auto rs = BD().OpenRecordset(u"select * from Categs2;"_s);
        rs->AddNew();
        Fija(*rs, "Madre", 0);
        Fija(*rs, "Nombre", u"/"_s);
        Fija(*rs, "Descrip", u""_s);
        rs->Update();
        rs->CloseEx();
    }
    // These are the top categories that the conversion files everything under. "Imágenes" has its
    // accent here though the table is called Imagenes, so ActualizaBD2_0 has to pass the accented
    // name as the base.
    for (const char* b : {"Preguntas", "Imágenes", "Textos", "Tests"}) BuscaOCreaCategoria(Q(b));
}

namespace {

// Joins the old levels into one path and stops at the first empty one. Base "Tests" with "A", ""
// and "C" gives "/Tests/A": the third level is dropped, as it would have no parent.
QString RutaDeNiveles(const QString& base, const QVariant& c1, const QVariant& c2, const QVariant& c3)
{
    QString ruta = u"/"_s + base;
    for (const QVariant& v : {c1, c2, c3}) {
        const QString nivel = VarToStr(v);
        if (nivel.isEmpty()) break;
        ruta += u'/' + nivel;
    }
    return ruta;
}

// The embedded file: one node per distinct triple of texts (compared
// exactly), then one statement that files every row through that table.
void ConvierteCategoriasSQLite(const QString& tabla, const QString& base)
{
    cMotor* m = BD().GetConnection();
    const QString t = m->Nombre(tabla);
    // Binary comparison keeps "Normas" and "normas" as two triples. Under a collation that ignores
    // case, distinct would give one of them, and the rows with the other spelling would find no
    // match in the update.
    const ResultadoMotor trios = m->Consulta(
        u"select distinct Categ1 collate binary, Categ2 collate binary, Categ3 collate binary from %1"_s.arg(t));
    // The temporary table lives as long as the connection, so one left by an attempt that failed
    // may still be there.
    m->Ejecuta(u"drop table if exists temp.velmora_rutas"_s);
    m->Ejecuta(u"create temp table velmora_rutas (c1, c2, c3, categ integer)"_s);
    // The update below looks a triple up for each row of the table; the index saves reading all
    // the triples every time.
    m->Ejecuta(u"create index temp.velmora_rutas_c on velmora_rutas (c1, c2, c3)"_s);
    QHash<QString, std::int32_t> nodos;
    for (size_t i = 0; i < trios.numFilas; ++i) {
        const QVariant f[3] = {trios.Celda(i, 0), trios.Celda(i, 1), trios.Celda(i, 2)};
        const QString ruta = RutaDeNiveles(base, f[0], f[1], f[2]);
        // Different triples can give the same path, for instance when they differ only after an
        // empty level. The category is then looked up once, while each triple still gets its own
        // row.
        auto it = nodos.find(ruta);
        if (it == nodos.end()) it = nodos.insert(ruta, BuscaOCreaCategoria(ruta));
        m->Ejecuta(u"insert into velmora_rutas values (?, ?, ?, ?)"_s, QVariantList{f[0], f[1], f[2], QVariant(it.value())});
    }
    // The comparison uses "is" because old levels may be null, and null is not equal to null. The
    // temporary column stands on the left, since SQLite takes the collation from that side, here
    // the exact one.
    m->Ejecuta(u"update %1 set Categ = (select r.categ from velmora_rutas r where r.c1 is %1.Categ1 "
               u"and r.c2 is %1.Categ2 and r.c3 is %1.Categ3)"_s.arg(t));
    m->Ejecuta(u"drop table temp.velmora_rutas"_s);
}

} // namespace

// Gives each row of the table the category that its three old levels name, below base, or below
// the table's own name when base is empty. The column Categ and the root category must exist
// before. The embedded file does it in one statement; a server gets one update a row.
void ConvierteCategorias(const QString& tabla, QString base)
{
    if (base.isEmpty()) base = tabla;
    cDatabase& bd = BD();
    cMotor* m = bd.GetConnection();
    if (m->EsSQLite()) {
        ConvierteCategoriasSQLite(tabla, base);
        return;
    }
    auto rs = bd.OpenRecordset(u"select Index, Categ1, Categ2, Categ3 from "_s + tabla + u';');
    // Written once with the engine's own quoting, which the reserved word Index needs, and run
    // with the category and the row's key as values.
    const QString actualiza = u"update %1 set %2 = ? where %3 = ?"_s.arg(m->Nombre(tabla), m->Nombre(u"Categ"_s),
                                                                       m->Nombre(bd.IndexField()));
    QHash<QString, std::int32_t> nodos;   // one lookup per distinct path
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString ruta = RutaDeNiveles(base, rs->Fields(1)->ValueEx(false, {}), rs->Fields(2)->ValueEx(false, {}),
                                           rs->Fields(3)->ValueEx(false, {}));
        auto it = nodos.find(ruta);
        if (it == nodos.end()) it = nodos.insert(ruta, BuscaOCreaCategoria(ruta));
        m->Ejecuta(actualiza, {QVariant(it.value()), rs->Fields(0)->ValueEx(false, {})});
    }
    rs->CloseEx();
}

// The order matters: the tables and the Categ columns come first, then the root and top
// categories, and last the conversion that fills Categ. The old level columns are read and left in
// place.
void ActualizaBD2_0()
{
    NuevaTabla("Categs2", {{"Madre", Long}, {"Nombre", Text, 50}, {"Descrip", Text, 100}});
    NuevaTabla("ListaCategs", {{"Base", Long}, {"Categ", Long}}, "BaseCateg", "Base, Categ");
    NuevaTabla("ListaListasCategs", {{"Categ", Long}, {"Cuenta", Long}});
    for (const char* t : {"Preguntas", "Imagenes", "Textos", "Tests"}) Añade(t, {{"Categ", Long}});
    CreaRaizCategorias();
    ConvierteCategorias(u"Preguntas"_s, {});
    ConvierteCategorias(u"Imagenes"_s, u"Imágenes"_s);
    ConvierteCategorias(u"Textos"_s, {});
    ConvierteCategorias(u"Tests"_s, {});
}

void ActualizaBD2_1()
{
    Añade("Grupos", {{"MaxTiempo", Integer}, {"MaxTest", Integer}});
    Ej(u"update Grupos set MaxTiempo = 0, MaxTest = 0;"_s);
}

void ActualizaBD2_2()
{
    const auto& hash = ContextoDatos().hashContraseña;
    // Asked for before any change, so a program that supplies no hash fails with the table
    // untouched.
    if (!hash) LanzaError(CodigoError::ObjetoNoEstablecido, u"Falta la función de contraseñas."_s, kOrigen);
    Añade("Creadores", {{"Pais", Text, 50}});
    // The stored texts become hashes in Tmp, then Passwd is made anew as a
    // number; each stage is recognised by the columns, as in CambiaTipo.
    const ColumnaMotor* passwd = ColumnaDe("Usuarios", "Passwd");
    // A text column means that the passwords are not converted yet or that an attempt stopped
    // before the drop. In both cases they are hashed again from the text, which is still there.
    if (passwd && (passwd->tipo == TipoColumna::Texto || passwd->tipo == TipoColumna::Memo)) {
        Añade("Usuarios", {{"Tmp", Long}});
        auto rs = BD().OpenRecordset(u"select * from Usuarios;"_s);
        for (; !rs->Eof(); rs->MoveNext()) {
            // The hash function may change the text it is given, so it works on this local string.
            QString clave = VarToStr(Valor(*rs, "Passwd"));
            rs->Edit();
            Fija(*rs, "Tmp", hash(clave));
            rs->Update();
        }
        rs->CloseEx();
        Quita("Usuarios", "Passwd");
        passwd = nullptr;
    }
    if (!passwd) Añade("Usuarios", {{"Passwd", Long}});
    // Passwd is a number by now, and Tmp, if present, holds the hashes. It goes only after they
    // are copied, so a stop before that loses none.
    if (ColumnaDe("Usuarios", "Tmp")) {
        Ej(u"update Usuarios set Passwd = Tmp;"_s);
        Quita("Usuarios", "Tmp");
    }
    Ej(u"update Creadores set Pais = '';"_s);
}

void ActualizaBD2_3()
{
    cDatabase& bd = BD();
    Contexto& ctx = ContextoDatos();
    NuevaTabla("TiposTest", {{"Nombre", Text, 50}, {"NumPregs", Integer}, {"MaxFallos", Integer}, {"MaxTiempo", Integer},
                             {"FormNota", Memo}, {"FormCorr", Memo}, {"Bloques", Text, 50}, {"Blancas", Boolean}});
    Añade("Tests", {{"FormNota", Memo}, {"FormCorr", Memo}, {"Bloques", Text, 50}, {"Blancas", Boolean}});
    Añade("TestAlum", {{"Nota", Single}, {"NumPregs", Integer}, {"Aciertos", Integer}, {"Fallos", Integer}});
    // Two tables use the same index name. That works on SQLite because the index is made there
    // under the table's name as well, as in PregTest_TestNumPreg.
    AñadeIndice("PregTest", "TestNumPreg", "Test, NumPreg");
    AñadeIndice("Respuestas", "TestNumPreg", "Test, NumPreg");
    AñadeIndice("TestAlum", "Alumno", "Alumno");

    const QString f1 = QString::fromUtf16(kFormulaNotaPredeterminada);
    const QString f2 = QString::fromUtf16(kFormulaCorreccionPredeterminada);
    auto rs = bd.OpenRecordset(u"select * from TiposTest;"_s);
    // Looked for by name, so a repeated attempt does not add a second default type.
    rs->FindFirst(u"Nombre = 'Tipo predeterminado'"_s);
    if (rs->NoMatch()) {
    rs->AddNew();
    Fija(*rs, "Nombre", u"Tipo predeterminado"_s);
    Fija(*rs, "NumPregs", 40);
    Fija(*rs, "MaxFallos", 4);
    Fija(*rs, "MaxTiempo", 40);
    Fija(*rs, "FormNota", f1);
    Fija(*rs, "FormCorr", f2);
    Fija(*rs, "Bloques", u""_s);
    Fija(*rs, "Blancas", false);
    rs->Update();
    }
    rs->CloseEx();
    // The tests get their formulas before any result is graded further down.
    Ej(u"update Tests set Bloques = '', FormNota = "_s + bd.Cita(f1) + u", FormCorr = "_s + bd.Cita(f2)
       + u", Blancas = 0;"_s);

    const std::int32_t total = CuentaRegistros(u"select * from TestAlum;"_s);
    if (ctx.progreso) {
        // The second bar gets its maximum and value before it is shown, so it does not appear with
        // those of an earlier use.
        ctx.progreso->Maximo2(total);
        ctx.progreso->Valor2(0);
        ctx.progreso->Barras(2);
    }
    // The grading functions are asked for only when there are results, so a new or empty database
    // upgrades without them.
    if (total > 0) {
        if (ctx.calificaTodos) {
            ctx.calificaTodos([&](int hechos) {
                if (ctx.progreso) ctx.progreso->Valor2(hechos);
            });
        } else {
            if (!ctx.calificaTestAlumno)
                LanzaError(CodigoError::ObjetoNoEstablecido, u"Falta la función de calificación."_s, kOrigen);
            // A result whose test is gone cannot be graded; it keeps what it
            // had rather than stop the upgrade for good.
            QSet<std::int32_t> tests;
            // The keys of the existing tests are read once into a set, which spares a query for
            // each result.
            auto filas = bd.OpenRecordset(u"select Index from Tests;"_s);
            for (; !filas->Eof(); filas->MoveNext()) tests.insert(VarToLong(filas->Fields(0)->ValueEx(false, {})));
            filas->CloseEx();
            auto resultados = bd.OpenRecordset(u"select Index, Test from TestAlum;"_s);
            int hechos = 0;
            for (; !resultados->Eof(); resultados->MoveNext()) {
                if (tests.contains(VarToLong(resultados->Fields(1)->ValueEx(false, {}))))
                    ctx.calificaTestAlumno(VarToLong(resultados->Fields(0)->ValueEx(false, {})));
                // Results passed over are counted too, so the bar ends at the total.
                if (ctx.progreso) ctx.progreso->Valor2(++hechos);
            }
            resultados->CloseEx();
        }
    }
    if (ctx.progreso) ctx.progreso->Barras(1);
}

void ActualizaBD2_4()
{
    Añade("Tests", {{"Supuesto", Boolean}});
    Añade("TiposTest", {{"Supuesto", Boolean}});
    Ej(u"update Tests set Supuesto = 0;"_s);
    Ej(u"update TiposTest set Supuesto = 0;"_s);
    // Folders with mode 4 go to 2; the other values stay.
    Ej(u"update Carpetas set ModoTst = 2 where ModoTst = 4;"_s);
}

void ActualizaBD2_5()
{
    NuevaTabla("Videos", {{"Cod", Long}, {"Creador", Long}, {"Categ", Long}, {"Desc", Memo}, {"Arch", Text, 50}});
    Añade("Preguntas", {{"Vid", Long}});
    Añade("Usuarios", {{"Vids", Boolean}});
    // Goes under the root made in 2.0, beside the four categories created there.
    BuscaOCreaCategoria(u"/Vídeos"_s);
    Ej(u"update Preguntas set Vid = 0;"_s);
    // Whoever could use images gets the same permission for videos.
    Ej(u"update Usuarios set Vids = Imgs;"_s);
}

void ActualizaBD2_6()
{
    // Both columns are added before any answer is converted. A server commits when the schema
    // changes, so a later addition would make the conversion permanent within an unfinished step,
    // and repeating it would turn the 4 that came from a 3 into 8.
    Añade("Preguntas", {{"MultiResp", Boolean}});
    Añade("Tests", {{"MultiResp", Boolean}});
    // Answer n (1 to 6) becomes the mask with bit n - 1; 0, 1 and 2 stay.
    // One pass over each table, so no value is converted twice; the
    // questions get their new column in the same pass.
    cMotor* m = BD().GetConnection();
    // Answer 5 becomes 16, the fifth bit. The case has no else and gives null for other values, so
    // both statements below let it see only 3 to 6.
    const QString mascara = u"case %1 when 3 then 4 when 4 then 8 when 5 then 16 when 6 then 32 end"_s;
    const QString correcta = m->Nombre(u"Correcta"_s), resp = m->Nombre(u"Resp"_s);
    m->Ejecuta(u"update %1 set %2 = ?, %3 = case when %3 >= 3 and %3 <= 6 then %4 else %3 end"_s.arg(
                   m->Nombre(u"Preguntas"_s), m->Nombre(u"MultiResp"_s), correcta, mascara.arg(correcta)),
               {m->Booleano(false)});
    m->Ejecuta(u"update %1 set %2 = %3 where %2 >= 3 and %2 <= 6"_s.arg(m->Nombre(u"Respuestas"_s), resp, mascara.arg(resp)));
    Ej(u"update Tests set MultiResp = False;"_s);
}

void ActualizaBD2_7()
{
    NuevaTabla("Cursos", {{"Nombre", Text, 50}, {"Desc", Memo}, {"Notas", Memo}});
    const bool nueva = NuevaTabla("GruposAlumno", {{"Alumno", Long}, {"Grupo", Long}, {"Matricula", Date}});
    NuevaTabla("GruposCurso", {{"Curso", Long}, {"Grupo", Long}});
    Añade("TestAlum", {{"Examen", Boolean}, {"Grupo", Long}, {"Curso", Long}});
    Añade("TestEspera", {{"Examen", Boolean}, {"Grupo", Long}, {"Curso", Long}});
    // An empty table kept from an interrupted attempt is filled as a new one would be. One with
    // rows is left as it is, so no student is enrolled twice.
    if (nueva || CuentaRegistros(u"select * from GruposAlumno;"_s) == 0) {
        // Enrolment takes the day of the upgrade at midnight, without the hour.
        const QDateTime hoy(Reloj::Ahora().date(), QTime(0, 0));
        auto alumnos = BD().OpenRecordset(u"select Index, Grupo from Alumnos where Alumno;"_s);
        // Asks for Index 0 with Alumno -1 to open an empty recordset, used just for adding.
        auto grupos = BD().OpenRecordset(u"select * from GruposAlumno where Index = 0 and Alumno = -1;"_s);
        for (; !alumnos->Eof(); alumnos->MoveNext()) {
            grupos->AddNew();
            Fija(*grupos, "Alumno", alumnos->Fields(0)->ValueEx(false, {}));
            Fija(*grupos, "Grupo", alumnos->Fields(1)->ValueEx(false, {}));
            Fija(*grupos, "Matricula", hoy);
            grupos->Update();
        }
        alumnos->CloseEx();
        grupos->CloseEx();
    }
    for (const char* t : {"TestAlum", "TestEspera"})
        Ej(u"update "_s + Q(t) + u" set Examen = false, Grupo = 0, Curso = 0;"_s);
}

void ActualizaBD2_8()
{
    Añade("GruposAlumno", {{"Activo", Boolean}});
    // Enrolments made before this column existed, those of the previous step among them, count as
    // active.
    Ej(u"update GruposAlumno set Activo = True;"_s);
}

void ActualizaBD2_9()
{
    Añade("Tests", {{"Cuenta", Long}});
    Ej(u"update Tests set Cuenta = 0;"_s);
}

void ActualizaBD2_10()
{
    NuevaTabla("Audios", {{"Cod", Long}, {"Creador", Long}, {"Categ", Long}, {"Desc", Memo}, {"Arch", Text, 50}});
    // Values are kept by name in one of three typed columns; the further index on Clave serves
    // looking them up by that name.
    NuevaTabla("Valores", {{"Clave", Text, 50}, {"ValorInt", Long}, {"ValorStr", Text, 50}, {"ValorDate", Date}}, "Clave",
               "Clave");
    Añade("Preguntas", {{"Aud", Long}});
    Ej(u"update Preguntas set Aud = 0;"_s);
}
