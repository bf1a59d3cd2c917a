/*
 * Reads and maintains the bank's tables through the database that BD() gives: lookups, counts,
 * student groups, copies of elements and the category tree in Categs2. Many lookups go through
 * HayFila or PrimerValor, which open a recordset, take the first column of its first row and close
 * it. Category paths are walked a name at a time by RecorreRuta, with Hija finding or making each
 * node. The nodes below a category are listed in ListaCategs while ListaListasCategs counts the
 * holders, so a ListaCategoriasBase must be paired with a LiberaCategoriasBase.
 */
#include "data/Consultas.h"
#include "data/Contexto.h"
#include "data/Motor.h"
#include "data/cDatabase.h"
#include "data/cField.h"
#include "data/cRecordset.h"
#include "data/TransaccionBD.h"
#include "data/cTableDef.h"
#include "runtime/ErrorEjecucion.h"
#include "runtime/FileFunction.h"
#include "runtime/Generales.h"
#include "runtime/Textos.h"

#include <QSet>

#include <optional>

namespace {

QString N(std::int64_t n) { return QString::number(n); }

QVariant Valor(cRecordset& rs, const QString& campo) { return rs.Fields(campo)->ValueEx(false, {}); }
QVariant Valor(cRecordset& rs, int posicion) { return rs.Fields(posicion)->ValueEx(false, {}); }

// Gives an invalid QVariant when there is no row. An aggregate such as max() gives a row even over
// an empty table, with a null in it.
QVariant PrimerValor(const QString& sql)
{
    auto rs = BD().OpenRecordset(sql);
    QVariant v;
    if (rs->RecordCount() > 0) v = Valor(*rs, 0);
    rs->CloseEx();
    return v;
}

// primero is left untouched when there is no row, so the answer must be looked at first.
bool HayFila(const QString& sql, QVariant* primero = nullptr)
{
    auto rs = BD().OpenRecordset(sql);
    const bool hay = rs->RecordCount() > 0;
    if (hay && primero) *primero = Valor(*rs, 0);
    rs->CloseEx();
    return hay;
}

// The Index of the first category row that matches the condition on the
// columns given, bound: a path is walked a level at a time, and an import
// walks hundreds, so one statement prepared once serves them all.
bool CategoriaPor(const QStringList& columnas, const QVariantList& valores, QVariant& indice)
{
    cDatabase& bd = BD();
    cMotor& m = *bd.GetConnection();
    // Gives "Madre = ? and Nombre = ?" for two columns; valores must follow the same order and
    // have the same length.
    QStringList condiciones;
    for (const QString& c : columnas)
        condiciones << m.Nombre(c) + QStringLiteral(" = ?");
    // There is no order by: if several rows match, which one comes first is up to the engine.
    const ResultadoMotor r = m.Consulta(QStringLiteral("select %1 from %2 where %3")
                                            .arg(m.Nombre(bd.IndexField()), m.Nombre(QStringLiteral("Categs2")),
                                                 condiciones.join(QStringLiteral(" and "))),
                                        valores);
    if (r.numFilas == 0)
        return false;
    indice = r.Celda(0, 0);
    return true;
}

// The node under nodo of that name; made when crea, none otherwise.
std::optional<std::int32_t> Hija(std::int32_t nodo, const QString& nombre, bool crea)
{
    // With an engine connection the values are bound; without one the search goes through a
    // recordset, with the name quoted by Cita.
    cDatabase& bd = BD();
    QVariant indice;
    const bool hay = bd.GetConnection() != nullptr
        ? CategoriaPor({QStringLiteral("Madre"), QStringLiteral("Nombre")}, {nodo, nombre}, indice)
        : HayFila(QStringLiteral("select Index from Categs2 where Madre = ") + N(nodo) + QStringLiteral(" and Nombre = ")
                      + bd.Cita(nombre) + QLatin1Char(';'),
                  &indice);
    if (hay) return VarToLong(indice);
    if (!crea) return std::nullopt;
    // Opened to add a row, not to read any: the condition asks for an Index of 0 with a Madre of
    // -1.
    auto rs = bd.OpenRecordset(QStringLiteral("select * from Categs2 where Index = 0 and Madre = -1;"));
    rs->AddNew();
    rs->Fields(QStringLiteral("Madre"))->Value(nodo);
    rs->Fields(QStringLiteral("Nombre"))->Value(nombre);
    rs->Fields(QStringLiteral("Descrip"))->Value(QStringLiteral(""));
    rs->Update();
    // Moves to the row just added, so that the Index read next is the new category's.
    rs->Bookmark(rs->LastModified());
    const std::int32_t hecho = VarToLong(Valor(*rs, QStringLiteral("Index")));
    rs->CloseEx();
    return hecho;
}

// For "/Mates/Algebra" it drops the first slash, looks for "Mates" under the root and then for
// "Algebra" under that node. An empty path or "/" gives the root itself, and a slash at the end
// changes nothing.
std::int32_t RecorreRuta(const QString& ruta, bool crea)
{
    QString resto = ruta;
    if (resto.startsWith(QLatin1Char('/'))) resto.remove(0, 1);
    std::int32_t nodo = RaizCategorias();
    while (!resto.isEmpty()) {
        const int p = resto.indexOf(QLatin1Char('/'));
        const QString nombre = p < 0 ? resto : resto.left(p);
        resto = p < 0 ? QString() : resto.mid(p + 1);
        const std::optional<std::int32_t> hija = Hija(nodo, nombre, crea);
        // Reached only when crea is false: a missing name ends the walk with 0, whatever part of
        // the path was found.
        if (!hija) return 0;
        nodo = *hija;
    }
    return nodo;
}

// Parent of a node; false when the node has no row.
bool Madre(std::int32_t nodo, std::int32_t& madre, QString* nombre = nullptr)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select Madre, Nombre from Categs2 where Index = ") + N(nodo) + QLatin1Char(';'));
    const bool hay = rs->RecordCount() > 0;
    if (hay) {
        madre = VarToLong(Valor(*rs, 0));
        if (nombre) *nombre = VarToStr(Valor(*rs, 1));
    }
    rs->CloseEx();
    return hay;
}

} // namespace

// tabla and campo go into the statement as written, so a name that needs brackets must bring them;
// only valor is quoted. The answer is 0 when no row matches.
std::int32_t IndicePorNombre(const QString& tabla, const QString& campo, const QString& valor)
{
    QVariant v;
    if (!HayFila(QStringLiteral("select Index  from ") + tabla + QStringLiteral(" where ") + campo + QStringLiteral(" = ")
                     + BD().Cita(valor) + QLatin1Char(';'),
                 &v))
        return 0;
    return VarToLong(v);
}

// Codes are counted apart for each Creador (UltimoCodigo), so a code finds its row only together
// with its creator. No such row gives 0.
std::int32_t IndicePorCodigo(const QString& tabla, std::int32_t creador, std::int32_t codigo)
{
    QVariant v;
    if (!HayFila(QStringLiteral("Select Index from ") + tabla + QStringLiteral(" where Creador = ") + N(creador)
                     + QStringLiteral(" and Cod = ") + N(codigo) + QLatin1Char(';'),
                 &v))
        return 0;
    return VarToLong(v);
}

// The highest code in use by that creator; DuplicaElemento takes the one after it.
std::int32_t UltimoCodigo(const QString& tabla, std::int32_t creador)
{
    return VarToLong(PrimerValor(QStringLiteral("select max(Cod) from ") + tabla + QStringLiteral(" where Creador = ")
                                 + N(creador) + QLatin1Char(';')));
}

namespace {
// False means that no row has that Index. The Campo functions below then give their own default,
// which a caller cannot tell from the same value stored.
bool LeeCampo(const QString& tabla, const QString& campo, std::int32_t indice, QVariant& v)
{
    return HayFila(QStringLiteral("select ") + campo + QStringLiteral(" from ") + tabla + QStringLiteral(" where Index = ")
                       + N(indice) + QLatin1Char(';'),
                   &v);
}
} // namespace

QString CampoTexto(const QString& tabla, const QString& campo, std::int32_t indice)
{
    QVariant v;
    return LeeCampo(tabla, campo, indice, v) ? VarToStr(v) : QString();
}

std::int32_t CampoLong(const QString& tabla, const QString& campo, std::int32_t indice)
{
    QVariant v;
    return LeeCampo(tabla, campo, indice, v) ? VarToLong(v) : 0;
}

float CampoSingle(const QString& tabla, const QString& campo, std::int32_t indice)
{
    QVariant v;
    return LeeCampo(tabla, campo, indice, v) ? VarToSingle(v) : 0.0f;
}

QDateTime CampoFecha(const QString& tabla, const QString& campo, std::int32_t indice)
{
    QVariant v;
    if (LeeCampo(tabla, campo, indice, v)) return VarToDate(v);
    // A missing row gives this fixed date, not a null one, so testing for a valid date does not
    // reveal it.
    return QDateTime(QDate(1980, 1, 1), QTime(0, 0));
}

// Reads the first row without asking whether there is one, unlike PrimerValor: sql must be sure to
// give a row, as an aggregate without grouping does.
float ValorSingleSQL(const QString& sql)
{
    auto rs = BD().OpenRecordset(sql);
    const QVariant v = Valor(*rs, 0);
    rs->CloseEx();
    return VarToSingle(v);
}

// Lets the engine count where it can: "select * from PregTest where Test = 5;" has its " from " at
// 8, and what follows is put behind "select count(*)". The column list is lost, so sql must be a
// plain select without distinct or grouping, and without a subquery among its columns.
std::int32_t CuentaRegistros(const QString& sql)
{
    // Sought in a lower-case copy but cut from sql itself, so that quoted values keep their case.
    const int p = sql.toLower().indexOf(QLatin1String(" from "));
    if (p >= 0) return VarToLong(PrimerValor(QStringLiteral("select count(*)") + sql.mid(p)));
    // Without a " from " between blanks, as with a bare table name, the recordset is opened and
    // counted.
    auto rs = BD().OpenRecordset(sql);
    const int n = rs->RecordCount();
    rs->CloseEx();
    return n;
}

std::int32_t NumPreguntasTest(std::int32_t test)
{
    return CuentaRegistros(QStringLiteral("select * from PregTest where Test = ") + N(test) + QLatin1Char(';'));
}

bool HayRegistros(const QString& sql)
{
    auto rs = BD().OpenRecordset(sql);
    const bool hay = !rs->Eof();
    rs->CloseEx();
    return hay;
}

// Compares the number of rows with n, without stepping past the first n: 0 when equal, 1 when
// there are more, and minus the number missing when there are fewer. With n = 5, three rows leave
// m at 2 and give -2; five rows leave m at 0 at the end and give 0; a sixth row gives 1.
std::int16_t CompruebaNumRegistros(const QString& sql, std::int32_t n)
{
    auto rs = BD().OpenRecordset(sql);
    std::int32_t m = n;
    while (!rs->Eof() && m > 0) {
        rs->MoveNext();
        --m;
    }
    std::int16_t r;
    if (m != 0) r = std::int16_t(-m);
    else r = rs->Eof() ? 0 : 1;
    rs->CloseEx();
    return r;
}

// The largest value of campo, read from the last row in ascending order, or predeterminado when
// there are no rows. sql must bring campo among its columns and no order by of its own, since one
// is added at its end.
std::int32_t UltimoValorOrdenado(const QString& sql, const QString& campo, std::int32_t predeterminado)
{
    QString texto = sql;
    if (texto.endsWith(QLatin1Char(';'))) texto.chop(1);
    texto += QStringLiteral(" order by ") + campo + QLatin1Char(';');
    auto rs = BD().OpenRecordset(texto);
    std::int32_t r = predeterminado;
    if (!rs->Eof()) {
        rs->MoveLast();
        r = VarToLong(Valor(*rs, campo));
    }
    rs->CloseEx();
    return r;
}

QString ArchivoImagen(std::int32_t imagen)
{
    auto rs = BD().OpenRecordset(QStringLiteral("select * from Imagenes where Index = ") + N(imagen) + QLatin1Char(';'));
    QString r;
    // The stored path is resolved against the images folder; an image without a row leaves the
    // answer empty.
    if (!rs->Eof()) r = RutaAbsoluta(VarToStr(Valor(*rs, QStringLiteral("Arch"))), ContextoDatos().imagesPath);
    rs->CloseEx();
    return r;
}

// Takes an enrolment whether active or not, and with several it sets no order among them. Only a
// student with no enrolment row falls back to the group kept in Alumnos. GrupoPrincipal is the
// stricter question.
std::int32_t GrupoAlumno(std::int32_t alumno)
{
    QVariant v;
    if (HayFila(QStringLiteral("select Grupo from GruposAlumno where Alumno = ") + N(alumno) + QLatin1Char(';'), &v))
        return VarToLong(v);
    return CampoLong(QStringLiteral("Alumnos"), QStringLiteral("Grupo"), alumno);
}

// Only active enrolments count: the one with the lowest Matricula, and the lowest Index among
// equals. The answer is 0, the built-in group, when there is none.
std::int32_t GrupoPrincipal(std::int32_t alumno)
{
    QVariant v;
    if (HayFila(QStringLiteral("select Grupo from GruposAlumno where Alumno = ") + N(alumno)
                    + QStringLiteral(" and Activo <> 0 order by Matricula, Index;"),
                &v))
        return VarToLong(v);
    return 0;
}

// Copies the main group into Alumnos, where GrupoAlumno looks when a student has no enrolment row.
// The copy does not follow by itself, so this has to run after enrolments change.
std::int32_t ActualizaGrupoPrincipal(std::int32_t alumno)
{
    const std::int32_t g = GrupoPrincipal(alumno);
    BD().Execute(QStringLiteral("update Alumnos set Grupo = ") + N(g) + QStringLiteral(" where Index = ") + N(alumno)
                 + QLatin1Char(';'));
    return g;
}

QString SQLMiembrosGrupo(std::int32_t grupo)
{
    // The built-in group holds every student without an active enrolment in
    // another one: the end of the school year and a package import leave
    // students with none at all.
    if (grupo == 0)
        return QStringLiteral("select Alumnos.Index, Alumnos.Nombre from Alumnos where Alumnos.Index not in "
                              "(select GruposAlumno.Alumno from GruposAlumno where GruposAlumno.Grupo <> 0 "
                              "and GruposAlumno.Activo <> 0);");
    // distinct keeps a student with two active enrolments in the same group from appearing twice.
    return QStringLiteral("select distinct Alumnos.Index, Alumnos.Nombre from Alumnos, GruposAlumno "
                          "where Alumnos.Index = GruposAlumno.Alumno and GruposAlumno.Grupo = ")
        + N(grupo) + QStringLiteral(" and GruposAlumno.Activo <> 0;");
}

std::vector<std::int32_t> MiembrosGrupo(std::int32_t grupo)
{
    std::vector<std::int32_t> r;
    QString sql = SQLMiembrosGrupo(grupo);
    // Both statements of SQLMiembrosGrupo end in one semicolon, which must go before the order can
    // be added. A change to their ending has to be made here too.
    sql.chop(1);
    auto rs = BD().OpenRecordset(sql + QStringLiteral(" order by Alumnos.Index;"));
    for (; !rs->Eof(); rs->MoveNext()) r.push_back(VarToLong(Valor(*rs, 0)));
    rs->CloseEx();
    return r;
}

// Adds to destino a copy of the row origen stands on, as an element of this program's own creator.
// tipo chooses the table, and both recordsets are expected to be on it. On return destino stands
// on the copy. For a test (3) the rows of PregTest are copied too, but not the questions
// themselves.
void DuplicaElemento(cRecordset& origen, cRecordset& destino, std::int16_t tipo)
{
    QString tabla;
    switch (tipo) {
    case 0: tabla = QStringLiteral("Preguntas"); break;
    case 1: tabla = QStringLiteral("Imagenes"); break;
    case 2: tabla = QStringLiteral("Textos"); break;
    case 3: tabla = QStringLiteral("Tests"); break;
    case 10: tabla = QStringLiteral("Videos"); break;
    default: LanzaError(CodigoError::LlamadaNoValida, {}, QStringLiteral("DuplicaElemento"));
    }
    const std::int32_t creador = ContextoDatos().creadorPropio;
    // The copy gets the next code of its new creator: after 41 comes 42.
    const std::int32_t cod = UltimoCodigo(tabla, creador) + 1;
    auto def = BD().TableDefs(tabla);
    destino.AddNew();
    destino.Fields(QStringLiteral("Creador"))->Value(creador);
    destino.Fields(QStringLiteral("Cod"))->Value(cod);
    for (const auto& [clave, campo] : def->Fields) {
        const QString nombre = campo->Name();
        // Index is left for the engine to give, and the other two are already set: copying them
        // would give the new row the identity of the old one.
        if (nombre == QLatin1String("Index") || nombre == QLatin1String("Creador") || nombre == QLatin1String("Cod"))
            continue;
        auto d = destino.Fields(nombre);
        auto o = origen.Fields(nombre);
        // A column that either recordset lacks is passed over.
        if (d && o) d->Value(o->ValueEx(false, {}));
    }
    destino.Update();
    // Back to the new row, both for the caller and for the Index read below.
    destino.Bookmark(destino.LastModified());
    if (tipo != 3) return;

    const QString test = N(VarToLong(Valor(origen, QStringLiteral("Index"))));
    const QVariant nuevo = Valor(destino, QStringLiteral("Index"));
    auto preguntas = BD().OpenRecordset(QStringLiteral("select * from PregTest where Test = ") + test + QLatin1Char(';'));
    // A recordset of its own for the additions, so that AddNew does not disturb the walk through
    // preguntas.
    auto todas = BD().OpenRecordset(QStringLiteral("select * from PregTest where Index = 0 and Test = -1;"));
    auto defPreg = BD().TableDefs(QStringLiteral("PregTest"));
    for (; !preguntas->Eof(); preguntas->MoveNext()) {
        todas->AddNew();
        todas->Fields(QStringLiteral("Test"))->Value(nuevo);
        for (const auto& [clave, campo] : defPreg->Fields) {
            const QString nombre = campo->Name();
            // Test already points to the new test; copying it would add the rows to the original
            // again.
            if (nombre == QLatin1String("Index") || nombre == QLatin1String("Test")) continue;
            todas->Fields(nombre)->Value(Valor(*preguntas, nombre));
        }
        todas->Update();
    }
    preguntas->CloseEx();
    todas->CloseEx();
}

// --- category tree ---

std::int32_t BuscaOCreaCategoria(const QString& ruta) { return RecorreRuta(ruta, true); }
// With crea true Hija gives a node or raises an error, so there is always a value to take.
std::int32_t BuscaOCreaSubcategoria(std::int32_t madre, const QString& nombre) { return *Hija(madre, nombre, true); }

// The root is the row called "/". Names taken from a path hold no slash, so RecorreRuta cannot
// make another one. The answer is 0 when there is no such row.
std::int32_t RaizCategorias()
{
    if (!BD().GetConnection())
        return IndicePorNombre(QStringLiteral("Categs2"), QStringLiteral("Nombre"), QStringLiteral("/"));
    QVariant raiz;
    return CategoriaPor({QStringLiteral("Nombre")}, {QStringLiteral("/")}, raiz) ? VarToLong(raiz) : 0;
}
// Unlike BuscaOCreaCategoria it makes no node: 0 tells that some name of the path is missing.
std::int32_t IndiceCategoria(const QString& ruta) { return RecorreRuta(ruta, false); }

// Climbs from the node to the root, putting each name in front: for Algebra under Mates the text
// is "/Algebra", then "/Mates/Algebra", and the root adds nothing. The climb also ends at a node
// without a row, with the path gathered so far.
QString RutaCategoria(std::int32_t categoria)
{
    QString texto;
    QSet<std::int32_t> vistos;   // a damaged tree must not loop for ever
    std::int32_t nodo = categoria;
    while (nodo != 0 && !vistos.contains(nodo)) {
        vistos.insert(nodo);
        std::int32_t madre = 0;
        QString nombre;
        if (!Madre(nodo, madre, &nombre)) break;
        if (nombre != QLatin1String("/")) texto.prepend(QLatin1Char('/') + nombre);
        nodo = madre;
    }
    return AñadeSiFalta(texto, QStringLiteral("/"));
}

QString RutaCategoriaElemento(const QString& tabla, std::int32_t elemento)
{
    QString ruta = RutaCategoria(CampoLong(tabla, QStringLiteral("Categ"), elemento));
    // The root stays "/"; taking its slash off would leave nothing. Other paths lose the slashes
    // at both ends, as in "Mates/Algebra".
    if (ruta == QLatin1String("/")) return ruta;
    if (ruta.startsWith(QLatin1Char('/'))) ruta.remove(0, 1);
    if (ruta.endsWith(QLatin1Char('/'))) ruta.chop(1);
    return ruta;
}

// True when candidata is found above nodo, at whatever height: the climb starts at nodo and
// compares each parent. In a sound tree a node is not found above itself. The nodes already seen
// end the climb if the tree has a loop.
bool EsSubcategoria(std::int32_t candidata, std::int32_t nodo)
{
    QSet<std::int32_t> vistos;
    std::int32_t actual = nodo;
    while (!vistos.contains(actual)) {
        vistos.insert(actual);
        std::int32_t madre = 0;
        QString nombre;
        if (!Madre(actual, madre, &nombre)) return false;
        // Before the test for the root, so that a parent is compared as soon as it is read.
        if (madre == candidata) return true;
        if (nombre == QLatin1String("/")) return false;
        actual = madre;
    }
    return false;
}

// Adds to the list of base the node and all below it. The recursion uses union, not union all: a
// node already found is dropped, which is what ends it in a loop. Rows already listed for base are
// not looked for, so the caller must have removed them, or joins with ListaCategs would count
// elements twice.
void AgregaArbolCategorias(std::int32_t base, std::int32_t nodo)
{
    cDatabase& bd = BD();
    // Used without a test, so these lists need an engine connection, where Hija can do without
    // one.
    cMotor* m = bd.GetConnection();
    const QString indice = m->Nombre(bd.IndexField());
    // The node and every node below it, each once even in a damaged tree.
    const ResultadoMotor r = m->Consulta(
        QStringLiteral("with recursive arbol(n) as (select ? union select c.%1 from %2 c, arbol where c.%3 = arbol.n) "
                       "select n from arbol")
            .arg(indice, m->Nombre(QStringLiteral("Categs2")), m->Nombre(QStringLiteral("Madre"))),
        {QVariant(nodo)});
    const QString inserta = QStringLiteral("insert into %1 (%2, %3) values (?, ?)")
                                .arg(m->Nombre(QStringLiteral("ListaCategs")), m->Nombre(QStringLiteral("Base")),
                                     m->Nombre(QStringLiteral("Categ")));
    for (size_t f = 0; f < r.numFilas; ++f)
        m->Ejecuta(inserta, QVariantList{QVariant(base), QVariant(VarToLong(r.Celda(f, 0)))});
}

// Takes a hold on the list of base: the first makes the list with a count of 1, the next ones
// raise the count and rebuild it. Count and list change within one transaction, confirmed at the
// end, so that neither is stored without the other.
void ListaCategoriasBase(std::int32_t base)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    auto rs = bd.OpenRecordset(QStringLiteral("select * from ListaListasCategs where Categ = ") + N(base) + QLatin1Char(';'));
    if (rs->Eof()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("Categ"))->Value(base);
        rs->Fields(QStringLiteral("Cuenta"))->Value(1);
        rs->Update();
    } else {
        rs->Edit();
        rs->Fields(QStringLiteral("Cuenta"))->Value(VarToLong(Valor(*rs, QStringLiteral("Cuenta"))) + 1);
        rs->Update();
        // Rebuilt on every hold, so that a list kept alive by a holder that
        // never released it still holds the nodes added since.
        bd.Execute(QStringLiteral("delete * from ListaCategs where Base = ") + N(base) + QLatin1Char(';'));
    }
    rs->CloseEx();
    AgregaArbolCategorias(base, base);
    t.Confirma();
}

// Gives up one hold. From 2 to 1 the list stays for the other holder; from 1 to 0 both the list
// and its count are deleted. Without a count row nothing changes.
void LiberaCategoriasBase(std::int32_t base)
{
    cDatabase& bd = BD();
    TransaccionBD t(bd);
    auto rs = bd.OpenRecordset(QStringLiteral("select * from ListaListasCategs where Categ = ") + N(base) + QLatin1Char(';'));
    if (!rs->Eof()) {
        const std::int32_t cuenta = VarToLong(Valor(*rs, QStringLiteral("Cuenta"))) - 1;
        rs->Edit();
        rs->Fields(QStringLiteral("Cuenta"))->Value(cuenta);
        rs->Update();
        if (cuenta <= 0) {
            bd.Execute(QStringLiteral("delete * from ListaCategs where Base = ") + N(base) + QLatin1Char(';'));
            bd.Execute(QStringLiteral("delete * from ListaListasCategs where Categ = ") + N(base) + QLatin1Char(';'));
        }
    }
    rs->CloseEx();
    t.Confirma();
}

// Drops lists and counts whoever holds them, so it must not run while this program has a list in
// use.
void LimpiaListasCategorias()
{
    cDatabase& bd = BD();
    // Other programs on a server may be holding lists right now; theirs are
    // rebuilt on every hold, so what a failed holder left there does no harm.
    if (!bd.GetConnection()->EsSQLite()) return;
    TransaccionBD t(bd);
    bd.Execute(QStringLiteral("delete * from ListaListasCategs;"));
    bd.Execute(QStringLiteral("delete * from ListaCategs;"));
    t.Confirma();
}

// Counts the student's answers, and the wrong ones among them, for questions in base or in a
// category below it. The list of base has to exist for both counts, since the join with
// ListaCategs is what brings in the lower categories.
void CuentaRespuestasAlumno(std::int32_t alumno, std::int32_t base, std::int32_t& respondidas, std::int32_t& falladas)
{
    // Outside the try: if the hold itself fails there is none to give up.
    ListaCategoriasBase(base);
    try {
        // CuentaRegistros replaces this "select *" with a count, so the joined rows are not
        // fetched.
        const QString comun = QStringLiteral("select * from Respuestas,TestAlum,Preguntas,ListaCategs "
                                             "where Respuestas.Test = TestAlum.Index and Alumno = ")
                              + N(alumno) + QStringLiteral(" and Pregunta = Preguntas.Index and ");
        respondidas = CuentaRegistros(comun + QStringLiteral("Preguntas.Categ = ListaCategs.Categ and ListaCategs.Base = ")
                                      + N(base) + QLatin1Char(';'));
        // In SQL a comparison with null is not true, so an answer with a null Resp counts as
        // answered but not as failed.
        falladas = CuentaRegistros(comun + QStringLiteral("Resp <> Correcta and Preguntas.Categ = ListaCategs.Categ and "
                                                          "ListaCategs.Base = ")
                                   + N(base) + QLatin1Char(';'));
    } catch (...) {
        // Without this an error would leave the count raised, and the list would outlive its last
        // user.
        LiberaCategoriasBase(base);
        throw;
    }
    LiberaCategoriasBase(base);
}

// Goes up from page to chapter to book: page 3 of chapter 2 of "Física" reads "Física 2-3". Page 0
// means no page and gives an empty label.
QString NombrePagina(std::int32_t pagina)
{
    if (pagina == 0) return {};
    // A lookup that finds nothing gives 0 or "" and the label is built all
    // the same: a link to a deleted page reads " 0-0".
    const std::int32_t capitulo = CampoLong(QStringLiteral("Paginas"), QStringLiteral("Capitulo"), pagina);
    const std::int32_t libro = CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Libro"), capitulo);
    return CampoTexto(QStringLiteral("Libros"), QStringLiteral("Titulo"), libro) + u' '
           + N(CampoLong(QStringLiteral("Capitulos"), QStringLiteral("Num"), capitulo)) + u'-'
           + N(CampoLong(QStringLiteral("Paginas"), QStringLiteral("Num"), pagina));
}
